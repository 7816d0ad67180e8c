// The EPD iterator, SaveEPD, the answer check of the solver, and the end of the time-control
// period after a position is set up.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "board/fen.h"
#include "files/epd.h"
#include "files/pgn.h"
#include "files/solve.h"
#include "game/commands.h"
#include "settings/input.h"
#include "tests/files_fixture.h"

namespace {

// Exercises reading and writing of EPD files, the solver's answer check and the commands that set
// up a position. Tests write small files into the fixture's directory, then step a local iterator
// through them or send a command line through parse_input. Those commands change global state such
// as Protocol, so a test first sets the fields it depends on.
class EPDFiles : public FilesDirTest {
 protected:
  // Runs also after tests that never used the global iterator, so EPDIterClose has to accept one
  // with no open file.
  void TearDown() override {
    EPDIterClose(EPDIter);
    FilesDirTest::TearDown();
  }
  // The temporary stream closes at the end of its statement, so the text is written out before the
  // path is returned.
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  void Run(const std::string& line) {
    // The strict bound leaves room for the terminating null. A failed assertion leaves only Run;
    // the calling test goes on.
    ASSERT_LT(line.size(), sizeof inputstr);
    memcpy(inputstr, line.c_str(), line.size() + 1);
    parse_input();
  }
};

std::string Fen(const Board& board) {
  char fen[FenBufferSize];
  BoardToFen(board, fen);
  return fen;
}

// Both lack the move counters, so comparisons with Fen append the default 0 1.
const char* kWac1 = "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -";
const char* kWac2 = "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - -";

}  // namespace

TEST_F(EPDFiles, IteratorSkipsBadLinesAndAnUnendedLastLine) {
  const std::string path = Write("suite.epd", std::string(kWac1) + " bm Qg6; id \"WAC.001\";\n" +
                                                  "not a position\n" + kWac2 +
                                                  " bm Rxb2; id \"WAC.002\";\n" + kWac1 + " bm Qg6;");
  EPDIterRecord iter;
  EPDIterInit(iter);
  ASSERT_EQ(EPDIterStart(iter, path.c_str()), 1);
  Board board;
  char id[EPDIdSize], bm[EPDBestMoveSize];
  ASSERT_EQ(EPDIterNext(iter, board, id, bm), 1);
  EXPECT_EQ(Fen(board), std::string(kWac1) + " 0 1");
  EXPECT_STREQ(id, "\"WAC.001\"");
  EXPECT_STREQ(bm, "Qg6");
  ASSERT_EQ(EPDIterNext(iter, board, nullptr, nullptr), 1);
  EXPECT_EQ(Fen(board), std::string(kWac2) + " 0 1");
  EXPECT_EQ(EPDIterNext(iter, board, id, bm), 0);  // the last line has no line break
  EXPECT_EQ(iter.file, nullptr);
  EXPECT_EQ(EPDIterNext(iter, board, id, bm), 0);
  EXPECT_EQ(EPDIterStart(iter, (dir_ + "/missing.epd").c_str()), 0);
  EXPECT_EQ(EPDIterStart(iter, dir_.c_str()), 0);  // a directory
  EXPECT_EQ(EPDIterNext(iter, board, id, bm), 0);
}

// A line longer than the reader takes at once is read in pieces; each piece counts as a line.
TEST_F(EPDFiles, LongLineInPieces) {
  std::string line = std::string(kWac1) + " bm Qg6; c0 \"" + std::string(EPD_LINE_MAX, 'x') + "\";";
  // Puts a second position exactly where the second piece begins, at offset EPD_LINE_MAX. If a
  // piece held one character more or less, the next would not start with kWac2 and the position
  // would not be read.
  line.replace(EPD_LINE_MAX, std::string(kWac2).size() + 1, std::string(kWac2) + " ");
  const std::string path = Write("long.epd", line + "\n");
  EPDIterRecord iter;
  EPDIterInit(iter);
  ASSERT_EQ(EPDIterStart(iter, path.c_str()), 1);
  Board board;
  ASSERT_EQ(EPDIterNext(iter, board, nullptr, nullptr), 1);
  EXPECT_EQ(Fen(board), std::string(kWac1) + " 0 1");
  ASSERT_EQ(EPDIterNext(iter, board, nullptr, nullptr), 1);
  EXPECT_EQ(Fen(board), std::string(kWac2) + " 0 1");
  EXPECT_EQ(EPDIterNext(iter, board, nullptr, nullptr), 0);
}

