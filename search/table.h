// The transposition table: results of earlier searches by position key, in clusters of
// four entries, aged once per search so that old entries go first.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/board.h"
#include "moves/move.h"

constexpr int ClusterSize = 4;

// Bound kinds of an entry, and the probe results.
enum TTKind : uint8_t {
  NOTFOUND = 0,    // empty entry, or no entry holds the key
  QUIESCENT = 1,   // stored with depth 0
  LOWERBOUND = 2,  // the true score is at least the stored one
  UPPERBOUND = 3,  // the true score is at most the stored one
  EXACTSCORE = 4,  // the stored score lay inside the window
  POORDRAFT = 7,   // probe only: an entry searched less deep than asked
};

// One entry as read from or written to a slot.
struct HashEntry {
  uint64_t key;
  Move move;
  int16_t score;  // mate scores as a distance from the storing node
  uint16_t age;
  uint8_t kind;
  uint8_t depth;
};

// A slot as the search threads share it, without locks: `data` packs move, score, kind and
// depth, and `lock` holds the key XOR data, so a slot that two threads wrote at once reads
// as some other position's. The age only steers replacement and is not checked.
struct HashSlot {
  std::atomic<uint64_t> lock;
  std::atomic<uint64_t> data;
  std::atomic<uint16_t> age;
};

struct TTableRecord {
  uint32_t slots;  // mask + ClusterSize
  uint64_t mask;   // 2^k - 1; a key's home slot is key & mask
  HashSlot* slot;  // null when cleared
  uint16_t age;    // search generation
};

extern TTableRecord TTable;

// The entry a slot holds; its key is 0 when the slot is empty.
HashEntry TTableRead(const HashSlot& slot);
void TTableWrite(HashSlot& slot, const HashEntry& entry);

// Sizes to the largest power of two not above `requested` (at least 2048) plus a cluster,
// allocates, then frees the old array; prints the size lines. Ends the program with status 1
// when the memory cannot be had.
void TTableSetSize(TTableRecord& table, uint32_t requested);
// TTableSetSize that keeps the old table and returns false when the new one cannot be had.
bool TTableTrySetSize(TTableRecord& table, uint32_t requested);
// TTableSetSize with megabytes * 1048576 / 24 slots.
void TTableSetSizeMb(TTableRecord& table, uint32_t megabytes);
// The slot count TTableSetSizeMb asks for: at most the largest 32-bit count, never wrapped.
uint32_t TTableSlotsForMb(uint32_t megabytes);
// TTableSetSizeMb without messages that keeps the old table when the new one cannot be had;
// false then.
bool TTableTrySetSizeMb(TTableRecord& table, uint32_t megabytes);
// Frees the array; size and age become 0.
void TTableClear(TTableRecord& table);
// Every entry empty; size and age stay.
void TTableZero(TTableRecord& table);
// `salt` gives a search a key space of its own (0: the position's own keys).
void TTablePut(TTableRecord& table, const Board& board, int depth, int ply, int alpha, int beta,
               int score, Move move, uint64_t salt = 0);
// Returns the bound kind (TTKind) and, when an entry was found, its score and move.
int TTableGet(const TTableRecord& table, const Board& board, int depth, int ply, int& score,
              Move& move, uint64_t salt = 0);
// Per mille of the entries stored by the current search, from the first thousand slots.
int TTableHashfull(const TTableRecord& table);
// Prints the entries of the position (the show hash command).
void TTShow(const TTableRecord& table, Board& board);
