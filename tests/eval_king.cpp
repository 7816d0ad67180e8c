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

TEST_F(EvalTest, KingMiddlegameTermsOneAtATime) {
  // Black keeps its full army at home in the first cases, so it has a pawn on every file,
  // no man in white's half and no levers. Phase p gives s = (EndingKing*p + KingSq*(6-p))/6
  // before the terms; the sum is scaled by factor[p]/8, rounding toward zero.
  struct {
    const char* fen;
    int computer_side;
    int expected;
    const char* why;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/5PPP/R2QK2R w KQkq - 0 1", 1, -84,
       "phase 2, e1: (18*2 + 16*4)/6 = 16; one shelter pawn f2 -30; both rooks unmoved: the "
       "queen side's empty b2 c2 d2 count, -60 (the full f2 g2 h2 would give +5); no white "
       "e-pawn -10"},
      {"rnbqkbnr/pppppppp/8/8/8/8/5PPP/1R1QK2R w Kkq - 0 1", 1, -19,
       "the a-rook stands on b1 (moved): only the h-corner rook counts, f2 g2 h2 +5: "
       "16 - 30 + 5 - 10"},
      {"rnbqkbnr/pppppppp/8/8/8/8/5P1P/R2Q2KR w kq - 0 1", 0, -27,
       "phase 3, engine's king g1: (6*3 + 32*3)/6 = 19; shelter f2 h2 +0; no g-pawn with a "
       "pawn on f2 -30; no white g-pawn -10; rook h1 shut in by the king on g -10: "
       "-31 * 7/8 = -27 (toward zero)"},
      {"rnbqkbnr/pppppppp/8/8/8/8/5P1P/R2Q2KR w kq - 0 1", 1, 7,
       "the same king not the engine's: 19 - 10 = 9, 9 * 7/8 = 7"},
      {"r1bq1rk1/ppp2ppp/8/8/2p5/1P1n4/P1P5/1K1QR2R w - - 0 1", 1, -42,
       "phase 3, b1: (6*3 + 24*3)/6 = 15; shelter a2 c2 +0; files b and a hold pawns of "
       "both sides; b3 against c4 with the kings on opposite wings -13; black c4 and Nd3 "
       "in white's queen-side half against the queen d1 alone -50: -48 * 7/8"},
      {"K6k/PP4pp/4qr2/8/8/8/8/R2Q3R w - - 0 1", 1, -42,
       "phase 5, a8: (0*5 + 24*1)/6 = 4; no rank in front of a king on rank 8: no shelter "
       "pawn, -60; no black pawn on files a and b -6 -6: -68 * 5/8 = -42"},
  };
  for (const auto& c : cases) {
    const Board b = Pos(c.fen);
    const SearchParams params = Params(c.computer_side);
    Prepare(b, params);
    EXPECT_EQ(ScoreK(b, params, 0), c.expected) << c.why << ": " << c.fen;
  }

  // After castling short without the h-pawn: king g1 (19, phase 3), shelter f2 g2 +0, no
  // white h-pawn on the neighbouring file -10, broken castled shelter -20: -11 * 7/8 = -9.
  Board b = Pos("rnbqkbnr/pppppppp/8/8/8/8/5PP1/R2QK2R w KQkq - 0 1");
  MoveMake(b, MoveWhiteCastleKing);
  ASSERT_EQ(b.castled[0], 1);
  ASSERT_EQ(b.phase, 3);
  Prepare(b, Params());
  EXPECT_EQ(ScoreK(b, Params(), 0), -9);
}
