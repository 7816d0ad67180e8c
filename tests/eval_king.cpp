// King safety (phases 0-5) and king activity (phases 6-8).
#include "tests/eval_fixture.h"

TEST_F(EvalTest, KingActivityInTheEndgame) {
  const SearchParams params = Params();
  // Bare kings, phase 8: e1 steps d1 f1 d2 e2 f2: 18 + 0 + 5 + 20 + 0.
  Board b = Pos("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  Prepare(b, params);
  EXPECT_EQ(ScoreK(b, params, 0), 43);
  // Pawn distances are weighted unevenly: a white pawn counts 5 - 10 x the distance to
  // the square in front of it, a black pawn 5 - the distance to its own square.
  // White e1: a2 -> a3 at 4: -35; h7 at 6: -1. Black e8: a3 at 5: -45; h7 at 3: +2.
  b = Pos("4k3/7p/8/8/8/8/P7/4K3 w - - 0 1");
  Prepare(b, params);
  EXPECT_EQ(ScoreK(b, params, 0), 43 - 35 - 1);
  EXPECT_EQ(ScoreK(b, params, 1), 43 - 45 + 2);
}

TEST_F(EvalTest, KingInPhaseSixUsesTheEndgameRegimeAndTheBackRank) {
  // Phase 6. g1: 6 + 5 + 20 = 31; f2, g2, h2 each two from the square in front: -45;
  // every step onto the second rank is blocked by an own pawn: -40.
  const Board b = Pos("3qk3/8/8/8/8/8/5PPP/3Q2K1 w - - 0 1");
  ASSERT_EQ(b.phase, 6);
  Prepare(b, Params());
  EXPECT_EQ(ScoreK(b, Params(), 0), 31 - 45 - 40);
}

TEST_F(EvalTest, KingShelterInTheStartPosition) {
  // Phase 1: (18*1 + 16*5)/6 = 16; three shelter pawns +5; both rooks unmoved: the queen
  // side's b2 c2 d2 count, +5. Factor 8/8.
  const Board b = Pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  Prepare(b, Params());
  EXPECT_EQ(ScoreK(b, Params(), 0), 26);
  EXPECT_EQ(ScoreK(b, Params(), 1), 26);
}

TEST_F(EvalTest, OpenHFileCostsOnlyTheEnginesKing) {
  // No h-pawns, the other side has queen and rook: -600 for the engine's colour only.
  const Board b = Pos("rnbqkbnr/ppppppp1/8/8/8/8/PPPPPPP1/RNBQKBNR w KQkq - 0 1");
  ASSERT_EQ(b.phase, 1);
  Prepare(b, Params(0));
  EXPECT_EQ(ScoreK(b, Params(0), 0), 26 - 600);
  EXPECT_EQ(ScoreK(b, Params(0), 1), 26);
  EXPECT_EQ(ScoreK(b, Params(1), 0), 26);
  EXPECT_EQ(ScoreK(b, Params(1), 1), 26 - 600);
}

TEST_F(EvalTest, KingMiddlegameScaledByPhase) {
  // Phase 5, white king g1 castled behind f2 g2 h2, black king g8 behind f7 g7 h7, queens
  // and rooks. White: (6*5 + 32*1)/6 = 10; shelter 3 pawns +5; open files none; then
  // wing pressure: black men on files e-h of ranks 1-4: none. 15 * 5/8 = 9; phase 5 is
  // above 3, so the back rank counts: every step onto rank 2 holds an own pawn, -40.
  Board b = Pos("r2q2k1/5ppp/8/8/8/8/5PPP/R2Q2K1 w - - 0 1");
  ASSERT_EQ(b.phase, 5);
  Prepare(b, Params());
  EXPECT_EQ(ScoreK(b, Params(), 0), 15 * 5 / 8 - 40);
}
