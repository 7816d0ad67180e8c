// The xboard protocol's announcement and the time-control answers, through the built
// program: what a terminal shows and what an interface sees.
#include <regex>
#include <set>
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
            "feature setboard=1\nfeature analyze=1\nfeature ping=1\nfeature draw=0\n"
            "feature sigint=0\nfeature sigterm=0\nfeature memory=1\nfeature smp=1\n"
            "feature nps=1\n"
            "feature egt=\"syzygy\"\n"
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
            "feature option=\"MultiPV -spin 1 1 256\"\n"
            "feature option=\"Strength -spin 0 0 2240\"\n"
            "feature option=\"ClearHash -button\"\n"
            "feature option=\"Save -save\"\n"
            "feature done=1\n");
}

TEST(Xboard, OptionChangesShowInTheNextAnnouncement) {
  RunResult r = run_lines("option Log=0\noption GameFile = my games.pgn\nmultipv 4\n"
                          "option Strength=1500\nprotover 2\n");
  EXPECT_TRUE(contains(r.out, "feature option=\"Log -check 0\"\n"));
  EXPECT_TRUE(contains(r.out, "feature option=\"GameFile -string my games.pgn\"\n"));
  EXPECT_TRUE(contains(r.out, "feature option=\"MultiPV -spin 4 1 256\"\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "feature option=\"Strength -spin 1500 0 2240\"\n")) << r.out;
}

// The interface answers each feature with accepted or rejected: no command, no reply, in
// any mode, and the line is logged as every line is.
TEST(Xboard, FeatureAnswersAreTakenSilently) {
  const std::string answers =
      "accepted setboard\naccepted ping\naccepted smp\nrejected reuse\naccepted\n"
      "rejected  sigterm  \n";
  struct Case {
    const char* name;
    std::string before;  // puts the engine in its mode
    bool pty;
    std::string out;     // what it shows before the answers
  } cases[] = {
      {"console, piped", "", false, ""},
      {"console, terminal", "", true, console_start()},
      {"xboard", "xboard\n", false, ""},
      {"xboard, terminal", "xboard\n", true, console_start()},
      {"analysing", "xboard\nanalyze\n", false, ""},
  };
  for (const Case& c : cases) {
    RunResult r = run_lines(c.before + answers + "ping 9\nexit\nquit\n", c.pty);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(without_thinking(r.out), c.out + "pong 9\n") << c.name;
    EXPECT_TRUE(contains(r.log(), "IN: accepted setboard\n")) << c.name;
    EXPECT_TRUE(contains(r.log(), "IN: rejected  sigterm  \n")) << c.name;
    EXPECT_FALSE(contains(r.log(), "Error")) << c.name << "\n" << r.log();
  }
}

// MultiPV and Strength, the options that stand for multipv and strength: the same checks,
// texts and errors as the commands, and no entry of the registry.
TEST(Xboard, SearchOptionsDoWhatTheirCommandsDo) {
  struct Case {
    const char* line;
    const char* out;  // at a terminal, after the start-up text
  } cases[] = {
      {"option MultiPV=3", "Showing 3 lines\n"},
      {"option multipv = 256", "Showing 256 lines\n"},
      {"option MultiPV=0", "Error (multipv takes 1 to 256): 0\n"},
      {"option MultiPV=257", "Error (multipv takes 1 to 256): 257\n"},
      {"option MultiPV=2x", "Error (multipv takes 1 to 256): 2x\n"},
      {"option MultiPV", "Error (not a button): MultiPV\n"},
      {"option MultiPV=<empty>", "Error (not a button): MultiPV\n"},
      {"option Strength=1500", "Playing at a strength of 1500\n"},
      {"option Strength=0", "Playing at full strength\n"},
      {"option strength=2240", "Playing at a strength of 2240\n"},
      {"option Strength=1229", "Error (strength takes off, 0 or 1230 to 2240): 1229\n"},
      {"option Strength=2241", "Error (strength takes off, 0 or 1230 to 2240): 2241\n"},
      {"option Strength=-1", "Error (strength takes off, 0 or 1230 to 2240): -1\n"},
      {"option Strength", "Error (not a button): Strength\n"},
  };
  for (const Case& c : cases) {
    RunResult console = run_lines(std::string(c.line) + "\nping 1\n", true);
    EXPECT_EQ(console.out, console_start() + c.out + "pong 1\n") << c.line;
    // Through pipes only the errors show; the confirmations reach the log.
    RunResult piped = run_lines("xboard\n" + std::string(c.line) + "\nping 1\n");
    const bool error = std::string(c.out).rfind("Error", 0) == 0;
    EXPECT_EQ(piped.out, std::string(error ? c.out : "") + "pong 1\n") << c.line;
    EXPECT_TRUE(contains(piped.log(), std::string("OUT: ") + c.out)) << c.line;
    EXPECT_FALSE(contains(piped.log(), "Setting ")) << c.line;  // not through the registry
  }
}

// The thinking lines of one search for the engine's move, without their times (the third
// number), which differ from run to run.
std::string search_thinking(const std::string& setting) {
  Session s;
  RunOptions o;
  o.timeout_ms = 60000;
  if (!session_start(s, o)) return "not started";
  session_send(s, "xboard\n" + setting + "\nnew\neasy\nforce\ne4\npost\nsd 6\ngo\n");
  session_wait_for(s, "move ");
  session_send(s, "quit\n");
  static const std::regex kTime("^(\\d+ -?\\d+) \\d+ ");
  std::string kept;
  for (const std::string& line : split_lines(session_finish(s).out))
    if (std::regex_search(line, kTime)) kept += std::regex_replace(line, kTime, "$1 ") + "\n";
  return kept;
}

TEST(Xboard, MultiPvOptionSearchesAsTheCommand) {
  const std::string lines = search_thinking("multipv 3");
  EXPECT_EQ(search_thinking("option MultiPV=3"), lines);
  // Three lines at the last depth, each with its own first move.
  std::set<std::string> firsts;
  static const std::regex kLast("^6 -?\\d+ \\d+ +(\\S+)");
  for (const std::string& line : split_lines(lines)) {
    std::smatch m;
    if (std::regex_search(line, m, kLast)) firsts.insert(m[1]);
  }
  EXPECT_EQ(firsts.size(), 3u) << lines;
}
