// Static exchange values, attack maps, pins, hanging men and the small attack terms.
#include "tests/eval_fixture.h"

#include <algorithm>
#include <vector>

#include "board/attack.h"
#include "eval/swap.h"
#include "moves/generate.h"
#include "moves/move.h"
#include "moves/notation.h"
#include "tests/tree_walk.h"

namespace {
struct SwapCase {
  const char* fen;
  Move move;
  int expected;
  const char* why;
};

const SwapCase kSwapCases[] = {
    {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", MoveBuild(E4, D5), 350,
     "pawn takes an undefended knight"},
    {"4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", MoveBuild(E3, D5), -250,
     "knight takes a pawn defended by a pawn: 100 - 350"},
    {"3rk3/8/8/3r4/8/8/8/3QK3 w - - 0 1", MoveBuild(D1, D5), -550,
     "queen takes a rook defended once: 550 - 1100"},
    {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", MoveBuild(D2, D5), 100,
     "rook takes pawn, Rxd5 recaptured, the rook behind on d1 retakes: 100 - 550 + 550"},
    {"3rk3/8/8/3p4/8/8/3R4/4K3 w - - 0 1", MoveBuild(D2, D5), -450,
     "without the second rook the exchange loses the rook for a pawn"},
    {"4k3/8/4p3/3n4/4P3/8/6B1/4K3 w - - 0 1", MoveBuild(E4, D5), 350,
     "exd5 exd5 Bxd5: the bishop behind the pawn joins (350 - 100 + 100)"},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", MoveBuild(E7, E8, queen), 1000,
     "non-capturing promotion on an unattacked square: 1100 - 100"},
    {"2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", MoveBuild(B7, B8, queen), -100,
     "promotion taken by the rook: 1000 then - 1100"},
    {"2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", MoveBuild(B7, C8, queen), 1000,
     "a capturing promotion counts only the promotion gain"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", MoveBuild(E5, D6, 0, MoveEnPassant), 100,
     "en passant onto an undefended square"},
    {"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", MoveBuild(E5, D6, 0, MoveEnPassant), 0,
     "en passant recaptured by c7: 100 - 100"},
    {"4k3/8/8/8/8/2n5/8/4K3 b - - 0 1", MoveBuild(C3, E2), -350,
     "quiet knight move next to the enemy king: Kxe2 wins the knight"},
    {"4k3/8/8/8/4p3/8/3P4/4K3 w - - 0 1", MoveBuild(D2, D3), -100,
     "quiet pawn move to a square a pawn attacks: 0 - 100"},
    {"1k6/8/8/8/8/8/1r6/1RK5 b - - 0 1", MoveBuild(B2, B1), 0,
     "rook takes a rook defended by the king: 550 - 550"},
    {"4k3/8/8/8/8/8/3p4/3QK3 w - - 0 1", MoveBuild(E1, D2), 100,
     "the king takes an undefended pawn"},
};
}  // namespace

TEST_F(EvalTest, SwapOffTable) {
  for (const SwapCase& c : kSwapCases) {
    const Board b = Pos(c.fen);
    EXPECT_EQ(SwapOff(b, c.move), c.expected) << c.why << ": " << c.fen;
  }
}

// The exchange evaluator as it was before x-ray look-ups were limited to sliders that can
// join, kept to compare with: every x-ray looked up, the attack sets from AttackTo, the
// exchange played out and backed up in its own plain way.
namespace before {
int SwapOffAsBefore(const Board& b, Move move) {
  const int t = MoveTo(move), f = MoveFrom(move);
  const int side = (b.friends[0] & bitboards.SquareBit[f]) ? 0 : 1;
  const int promo = MovePromotion(move);
  const int mover = b.cboard[f];
  BitBoard atk[2] = {AttackTo(b, t, 0), AttackTo(b, t, 1)};
  atk[side] &= bitboards.SquareClear[f];
  if (xray[mover]) AddXrayPiece(b, t, f, side, atk[side], atk[side ^ 1]);
  std::vector<int> gain = {promo                    ? Value[promo] - 100
                           : move & MoveEnPassant ? 100
                                                  : Value[b.cboard[t]]};
  int stake = promo ? Value[promo] : move & MoveEnPassant ? Value[pawn] : Value[mover];
  for (int c = side ^ 1; atk[c]; c ^= 1) {
    int code = pawn;
    while (!(atk[c] & b.pieceset[c][code])) code++;  // the least valuable attacker
    const int sq = leadz(atk[c] & b.pieceset[c][code]);
    atk[c] &= bitboards.SquareClear[sq];
    if (xray[code]) AddXrayPiece(b, t, sq, c, atk[c], atk[c ^ 1]);
    gain.push_back(c == side ? gain.back() + stake : gain.back() - stake);
    stake = Value[code];
  }
  // Each side in turn stops where it stands better: the other side at an even index.
  int value = gain.back();
  for (int k = static_cast<int>(gain.size()) - 2; k >= 0; k--)
    value = k % 2 == 0 ? std::min(gain[k], value) : std::max(gain[k], value);
  return value;
}
}  // namespace before

