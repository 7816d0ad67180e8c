// vexchess under a real graphical interface: xboard runs short matches in its match mode,
// on a virtual X display, against vexchess itself and against Fairy-Max. Every game must
// end in a real result: no illegal move, no time forfeit, no crash, no unfinished game.
// The interface gives each engine a table of 48 MB, and every move must be made with it.
// Needs xboard, xvfb-run and fairymax; skipped without them unless VEX_REQUIRE_XBOARD is set.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

bool executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

// The first of `names` found as an executable in /usr/games, /usr/bin or /bin; "" if none.
std::string find_program(const std::string& name) {
  for (const char* dir : {"/usr/games", "/usr/bin", "/bin", "/usr/local/bin"})
    if (executable(std::string(dir) + "/" + name)) return std::string(dir) + "/" + name;
  return "";
}

#define VEX_NEED_PROGRAM(var, name)                                                       \
  std::string var = find_program(name);                                                  \
  if (var.empty()) {                                                                     \
    if (getenv("VEX_REQUIRE_XBOARD")) FAIL() << "missing program " << name;              \
    GTEST_SKIP() << name << " is not installed";                                         \
  }

struct Match {
  std::string name;
  std::string second;    // the second engine's command: "vexchess" or "fairymax"
  int games;
  std::string clock;     // xboard's time-control options
  bool ponder;
  bool uci = false;      // each vexchess speaks UCI, through the polyglot adapter
  int threads = 1;       // search threads xboard gives each engine (-smpCores)
  std::string first_options = "";  // xboard's -firstOptions: NAME=VALUE,... of the first engine
  std::vector<std::string> option_lines = {};  // what the first engine's log shows for them
  std::string variant = "";  // xboard's -variant, or empty for normal chess
  std::string start_fen = "";  // the position every game starts from, or the initial one
  std::string egt_path = "";   // the Syzygy folder xboard gives its engines (-egtFormats)
};

// One game of the saved PGN: its result and the comment that ends its moves.
struct PlayedGame {
  std::string result;
  std::string ending;
  int moves = 0;
};

std::vector<PlayedGame> read_games(const std::string& pgn) {
  std::vector<PlayedGame> games;
  static const std::regex result_tag("^\\[Result \"([^\"]*)\"\\]");
  static const std::regex move_number("(^|\\s)([0-9]+)\\.");
  std::string last_comment;
  for (const std::string& line : split_lines(pgn)) {
    std::smatch m;
    if (std::regex_search(line, m, result_tag)) {
      games.push_back(PlayedGame{m[1], "", 0});
      last_comment.clear();
      continue;
    }
    if (games.empty() || line.empty() || line[0] == '[') continue;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), move_number);
         it != std::sregex_iterator(); ++it)
      games.back().moves = std::max(games.back().moves, std::stoi((*it)[2]));
    size_t open = line.rfind('{');
    size_t close = line.rfind('}');
    if (open != std::string::npos && close != std::string::npos && close > open)
      games.back().ending = line.substr(open + 1, close - open - 1);
  }
  return games;
}

// The timestamp of a log line in seconds, or -1.
double stamp(const std::string& line) {
  if (line.size() < 17 || line[10] != '.') return -1;
  return atof(line.substr(0, 17).c_str());
}

// The table the matches give each engine: xboard's hash size in MB, sent as `memory`
// (through polyglot as the UCI Hash), and the slots the engine then has, 2^21 + 3 (48 MB).
// xboard's match mode may start the second engine's first game without `memory`, so each
// vexchess is also given the table on its command line.
constexpr int kMatchHashMb = 48;
constexpr long kMatchTableSlots = 2097155;
const std::string kMatchEngine = std::string(VEXCHESS_BIN) + " -s 2097152";

// From one engine's log: the longest time between a line arriving and the move written
// after it, the clock the interface gave the engine last in each game, and the smallest
// transposition table it moved with.
struct Thinking {
  double longest = 0;
  std::vector<double> last_clock;  // seconds, one per game
  int illegal_claims = 0;
  long smallest_table = -1;  // slots; -1 when no move followed a size line
};

