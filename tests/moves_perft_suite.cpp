// Every position of the shared perft suite, at the deepest listed depth within a node budget.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/moves_perft.h"
#include "tests/support/e2e.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(VEX_SANITIZED)
constexpr uint64_t kCheckedBudget = 20000;      // leaves per position, checked at every node
constexpr uint64_t kCountBudget = 2000000;      // leaves per position, counted only
constexpr uint64_t kCountCap = 2000000;         // beyond this a position's count is not run
#elif UINTPTR_MAX == 0xFFFFFFFFu
constexpr uint64_t kCheckedBudget = 100000;
constexpr uint64_t kCountBudget = 20000000;
constexpr uint64_t kCountCap = 200000000;
#else
constexpr uint64_t kCheckedBudget = 300000;
constexpr uint64_t kCountBudget = 100000000;
constexpr uint64_t kCountCap = 1000000000;
#endif
// The suite is split into this many tests so that they can run side by side.
constexpr int kShards = 4;

struct SuiteLine {
  std::string fen;
  std::map<int, uint64_t> counts;  // depth -> leaves
};

std::vector<SuiteLine> ReadSuite(const std::string& path) {
  std::vector<SuiteLine> lines;
  std::ifstream in(path);
  std::string text;
  while (std::getline(in, text)) {
    size_t semi = text.find(';');
    if (semi == std::string::npos) continue;
    SuiteLine line;
    line.fen = text.substr(0, semi);
    while (!line.fen.empty() && line.fen.back() == ' ') line.fen.pop_back();
    std::istringstream fields(text.substr(semi));
    std::string field;
    while (std::getline(fields, field, ';')) {
      int depth;
      unsigned long long nodes;
      if (sscanf(field.c_str(), " D%d %llu", &depth, &nodes) == 2) line.counts[depth] = nodes;
    }
    lines.push_back(line);
  }
  return lines;
}

// Checked runs at depths 1, 2, ... while the next depth is expected to stay within the
// budget; every listed count on the way is compared.
void CheckedRuns(Board& b, const SuiteLine& line) {
  uint64_t previous = 1;
  for (int depth = 1;; depth++) {
    PerftCheck check;
    uint64_t leaves = PerftChecked(b, depth, check);
    ASSERT_EQ(check.failure, "") << line.fen << " depth " << depth;
    auto listed = line.counts.find(depth);
    if (listed != line.counts.end()) {
      EXPECT_EQ(leaves, listed->second) << line.fen << " depth " << depth;
    }
    if (leaves == 0) return;
    double growth = (double)leaves / (double)previous;
    if ((double)leaves * growth > (double)kCheckedBudget) return;
    previous = leaves;
  }
}

// The deepest listed count within the budget, else the smallest one below the cap.
void CountedRun(Board& b, const SuiteLine& line) {
  int depth = 0;
  for (const auto& c : line.counts)
    if (c.second <= kCountBudget) depth = c.first;
  if (depth == 0 && line.counts.begin()->second <= kCountCap) depth = line.counts.begin()->first;
  if (depth == 0) return;
  EXPECT_EQ(Perft(b, depth), line.counts.at(depth)) << line.fen << " depth " << depth;
}

class PerftSuite : public ::testing::TestWithParam<int> {};

TEST_P(PerftSuite, CountsAndConsistencyAtEveryNode) {
  VEX_NEED_TESTDATA(path, "perft.epd");
  std::vector<SuiteLine> suite = ReadSuite(path);
  ASSERT_GE(suite.size(), 170u);
  for (size_t i = GetParam(); i < suite.size(); i += kShards) {
    const SuiteLine& line = suite[i];
    ASSERT_FALSE(line.counts.empty()) << line.fen;
    Board b;
    ASSERT_EQ(BoardFromFen(b, line.fen.c_str()), 0) << line.fen;
    ASSERT_EQ(BoardValidate(b), 0) << line.fen;
    CheckedRuns(b, line);
    CountedRun(b, line);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, PerftSuite, ::testing::Range(0, kShards));

// The Chess960 list: every start position and every played position at depth 4 (or at the
// depth VEX_PERFT960_DEPTH asks for, when it is listed), with the node checks at depth 2.
// A sanitized build counts every tenth start position at depth 4.
class Chess960Suite : public ::testing::TestWithParam<int> {};

TEST_P(Chess960Suite, StartAndPlayedPositions) {
  VEX_NEED_TESTDATA(path, "chess960.epd");
  std::vector<SuiteLine> suite = ReadSuite(path);
  ASSERT_EQ(suite.size(), 1000u);
  int depth = 4;
  if (const char* asked = getenv("VEX_PERFT960_DEPTH")) depth = atoi(asked);
  for (size_t i = GetParam(); i < suite.size(); i += kShards) {
    const SuiteLine& line = suite[i];
    Board b;
    ASSERT_EQ(BoardFromFen(b, line.fen.c_str()), 0) << line.fen;
    ASSERT_EQ(BoardValidate(b), 0) << line.fen;
    ASSERT_EQ(b.chess960, 1) << line.fen;
    PerftCheck check;
    EXPECT_EQ(PerftChecked(b, 2, check), line.counts.at(2)) << line.fen;
    EXPECT_EQ(check.failure, "") << line.fen;
#if defined(__SANITIZE_ADDRESS__) || defined(VEX_SANITIZED)
    if (i < 960 && i % 10 != 0) continue;
#endif
    auto listed = line.counts.find(depth);
    if (listed == line.counts.end()) listed = line.counts.find(4);
    ASSERT_NE(listed, line.counts.end()) << line.fen;
    EXPECT_EQ(Perft(b, listed->first), listed->second) << line.fen << " depth " << listed->first;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, Chess960Suite, ::testing::Range(0, kShards));

}  // namespace