// Every move of every position in the tree below each root gets the value it got before.
TEST_F(EvalTest, SwapOffAgreesWithTheEvaluatorItReplaced) {
  const char* const roots[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
      // Batteries of queens, rooks and bishops on one square, and promotions.
      "1q1r2k1/3r4/1b6/3p4/2P1B3/1Q6/3R4/3R2K1 w - - 0 1",
      "2r1r1k1/1P1q1P2/8/8/8/8/1Q2B3/1R2R1K1 w - - 0 1",
      "4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1",
  };
  for (const char* fen : roots) {
    Board b = Pos(fen);
    const std::string failure = TreeFirstFailure(b, 2, [](Board& p) -> std::string {
      MoveList list;
      GenPseudoMoves(p, list);
      for (int i = 0; i < list.count; i++) {
        const Move m = list.moves[i].move;
        if (SwapOff(p, m) != before::SwapOffAsBefore(p, m)) return AlgbrMove(m);
      }
      return "";
    });
    EXPECT_EQ(failure, "") << fen;
  }
}

TEST_F(EvalTest, SwapOffLeavesTheBoardAlone) {
  const Board b = Pos("3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1");
  const Board before = b;
  SwapOff(b, MoveBuild(D2, D5));
  EXPECT_EQ(memcmp(&before, &b, sizeof(Board)), 0);
}

TEST_F(EvalTest, AttackMapsByPieceKind) {
  const Board b = Pos("4k3/8/8/8/8/8/P7/RN2K3 w - - 0 1");
  GenAtaks(b);
  EXPECT_EQ(Ataks[0][1], Squares({B3}));                   // a2 pawn: no wrap to the h-file
  EXPECT_EQ(Ataks[0][2], Squares({A3, C3, D2}));           // knight b1
  EXPECT_EQ(Ataks[0][4], Squares({B1, A2}));               // rook a1 boxed in by a2 and b1
  EXPECT_EQ(Ataks[0][6], Squares({D1, F1, D2, E2, F2}));   // king e1
  EXPECT_EQ(Ataks[0][0], Squares({B3, A3, C3, D2, B1, A2, D1, F1, E2, F2}));
  EXPECT_EQ(Ataks[1][0], Squares({D8, F8, D7, E7, F7}));
  EXPECT_EQ(Ataks[1][1], 0u);
}

TEST_F(EvalTest, AttackXFromSeesThroughOwnBatteries) {
  // Rook a1 sees through its own queen on a3 up to the black pawn a7; the queen sees
  // through nothing of the other kind: along the diagonal it stops at the own knight c5.
  const Board b = Pos("4k3/p7/8/2N5/8/Q7/8/R3K3 w - - 0 1");
  EXPECT_EQ(AttackXFrom(b, A1, 0), Squares({A2, A3, A4, A5, A6, A7, B1, C1, D1, E1}));
  EXPECT_EQ(AttackXFrom(b, A3, 0) & Squares({B4, C5, D6}), Squares({B4, C5}));
  EXPECT_EQ(AttackXFrom(b, A3, 0) & Squares({A1, A2}), Squares({A1, A2}));
  EXPECT_EQ(AttackXFrom(b, D4, 0), 0u);  // empty square
}

