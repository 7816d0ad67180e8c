// Several root lines, the searchmoves and mate limits, and play at a chosen strength, through
// the UCI mode and the console commands of the built program.
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

// Plays whole conversations with the built program and judges what comes back: the printed text,
// and in places the exit status and the log. Output passes from session_uci_search or
// session_finish to lines_of, which picks lines by their start; multipv_lines parses these into
// Line records, and expect_lines_per_depth checks them in groups by depth. A session must start
// before text is sent, and the log can be read only from the result of session_finish, after
// "quit". Options outlast a search within a session, so the order of commands matters.
constexpr const char* kMiddlegame =
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9";
// White has four moves: two of the king, two of the pawn.
constexpr const char* kFourMovesFen = "k7/8/8/8/8/8/7P/7K w - - 0 1";
// The rook mates on d8, since Black's king is shut in by its own pawns on f7, g7 and h7.
constexpr const char* kMateInOneFen = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";

RunOptions options() {
  RunOptions o;
  o.timeout_ms = 60000;
  return o;
}


// Keeps printed order. With position 0, rfind can match only at the beginning of a line, so the
// same text further along does not count.
std::vector<std::string> lines_of(const std::string& out, const std::string& start) {
  std::vector<std::string> kept;
  for (const std::string& line : split_lines(out))
    if (line.rfind(start, 0) == 0) kept.push_back(line);
  return kept;
}

// Takes the first "bestmove" in the text, so out should hold one search only. Without an answer
// the result is empty.
std::string best_move(const std::string& out) {
  static const std::regex kBest("bestmove (\\S+)");
  std::smatch m;
  return std::regex_search(out, m, kBest) ? m[1].str() : "";
}

// One line of a search of several lines, as read back.
struct Line {
  // index counts from 1 as printed; score holds centipawns and mates on a single scale.
  int depth, index, score;
  std::string first;  // first move of its pv
};

std::vector<Line> multipv_lines(const std::string& out) {
  // The whole line must fit, so one without a multipv number, or with a bound mark after its
  // score, is reported as a failure. Group 7 is the first move alone; later moves fall into the
  // repeated group.
  static const std::regex kLine(
      "info depth (\\d+) seldepth (\\d+) multipv (\\d+) score (cp|mate) (-?\\d+) time \\d+ "
      "nodes \\d+ nps \\d+ hashfull (\\d+) pv ([a-h][1-8][a-h][1-8][qrbn]?)( [a-h][1-8][a-h][1-8]"
      "[qrbn]?)*");
  std::vector<Line> lines;
  for (const std::string& text : lines_of(out, "info ")) {
    std::smatch m;
    if (!std::regex_match(text, m, kLine)) {
      // Records the failure without leaving the loop, so further odd lines are reported too; the
      // groups of an unmatched line must not be read.
      ADD_FAILURE() << "not a line of several: [" << text << "]";
      continue;
    }
    EXPECT_GE(std::stoi(m[2]), 1) << text;
    // hashfull is given in thousandths, so 1000 means a full table.
    EXPECT_LE(std::stoi(m[6]), 1000) << text;
    const int value = std::stoi(m[5]);
    // Places mates beyond centipawn scores so that plain comparison ranks them: mate 1 becomes
    // 99999 and mate 2 becomes 99998, while mate -1 becomes -99999 and mate -2 becomes -99998, the
    // slower loss ranking higher.
    const int score = m[4] == "cp" ? value : value > 0 ? 100000 - value : -100000 - value;
    lines.push_back(Line{std::stoi(m[1]), std::stoi(m[3]), score, m[7].str()});
  }
  return lines;
}

