// Shared set-up for the search tests: tables, options, a fresh transposition table, a log
// file to read back, and searches to a fixed depth.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "eval/eval.h"
#include "moves/notation.h"
#include "records/search_records.h"
#include "search/root.h"
#include "search/table.h"
#include "settings/flags.h"
#include "settings/log.h"
#include "settings/option.h"

class SearchTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    BoardInitTables();
    OptionInit(Option);
    ASSERT_EQ(PawnTabAlloc(), 0);
  }
  void SetUp() override {
    PTClear();
    TTableSetSize(TTable, 2048);
    flags = 0;
    char name[] = "/tmp/vexsearchXXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    LogSetFile(LogDefault, (dir_ + "/test.log").c_str());
    LogSetState(LogDefault, 1);
    LogSetTimeStamp(LogDefault, 0);
    LogSetNewlinePrefix(LogDefault, "DEBUG: ");
  }
  void TearDown() override {
    LogSetState(LogDefault, 0);
    LogSetFile(LogDefault, nullptr);
    unlink((dir_ + "/test.log").c_str());
    rmdir(dir_.c_str());
    flags = 0;
    OptionInit(Option);
  }

  // What has been logged so far.
  std::string LogText() const {
    LogLock(LogDefault);
    if (LogDefault.file) fflush(LogDefault.file);
    LogUnlock(LogDefault);
    std::ifstream in(dir_ + "/test.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  static Board Pos(const char* fen) {
    Board b;
    EXPECT_EQ(BoardFromFen(b, fen), 0) << fen;
    return b;
  }

  // Limits of a search to `depth` with a clock so long that only the depth ends it.
  static SearchParams DepthParams(const Board& b, int depth) {
    SearchParams p;
    memset(&p, 0, sizeof(p));
    p.depth_limit = depth;
    p.time_left[0] = p.time_left[1] = 1e7f;
    p.computer_side = b.side;
    p.root_side = b.side;
    return p;
  }

  // Iterate to `depth` on the position; the board is left as it was.
  static SearchStats SearchTo(const char* fen, int depth) {
    Board b = Pos(fen);
    SearchParams p = DepthParams(b, depth);
    SearchStats stats;
    SearchStatsInit(stats);
    Iterate(b, p, stats);
    return stats;
  }

  // Coordinate text of a move.
  static std::string Lan(Move m) { return AlgbrMove(m); }

 private:
  std::string dir_;
};
