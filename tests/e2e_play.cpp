// Games played through the built program: at a terminal and in xboard mode, game ends,
// taking back, the engine's clock, thinking on the opponent's time, and what the engine
// does with lines that arrive while it searches.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/fen.h"
#include "moves/notation.h"
#include "tests/e2e_game.h"
#include "tests/support/e2e.h"

using namespace e2e_game;

namespace {

const std::vector<std::string> kGameEnds = {"1-0 {", "0-1 {", "1/2-1/2 {",
                                            "tellusererror Game record full"};

RunOptions options(bool pty = false) {
  RunOptions o;
  o.pty = pty;
  o.timeout_ms = 60000;
  return o;
}

// Positions in `text` of each needle in turn, each looked for after the one before;
// npos from the first one missing on.
std::vector<size_t> find_in_order(const std::string& text, const std::vector<std::string>& needles) {
  std::vector<size_t> at;
  size_t from = 0;
  for (const std::string& needle : needles) {
    size_t p = from == std::string::npos ? std::string::npos : text.find(needle, from);
    at.push_back(p);
    from = p == std::string::npos ? p : p + needle.size();
  }
  return at;
}

void expect_in_order(const std::string& text, const std::vector<std::string>& needles) {
  std::vector<size_t> at = find_in_order(text, needles);
  for (size_t i = 0; i < needles.size(); i++)
    EXPECT_NE(at[i], std::string::npos) << "missing, or out of order: " << needles[i] << "\n"
                                        << text;
}

int count_of(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) n++;
  return n;
}

}  // namespace

TEST(Play, ConsoleGameEchoesShowsAndAnswers) {
  Session s;
  ASSERT_TRUE(session_start(s, options(true)));
  session_send(s, "sd 2\ne4\n");
  ASSERT_TRUE(session_wait_for(s, "My move is : "));
  ASSERT_TRUE(session_wait_for(s, "\n"));
  session_send(s, "Nf3\n");
  ASSERT_TRUE(session_wait_for(s, "My move is : "));
  RunResult r = session_finish(s);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.out.rfind(console_start(), 0), 0u) << r.out;
  expect_in_order(r.out, {"Search to a depth of 2\n", "1. e4\n",
                          "FEN=rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n",
                          "Thinking...\n", "move ", "FEN=", "\nMy move is : ", "2. Nf3\n",
                          "FEN=", "Thinking...\nmove ", "FEN=", "\nMy move is : "});
  // The reply in coordinates and in SAN names the same move.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\nmove ([a-h][1-8])([a-h][1-8])[qrbn]?\n")));
  std::string to = m[2];
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("My move is : ([^\n]*)\n")));
  EXPECT_NE(std::string(m[1]).find(to), std::string::npos) << m[1] << " vs " << to;
}

TEST(Play, ConsoleWholeGameToItsEnd) {
  // The user opens; then the engine plays both sides, one "go" at a time, until the game
  // ends.
  Session s;
  ASSERT_TRUE(session_start(s, options(true)));
  session_send(s, "sd 1\ne4\n");
  ASSERT_TRUE(session_wait_for(s, "My move is : "));
  bool ended = false;
  for (int ply = 2; ply < 700 && !ended; ply++) {
    session_send(s, "ping " + std::to_string(ply) + "\n");
    ASSERT_TRUE(session_wait_for(s, "pong " + std::to_string(ply) + "\n"));
    for (const std::string& end : kGameEnds) ended = ended || contains(s.out, end);
    if (ended) break;
    session_send(s, "go\n");
    ASSERT_TRUE(session_wait_for(s, "My move is : "));
  }
  RunResult r = session_finish(s);
  EXPECT_TRUE(ended) << r.out;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.out, "\nmove "), count_of(r.out, "\nMy move is : "));
  EXPECT_GE(count_of(r.out, "\nMy move is : "), 2);
  EXPECT_TRUE(contains(r.out, "1. e4\n"));
}

TEST(Play, XboardModeShowsOnlyTheMove) {
  RunResult r = run_lines("xboard\ne4\n");
  EXPECT_TRUE(std::regex_match(r.out, std::regex("move [a-h][1-8][a-h][1-8]\n"))) << r.out;
  // What the console shows is still logged.
  EXPECT_TRUE(contains(r.log(), "OUT: 1. e4\n"));
  EXPECT_TRUE(contains(r.log(), "OUT: Thinking...\n"));
}

