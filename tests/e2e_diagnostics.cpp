// The test and show commands through the program.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "board/fen.h"
#include "moves/generate.h"
#include "tests/e2e_game.h"
#include "tests/support/e2e.h"

using namespace e2e_game;

namespace {

// Runs diagnostic commands in the built program and checks what they print, with exact text where
// the output is fixed and patterns where times or scores vary. The test commands take their
// positions from a wac.epd supplied with the run, while the show commands work on the current
// position. Most cases pass all their input to one run through this helper. The hash case needs a
// live session, because it must wait for a search to finish. The last case instead compares the
// program's total with moves generated inside the test process.
RunResult run_in(const std::string& input, const std::map<std::string, std::string>& files = {}) {
  RunOptions o;
  o.input = input;
  o.files = files;
  return run_program(o);
}

const char* kStartEpd = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4; id \"start\";\n";

TEST(Diagnostics, WithoutAKnownWordNothingIsPrinted) {
  for (const char* line : {"test\n", "test bogus\n"}) {
    RunResult r = run_in(line, {{"wac.epd", kStartEpd}});
    EXPECT_EQ(r.out, "") << line;
  }
}

TEST(Diagnostics, MoveListOfOnePositionCountsTwenty) {
  RunResult r = run_in("test movelist\n", {{"wac.epd", kStartEpd}});
  EXPECT_TRUE(contains(r.out, "e4      0")) << r.out;
  // 29 is the length of the expected tail: 25 characters of label, two digits and two line breaks.
  // It has to change with the text.
  EXPECT_EQ(r.out.substr(r.out.size() - 29), "No. of moves generated = 20\n\n") << r.out;
  // The board is shown where a person reads it.
  RunOptions o;
  o.input = "test movelist\n";
  o.files = {{"wac.epd", kStartEpd}};
  o.pty = true;
  r = run_program(o);
  // The pattern begins at White's home rank and ends at the e4 entry, so the board must come
  // before the move list.
  EXPECT_TRUE(std::regex_search(r.out, std::regex("R N B Q K B N R \r?\n(.*\n)*.*e4      0")))
      << r.out;

  // No capture is possible in the initial position, so the count is zero although the file was
  // read.
  r = run_in("test capture\n", {{"wac.epd", kStartEpd}});
  EXPECT_TRUE(contains(r.out, "No. of moves generated = 0\n\n")) << r.out;
}

TEST(Diagnostics, MoveGenerationSpeedCountsEveryMove) {
  RunResult r = run_in("test movegenspeed\n", {{"wac.epd", kStartEpd}});
  // One position with 20 moves gives 40000000, so the command generates its list 2000000 times.
  // Changing that repeat count changes this number.
  EXPECT_TRUE(std::regex_search(
      r.out, std::regex("Time = [0-9.]+\nNo. of moves generated = 40000000\n"
                        "Time taken = [0-9.]+ secs\nRate = [0-9.]+ moves/sec.\n$")))
      << r.out;
}

TEST(Diagnostics, AMissingFilePrintsOnlyTheClosingLines) {
  // With no file passed, wac.epd is absent. The closing lines differ by command: only movegenspeed
  // ends with "secs", and no Rate line follows a zero count.
  EXPECT_EQ(run_in("test movegenspeed\n").out,
            "No. of moves generated = 0\nTime taken = 0.000000 secs\n");
  EXPECT_EQ(run_in("test capturespeed\n").out, "No. of moves generated = 0\nTime taken = 0.000000\n");
  EXPECT_EQ(run_in("test evalspeed\n").out,
            "No. of positions evaluated = 0\nTime taken = 0.000000\n");
  EXPECT_EQ(run_in("test movelist\n").out, "");
}

TEST(Diagnostics, EvalOfTheInitialPosition) {
  RunResult r = run_in("test eval\n", {{"wac.epd", kStartEpd}});
  EXPECT_TRUE(std::regex_search(r.out, std::regex("^W : score = -?[0-9]+\n\n$"))) << r.out;
  r = run_in("test evalspeed\n", {{"wac.epd", kStartEpd}});
  EXPECT_TRUE(std::regex_search(r.out, std::regex("No. of positions evaluated = 30000\n"))) << r.out;
}

TEST(Diagnostics, ShowMovesAndTheEvaluationOfTheInitialPosition) {
  RunResult r = run_in("show moves\n");
  EXPECT_TRUE(contains(r.out, "No. of moves generated = 20\n")) << r.out;
  r = run_in("show eval\n");
  EXPECT_TRUE(std::regex_search(r.out, std::regex("^White:  Mat:3600/4400 .*\nBlack:  Mat:3600/4400 "
                                                  ".*\nPhase: 1\tscore = -?[0-9]+\n\n$")))
      << r.out;
  EXPECT_EQ(run_in("show score\n").out, r.out);
  r = run_in("show escape\nshow capture\nshow noncapture\n");
  // The first count printed must be the zero from show escape. "= 0" cannot match inside "= 20",
  // so a first count of 20 would give two different offsets.
  EXPECT_EQ(r.out.find("No. of moves generated = 0\n"), r.out.find("No. of moves generated"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "No. of moves generated = 20\n")) << r.out;
}

TEST(Diagnostics, ADrawnEndingShowsTheBreakdownAndScoreZero) {
  // King and knight cannot force mate against a bare king, so the score must be exactly 0 even
  // though White's material still shows 350.
  RunResult r = run_in("setboard 8/8/4k3/8/8/3NK3/8/8 w - - 0 1\nshow eval\n");
  EXPECT_TRUE(std::regex_search(r.out, std::regex("White:  Mat: 350/ 350 .*\nBlack:  Mat:   0/   0 "
                                                  ".*\nPhase: [0-9]+\tscore = 0\n\n$")))
      << r.out;
}

TEST(Diagnostics, ShowRatingPinQuiesceAndGame) {
  RunResult r = run_in("rating 2100 1800\nshow rating\n");
  EXPECT_EQ(r.out, "My rating = 2100\nOpponent rating = 1800\n");
  r = run_in("show quiesce\n");
  EXPECT_TRUE(std::regex_match(r.out, std::regex("score = -?[0-9]+\n\n"))) << r.out;
  // The bishop on b4 pins the knight on d2 to the king on e1.
  r = run_in("setboard 4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1\nshow pin\n");
  EXPECT_FALSE(r.out.empty());
  r = run_in("force\ne4\ne5\nshow game\n");
  EXPECT_TRUE(contains(r.out, "1. e4 e5")) << r.out;
}

TEST(Diagnostics, ShowHashAfterASearchShowsTheEntryOfThePosition) {
  Session s;
  ASSERT_TRUE(session_start(s, RunOptions{}));
  session_send(s, "easy\nforce\nsd 3\ngo\n");
  // Waiting for the move ensures the search is over before undo returns to the position it started
  // from, whose entry show hash then prints with the depth of 3 set by sd.
  ASSERT_TRUE(session_wait_for(s, "move "));
  session_send(s, "force\nundo\nshow hash\n");
  ASSERT_TRUE(session_wait_for(s, " age=1\n\n"));
  RunResult r = session_finish(s);
  EXPECT_TRUE(std::regex_search(r.out, std::regex("Age=1 Hash=[0-9a-f]+ \nEXACTSCORE "
                                                  "move=[a-h][1-8][a-h][1-8] score=-?[0-9]+ "
                                                  "depth=3 age=1\n\n")))
      << r.out;
}

// The move-list total over WAC equals the sum of the legal-move counts (perft to depth 1)
// of its positions.
TEST(Diagnostics, MoveListOverWacMatchesPerftDepthOne) {
  VEX_NEED_TESTDATA(wac, "wac.epd");
  std::ifstream in(wac);
  std::stringstream text;
  text << in.rdbuf();
  // The tables are set up in this process before the first position is read; the program under
  // test runs separately.
  BoardInitTables();
  unsigned long expected = 0;
  int positions = 0;
  for (const std::string& line : split_lines(text.str())) {
    Board b;
    if (BoardFromFen(b, line.c_str()) != 0) continue;
    MoveList list;
    GenMoves(b, list);
    expected += list.count;
    positions++;
  }
  // Lines that fail to parse are skipped above, so this check keeps a shortened sum from being
  // used as the expected total.
  ASSERT_EQ(positions, 300);
  RunOptions o;
  o.input = "test movelist\n";
  o.files["wac.epd"] = text.str();
  o.timeout_ms = 120000;
  RunResult r = run_program(o);
  // Searching from the end picks the last count printed, which has to cover all 300 positions.
  EXPECT_EQ(r.out.substr(r.out.rfind("No. of moves generated")),
            "No. of moves generated = " + std::to_string(expected) + "\n\n");
}

}  // namespace
