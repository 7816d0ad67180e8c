// UCI sessions that once went wrong: a "stop" behind other lines, an infinite search that
// answered before its "stop", position and go lines longer than the reader's old limits, and
// positions that cannot be used.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

RunOptions options() {
  RunOptions o;
  o.timeout_ms = 60000;
  return o;
}

// Occurrences of `needle` in `text`.
size_t count_of(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) n++;
  return n;
}

// The move of the last "bestmove" line, or "".
std::string last_best(const std::string& out) {
  const size_t at = out.rfind("bestmove ");
  if (at == std::string::npos) return "";
  const size_t from = at + 9;
  return out.substr(from, out.find_first_of(" \n", from) - from);
}

// The knights' dance from the start position, `plies` half-moves of it.
std::string dance(int plies) {
  static const char* const kCycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::string moves;
  for (int i = 0; i < plies; i++) moves += std::string(kCycle[i % 4]) + " ";
  return moves;
}

// Ends the session with "quit" and checks that the program ends by itself, well.
void quit_and_finish(Session& s) {
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
}

}  // namespace

// "stop" always ends the running search, whatever line came between the "go" and it; the
// line between is carried out after the answer, and "quit" then ends the run.
TEST(UciFaults, StopBehindAnotherLineEndsTheSearch) {
  const std::vector<std::string> between = {"setoption name MultiPV value 2",
                                            "setoption name Hash value 32", "ucinewgame",
                                            "position startpos moves e2e4"};
  for (const std::string& line : between) {
    for (const char* go : {"go depth 60", "go movetime 60000", "go infinite"}) {
      Session s;
      ASSERT_TRUE(session_uci_start(s, options()));
      session_send(s, std::string("position startpos\n") + go + "\n");
      ASSERT_TRUE(session_wait_for(s, "info depth 4")) << go;
      session_send(s, line + "\nstop\n");
      EXPECT_TRUE(session_wait_for(s, "bestmove ")) << line << " / " << go;
      session_send(s, "isready\n");
      EXPECT_TRUE(session_wait_for(s, "readyok")) << line;
      EXPECT_EQ(count_of(s.out, "bestmove "), 1u) << s.out;
      quit_and_finish(s);
    }
  }
}

// An infinite or pondering search answers only at "stop" (or "ponderhit" and its clock):
// lines that come meanwhile wait, "isready" is answered at once.
TEST(UciFaults, InfiniteAndPonderAnswerOnlyAtTheirEnd) {
  for (const char* go : {"go infinite", "go ponder wtime 1000 btime 1000"}) {
    Session s;
    ASSERT_TRUE(session_uci_start(s, options()));
    session_send(s, std::string("position startpos\n") + go + "\n");
    ASSERT_TRUE(session_wait_for(s, "info depth 3")) << go;
    session_send(s, "setoption name MultiPV value 2\nposition startpos moves d2d4\nisready\n");
    ASSERT_TRUE(session_wait_for(s, "readyok")) << go;
    // A shallow infinite search may end by itself: the answer still waits.
    session_send(s, "isready\n");
    ASSERT_TRUE(session_wait_for(s, "readyok")) << go;
    EXPECT_EQ(count_of(s.out, "bestmove "), 0u) << go << "\n" << s.out;
    session_send(s, "stop\n");
    EXPECT_TRUE(session_wait_for(s, "bestmove ")) << go;
    // The lines kept back are carried out after the answer: two lines from d2d4 on.
    const size_t from = s.out.size();
    session_send(s, "go depth 2\n");
    EXPECT_TRUE(session_wait_for(s, "bestmove ")) << go;
    const std::string after = s.out.substr(from);
    EXPECT_TRUE(contains(after, "multipv 2")) << after;
    const std::string best = last_best(after);
    ASSERT_EQ(best.size(), 4u) << after;
    EXPECT_TRUE(best[1] == '7' || best[1] == '8') << "a move of Black: " << best;
    quit_and_finish(s);
  }
}

// "quit" during a search with lines kept back ends the search: the answer, the kept lines,
// then the end of the run.
TEST(UciFaults, QuitBehindAnotherLineEndsTheRun) {
  Session s;
  ASSERT_TRUE(session_uci_start(s, options()));
  session_send(s, "position startpos\ngo depth 60\n");
  ASSERT_TRUE(session_wait_for(s, "info depth 4"));
  session_send(s, "setoption name MultiPV value 2\nquit\n");
  RunResult r = session_finish(s);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.out, "bestmove "), 1u) << r.out;
}

