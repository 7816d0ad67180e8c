// vexchess-bench moves FEN: the legal moves in generation order, coordinates and SAN.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

// Runs the bench executable's moves command as a separate program and checks its exit status,
// output and error text. RunBench starts each run with the given words as arguments, and
// BenchBuilt is asked first so that a test skips when there is no program to start.
RunResult RunBench(const std::vector<std::string>& args) {
  RunOptions options;
  options.program = VEXCHESS_BENCH_BIN;
  options.args = args;
  return run_program(options);
}

bool BenchBuilt() {
  struct stat st;
  return std::string(VEXCHESS_BENCH_BIN).size() > 0 && stat(VEXCHESS_BENCH_BIN, &st) == 0;
}

TEST(BenchMoves, ListsTheLegalMovesInGenerationOrder) {
  if (!BenchBuilt()) GTEST_SKIP() << "vexchess-bench is not built";
  RunResult r = RunBench({"moves", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> lines = split_lines(r.out);
  // Stops the test on a wrong count, because the lines below index up to 19. The start position
  // has 4 knight moves (0 to 3), then 16 pawn moves (4 to 19).
  ASSERT_EQ(lines.size(), 20u) << r.out;
  EXPECT_EQ(lines[0], "b1a3 Na3");
  EXPECT_EQ(lines[3], "g1h3 Nh3");
  EXPECT_EQ(lines[4], "a2a3 a3");
  EXPECT_EQ(lines[19], "h2h4 h4");

  // The fields may also come as separate words.
  r = RunBench({"moves", "3r3k/4P3/8/8/8/8/8/4K3", "w", "-", "-", "0", "1"});
  EXPECT_EQ(r.status, 0);
  // Promotions are listed queen, knight, rook, bishop. From e8 the queen and rook check the king
  // on h8 along the open rank, while the knight and bishop don't, so those two carry no plus.
  EXPECT_TRUE(contains(r.out, "e7e8q e8=Q+\ne7e8n e8=N\ne7e8r e8=R+\ne7e8b e8=B\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "e7d8q exd8=Q+\n")) << r.out;
}

TEST(BenchMoves, MalformedPositionIsAOneLineError) {
  if (!BenchBuilt()) GTEST_SKIP() << "vexchess-bench is not built";
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "", "9/8"}) {
    RunResult r = RunBench({"moves", fen});
    EXPECT_NE(r.status, 0) << fen;
    EXPECT_EQ(r.out, "") << fen;
    EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
  }
  RunResult r = RunBench({"moves"});
  EXPECT_NE(r.status, 0);
}

}  // namespace
