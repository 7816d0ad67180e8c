// The tablebases probed by several threads at once: the prober's win/draw/loss probe from four
// threads gives each position the value one thread gives it, and the threaded search with
// tables loaded runs clean; a path set during a search is refused or waits, never races.
// Needs the shared 3- and 4-man tables and the prober library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board/fen.h"
#include "moves/move.h"
#include "search/tablebase.h"
#include "tests/support/e2e.h"

namespace {

// The shared tables' folder, loaded; "" when the test is to be skipped.
std::string LoadTables(std::string& why) {
  BoardInitTables();
  const std::string file = testdata_path("syzygy/KQvKR.rtbw");
  if (file.empty()) {
    why = "shared test data not present";
    return "";
  }
  const std::string folder = file.substr(0, file.rfind('/'));
  char bad[256];
  if (TbSetPath(folder.c_str(), bad, sizeof bad) != TbPathLoaded) {
    why = std::string("the prober library does not load: ") + TbLibraryError();
    return "";
  }
  return folder;
}

// Legal 4-man positions of a few tables, just after a capture (fifty-move count 0).
std::vector<Board> FourManPositions() {
  static const char* const kMen[] = {"QR", "RP", "BN", "PP", "NP", "QQ"};
  std::vector<Board> boards;
  uint64_t x = 0x2545F4914F6CDD1DULL;
  while (boards.size() < 400) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    char grid[64];
    for (char& c : grid) c = '1';
    const char* men = kMen[x % 6];
    const char pieces[4] = {'K', 'k', men[0], static_cast<char>(men[1] + ('a' - 'A'))};
    bool placed = true;
    for (int i = 0; i < 4 && placed; i++) {
      const int sq = static_cast<int>((x >> (6 * i + 8)) & 63);
      placed = grid[sq] == '1' && !((pieces[i] == 'P' || pieces[i] == 'p') && (sq < 8 || sq >= 56));
      grid[sq] = pieces[i];
    }
    if (!placed) continue;
    std::string fen;
    for (int rank = 7; rank >= 0; rank--) {
      for (int file = 0; file < 8; file++) fen += grid[8 * rank + file];
      if (rank > 0) fen += '/';
    }
    fen += (x >> 40) & 1 ? " w - - 0 1" : " b - - 0 1";
    Board b{};
    if (BoardFromFen(b, fen.c_str()) == 0 && !b.xincheck) boards.push_back(b);
  }
  return boards;
}

}  // namespace

TEST(TablebaseThreads, FourThreadsProbeAsOneDoes) {
  std::string why;
  if (LoadTables(why).empty()) {
    if (getenv("VEX_REQUIRE_TESTDATA") && why.rfind("shared", 0) == 0) FAIL() << why;
    GTEST_SKIP() << why;
  }
  const std::vector<Board> boards = FourManPositions();
  std::vector<int> alone(boards.size());
  for (size_t i = 0; i < boards.size(); i++)
    ASSERT_TRUE(TbProbeSearch(boards[i], alone[i])) << i;
  std::vector<int> differ(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; round++)
        for (size_t i = 0; i < boards.size(); i++) {
          const size_t k = (i * 7 + static_cast<size_t>(t) * 101 + static_cast<size_t>(round)) % boards.size();
          int score = 0;
          if (!TbProbeSearch(boards[k], score) || score != alone[k]) differ[t]++;
        }
    });
  for (std::thread& t : threads) t.join();
  for (int d : differ) EXPECT_EQ(d, 0);
  EXPECT_EQ(TbHits(), boards.size() * 81);
  char bad[8];
  EXPECT_EQ(TbSetPath("", bad, sizeof bad), TbPathCleared);
}

// The search on four threads probing the tables, in UCI and in xboard analysis, where a new
// path is refused while the analysis runs.
TEST(TablebaseThreads, SearchOnFourThreadsWithTables) {
  std::string why;
  const std::string folder = LoadTables(why);
  if (folder.empty()) {
    if (getenv("VEX_REQUIRE_TESTDATA") && why.rfind("shared", 0) == 0) FAIL() << why;
    GTEST_SKIP() << why;
  }
  RunOptions o;
  o.timeout_ms = 600000;
  {
    Session s;
    ASSERT_TRUE(session_uci_start(s, o, "setoption name Threads value 4\nsetoption name SyzygyPath value " +
                                            folder + "\n"));
    const std::string out =
        session_uci_search(s, "position fen 8/8/3k4/3r4/8/3Q4/3K4/7R w - - 0 1\ngo depth 9\n");
    EXPECT_TRUE(contains(out, " tbhits ")) << out;
    EXPECT_FALSE(contains(out, " tbhits 0 pv")) << out;
    session_send(s, "quit\n");
    const RunResult r = session_finish(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(contains(r.err, "ThreadSanitizer")) << r.err;
  }
  // A line that comes during analysis ends that search and is carried out after it; during
  // the engine's own search the path is refused.
  Session s;
  ASSERT_TRUE(session_start(s, o));
  session_send(s, "xboard\nprotover 2\ncores 4\npost\negtpath syzygy " + folder +
                      "\nsetboard 8/8/3k4/3r4/8/3Q4/3K4/7R w - - 0 1\nanalyze\n");
  ASSERT_TRUE(session_wait_for(s, "Syzygy tablebases of up to 4 men found in"));
  usleep(300000);
  session_send(s, "egtpath syzygy " + folder + "\n");
  ASSERT_TRUE(session_wait_for(s, "Syzygy tablebases of up to 4 men found in"));
  usleep(300000);
  session_send(s, "exit\nforce\nst 5\ngo\n");
  usleep(500000);
  session_send(s, "egtpath syzygy <empty>\n");
  ASSERT_TRUE(session_wait_for(s, "A search is running: tablebase path unchanged"));
  ASSERT_TRUE(session_wait_for(s, "move "));
  session_send(s, "quit\n");
  const RunResult r = session_finish(s);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(contains(r.err, "ThreadSanitizer")) << r.err;
}
