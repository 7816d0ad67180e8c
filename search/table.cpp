// The transposition table.
#include "search/table.h"

#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "moves/notation.h"
#include "search/tablebase.h"
#include "settings/log.h"

// Probes and stores share one path: the position key XOR a salt, masked, gives a home slot, and
// the four slots from there are read through TTableRead, which undoes the packing and key XOR of
// TTableWrite. A store overwrites the entry with the same key or else the one ranked most
// expendable by age, depth and kind. Mate scores are shifted by ply on the way in and back on the
// way out. All sizing goes through one replacement routine that allocates before it frees. Probing
// and storing need a sized table, while zeroing, showing and the fill figure accept an empty one.
TTableRecord TTable;

namespace {

// Mate scores are kept as a distance from the node that stores them; tablebase scores carry
// no distance and are kept as they are.
inline int MateToTable(int score, int ply) {
  // With M the score of mate at the root, a mate 9 plies from the root found at ply 5 is M - 9 and
  // is stored as M - 4; read back at ply 3 it becomes M - 7, still four plies below the node.
  if (score > kTbWinScore) return score + ply;
  if (score < -kTbWinScore) return score - ply;
  return score;
}
inline int MateFromTable(int score, int ply) {
  if (score > kTbWinScore) return score - ply;
  if (score < -kTbWinScore) return score + ply;
  return score;
}

[[noreturn]] void TTableOutOfMemory() {
  Output("Not enough memory for transposition table,\n");
  LogLock(LogDefault);
  if (LogDefault.file != nullptr) fflush(LogDefault.file);
  LogUnlock(LogDefault);
  // _Exit skips the flushing that exit does, so the log and stdout are flushed by hand or the
  // message could be lost.
  fflush(stdout);
  _Exit(1);
}

inline uint64_t TTablePack(const HashEntry& e) {
  // The score goes through uint16_t first: a negative one widened directly would spread its sign
  // bits over kind and depth.
  return static_cast<uint32_t>(e.move) | static_cast<uint64_t>(static_cast<uint16_t>(e.score)) << 32 |
         static_cast<uint64_t>(e.kind) << 48 | static_cast<uint64_t>(e.depth) << 56;
}

}  // namespace

HashEntry TTableRead(const HashSlot& slot) {
  const uint64_t data = slot.data.load(std::memory_order_relaxed);
  HashEntry e;
  // XOR with data recovers the key only if both words come from the same write; a zeroed slot
  // gives key 0 and kind NOTFOUND.
  e.key = slot.lock.load(std::memory_order_relaxed) ^ data;
  e.move = static_cast<Move>(static_cast<uint32_t>(data));
  e.score = static_cast<int16_t>(static_cast<uint16_t>(data >> 32));
  e.kind = static_cast<uint8_t>(data >> 48);
  e.depth = static_cast<uint8_t>(data >> 56);
  e.age = slot.age.load(std::memory_order_relaxed);
  return e;
}

void TTableWrite(HashSlot& slot, const HashEntry& e) {
  const uint64_t data = TTablePack(e);
  slot.lock.store(e.key ^ data, std::memory_order_relaxed);
  slot.data.store(data, std::memory_order_relaxed);
  slot.age.store(e.age, std::memory_order_relaxed);
}

void TTableClear(TTableRecord& table) {
  free(table.slot);
  table.slot = nullptr;
  table.slots = 0;
  table.mask = 0;
  table.age = 0;
}

// The mask of a table for `requested` slots: the largest power of two not above it, at
// least 2048, minus one.
static uint64_t TTableMaskFor(uint32_t requested) {
  const uint32_t n = requested < 2048 ? 2048 : requested;
  // Doubling in 64 bits cannot wrap, even for the largest request. A request of 5000 gives 4096
  // and so mask 4095.
  uint64_t power = 1;
  while (power * 2 <= n) power *= 2;
  return power - 1;
}

// A zeroed table of mask + ClusterSize slots in place of the old one, which stays when the
// new one cannot be had.
static bool TTableReplace(TTableRecord& table, uint64_t mask) {
  // The extra ClusterSize slots let a cluster start at the last home slot, index mask, and run on
  // without wrapping round.
  const uint32_t slots = static_cast<uint32_t>(mask + ClusterSize);
  // 64-bit arithmetic: a 32-bit build refuses what it cannot address instead of wrapping.
  if (static_cast<uint64_t>(slots) * sizeof(HashSlot) > SIZE_MAX) return false;
  // Zero bytes read back as empty entries, so no TTableZero is needed. Old and new arrays exist
  // together until TTableClear, which also resets the age.
  HashSlot* slot = static_cast<HashSlot*>(calloc(slots, sizeof(HashSlot)));
  if (slot == nullptr) return false;
  TTableClear(table);
  table.slot = slot;
  table.mask = mask;
  table.slots = slots;
  return true;
}

bool TTableTrySetSize(TTableRecord& table, uint32_t requested) {
  const uint64_t mask = TTableMaskFor(requested);
  OutputConsole("Adjusting HashSize to %d slots\n", static_cast<int>(mask + ClusterSize));
  if (!TTableReplace(table, mask)) return false;
  OutputConsole("Transposition table:  Entries=%dK Size=%dK\n",
                static_cast<int>(table.slots / 1024),
                static_cast<int>(static_cast<uint64_t>(table.slots) * 24 / 1024));
  return true;
}

void TTableSetSize(TTableRecord& table, uint32_t requested) {
  if (!TTableTrySetSize(table, requested)) TTableOutOfMemory();
}

