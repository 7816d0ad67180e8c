// The command interpreter end to end: replies, mode switches and their log lines, lines
// that are no command.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e_game.h"
#include "tests/support/e2e.h"

using namespace e2e_game;

TEST(Commands, Replies) {
  struct Case {
    std::string line;
    std::string out;
  } cases[] = {
      {"ping 17 abc\n", "pong 17 abc\n"},
      {"ping\n", "pong \n"},
      {"ping   \t\n", "pong \n"},
      {"  ping  a  b  \n", "pong a  b\n"},
      {"version\n", "Vex Chess 4.02.118c_QX\n"},
      {"version extra\n", "Vex Chess 4.02.118c_QX\n"},
      {"edit\n", "tellusererror command 'edit' not implemented\n"},
      {"hint\n", "The hint feature is temporarily disabled.\n"},
      {"?\n", ""},
      {"stop\n", ""},
      {"computer\n", ""},
      {"draw\n", ""},
      {"random\n", ""},
      {"variant normal\n", ""},
      {"name Anna Maria Schmidt\n", ""},
      {"\n", "Error (unknown command): \n"},
      {"\t\t\n", "Error (unknown command): \n"},
      {"   \n", "Error (unknown command): \n"},
      {"posts\n", "Error (unknown command): posts\n"},
      {"Post\n", "Error (unknown command): Post\n"},
      {"pingx 1\n", "Error (unknown command): pingx 1\n"},
      {"isready\n", "Error (unknown command): isready\n"},
      {".\n", "Error (unknown command): .\n"},
      {"  foo bar  \n", "Error (unknown command): foo bar\n"},
  };
  for (const Case& c : cases) {
    RunResult r = run_lines(c.line);
    EXPECT_EQ(r.status, 0) << c.line;
    EXPECT_EQ(r.out, c.out) << c.line;
  }
}

// What each command logs: every single bit changed, in order.
TEST(Commands, ModeSwitchesLogTheirBits) {
  struct Case {
    std::string line;
    std::vector<std::string> log;
  } cases[] = {
      {"post\n", {"DEBUG: Set   0x1000"}},
      {"post   \n", {"DEBUG: Set   0x1000"}},
      {"nopost\n", {"DEBUG: Clear 0x1000"}},
      {"force\n", {"DEBUG: Set   0x8"}},
      {"manual\n", {"DEBUG: Set   0x8"}},
      {"playother\n", {"DEBUG: Clear 0x8", "DEBUG: Clear 0x4"}},
      {"easy\n", {"DEBUG: Clear 0x4000"}},
      {"hard\n", {"DEBUG: Set   0x4000"}},
      {"analyze\n",
       {"DEBUG: Set   0x8000", "DEBUG: Set   0x1000", "DEBUG: Set   0x8", "DEBUG: Set   0x4000"}},
      {"xboard\n", {}},
      {"posts\n", not_a_move("posts", 4)},
      {"edit\n", {"OUT: tellusererror command 'edit' not implemented"}},
  };
  for (const Case& c : cases) {
    RunResult r = run_lines(c.line);
    EXPECT_EQ(main_log(r.log()), run_log({pass(c.line, c.log)})) << c.line;
  }
}

TEST(Commands, ExitOutsideAnalysisQuits) {
  RunResult r = run_lines("exit\nping 1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(main_log(r.log()), run_log({pass("exit\n", {"DEBUG: Set   0x1"})}, false));
}

TEST(Commands, ExitInAnalysisOnlyLeavesIt) {
  // The first exit restores the modes without a log line; the second one quits.
  RunResult r = run_lines("analyze\nexit\nping 1\nexit\nping 2\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(without_thinking(r.out), "pong 1\n");
  EXPECT_EQ(mode_changes(r.log()),
            (std::vector<std::string>{"DEBUG: Set   0x4000", "DEBUG: Set   0x8000",
                                      "DEBUG: Set   0x1000",
                                      "DEBUG: Set   0x8", "DEBUG: Set   0x4000",
                                      "DEBUG: Set   0x1"}));
}

TEST(Commands, AnalyzeTwiceKeepsTheModesOfBefore) {
  // Had the second analyze saved the word again, the first exit would leave analysis mode
  // on and the second exit would not quit.
  RunResult r = run_lines("analyze\nanalyze\nexit\nexit\nping 2\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(without_thinking(r.out), "");
  EXPECT_EQ(mode_changes(r.log()),
            (std::vector<std::string>{"DEBUG: Set   0x4000", "DEBUG: Set   0x8000",
                                      "DEBUG: Set   0x1000",
                                      "DEBUG: Set   0x8", "DEBUG: Set   0x4000",
                                      "DEBUG: Set   0x1"}));
}

TEST(Commands, XboardOffIsXboard) {
  // At a terminal, "xboard off" switches console output off just like "xboard": neither
  // gets an error, and the start-up texts were already shown.
  for (const char* line : {"xboard\n", "xboard off\n", "xboard on\n"}) {
    RunResult r = run_lines(std::string(line) + "ping 3\n", true);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, console_start() + "pong 3\n") << line;
  }
}

TEST(Commands, PingAnswersKeepTheOrderOfTheLines) {
  std::string input, expected;
  for (int i = 0; i < 200; i++) {
    input += "ping " + std::to_string(i) + "\n";
    expected += "pong " + std::to_string(i) + "\n";
  }
  RunResult r = run_lines(input);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(input_log(r.log()).size(), 2u * 200 + 1);
}
