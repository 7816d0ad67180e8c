// The xboard protocol's announcement and the time-control answers, through the built
// program: what a terminal shows and what an interface sees.
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e_game.h"
#include "tests/support/e2e.h"

using namespace e2e_game;

TEST(Xboard, ProtoverAnnouncesFeaturesAndVisibleOptions) {
  RunOptions o;
  o.input = "xboard\nprotover 2\n";
  o.env["HOME"] = "/home/vex";
  RunResult r = run_program(o);
  EXPECT_EQ(r.out,
            "feature done=0\n"
            "feature myname=\"Vex Chess 4.02.118c_QX\"\n"
            "feature setboard=1\nfeature analyze=1\nfeature ping=0\nfeature draw=0\n"
            "feature sigint=0\nfeature sigterm=0\nfeature memory=1\nfeature nps=1\n"
            "feature colors=0\nfeature playother=1\nfeature name=1\nfeature reuse=0\n"
            "feature variants=\"normal,nocastle,fischerandom\"\n"
            "feature option=\"SettingsFile -file /home/vex/.vexchess/vexchess.ini\"\n"
            "feature option=\"Log -check 1\"\n"
            "feature option=\"LogFile -string vexchess.log\"\n"
            "feature option=\"GameFile -string vexchess.pgn\"\n"
            "feature option=\"Book -check 1\"\n"
            "feature option=\"BookRandom -check 1\"\n"
            "feature option=\"BookFile -file book.dat\"\n"
            "feature option=\"NullMovePruning -check 1\"\n"
            "feature option=\"NullMoveVerification -check 1\"\n"
            "feature option=\"FutilityPruning -check 1\"\n"
            "feature option=\"AspirationSearch -check 1\"\n"
            "feature option=\"MateDistancePruning -check 0\"\n"
            "feature option=\"LMR -check 1\"\n"
            "feature option=\"UseTT -check 1\"\n"
            "feature option=\"UseTTinPV -check 0\"\n"
            "feature option=\"UseMateScoresinPV -check 0\"\n"
            "feature option=\"ClearHash -button\"\n"
            "feature option=\"Save -save\"\n"
            "feature done=1\n");
}

TEST(Xboard, OptionChangesShowInTheNextAnnouncement) {
  RunResult r = run_lines("option Log=0\noption GameFile = my games.pgn\nprotover 2\n");
  EXPECT_TRUE(contains(r.out, "feature option=\"Log -check 0\"\n"));
  EXPECT_TRUE(contains(r.out, "feature option=\"GameFile -string my games.pgn\"\n"));
}

TEST(Xboard, TimeControlAnswers) {
  struct Case {
    const char* line;
    const char* console;  // at a terminal
    const char* piped;    // through pipes
  } cases[] = {
      {"level 40 5 0", "Time Control: 40 moves in 300.00 secs\n", ""},
      {"level 0 2 12", "Fischer increment of 12 seconds\n", ""},
      {"level 0 5 0", "Time Control: sudden death in 300.00 secs\n", ""},
      {"level 40 0:30 0", "Time Control: 40 moves in 30.00 secs\n", ""},
      {"level 40 2 5", "Time Control: 40 moves in 120.00 secs\n", ""},
      {"level 40",
       "Error (incorrect number of parameters):level 40 40\n"
       "Time Control: 40 moves in 300.00 secs\n",
       "Error (incorrect number of parameters):level 40 40\n"},
      {"sd 7", "Search to a depth of 7\n", ""},
      {"st 10", "", ""},
      {"time 6000", "", ""},
      {"otim 6000", "", ""},
      {"nps 1000", "", ""},
      {"hashsize", "Current HashSize is 2051 slots\n", "Current HashSize is 2051 slots\n"},
      {"hashsize 1000 x", "Hashsize out of Range or Invalid\n",
       "Hashsize out of Range or Invalid\n"},
      {"hashsize 5000",
       "Adjusting HashSize to 4099 slots\nTransposition table:  Entries=4K Size=96K\n", ""},
  };
  for (const Case& c : cases) {
    std::string input = std::string(c.line) + "\nping 1\n";
    RunResult console = run_lines(input, true);
    EXPECT_EQ(console.out, console_start() + c.console + "pong 1\n") << c.line;
    EXPECT_EQ(run_lines(input).out, std::string(c.piped) + "pong 1\n") << c.line;
  }
}