TEST(Play, GameEndsAreAnnouncedAndTheEngineStops) {
  struct Case {
    std::string moves;
    std::string out;
  } cases[] = {
      {"f3 e5 g4 Qh4", "0-1 {Black Mates}\n"},
      {"e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7", "1-0 {White Mates}\n"},
      {"e3 a5 Qh5 Ra6 Qxa5 h5 h4 Rah6 Qxc7 f6 Qxd7+ Kf7 Qxb7 Qd3 Qxb8 Qh7 Qxc8 Kg6 Qe6",
       "1/2-1/2 {stalemate}\n"},
      {"Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8", "1/2-1/2 {Draw by 3-fold repetition}\n"},
  };
  for (const Case& c : cases) {
    std::string input = "force\n";
    for (size_t p = 0, q; p < c.moves.size(); p = q + 1) {
      q = c.moves.find(' ', p);
      if (q == std::string::npos) q = c.moves.size();
      input += c.moves.substr(p, q - p) + "\n";
    }
    // The game is over: neither go nor a further position makes the engine move.
    RunResult r = run_lines(input + "go\nping 1\n");
    EXPECT_EQ(r.out, c.out + "pong 1\n") << c.moves;
  }
}

TEST(Play, NothingToTakeBack) {
  RunResult r = run_lines("undo\nforce\ne4\nremove\nping 1\n", true);
  expect_in_order(r.out, {"No moves to undo! \n", "1. e4\n", "No moves to undo! \n", "pong 1\n"});
  // Through pipes neither answer is shown.
  EXPECT_EQ(run_lines("undo\nremove\n").out, "");
}

TEST(Play, EngineMovesWhateverTheClocksSay) {
  // Clocks at or below zero, and time controls that leave no moves or no time, still get
  // a move at once.
  for (const char* setup : {"time 0\notim -500\n", "level 40 5 0\ntime -100\n",
                            "level -3 5 0\n", "level 40 0 0\n", "level 0 0 0\n"}) {
    Session s;
    RunOptions o = options();
    o.timeout_ms = 20000;
    ASSERT_TRUE(session_start(s, o));
    session_send(s, std::string(setup) + "e4\n");
    EXPECT_TRUE(session_wait_for(s, "move ")) << setup;
    RunResult r = session_finish(s);
    EXPECT_FALSE(r.timed_out) << setup;
  }
}

TEST(Play, EngineThinksOnTheOpponentsTimeUntilTheMoveArrives) {
  Session s;
  ASSERT_TRUE(session_start(s, options()));
  session_send(s, "e4\n");
  ASSERT_TRUE(session_wait_for(s, "move "));
  ASSERT_TRUE(session_wait_for_file(s, "vexchess.log", "Pondering, GameCnt = 2\n"));
  session_send(s, "d4\n");
  ASSERT_TRUE(session_wait_for(s, "move "));
  RunResult r = session_finish(s);
  std::string log;
  for (const std::string& line : split_lines(log_without_timestamps(r.log())))
    if (line.rfind("IN: ", 0) != 0) log += line + "\n";
  // The pondering search ends, the mode word comes back without a log line, and the move
  // is played and answered.
  expect_in_order(log, {"OUT: move ", "DEBUG: Set   0x2000\n", "DEBUG: Pondering, GameCnt = 2\n",
                        "DEBUG: Pondering ended, GameCnt = 2\n",
                        "DEBUG: parse_input() called, inputstr = *d4", "DEBUG: Set   0x4\n",
                        "OUT: move "});
  EXPECT_FALSE(contains(log, "Clear 0x2000"));

  // No pondering in easy mode, nor in force mode.
  for (const char* setup : {"easy\ne4\nping 1\n", "force\ne4\nping 1\n"}) {
    RunResult quiet = run_lines(setup);
    EXPECT_FALSE(contains(quiet.log(), "Pondering")) << setup;
  }
}

TEST(Play, AnalysisFollowsTheMovesWithoutPlaying) {
  Session s;
  ASSERT_TRUE(session_start(s, options()));
  session_send(s, "xboard\nanalyze\n");
  ASSERT_TRUE(session_wait_for_file(s, "vexchess.log", "Pondering, GameCnt = 0\n"));
  session_send(s, "e4\n");
  ASSERT_TRUE(session_wait_for_file(s, "vexchess.log", "Pondering, GameCnt = 1\n"));
  session_send(s, "undo\n");
  ASSERT_TRUE(session_wait_for_file(s, "vexchess.log", "Pondering ended, GameCnt = 1\n"));
  session_send(s, "exit\nping 1\n");
  ASSERT_TRUE(session_wait_for(s, "pong 1\n"));
  RunResult r = session_finish(s);
  EXPECT_FALSE(contains(r.out, "move ")) << r.out;
  EXPECT_EQ(r.status, 0);
}