// The slots of the table a log line says the engine now has, or -1.
long table_slots(const std::string& text) {
  static const std::regex sized(
      "(OUT: Adjusting HashSize to|DEBUG: UCI: transposition table of \\d+ MB,) (\\d+) slots");
  std::smatch m;
  return std::regex_match(text, m, sized) ? std::stol(m[2]) : -1;
}

// The clock of the side to move in a UCI "go" line after a "position startpos" line.
double uci_clock(const std::string& position, const std::string& go) {
  size_t moves = 0;
  const size_t at = position.find(" moves ");
  if (at != std::string::npos)
    moves = std::count(position.begin() + static_cast<long>(at) + 6, position.end(), ' ');
  const std::string key = moves % 2 == 0 ? " wtime " : " btime ";
  const size_t k = go.find(key);
  return k == std::string::npos ? -1 : atof(go.c_str() + k + key.size()) / 1000.0;
}

Thinking read_thinking(const std::string& log) {
  Thinking t;
  double last_in = -1;
  long table = -1;
  std::string position;
  for (const std::string& line : split_lines(log)) {
    const std::string text = line.size() > 19 ? line.substr(19) : "";
    if (text.find("OPENING LOGFILE") != std::string::npos) t.last_clock.push_back(-1);
    if (text.rfind("IN: ", 0) == 0 && text.size() > 4) last_in = stamp(line);
    if (text.rfind("IN: time ", 0) == 0 && !t.last_clock.empty())
      t.last_clock.back() = atoi(text.c_str() + 9) / 100.0;
    if (table_slots(text) >= 0) table = table_slots(text);
    if (text.rfind("IN: position ", 0) == 0) position = text;
    if (text.rfind("IN: go ", 0) == 0 && !t.last_clock.empty() &&
        text.find(" ponder") == std::string::npos)
      t.last_clock.back() = uci_clock(position, text);
    const bool move = text.rfind("OUT: move ", 0) == 0 || text.rfind("OUT: bestmove ", 0) == 0;
    if (move && last_in >= 0) t.longest = std::max(t.longest, stamp(line) - last_in);
    if (move && table >= 0 && (t.smallest_table < 0 || table < t.smallest_table))
      t.smallest_table = table;
    if (text.rfind("OUT: Illegal move", 0) == 0) t.illegal_claims++;
  }
  return t;
}

// The script that runs one match in its own directory and keeps each engine's log.
// With `polyglot` given, each vexchess is a UCI engine that xboard runs through the adapter.
std::string match_script(const Match& match, const std::string& xvfb, const std::string& xboard,
                         const std::string& fairymax, const std::string& polyglot) {
  // Stockfish is a UCI engine: xboard runs it through polyglot too.
  const bool stockfish = match.second == "stockfish";
  std::string second = match.second == "fairymax" ? "sh $PWD/fairymax.sh"
                       : stockfish                ? find_program("stockfish")
                                                  : kMatchEngine;
  std::string uci;
  if (match.uci || stockfish) {
    uci = std::string(match.uci ? " -fUCI" : "") +
          (stockfish || (match.uci && match.second != "fairymax") ? " -sUCI" : "") +
          " -adapterCommand '" + polyglot + " -noini -ec \"%fcp\" -ed \"%fd\"'";
  }
  if (!match.variant.empty()) uci += " -variant " + match.variant;
  // Polyglot starting Stockfish may answer protover after xboard has set up the first
  // position, which it then does with edit; polyglot has setboard, so xboard is told so.
  if (stockfish) uci += " -secondFeatures \"setboard=1\"";
  // Engines that declare smp=1 (vexchess, and polyglot, which takes cores for Threads) get
  // the interface's CPUs per engine as cores.
  if (match.threads > 1) uci += " -smpCores " + std::to_string(match.threads);
  if (!match.first_options.empty()) uci += " -firstOptions \"" + match.first_options + "\"";
  if (!match.start_fen.empty()) uci += " -loadPositionFile \"$PWD/start.fen\" -loadPositionIndex 1";
  if (!match.egt_path.empty()) uci += " -egtFormats \"syzygy:" + match.egt_path + "\"";
  return "export HOME=\"$PWD\"\n"
         "mkdir -p first second\n"
         "printf '%s\\n' '" + match.start_fen + "' > start.fen\n"
         "cat > fairymax.sh <<'EOF'\n"
         "# Fairy-Max ends on the lines computer and . of the protocol: it never sees them.\n"
         "grep --line-buffered -v -x -e computer -e '\\.' | exec " + fairymax + "\n"
         "EOF\n" +
         xvfb + " -a " + xboard + " -noGUI" +
         " -fcp \"" + kMatchEngine + "\" -fd \"$PWD/first\"" +
         " -scp \"" + second + "\" -sd \"$PWD/second\"" +
         " -matchGames " + std::to_string(match.games) + " " + match.clock +
         " -defaultHashSize " + std::to_string(kMatchHashMb) +
         " -ponderNextMove " + (match.ponder ? "true" : "false") +
         " -sgf \"$PWD/games.pgn\" -autoCallFlag true -saveSettingsOnExit false"
         " -popupExitMessage false" + uci + " > xboard.out 2>&1\n"
         "status=$?\n"
         "cp first/vexchess.log first.log 2>/dev/null\n"
         "cp second/vexchess.log second.log 2>/dev/null\n"
         "exit $status\n";
}