// Every word of a long line is read: a game of thousands of half-moves leaves the right side
// to move, and a "go" keeps the limits at its end. A line past what the reader holds is
// refused whole, with a word to the interface, and no move of another position follows.
TEST(UciFaults, LongLinesAreReadWholeOrRefusedWhole) {
  RunOptions o = options();
  std::string repeated;
  for (int i = 0; i < 3000; i++) repeated += " d2d4";
  o.input = "uci\nposition startpos moves " + dance(3001) + "\ngo depth 2\n" +
            "position startpos\ngo searchmoves" + repeated + " depth 3\nquit\n";
  RunResult r = run_program(o);
  ASSERT_FALSE(r.timed_out);
  std::vector<std::string> best;
  for (const std::string& line : split_lines(r.out))
    if (line.rfind("bestmove ", 0) == 0) best.push_back(line.substr(9, 4));
  ASSERT_EQ(best.size(), 2u) << r.out;
  EXPECT_TRUE(best[0][1] == '7' || best[0][1] == '8') << "a move of Black: " << best[0];
  EXPECT_EQ(best[1], "d2d4");

  o.input = "uci\nposition startpos moves " + dance(230000) + "\ngo depth 1\nquit\n";
  r = run_program(o);
  ASSERT_FALSE(r.timed_out);
  EXPECT_TRUE(contains(r.out, "info string line too long, ignored: position\n")) << r.out.substr(0, 300);
  EXPECT_TRUE(contains(r.out, "\nbestmove 0000\n")) << r.out.substr(0, 300);
}

// A position that cannot be used is refused aloud, and the next "go" gets no move of the
// position before it; a usable position brings the moves back.
TEST(UciFaults, RefusedPositionsGetNoMoveOfAnother) {
  const std::vector<std::string> refused = {
      "fen 8/8/8/8/8/8/8/8 w - - 0 1",                                 // no king
      "fen 4k3/8/8/8/8/8/8/3KK3 w - - 0 1",                           // two kings
      "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq e3 0 1",                    // no pawn passed e3
      "fen kK6/8/8/8/8/8/8/8 w - - 0 1",                               // the king not to move in check
      "fen 4k2P/8/8/8/8/8/8/4K3 b - - 0 1",                            // a pawn on the eighth rank
      "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 x",  // a word for "moves"
      "startpos moves e2e4 e2e4",                                     // an illegal move
      "somewhere",
  };
  for (const std::string& position : refused) {
    RunOptions o = options();
    o.input = "uci\nposition startpos moves e2e4\nposition " + position +
              "\ngo depth 2\nposition startpos\ngo depth 1\nquit\n";
    RunResult r = run_program(o);
    ASSERT_FALSE(r.timed_out) << position;
    EXPECT_TRUE(contains(r.out, "info string position ignored: ")) << position << "\n" << r.out;
    const size_t first = r.out.find("bestmove ");
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(first, 14), "bestmove 0000\n") << position;
    EXPECT_NE(last_best(r.out), "0000") << position;
  }
}

// A position line past what the reader keeps, in words or in bytes, is refused whole, aloud;
// until the next position neither a count nor a move of another position follows. A line
// of as many words as the reader keeps is read whole.
TEST(UciFaults, PositionLinesPastTheReadersLimitsAreRefused) {
  struct Case {
    const char* what;
    std::string moves;
    const char* first_count;  // the answer of the "go perft 2" after the line
  };
  const Case cases[] = {
      {"65,536 words", dance(65533), "Nodes searched: 440\n"},
      {"65,540 words", dance(65536) + "e2e4", "Nodes searched: 0\n"},
      {"over 1 MB", dance(230000), "Nodes searched: 0\n"},
  };
  for (const Case& c : cases) {
    RunOptions o = options();
    o.input = "uci\nposition startpos moves e2e4\nposition startpos moves " + c.moves +
              "\ngo perft 2\ngo depth 1\nposition startpos\ngo perft 1\nquit\n";
    RunResult r = run_program(o);
    ASSERT_FALSE(r.timed_out) << c.what;
    const bool refused = std::string(c.first_count) == "Nodes searched: 0\n";
    EXPECT_EQ(contains(r.out, "info string line too long, ignored: position\n"), refused)
        << c.what;
    const size_t count = r.out.find("Nodes searched: ");
    ASSERT_NE(count, std::string::npos) << c.what;
    EXPECT_EQ(r.out.substr(count, strlen(c.first_count)), c.first_count) << c.what;
    EXPECT_EQ(r.out.find("bestmove 0000\n") != std::string::npos, refused) << c.what;
    EXPECT_EQ(r.out.substr(r.out.rfind("Nodes searched: ")), "Nodes searched: 20\n") << c.what;
  }
}