uint32_t TTableSlotsForMb(uint32_t megabytes) {
  // Formed in 64 bits, so 4096 MB and more ask for that much instead of wrapping around;
  // counts beyond the 32-bit slot range ask for the largest one.
  const uint64_t slots = static_cast<uint64_t>(megabytes) * 1048576 / 24;
  return slots > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(slots);
}

void TTableSetSizeMb(TTableRecord& table, uint32_t megabytes) {
  TTableSetSize(table, TTableSlotsForMb(megabytes));
}

bool TTableTrySetSizeMb(TTableRecord& table, uint32_t megabytes) {
  return TTableReplace(table, TTableMaskFor(TTableSlotsForMb(megabytes)));
}

void TTableZero(TTableRecord& table) {
  if (table.slot == nullptr) return;
  const HashEntry empty{};
  for (uint32_t i = 0; i < table.slots; i++) TTableWrite(table.slot[i], empty);
}

int TTableGet(const TTableRecord& table, const Board& board, int depth, int ply, int& score,
              Move& move, uint64_t salt) {
  const uint64_t key = board.hashkey ^ salt;
  const HashSlot* slot = table.slot + (key & table.mask);
  for (int i = 0; i < ClusterSize; i++, slot++) {
    const HashEntry e = TTableRead(*slot);
    if (e.key != key) continue;
    move = e.move;
    score = e.score;
    // Move and score are already set here, so a shallow hit still hands the caller a move; on
    // NOTFOUND both stay untouched.
    if (e.depth == 0) return QUIESCENT;
    // A mate score is accepted from any nonzero depth, as searching deeper is not needed to trust
    // a forced mate.
    const bool mate = score > kMateBound || score < -kMateBound;
    if (e.depth < static_cast<uint8_t>(depth) && !mate) return POORDRAFT;
    score = MateFromTable(score, ply);
    return e.kind;
  }
  return NOTFOUND;
}

void TTablePut(TTableRecord& table, const Board& board, int depth, int ply, int alpha, int beta,
               int score, Move move, uint64_t salt) {
  const uint64_t key = board.hashkey ^ salt;
  HashSlot* first = table.slot + (key & table.mask);
  HashSlot* chosen = first;
  uint32_t best = 0;
  for (int i = 0; i < ClusterSize; i++) {
    const HashEntry e = TTableRead(first[i]);
    if (e.key == key) {
      // A match ends the scan and is overwritten whatever its depth, so one position does not fill
      // several slots of its cluster.
      chosen = first + i;
      break;
    }
    // The highest value is replaced. At the current age an empty slot scores 255 << 11 = 522240, a
    // depth 10 lower bound 245 << 9 = 125440 and an exact score 245 << 7 = 31360; the same exact
    // entry one search older scores 8419968 and goes before the empty slot.
    const uint32_t value =
        ((255u - e.depth) + static_cast<uint32_t>(table.age - e.age) * 65536u) << (11 - e.kind);
    if (i == 0 || value > best) {
      best = value;
      chosen = first + i;
    }
  }
  HashEntry e;
  e.key = key;
  e.depth = static_cast<uint8_t>(depth);
  e.move = move;
  e.age = table.age;
  // Tested after narrowing to a byte, so kind QUIESCENT and stored depth 0 go together, as
  // TTableGet expects.
  if (static_cast<uint8_t>(depth) == 0)
    e.kind = QUIESCENT;
  else if (score >= beta)
    e.kind = LOWERBOUND;
  else if (score > alpha)
    e.kind = EXACTSCORE;
  else
    e.kind = UPPERBOUND;
  e.score = static_cast<int16_t>(MateToTable(score, ply));
  TTableWrite(*chosen, e);
}

void TTShow(const TTableRecord& table, Board& board) {
  static const char* const kWords[8] = {"NOTFOUND ",   "QUIESCENT ",  "LOWERBOUND ",
                                        "UPPERBOUND ", "EXACTSCORE ", "UNKNOWN ",
                                        "UNKNOWN ",    "POORDRAFT "};
  Output("Age=%u Hash=%llx \n", static_cast<unsigned>(table.age),
         static_cast<unsigned long long>(board.hashkey));
  if (table.slot != nullptr) {
    // The lookup uses the unsalted key, so entries stored under a nonzero salt do not appear, and
    // scores print in their stored form, without the ply shift.
    const HashSlot* slot = table.slot + (board.hashkey & table.mask);
    for (int i = 0; i < ClusterSize; i++, slot++) {
      const HashEntry e = TTableRead(*slot);
      if (e.key != board.hashkey) continue;
      Output("%s", e.kind < 8 ? kWords[e.kind] : "UNKNOWN ");
      if (e.kind != NOTFOUND)
        Output("move=%s score=%d depth=%d age=%u\n", AlgbrMove(e.move), e.score, e.depth,
               static_cast<unsigned>(e.age));
    }
  }
  Output("\n");
}

int TTableHashfull(const TTableRecord& table) {
  if (table.slot == nullptr) return 0;
  // Entries left by earlier searches do not count, so the figure starts low again once the age
  // moves on; 250 current entries in 1000 slots give 250.
  const uint32_t sample = table.slots < 1000 ? table.slots : 1000;
  int used = 0;
  for (uint32_t i = 0; i < sample; i++)
    if (TTableRead(table.slot[i]).kind != NOTFOUND && TTableRead(table.slot[i]).age == table.age)
      used++;
  return static_cast<int>(used * 1000 / sample);
}
