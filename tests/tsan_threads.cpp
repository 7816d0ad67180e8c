// The search on several threads under the sanitizer: searches on 2, 4 and 8 threads, the
// lines that end or change a threaded search, and the settings changed between searches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/mate_cases.h"
#include "tests/support/e2e.h"

namespace {

RunOptions options() {
  RunOptions o;
  // Ten minutes for the whole session instead of the default 30 seconds, since code runs many
  // times slower under the sanitizer.
  o.timeout_ms = 600000;
  return o;
}

// Returns void because ASSERT_TRUE can only be used in a function without a result.
void start_uci(Session& s, const std::string& threads) {
  ASSERT_TRUE(session_uci_start(s, options(), "setoption name Threads value " + threads + "\n"));
}

// The program ended well and the sanitizer saw nothing.
void expect_clean_end(Session& s) {
  const RunResult r = session_finish(s);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.timed_out);
  EXPECT_FALSE(contains(r.err, "ThreadSanitizer")) << r.err;
}

}  // namespace

TEST(ThreadedSearch, OnTwoFourAndEightThreadsFromSeveralPositions) {
  for (const char* threads : {"2", "4", "8"}) {
    Session s;
    start_uci(s, threads);
    for (const MateCase& c : kWacMates) {
      // Mate in n moves falls on ply 2n - 1, so a case with moves of 3 is searched to depth 5.
      const std::string out = session_uci_search(s, "position fen " + std::string(c.fen) + "\ngo depth " +
                                            std::to_string(2 * c.moves - 1) + "\n");
      EXPECT_TRUE(contains(out, "bestmove " + std::string(c.first))) << threads << " " << out;
    }
    const std::string out = session_uci_search(s, "position startpos moves e2e4 e7e5 g1f3\ngo depth 7\n");
    EXPECT_TRUE(contains(out, "info depth 7 ")) << out;
    session_send(s, "quit\n");
    expect_clean_end(s);
  }
}

TEST(ThreadedSearch, StopPonderhitAndQuitEndIt) {
  Session s;
  start_uci(s, "4");
  // The stop is sent together with the go, so it can arrive when the search has barely begun.
  session_uci_search(s, "position startpos\ngo infinite\nisready\nstop\n");
  session_send(s, "position startpos moves d2d4\ngo ponder wtime 3000 btime 3000\n");
  // Gives the ponder search 0.2 seconds to get going, so that ponderhit meets threads at work.
  usleep(200000);
  session_uci_search(s, "ponderhit\n");
  session_send(s, "position startpos moves e2e4\ngo infinite\nisready\n");
  // Places the quit after the go has been read; with no stop in between, quit alone must end an
  // infinite search.
  ASSERT_TRUE(session_wait_for(s, "readyok\n"));
  session_send(s, "quit\n");
  expect_clean_end(s);
}

TEST(ThreadedSearch, GoAndStopAFewHundredTimes) {
  Session s;
  start_uci(s, "4");
  for (int i = 0; i < 300; i++) {
    session_send(s, "position startpos\ngo infinite\nisready\n");
    ASSERT_TRUE(session_wait_for(s, "readyok\n")) << s.out << s.err;
    // Waits for the complete bestmove line, so the next round's position is not sent while this
    // search is still ending.
    session_uci_search(s, "stop\n");
  }
  session_send(s, "quit\n");
  expect_clean_end(s);
}

TEST(ThreadedSearch, HashAndThreadsChangedBetweenSearches) {
  Session s;
  start_uci(s, "2");
  // Pairs of Hash and Threads. From the 2 threads at the start the count goes 8, 1, 3, 8, 2, 4, so
  // it both grows and shrinks while the table size changes too.
  const char* const settings[][2] = {{"1", "8"}, {"4", "1"}, {"2", "3"},
                                     {"8", "8"}, {"1", "2"}, {"3", "4"}};
  for (const auto& set : settings) {
    session_send(s, std::string("setoption name Hash value ") + set[0] +
                        "\nsetoption name Threads value " + set[1] + "\nsetoption name Clear Hash\n");
    const std::string out = session_uci_search(s, "position startpos moves d2d4 d7d5\ngo depth 6\n");
    EXPECT_TRUE(contains(out, "info depth 6 ")) << out;
  }
  session_send(s, "quit\n");
  expect_clean_end(s);
}

TEST(ThreadedSearch, AnalyzeLeftByExit) {
  Session s;
  ASSERT_TRUE(session_start(s, options()));
  session_send(s, "xboard\nprotover 2\ncores 4\npost\nanalyze\n");
  // Waits for an analysis line that begins with 5; the newline in the pattern keeps "15 " from
  // matching.
  ASSERT_TRUE(session_wait_for(s, "\n5 "));
  session_send(s, ".\n");
  ASSERT_TRUE(session_wait_for(s, "stat01: "));
  // Leaves the analysis, lowers the cores from 4 to 2 and analyses again in the same process, so
  // the second run has to work with the changed count.
  session_send(s, "exit\ncores 2\nanalyze\n");
  ASSERT_TRUE(session_wait_for(s, "\n4 "));
  session_send(s, "exit\nquit\n");
  expect_clean_end(s);
}