// The games the interface saved load back into vexchess without a complaint, each with its
// result.
void expect_games_load_back(const Match& match, const std::string& pgn, int count) {
  RunOptions o;
  o.files["games.pgn"] = pgn;
  for (int i = 0; i < count; i++) o.input += "pgnload games.pgn " + std::to_string(i) + "\nshow game\n";
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0) << match.name;
  static const std::regex complaint("Illegal move|Error|File position exceeded");
  EXPECT_FALSE(std::regex_search(r.out, complaint)) << match.name << "\n" << r.out;
  EXPECT_FALSE(contains(r.log(), "Game has errors.")) << match.name << "\n" << r.out;
  static const std::regex result("\\[Result \"(1-0|0-1|1/2-1/2)\"\\]");
  const auto results = std::distance(std::sregex_iterator(r.out.begin(), r.out.end(), result),
                                     std::sregex_iterator());
  EXPECT_EQ(results, count) << match.name << "\n" << r.out;
}

void play_match(const Match& match, const std::string& xvfb, const std::string& xboard,
                const std::string& fairymax, const std::string& polyglot = "") {
  RunOptions o;
  o.program = "/bin/sh";
  o.args = {"match.sh"};
  o.files["match.sh"] = match_script(match, xvfb, xboard, fairymax, polyglot);
  o.timeout_ms = 15 * 60 * 1000;
  auto start = std::chrono::steady_clock::now();
  RunResult r = run_program(o);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  ASSERT_FALSE(r.timed_out) << match.name << ": xboard did not finish";
  EXPECT_EQ(r.status, 0) << match.name << "\n" << r.file("xboard.out");
  std::vector<PlayedGame> games = read_games(r.file("games.pgn"));
  ASSERT_EQ(static_cast<int>(games.size()), match.games)
      << match.name << "\n" << r.file("games.pgn") << r.file("xboard.out");
  static const std::regex bad_end("time|flag|illegal|forfeit|crash|terminat|exit|abort|error",
                                  std::regex::icase);
  for (const PlayedGame& g : games) {
    EXPECT_TRUE(g.result == "1-0" || g.result == "0-1" || g.result == "1/2-1/2")
        << match.name << ": unfinished game\n" << r.file("games.pgn");
    EXPECT_FALSE(std::regex_search(g.ending, bad_end))
        << match.name << ": game ended by {" << g.ending << "}\n" << r.file("games.pgn");
  }
  expect_games_load_back(match, r.file("games.pgn"), static_cast<int>(games.size()));
  if (match.threads > 1) {
    const std::string n = std::to_string(match.threads);
    const std::vector<std::string> taken =
        match.uci ? std::vector<std::string>{"UCI: " + n + " search threads"}
                  : std::vector<std::string>{"IN: cores " + n + "\n",
                                             "OUT: Searching on " + n + " threads.\n"};
    for (const char* log : {"first.log", "second.log"}) {
      if (match.second == "fairymax" && std::string(log) == "second.log") continue;
      for (const std::string& text : taken)
        EXPECT_TRUE(contains(r.file(log), text)) << match.name << ": " << log << ": " << text;
    }
  }
  // Each option the interface was given reaches the first engine as an option line.
  if (!match.first_options.empty()) {
    for (const std::string& text : match.option_lines)
      EXPECT_TRUE(contains(r.file("first.log"), text)) << match.name << ": " << text;
  }
  // Both engines take the folder xboard sends, and the won position is won in every game.
  if (!match.egt_path.empty()) {
    for (const char* log : {"first.log", "second.log"}) {
      EXPECT_TRUE(contains(r.file(log), "IN: egtpath syzygy " + match.egt_path))
          << match.name << ": " << log;
      EXPECT_TRUE(contains(r.file(log), "OUT: Syzygy tablebases of up to 4 men found in"))
          << match.name << ": " << log;
    }
    for (const PlayedGame& g : games)
      EXPECT_EQ(g.result, "1-0") << match.name << "\n" << r.file("games.pgn");
  }
  std::printf("%s: %d games in %.1f s\n", match.name.c_str(), match.games, seconds);
  for (const PlayedGame& g : games)
    std::printf("  %s after %d moves {%s}\n", g.result.c_str(), g.moves, g.ending.c_str());
  for (const char* log : {"first.log", "second.log"}) {
    if (!r.has_file(log)) continue;
    Thinking t = read_thinking(r.file(log));
    EXPECT_EQ(t.illegal_claims, 0) << match.name << ": " << log << " claims an illegal move";
    EXPECT_EQ(t.smallest_table, kMatchTableSlots) << match.name << ": " << log;
    std::printf("  %s: table %ld slots, longest think %.2f s; clock at its last move of each game:",
                log, t.smallest_table, t.longest);
    for (double c : t.last_clock)
      if (c >= 0) std::printf(" %.2f s", c);  // the interface's first start plays no game
    std::printf("\n");
  }
}

