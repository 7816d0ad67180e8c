// The pawn score, one term at a time, and its hash table.
#include "tests/eval_fixture.h"

namespace {
struct PawnCase {
  const char* fen;
  int side;
  int expected;
  const char* why;
};

// root_side 1 (black) throughout, so white's scores carry no root-side terms.
const PawnCase kPawnCases[] = {
    {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", 0, 77,
     "phase 8; e4: square 25, passed 120*8/12 = 80, isolated on a file without enemy pawn -28"},
    {"4k3/8/8/8/4P3/4P3/8/4K3 w - - 0 1", 0, 39,
     "e3 6 (not passed: own pawn ahead), e4 25 + 80; doubled -(8+8) once, isolated -28 twice"},
    {"4k3/8/8/4p3/2P5/3P4/8/4K3 w - - 0 1", 0, 70,
     "c4 0 + passed 80; d3 6, backward: stop d4 hit by e5, undefended: -(8+8)"},
    {"4k3/8/8/4p3/2P5/3P4/8/4K3 w - - 0 1", 1, -19,
     "e5 25, backward (stop e4 hit by d3) -16, isolated on a file without white pawn -28"},
    {"4k3/8/8/4p3/8/8/3P4/4K3 w - - 0 1", 0, -54,
     "d2 -10; its double-step square d4 is hit by e5: -16; isolated -28"},
    {"4k3/8/8/8/1p1P4/2P5/8/4K3 w - - 0 1", 0, 85,
     "c3 -2, lever (b4 enemy, d4 own) -18; d4 25 + passed 80"},
    {"2k5/8/8/8/7P/8/8/7K w - - 0 1", 0, 298,
     "h4 0 + 80 - 22 (isolated a/h file) = 58; race: king c8 outside the square, "
     "white to move: + 2*120"},
    {"2k5/8/8/8/7P/8/8/7K b - - 0 1", 0, 58,
     "black to move: a step of the king c8 (d7, d8) reaches the square, no race bonus"},
    {"6k1/8/5P2/8/8/8/8/Q3K3 w - - 0 1", 0, 138,
     "phase 7: f6 12 + 192*7/12 = 112 - 26 isolated; queen and f6 pawn at the king g8: +40"},
    {"7k/8/1PP5/8/8/8/r7/4K3 w - - 0 1", 0, 326,
     "b6 8 + 128, c6 12 + 128; connected passers on the 6th against a lone rook, king h8 "
     "away from files a-d: +50"},
    {"2k5/8/1PP5/8/8/8/r7/4K3 w - - 0 1", 0, 276,
     "the same with the king c8 on a file next to the pair: no bonus"},
    {"8/8/1PP5/8/2k5/8/r7/4K3 w - - 0 1", 0, 326,
     "the king c4 behind the passers (ranks 1-4): bonus whatever its file"},
    {"4k3/8/8/8/8/4N3/4P3/4K3 w - - 0 1", 0, -54,
     "e2 -10 + passed 48*8/12 = 32 - 28 isolated; its stop square e3 is occupied: -48"},
    {"rk1qr3/8/8/8/P7/8/8/R2QR1K1 w - - 0 1", 0, 38,
     "phase 5: a4 0 + 120*5/12 = 50 - 22; kings g1/b8 on opposite wings: storm "
     "10*(5 - distance(a4,b8)=4) = +10"},
    {"r2qrk2/8/8/8/P7/8/8/R2QR1K1 w - - 0 1", 0, 28,
     "kings on the same wing: no storm"},
    {"4k3/8/8/3pp3/3PP3/8/8/4K3 w - - 0 1", 0, 50,
     "d4 25 + e4 25; rams count only for the root side"},
    {"4k3/8/8/4p3/3p4/3P4/8/4K3 w - - 0 1", 0, -8,
     "d3 6; e5 hits its stop square d4, but a pawn stands there, so it is not backward; "
     "isolated with an enemy pawn on the file -14"},
    {"4k2K/8/8/8/8/3p4/8/8 b - - 0 1", 1, 500,
     "black d3 (root side, no root-side terms apply): square 16 + passed 192*8/12 = 128, "
     "isolated -28; race, black to move, king h8 outside the square: + 2*192"},
};
}  // namespace

