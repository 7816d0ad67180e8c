// Several root lines, the searchmoves and mate limits, and play at a chosen strength, through
// the UCI mode and the console commands of the built program.
#include <chrono>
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

// The thinking lines without their clock readings, nor the search's extent and the table's
// filling (each line must give them).
std::string without_times(const std::string& out) {
  static const std::regex kExtent("^info depth \\d+ seldepth \\d+ .* hashfull \\d+( pv .*)?$");
  std::string kept;
  for (const std::string& line : lines_of(out, "info ")) {
    EXPECT_TRUE(std::regex_match(line, kExtent)) << line;
    kept += std::regex_replace(line, std::regex(" time \\d+| nps \\d+| seldepth \\d+| hashfull \\d+"), "") +
            "\n";
  }
  return kept;
}

unsigned long last_nodes(const std::string& out) {
  static const std::regex kNodes(" nodes (\\d+)");
  unsigned long nodes = 0;
  for (std::sregex_iterator i(out.begin(), out.end(), kNodes), e; i != e; ++i)
    nodes = std::stoul((*i)[1]);
  return nodes;
}

}  // namespace

TEST(UciLines, OneLineIsTheSearchAsItWas) {
  // A search of this position to depth 7 as it ran before there could be several lines; each
  // iteration ends with its line again, with the nodes searched after that line.
  const std::string before =
      "info depth 1 score cp -56 nodes 7 pv c4d5\n"
      "info depth 1 score cp -53 nodes 15 pv h2h4\n"
      "info depth 1 score cp -25 nodes 47 pv f3e5\n"
      "info depth 1 score cp -19 nodes 58 pv a1c1\n"
      "info depth 1 score cp -13 lowerbound nodes 74 pv c4c5\n"
      "info depth 1 score cp -13 nodes 76 pv c4c5\n"
      "info depth 1 score cp -13 nodes 111 pv c4c5\n"
      "info depth 2 score cp -28 nodes 273 pv f3e5 e7b4\n"
      "info depth 2 score cp -28 nodes 360 pv f3e5 e7b4\n"
      "info depth 3 score cp -25 nodes 534 pv f3e5 e7b4 a1c1\n"
      "info depth 3 score cp -25 nodes 841 pv f3e5 e7b4 a1c1\n"
      "info depth 4 score cp -25 nodes 1244 pv f3e5 e7b4 a1c1 c8d7\n"
      "info depth 4 score cp -25 nodes 1570 pv f3e5 e7b4 a1c1 c8d7\n"
      "info depth 5 score cp -25 nodes 2500 pv f3e5 e7b4 a1c1 c8d7 e5d7\n"
      "info depth 5 score cp -25 nodes 5545 pv f3e5 e7b4 a1c1 c8d7 e5d7\n"
      "info depth 6 score cp -18 nodes 10295 pv f3e5 e7b4 a1c1 f6e4 e5c6 b7c6 c4d5\n"
      "info depth 6 score cp -18 nodes 12523 pv f3e5 e7b4 a1c1 f6e4 e5c6 b7c6 c4d5\n"
      "info depth 7 score cp -26 nodes 19676 pv f3e5 e7b4 a1c1 f6e4 e5c6 b7c6 c4d5 e6d5 h2h4\n"
      "info depth 7 score cp -23 nodes 30627 pv c4c5\n"
      "info depth 7 score cp -23 nodes 33256 pv c4c5\n";
  for (const std::string setting : {"", "setoption name MultiPV value 1\n"}) {
    Session s;
    ASSERT_TRUE(session_uci_start(s, options()));
    const std::string out =
        session_uci_search(s, setting + "position fen " + kMiddlegame + "\ngo depth 7\n");
    EXPECT_EQ(without_times(out), before) << setting;
    EXPECT_EQ(best_move(out), "c4c5");
    session_send(s, "quit\n");
    session_finish(s);
  }
}

// The time and nodes of the last line of each line number before "bestmove".
struct LastShown {
  long time;
  unsigned long nodes;
};

