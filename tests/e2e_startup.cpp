// Start-up, the command line, end of input and the log's frame.
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e_game.h"
#include "tests/support/e2e.h"

using namespace e2e_game;

namespace {

std::string tables_only() {
  return "Adjusting HashSize to 2051 slots\n"
         "Transposition table:  Entries=2K Size=48K\n"
         "Pawn hash table: Entries=0K Size=32K\n"
         "Looking for opening book in book.dat...\n"
         "Read opening book (book.dat)...\n";
}

}  // namespace

TEST(Startup, EndOfInputIsQuit) {
  RunResult r = run_lines("");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(input_log(r.log()), (std::vector<std::string>{"IN: quit"}));
  EXPECT_EQ(main_log(r.log()), run_log({}));
  EXPECT_TRUE(every_line_stamped(r.log()));
}

TEST(Startup, TerminalShowsVersionAndEndsOnEndOfInput) {
  RunResult r = run_lines("", true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, console_start());
  std::vector<std::string> expected = start_log(true);
  expected.push_back("DEBUG: Set   0x4000");
  for (const std::string& line : split_lines(start_board())) expected.push_back("OUT: " + line);
  std::vector<std::string> quit = pass("quit", {"DEBUG: Set   0x1"});
  expected.insert(expected.end(), quit.begin(), quit.end());
  EXPECT_EQ(main_log(r.log()), expected);
}

// Each case: arguments, standard output on a terminal?, expected output, expected status.
struct CommandLineCase {
  std::vector<std::string> args;
  bool pty;
  std::string out;
  int status;
};

