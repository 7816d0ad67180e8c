// The piece terms of positions evaluated before: the attack-map stage is the dearest part
// of the evaluation, and the same position is often evaluated again within a search.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "settings/per_thread.h"

// What the piece terms of a position read besides its men: the side to move (in the key),
// the phase, the computer's side and the pawn sets of the pawn stage. An entry answers only
// when all of them are as they were.
struct PieceCacheEntry {
  uint64_t key;  // position key
  BitBoard passed[2], weak[2];
  int32_t score;
  int16_t phase, computer_side;
};
// 96 KB: a larger table is hit more often but misses the processor's caches, and the
// search got slower with 8192 entries than with none.
enum { kPieceCacheEntries = 2048 };
// One table per thread: each search thread evaluates on its own.
extern PER_THREAD PieceCacheEntry PieceCache[kPieceCacheEntries];

// Empties this thread's table.
void PieceCacheClear();

inline PieceCacheEntry& PieceCacheSlot(const Board& b) {
  return PieceCache[b.hashkey & (kPieceCacheEntries - 1)];
}

inline bool PieceCacheHolds(const PieceCacheEntry& e, const Board& b, int computer_side,
                            const BitBoard passed[2], const BitBoard weak[2]) {
  return e.key == b.hashkey && e.phase == b.phase && e.computer_side == computer_side &&
         e.passed[0] == passed[0] && e.passed[1] == passed[1] && e.weak[0] == weak[0] &&
         e.weak[1] == weak[1];
}

inline void PieceCacheStore(PieceCacheEntry& e, const Board& b, int computer_side,
                            const BitBoard passed[2], const BitBoard weak[2], int score) {
  e.key = b.hashkey;
  e.phase = static_cast<int16_t>(b.phase);
  e.computer_side = static_cast<int16_t>(computer_side);
  for (int c = 0; c < 2; c++) {
    e.passed[c] = passed[c];
    e.weak[c] = weak[c];
  }
  e.score = score;
}