std::map<int, LastShown> last_shown(const std::string& out) {
  static const std::regex kLine("^info depth \\d+ .*?(multipv (\\d+) .*)?time (\\d+) nodes (\\d+) .*");
  std::map<int, LastShown> last;
  for (const std::string& line : lines_of(out.substr(0, out.find("bestmove ")), "info depth ")) {
    std::smatch m;
    if (!std::regex_match(line, m, kLine)) continue;
    last[m[2].matched ? std::stoi(m[2]) : 1] = LastShown{std::stol(m[3]), std::stoul(m[4])};
  }
  return last;
}

// The search goes on after its last new line: the lines it ends with give the time of the
// whole search and the nodes of every thread, one for each line number, with one or several
// threads and lines, in a search to a depth over some root moves and in a timed one.
TEST(UciLines, TheLastLinesGiveTheWholeSearch) {
  const std::string position =
      "position fen r3k2r/pbp2pp1/3b1n2/1p6/3P3p/1B2N1Pq/PP1PQP1P/R1B2RK1 b kq - 0 1\n";
  const std::string all_but_h3h2 =
      "h8g8 h8f8 h8h7 h8h6 h8h5 e8f8 e8d8 e8e7 e8d7 a8d8 a8c8 a8b8 b7c8 b7c6 b7a6 b7d5 b7e4 "
      "b7f3 b7g2 b7h1 f6g8 f6h7 f6d7 f6h5 f6d5 f6g4 f6e4 d6f8 d6e7 d6e5 d6c5 d6f4 d6b4 d6g3 "
      "d6a3 h3c8 h3d7 h3e6 h3f5 h3g4 h3g3 h3g2 h3f1 e8g8 e8c8 h4g3 g7g6 c7c6 a7a6 b5b4 g7g5 "
      "c7c5 a7a5";
  for (const std::string& go : {"go depth 9 searchmoves " + all_but_h3h2, std::string("go movetime 3000")})
    for (int threads : {1, 4})
      for (int multipv : {1, 3}) {
        const std::string setting = "threads " + std::to_string(threads) + " multipv " +
                                    std::to_string(multipv) + ": " + go.substr(0, 16);
        RunOptions o = options();
        o.timeout_ms = 600000;  // a depth-9 search on a slow machine
        Session s;
        ASSERT_TRUE(session_uci_start(s, o, "setoption name Threads value " + std::to_string(threads) +
                                                "\nsetoption name MultiPV value " +
                                                std::to_string(multipv) + "\n"));
        session_send(s, position + "isready\n");
        ASSERT_TRUE(session_wait_for(s, "readyok\n"));
        const auto sent = std::chrono::steady_clock::now();
        const std::string out = session_uci_search(s, go + "\n");
        const long searched = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::steady_clock::now() - sent)
                                                    .count());
        const std::map<int, LastShown> last = last_shown(out);
        ASSERT_EQ(static_cast<int>(last.size()), multipv) << setting << "\n" << out;
        for (const auto& [index, shown] : last) {
          // Within 10 % of the search, or 150 ms on a loaded machine.
          EXPECT_GE(shown.time, std::min(searched * 9 / 10, searched - 150)) << setting << " line " << index;
          EXPECT_LE(shown.time, searched + 20) << setting;
          EXPECT_EQ(shown.nodes, last.begin()->second.nodes) << setting << ": one total";
        }
        // No line before counted more.
        static const std::regex kNodes(" nodes (\\d+)");
        const std::string before = out.substr(0, out.find("bestmove "));
        for (std::sregex_iterator i(before.begin(), before.end(), kNodes), e; i != e; ++i)
          EXPECT_LE(std::stoul((*i)[1]), last.begin()->second.nodes) << setting;
        session_send(s, "quit\n");
        session_finish(s);
      }
}