class XboardMatch : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(VEX_SANITIZED)
    GTEST_SKIP() << "matches at a real clock run in the optimised build only";
#endif
    if (sizeof(void*) < 8) GTEST_SKIP() << "matches at a real clock run in the 64-bit build only";
  }
};

}  // namespace

TEST_F(XboardMatch, AgainstItselfWithPondering) {
  VEX_NEED_PROGRAM(xvfb, "xvfb-run");
  VEX_NEED_PROGRAM(xboard, "xboard");
  VEX_NEED_PROGRAM(fairymax, "fairymax");
  play_match({"vexchess-vexchess 10 s + 0.1 s, pondering", "vexchess", 2,
              "-timeControl 0:10 -timeIncrement 0.1", true},
             xvfb, xboard, fairymax);
  play_match({"vexchess-vexchess on 2 threads each 10 s + 0.1 s, pondering", "vexchess", 2,
              "-timeControl 0:10 -timeIncrement 0.1", true, false, 2},
             xvfb, xboard, fairymax);
}

TEST_F(XboardMatch, AgainstFairyMax) {
  VEX_NEED_PROGRAM(xvfb, "xvfb-run");
  VEX_NEED_PROGRAM(xboard, "xboard");
  VEX_NEED_PROGRAM(fairymax, "fairymax");
  play_match({"vexchess-fairymax 10 s + 0.1 s", "fairymax", 2,
              "-timeControl 0:10 -timeIncrement 0.1", false},
             xvfb, xboard, fairymax);
  // The interface's own engine options: two lines searched and shown.
  play_match({"vexchess with 2 lines-fairymax 10 s + 0.1 s", "fairymax", 1,
              "-timeControl 0:10 -timeIncrement 0.1", false, false, 1, "MultiPV=2",
              {"IN: option MultiPV=2\n", "OUT: Showing 2 lines\n"}},
             xvfb, xboard, fairymax);
  // 40 moves in a minute; a game still going after 50 moves is drawn by the interface.
  play_match({"vexchess-fairymax 40 moves in 60 s", "fairymax", 1,
              "-mps 40 -timeControl 1 -adjudicateDrawMoves 50", false},
             xvfb, xboard, fairymax);
}

