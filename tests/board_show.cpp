// Board display: the full picture (logged only outside console mode), the small board and
// the single-table displays, also for odd positions the reader accepts.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/fen.h"
#include "board/show.h"
#include "moves/generate.h"
#include "moves/move.h"
#include "settings/log.h"
#include "tests/e2e_game.h"
#include "tests/support/e2e.h"

namespace {

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The expected board rows, shared by the full picture and the small board tests.
const std::string kStartDiagram = e2e_game::start_diagram();

struct Shown {
  std::string out;  // standard output
  std::string log;  // text logged with "OUT: ", prefixes removed
};

// Runs a display with the log in a fresh file and standard output captured. No Protocol
// record is linked here, so console output counts as off.
Shown Show(const std::function<void()>& display) {
  // mkdtemp overwrites the X characters in place, so this must be a writable array; each call gets
  // a directory of its own and starts with no earlier log text.
  char dir[] = "/tmp/vexchess-show-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/log";
  LogSetFile(LogDefault, path.c_str());
  LogSetState(LogDefault, 1);
  // Capture covers the display call alone, so output from the setup around it cannot enter
  // shown.out.
  testing::internal::CaptureStdout();
  display();
  Shown shown;
  shown.out = testing::internal::GetCapturedStdout();
  LogSetState(LogDefault, 0);
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.rfind("OUT: ", 0), 0u) << line;
    // A line without the prefix fails the check above but is kept whole, so it still appears when
    // a caller compares the text. getline drops the newline, which is put back here.
    shown.log += line.substr(line.rfind("OUT: ", 0) == 0 ? 5 : 0) + "\n";
  }
  // The file goes first because rmdir removes only an empty directory.
  remove(path.c_str());
  rmdir(dir);
  return shown;
}

class Display : public ::testing::Test {
 protected:
  // Runs once, before the first test of this fixture, so the tables are ready for each Read and
  // for the bit sets.
  static void SetUpTestSuite() { BoardInitTables(); }

  Board Read(const char* fen) {
    Board b;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a Board.
    EXPECT_EQ(BoardFromFen(b, fen), 0) << fen;
    return b;
  }
};

TEST_F(Display, FullPictureOfTheInitialPositionIsLoggedOnly) {
  Board b = Read(kStart);
  Shown s = Show([&] { BoardShow(b); });
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.log, std::string("HashKey=463b96181691fc9c\n"
                               "Repeat=0\n"
                               "FEN=") +
                       kStart + "\nwhite  KQkq\n" + kStartDiagram);
}

// Both knights go out and come back, so the initial position recurs after four plies with one
// repetition. The clock then reads 4 and the full-move number 1 + 4 / 2 = 3.
TEST_F(Display, KeyHistoryAndRepetitionCount) {
  Board b = Read(kStart);
  uint64_t start_key = b.hashkey;
  uint64_t keys[4];
  for (int i = 0; i < 4; i++) {
    static const Move kMoves[] = {MoveBuild(G1, F3), MoveBuild(G8, F6), MoveBuild(F3, G1),
                                  MoveBuild(F6, G8)};
    // The key is saved before the move is made, so keys[0] is the starting key and keys[3] belongs
    // to the position before the last knight returns.
    keys[i] = b.hashkey;
    MoveMake(b, kMoves[i]);
  }
  ASSERT_EQ(b.hashkey, start_key);
  Shown s = Show([&] { BoardShow(b); });
  // Four stack lines of at most 26 characters, a key line of 25 and a repeat line of 9 make 138,
  // which fits with the NUL.
  char expected[256];
  snprintf(expected, sizeof expected,
           "stack[0]=%llx\nstack[1]=%llx\nstack[2]=%llx\nstack[3]=%llx\nHashKey=%llx\nRepeat=1\n",
           (unsigned long long)keys[0], (unsigned long long)keys[1], (unsigned long long)keys[2],
           (unsigned long long)keys[3], (unsigned long long)start_key);
  // Only the beginning is compared, since the FEN line and the diagram follow it.
  EXPECT_EQ(s.log.substr(0, strlen(expected)), expected);
  EXPECT_TRUE(contains(s.log, "FEN=rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 4 3\n"));
}

// The FEN claims 300 plies since the last irreversible move, though none was played on this board.
// The list has to end at index 104, with the key line directly after it.
TEST_F(Display, StackLinesStopAtTheStoredHistory) {
  Board b = Read("4k3/8/8/8/8/8/8/4K3 w - - 300 200");
  Shown s = Show([&] { BoardShow(b); });
  EXPECT_TRUE(contains(s.log, "stack[104]=0\nHashKey="));
  EXPECT_FALSE(contains(s.log, "stack[105]"));
}