// A node limit counts every thread's nodes, and so do the lines: the last ones reach it.
TEST(UciLines, LinesCountEveryThreadsNodes) {
  for (int multipv : {1, 3}) {
    Session s;
    ASSERT_TRUE(session_uci_start(s, options(), "setoption name Threads value 4\nsetoption name MultiPV value " +
                                                    std::to_string(multipv) + "\n"));
    const std::string out =
        session_uci_search(s, std::string("position fen ") + kMiddlegame + "\ngo nodes 400000\n");
    const std::map<int, LastShown> last = last_shown(out);
    ASSERT_EQ(static_cast<int>(last.size()), multipv) << out;
    for (const auto& [index, shown] : last) EXPECT_GE(shown.nodes, 400000u) << "line " << index;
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

// With a mate on the board the first line costs next to nothing, as every other move falls
// short of the mate at once; the other lines cost what a search of the other moves costs.
// Searched together, the lines stay within that sum, and the mate line comes first with
// its exact score, for a mate by the side to move and against it.
TEST(UciLines, SeveralLinesBesideAMateCostTheirShare) {
  struct Case {
    std::string fen, others;  // the position; its moves but the mating one ("" when mated)
    std::string score;        // the first line's score
  };
  const std::vector<Case> cases = {
      {"6k1/pp3ppp/2p5/q2r4/2nP4/2PQ4/PP3PPP/4R1K1 w - - 0 1",
       "d3h7 d3g6 d3f5 d3e4 d3c4 d3h3 d3g3 d3f3 d3e3 d3e2 d3d2 d3c2 d3f1 d3d1 d3b1 g1h1 g1f1 e1e7 "
       "e1e6 e1e5 e1e4 e1e3 e1e2 e1f1 e1d1 e1c1 e1b1 e1a1 h2h3 g2g3 f2f3 b2b3 a2a3 h2h4 g2g4 f2f4 "
       "b2b4 a2a4",
       "mate 1"},
      {"r1b1k2r/pppp1ppp/5q2/2b1n3/3KP3/2N3PN/PPP4P/R1BQ1B1R w kq - 1 2", "", "mate -2"},
  };
  for (const Case& c : cases) {
    Session s;
    ASSERT_TRUE(session_uci_start(s, options()));
    const std::string position = "position fen " + c.fen + "\n";
    const unsigned long one = last_nodes(session_uci_search(s, position + "go depth 8\n"));
    const unsigned long others =
        c.others.empty() ? 0 : last_nodes(session_uci_search(s, position + "go depth 8 searchmoves " + c.others + "\n"));
    session_send(s, "ucinewgame\n");
    const std::string out = session_uci_search(s, "setoption name MultiPV value 3\n" + position + "go depth 8\n");
    const std::vector<Line> lines = multipv_lines(out);
    const int k = c.others.empty() ? 2 : 3;  // the mated king has two moves
    expect_lines_per_depth(lines, k, 8);
    ASSERT_GE(lines.size(), static_cast<size_t>(k));
    EXPECT_TRUE(contains(out, "info depth 8 seldepth")) << out;
    const std::regex kFirstAtEight("info depth 8 seldepth \\d+ multipv 1 score " + c.score + " ");
    EXPECT_TRUE(std::regex_search(out, kFirstAtEight)) << out;
    const unsigned long several = last_nodes(out);
    const unsigned long bound = c.others.empty() ? 3 * one : one + 3 * others;
    EXPECT_LE(several, bound) << c.fen << ": one line " << one << ", the others " << others;
    session_send(s, "quit\n");
    EXPECT_EQ(session_finish(s).status, 0);
  }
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
  session_send(s, "setoption name UCI_LimitStrength value true\n");
  // The budget grows with the setting; the weakest searches several thousand nodes.
  const std::vector<std::pair<std::string, unsigned long>> budgets = {
      {"1230", 20000}, {"1600", 100000}, {"2240", 400000}};
  for (const auto& [elo, most] : budgets) {
    const std::string out = session_uci_search(s, "setoption name UCI_Elo value " + elo + "\nposition fen " +
                                          kMiddlegame +
                                          "\ngo wtime 20000 btime 20000 movestogo 40\n");
    EXPECT_FALSE(best_move(out).empty()) << out;
    EXPECT_NE(best_move(out), "0000");
    static const std::regex kNodes("nodes (\\d+)");
    for (std::sregex_iterator i(out.begin(), out.end(), kNodes), e; i != e; ++i)
      EXPECT_LE(std::stoul((*i)[1]), most) << elo << "\n" << out;
  }
  // The weakest setting completes its first ply with the captures over its lines before its
  // budget counts: it takes a mate in one and a queen left hanging every time, and spends a
  // share of its clock (here about a third of the 0.43 s full strength aims at).
  session_send(s, "setoption name UCI_Elo value 1230\n");
  for (int i = 0; i < 6; i++) {
    for (const auto& [fen, move] : std::vector<std::pair<std::string, std::string>>{
             {kMateInOneFen, "d1d8"}, {"4k3/8/8/3q4/8/2N5/8/4K3 w - - 0 1", "c3d5"}}) {
      const std::string out = session_uci_search(
          s, "position fen " + fen + "\ngo wtime 20000 btime 20000 movestogo 40\n");
      EXPECT_EQ(best_move(out), move) << out;
      EXPECT_TRUE(contains(out, "info depth 1 ")) << out;
    }
  }
  // A rating off the scale is brought to its end; what is no number, or out of range, is
  // refused and the setting stays.
  session_send(s, "setoption name UCI_Elo value 1229\nsetoption name UCI_Elo value x\n"
                  "setoption name MultiPV value 0\nsetoption name MultiPV value 257\n");
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  EXPECT_EQ(r.status, 0);
  for (const char* refused : {"UCI_Elo 1229 outside 1230..2240: 1230", "not a number: x",
                              "out of range: 0", "out of range: 257"})
    EXPECT_TRUE(contains(r.log(), refused)) << refused;
}

// What the interface is told: what it sent that was not used, the score of a finished
// position, the move being searched in a long search, the chances of a score.
TEST(UciLines, TheInterfaceIsTold) {
  struct Case {
    std::string input;             // before "go"
    std::string go;
    std::vector<std::string> out;  // lines (or starts of lines) that must come
    std::vector<std::string> not_out;
  };
  const std::vector<Case> cases = {
      {"position startpos\n", "go depth 2 searchmoves zz e2e5 e2e4",
       {"info string searchmoves: left out, not a legal move: zz\n",
        "info string searchmoves: left out, not a legal move: e2e5\n"}, {}},
      {"position startpos\n", "go depth 1 searchmoves e7e5",
       {"info string searchmoves: none legal, every move is searched\n"}, {}},
      {"setoption name UCI_Elo value 3000\nsetoption name Frobnicate value 2\n"
       "setoption name Ponder value perhaps\nsetoption name Hash value 0\nposition startpos\n",
       "go depth 1",
       {"info string UCI_Elo 3000 is outside 1230..2240: 2240 is used\n",
        "info string setoption ignored: unknown option: Frobnicate\n",
        "info string setoption ignored: neither true nor false: perhaps\n",
        "info string setoption ignored: Hash out of range: 0\n"}, {}},
      {"position fen 3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1\n", "go depth 3",
       {"info depth 0 score mate 0\nbestmove 0000\n"}, {"info depth 1"}},
      {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\n", "go wtime 1000 btime 1000",
       {"info depth 0 score cp 0\nbestmove 0000\n"}, {}},
      {"setoption name UCI_ShowWDL value true\nposition fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\n",
       "go depth 2", {"info depth 0 score cp 0 wdl 0 1000 0\nbestmove 0000\n"}, {}},
      {"position startpos\n", "go depth 3", {}, {"currmove"}},
      // Which root move is the first to start after a second depends on the machine's speed.
      {"position startpos\n", "go movetime 3000", {"\ninfo currmove ", " currmovenumber "}, {}},
      {"setoption name UCI_AnalyseMode value true\nposition startpos\n", "go depth 2",
       {"bestmove "}, {"info string"}},
  };
  for (const Case& c : cases) {
    Session s;
    ASSERT_TRUE(session_uci_start(s, options()));
    const std::string out = session_uci_search(s, c.input + c.go + "\n");
    for (const std::string& text : c.out) EXPECT_TRUE(contains(out, text)) << c.go << ": " << text << "\n" << out;
    for (const std::string& text : c.not_out) EXPECT_FALSE(contains(out, text)) << c.go << ": " << text;
    session_send(s, "quit\n");
    EXPECT_EQ(session_finish(s).status, 0);
  }
}

// "Move Overhead" comes off the clock before the allocation; at 0, the default, the
// allocation is the one it always was.
TEST(UciLines, MoveOverheadComesOffTheClock) {
  const std::string go = "position startpos\ngo wtime 20000 btime 20000 movestogo 40\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "searchtime=0.425532 maxtime=1.702128"},
      {"setoption name Move Overhead value 0\n", "searchtime=0.425532 maxtime=1.702128"},
      {"setoption name Move Overhead value 4700\n", "searchtime=0.325532 maxtime=1.302128"},
      {"setoption name Move Overhead value 5001\n", "searchtime=0.425532 maxtime=1.702128"},
  };
  for (const auto& [setting, allocation] : cases) {
    Session s;
    ASSERT_TRUE(session_uci_start(s, options()));
    session_uci_search(s, "setoption name Log value true\n" + setting + go);
    session_send(s, "quit\n");
    const RunResult r = session_finish(s);
    EXPECT_TRUE(contains(r.log(), allocation)) << setting << r.log();
  }
}

// The chances add up to 1000 and grow with the score, whatever the phase.
TEST(UciLines, WinDrawLossChances) {
  Session s;
  ASSERT_TRUE(session_uci_start(s, options()));
  static const std::regex kWdl("score (cp|mate) (-?\\d+) wdl (\\d+) (\\d+) (\\d+)");
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                          "8/5k2/8/3p4/8/2P5/4K3/8 w - - 0 1",
                          "6k1/pp3ppp/2p5/q2r4/2nP4/2PQ4/PP3PPP/4R1K1 w - - 0 1"}) {
    const std::string out = session_uci_search(
        s, std::string("setoption name UCI_ShowWDL value true\nsetoption name MultiPV value 4\n"
                       "position fen ") + fen + "\ngo depth 5\n");
    int lines = 0;
    int last_depth_score = 100000, last_win = 1001, last_loss = -1;
    for (const std::string& line : lines_of(out, "info depth 5 ")) {
      std::smatch m;
      ASSERT_TRUE(std::regex_search(line, m, kWdl)) << line;
      const int w = std::stoi(m[3]), d = std::stoi(m[4]), l = std::stoi(m[5]);
      EXPECT_EQ(w + d + l, 1000) << line;
      const int value = std::stoi(m[2]);
      const int score = m[1] == "cp" ? value : value > 0 ? 100000 - value : -100000 - value;
      EXPECT_LE(score, last_depth_score);  // lines come best first: chances fall with them
      EXPECT_LE(w, last_win) << line;
      EXPECT_GE(l, last_loss) << line;
      last_depth_score = score;
      last_win = w;
      last_loss = l;
      lines++;
    }
    EXPECT_EQ(lines, 4) << out;
  }
  session_send(s, "quit\n");
  EXPECT_EQ(session_finish(s).status, 0);
}

