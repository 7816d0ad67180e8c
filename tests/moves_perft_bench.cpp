// vexchess-bench perft DEPTH FEN: one line of counts; one line of error for bad input.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

// Runs the bench executable's perft command as a separate program and checks both its one-line
// report and its refusal of bad arguments. RunPerft puts the command word in front of the words a
// test supplies, so the cases hold just depth and position. BenchBuilt lets the tests skip when
// the program is absent.
RunResult RunPerft(const std::vector<std::string>& args) {
  RunOptions options;
  options.program = VEXCHESS_BENCH_BIN;
  options.args = args;
  options.args.insert(options.args.begin(), "perft");
  return run_program(options);
}

bool BenchBuilt() {
  struct stat st;
  return std::string(VEXCHESS_BENCH_BIN).size() > 0 && stat(VEXCHESS_BENCH_BIN, &st) == 0;
}

TEST(BenchPerft, PrintsNodesTimeAndSpeed) {
  if (!BenchBuilt()) GTEST_SKIP() << "vexchess-bench is not built";
  RunResult r = RunPerft({"3", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  unsigned long long nodes = 0;
  double seconds = -1, nps = -1;
  // All three fields must parse before their values are compared, so the starting -1 can't be
  // mistaken for a printed figure.
  ASSERT_EQ(sscanf(lines[0].c_str(), "nodes %llu time %lf nps %lf", &nodes, &seconds, &nps), 3) << lines[0];
  EXPECT_EQ(nodes, 97862u);
  EXPECT_GE(seconds, 0);
  EXPECT_GE(nps, 0);
  // The six fields as separate words.
  r = RunPerft({"2", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", "w", "-", "-", "0", "1"});
  EXPECT_EQ(r.status, 0);
  // The space after 191 closes the number, so a longer count such as 1910 wouldn't match.
  EXPECT_TRUE(contains(r.out, "nodes 191 ")) << r.out;
}

TEST(BenchPerft, BadInputIsAOneLineError) {
  if (!BenchBuilt()) GTEST_SKIP() << "vexchess-bench is not built";
  // Covers a depth that is not a number, negative or too large, then a bad side letter, a rank of
  // nine squares, a missing king, and finally missing arguments.
  const std::vector<std::vector<std::string>> cases = {
      {"x", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"-1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"99", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"3", "4k3/8/8/8/8/8/8/4K3 x - - 0 1"},
      {"3", "9/8/8/8/8/8/8/8 w - - 0 1"},
      {"3", "4k3/8/8/8/8/8/8/8 w - - 0 1"},  // no white king
      {"3"},
      {},
  };
  for (const auto& args : cases) {
    RunResult r = RunPerft(args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
  }
}

}  // namespace
