// The search on several threads, end to end: the mates found exactly on four threads, one
// thread searching node for node as before, and the cores command.
#include <sched.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/mate_cases.h"
#include "tests/support/e2e.h"

namespace {

RunOptions options() {
  RunOptions o;
  o.timeout_ms = 120000;
  return o;
}


std::string last_line_with(const std::string& out, const std::string& word) {
  std::string found;
  for (const std::string& line : split_lines(out))
    if (contains(line, word)) found = line;
  return found;
}

// The info lines without their times, which differ from run to run.
std::string without_times(const std::string& out) {
  static const std::regex kTimes(" time \\d+| nps \\d+");
  std::string kept;
  for (const std::string& line : split_lines(out))
    if (line.rfind("info depth", 0) == 0 || line.rfind("bestmove", 0) == 0)
      kept += std::regex_replace(line, kTimes, "") + "\n";
  return kept;
}

}  // namespace

TEST(Threads, FourThreadsFindEveryMateWithItsExactScore) {
  Session s;
  ASSERT_TRUE(session_uci_start(s, options()));
  session_send(s, "setoption name Threads value 4\n");
  for (const MateCase& c : kWacMates) {
    const std::string out = session_uci_search(s, "ucinewgame\nposition fen " + std::string(c.fen) +
                                          "\ngo depth " + std::to_string(2 * c.moves - 1) + "\n");
    const std::string final = last_line_with(out, "info depth");
    EXPECT_TRUE(contains(final, "score mate " + std::to_string(c.moves) + " ")) << c.fen << "\n"
                                                                                << out;
    EXPECT_TRUE(contains(out, "bestmove " + std::string(c.first))) << c.fen << "\n" << out;
  }
  session_send(s, "quit\n");
  EXPECT_EQ(session_finish(s).status, 0);
}

// Threads back at 1 after a threaded search: the same nodes, lines and move as a search that
// never had another thread.
TEST(Threads, OneThreadSearchesNodeForNodeAsBefore) {
  const std::string go =
      "ucinewgame\nposition startpos moves e2e4 c7c5 g1f3 d7d6\ngo depth 9\n";
  Session fresh;
  ASSERT_TRUE(session_uci_start(fresh, options()));
  const std::string expected = without_times(session_uci_search(fresh, go));
  session_send(fresh, "quit\n");
  session_finish(fresh);

  Session s;
  ASSERT_TRUE(session_uci_start(s, options()));
  session_send(s, "setoption name Threads value 4\n");
  session_uci_search(s, go);
  session_send(s, "setoption name Threads value 1\n");
  const std::string again = without_times(session_uci_search(s, go));
  session_send(s, "quit\n");
  EXPECT_EQ(session_finish(s).status, 0);
  EXPECT_EQ(again, expected);
  EXPECT_TRUE(contains(expected, "info depth 9 ")) << expected;
}

TEST(Threads, CoresSetsTheThreadsAndRefusesWhatIsNoNumber) {
  Session s;
  RunOptions o = options();
  ASSERT_TRUE(session_start(s, o));
  session_send(s, "xboard\nprotover 2\ncores 0\ncores four\ncores 3x\ncores -2\ncores 257\n"
                  "cores 99999999999999999999\n");
  session_send(s, "cores 4\nnew\npost\nsd 6\ngo\n");
  ASSERT_TRUE(session_wait_for(s, "move "));
  session_send(s, "quit\n");
  const RunResult r = session_finish(s);
  EXPECT_EQ(r.status, 0);
  for (const char* bad : {"0", "four", "3x", "-2"})
    EXPECT_TRUE(contains(r.out, std::string("Error (invalid number of cores): ") + bad + "\n"))
        << bad << "\n" << r.out;
  // More than the search can run is refused as the UCI Threads is; the number stays.
  for (const char* many : {"257", "99999999999999999999"})
    EXPECT_TRUE(contains(r.out, std::string("Error (cores takes 1 to 256): ") + many + "\n"))
        << many << "\n" << r.out;
  EXPECT_FALSE(contains(r.log(), "Searching on 256")) << r.log();
  // In xboard mode the confirmation reaches the log only.
  EXPECT_FALSE(contains(r.out, "Searching on")) << r.out;
  EXPECT_TRUE(contains(r.log(), "OUT: Searching on 4 threads.\n")) << r.log();
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\n6 -?\\d+ \\d+ \\d+ "))) << r.out;
}

TEST(Threads, CoresConfirmsAtATerminal) {
  RunOptions o;
  o.pty = true;
  o.input = "cores 3\ncores 1\ncores 256\ncores 300\nquit\n";
  const RunResult r = run_program(o);
  EXPECT_TRUE(contains(r.out, "Searching on 3 threads.\n"
                              "Searching on 1 thread.\n"
                              "Searching on 256 threads.\n"
                              "Error (cores takes 1 to 256): 300\n"))
      << r.out;
}

// The threads bench counts the cores the process may use, not the machine's: run on one
// core it says so and measures one thread only.
TEST(Threads, BenchCountsTheCoresItMayUse) {
  if (std::string(VEXCHESS_BENCH_BIN).empty()) GTEST_SKIP() << "no bench program";
  cpu_set_t before, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  int first = 0;
  while (!CPU_ISSET(first, &before)) first++;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  RunOptions o;
  o.program = VEXCHESS_BENCH_BIN;
  o.args = {"threads", "2"};
  RunResult r = run_program(o);  // the child keeps the one core
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::regex_search(r.out, std::regex("^threads: \\d+ positions, depth 2, 1 cores this "
                                                  "process may use \\(of \\d+ online\\)\n")))
      << r.out;
  EXPECT_TRUE(contains(r.out, "\nthreads 1: ")) << r.out;
  EXPECT_FALSE(contains(r.out, "\nthreads 2: ")) << r.out;
}
