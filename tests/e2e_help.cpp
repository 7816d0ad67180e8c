// The help command and the usage text.
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e_game.h"
#include "tests/support/e2e.h"

using namespace e2e_game;

namespace {

// Runs the built program on help and usage lines and compares its standard output exactly, then
// checks how much of the same text reaches the log and that a terminal or xboard mode leaves an
// entry unchanged. This list is the expected answer to help without an argument and also the tail
// of every not-found answer. Its rows of names end in two blanks before the newline, and the exact
// comparison counts them.
const char kCommandList[] =
    "List of commands: (help COMMAND to get more help)\n"
    "stop  ?  quit  exit  help  book  version  pgnsave  pgnload  force  \n"
    "manual  go  post  nopost  name  result  rating  new  time  hash  \n"
    "hashsize  memory  nps  option  null  playother  xboard  level  \n"
    "load  epdload  save  epdsave  sd  solve  solveepd  remove  undo  \n"
    "usage  show  test  bk  \n";

}  // namespace

// A shortened argument is enough: "le" finds level, and "s" finds stop, the first word with that
// letter in the list, rather than save, sd or show. Case matters, so Stop is not found. The whole
// argument is compared, not just its first word, so "sd N" finds an entry and "sd X" does not.
// Blanks alone count as no argument.
TEST(Help, Entries) {
  struct Case {
    std::string line;
    std::string out;
  } cases[] = {
      {"help\n", kCommandList},
      {"help   \n", kCommandList},
      {"help le\n",
       "level MOVES MINUTES INCREMENT\n"
       " Sets time control to be MOVES in MINUTES with each move giving\n"
       " an INCREMENT (in seconds, i.e. Fischer-style clock).\n"},
      {"help s\n", "stop\n move now\n"},
      {"help ?\n", "?\n move now\n"},
      {"help force\n",
       "force\n Makes the program stop moving. You may now enter moves\n"
       " to reach some position in the future.\n \n"},
      {"help manual\n",
       "manual\n Makes the program stop moving. You may now enter moves\n"
       " to reach some position in the future.\n \n"},
      {"help epdload\n", "epdload\n Loads a position in EPD format from disk into memory.\n"},
      {"help null\n",
       "null\n on - enables using the null move heuristic to speed search\n"
       " off - disables using the null move heuristic\n"},
      {"help bk\n", "bk\n show moves from opening book.\n"},
      {"help sd N\n",
       "sd N\n Sets the program to look N ply (half-moves) deep for every\n"
       " search it performs. If there is a checkmate or other condition\n"
       " that does not allow that depth, then it will not be \n"},
      {"help xyz\n", std::string("Help for command xyz not found\n\n") + kCommandList},
      {"help sd X\n", std::string("Help for command sd X not found\n\n") + kCommandList},
      {"help Stop\n", std::string("Help for command Stop not found\n\n") + kCommandList},
  };
  for (const Case& c : cases) {
    RunResult r = run_lines(c.line);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out) << c.line;
  }
}

TEST(Help, TextGoesOnlyToTheScreen) {
  // The entries and the list are written straight to standard output; only the lines
  // written as replies reach the log.
  RunResult r = run_lines("help le\nhelp xyz\n");
  // A found entry adds no OUT line. For xyz, the blank line after the message is logged as an
  // empty OUT line, and of the list only the heading is logged, not the rows of names.
  EXPECT_EQ(main_log(r.log()),
            run_log({pass("help le\n"),
                     pass("help xyz\n", {"OUT: Help for command xyz not found", "OUT: ",
                                         "OUT: List of commands: (help COMMAND to get more help)"})}));
}

TEST(Help, SameAtATerminalAndInXboardMode) {
  RunResult console = run_lines("help s\n", true);
  EXPECT_EQ(console.out, console_start() + "stop\n move now\n");
  // The start text is expected here as well, since the program prints it before it reads the
  // xboard line.
  RunResult xboard = run_lines("xboard\nhelp s\n", true);
  EXPECT_EQ(xboard.out, console_start() + "stop\n move now\n");
}

TEST(Help, UsageCommand) {
  RunResult r = run_lines("usage\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, usage_text());
}
