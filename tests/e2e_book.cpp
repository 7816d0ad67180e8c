// The book commands end to end: switching book use, listing book moves from a book file,
// files that are no book, and compiling a book file.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "tests/book_fixture.h"
#include "tests/support/e2e.h"

using namespace book_test;

namespace {

RunResult run_with(const std::string& input, const std::map<std::string, std::string>& files,
                   bool pty = false, bool empty_book = true) {
  RunOptions o;
  o.empty_book = empty_book;
  o.input = input;
  o.files = files;
  o.pty = pty;
  return run_program(o);
}

// Strips the start-up lines a terminal shows, up to the board of the new game.
std::string after_start(const std::string& out) {
  const std::string end = "R N B Q K B N R \n\n";
  const size_t at = out.find(end);
  return at == std::string::npos ? out : out.substr(at + end.size());
}

// A book with 1. e4 (10 wins) and 1. d4 (4 draws) and a reply to 1. e4.
std::string small_book() {
  BoardInitTables();
  return book_bytes(3, {{10, 0, 0, key_after("e4")},
                        {0, 0, 4, key_after("d4")},
                        {1, 0, 0, key_after("e4 c5")}});
}

}  // namespace

TEST(BookCommand, Switches) {
  struct Case {
    const char* line;
    const char* out;
  } cases[] = {
      {"book on\n", "book now on.\n"},
      {"book off\n", "book now off.\n"},
      {"book best\n", "book now best.\n"},
      {"book random\n", "book now random.\n"},
      {"book\n", ""},
      {"book worst\n", ""},
      {"book onx\n", ""},
      {"book add\n", "The syntax to add a new book is:\n\n\tbook add file.pgn\n"},
      {"book add missing.pgn\n", "Error opening file missing.pgn\n"},
  };
  for (const Case& c : cases) {
    RunResult r = run_with(c.line, {});
    EXPECT_EQ(r.status, 0) << c.line;
    EXPECT_EQ(r.out, c.out) << c.line;
    EXPECT_FALSE(r.has_file("book.dat")) << c.line;
  }
}

// The moves of the initial position in the book, as bk shows them: in the generator's
// order, with their scores; nothing once the book is off.
TEST(BookCommand, BkListsTheBookMoves) {
  const std::string moves = "   d4     50\t   e4    105\t\n";
  RunResult r = run_with("option BookFile=book.dat\nbk\nbk\nbook off\nbk\n",
                         {{"book.dat", small_book()}});
  EXPECT_EQ(r.out, moves + moves + "book now off.\n\n");
  // At a terminal the first query also tells of the loading, once.
  r = run_with("option BookFile=book.dat\nbk\nbk\n", {{"book.dat", small_book()}}, true);
  EXPECT_EQ(after_start(r.out), "Read opening book (book.dat)...\nLoading book from book.dat.\n"
                                "1 hash collisions... \n" + moves + moves);
}

// A Chess960 game plays without the book: bk says so, even at the book's own position.
TEST(BookCommand, BkInAChess960Game) {
  RunResult r = run_with("option BookFile=book.dat\nnew960 518\nbk\nvariant normal\nnew\nbk\n",
                         {{"book.dat", small_book()}});
  EXPECT_EQ(r.out, "The book is not used in Chess960 games.\n   d4     50\t   e4    105\t\n");
}

TEST(BookCommand, BkWithoutABook) {
  const std::string foreign =
      " File book.dat does not conform to the current format.\n Consider rebuilding it.\n\n";
  struct Case {
    std::map<std::string, std::string> files;
    std::string out;
  } cases[] = {
      {{}, "\n\n"},
      // Start-up looks for a book and finds none it can read.
      {{{"book.dat", std::string("VexCA\0\0\0\0", 9)}},
       foreign + " No book found.\n\n" + foreign + "\n" + foreign + "\n"},
      {{{"book.dat", "Vex"}}, foreign + " No book found.\n\n" + foreign + "\n" + foreign + "\n"},
  };
  for (const Case& c : cases) {
    RunResult r = run_with("option BookFile=book.dat\nbk\nbk\n", c.files);
    EXPECT_EQ(r.out, c.out);
    const auto given = c.files.find("book.dat");
    EXPECT_EQ(r.file("book.dat"), given == c.files.end() ? "" : given->second);
  }
}

// Compiling a file without games: a new book holds only the magic and a zero count; an
// existing book is read and written back with its positions. Runs this short report 1
// second.
TEST(BookCommand, AddCreatesOrRewritesTheBook) {
  const std::string report =
      "\nTime = 1 seconds\nGames compiled: 0\nGames per second: 0.000000\n"
      "Positions scanned: 0\nPositions per second: 0.000000\n"
      "New & unique added: 0 positions\nAlready in the book (results added): 0 positions\n"
      "Got 0 hash collisions\n";
  RunResult r = run_with("book add games.pgn\n", {{"games.pgn", ""}}, false, false);
  EXPECT_EQ(r.out, " No book found.\n\nCreated new book book.dat!\n" + report);
  EXPECT_EQ(r.file("book.dat"), std::string("VexCB\0\0\0\0", 9));

  const std::string book = small_book();
  r = run_with("book add games.pgn\n", {{"games.pgn", ""}, {"book.dat", book}});
  EXPECT_EQ(r.out, "Opened existing book!\nRead 3 book positions\nGot 0 hash collisions\n" + report);
  EXPECT_EQ(r.file("book.dat").size(), book.size());
  EXPECT_EQ(parse_records(r.file("book.dat")).size(), 3u);
}