// The lines of each depth are numbered 1..k, start with different moves, and are ordered
// best first; k lines at every depth.
void expect_lines_per_depth(const std::vector<Line>& lines, int k, int depth) {
  std::map<int, std::vector<Line>> by_depth;
  // Appending keeps the printed order within a depth, which the checks of index and score below
  // rely on.
  for (const Line& l : lines) by_depth[l.depth].push_back(l);
  // A skipped depth makes this count too small. A failed ASSERT leaves only this helper; the
  // calling test goes on.
  ASSERT_EQ(static_cast<int>(by_depth.size()), depth);
  for (const auto& [d, group] : by_depth) {
    // Must hold before the loop indexes group up to k - 1.
    ASSERT_EQ(static_cast<int>(group.size()), k) << "depth " << d;
    std::set<std::string> firsts;
    for (int i = 0; i < k; i++) {
      EXPECT_EQ(group[i].index, i + 1) << "depth " << d;
      if (i > 0) {
        // Equal scores are allowed; only a rise from one line to the next fails.
        EXPECT_LE(group[i].score, group[i - 1].score) << "depth " << d;
      }
      firsts.insert(group[i].first);
    }
    // The set drops duplicates, so a size below k means two lines began with the same move.
    EXPECT_EQ(static_cast<int>(firsts.size()), k) << "depth " << d;
  }
}

// The thinking lines without their clock readings.
std::string without_times(const std::string& out) {
  // Clock readings differ from run to run, while scores, node counts and moves must repeat
  // exactly. Each pattern takes its leading space along, so " time 3 nodes 7 nps 900 pv" becomes "
  // nodes 7 pv".
  std::string kept;
  for (const std::string& line : lines_of(out, "info "))
    kept += std::regex_replace(line, std::regex(" time \\d+| nps \\d+"), "") + "\n";
  return kept;
}

}  // namespace

TEST(UciLines, OneLineIsTheSearchAsItWas) {
  // A search of this position to depth 7 as it ran before there could be several lines.
  const std::string before =
      "info depth 1 score cp -56 nodes 7 pv c4d5\n"
      "info depth 1 score cp -53 nodes 15 pv h2h4\n"
      "info depth 1 score cp -25 nodes 47 pv f3e5\n"
      "info depth 1 score cp -19 nodes 58 pv a1c1\n"
      "info depth 1 score cp -13 lowerbound nodes 74 pv c4c5\n"
      "info depth 1 score cp -13 nodes 76 pv c4c5\n"
      "info depth 2 score cp -28 nodes 273 pv f3e5 e7b4\n"
      "info depth 3 score cp -25 nodes 534 pv f3e5 e7b4 a1c1\n"
      "info depth 4 score cp -25 nodes 1244 pv f3e5 e7b4 a1c1 c8d7\n"
      "info depth 5 score cp -25 nodes 2500 pv f3e5 e7b4 a1c1 c8d7 e5d7\n"
      "info depth 6 score cp -18 nodes 10295 pv f3e5 e7b4 a1c1 f6e4 e5c6 b7c6 c4d5\n"
      "info depth 7 score cp -26 nodes 19676 pv f3e5 e7b4 a1c1 f6e4 e5c6 b7c6 c4d5 e6d5 h2h4\n"
      "info depth 7 score cp -23 nodes 30627 pv c4c5\n";
  // Leaving the option alone and setting it to 1 must print the same lines, without seldepth,
  // multipv or hashfull fields.
  for (const std::string setting : {"", "setoption name MultiPV value 1\n"}) {
    // Each setting gets its own session, so that nothing left by an earlier search can alter the
    // exact node counts.
    Session s;
    ASSERT_TRUE(session_uci_start(s, options()));
    const std::string out =
        session_uci_search(s, setting + "position fen " + kMiddlegame + "\ngo depth 7\n");
    EXPECT_EQ(without_times(out), before) << setting;
    // The last line decides: c4c5 at -23 beats the -26 that f3e5 got at the same depth.
    EXPECT_EQ(best_move(out), "c4c5");
    session_send(s, "quit\n");
    session_finish(s);
  }
}