// Two spaces precede the castling letters and two more the en-passant square. With no castling
// rights these run together, giving four spaces before d6, and with neither field the line ends in
// two spaces.
TEST_F(Display, SideLine) {
  struct {
    const char* fen;
    const char* line;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "black  KQkq  e3\n"},
      {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", "black  \n"},
      {"r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1", "white  Kq\n"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "white    d6\n"},
  };
  for (const auto& c : cases) {
    Board b = Read(c.fen);
    Shown s = Show([&] { ShowSmallBoard(b); });
    // The extra character is the newline printed ahead of the side line.
    EXPECT_EQ(s.out.substr(0, strlen(c.line) + 1), std::string("\n") + c.line) << c.fen;
    EXPECT_EQ(s.out, s.log);
  }
}

TEST_F(Display, SmallBoardIsAlwaysPrinted) {
  Board b = Read(kStart);
  Shown s = Show([&] { ShowSmallBoard(b); });
  EXPECT_EQ(s.out, std::string("\nwhite  KQkq\n") + kStartDiagram);
  EXPECT_EQ(s.log, s.out);
}

TEST_F(Display, SingleTables) {
  // Two opposite corners and an inner square fix the orientation: rank 8 is printed first and file
  // a on the left, so H8 ends the first row, E4 is fifth in the fifth row and A1 opens the last.
  BitBoard set = bitboards.SquareBit[A1] | bitboards.SquareBit[H8] | bitboards.SquareBit[E4];
  Shown s = Show([&] { ShowBitBoard(&set); });
  EXPECT_EQ(s.out,
            "\n"
            ". . . . . . . 1 \n"
            ". . . . . . . . \n"
            ". . . . . . . . \n"
            ". . . . . . . . \n"
            ". . . . 1 . . . \n"
            ". . . . . . . . \n"
            ". . . . . . . . \n"
            "1 . . . . . . . \n"
            "\n");

  // Colour is not shown; the knight that left g1 has moved once.
  Board b = Read("rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1");
  s = Show([&] { ShowCBoard(b); });
  EXPECT_EQ(s.out,
            " R  N  B  Q  K  B  N  R \n"
            " P  P  P  P  P  P  P  P \n"
            " .  .  .  .  .  .  .  . \n"
            " .  .  .  .  .  .  .  . \n"
            " .  .  .  .  .  .  .  . \n"
            " .  .  .  .  .  N  .  . \n"
            " P  P  P  P  P  P  P  P \n"
            " R  N  B  Q  K  B  .  R \n"
            "\n");
  s = Show([&] { ShowMvboard(b); });
  std::string zeros = " 0  0  0  0  0  0  0  0 \n";
  // Five zero rows are ranks 8 to 4, then comes rank 3 with the knight on f3, then ranks 2 and 1.
  // The empty g1 shows 0.
  EXPECT_EQ(s.out, zeros + zeros + zeros + zeros + zeros + " 0  0  0  0  0  1  0  0 \n" + zeros +
                       zeros + "\n");

  // The same key as in the logged picture of the initial position, given in capitals but printed
  // in small letters.
  s = Show([] { HashKeyShow(0x463B96181691FC9CULL); });
  EXPECT_EQ(s.out, "Hashkey = 463b96181691fc9c\n");
  s = Show([] { HashKeyShow(0x0000000100000002ULL); });
  EXPECT_EQ(s.out, "Hashkey = 12\n");
}

// Positions the reader accepts although they are no chess positions.
TEST_F(Display, OddPositionsAreShown) {
  struct {
    const char* fen;
    const char* diagram_start;
  } cases[] = {
      {"8/8/8/8/8/8/8/8 w - - 0 1", ". . . . . . . . \n"},                     // no kings
      {"P6p/8/8/8/8/8/8/p3K2P b - - 0 1", "P . . . . . . p \n"},               // last-rank pawns
      {"4k3/8/8/8/8/8/8/4RK2 w - - 0 1", ". . . . k . . . \n"},                // side not to move in check
      {"KKKKKKKK/kkkkkkkk/QQQQQQQQ/qqqqqqqq/8/8/8/8 b KQkq c3 99 9999", "K K K K K K K K \n"},
  };
  for (const auto& c : cases) {
    Board b = Read(c.fen);
    // Every display runs on each board, so a case also shows that none of them stops on missing or
    // surplus kings.
    Shown s = Show([&] {
      BoardShow(b);
      ShowSmallBoard(b);
      ShowCBoard(b);
      ShowMvboard(b);
      HashKeyShow(b.hashkey);
    });
    // Only the first diagram row is looked for, and either BoardShow or ShowSmallBoard can supply
    // it. ShowCBoard cannot, as it puts two spaces between squares.
    EXPECT_TRUE(contains(s.log, c.diagram_start)) << c.fen << "\n" << s.log;
  }
}

}  // namespace
