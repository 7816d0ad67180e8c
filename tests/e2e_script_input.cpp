// Commands piped in as a script: each one does all its work before the next line is read,
// nothing a file holds is carried out as a command, a line too long for the reader is one
// line, and a table that cannot be had during a session leaves the old one.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

// Occurrences of `needle` in `text`.
size_t count_of(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) n++;
  return n;
}

// `games` short games whose comments, line comments and move text hold command words; each
// game is legal apart from the one stray word in its move text.
std::string games_with_command_words(int games) {
  const std::string game =
      "[Event \"quit\"]\n[White \"new\"]\n[Black \"remove\"]\n[Result \"*\"]\n\n"
      "{quit} 1. e4 {new} e5 2. Nf3 ; pgnsave x.pgn\n"
      "Nc6 {result 1-0} 3. Bb5 {remove\nquit\nnew} a6 4. Ba4 Nf6 5. O-O Be7 *\n\n";
  std::string text;
  for (int i = 0; i < games; i++) text += game;
  return text;
}

}  // namespace

// A piped "book add" reads every game of a large file, and its comments stay comments: only
// the book's own lines are printed, whatever "quit" follows the command.
TEST(ScriptInput, PipedBookAddReadsEveryGameAndRunsNoFileText) {
  RunOptions o;
  o.timeout_ms = 120000;
  o.files["big.pgn"] = games_with_command_words(20000);
  o.input = "book add big.pgn\nquit\n";
  for (int run = 0; run < 4; run++) {
    RunResult r = run_program(o);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.out, "Games compiled: 20000\n")) << r.out.substr(r.out.size() - 400);
    EXPECT_FALSE(contains(r.out, "Stopped by quit")) << run;
    EXPECT_FALSE(contains(r.out, "Illegal move")) << run;
    EXPECT_FALSE(contains(r.out, "Error")) << run;
    EXPECT_FALSE(r.has_file("x.pgn")) << run;
  }
}

// At a terminal a typed "quit" stops the compiling between games: no cut move is reported, and
// the games read so far are compiled.
TEST(ScriptInput, TypedQuitStopsBookAddCleanly) {
  RunOptions o;
  o.timeout_ms = 120000;
  o.pty = true;
  o.close_input = false;
  o.files["big.pgn"] = games_with_command_words(100000);
  o.input = "book add big.pgn\nquit\n";
  RunResult r = run_program(o);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.out, "Stopped by quit: only the games read so far are added.")) << r.out;
  EXPECT_FALSE(contains(r.out, "Illegal move")) << r.out;
  EXPECT_FALSE(contains(r.out, "Error")) << r.out;
  EXPECT_FALSE(r.has_file("x.pgn"));
}

// A piped solve searches every position to its end before "quit" is read.
TEST(ScriptInput, PipedSolveSearchesEveryPosition) {
  const std::string position =
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4; id \"start\";\n";
  RunOptions o;
  o.timeout_ms = 60000;
  o.files["suite.epd"] = position + position;
  o.input = "st 1\nsolve suite.epd\nquit\n";
  RunResult r = run_program(o);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.out, "Total=2\n")) << r.out;
}

// A line longer than the reader's buffer is one line, and refused whole: neither its start
// nor what lies past the buffer is carried out, in xboard mode and at the console.
TEST(ScriptInput, LongLineIsOneLine) {
  for (const char* mode : {"xboard\n", ""}) {
    RunOptions o;
    o.input = std::string(mode) + "name " + std::string(4090, 'N') + "quit\nping 3\n" +
              "name " + std::string(100000, 'N') + "\nping 4\nquit\n";
    RunResult r = run_program(o);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.out, "pong 3\n")) << mode << r.out;
    EXPECT_TRUE(contains(r.out, "pong 4\n")) << mode << r.out;
    EXPECT_EQ(count_of(r.out, "Error (line too long): name\n"), 2u) << mode << r.out;
    EXPECT_TRUE(contains(r.log(), "Line too long: ")) << mode;
  }
}

// A table that cannot be had during a session leaves the old one in use, and the game goes on.
TEST(ScriptInput, TableTooLargeDuringASessionKeepsTheOldOne) {
  RunOptions o;
  o.input = "hashsize 8192\nhashsize 4294967295\nhashsize\nmemory 200000000\nhashsize\n"
            "st 1\nsd 2\ngo\nquit\n";
  RunResult r = run_program(o);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.out, "Not enough memory for transposition table: keeping 8195 slots\n"), 2u)
      << r.out;
  EXPECT_EQ(count_of(r.out, "Current HashSize is 8195 slots\n"), 2u) << r.out;
  EXPECT_TRUE(contains(r.out, "move ")) << r.out;
}