TEST(UciLines, SeveralLinesBestFirstAtEveryDepth) {
  Session s;
  ASSERT_TRUE(session_uci_start(s, options()));
  std::string out = session_uci_search(s, std::string("setoption name MultiPV value 3\nposition fen ") +
                                  kMiddlegame + "\ngo depth 6\n");
  std::vector<Line> lines = multipv_lines(out);
  expect_lines_per_depth(lines, 3, 6);
  ASSERT_FALSE(lines.empty());
  // Depth 6 comes last with three lines, so the third from the end is its best: of 18 lines, index
  // 15.
  EXPECT_EQ(best_move(out), lines[lines.size() - 3].first) << out;

  // More lines asked for than there are moves: one per move.
  out = session_uci_search(s, std::string("setoption name MultiPV value 10\nposition fen ") +
                      kFourMovesFen + "\ngo depth 4\n");
  expect_lines_per_depth(multipv_lines(out), 4, 4);

  // Several lines over the root moves the interface names.
  out = session_uci_search(s, "setoption name MultiPV value 4\nposition startpos\n"
                  "go depth 3 searchmoves e2e4 d2d4\n");
  // Two named moves cap the four lines asked for, giving two at each of three depths.
  expect_lines_per_depth(multipv_lines(out), 2, 3);
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  EXPECT_EQ(r.status, 0);
}

TEST(UciLines, SearchmovesAndMateLimits) {
  struct Case {
    // position carries its own "startpos" or "fen" keyword; go is the complete command.
    std::string position, go;
    std::set<std::string> roots;  // the moves its lines may start with; empty: any
    std::string best;             // its answer; empty: any
    std::vector<std::string> logged;
  };
  const std::string mate_in_one = std::string("fen ") + kMateInOneFen;
  // The rows cover a move list that ends at the next keyword, so "depth 3" after it still counts,
  // and lists with unusable moves, which are dropped and logged. If none remains, as with "e7e5
  // x", the search takes every move. Where g2g3 is the only root, no mate in one can be found, so
  // the depth limit has to end the search.
  const std::vector<Case> cases = {
      {"startpos", "go depth 4 searchmoves h2h3", {"h2h3"}, "h2h3", {}},
      {"startpos", "go searchmoves a2a3 b1a3 depth 3", {"a2a3", "b1a3"}, "", {}},
      {"startpos",
       "go depth 3 searchmoves zz e2e5 h2h4 a2a3 e1g1",
       {"h2h4", "a2a3"},
       "",
       {"left out, not a legal move: zz", "left out, not a legal move: e2e5",
        "left out, not a legal move: e1g1"}},
      {"startpos", "go depth 3 searchmoves e7e5 x", {}, "", {"none legal, every move"}},
      // A mate limit ends the search once the mate is found, without "stop".
      {mate_in_one, "go mate 1", {}, "d1d8", {}},
      {"fen k7/8/2K5/8/8/8/8/7R w - - 0 1", "go mate 2", {}, "", {}},
      {mate_in_one, "go mate 2 searchmoves g2g3 d1d8", {"g2g3", "d1d8"}, "d1d8", {}},
      {mate_in_one, "go mate 1 depth 3 searchmoves g2g3", {"g2g3"}, "g2g3", {}},
      {"startpos", "go depth 2 mate 1", {}, "", {}},
  };
  for (const Case& c : cases) {
    // A session for each case keeps its log free of the other cases' messages.
    Session s;
    ASSERT_TRUE(session_uci_start(s, options()));
    const std::string out = session_uci_search(s, "position " + c.position + "\n" + c.go + "\n");
    if (!c.best.empty()) {
      EXPECT_EQ(best_move(out), c.best) << c.go << "\n" << out;
    }
    for (const std::string& line : lines_of(out, "info ")) {
      const size_t pv = line.find(" pv ");
      if (pv != std::string::npos && !c.roots.empty()) {
        // " pv " is four characters long, and the next four are the from and to squares of the
        // first move.
        EXPECT_TRUE(c.roots.count(line.substr(pv + 4, 4))) << c.go << ": " << line;
      }
    }
    if (c.go.find("mate 2") != std::string::npos) {
      // The dot does not match a newline, so the mate score must stand on the line directly before
      // the answer. Mate in 1 is accepted too, because d1d8 mates at once.
      EXPECT_TRUE(std::regex_search(out, std::regex("score mate [12] .*\nbestmove"))) << out;
    }
    session_send(s, "quit\n");
    RunResult r = session_finish(s);
    EXPECT_EQ(r.status, 0);
    for (const std::string& text : c.logged) EXPECT_TRUE(contains(r.log(), text)) << c.go;
  }
}

