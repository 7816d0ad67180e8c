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

TEST(BadInput, LongLineIsRefusedWhole) {
  // 100 000 characters: the line is not carried out cut; the answer names its first word.
  std::string line(100000, 'x');
  RunResult r = run_lines(line + "\nping done\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Error (line too long): " + std::string(200, 'x') + "\npong done\n");

  // The input log keeps the line as far as it was read, and says what was dropped.
  std::vector<std::string> in = {"IN: " + std::string(4095, 'x')};
  for (const char* l : {"IN: ping done", "IN: ", "IN: quit"}) in.push_back(l);
  EXPECT_EQ(input_log(r.log()), in);
  EXPECT_TRUE(contains(r.log(), "DEBUG: Line too long: 95905 more bytes dropped, the line is refused\n"));
  EXPECT_TRUE(every_line_stamped(r.log()));
}

TEST(BadInput, WhatLiesPastTheBufferIsNeverACommand) {
  // The rest of the line would be a command of its own, and its start another: neither is
  // carried out. A line whose buffer holds all but its newline is whole.
  std::string input = std::string(4094, ' ') + "xping 5\nping 6\n" + "ping " +
                      std::string(4090, '7') + "\n";
  RunResult r = run_lines(input);
  const std::string expected = "Error (line too long): x\npong 6\npong 7777777777";
  EXPECT_EQ(r.out.substr(0, expected.size()), expected);
  EXPECT_EQ(r.out.find("Error", 1), std::string::npos) << r.out;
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
  // An unknown name longer than a reply holds: the reply is cut, but keeps its newline.
  std::string name(4000, 'x');
  std::string value(4000, 'y');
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

namespace {

// The from-square of the move in the "move X" line, or "".
std::string moved_from(const std::string& out) {
  const size_t at = out.rfind("move ");
  return at == std::string::npos ? "" : out.substr(at + 5, 2);
}

}  // namespace

// A NUL byte in a line longer than the buffer ends the line's text, never the line: the bytes
// past the buffer are not a line of their own, in any mode.
TEST(BadInput, NulInALongLineNeverMakesItsRestACommand) {
  const std::string nul(1, '\0');
  struct Case {
    const char* mode;      // lines before the junk line
    std::string junk;      // the line holding a NUL, longer than the buffer
    const char* after;     // the lines after it
    const char* expected;  // in the output
  };
  const Case cases[] = {
      {"uci\n", "x" + nul + std::string(4093, 'A') + "position startpos moves e2e4\n",
       "go perft 2\n", "Nodes searched: 400\n"},
      {"uci\n", "junk" + nul + std::string(4090, 'A') + "quit\n", "isready\n", "readyok\n"},
      {"xboard\nprotover 2\nsd 1\n", "x" + nul + std::string(4093, 'A') + "e2e4\n", "go\n",
       "Error (line too long): x\n"},
      {"xboard\n", "junk" + nul + std::string(4090, 'A') + "quit\n", "ping 1\n", "pong 1\n"},
      {"sd 1\n", "x" + nul + std::string(4093, 'A') + "e2e4\n", "go\n",
       "Error (line too long): x\n"},
      {"", "junk" + nul + std::string(4090, 'A') + "quit\n", "ping 1\n", "pong 1\n"},
  };
  for (const Case& c : cases) {
    RunResult r = run_lines(c.mode + c.junk + c.after + "quit\n");
    ASSERT_FALSE(r.timed_out) << c.mode << c.after;
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.out, c.expected)) << c.mode << c.after << "\n" << r.out;
    // The engine moves for White, from its first or second rank: no e2e4 was made from inside
    // the junk line. (Which move it is depends on whether the quit after `go` cuts its search.)
    if (std::string(c.after) == "go\n") {
      const std::string from = moved_from(r.out);
      EXPECT_TRUE(from.size() == 2 && (from[1] == '1' || from[1] == '2')) << r.out;
    }
  }
}

// Outside UCI a line longer than the buffer is refused whole, aloud and in the log: its first
// 4095 bytes are not the line that was sent. Here they would name another file.
TEST(BadInput, LongLineIsNotCarriedOutCut) {
  std::string path;
  for (int i = 0; i < 2035; i++) path += "./";
  path += ".//xxxxxxxxxxxxxxyz.epd";
  const std::string line = "epdsave " + path;
  ASSERT_EQ(line.size(), 4101u);  // cut after its 4095th byte: "xxxxxxxxxxxxxx"
  for (const char* mode : {"", "xboard\n"}) {
    RunOptions o;
    o.input = std::string(mode) + line + "\nping 1\nquit\n";
    RunResult r = run_program(o);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.out, "Error (line too long): epdsave\npong 1\n")) << mode << r.out;
    EXPECT_FALSE(r.has_file("xxxxxxxxxxxxxx")) << mode;
    EXPECT_FALSE(r.has_file("xxxxxxxxxxxxxxyz.epd")) << mode;
    EXPECT_TRUE(contains(r.log(), "OUT: Error (line too long): epdsave\n")) << mode;
    EXPECT_TRUE(contains(r.log(), "more bytes dropped, the line is refused")) << mode;
  }
}

// A command with an argument it cannot take says so and changes nothing; `show time` and
// `hashsize` tell what stands afterwards.
TEST(BadInput, RefusedArgumentsChangeNothing) {
  const std::string show_usage =
      "Error (show takes board, rating, time, moves, escape, noncapture, capture, eval, score, "
      "game, hash, pin, quiesce or tablebase): ";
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
