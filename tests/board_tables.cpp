// Precomputed tables, bit helpers, phase, repetition count and record comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "board/hashkey.h"
#include "tests/support/e2e.h"

namespace {

// Builds the expected sets of this file from single square bits. OR makes a repeated square
// harmless, and an empty list gives 0.
BitBoard Set(std::initializer_list<int> squares) {
  BitBoard b = 0;
  for (int sq : squares) b |= bitboards.SquareBit[sq];
  return b;
}

// Squares count from the most significant bit: A1 is bit 63 and leadz 0, H8 is bit 0 and leadz 63.
// With C1 (2) and A8 (56) both set, leadz returns the lower square number, C1.
TEST(BoardTables, LeadzAndCounts) {
  EXPECT_EQ(leadz(0x8000000000000000ULL), A1);
  EXPECT_EQ(leadz(1), H8);
  EXPECT_EQ(leadz(Set({C1, A8})), C1);
  EXPECT_EQ(bitcount(Set({C1, A8, H8})), 3);
  // These two tables are indexed by a 16-bit value, so the zeros are counted from bit 15: 1 has 15
  // of them, 0x00FF has 8.
  EXPECT_EQ(lzArray[1], 15);
  EXPECT_EQ(lzArray[0x8000], 0);
  EXPECT_EQ(lzArray[0x00FF], 8);
  EXPECT_EQ(BitCount[0xFFFF], 16);
  EXPECT_EQ(BitCount[0x1011], 3);
}

// A rank is one byte with rank 1 in the top byte, and a file is the same bit of all eight bytes,
// with file A as the highest bit.
TEST(BoardTables, BitOrderAndMasks) {
  EXPECT_EQ(bitboards.RankMask[0], 0xFF00000000000000ULL);
  EXPECT_EQ(bitboards.RankMask[7], 0x00000000000000FFULL);
  EXPECT_EQ(bitboards.FileMask[0], 0x8080808080808080ULL);
  EXPECT_EQ(bitboards.FileMask[7], 0x0101010101010101ULL);
  // An edge file has one neighbour, an inner file two; the shift that builds the mask must not
  // wrap from file A to file H.
  EXPECT_EQ(bitboards.NeighbourFiles[0], bitboards.FileMask[1]);
  EXPECT_EQ(bitboards.NeighbourFiles[4], bitboards.FileMask[3] | bitboards.FileMask[5]);
  EXPECT_TRUE(bitboards.DarkSquares & bitboards.SquareBit[A1]);
  EXPECT_TRUE(bitboards.LightSquares & bitboards.SquareBit[H1]);
  EXPECT_EQ(bitboards.RingMask[0], Set({D4, E4, D5, E5}));
  EXPECT_EQ(bitboards.HalfMask[0] | bitboards.HalfMask[1], ~0ULL);
  EXPECT_EQ(bitboards.HalfMask[2], bitboards.FileMask[4] | bitboards.FileMask[5] | bitboards.FileMask[6] |
                                       bitboards.FileMask[7]);
  EXPECT_EQ(bitboards.CornerMask[2], Set({H2, H1, G1}));
  EXPECT_EQ(bitboards.CornerMask[11], Set({A7, A8, B8}));
  EXPECT_EQ(bitboards.StonewallMask[black], Set({D5, E6, F5}));
}

// A direction is an index from 0 up for two squares on a common rank, file or diagonal, and -1
// otherwise. A square has no direction to itself, so code that uses the result as an index has to
// test for -1 first.
TEST(BoardTables, RaysLinesAndDirections) {
  EXPECT_EQ(directions[A1][H8], 3);
  EXPECT_EQ(directions[H8][A1], 0);
  EXPECT_EQ(directions[A1][B3], -1);
  EXPECT_EQ(directions[E4][E4], -1);
  EXPECT_EQ(directions[E4][A4], 5);
  EXPECT_EQ(directions[E4][E8], 7);
  // LineTo leaves out the start and includes the target: A1 to D4 gives B2, C3 and D4. Squares
  // that share no line give an empty set, not an error.
  EXPECT_EQ(bitboards.LineTo[A1][D4], Set({B2, C3, D4}));
  EXPECT_EQ(bitboards.LineTo[A1][B3], 0u);
  EXPECT_EQ(bitboards.LineTo[E1][B1], Set({D1, C1, B1}));
  EXPECT_EQ(bitboards.RayMask[D4][1], Set({E3, F2, G1}));
  // The pawn entries hold captures, not pushes, so A2 has the single target B3. Black's pawns move
  // the other way and have their own index, bpawn.
  EXPECT_EQ(bitboards.StepTargets[pawn][A2], Set({B3}));
  EXPECT_EQ(bitboards.StepTargets[bpawn][E5], Set({D4, F4}));
  EXPECT_EQ(bitboards.StepTargets[knight][A1], Set({B3, C2}));
  // From D4 a queen reaches 14 squares along rank and file and 13 along the diagonals of an empty
  // board, 27 together.
  EXPECT_EQ(bitcount(bitboards.StepTargets[queen][D4]), 27);
  EXPECT_EQ(bitcount(bitboards.StepTargets[king][E1]), 5);
}

// The rotated numbers run through the diagonals one after another, so that the squares of one
// diagonal are neighbours. In r45 the diagonals before A1-H8 hold 1 + 2 + ... + 7 = 28 squares,
// which puts A1 at 28 and H8 at 35.
TEST(BoardTables, RotatedNumbering) {
  EXPECT_EQ(r45[H1], 0);
  EXPECT_EQ(r45[G1], 1);
  EXPECT_EQ(r45[H2], 2);
  EXPECT_EQ(r45[A1], 28);
  EXPECT_EQ(r45[H8], 35);
  EXPECT_EQ(r45[A8], 63);
  EXPECT_EQ(r315[A1], 0);
  EXPECT_EQ(r315[A2], 1);
  EXPECT_EQ(r315[B1], 2);
  EXPECT_EQ(r315[A8], 28);
  EXPECT_EQ(r315[H1], 35);
  EXPECT_EQ(r315[H8], 63);
  EXPECT_EQ(r90[A1], 56);
  // The mask has one bit for each square of the diagonal: eight for A1-H8, one for the corner H1.
  EXPECT_EQ(Mask45[A1], 0xFF);
  EXPECT_EQ(Mask45[H1], 1);
  // Number n is stored at bit 63 - n, so the diagonal numbered 28 to 35 lies in bits 35 down to
  // 28. A right shift by 64 - 28 - 8 = 28 brings it to the low eight bits, where Mask45 cuts it
  // out.
  EXPECT_EQ(Shift45[A1], 64 - 28 - 8);
}

// Attacks by walking each line from sq until an occupied square or the edge.
BitBoard WalkAttacks(int sq, BitBoard occupied, const int (*steps)[2], int count) {
  BitBoard set = 0;
  for (int i = 0; i < count; i++) {
    // The walk starts one step away from sq, so the square itself is not in the result and its
    // occupancy has no effect.
    int f = SquareFile(sq) + steps[i][0], r = SquareRank(sq) + steps[i][1];
    // File and rank are bounded separately, which keeps a step to the right of file H from landing
    // on file A of the next rank.
    while (f >= 0 && f < 8 && r >= 0 && r < 8) {
      set |= bitboards.SquareBit[SquareMake(f, r)];
      // The test comes after the square was added: the first occupied square is attacked too,
      // whatever stands on it, and the walk ends there.
      if (occupied & bitboards.SquareBit[SquareMake(f, r)]) break;
      f += steps[i][0];
      r += steps[i][1];
    }
  }
  return set;
}

TEST(BoardTables, SlideLookupsMatchWalkingTheLines) {
  const int diagonal[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  const int straight[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  std::mt19937_64 random(12345);
  for (int trial = 0; trial < 300; trial++) {
    // ANDing two draws sets about a quarter of the squares, so that lines are blocked at varied
    // distances. The fixed seed makes a failing trial repeatable.
    BitBoard occupied = random() & random();
    Board b;
    // The occupancy must come from the one piece set filled below, so the other fields start at
    // zero. UpdateFriends then derives the occupancy that the lookups read; without that call they
    // would see an empty board.
    memset(&b, 0, sizeof b);
    b.pieceset[white][pawn] = occupied;
    UpdateFriends(b);
    for (int sq = 0; sq < 64; sq++) {
      ASSERT_EQ(SlideBishop(b, sq), WalkAttacks(sq, occupied, diagonal, 4)) << sq;
      ASSERT_EQ(SlideRook(b, sq), WalkAttacks(sq, occupied, straight, 4)) << sq;
    }
  }
}

// The knight on D1 and the pawn on A4 are White's own, yet both are in the result. The lookups
// know nothing of colour, so a caller that wants moves has to remove its own pieces.
TEST(BoardTables, RookAttacksStopAtFirstPiece) {
  Board b;
  ASSERT_EQ(BoardFromFen(b, "8/8/8/8/P7/8/8/R2N4 w - - 0 1"), 0);
  EXPECT_EQ(SlideRook(b, A1), Set({B1, C1, D1, A2, A3, A4}));
}

TEST(BoardTables, DistancesAndZones) {
  // distance is the larger of the file and rank differences (E4 to F6: 1 and 2 give 2), while
  // taxicab is their sum (A1 to H8: 7 + 7 = 14).
  EXPECT_EQ(distance[A1][H8], 7);
  EXPECT_EQ(distance[E4][F6], 2);
  EXPECT_EQ(taxicab[A1][H8], 14);
  EXPECT_EQ(bitboards.WithinDist[E4][0], Set({E4}));
  // WithinDist is cumulative and includes its centre: distance 1 is the king's eight neighbours
  // plus the square itself.
  EXPECT_EQ(bitcount(bitboards.WithinDist[E4][1]), 9);
  EXPECT_EQ(bitboards.WithinDist[A1][7], ~0ULL);
  // A pawn on its start square has the square of the pawn one rank ahead.
  EXPECT_EQ(bitboards.PawnSquareZone[white][A2], bitboards.PawnSquareZone[white][A3]);
  // A pawn on A3 is five steps from A8, so its square reaches five files to the right, to file F,
  // over ranks 3 to 8: 6 by 6 squares.
  BitBoard a3 = 0;
  for (int r = 2; r < 8; r++)
    for (int f = 0; f < 6; f++) a3 |= bitboards.SquareBit[SquareMake(f, r)];
  EXPECT_EQ(bitboards.PawnSquareZone[white][A3], a3);
  EXPECT_EQ(bitboards.PawnSquareZone[black][H7], bitboards.PawnSquareZone[black][H6]);
  // No pawn can stand on its own side's first rank, and the zone there is empty.
  EXPECT_EQ(bitboards.PawnSquareZone[white][A1], 0u);
  // The zone covers the pawn's file and the neighbouring files on the ranks ahead, up to and
  // including the last one; for Black ahead means down the board.
  EXPECT_EQ(bitboards.PassedZone[white][A6], Set({A7, A8, B7, B8}));
  EXPECT_EQ(bitboards.PassedZone[black][E3], Set({D2, D1, E2, E1, F2, F1}));
}

// The index rises as material falls: bare kings have 8, and the initial position has 1, not 0.
TEST(BoardPhase, FromMaterial) {
  Board b;
  ASSERT_EQ(BoardFromFen(b, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), 0);
  EXPECT_EQ(b.phase, 1);
  ASSERT_EQ(BoardFromFen(b, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"), 0);
  EXPECT_EQ(b.phase, 8);
  // Walking up and down from any start gives the same index as the direct formula.
  for (int m = 0; m <= 12000; m += 50) {
    // UpdatePhase starts from the index already in b.phase, so each material value is tried from
    // all nine starting indexes; a missing step in either direction would show here.
    for (int start = 0; start <= 8; start++) {
      b.material[white] = (int16_t)m;
      b.material[black] = 0;
      b.phase = start;
      UpdatePhase(b);
      ASSERT_EQ(b.phase, PhaseOfMaterial(m)) << m << " from " << start;
    }
  }
  // The step from index 0 to 1 lies between 9300 and 9199, and material far above it stays at 0.
  EXPECT_EQ(PhaseOfMaterial(9300), 0);
  EXPECT_EQ(PhaseOfMaterial(9199), 1);
  EXPECT_EQ(PhaseOfMaterial(11000), 0);
}

TEST(BoardRepeat, CountsEarlierPositionsOfTheSameSide) {
  Board b;
  ASSERT_EQ(BoardFromFen(b, "4k3/8/8/8/8/8/8/4K3 w - - 3 10"), 0);
  // With the same key in all entries, the count equals the number of indexes that BoardRepeat
  // visits.
  for (int i = 0; i < KeyHistorySize; i++) b.keyhistory[i] = b.hashkey;
  EXPECT_EQ(BoardRepeat(b), 0);  // fewer than four plies since the last irreversible move
  b.plycount = b.irrevply + 4;
  EXPECT_EQ(BoardRepeat(b), 1);  // index 0
  // The visit starts at the distance to the last irreversible move minus 4 and goes down by 2,
  // which keeps the side to move the same: 8 - 4 = 4, then 2 and 0.
  b.plycount = b.irrevply + 8;
  EXPECT_EQ(BoardRepeat(b), 3);  // indexes 4, 2, 0
  // An entry that differs is passed over and does not end the search, so indexes 4 and 0 still
  // count.
  b.keyhistory[2] = 0;
  EXPECT_EQ(BoardRepeat(b), 2);
  b.plycount = b.irrevply + 110;  // n = 106: indexes 104, 102, ... 0
  // The history is filled again because index 2 was cleared above. The start 106 lies beyond the
  // highest index counted, 104, and 104 down to 0 in steps of 2 makes 53.
  for (int i = 0; i < KeyHistorySize; i++) b.keyhistory[i] = b.hashkey;
  EXPECT_EQ(BoardRepeat(b), 53);
  b.plycount = b.irrevply + 109;  // n = 105: indexes 103 ... 1
  EXPECT_EQ(BoardRepeat(b), 52);
}

TEST(BoardIsEqual, ReportsTheFirstDifferingField) {
  Board a;
  ASSERT_EQ(BoardFromFen(a, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"), 0);
  Board b;
  BoardCopy(b, a);
  EXPECT_EQ(BoardIsEqual(a, b), 0);
  // One altered field and the code expected for it. The function pointer takes lambdas without
  // captures.
  struct Change {
    int code;
    void (*apply)(Board&);
  };
  // Negative codes stand for array fields, positive ones for single values. Each change must
  // really differ from the position above; E4, for example, holds a white pawn, so clearing it
  // there is a difference.
  const Change changes[] = {
      {-1, [](Board& x) { x.pieceset[black][queen] = 0; }},
      {-2, [](Board& x) { x.friends[white] = 0; }},
      {-3, [](Board& x) { x.material[black]++; }},
      {-4, [](Board& x) { x.piecematerial[white]++; }},
      {-5, [](Board& x) { x.castled[black] = 1; }},
      {-6, [](Board& x) { x.kingsq[white] = 0; }},
      {-7, [](Board& x) { x.cboard[E4] = 0; }},
      {-8, [](Board& x) { x.mvboard[E4] = 3; }},
      {-9, [](Board& x) { x.keyhistory[104] = 1; }},
      {1, [](Board& x) { x.epsquare = E3; }},
      {2, [](Board& x) { x.castling = 0; }},
      {3, [](Board& x) { x.blocker = 0; }},
      {7, [](Board& x) { x.side = black; }},
      {8, [](Board& x) { x.irrevply = 5; }},
      {9, [](Board& x) { x.plycount = 5; }},
      {10, [](Board& x) { x.hashkey ^= 1; }},
      {11, [](Board& x) { x.phase = 5; }},
      {12, [](Board& x) { x.pawnhashkey ^= 1; }},
      {13, [](Board& x) { x.incheck = 1; }},
      {14, [](Board& x) { x.xincheck = 1; }},
  };
  for (const Change& c : changes) {
    // A fresh copy before each change keeps one field different at a time; the changes are made
    // directly, so fields derived from them are not updated.
    BoardCopy(b, a);
    c.apply(b);
    EXPECT_EQ(BoardIsEqual(a, b), c.code);
  }
  // With several differences the earliest in the order is reported.
  BoardCopy(b, a);
  b.xincheck = 1;
  b.cboard[A1] = 0;
  EXPECT_EQ(BoardIsEqual(a, b), -7);
}

TEST(HashKey, InitialPositionIsThePublishedKey) {
  Board b;
  ASSERT_EQ(BoardFromFen(b, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), 0);
  EXPECT_EQ(b.hashkey, 0x463B96181691FC9CULL);
  uint64_t pawns = 0;
  // The pawn key is the XOR of the pawns' square codes alone, without side, castling or en
  // passant, so positions with the same pawns share it.
  for (int f = 0; f < 8; f++) pawns ^= hashcode[white][pawn][A2 + f] ^ hashcode[black][pawn][A7 + f];
  EXPECT_EQ(b.pawnhashkey, pawns);
  EXPECT_EQ(Random64[0], 0x9D39247E33776D41ULL);
  EXPECT_EQ(Random64[780], 0xF8D626AAAF278509ULL);
  // Piece blocks hold 64 entries each, with black pawns in block 0 and the white king in block 11:
  // E1 is 4, so its entry is 64 * 11 + 4 = 708.
  EXPECT_EQ(hashcode[white][king][E1], Random64[64 * 11 + E1]);
  EXPECT_EQ(hashcode[black][pawn][A7], Random64[A7]);
  // The en passant code depends on the file alone. File E has index 4, which gives entry 772 + 4 =
  // 776.
  EXPECT_EQ(ephash[E3], ephash[E6]);
  EXPECT_EQ(ephash[E3], Random64[772 + 4]);
}

TEST(HashKey, RandomTableMatchesThePublishedList) {
  VEX_NEED_TESTDATA(path, "polyglot-random64.txt");
  std::ifstream in(path);
  std::string line;
  int index = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // This check must come before the access, since a list that is too long would otherwise read
    // past the end of Random64. The count after the loop catches one that is too short.
    ASSERT_LT(index, 781) << line;
    EXPECT_EQ(Random64[index], std::stoull(line, nullptr, 16)) << "entry " << index;
    index++;
  }
  EXPECT_EQ(index, 781);
}

TEST(HashKey, DiffersFromPolyGlotOnlyByAnUncapturableEnPassantSquare) {
  struct Case {
    const char* fen;
    uint64_t polyglot;
    int extraEp;  // square whose ephash our key includes and PolyGlot's does not, or -1
  };
  // After 1. e4 no black pawn can take on e3, so the two keys differ by that square's code. In the
  // last case the pawn on e5 can take on f6, both keys include the square, and nothing has to be
  // added.
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823C9B50FD114196ULL, E3},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756B94461C50FB0ULL, D6},
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662FAFB965DB29D4ULL, -1},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22A48B5A8E47FF78ULL, -1},
  };
  for (const Case& c : cases) {
    Board b;
    ASSERT_EQ(BoardFromFen(b, c.fen), 0) << c.fen;
    // XOR with the extra code adds the one term that the other key lacks; the -1 must be caught
    // first, as it is no index.
    uint64_t expected = c.polyglot ^ (c.extraEp >= 0 ? ephash[c.extraEp] : 0);
    EXPECT_EQ(b.hashkey, expected) << c.fen;
  }
}

TEST(HashKey, SideToMoveKey) {
  Board w, b;
  ASSERT_EQ(BoardFromFen(w, "4k3/8/8/8/8/8/8/4K2R w K - 0 1"), 0);
  ASSERT_EQ(BoardFromFen(b, "4k3/8/8/8/8/8/8/4K2R b K - 0 1"), 0);
  // The two positions differ in the side to move alone, so all other terms cancel in the XOR. The
  // same trick isolates the castling right below.
  EXPECT_EQ(w.hashkey ^ b.hashkey, Sidehash);
  Board none;
  ASSERT_EQ(BoardFromFen(none, "4k3/8/8/8/8/8/8/4K2R w - - 0 1"), 0);
  EXPECT_EQ(w.hashkey ^ none.hashkey, WKCastlehash);
}

}  // namespace