TEST(ConsoleLines, MultipvAndStrengthCommands) {
  Session s;
  ASSERT_TRUE(session_start(s, options()));
  session_send(s,
               "xboard\nmultipv 0\nmultipv two\nstrength 2241\nstrength weak\n"
               "multipv 2\neasy\npost\nsd 3\nforce\ngo\n");
  ASSERT_TRUE(session_wait_for(s, "move "));
  session_send(s, "force\nstrength 1229\nstrength 1500\nstrength off\nstrength 0\nquit\n");
  RunResult r = session_finish(s);
  for (const char* refused : {"Error (multipv takes 1 to 256): 0\n",
                              "Error (multipv takes 1 to 256): two\n",
                              "Strength 1229 is outside 1230..2240: 1230 is used\n",
                              "Error (strength takes off, 0 or 1230 to 2240): 2241\n",
                              "Error (strength takes off, 0 or 1230 to 2240): weak\n"})
    EXPECT_TRUE(contains(r.out, refused)) << refused << r.out;
  // Two thinking lines per depth, the best first, then the move of the first.
  static const std::regex kThinking("^(\\d+) (-?\\d+) \\d+ \\d+  (\\S+)");
  std::map<int, std::vector<std::string>> by_depth;
  for (const std::string& line : split_lines(r.out)) {
    std::smatch m;
    if (std::regex_search(line, m, kThinking)) by_depth[std::stoi(m[1])].push_back(m[3]);
  }
  ASSERT_EQ(by_depth.size(), 3u) << r.out;
  for (const auto& [depth, firsts] : by_depth) {
    ASSERT_EQ(firsts.size(), 2u) << depth << "\n" << r.out;
    EXPECT_NE(firsts[0], firsts[1]);
  }
}
