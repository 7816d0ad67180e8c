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