TEST_F(EvalTest, ScorePTermByTerm) {
  const SearchParams params = Params(1, 1);
  for (const PawnCase& c : kPawnCases) {
    PTClear();
    const Board b = Pos(c.fen);
    for (int side = 0; side < 2; side++)
      pieces[side] = b.pieceset[side][2] | b.pieceset[side][3] | b.pieceset[side][4] |
                     b.pieceset[side][5];
    EXPECT_EQ(ScoreP(b, params, c.side), c.expected) << c.why << ": " << c.fen;
  }
}

TEST_F(EvalTest, ScorePPassedAndWeakSets) {
  const SearchParams params = Params();
  const Board b = Pos("4k3/8/8/4p3/2P5/3P4/8/4K3 w - - 0 1");
  pieces[0] = pieces[1] = 0;
  ScoreP(b, params, 0);
  EXPECT_EQ(passed[0], Squares({C4}));
  EXPECT_EQ(weaked[0], Squares({D3}));
  // Of two pawns on a file only the front one is passed; both are weak (isolated).
  const Board d = Pos("4k3/8/8/8/4P3/4P3/8/4K3 w - - 0 1");
  ScoreP(d, params, 0);
  EXPECT_EQ(passed[0], Squares({E4}));
  EXPECT_EQ(weaked[0], Squares({E3, E4}));
  // A side without pawns scores 0 and has empty sets.
  passed[1] = weaked[1] = ~0ULL;
  EXPECT_EQ(ScoreP(d, params, 1), 0);
  EXPECT_EQ(passed[1], 0u);
  EXPECT_EQ(weaked[1], 0u);
}

TEST_F(EvalTest, ScorePRootSideTerms) {
  // Start position: eight pawns cost the root side 10 (white: square values sum to 10).
  const Board start = Pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  pieces[0] = pieces[1] = 0;
  EXPECT_EQ(ScoreP(start, Params(1, 1), 0), 10);
  PTClear();
  EXPECT_EQ(ScoreP(start, Params(1, 0), 0), 0);
  // Two rams in the b2-g7 box: -10 each, root side only.
  const Board rams = Pos("4k3/8/8/3pp3/3PP3/8/8/4K3 w - - 0 1");
  PTClear();
  EXPECT_EQ(ScoreP(rams, Params(1, 0), 0), 50 - 20);
  // Black's stonewall d5, e6, f5 costs the root side white 10.
  const Board wall = Pos("4k3/8/4p3/3p1p2/8/8/4P3/4K3 w - - 0 1");
  PTClear();
  const int plain = ScoreP(wall, Params(1, 1), 0);
  PTClear();
  EXPECT_EQ(ScoreP(wall, Params(1, 0), 0), plain - 10);
}

TEST_F(EvalTest, PawnHashMatchesKeyAndPhase) {
  const SearchParams params = Params();
  pieces[0] = pieces[1] = 0;
  const Board phase8 = Pos("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
  const Board phase6 = Pos("r2qk2r/8/8/8/4P3/8/8/4K3 w - - 0 1");
  ASSERT_EQ(phase8.pawnhashkey, phase6.pawnhashkey);
  ASSERT_EQ(phase8.phase, 8);
  ASSERT_EQ(phase6.phase, 6);
  EXPECT_EQ(ScoreP(phase8, params, 0), 77);
  const PawnHashEntry& e = PawnTab[0][phase8.pawnhashkey & PHashMask];
  EXPECT_EQ(e.key, (uint32_t)(phase8.pawnhashkey >> 32));
  EXPECT_EQ(e.phase, 8);
  EXPECT_EQ(e.score, 77);
  // Same pawns in phase 6 miss: 25 + 120*6/12 - 28.
  EXPECT_EQ(ScoreP(phase6, params, 0), 57);
  EXPECT_EQ(e.phase, 6);
  // A hit still adds the terms that are never cached (the race depends on the side to move).
  const Board wtm = Pos("2k5/8/8/8/7P/8/8/7K w - - 0 1");
  const Board btm = Pos("2k5/8/8/8/7P/8/8/7K b - - 0 1");
  EXPECT_EQ(ScoreP(wtm, params, 0), 298);
  EXPECT_EQ(ScoreP(btm, params, 0), 58);
  EXPECT_EQ(ScoreP(wtm, params, 0), 298);
}
