// Endgame recognisers and draw recognition.
#include "tests/eval_fixture.h"

TEST_F(EvalTest, KingAndPawnAgainstKing) {
  // Win value v = 100 + 2 * Passed[white][relative pawn rank] + 4 * relative king rank,
  // + for the side to move when it is the pawn's side.
  struct {
    const char* fen;
    int expected;
    const char* why;
  } cases[] = {
      {"8/8/4k3/8/4K3/4P3/8/8 w - - 0 1", 0, "opposition, pawn side to move: draw"},
      {"8/8/4k3/8/4K3/4P3/8/8 b - - 0 1", -208, "opposition, defender to move: 100+96+12"},
      {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", 408, "king on the sixth: 100 + 288 + 20"},
      {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", -408, "king on the sixth, whoever moves"},
      {"k7/8/8/8/8/8/7P/7K w - - 0 1", 196, "defender outside the square: 100 + 96 + 0"},
      {"k7/8/8/8/8/8/7P/7K b - - 0 1", -196, "even with a step it stays outside"},
      {"7k/8/8/8/8/8/7P/7K w - - 0 1", 0, "rook pawn the defender can reach"},
      {"k7/8/8/4P3/8/8/8/7K w - - 0 1", 388, "square rule: the pawn runs, 100 + 288"},
      {"k7/8/8/4P3/8/8/8/7K b - - 0 1", 0, "square rule: Kb8 catches it; own king too far"},
      {"8/8/4p3/4k3/8/4K3/8/8 b - - 0 1", 0, "black pawn, opposition, pawn side to move"},
      {"8/8/4p3/4k3/8/4K3/8/8 w - - 0 1", -208, "black pawn, defender to move"},
      {"4k3/8/3KP3/8/8/8/8/8 w - - 0 1", 504, "king beside the pawn on the sixth: 100+384+20"},
      {"4k3/8/3KP3/8/8/8/8/8 b - - 0 1", 0, "the same, defender to move: draw"},
      {"4k3/4P3/3K4/8/8/8/8/8 w - - 0 1", 0, "defender in front of the pawn on the seventh"},
      {"5k2/4P3/3K4/8/8/8/8/8 w - - 0 1", 600, "defender beside the promotion square"},
      {"5k2/4P3/3K4/8/8/8/8/8 b - - 0 1", 0, "the same, defender to move"},
  };
  for (const auto& c : cases) {
    const Board b = Pos(c.fen);
    EXPECT_EQ(KPK(b, b.side), c.expected) << c.why << ": " << c.fen;
    // The recogniser decides whatever the window, before anything is counted.
    static SearchData data;
    SearchDataInit(data, b);
    SearchStats stats;
    SearchStatsInit(stats);
    EXPECT_EQ(Evaluate(b, Params(), data, stats, 3000, 3001), c.expected) << c.fen;
    EXPECT_EQ(stats.eval_count, 0u);
  }
}

TEST_F(EvalTest, LoneKing) {
  // KRK: v = 150 - EndingKing[e8] 18 - 6 * taxicab(e8, e1) 42 = 90, plus material.
  EXPECT_EQ(Eval(Pos("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), Params()), 90 + 550);
  EXPECT_EQ(Eval(Pos("4k3/8/8/8/8/8/8/R3K3 b - - 0 1"), Params()), -90 - 550);
  EXPECT_EQ(Eval(Pos("4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1"), Params()), 0);  // two knights
  EXPECT_EQ(Eval(Pos("4k3/8/8/8/8/8/8/2B1K3 w - - 0 1"), Params()), 0);   // one bishop
  // Two bishops make 700 without being bishop and knight: the general drive, 90 + 700.
  EXPECT_EQ(Eval(Pos("4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1"), Params()), 90 + 700);
  EXPECT_EQ(Eval(Pos("4k3/8/8/8/8/8/8/2B1KB2 b - - 0 1"), Params()), -90 - 700);
  EXPECT_EQ(Eval(Pos("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), Params()), 0);     // bare kings
}

TEST_F(EvalTest, BishopAndKnightDriveToTheBishopsCorner) {
  // Dark bishop e3. King a1 (dark corner): 300 - 0 - 6*4 - 6 - 7 - KBNK[a1] 0 = 263,
  // king c3 in the centre +20, plus 700.
  EXPECT_EQ(Eval(Pos("8/8/8/8/4N3/2K1B3/8/k7 w - - 0 1"), Params()), 283 + 700);
  EXPECT_EQ(Eval(Pos("8/8/8/8/4N3/2K1B3/8/k7 b - - 0 1"), Params()), -283 - 700);
  // King h1 (light corner): 300 - 0 - 6*4 - 5 - 7 - KBNK[h1] 70 = 194, +20, plus 700.
  EXPECT_EQ(Eval(Pos("8/8/8/8/3N4/4BK2/8/7k w - - 0 1"), Params()), 214 + 700);
  // A light bishop (d3) turns the table: on a1 the king now pays KBNK[h1] = 70.
  // 300 - 0 - 6*4 (c3) - taxicab(d3,a1) 5 - taxicab(e4,a1) 7 - 70 = 194, +20.
  EXPECT_EQ(Eval(Pos("8/8/8/8/4N3/2KB4/8/k7 w - - 0 1"), Params()), 214 + 700);
}

TEST_F(EvalTest, BishopWithTheWrongRookPawn) {
  int flag = 0;
  // Light bishop f1, h-pawn, king h8 in the dark promotion corner: exact 0.
  Board b = Pos("7k/8/8/8/8/8/7P/4KB2 w - - 0 1");
  EXPECT_EQ(ScoreKBPK(b, flag), 0);
  EXPECT_EQ(flag, KBPK_EXACT);
  EXPECT_EQ(Eval(b, Params()), 0);
  EXPECT_EQ(Eval(Pos("8/6k1/8/8/8/8/7P/4KB2 b - - 0 1"), Params()), 0);
  // Dark bishop g1 controls h8: no information.
  b = Pos("7k/8/8/8/8/8/7P/4K1B1 w - - 0 1");
  ScoreKBPK(b, flag);
  EXPECT_EQ(flag, KBPK_NONE);
  // A knight beside the bishop, or one beside the defending king: no information.
  for (const char* fen : {"7k/8/8/8/8/8/6NP/4KB2 w - - 0 1", "7k/6n1/8/8/8/8/7P/4KB2 b - - 0 1"}) {
    flag = KBPK_EXACT;
    ScoreKBPK(Pos(fen), flag);
    EXPECT_EQ(flag, KBPK_NONE) << fen;
  }
  // Defender far away (a8): distance 7, pawn 6 from h8, no tempo: 450 - 10*6.
  b = Pos("k7/8/8/8/8/8/7P/4KB2 w - - 0 1");
  EXPECT_EQ(ScoreKBPK(b, flag), 390);
  EXPECT_EQ(flag, KBPK_EXACT);
  EXPECT_EQ(Eval(b, Params()), 390);
  // Defender e6 at distance 3, pawn and king no nearer: 5 * 3.
  EXPECT_EQ(Eval(Pos("8/8/4k3/8/8/8/7P/4KB2 w - - 0 1"), Params()), 15);
  // Black's dark bishop f8 and h-pawns run to the light h1. Its most advanced pawn is h2
  // (dP 1); the white king b1 is 6 away and moves first (tempo 1): 1 + 1 < 6, so the value
  // is 550 - 0 - 10 * 1 = 540 for black, -540 for white to move.
  b = Pos("5b2/4k3/8/8/7p/8/7p/1K6 w - - 0 1");
  EXPECT_EQ(ScoreKBPK(b, flag), -540);
  EXPECT_EQ(flag, KBPK_EXACT);
  EXPECT_EQ(Eval(b, Params()), -540);
  // The defender keeps a pawn: the value bounds the score (upper bound for the bishop's
  // side to move, lower bound for the defender to move), here 0 both ways.
  b = Pos("7k/7p/8/8/8/8/7P/4KB2 w - - 0 1");
  EXPECT_EQ(ScoreKBPK(b, flag), 0);
  EXPECT_EQ(flag, KBPK_UPPER);
  EXPECT_LE(Eval(b, Params()), 0);
  b = Pos("7k/7p/8/8/8/8/7P/4KB2 b - - 0 1");
  EXPECT_EQ(ScoreKBPK(b, flag), 0);
  EXPECT_EQ(flag, KBPK_LOWER);
  EXPECT_GE(Eval(b, Params()), 0);
}

TEST_F(EvalTest, EvaluateDrawCases) {
  struct {
    const char* fen;
    int drawn;
    const char* why;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 1, "KNK"},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", 1, "KNNK"},
      {"3nk3/8/8/8/8/8/8/4KN2 w - - 0 1", 1, "KN against KN"},
      {"4k3/8/8/8/8/4B3/8/2B1K3 w - - 0 1", 1, "two bishops on dark squares"},
      {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0, "bishops on both colours"},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, "KRK"},
      {"3nk3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, "KR against KN"},
      {"8/8/8/8/4N3/2K1B3/8/k7 w - - 0 1", 0, "KBNK"},
      {"7k/8/8/8/8/8/7P/4KB2 w - - 0 1", 1, "wrong rook pawn, king in the corner"},
      {"7k/8/8/8/8/8/7P/4K1B1 w - - 0 1", 0, "right bishop"},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 0, "a pawn on the board"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, "phase 1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EvaluateDraw(Pos(c.fen)), c.drawn) << c.why << ": " << c.fen;
}
