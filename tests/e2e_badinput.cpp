// Bytes of any kind on standard input: every line gets an answer and the run ends cleanly.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e_game.h"
#include "tests/support/e2e.h"

using namespace e2e_game;

TEST(BadInput, BinaryGarbage) {
  // Bytes above 127 and control characters are word characters; vertical tab, form feed and
  // carriage return are blanks.
  std::string input =
      "\x01\x02\xff\xfe\n"
      "\x80\x81 \x7f\n"
      "\x0b\x0c\r\x1b[2J\r\n"
      "\xc3\xa9t\xc3\xa9\n";
  RunResult r = run_lines(input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Error (unknown command): \x01\x02\xff\xfe\n"
            "Error (unknown command): \x80\x81 \x7f\n"
            "Error (unknown command): \x1b[2J\n"
            "Error (unknown command): \xc3\xa9t\xc3\xa9\n");
}

TEST(BadInput, RandomBytes) {
  std::string input;
  unsigned seed = 12345;
  for (int i = 0; i < 20000; i++) {
    seed = seed * 1103515245u + 12345u;
    input += static_cast<char>((seed >> 16) & 0xff);
  }
  RunResult r = run_lines(input);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(every_line_stamped(r.log()) || r.log().empty());
}

TEST(BadInput, NulBytesEndTheLineText) {
  RunResult r = run_lines(std::string("ping a\0b\n", 9) + std::string("\0ping\n", 6));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "pong a\nError (unknown command): \n");
}

TEST(BadInput, LongLineIsCutToItsFirstPiece) {
  // 100 000 characters: the first 4095 are the line, the rest is dropped; the answer echoes
  // the cut line and keeps its newline.
  std::string line(100000, 'x');
  RunResult r = run_lines(line + "\nping done\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Error (unknown command): " + std::string(4096 - 128, 'x') + "\npong done\n");

  // The input log keeps the line as it was read, and says what was dropped.
  std::vector<std::string> in = {"IN: " + std::string(4095, 'x')};
  for (const char* l : {"IN: ping done", "IN: ", "IN: quit"}) in.push_back(l);
  EXPECT_EQ(input_log(r.log()), in);
  EXPECT_TRUE(contains(r.log(), "DEBUG: Line too long: 95905 more bytes dropped\n"));
  EXPECT_TRUE(every_line_stamped(r.log()));
}

TEST(BadInput, WhatLiesPastTheBufferIsNeverACommand) {
  // The rest of the line would be a command of its own: it is dropped.
  std::string input = std::string(4094, ' ') + "xping 5\nping 6\n";
  RunResult r = run_lines(input);
  EXPECT_EQ(r.out, "Error (unknown command): x\npong 6\n");
}

TEST(BadInput, NoFinalNewline) {
  RunResult r = run_lines("ping 1\nping 2");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "pong 1\npong 2\n");
  EXPECT_EQ(input_log(r.log()),
            (std::vector<std::string>{"IN: ping 1", "IN: ", "IN: ping 2", "IN: quit"}));
  EXPECT_EQ(main_log(r.log()), run_log({pass("ping 1\n", {"OUT: pong 1"}),
                                        pass("ping 2", {"OUT: pong 2"})}));
}

TEST(BadInput, TerminalPartialLastLine) {
  RunResult r = run_lines("ping 1\nping 2", true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, console_start() + "pong 1\npong 2\n");
}

TEST(BadInput, LongOptionLinesKeepTheirNewlines) {
  // An unknown name that fills the buffer: the reply is cut, but keeps its newline, and the
  // rest of the line is dropped.
  std::string name(5000, 'x');
  std::string value(5000, 'y');
  RunResult r = run_lines("option " + name + "\noption GameFile = " + value + "\nping done\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Error (unknown option): " + std::string(4096 - 128, 'x') + "\n" +
                       "pong done\n");
  // The log line of the setting is closed too: the trace goes on on a line of its own.
  std::vector<std::string> lines = split_lines(log_without_timestamps(r.log()));
  size_t i = 0;
  while (i < lines.size() && lines[i].rfind("DEBUG: Setting GameFile to ", 0) != 0) i++;
  ASSERT_LT(i + 1, lines.size());
  EXPECT_EQ(lines[i], "DEBUG: Setting GameFile to " + std::string(4096 - 128, 'y'));
  EXPECT_EQ(lines[i + 1], "DEBUG: input_status = 1");
  EXPECT_TRUE(every_line_stamped(r.log()));
}

// A command with an argument it cannot take says so and changes nothing; `show time` and
// `hashsize` tell what stands afterwards.
TEST(BadInput, RefusedArgumentsChangeNothing) {
  const std::string show_usage =
      "Error (show takes board, rating, time, moves, escape, noncapture, capture, eval, score, "
      "game, hash, pin or quiesce): ";
  struct Case {
    const char* input;
    std::string out;
  } cases[] = {
      {"memory 64\nmemory abc\nhashsize\n",
       "Error (memory takes a number of megabytes): abc\nCurrent HashSize is 2097155 slots\n"},
      {"memory 64\nmemory -7\nmemory 1x\nhashsize\n",
       "Error (memory takes a number of megabytes): -7\n"
       "Error (memory takes a number of megabytes): 1x\nCurrent HashSize is 2097155 slots\n"},
      {"sd 5\nsd -3\nsd deep\nshow time\n",
       "Error (sd takes a number of plies, 0 for none): -3\n"
       "Error (sd takes a number of plies, 0 for none): deep\n"
       "Time Control: 40 moves in 300.00 secs\nClocks: White 300.00 secs, Black 300.00 secs\n"
       "Search to a depth of 5\n"},
      {"level 0 2 12\nst 1.5\nlevel 40 1\nshow time\n",
       "Error (incorrect number of parameters):level 40 1 40 1\n"
       "Time Control: sudden death in 120.00 secs\nFischer increment of 12 seconds\n"
       "Clocks: White 120.00 secs, Black 120.00 secs\nFixed time per move: 1.50 secs\n"},
      {"show time\n",
       "Time Control: 40 moves in 300.00 secs\nClocks: White 300.00 secs, Black 300.00 secs\n"},
      {"time 1234\notim 5678\nnps 1000\nshow time\n",
       "Time Control: 40 moves in 300.00 secs\nClocks: White 56.78 secs, Black 12.34 secs\n"
       "Node rate: 1000 nodes per second\n"},
      {"show\n", show_usage + "\n"},
      {"show xyz\n", show_usage + "xyz\n"},
      {"book add /nonexistent.pgn\n", "Error opening file /nonexistent.pgn\n"},
      {"pgnload /nonexistent.pgn\n", "Error opening file /nonexistent.pgn\n"},
  };
  for (const Case& c : cases) {
    RunResult r = run_lines(c.input);
    EXPECT_EQ(r.status, 0) << c.input;
    EXPECT_EQ(r.out, c.out) << c.input;
    EXPECT_FALSE(r.has_file("book.dat") && r.file("book.dat") != kEmptyBook) << c.input;
  }
}
