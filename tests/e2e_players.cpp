// The results file's commands end to end: list in its orders, its pauses, and rating.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

RunResult run_with(const std::string& input, const std::string& players, bool pty = false) {
  RunOptions o;
  o.input = input;
  o.pty = pty;
  if (!players.empty()) o.files["players.dat"] = players;
  return run_program(o);
}

}  // namespace

TEST(ListCommand, OrdersAndHelp) {
  const std::string players = "carol 1 1 0\nalice 0 0 0\nbob 3 0 1\n";
  struct Case {
    const char* line;
    const char* out;
  } cases[] = {
      {"list ?\n",
       "name    - list known players alphabetically\n"
       "score   - list by Vex best result first \n"
       "reverse - list by Vex worst result first\n"},
      {"list name\n", "alice  0% 0 0 0\nbob 88% 3 0 1\ncarol 50% 1 1 0\n"},
      {"list score\n", "bob 88% 3 0 1\ncarol 50% 1 1 0\nalice  0% 0 0 0\n"},
      {"list reverse\n", "alice  0% 0 0 0\ncarol 50% 1 1 0\nbob 88% 3 0 1\n"},
      {"list\n", "carol 50% 1 1 0\nalice  0% 0 0 0\nbob 88% 3 0 1\n"},
      {"list other\n", "carol 50% 1 1 0\nalice  0% 0 0 0\nbob 88% 3 0 1\n"},
  };
  for (const Case& c : cases) {
    RunResult r = run_with(c.line, players);
    EXPECT_EQ(r.out, c.out) << c.line;
    EXPECT_EQ(r.file("players.dat"), players) << c.line;
  }
  EXPECT_EQ(run_with("list\n", "").out, "");
}

// After every tenth line the listing waits for one character, taken from the next line;
// the rest of that line is then read as a line of its own.
TEST(ListCommand, PausesAfterEveryTenthLine) {
  std::string players, lines;
  for (int i = 0; i < 25; i++) {
    const std::string name = std::string("player") + char('a' + i);
    players += name + " 1 0 0\n";
    lines += name + " 100% 1 0 0\n";
    if (i == 9 || i == 19) lines += "[Type a character to continue.]\n";
  }
  RunResult r = run_with("list\nxy\nping 1\n", players);
  EXPECT_EQ(r.out, lines + "Error (unknown command): \npong 1\n");
  r = run_with("list\nxyping 2\n", players);
  EXPECT_EQ(r.out, lines + "pong 2\n");
}

TEST(RatingCommand, AnswersAtATerminal) {
  RunResult r = run_with("rating 2100 1850\n", "", true);
  EXPECT_TRUE(contains(r.out, "my rating = 2100, opponent rating = 1850\n")) << r.out;
  r = run_with("rating 2100 1850\n", "");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(contains(r.log(), "OUT: my rating = 2100, opponent rating = 1850\n"));
}

// A file that would not come back as it was (a count beyond the int range would wrap, a
// record after NUL bytes would vanish, a long name would be cut and merge with another)
// is refused with a message and left untouched.
TEST(ResultCommand, DamagedFileIsLeftUntouched) {
  struct Case {
    std::string players;
    const char* damage;
  } cases[] = {
      {"opp 1 0 0\nabc 99999999999 0 0\n", "a count out of range"},
      {"opp 1 0 0\nabc 0 -2147483649 0\n", "a count out of range"},
      {std::string("opp 1 0 0\n\0\0\0bob 2 2 2\n", 23), "a NUL byte"},
      {std::string("opp 1 0 0\nb\0b 2 2 2\n", 19), "a NUL byte"},
      {"opp 1 0 0\n" + std::string(49, 'n') + "1 1 0 0\n" + std::string(49, 'n') + "2 0 1 0\n",
       "a name longer than 49 characters"},
  };
  for (const Case& c : cases) {
    RunResult r = run_with("name opp\nresult 1-0\n", c.players);
    EXPECT_EQ(r.file("players.dat"), c.players) << c.damage;
    EXPECT_TRUE(contains(r.log(), std::string("The results file players.dat holds ") + c.damage +
                                      ": this result is not recorded.\n"))
        << r.log();
  }
}

// An opponent whose name (blanks left out) is longer than the file keeps is not counted
// under a cut name; one of 49 characters is.
TEST(ResultCommand, LongOpponentNameIsNotRecorded) {
  const std::string longest(49, 'n');
  const std::string players = longest + " 1 0 0\n";
  RunResult r = run_with("name " + longest + "x\nresult 1-0\nname " + longest.substr(0, 9) + " " +
                             longest.substr(9) + " x\nresult 1-0\n",
                         players, true);
  EXPECT_EQ(r.file("players.dat"), players);
  const std::string refused =
      "The opponent's name is longer than 49 characters, the most players.dat keeps: this "
      "result is not recorded.\n";
  const size_t first = r.out.find(refused);
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.find(refused, first + refused.size()), std::string::npos) << r.out;
  r = run_with("name " + longest.substr(0, 9) + " " + longest.substr(9) + "\nresult 1/2-1/2\n",
               players);
  EXPECT_EQ(r.file("players.dat"), longest + " 1 0 1\n");
}