// Two games of titled players: 1. e4 e5 2. Nf3 won by White, 1. d4 d5 won by Black.
const char* kTitledGames =
    "[White \"A\"]\n[Black \"B\"]\n[WhiteTitle \"GM\"]\n[BlackTitle \"GM\"]\n"
    "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 1-0\n\n"
    "[White \"A\"]\n[Black \"B\"]\n[WhiteTitle \"GM\"]\n[BlackTitle \"GM\"]\n"
    "[Result \"0-1\"]\n\n1. d4 d5 0-1\n\n";

// The book just compiled is the one looked up afterwards: with no book at start-up, with
// the same file already read, and with another book file chosen.
TEST(BookCommand, TheBookJustBuiltIsLookedUp) {
  struct Case {
    const char* name;
    std::string before;                        // lines before the build
    std::map<std::string, std::string> files;  // besides the games
    bool empty_book;
  } cases[] = {
      {"no book", "bk\n", {}, false},
      {"book.dat read before", "bk\n", {{"book.dat", small_book()}}, false},
      {"another book chosen", "option BookFile=other.dat\nbk\n", {{"other.dat", small_book()}},
       true},
  };
  for (Case& c : cases) {
    c.files["games.pgn"] = kTitledGames;
    RunResult r = run_with(c.before + "book add games.pgn\nbk\n", c.files, false, c.empty_book);
    const std::string after = r.out.substr(r.out.rfind("hash collisions\n") + 16);
    // 1. e4 won once (and ten times in the small book), 1. d4 lost once (drawn four times).
    const bool small = c.files.count("book.dat") != 0;
    EXPECT_EQ(after, small ? "   d4     40\t   e4    105\t\n" : "   d4      0\t   e4    100\t\n")
        << c.name << "\n" << r.out;
  }
}

// Games added again are counted again: the report says the positions were already there
// and that their results were added, and every count of the book doubles.
TEST(BookCommand, GamesAddedAgainAreCountedAgain) {
  RunResult r = run_with("book add games.pgn\nbook add games.pgn\nbk\n",
                         {{"games.pgn", kTitledGames}}, false, false);
  const size_t second = r.out.find("Opened existing book!\n");
  ASSERT_NE(second, std::string::npos) << r.out;
  EXPECT_TRUE(contains(r.out.substr(0, second),
                       "New & unique added: 5 positions\n"
                       "Already in the book (results added): 0 positions\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out.substr(second),
                       "New & unique added: 0 positions\n"
                       "Already in the book (results added): 5 positions\n"))
      << r.out;
  uint16_t most = 0;
  for (const auto& record : parse_records(r.file("book.dat")))
    most = std::max({most, record.wins, record.losses, record.draws});
  EXPECT_EQ(parse_records(r.file("book.dat")).size(), 5u);
  EXPECT_EQ(most, 2);  // each position was in one game, now counted twice
  EXPECT_TRUE(contains(r.out, "   d4      0\t   e4    101\t\n")) << r.out;
}

// Progress every ten games: a terminal rewrites its one line in place, a pipe gets a line
// per report.
TEST(BookCommand, ProgressThroughAPipeHasALinePerReport) {
  std::string games;
  for (int i = 0; i < 13; i++) games += kTitledGames;  // 26 games
  RunResult piped = run_with("book add games.pgn\n", {{"games.pgn", games}});
  EXPECT_TRUE(contains(piped.out, "Games processed: 10\nGames processed: 20\n\nTime = "))
      << piped.out;
  EXPECT_FALSE(contains(piped.out, "\r")) << piped.out;
  RunResult terminal = run_with("book add games.pgn\n", {{"games.pgn", games}}, true);
  EXPECT_TRUE(contains(terminal.out, "Games processed: 10\rGames processed: 20\r"))
      << terminal.out;
}

// A book compiled from a real collection answers the engine's first moves, the best one or
// one drawn by weight; the log tells a book move from a searched one.
TEST(BookPlay, EngineOpensFromABookBuiltFromTheCollection) {
  VEX_NEED_TESTDATA(pgn, "pgn/carlsen.pgn");
  RunOptions build;
  build.input = "book add " + pgn + "\n";
  build.empty_book = false;
  build.timeout_ms = 120000;
  RunResult built = run_program(build);
  ASSERT_EQ(built.status, 0) << built.err;
  const std::string book = built.file("book.dat");
  ASSERT_GT(book.size(), 9u + 14u * 1000u);  // thousands of positions

  for (const char* mode : {"best", "random"}) {
    RunOptions play;
    play.input = std::string("book ") + mode + "\nsd 2\ngo\n";
    play.files = {{"book.dat", book}};
    RunResult r = run_program(play);
    EXPECT_TRUE(contains(r.out, "move ")) << mode << r.out;
    EXPECT_TRUE(contains(r.log(), "OUT: BookMove!")) << mode;
    EXPECT_FALSE(contains(r.log(), "Entered Iterate() for analyzing.")) << mode;
  }
}