// Names the case by its words in test listings, instead of dumping the record's bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
  *os << (c.pty ? "tty" : "pipe");
  for (const std::string& a : c.args) *os << ' ' << a;
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, OutputAndStatus) {
  const CommandLineCase& c = GetParam();
  RunResult r = run_lines("", c.pty, c.args);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Words, CommandLine,
    ::testing::Values(
        CommandLineCase{{"-v"}, false, "", 0},
        CommandLineCase{{"-v"}, true, console_version(), 0},
        CommandLineCase{{"--version"}, true, console_version(), 0},
        // xboard mode silences the version line; the tables were announced before the
        // command line was read.
        CommandLineCase{{"-x", "-v"}, true, tables_only(), 0},
        CommandLineCase{{"-x", "-v"}, false, "", 0},
        CommandLineCase{{"-h"}, false, usage_text(), 1},
        CommandLineCase{{"--help"}, true, console_version() + usage_text(), 1},
        CommandLineCase{{"-q"}, false, usage_text(), 1},
        CommandLineCase{{"--bogus"}, false, usage_text(), 1},
        CommandLineCase{{"-s"}, false, usage_text(), 1},
        CommandLineCase{{"--hashsize"}, false, usage_text(), 1},
        CommandLineCase{{"-s", "4096"}, false, "", 0},
        CommandLineCase{{"--hashsize=4096"}, true,
                        console_version() +
                            "Adjusting HashSize to 4099 slots\n"
                            "Transposition table:  Entries=4K Size=96K\n" +
                            start_board(),
                        0},
        CommandLineCase{{"-s", "0"}, false, "", 0},
        CommandLineCase{{"-s", "12abc"}, false, "", 1},
        CommandLineCase{{"-s", "12abc"}, true, tables_only() + "Hashsize out of Range or Invalid\n", 1},
        CommandLineCase{{"-s", "99999999999999999999"}, true,
                        tables_only() + "Hashsize out of Range or Invalid\n", 1},
        CommandLineCase{{"--hashsize=-99999999999999999999"}, false, "", 1},
        // Far more memory than a machine of this kind has: the table cannot be had.
        CommandLineCase{{"-s", "4294967295"}, false,
                        "Not enough memory for transposition table,\n", 1},
        CommandLineCase{{"-s", "4294967296"}, false, "", 1},
        CommandLineCase{{"-s", "-5"}, true, tables_only() + "Hashsize out of Range or Invalid\n", 1},
        CommandLineCase{{"-s", ""}, false, "", 1},
        CommandLineCase{{"-D", "x"}, false, "Option Processing Failed\n\n", 1},
        CommandLineCase{{"-Dx"}, true, tables_only() + "Option Processing Failed\n\n", 1},
        // Bare words: whole-word and case-sensitive.
        CommandLineCase{{"xboard"}, true, tables_only(), 0},
        CommandLineCase{{"-e", "xboard"}, true, tables_only(), 0},
        CommandLineCase{{"XBOARD"}, true, console_start(), 0},
        CommandLineCase{{"xboardx"}, true, console_start(), 0},
        CommandLineCase{{"\xff\x01 garbage"}, false, "", 0}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) {
      std::string name = std::to_string(info.index) + (info.param.pty ? "_tty" : "_pipe");
      for (const std::string& arg : info.param.args)
        for (char ch : arg) name += isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(Startup, InvalidSizeIsLoggedEvenWhenNotShown) {
  RunResult r = run_lines("", false, {"-s", "7x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(log_without_timestamps(r.log()), "OUT: Hashsize out of Range or Invalid\n"));
}

// The mode bits the command line sets, in the order they are applied.
TEST(Startup, CommandLineModes) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> set;
  } cases[] = {
      {{}, {"DEBUG: Set   0x4000"}},
      {{"-e"}, {}},
      {{"--easy"}, {}},
      {{"-p"}, {"DEBUG: Set   0x1000", "DEBUG: Set   0x4000"}},
      {{"post"}, {"DEBUG: Set   0x1000", "DEBUG: Set   0x4000"}},
      {{"--manual", "--post"}, {"DEBUG: Set   0x1000", "DEBUG: Set   0x8", "DEBUG: Set   0x4000"}},
      {{"-m", "-e"}, {"DEBUG: Set   0x8"}},
  };
  for (const Case& c : cases) {
    RunResult r = run_lines("", false, c.args);
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> expected = start_log();
    expected.insert(expected.end(), c.set.begin(), c.set.end());
    std::vector<std::string> quit = pass("quit", {"DEBUG: Set   0x1"});
    expected.insert(expected.end(), quit.begin(), quit.end());
    EXPECT_EQ(main_log(r.log()), expected) << testing::PrintToString(c.args);
  }
}

TEST(Startup, QuitEndsReadingAtOnce) {
  // Nothing after quit is read: the input thread ends instead of starting another read.
  RunResult r = run_lines("quit\nping 1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(input_log(r.log()), (std::vector<std::string>{"IN: quit", "IN: "}));
}

TEST(Startup, TerminalLineByLine) {
  RunResult r = run_lines("ping 1\nversion\nquit\n", true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, console_start() + "pong 1\nVex Chess 4.02.118c_QX\n");
}

TEST(Startup, LogFrameAndTimestamps) {
  RunResult r = run_lines("ping x\n");
  std::string log = r.log();
  EXPECT_TRUE(every_line_stamped(log)) << log;
  EXPECT_EQ(input_log(log), (std::vector<std::string>{"IN: ping x", "IN: ", "IN: quit"}));
  EXPECT_EQ(main_log(log), run_log({pass("ping x\n", {"OUT: pong x"})}));
  // Each timestamp has ten digits of seconds and six of microseconds, and time only grows.
  std::string last;
  for (const std::string& line : split_lines(log)) {
    std::string stamp = line.substr(0, 17);
    EXPECT_GE(stamp, last);
    last = stamp;
  }
}

// Started with a standard descriptor closed, the program opens /dev/null there first: the
// log never takes descriptor 1 (nor 0 or 2), so replies stay out of it and it reads no
// file as its commands.
TEST(Startup, ClosedStandardDescriptorsAreNotReused) {
  for (const std::string redirect : {">&-", "2>&-", "<&-", ">&- 2>&-"}) {
    RunOptions o;
    o.program = "/bin/sh";
    o.args = {"-c", "exec \"$0\" xboard " + redirect, VEXCHESS_BIN};
    o.files["book.dat"] = kEmptyBook;  // as the runs of the program itself get
    if (redirect != "<&-") o.input = "ping 3\nquit\n";
    RunResult r = run_program(o);
    EXPECT_EQ(r.status, 0) << redirect;
    EXPECT_TRUE(every_line_stamped(r.log())) << redirect << "\n" << r.log();
    if (redirect != "<&-") {
      EXPECT_TRUE(contains(r.log(), "OUT: pong 3\n")) << redirect;
    }
    EXPECT_EQ(r.out, redirect[0] == '>' || redirect == "<&-" ? "" : "pong 3\n") << redirect;
  }
}

// The log is opened only for a run that plays: not for the version or the usage text, nor
// with --nolog, which turns the Log option off before anything is written (the option can
// turn it on again). A failed start says why in the log.
TEST(Startup, WhenTheLogIsWritten) {
  struct Case {
    std::vector<std::string> args;
    const char* input;
    bool pty;
    bool logged;
  } cases[] = {
      {{"-v"}, "", false, false},
      {{"--version"}, "", true, false},
      {{"-h"}, "", false, false},
      {{"--help"}, "", true, false},
      {{"-q"}, "", false, false},
      {{"-n"}, "ping 1\n", false, false},
      {{"--nolog"}, "ping 1\n", true, false},
      {{"-x", "--nolog"}, "xboard\nprotover 2\nnew\ne4\nquit\n", false, false},
      {{"-s", "12abc"}, "", false, true},
      {{}, "ping 1\n", false, true},
  };
  for (const Case& c : cases) {
    RunResult r = run_lines(c.input, c.pty, c.args);
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_FALSE(r.timed_out) << name;
    EXPECT_EQ(r.has_file("vexchess.log"), c.logged) << name << "\n" << r.log();
  }
  // Without a log the option says so, and turned on it opens the log from then on.
  RunResult r = run_lines("protover 2\noption Log=1\nping 2\n", false, {"--nolog"});
  EXPECT_TRUE(contains(r.out, "feature option=\"Log -check 0\"\n")) << r.out;
  EXPECT_TRUE(contains(r.log(), "IN: ping 2\n")) << r.log();
  EXPECT_FALSE(contains(r.log(), "OPENING LOGFILE")) << r.log();
}
