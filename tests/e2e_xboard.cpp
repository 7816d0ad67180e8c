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
      {"option Strength=1229", "Strength 1229 is outside 1230..2240: 1230 is used\n"
                               "Playing at a strength of 1230\n"},
      {"option Strength=1", "Strength 1 is outside 1230..2240: 1230 is used\n"
                            "Playing at a strength of 1230\n"},
      {"option Strength=2241", "Error (strength takes off, 0 or 1230 to 2240): 2241\n"},
      {"option Strength=-1", "Error (strength takes off, 0 or 1230 to 2240): -1\n"},
      {"option Strength", "Error (not a button): Strength\n"},
  };
  for (const Case& c : cases) {
    RunResult console = run_lines(std::string(c.line) + "\nping 1\n", true);
    EXPECT_EQ(console.out, console_start() + c.out + "pong 1\n") << c.line;
    // Through pipes only the errors show; the confirmations reach the log.
    RunResult piped = run_lines("xboard\n" + std::string(c.line) + "\nping 1\n");
    // Through pipes the first line of a rating brought to the scale shows too.
    const std::string out = c.out;
    const bool error = out.rfind("Error", 0) == 0;
    const bool brought = out.rfind("Strength", 0) == 0;
    EXPECT_EQ(piped.out, (error ? out : brought ? out.substr(0, out.find('\n') + 1) : "") + "pong 1\n")
        << c.line;
    EXPECT_TRUE(contains(piped.log(), "OUT: " + out.substr(0, out.find('\n') + 1))) << c.line;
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

// The thinking lines of a search to a fixed depth for the side to move of `fen`, up to the
// engine's move; `mode` goes first ("xboard\n" or nothing, or "-x" on the command line).
std::vector<std::string> mate_search_lines(const std::string& mode, const std::string& fen,
                                           const std::string& setting = "") {
  Session s;
  RunOptions o;
  o.timeout_ms = 60000;
  if (mode == "-x") o.args = {"-x"};
  if (!session_start(s, o)) return {"not started"};
  session_send(s, (mode == "-x" ? "" : mode) + "easy\npost\n" + setting + "setboard " + fen +
                      "\nsd 7\ngo\n");
  session_wait_for(s, "move ");
  session_send(s, "quit\n");
  std::vector<std::string> lines;
  for (const std::string& line : split_lines(session_finish(s).out)) {
    if (line.rfind("move ", 0) == 0) break;
    if (without_thinking(line + "\n").empty()) lines.push_back(line);
  }
  return lines;
}

// The score (second number) of a thinking line.
std::string thinking_score(const std::string& line) {
  const size_t from = line.find(' ') + 1;
  return line.substr(from, line.find(' ', from) - from);
}

// Under xboard a mate in N moves is 100000 + N and being mated in N is -100000 - N, in every
// line that shows one; the console's lines keep the score as searched.
TEST(Xboard, MateScoresInTheProtocolsForm) {
  struct Case {
    const char* name;
    const char* fen;
    const char* setting;
    const char* xboard;   // the last line's score under xboard
    const char* console;  // and in console mode through a pipe
  } cases[] = {
      {"mate in 1", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "", "100001", "9999"},
      {"mate in 2", "k7/8/2K5/8/8/8/8/7R w - - 0 1", "", "100002", "9997"},
      {"mate in 3", "r3q1kr/ppp5/3p2pQ/8/3PP1b1/5R2/PPP3P1/5RK1 w - - 0 1", "", "100003",
       "9995"},
      {"mated in 2", "k7/8/2K5/8/8/8/8/7R b - - 0 1", "", "-100002", "-9996"},
      {"mate in 2, two lines", "k7/8/2K5/8/8/8/8/7R w - - 0 1", "multipv 2\n", "100002",
       "9997"},
  };
  for (const Case& c : cases) {
    for (bool xboard : {true, false}) {
      const std::vector<std::string> lines =
          mate_search_lines(xboard ? "xboard\n" : "", c.fen, c.setting);
      ASSERT_FALSE(lines.empty()) << c.name;
      const std::string want = xboard ? c.xboard : c.console;
      std::string scores;
      for (const std::string& line : lines) {
        const std::string score = thinking_score(line);
        scores += score + " ";
        // No line shows a mate in the searched form under xboard, nor the other way round.
        const long value = std::stol(score);
        EXPECT_TRUE(xboard ? (value < 9745 && value > -9745) || value > 100000 || value < -100000
                           : value < 10000 && value > -10000)
            << c.name << ": " << line;
      }
      // The best line of the last depth: the search's result.
      const std::string& last = c.setting[0] ? lines[lines.size() - 2] : lines.back();
      EXPECT_EQ(thinking_score(last), want) << c.name << (xboard ? " (xboard): " : ": ") << scores;
    }
  }
  // xboard mode from the command line is the same mode.
  const std::vector<std::string> lines = mate_search_lines("-x", cases[0].fen);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(thinking_score(lines.back()), "100001");
}

// st takes seconds with a fraction, as interfaces send them; what is no positive number is
// refused and the clock's budget stays.
TEST(Xboard, FixedTimeInFractionsOfSeconds) {
  struct Case {
    const char* st;
    const char* error;   // on standard output
    const char* budget;  // what the search was given, as the log has it
  } cases[] = {
      {"st 0.5", "", "searchtime=0.450000 maxtime=0.450000"},
      {"st 2.5", "", "searchtime=2.250000 maxtime=2.250000"},
      {"st 10", "", "searchtime=9.500000 maxtime=9.500000"},
      {"st abc", "Error (st takes a positive number of seconds): abc\n",
       "searchtime=6.382979 maxtime=25.531916"},
      {"st 0", "Error (st takes a positive number of seconds): 0\n",
       "searchtime=6.382979 maxtime=25.531916"},
      {"st -1", "Error (st takes a positive number of seconds): -1\n",
       "searchtime=6.382979 maxtime=25.531916"},
  };
  for (const Case& c : cases) {
    Session s;
    ASSERT_TRUE(session_start(s, RunOptions{}));
    session_send(s, "xboard\neasy\n" + std::string(c.st) + "\nsd 1\ngo\n");
    EXPECT_TRUE(session_wait_for(s, "move ")) << c.st;
    session_send(s, "quit\n");
    RunResult r = session_finish(s);
    EXPECT_EQ(r.out.substr(0, r.out.find("move ")), c.error) << c.st;
    EXPECT_TRUE(contains(r.log(), "DEBUG: " + std::string(c.budget) + "\n")) << c.st << "\n"
                                                                             << r.log();
  }
}
