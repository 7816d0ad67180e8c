// The evaluation driver: shortcuts, lazy tests and their counters, learned margins, the
// trade-down term and the endgame corrections.
#include "tests/eval_fixture.h"

namespace {
const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
}  // namespace

TEST_F(EvalTest, MateWindowReturnsBareMaterialAndCountsNothing) {
  for (const char* fen : {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "4k3/8/8/8/8/8/8/R3K3 b - - 0 1"}) {
    const Board b = Pos(fen);
    static SearchData data;
    SearchDataInit(data, b);
    SearchStats stats;
    SearchStatsInit(stats);
    const int m = b.side == 0 ? 550 : -550;
    EXPECT_EQ(Evaluate(b, Params(), data, stats, 9745, 99999), m);
    EXPECT_EQ(Evaluate(b, Params(), data, stats, -99999, -9745), m);
    EXPECT_EQ(stats.eval_count, 0u);
    EXPECT_EQ(stats.full_eval_count, 0u);
  }
}

TEST_F(EvalTest, StartPositionFullAndLazy) {
  // Every term is mirrored except the pawn term of the root side (black): eight pawns -10.
  const Board b = Pos(kStart);
  static SearchData data;
  SearchDataInit(data, b);
  SearchStats stats;
  SearchStatsInit(stats);
  EXPECT_EQ(Evaluate(b, Params(), data, stats, -99999, 99999), 10);
  EXPECT_EQ(stats.eval_count, 1u);
  EXPECT_EQ(stats.full_eval_count, 1u);
  EXPECT_EQ(data.positional_max[0], 10);
  EXPECT_EQ(data.piece_term_max[0], 0);
  EXPECT_EQ(data.positional_max[1], 0);

  // Window far above with zero margins: the first lazy test returns the material.
  SearchDataInit(data, b);
  SearchStatsInit(stats);
  EXPECT_EQ(Evaluate(b, Params(), data, stats, 5000, 5001), 0);
  EXPECT_EQ(stats.eval_count, 1u);
  EXPECT_EQ(stats.full_eval_count, 0u);

  // A positional margin of 100 passes the first test (0 + 100 >= 50); the cheap stage
  // gives 10, and 10 + piece margin 0 < 50 stops before the attack maps.
  SearchDataInit(data, b);
  SearchStatsInit(stats);
  data.positional_max[0] = data.positional_max[1] = 100;
  EXPECT_EQ(Evaluate(b, Params(), data, stats, 50, 60), 10);
  EXPECT_EQ(stats.eval_count, 1u);
  EXPECT_EQ(stats.full_eval_count, 0u);

  // Margins only grow.
  SearchDataInit(data, b);
  data.positional_max[0] = data.piece_term_max[0] = 150;
  Evaluate(b, Params(), data, stats, -99999, 99999);
  EXPECT_EQ(data.positional_max[0], 150);
  EXPECT_EQ(data.piece_term_max[0], 150);

  // Black to move: the same terms from black's side.
  EXPECT_EQ(Eval(Pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), Params()),
            -10);
}

TEST_F(EvalTest, FirstLazyTestIgnoredInPhasesSevenAndEight) {
  // A window far above the score; a huge piece margin lets the second test pass, so the
  // attack-map stage runs exactly when the first test did not stop the evaluation.
  struct {
    const char* fen;
    int phase;
    unsigned long full;
  } cases[] = {
      {"r3k3/8/8/8/8/8/PPP5/R3K2R w - - 0 1", 7, 1},
      {"r2qk3/8/8/8/8/8/PPP5/R3K2R w - - 0 1", 6, 0},
  };
  for (const auto& c : cases) {
    const Board b = Pos(c.fen);
    ASSERT_EQ(b.phase, c.phase);
    static SearchData data;
    SearchDataInit(data, b);
    data.piece_term_max[0] = data.piece_term_max[1] = 100000;
    SearchStats stats;
    SearchStatsInit(stats);
    Evaluate(b, Params(), data, stats, 5000, 5001);
    EXPECT_EQ(stats.eval_count, 1u) << c.fen;
    EXPECT_EQ(stats.full_eval_count, c.full) << c.fen;
  }
}