// xboard runs UCI engines through the polyglot adapter, which turns its clock into wtime,
// btime and increments, and its pondering into go ponder and ponderhit.
TEST_F(XboardMatch, UciThroughPolyglot) {
  VEX_NEED_PROGRAM(xvfb, "xvfb-run");
  VEX_NEED_PROGRAM(xboard, "xboard");
  VEX_NEED_PROGRAM(fairymax, "fairymax");
  VEX_NEED_PROGRAM(polyglot, "polyglot");
  play_match({"uci vexchess-vexchess 10 s + 0.1 s, pondering", "vexchess", 2,
              "-timeControl 0:10 -timeIncrement 0.1", true, true},
             xvfb, xboard, fairymax, polyglot);
  play_match({"uci vexchess-fairymax 10 s + 0.1 s", "fairymax", 1,
              "-timeControl 0:10 -timeIncrement 0.1", false, true},
             xvfb, xboard, fairymax, polyglot);
  play_match({"uci vexchess on 4 threads-fairymax 10 s + 0.1 s", "fairymax", 1,
              "-timeControl 0:10 -timeIncrement 0.1", false, true, 4},
             xvfb, xboard, fairymax, polyglot);
}

// Chess960 under xboard's -variant fischerandom: the interface picks a start position for
// each game and sends it with setboard; vexchess plays itself, and Stockfish (a UCI engine
// that polyglot tells of UCI_Chess960); castling goes both ways as O-O and O-O-O.
TEST_F(XboardMatch, Chess960) {
  VEX_NEED_PROGRAM(xvfb, "xvfb-run");
  VEX_NEED_PROGRAM(xboard, "xboard");
  VEX_NEED_PROGRAM(fairymax, "fairymax");
  play_match({"chess960 vexchess-vexchess 10 s + 0.1 s", "vexchess", 2,
              "-timeControl 0:10 -timeIncrement 0.1", false, false, 1, "", {}, "fischerandom"},
             xvfb, xboard, fairymax);
  VEX_NEED_PROGRAM(polyglot, "polyglot");
  VEX_NEED_PROGRAM(stockfish, "stockfish");
  play_match({"chess960 vexchess-stockfish 10 s + 0.1 s", "stockfish", 2,
              "-timeControl 0:10 -timeIncrement 0.1", false, false, 1, "", {}, "fischerandom"},
             xvfb, xboard, fairymax, polyglot);
}

// Tablebases under xboard: the interface's own -egtFormats option reaches both engines as
// egtpath, and from a won 4-man position the side that wins mates whichever engine it is.
TEST_F(XboardMatch, SyzygyFromEgtFormats) {
  VEX_NEED_PROGRAM(xvfb, "xvfb-run");
  VEX_NEED_PROGRAM(xboard, "xboard");
  VEX_NEED_PROGRAM(fairymax, "fairymax");
  VEX_NEED_TESTDATA(tables, "syzygy/KQvKR.rtbw");
  const std::string folder = tables.substr(0, tables.rfind('/'));
  Match match{"tablebases vexchess-vexchess KQ-KR 10 s + 0.1 s", "vexchess", 2,
              "-timeControl 0:10 -timeIncrement 0.1", false};
  match.start_fen = "1k6/6K1/8/8/4Q3/8/8/3r4 w - - 0 1";
  match.egt_path = folder;
  play_match(match, xvfb, xboard, fairymax);
}