// "go perft" takes a depth from 1 to 7; any other is refused aloud and answered with a count
// of 0, never clamped to a depth that was not asked for.
TEST(UciFaults, PerftDepthOutsideItsRangeIsRefused) {
  const std::vector<std::string> refused = {"0", "-5", "8", "99999999999999999999", ""};
  RunOptions o = options();
  o.input = "uci\n";
  for (const std::string& depth : refused) o.input += "go perft " + depth + "\n";
  o.input += "go perft 1\nquit\n";
  RunResult r = run_program(o);
  ASSERT_FALSE(r.timed_out);
  std::string expected;
  for (const std::string& depth : refused)
    expected += "info string go perft: a depth from 1 to 7 expected" +
                (depth.empty() ? "" : ", not " + depth) + "\nNodes searched: 0\n";
  expected += "Nodes searched: 20\n";
  EXPECT_TRUE(contains(r.out, "uciok\n" + expected)) << r.out;
}

// A running count answers "isready", and "stop" or "quit" end it as they end a search: a
// line says it was stopped, the count is 0, and the lines that came meanwhile follow.
TEST(UciFaults, StopAndQuitEndALongPerft) {
  for (const char* end : {"stop\n", "quit\n"}) {
    Session s;
    ASSERT_TRUE(session_uci_start(s, options()));
    session_send(s, "position startpos\ngo perft 7\nposition startpos moves e2e4\nisready\n");
    ASSERT_TRUE(session_wait_for(s, "readyok\n")) << end;
    EXPECT_FALSE(contains(s.out, "Nodes searched")) << s.out;
    session_send(s, std::string(end) + "go perft 2\n");
    EXPECT_TRUE(session_wait_for(s, "info string go perft 7: stopped before its end, no count\n"
                                    "Nodes searched: 0\n"))
        << end;
    if (std::string(end) == "stop\n") {
      // The kept position, then the count asked after "stop".
      EXPECT_TRUE(session_wait_for(s, "Nodes searched: 600\n")) << s.out;
      quit_and_finish(s);
    } else {
      RunResult r = session_finish(s);
      EXPECT_FALSE(r.timed_out);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(count_of(r.out, "Nodes searched: "), 1u) << r.out;
    }
  }
}

// More lines during an infinite search than can wait for its end: the search still answers
// only at "stop"; the lines past the backlog are dropped, and one line says how many.
TEST(UciFaults, FullBacklogNeverEndsAnInfiniteSearch) {
  Session s;
  RunOptions o = options();
  o.timeout_ms = 180000;
  ASSERT_TRUE(session_uci_start(s, o));
  session_send(s, "position startpos\ngo infinite\n");
  ASSERT_TRUE(session_wait_for(s, "info depth 2"));
  std::string flood;
  for (int i = 0; i < 200000; i++) flood += "position startpos moves e2e4 e7e5\n";
  session_send(s, flood + "isready\n");
  ASSERT_TRUE(session_wait_for(s, "readyok\n"));
  EXPECT_EQ(count_of(s.out, "bestmove "), 0u) << s.out.substr(s.out.size() - 300);
  session_send(s, "stop\n");
  ASSERT_TRUE(session_wait_for(s, "bestmove "));
  const size_t report = s.out.find(" lines dropped: more came during the search than can wait "
                                   "for its end\n");
  ASSERT_NE(report, std::string::npos) << s.out.substr(s.out.size() - 300);
  const size_t head = s.out.rfind("info string ", report);
  const long dropped = std::stol(s.out.substr(head + 12, report - head - 12));
  EXPECT_GT(dropped, 0);
  EXPECT_LT(dropped, 200000);
  EXPECT_EQ(count_of(s.out, " lines dropped: "), 1u);
  EXPECT_LT(report, s.out.rfind("bestmove ")) << "the report comes before the answer";
  // The lines kept are carried out: the next count is from after e2e4 e7e5.
  session_send(s, "go perft 1\n");
  EXPECT_TRUE(session_wait_for(s, "Nodes searched: 29\n"));
  quit_and_finish(s);
}
