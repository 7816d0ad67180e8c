// Attack detection, pins and x-rays.
#include <gtest/gtest.h>

#include <string>

#include "board/attack.h"
#include "tests/moves_perft.h"

namespace {

BitBoard Set(std::initializer_list<int> squares) {
  BitBoard b = 0;
  for (int sq : squares) b |= bitboards.SquareBit[sq];
  return b;
}

Board Read(const char* fen) {
  Board b;
  EXPECT_EQ(BoardFromFen(b, fen), 0) << fen;
  return b;
}

TEST(Attack, BlockedAndOpenLines) {
  Board b = Read("4k3/8/8/8/8/8/B7/R3K3 w - - 0 1");
  EXPECT_EQ(SqAtakd(b, A8, white), 0);
  b = Read("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  EXPECT_EQ(SqAtakd(b, A8, white), 1);
  // A square next to the enemy king only.
  b = Read("8/8/8/8/8/3k4/8/4K3 w - - 0 1");
  EXPECT_EQ(SqAtakd(b, D2, black), 1);
  EXPECT_EQ(SqAtakd(b, D2, white), 1);
  EXPECT_EQ(SqAtakd(b, C1, white), 0);
  // Pawns attack diagonally forwards only.
  b = Read("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  EXPECT_EQ(SqAtakd(b, D3, white), 1);
  EXPECT_EQ(SqAtakd(b, E3, white), 0);
  EXPECT_EQ(SqAtakd(b, D1, white), 1);  // by the king
  EXPECT_EQ(SqAtakd(b, F1, black), 0);
}

TEST(Attack, AttackersDirectAndThroughBatteries) {
  Board b = Read("4k3/8/8/8/8/8/3R4/3QK3 w - - 0 1");
  EXPECT_EQ(AttackTo(b, D8, white), Set({D2}));
  EXPECT_EQ(AttackXTo(b, D8, white), Set({D2, D1}));
  b = Read("4k3/8/8/8/8/2P5/1B6/4K3 w - - 0 1");
  EXPECT_EQ(AttackTo(b, D4, white), Set({C3}));
  EXPECT_EQ(AttackXTo(b, D4, white), Set({C3, B2}));
  // A bishop behind a rook does not see through it.
  b = Read("4k3/8/8/8/8/2R5/1B6/4K3 w - - 0 1");
  EXPECT_EQ(AttackXTo(b, D4, white), 0u);
  b = Read("4k3/8/8/3p4/8/1N3N2/8/4K3 w - - 0 1");
  EXPECT_EQ(AttackTo(b, D4, white), Set({B3, F3}));
  EXPECT_EQ(AttackTo(b, E4, black), Set({D5}));
  // Bishops and queens of either side let a diagonal attacker through, rooks and queens of
  // either side a straight one; other pieces, the opponent's pawns among them, stop it.
  struct Case {
    const char* fen;
    int target, side;
    BitBoard want;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/2b5/1B6/4K3 w - - 0 1", D4, white, Set({B2})},
      {"4k3/8/8/8/8/2b5/1B6/4K3 w - - 0 1", D4, black, Set({C3})},
      {"4k3/8/8/8/8/2p5/1B6/4K3 w - - 0 1", D4, white, 0},
      {"4k3/8/8/8/8/8/3q4/3RK3 w - - 0 1", D5, white, Set({D1})},
      {"4k3/8/8/8/8/8/3n4/3RK3 w - - 0 1", D5, white, 0},
  };
  for (const Case& c : cases) {
    b = Read(c.fen);
    EXPECT_EQ(AttackXTo(b, c.target, c.side), c.want) << c.fen << " " << c.target;
  }
}

TEST(Attack, AttackToAgreesWithSqAtakdEverywhere) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
  };
  for (const char* fen : fens) {
    Board b = Read(fen);
    for (int side = 0; side < 2; side++)
      for (int sq = 0; sq < 64; sq++) {
        EXPECT_EQ(SqAtakd(b, sq, side), AttackTo(b, sq, side) != 0 ? 1 : 0) << fen << " " << sq;
        EXPECT_EQ(AttackTo(b, sq, side) & ~AttackXTo(b, sq, side), 0u) << fen << " " << sq;
      }
  }
}

TEST(Attack, AttackFrom) {
  Board b = Read("4k3/8/8/8/3Q4/8/8/4K3 w - - 0 1");
  EXPECT_EQ(AttackFrom(b, D4, queen, white), SlideQueen(b, D4));
  EXPECT_EQ(AttackFrom(b, D4, pawn, white), Set({C5, E5}));
  EXPECT_EQ(AttackFrom(b, D4, pawn, black), Set({C3, E3}));
  EXPECT_EQ(AttackFrom(b, A1, knight, white), Set({B3, C2}));
  EXPECT_EQ(AttackFrom(b, D4, 0, white), 0u);
  EXPECT_EQ(AttackFrom(b, D4, 7, white), 0u);
}

TEST(Attack, PinnedOnKing) {
  Board b = Read("4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1");
  EXPECT_EQ(PinnedOnKing(b, E2, white), 1);
  b = Read("4b2k/8/8/8/8/8/4N3/4K3 w - - 0 1");
  EXPECT_EQ(PinnedOnKing(b, E2, white), 0);
  // Diagonal pin by a bishop, not by a rook; a second piece in between breaks the pin.
  b = Read("7k/8/8/8/7b/8/5N2/4K3 w - - 0 1");
  EXPECT_EQ(PinnedOnKing(b, F2, white), 1);
  b = Read("7k/8/8/8/7r/8/5N2/4K3 w - - 0 1");
  EXPECT_EQ(PinnedOnKing(b, F2, white), 0);
  b = Read("4q2k/8/8/4P3/8/8/4N3/4K3 w - - 0 1");
  EXPECT_EQ(PinnedOnKing(b, E2, white), 0);
  EXPECT_EQ(PinnedOnKing(b, E5, white), 0);
  b = Read("4q2k/8/8/8/8/8/8/Q3K3 w - - 0 1");
  EXPECT_EQ(PinnedOnKing(b, A1, white), 0);  // an own piece beyond does not pin
  // Below the king the nearest piece beyond is the highest-numbered one.
  b = Read("4k3/4n3/8/8/4B3/8/8/4R1K1 b - - 0 1");
  EXPECT_EQ(PinnedOnKing(b, E7, black), 0);
  b = Read("4k3/4n3/8/8/8/8/8/4R1K1 b - - 0 1");
  EXPECT_EQ(PinnedOnKing(b, E7, black), 1);
  // The colour of the shielding piece does not matter.
  b = Read("4r2k/8/8/8/8/8/4n3/4K3 w - - 0 1");
  EXPECT_EQ(PinnedOnKing(b, E2, white), 1);
}

TEST(Attack, XrayPieceBehindAnAttacker) {
  Board b = Read("3rk3/8/8/8/8/8/3R4/3QK3 w - - 0 1");
  BitBoard own = 0, other = 0;
  AddXrayPiece(b, D8, D2, white, own, other);
  EXPECT_EQ(own, Set({D1}));
  EXPECT_EQ(other, 0u);
  b = Read("4k3/8/8/8/8/8/3R4/3qK3 w - - 0 1");
  own = other = 0;
  AddXrayPiece(b, D8, D2, white, own, other);
  EXPECT_EQ(other, Set({D1}));
  // A rook behind on a diagonal adds nothing.
  b = Read("4k3/8/8/8/3p4/8/1B6/R3K3 w - - 0 1");
  own = other = 0;
  AddXrayPiece(b, D4, B2, white, own, other);
  EXPECT_EQ(own | other, 0u);
  // Upwards from the target the nearest piece beyond is the lowest-numbered one.
  b = Read("3rk3/8/3Q4/8/3R4/8/8/4K3 w - - 0 1");
  own = other = 0;
  AddXrayPiece(b, D2, D4, white, own, other);
  EXPECT_EQ(own, Set({D6}));
  EXPECT_EQ(other, 0u);
  own = other = 0;
  AddXrayPiece(b, D2, D4, black, own, other);
  EXPECT_EQ(other, Set({D6}));
  // A bishop behind a pawn that has captured.
  b = Read("4k3/8/8/8/3P4/2B5/8/4K3 w - - 0 1");
  own = other = 0;
  AddXrayPiece(b, E5, D4, white, own, other);
  EXPECT_EQ(own, Set({C3}));
}

}  // namespace