namespace {
// AttackXFrom walked square by square: each line of the man on sq runs on while the squares
// are empty or hold a man of `side` that moves along that kind of line.
BitBoard XRayWalk(const Board& b, int sq, int side) {
  const int code = b.cboard[sq];
  if (code < bishop || code > queen) return AttackXFrom(b, sq, side);  // steps, not lines
  static const int kLines[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1},
                                   {0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  BitBoard set = 0;
  for (int l = code == rook ? 4 : 0; l < (code == bishop ? 4 : 8); l++) {
    const BitBoard see = b.pieceset[side][queen] | b.pieceset[side][l < 4 ? bishop : rook];
    int f = SquareFile(sq) + kLines[l][0], r = SquareRank(sq) + kLines[l][1];
    for (; f >= 0 && f < 8 && r >= 0 && r < 8; f += kLines[l][0], r += kLines[l][1]) {
      const BitBoard bit = bitboards.SquareBit[SquareMake(f, r)];
      set |= bit;
      if ((b.blocker & bit) && !(see & bit)) break;
    }
  }
  return set;
}
}  // namespace

TEST_F(EvalTest, AttackXFromAgreesWithASquareBySquareWalk) {
  // Batteries on ranks, files and diagonals, the positions one move on included.
  const char* const roots[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
      "1q1r2k1/1b1r1ppp/8/8/3B4/2Q5/1B1R4/3R2K1 b - - 0 1",
      "QQ2k3/1Q6/2B5/8/4b3/8/6q1/R3K2q w - - 0 1",
  };
  for (const char* fen : roots) {
    Board root = Pos(fen);
    MoveList list;
    GenMoves(root, list);
    for (int i = -1; i < list.count; i++) {
      Board b = root;
      if (i >= 0) MoveMake(b, list.moves[i].move);
      for (int sq = 0; sq < 64; sq++)
        for (int side = 0; side < 2; side++)
          ASSERT_EQ(AttackXFrom(b, sq, side), XRayWalk(b, sq, side)) << fen << " move " << i
                                                                     << " square " << sq;
    }
  }
}

TEST_F(EvalTest, FindPinsShieldOfAMoreValuableMan) {
  // Bishop b5 against knight c6 in front of the rook d7; the king e8 behind two men is not.
  Board b = Pos("4k3/3r4/2n5/1B6/8/8/8/4K3 w - - 0 1");
  GenAtaks(b);
  BitBoard out = ~0ULL;
  FindPins(b, out);
  EXPECT_EQ(out, Squares({C6}));
  // The white knight on e2 between its king and the black rook is pinned too.
  b = Pos("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
  GenAtaks(b);
  FindPins(b, out);
  EXPECT_EQ(out, Squares({E2}));
}

TEST_F(EvalTest, EvalHungCountsAttackedMenAndAKingInCheck) {
  // Knight e4 attacked by the pawn d5 (defence does not help against a pawn).
  Board b = Pos("4k3/8/8/3p4/4N3/8/8/4K3 w - - 0 1");
  GenAtaks(b);
  EXPECT_EQ(EvalHung(b, 0), 1);
  EXPECT_EQ(EvalHung(b, 1), 0);  // pawns never hang
  // Rook a8 gives check: the black king counts one; the rook itself is not attacked.
  b = Pos("R3k3/8/8/8/8/8/8/4K3 b - - 0 1");
  GenAtaks(b);
  EXPECT_EQ(EvalHung(b, 1), 1);
  EXPECT_EQ(EvalHung(b, 0), 0);
  // Rook d4 attacked by the knight b5 hangs although the pawn c3 defends it; the queen's
  // check along the first rank adds one for the king; the bishop f1 is not attacked.
  b = Pos("4k3/8/8/1n6/3R4/2P5/8/q3KB2 w - - 0 1");
  GenAtaks(b);
  EXPECT_EQ(EvalHung(b, 0), 2);
}

TEST_F(EvalTest, BishopTrappedOnTheWingPawns) {
  struct {
    const char* fen;
    int white, black;
  } cases[] = {
      // a7xb6 and h7xg6 both lose the bishop for a pawn (c7 and f7 defend): -250 twice.
      {"4k3/B1p2p1B/1p4p1/8/8/8/8/4K3 w - - 0 1", -500, 0},
      // b6 undefended: a7xb6 wins a pawn, only h7 is trapped.
      {"4k3/B4p1B/1p4p1/8/8/8/8/4K3 w - - 0 1", -250, 0},
      // The same for black against a2/b3 and h2/g3.
      {"4k3/8/8/8/8/1P4P1/b1P2P1b/4K3 b - - 0 1", 0, -500},
      // No bishop: 0.
      {"4k3/2p2p2/1p4p1/8/8/8/8/4K3 w - - 0 1", 0, 0},
  };
  for (const auto& c : cases) {
    const Board b = Pos(c.fen);
    EXPECT_EQ(BishopTrapped(b, 0), c.white) << c.fen;
    EXPECT_EQ(BishopTrapped(b, 1), c.black) << c.fen;
  }
}

TEST_F(EvalTest, DoubleQR7NeedsTwoHeavyMenAndATarget) {
  EXPECT_EQ(DoubleQR7(Pos("4k3/RR6/8/8/8/8/8/4K3 w - - 0 1"), 0), 30);   // king on the 8th
  EXPECT_EQ(DoubleQR7(Pos("7k/RQ5p/8/8/8/8/8/4K3 w - - 0 1"), 0), 30);   // pawn on the 7th
  EXPECT_EQ(DoubleQR7(Pos("8/RR6/7k/8/8/8/8/4K3 w - - 0 1"), 0), 0);     // no target
  EXPECT_EQ(DoubleQR7(Pos("4k3/R7/8/8/8/8/8/4K3 w - - 0 1"), 0), 0);     // one rook
  EXPECT_EQ(DoubleQR7(Pos("4k3/8/8/8/8/8/rr6/4K3 b - - 0 1"), 1), 30);   // black, rank 2
}