TEST(Play, MoveNowAndForceDuringTheEnginesSearch) {
  // With a thousand seconds a move, only "?" (or force) makes the engine move now.
  for (const char* stop : {"?\n", "force\n"}) {
    Session s;
    ASSERT_TRUE(session_start(s, options()));
    session_send(s, std::string("st 1000\ne4\n") + stop);
    ASSERT_TRUE(session_wait_for(s, "move ")) << stop;
    // After force the engine answers no more moves.
    session_send(s, "force\nd4\nping 1\n");
    ASSERT_TRUE(session_wait_for(s, "pong 1\n")) << stop;
    RunResult r = session_finish(s);
    EXPECT_EQ(count_of(r.out, "move "), 1) << r.out;
  }
}

TEST(Play, PingDuringTheEnginesSearchIsAnsweredAtOnce) {
  Session s;
  ASSERT_TRUE(session_start(s, options()));
  session_send(s, "st 1000\ne4\nping 1\n");
  ASSERT_TRUE(session_wait_for(s, "pong 1\n"));
  session_send(s, "?\n");
  ASSERT_TRUE(session_wait_for(s, "move "));
  RunResult r = session_finish(s);
  EXPECT_LT(r.out.find("pong 1\n"), r.out.find("move ")) << r.out;
}

TEST(Play, LineDuringPonderingIsHandledAfterIt) {
  // post arrives while the engine ponders: the pondering search ends, the mode word is
  // put back, and only then is post set, so the next search shows its thinking.
  Session s;
  ASSERT_TRUE(session_start(s, options()));
  session_send(s, "sd 3\ne4\n");
  ASSERT_TRUE(session_wait_for(s, "move "));
  ASSERT_TRUE(session_wait_for_file(s, "vexchess.log", "Pondering, GameCnt = 2\n"));
  session_send(s, "post\nd4\n");
  ASSERT_TRUE(session_wait_for(s, "move "));
  RunResult r = session_finish(s);
  std::vector<std::string> lines = split_lines(r.out);
  ASSERT_GE(lines.size(), 3u) << r.out;
  EXPECT_TRUE(std::regex_match(lines[1], std::regex("[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ .*")))
      << r.out;
}

TEST(Play, AnalysisAnswersTheStatusLine) {
  Session s;
  ASSERT_TRUE(session_start(s, options()));
  session_send(s, "analyze\n");
  ASSERT_TRUE(session_wait_for_file(s, "vexchess.log", "Pondering, GameCnt = 0\n"));
  session_send(s, ".\n");
  ASSERT_TRUE(session_wait_for(s, "stat01: "));
  session_send(s, "exit\nping 1\n");
  ASSERT_TRUE(session_wait_for(s, "pong 1\n"));
  RunResult r = session_finish(s);
  EXPECT_FALSE(contains(r.out, "Error (unknown command): .")) << r.out;
}

// During the engine's own search a line that is none of the words the search knows is read
// and dropped without a reply; "?" then ends the search with the best move it had found.
TEST(Play, OtherLinesDuringTheSearchAreDroppedAndQuestionMarkKeepsTheBestMove) {
  Session s;
  ASSERT_TRUE(session_start(s, options()));
  session_send(s, "post\nst 1000\ne4\n");
  ASSERT_TRUE(session_wait_for(s, "\n5 "));  // the search has reached depth 5
  session_send(s, "hello there\nping 7\n");
  ASSERT_TRUE(session_wait_for(s, "pong 7\n"));
  session_send(s, "?\n");
  ASSERT_TRUE(session_wait_for(s, "move "));
  RunResult r = session_finish(s);
  EXPECT_FALSE(contains(r.out, "hello")) << r.out;
  // The last thinking line before the move names the move played.
  const std::vector<std::string> lines = split_lines(r.out);
  size_t move_at = 0;
  while (move_at < lines.size() && lines[move_at].rfind("move ", 0) != 0) move_at++;
  ASSERT_LT(move_at, lines.size());
  ASSERT_GT(move_at, 0u);
  const std::string last = lines[move_at - 1];
  std::smatch m;
  ASSERT_TRUE(std::regex_match(last, m, std::regex("\\d+ -?\\d+ \\d+ \\d+  (\\S+).*"))) << last;
  BoardInitTables();
  Board b;
  BoardFromFen(b, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  Move played = 0;
  ASSERT_EQ(MoveFromString(b, played, lines[move_at].substr(5).c_str()), 0) << lines[move_at];
  char san[MoveSANSize];
  MoveToSAN(b, played, san);
  EXPECT_EQ(m[1].str(), san) << r.out;
}
