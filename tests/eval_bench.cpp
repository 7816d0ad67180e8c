// The bench program's views of the evaluation, run from outside.
#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {
// Runs the bench program with the given arguments and checks its output, error text and exit
// status. Each call to Bench is a run of its own, so the tests share only the starting position.
// An accepted request prints its answer with status 0; a rejected one prints nothing to out and
// one line to err.
RunResult Bench(std::vector<std::string> args) {
  RunOptions o;
  o.program = VEXCHESS_BENCH_BIN;
  o.args = std::move(args);
  return run_program(o);
}
const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
}  // namespace

TEST(EvalBench, EvalPrintsTheBreakdown) {
  RunResult r = Bench({"eval", kStart});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "White:  Mat:3600/4400  P:10  N:10  B:37  R:17  Q:25  K:26  Dev:-40  h:0 \n"
            "Black:  Mat:3600/4400  P:0  N:10  B:37  R:17  Q:25  K:26  Dev:-40  h:0 \n"
            "Phase: 1\tscore = 10\n\n");
  // The engine's colour decides the open h-file penalty: white's king without h-pawns.
  const char* no_h = "rnbqkbnr/ppppppp1/8/8/8/8/PPPPPPP1/RNBQKBNR w KQkq - 0 1";
  r = Bench({"eval", no_h, "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("K:-574"), std::string::npos) << r.out;
  // Without a colour argument the penalty moves to Black's line, the second one printed.
  r = Bench({"eval", no_h});
  EXPECT_EQ(split_lines(r.out)[0].find("K:-574"), std::string::npos) << r.out;
  EXPECT_NE(split_lines(r.out)[1].find("K:-574"), std::string::npos) << r.out;
}

TEST(EvalBench, SeePrintsTheExchangeValue) {
  // The pawn is worth 100; if Black's rook retakes, White's second rook does too, and the traded
  // rooks cancel out.
  RunResult r = Bench({"see", "3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "100\n");
  // Nothing is captured here, so the whole value comes from the promotion.
  r = Bench({"see", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q"});
  EXPECT_EQ(r.out, "1000\n");
}

TEST(EvalBench, BadInputGivesOneLineAndFailure) {
  const std::vector<std::vector<std::string>> bad = {
      {"eval", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1"},
      {"eval", kStart, "2"},
      {"eval"},
      {"see", kStart, "e2e5"},
      {"see", kStart, "e2"},
      {"see", kStart, "e7e8q"},
      {"see", "not a fen", "e2e4"},
  };
  for (const auto& args : bad) {
    RunResult r = Bench(args);
    EXPECT_NE(r.status, 0) << args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
  }
}