TEST(UciLines, StrengthSettingsPlayLegalMovesWithinTheirBudget) {
  Session s;
  ASSERT_TRUE(session_uci_start(s, options()));
  // Sent once; it stays in force for each rating tried below.
  session_send(s, "setoption name UCI_LimitStrength value true\n");
  // The budget grows with the setting; the weakest searches a few hundred nodes.
  const std::vector<std::pair<std::string, unsigned long>> budgets = {
      {"1230", 5000}, {"1600", 100000}, {"2240", 400000}};
  for (const auto& [elo, most] : budgets) {
    const std::string out = session_uci_search(s, "setoption name UCI_Elo value " + elo + "\nposition fen " +
                                          kMiddlegame +
                                          "\ngo wtime 20000 btime 20000 movestogo 40\n");
    EXPECT_FALSE(best_move(out).empty()) << out;
    // UCI writes a null move as 0000, so this rules out an answer that is no move at all.
    EXPECT_NE(best_move(out), "0000");
    static const std::regex kNodes("nodes (\\d+)");
    // Checks each node count reported, not only the final one.
    for (std::sregex_iterator i(out.begin(), out.end(), kNodes), e; i != e; ++i)
      EXPECT_LE(std::stoul((*i)[1]), most) << elo << "\n" << out;
  }
  // Out of range or not a number: refused, the setting stays.
  session_send(s, "setoption name UCI_Elo value 1229\nsetoption name UCI_Elo value x\n"
                  "setoption name MultiPV value 0\nsetoption name MultiPV value 257\n");
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  EXPECT_EQ(r.status, 0);
  // The refusals are looked for in the log, not in the output.
  for (const char* refused : {"out of range: 1229", "out of range: x", "out of range: 0",
                              "out of range: 257"})
    EXPECT_TRUE(contains(r.log(), refused)) << refused;
}

TEST(ConsoleLines, MultipvAndStrengthCommands) {
  Session s;
  ASSERT_TRUE(session_start(s, options()));
  // The refused values lie just outside the ranges, 1229 and 2241 against 1230 to 2240, or are not
  // numbers. The valid "multipv 2" comes after them and governs the search; "easy" turns off
  // pondering, and "post" turns on the thinking lines.
  session_send(s,
               "xboard\nmultipv 0\nmultipv two\nstrength 1229\nstrength 2241\nstrength weak\n"
               "multipv 2\neasy\npost\nsd 3\nforce\ngo\n");
  // Waits for the answer, so that the commands that follow do not reach the program in mid-search.
  ASSERT_TRUE(session_wait_for(s, "move "));
  session_send(s, "force\nstrength 1500\nstrength off\nstrength 0\nquit\n");
  RunResult r = session_finish(s);
  for (const char* refused : {"Error (multipv takes 1 to 256): 0\n",
                              "Error (multipv takes 1 to 256): two\n",
                              "Error (strength takes off, 0 or 1230 to 2240): 1229\n",
                              "Error (strength takes off, 0 or 1230 to 2240): 2241\n",
                              "Error (strength takes off, 0 or 1230 to 2240): weak\n"})
    EXPECT_TRUE(contains(r.out, refused)) << refused << r.out;
  // Two thinking lines per depth, the best first, then the move of the first.
  static const std::regex kThinking("^(\\d+) (-?\\d+) \\d+ \\d+  (\\S+)");
  std::map<int, std::vector<std::string>> by_depth;
  for (const std::string& line : split_lines(r.out)) {
    std::smatch m;
    // A thinking line opens with depth, score, time and nodes, then two spaces and the moves;
    // other output does not fit and is passed over.
    if (std::regex_search(line, m, kThinking)) by_depth[std::stoi(m[1])].push_back(m[3]);
  }
  // "sd 3" must yield depths 1, 2 and 3.
  ASSERT_EQ(by_depth.size(), 3u) << r.out;
  for (const auto& [depth, firsts] : by_depth) {
    ASSERT_EQ(firsts.size(), 2u) << depth << "\n" << r.out;
    EXPECT_NE(firsts[0], firsts[1]);
  }
}
