// The transposition table written and read by several threads at once, without locks:
// whatever a probe finds belongs to the key it asked for.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "board/board.h"
#include "search/table.h"

namespace {

// The score and move every store of `key` writes.
int ScoreOf(uint64_t key) { return static_cast<int>(key % 8000) - 4000; }
Move MoveOf(uint64_t key) { return static_cast<Move>((key >> 20) & 0xFFF); }

// Stores and probes keys of a small set, so that threads keep meeting in the same slots;
// counts the probes that found an entry of another key's data.
void Hammer(unsigned seed, int& wrong) {
  Board b{};
  uint64_t x = seed * 0x9E3779B97F4A7C15ULL + 1;
  for (int i = 0; i < 200000; i++) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    b.hashkey = (x % 5000) * 0xD6E8FEB86659FD93ULL | 1;
    if (i % 3 == 0) {
      TTablePut(TTable, b, 1 + static_cast<int>(x % 40), 1, -99999, 99999, ScoreOf(b.hashkey),
                MoveOf(b.hashkey));
    } else {
      int score = 0;
      Move move = 0;
      if (TTableGet(TTable, b, 0, 1, score, move) != NOTFOUND &&
          (score != ScoreOf(b.hashkey) || move != MoveOf(b.hashkey)))
        wrong++;
    }
  }
}

}  // namespace

TEST(SharedTable, ProbesOnSeveralThreadsFindOnlyTheirOwnKeysData) {
  TTableSetSize(TTable, 2048);
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < wrong.size(); t++) threads.emplace_back(Hammer, t + 1, std::ref(wrong[t]));
  for (std::thread& t : threads) t.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
  TTableClear(TTable);
}