TEST_F(EvalTest, TradeDownFromTwoHundred) {
  // Phase 4, lazy window so the score is material plus the trade-down term. Root data of
  // the same position: root_men = 6 pieces + 2 kings, so 4 * (8 - 6) = +8 for the side ahead.
  const char* fen = "r2qk2r/8/8/8/8/8/PP6/R2QK2R w - - 0 1";
  Board b = Pos(fen);
  ASSERT_EQ(b.phase, 4);
  static SearchData data;
  SearchStats stats;
  SearchStatsInit(stats);
  SearchDataInit(data, b);
  EXPECT_EQ(Evaluate(b, Params(), data, stats, 5000, 5001), 200 + 8);
  Board behind = Pos("r2qk2r/8/8/8/8/8/PP6/R2QK2R b - - 0 1");
  SearchDataInit(data, behind);
  EXPECT_EQ(Evaluate(behind, Params(), data, stats, -5001, -5000), -200 - 8);
  // A lead of 199 (material adjusted by hand; real values move in steps of 50) gets none.
  b.material[0] -= 1;
  SearchDataInit(data, b);
  EXPECT_EQ(Evaluate(b, Params(), data, stats, 5000, 5001), 199);
  // Against the start position's root: 4 * (16 - 6) + 8 * (2 - 16) = 40 - 112.
  const Board root = Pos(kStart);
  SearchDataInit(data, root);
  EXPECT_EQ(Evaluate(Pos(fen), Params(), data, stats, 5000, 5001), 200 + 40 - 112);
}

TEST_F(EvalTest, EndgameCorrections) {
  // Phase 6, lazy: 200 + trade-down 8, halved for bishops of opposite colours on both
  // sides (each has a light and a dark one).
  Board b = Pos("2b1kb2/pppppp2/8/8/8/8/PPPPPPPP/2B1KB2 w - - 0 1");
  ASSERT_EQ(b.phase, 6);
  static SearchData data;
  SearchDataInit(data, b);
  SearchStats stats;
  SearchStatsInit(stats);
  EXPECT_EQ(Evaluate(b, Params(), data, stats, 5000, 5001), (200 + 8) / 2);
  // Two knights cannot win against a pawn: 0 for either side to move.
  EXPECT_EQ(Eval(Pos("4k3/4p3/8/8/8/8/8/1N2KN2 w - - 0 1"), Params()), 0);
  EXPECT_EQ(Eval(Pos("4k3/4p3/8/8/8/8/8/1N2KN2 b - - 0 1"), Params()), 0);
  // Rook against bishop: the lead is capped at 48 - EndingKing of the defending king a8.
  EXPECT_EQ(Eval(Pos("k7/8/8/8/8/8/8/R3K2b w - - 0 1"), Params()), 48);
  EXPECT_EQ(Eval(Pos("k7/8/8/8/8/8/8/R3K2b b - - 0 1"), Params()), -48);
}

TEST_F(EvalTest, BreakdownOfTheStartPosition) {
  // Knights 5 + 5 (mobility 18, edge -13), bishops 9 + 10 + pair 18, rooks 8 + 9,
  // queen 25, king 26, development -40; black's pawns pay the root side's 10.
  const Board b = Pos(kStart);
  static SearchData data;
  SearchDataInit(data, b);
  SearchStats stats;
  SearchStatsInit(stats);
  char text[512];
  const int len = EvalBreakdown(b, Params(), data, stats, text, sizeof(text));
  EXPECT_STREQ(text,
               "White:  Mat:3600/4400  P:10  N:10  B:37  R:17  Q:25  K:26  Dev:-40  h:0 \n"
               "Black:  Mat:3600/4400  P:0  N:10  B:37  R:17  Q:25  K:26  Dev:-40  h:0 \n"
               "Phase: 1\tscore = 10\n\n");
  EXPECT_EQ(len, (int)strlen(text));
  // A drawn ending prints its terms and score 0; a short buffer is cut but terminated.
  char small[20];
  const int full = EvalBreakdown(Pos("4k3/8/8/8/8/8/8/4KN2 w - - 0 1"), Params(), data, stats,
                                 small, sizeof(small));
  EXPECT_EQ(strlen(small), sizeof(small) - 1);
  EXPECT_GT(full, (int)sizeof(small));
  std::string all(full + 1, '\0');
  EvalBreakdown(Pos("4k3/8/8/8/8/8/8/4KN2 w - - 0 1"), Params(), data, stats, &all[0],
                all.size());
  EXPECT_NE(all.find("score = 0\n"), std::string::npos);
}
