// The bench's view of the search: thinking lines, the closing line, and its errors.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "tests/support/e2e.h"

namespace {

// Runs the bench executable's search and suite commands as a separate program and matches what
// they print. Bench passes on the arguments along with optional files, given as name and contents,
// for the run to read. Text that varies between runs, such as node counts and times, is matched by
// regular expressions, while moves and scores are mostly fixed.
RunResult Bench(std::vector<std::string> args,
                std::map<std::string, std::string> files = {}) {
  RunOptions o;
  o.program = VEXCHESS_BENCH_BIN;
  o.args = std::move(args);
  o.files = std::move(files);
  return run_program(o);
}

TEST(SearchBench, SearchPrintsTheThinkingLinesAndTheResult) {
  RunResult r = Bench({"search", "3", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = split_lines(r.out);
  // At least one thinking line and the closing line are needed, since the second-to-last line is
  // indexed below.
  ASSERT_GE(lines.size(), 2u);
  // Four numbers, of which the second may be negative, then two spaces and one of three endings: a
  // single word with an exclamation mark, a line of words split by single spaces, or a sad face.
  const std::regex thinking("\\d+ -?\\d+ \\d+ \\d+  (\\S+!|\\S+( \\S+)*|:-\\()");
  // Stops one short of the end, because the closing bestmove line has its own format.
  for (size_t i = 0; i + 1 < lines.size(); i++)
    EXPECT_TRUE(std::regex_match(lines[i], thinking)) << lines[i];
  EXPECT_TRUE(std::regex_match(lines[lines.size() - 2], std::regex("3 9999 \\d+ \\d+  Ra8#")))
      << lines[lines.size() - 2];
  EXPECT_TRUE(std::regex_match(
      lines.back(), std::regex("bestmove a1a8 score 9999 nodes \\d+ time \\d+\\.\\d\\d nps \\d+")))
      << lines.back();
}

TEST(SearchBench, AFixedTimeSearchEndsInTime) {
  // Depth 0 is accepted here because a time follows it; the same depth without a time is among the
  // bad cases below.
  RunResult r = Bench({"search", "0",
                       "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
                       "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = split_lines(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex("bestmove [a-h][1-8][a-h][1-8] .*")))
      << lines.back();
}

TEST(SearchBench, BadWordsGiveOneLineAndAFailingStatus) {
  // Besides missing words and an unreadable position, these cover depths that are not a number,
  // negative or too large, depth 0 with no time or a zero time, a fractional time, and one word
  // too many.
  const std::vector<std::vector<std::string>> cases = {
      {"search"},
      {"search", "3"},
      {"search", "x", "8/8/8/8/8/8/8/K6k w - - 0 1"},
      {"search", "-1", "8/8/8/8/8/8/8/K6k w - - 0 1"},
      {"search", "150", "8/8/8/8/8/8/8/K6k w - - 0 1"},
      {"search", "3", "not a position"},
      {"search", "0", "8/8/8/8/8/8/8/K6k w - - 0 1"},
      {"search", "0", "8/8/8/8/8/8/8/K6k w - - 0 1", "0"},
      {"search", "2", "8/8/8/8/8/8/8/K6k w - - 0 1", "1.5"},
      {"search", "2", "8/8/8/8/8/8/8/K6k w - - 0 1", "1", "extra"},
  };
  for (const std::vector<std::string>& args : cases) {
    RunResult r = Bench(args);
    // Prints the number of words on failure, which narrows down the case but doesn't always single
    // it out.
    EXPECT_NE(r.status, 0) << args.size();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
  }
}

// Each line is searched from a board read after the tables are filled: the first line of a
// file is solved as surely as the others.
TEST(SearchBench, SuiteSolvesEveryLineOfAFileTheFirstToo) {
  const std::string epd =
      "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#; id \"first\";\n"
      "4k3/8/8/3q4/8/8/8/3RK3 w - - bm Rxd5; id \"second\";\n"
      "r5k1/8/8/8/8/8/5PPP/6K1 b - - bm Ra1#; id \"third\";\n";
  RunResult r = Bench({"suite", "three.epd", "3"}, {{"three.epd", epd}});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = split_lines(r.out);
  // One line for each of the three positions plus the summary.
  ASSERT_EQ(lines.size(), 4u) << r.out;
  // The move found is printed without a mate sign while the bm text keeps its own, so Ra8 has to
  // count as solving Ra8#.
  EXPECT_EQ(lines[0], "\"first\" solved Ra8 (bm Ra8#)");
  EXPECT_EQ(lines[1], "\"second\" solved Rxd5 (bm Rxd5)");
  EXPECT_EQ(lines[2], "\"third\" solved Ra1 (bm Ra1#)");
  EXPECT_TRUE(std::regex_match(lines[3], std::regex("solved 3 of 3, .*"))) << lines[3];
}

// How many WAC positions the search solves at depth 3: a figure, not a threshold, but it
// must run over the whole suite and say so.
TEST(SearchBench, SuiteRunsOverTheWacPositions) {
  VEX_NEED_TESTDATA(wac, "wac.epd");
  RunResult r = Bench({"suite", wac, "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = split_lines(r.out);
  // 300 positions and the summary line, so a run that stops early fails here whatever its score.
  ASSERT_EQ(lines.size(), 301u);
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex("solved \\d+ of 300, .*"))) << lines.back();
}

}  // namespace
