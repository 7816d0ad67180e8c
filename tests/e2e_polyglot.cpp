// Polyglot books end to end: bk lists a book written by the test with weights and shares,
// python-chess reads the same moves from it, the engine plays from it, and damaged files
// are reported once and used as no book.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/book_fixture.h"
#include "tests/support/e2e.h"

using namespace book_test;

namespace {

const char* const kAfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
const char* const kPositions[] = {GAME_START_FEN, kAfterE4, kCastleWhite, kCastleBlack, kPromotion};

std::string small_book() {
  BoardInitTables();
  return poly_bytes(poly_small_book());
}

RunResult run_with(const std::string& input, const std::string& book) {
  RunOptions o;
  o.input = input;
  o.files = {{"book.bin", book}};
  return run_program(o);
}

// "setboard" and "bk" for each position of kPositions.
std::string bk_lines() {
  std::string input = "option BookFile=book.bin\n";
  for (const char* fen : kPositions) input += std::string("setboard ") + fen + "\nbk\n";
  return input;
}

// Lists each position's legal entries in bk's layout.
const char* kReader = R"(
import sys, chess, chess.polyglot
with chess.polyglot.open_reader("book.bin") as reader:
    for fen in sys.argv[1:]:
        board = chess.Board(fen)
        entries = [e for e in reader.find_all(board, minimum_weight=0) if board.is_legal(e.move)]
        total = sum(e.weight for e in entries)
        for e in entries:
            share = 100.0 * e.weight / total if total else 0.0
            print("%5s %6d %5.1f%%" % (board.san(e.move), e.weight, share))
        if not entries:
            print()
)";

}  // namespace

TEST(PolyglotBook, BkListsWeightsAndShares) {
  RunResult r = run_with(bk_lines() + "book off\nbk\n", small_book());
  EXPECT_EQ(r.out,
            "   e4     30  75.0%\n   d4     10  25.0%\n  Nf3      0   0.0%\n"
            "   c5      6  75.0%\n   e5      2  25.0%\n"
            "  O-O      4  80.0%\nO-O-O      1  20.0%\n"
            "O-O-O      3  50.0%\n  O-O      3  50.0%\n"
            " a8=Q      8  80.0%\naxb8=N      2  20.0%\n"
            "book now off.\n\n");
}

// python-chess, with keys and castling rules of its own, finds the same moves.
TEST(PolyglotBook, PythonChessReadsTheSameMoves) {
  VEX_NEED_TESTDATA(client, "../clients/python-chess/chess/polyglot.py");
  const std::string book = small_book();
  RunOptions reader;
  reader.program = "/usr/bin/env";
  reader.args = {"python3", "reader.py"};
  for (const char* fen : kPositions) reader.args.push_back(fen);
  reader.files = {{"reader.py", kReader}, {"book.bin", book}};
  reader.env = {{"PYTHONPATH", client.substr(0, client.size() - strlen("/chess/polyglot.py"))}};
  RunResult read = run_program(reader);
  if (read.status == 127) GTEST_SKIP() << "python3 not found";
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(run_with(bk_lines(), book).out, read.out);
}

TEST(PolyglotBook, EnginePlaysTheBookMove) {
  struct Case {
    const char* input;
    const char* move;
  } cases[] = {
      {"book best\ngo\n", "move e2e4\n"},
      {"book best\ne4\n", "move c7c5\n"},
      {"book best\nsetboard r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1\ngo\n", "move e8c8\n"},
      {"book best\nsetboard 1n5k/P7/8/8/8/8/8/K7 w - - 0 1\ngo\n", "move a7a8q\n"},
  };
  for (const Case& c : cases) {
    RunResult r = run_with(std::string("option BookFile=book.bin\n") + c.input, small_book());
    EXPECT_TRUE(contains(r.out, c.move)) << c.input << r.out;
    EXPECT_TRUE(contains(r.log(), "OUT: BookMove!")) << c.input;
  }
  RunResult r = run_with("option BookFile=book.bin\nbook random\ngo\n", small_book());
  EXPECT_TRUE(contains(r.out, "move e2e4\n") || contains(r.out, "move d2d4\n")) << r.out;
  EXPECT_TRUE(contains(r.log(), "OUT: BookMove!"));
}

// A damaged Polyglot file is reported once, with what is wrong with it; a file that is no
// Polyglot book is then read as our own format, whose message comes at every query as for
// any file without its magic.
TEST(PolyglotBook, DamagedFilesAreReportedAndUnused) {
  const std::string good = small_book();
  std::string unsorted = good.substr(16) + good.substr(0, 16);
  const std::string foreign =
      " File book.bin does not conform to the current format.\n Consider rebuilding it.\n\n";
  const std::string twice = foreign + "\n" + foreign + "\n";
  struct Case {
    const char* what;
    std::string book;
    const char* file;
    std::string out;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 3), "book.bin",
       " File book.bin is not a usable Polyglot book: its size, 205 bytes, is not a multiple "
       "of 16.\n" + twice},
      {"unsorted", unsorted, "book.bin",
       " File book.bin is not a usable Polyglot book: its entries are not sorted by key.\n" +
           twice},
      {"empty", "", "book.bin", twice},
      {"directory", good, ".", " File . is not a usable Polyglot book: it is a directory.\n\n\n"},
  };
  for (const Case& c : cases) {
    const std::string input = std::string("option BookFile=") + c.file + "\nbk\nbk\nsd 2\ngo\n";
    RunResult r = run_with(input, c.book);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << c.what;
    EXPECT_FALSE(contains(r.log(), "OUT: BookMove!")) << c.what;
    EXPECT_TRUE(contains(r.out, "move ")) << c.what;  // the engine searched instead
  }
}
