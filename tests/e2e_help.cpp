// The help command and the usage text.
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e_game.h"
#include "tests/support/e2e.h"

using namespace e2e_game;

namespace {

// Pins down the program's answers to help and usage, byte for byte, by feeding whole command lines
// to a freshly started program and comparing everything it prints. The texts expected by more than
// one case are constants here; the other entries stand beside the line that asks for them. The
// first test covers how a word finds its entry, the later ones which parts reach the log, what a
// terminal adds and the usage text. This list answers both a bare help and a word that matches
// nothing, so the blanks before its line ends count too.
const char kCommandList[] =
    "List of commands: (help COMMAND to get more help)\n"
    "stop  ?  quit  exit  help  book  version  pgnsave  pgnload  force  \n"
    "manual  go  post  nopost  name  result  rating  new  new960  \n"
    "variant  time  hash  hashsize  memory  cores  egtpath  nps  option  \n"
    "null  playother  xboard  level  load  epdload  save  epdsave  \n"
    "sd  multipv  strength  solve  solveepd  remove  undo  usage  \n"
    "show  test  bk  annotate  \n";

// The first line of an entry is its heading, argument names included, and lookups compare the
// typed text with that heading.
const char kCores[] = "cores N\n Searches on N threads (1 to 256) from the next search on.\n";
// Expected twice: for the full word and for "mu", which is enough to single it out.
const char kMultipv[] =
    "multipv N\n"
    " Searches the best N moves (1 to 256), each with its own line and score,\n"
    " and shows N lines of thinking output.\n";
// Reached by "strength" and by "str", but not by "st": that is a command in its own right and
// answers that it has no help text.
const char kStrength[] =
    "strength ELO\n"
    " Plays at about the rating ELO (1230 to 2240); strength off or\n"
    " strength 0 plays at full strength.\n";

}  // namespace

// The text after help is matched as a whole, case included, against the beginnings of headings. So
// "sd N" finds the heading "sd N", while "sd X" and "Stop" find nothing. When several headings
// fit, the earliest in the list wins: "s" gives stop and "pgn" gives pgnsave, not pgnload.
TEST(Help, Entries) {
  struct Case {
    // Sent as typed, so it must end in its own newline.
    std::string line;
    // A std::string, because the not-found answers are joined from two pieces at run time.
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
      {"help cores\n", kCores},
      {"help multipv\n", kMultipv},
      {"help mu\n", kMultipv},
      {"help strength\n", kStrength},
      {"help egtpath\n",
       "egtpath syzygy DIR\n"
       " Uses the Syzygy endgame tablebases in the folder DIR (several folders\n"
       " separated by ':'); egtpath syzygy <empty> plays without them.\n"},
      // An exact command comes before the headings it is the beginning of.
      {"help go\n", "go\n Computer takes whichever side is on move and begins its\n"
                    " thinking immediately\n"},
      {"help new\n", "new\n Sets up new game (i.e. positions in original positions)\n"},
      {"help new960\n", "new960 [N]\n Sets up a new Chess960 game from start position N (0 to 959),\n"
                       " a random one without N\n"},
      {"help variant\n", "variant fischerandom|normal\n"
                        " Plays Chess960 or normal chess until the next new\n"},
      {"help save\n", "save\n Saves game position into EPD format from memory to disk.\n"},
      {"help hash\n", "hash\n on - enables using the memory hash table to speed search\n"
                      " off - disables the memory hash table\n"},
      {"help solve\n", "solve FILENAME\n Solves the positions in FILENAME\n"},
      {"help annotate\n",
       "annotate IN OUT [side S] [moves FROM-TO] [depth D | time T] [margin M]\n"
       " annotates every game of the PGN file IN with the engine and writes them\n"
       " to OUT, as read, with a score comment [%eval S,D] on each move looked at\n"
       " (pawns from White's side, #N for a mate, D the search depth), and where\n"
       " the move played loses against the engine's best by M centipawns or more\n"
       " the glyph ?! ($6), from 2M ? ($2), from 4M ?? ($4) and the better line\n"
       " as a variation. Book moves get no note, forced moves no mark.\n"
       " side: white, black, both (the default) or a player's name as the tags\n"
       "   give it (in double quotes when it has blanks)\n"
       " moves: full-move numbers, e.g. 10-30, 20- or 15 (default all)\n"
       " depth: plies per position (default 9); time: seconds per position\n"
       " margin: centipawns (default 50)\n"
       " Each game's evaluation chart is written beside OUT as OUT-N.svg (OUT\n"
       " without its .pgn). Unreadable games are copied as they were. The\n"
       " searches use the threads set with cores. A quit typed meanwhile stops\n"
       " it after the game in hand; the games after it are copied unannotated.\n"},
      {"help sd\n",
       "sd N\n Sets the program to look N ply (half-moves) deep for every\n"
       " search it performs. If there is a checkmate or other condition\n"
       " that does not allow that depth, then it will not be \n"},
      // A command without a text of its own says so, whatever heading it begins.
      {"help st\n", "No help text for command st\n"},
      {"help list\n", "No help text for command list\n"},
      {"help edit\n", "No help text for command edit\n"},
      {"help accepted\n", "No help text for command accepted\n"},
      // No command of that name: the first heading it begins.
      {"help h\n", "help\n Produces a help blurb corresponding to this list of commands.\n"},
      {"help pgn\n", "pgnsave FILENAME\n saves the game so far to the file from memory\n"},
      {"help str\n", kStrength},
      {"help st 5\n", std::string("Help for command st 5 not found\n\n") + kCommandList},
  };
  // One run per case, so no answer depends on an earlier line. The input simply ends after the
  // command, which the program takes as quit, hence status 0.
  for (const Case& c : cases) {
    RunResult r = run_lines(c.line);
    EXPECT_EQ(r.status, 0);
    // Naming the line in the message tells which case failed, as the loop carries on after a
    // mismatch.
    EXPECT_EQ(r.out, c.out) << c.line;
  }
}

TEST(Help, TextGoesOnlyToTheScreen) {
  // The entries and the list are written straight to standard output; only the lines
  // written as replies reach the log.
  RunResult r = run_lines("help le\nhelp xyz\n");
  // The first pass has no effects, since a found entry leaves no trace. The second logs the
  // not-found reply, the blank line after it and the list's heading, but none of the rows of
  // commands.
  EXPECT_EQ(main_log(r.log()),
            run_log({pass("help le\n"),
                     pass("help xyz\n", {"OUT: Help for command xyz not found", "OUT: ",
                                         "OUT: List of commands: (help COMMAND to get more help)"})}));
}

TEST(Help, SameAtATerminalAndInXboardMode) {
  RunResult console = run_lines("help s\n", true);
  EXPECT_EQ(console.out, console_start() + "stop\n move now\n");
  // The switch to xboard mode is itself a line of input, read after the start-up text and board
  // are out, so both still come first. The switch prints nothing of its own.
  RunResult xboard = run_lines("xboard\nhelp s\n", true);
  EXPECT_EQ(xboard.out, console_start() + "stop\n move now\n");
}

// Run through pipes, where start-up text does not appear in the output, so the usage text must be
// all there is.
TEST(Help, UsageCommand) {
  RunResult r = run_lines("usage\n");
  EXPECT_EQ(r.status, 0);
  // The expected text contains the path the program was built at, so it fits only a run started by
  // that path.
  EXPECT_EQ(r.out, usage_text());
}
