// Input that arrives while a search runs: the input thread hands each line to the search's
// poll, which answers it or ends the search.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e.h"

namespace {

int count_of(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
  return n;
}

}  // namespace

TEST(InputDuringSearch, UciStopEndsEachInfiniteSearch) {
  Session s;
  ASSERT_TRUE(session_start(s, RunOptions{}));
  session_send(s, "uci\n");
  ASSERT_TRUE(session_wait_for(s, "uciok"));
  const int rounds = 20;
  for (int i = 0; i < rounds; i++) {
    session_send(s, "position startpos\ngo infinite\nisready\n");
    ASSERT_TRUE(session_wait_for(s, "readyok"));
    session_send(s, "stop\n");
    ASSERT_TRUE(session_wait_for(s, "bestmove"));
  }
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count_of(r.out, "bestmove "), rounds);
}

namespace {

// A session through pipes that keeps its input open to the end.
void start(Session& s) {
  RunOptions o;
  o.close_input = false;
  o.timeout_ms = 120000;
  ASSERT_TRUE(session_start(s, o));
}

void finish_with_quit(Session& s) {
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;  // a race report ends the program with its own status
}

}  // namespace

// xboard: lines the poll answers while the engine thinks, "?" to move now, a line that ends
// the pondering, and "." while analysing.
TEST(InputDuringSearch, XboardThinkingPonderingAnalysing) {
  Session s;
  start(s);
  session_send(s, "xboard\nprotover 2\n");
  ASSERT_TRUE(session_wait_for(s, "done=1"));
  for (int round = 0; round < 3; round++) {
    const std::string n = std::to_string(round);
    session_send(s, "new\nlevel 0 10 0\npost\nhard\ngo\nping 1" + n + "\n");
    ASSERT_TRUE(session_wait_for(s, "pong 1" + n + "\n"));
    session_send(s, "?\n");
    ASSERT_TRUE(session_wait_for(s, "move "));
    session_send(s, "ping 2" + n + "\n");  // ends the pondering, answered after it
    ASSERT_TRUE(session_wait_for(s, "pong 2" + n + "\n"));
    // Once the ping is answered nothing but the analysis writes: its first line shows that
    // it runs, and "." is then answered inside it.
    session_send(s, "force\nanalyze\nping 4" + n + "\n");
    ASSERT_TRUE(session_wait_for(s, "pong 4" + n + "\n"));
    ASSERT_TRUE(session_wait_for(s, "1 "));
    session_send(s, ".\n");
    ASSERT_TRUE(session_wait_for(s, "stat01: "));
    session_send(s, "exit\nping 3" + n + "\n");
    ASSERT_TRUE(session_wait_for(s, "pong 3" + n + "\n"));
  }
  session_send(s, "new\nhard\ngo\n");
  finish_with_quit(s);  // while thinking
}

// The console: "?" while thinking, and quit while pondering.
TEST(InputDuringSearch, ConsoleThinkingAndPondering) {
  Session s;
  start(s);
  for (int round = 0; round < 3; round++) {
    session_send(s, "new\nlevel 0 10 0\ngo\nping " + std::to_string(round) + "\n?\n");
    ASSERT_TRUE(session_wait_for(s, "move "));
  }
  finish_with_quit(s);
}

// UCI: isready and ponderhit during a ponder search, and quit during a search with a clock.
TEST(InputDuringSearch, UciPonderhitIsreadyQuit) {
  Session s;
  start(s);
  session_send(s, "uci\n");
  ASSERT_TRUE(session_wait_for(s, "uciok"));
  for (int round = 0; round < 5; round++) {
    session_send(s, "position startpos moves e2e4\ngo ponder wtime 2000 btime 2000\nisready\n");
    ASSERT_TRUE(session_wait_for(s, "readyok"));
    session_send(s, "ponderhit\n");
    ASSERT_TRUE(session_wait_for(s, "bestmove"));
  }
  session_send(s, "position startpos\ngo wtime 600000 btime 600000\nisready\n");
  ASSERT_TRUE(session_wait_for(s, "readyok"));
  finish_with_quit(s);
}

// UCI: a count answers "isready" and ends at "stop", and long lines (one with a NUL byte)
// that come in pieces during a search are kept whole for after it, or read past.
TEST(InputDuringSearch, UciPerftAndLongLinesDuringASearch) {
  Session s;
  start(s);
  session_send(s, "uci\n");
  ASSERT_TRUE(session_wait_for(s, "uciok"));
  for (int round = 0; round < 3; round++) {
    session_send(s, "position startpos\ngo perft 7\nisready\n");
    ASSERT_TRUE(session_wait_for(s, "readyok"));
    session_send(s, "stop\n");
    ASSERT_TRUE(session_wait_for(s, "Nodes searched: 0\n"));
  }
  const std::string nul(1, '\0');
  session_send(s, "go infinite\nposition startpos moves e2e4 e7e5" + std::string(5000, ' ') +
                      "\nx" + nul + std::string(5000, 'A') + "position startpos\n" + "stop" +
                      std::string(5000, ' ') + "go perft 3\nisready\n");
  ASSERT_TRUE(session_wait_for(s, "bestmove"));
  ASSERT_TRUE(session_wait_for(s, "readyok"));
  session_send(s, "go perft 1\n");
  EXPECT_TRUE(session_wait_for(s, "Nodes searched: 29\n")) << s.out;
  EXPECT_EQ(count_of(s.out, "Nodes searched: "), 4) << s.out;
  finish_with_quit(s);
}

// xboard: a line too long that comes while the engine thinks is refused, and the search
// goes on answering.
TEST(InputDuringSearch, XboardLongLineDuringThinking) {
  Session s;
  start(s);
  session_send(s, "xboard\nprotover 2\n");
  ASSERT_TRUE(session_wait_for(s, "done=1"));
  session_send(s, "new\nlevel 0 10 0\nhard\ngo\nname " + std::string(5000, 'N') + "\nping 1\n");
  ASSERT_TRUE(session_wait_for(s, "Error (line too long): name\n"));
  ASSERT_TRUE(session_wait_for(s, "pong 1\n"));
  session_send(s, "?\n");
  ASSERT_TRUE(session_wait_for(s, "move "));
  finish_with_quit(s);
}