TEST_F(EPDFiles, SaveAppendsLines) {
  Board board;
  ASSERT_EQ(BoardFromFen(board, kWac2), 0);
  const std::string path = dir_ + "/out.epd";
  // Only the first word of the argument names the file, so both calls append to out.epd.
  EXPECT_EQ(SaveEPD(board, (path + " more words").c_str()), 0);
  EXPECT_EQ(SaveEPD(board, path.c_str()), 0);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string entry = std::string(kWac2) + " 0 1 bm 1; id 1;\n";
  EXPECT_EQ(text.str(), entry + entry);
  testing::internal::CaptureStdout();
  EXPECT_EQ(SaveEPD(board, (dir_ + "/no/dir.epd").c_str()), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot write to file " + dir_ + "/no/dir.epd\n");
}

// An answer is right when it begins one of the space-separated words of bm: R fits Rd1, but Qg6+
// does not fit Qg6. An empty bm accepts nothing.
TEST(SolveAnswer, PrefixOfABestMove) {
  struct Case {
    const char* bm;
    const char* san;
    int correct;
  } cases[] = {
      {"Qg6", "Qg6", 1},       {"Qg6+", "Qg6", 1},   {"Qg6", "Qg6+", 0},
      {"Rd1 Qxb2", "Qxb2", 1}, {"Rd1  Qxb2", "Rd1", 1}, {"Rd1 Qxb2", "Qb2", 0},
      {"Rd1", "R", 1},         {"", "Rd1", 0},        {"Ka1", "nomove", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SolveAnswerMatches(c.bm, c.san), c.correct) << c.bm << " / " << c.san;
}

// With 40 moves a period and a position at ply 10 the period ends at ply 160; after a
// game of 85 plies at ply 240.
TEST_F(EPDFiles, SetUpPositionsMoveTheEndOfThePeriod) {
  // Move 6 with White to move is ply (6 - 1) * 2 = 10.
  const std::string fen = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 6";
  Protocol.moves_per_control = 40;
  Protocol.next_control_ply = 80;
  Run("setboard " + fen + "\n");
  EXPECT_EQ(Protocol.game.start_ply, 10);
  EXPECT_EQ(Protocol.next_control_ply, 160);
  const std::string path = Write("one.epd", fen + "\n");
  // setboard has already moved the end to 160; without going back to 80 the check after load would
  // pass even if load changed nothing.
  Protocol.next_control_ply = 80;
  Run("load " + path + "\n");
  EXPECT_EQ(Protocol.next_control_ply, 160);
  // A game of 85 plies stands in the second period.
  std::string moves;
  // 21 rounds of 4 plies give 84, and the final e4 makes 85. The knights return home in every
  // round, so the moves stay legal.
  for (int i = 0; i < 21; i++) moves += "Nf3 Nf6 Ng1 Ng8 ";
  const std::string games = Write("long.pgn", moves + "e4 *\n");
  Run("pgnload " + games + "\n");
  // TearDown closes only EPDIter, so the PGN iterator is closed here.
  PGNIterClose(PGNIter);
  EXPECT_EQ(Protocol.game.end_ply, 85);
  EXPECT_EQ(Protocol.next_control_ply, 240);
  // With the whole game as one period nothing changes.
  Protocol.moves_per_control = 0;
  Protocol.next_control_ply = 80;
  Run("setboard " + fen + "\n");
  EXPECT_EQ(Protocol.next_control_ply, 80);
}
