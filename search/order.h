// Move ordering: scores for whole move lists, and the staged picker that hands the search
// one move at a time (table move, captures, killers, quiet moves by history).
#pragma once

#include <cstdint>

#include "board/board.h"
#include "moves/move.h"
#include "records/search_records.h"

// Picker stages (values of PickState::stage).
enum PickStage : uint32_t {
  PickHash = 1,
  PickGenCaptures = 2,
  PickCaptures = 3,
  PickKiller1 = 4,
  PickKiller2 = 5,
  PickGenQuiet = 6,
  PickQuiet = 8,
};

struct PickState {
  uint32_t stage;
  // Set by the caller before a pick: every plain quiet move that gives no check and makes no
  // passer will be passed over unmade, so when the quiet moves are generated the others may
  // be all that is kept.
  bool futile_quiet;
  MoveList quiet;     // quiet moves, or the check evasions placed there by the caller
  MoveList captures;
  MoveEntry killer1_entry, killer2_entry, hash_entry;
  MoveEntry* cursor;
};

// Scores a fully generated list (check evasions) in place.
void SortMoves(const Board& board, const SearchData& data, MoveList& list, int ply);
// Scores quiescence captures in place. A capture by a man worth at least its victim gets
// the bound of its score, marked pending: PickCapture finds its own score once it matters.
void SortCaptures(const Board& board, MoveList& list);
// SortCaptures, returning the most any capture of the non-empty list can win (SwapBound).
int SortCapturesMost(const Board& board, MoveList& list);
// Scores the legal root moves in place.
void SortRoot(const Board& board, MoveList& list);

void PickStateInit(PickState& state);
// Next move of the staged order: 1 and the entry, or 0 when no move is left.
int PhasePick(Board& board, const SearchData& data, PickState& state, MoveEntry*& entry,
              int ply);
// Best remaining entry of state.quiet (filled by the caller): 1 and the entry, or 0.
int PhasePick1(PickState& state, MoveEntry*& entry);

// A pawn move to a square with no enemy pawn ahead on its own or the neighbouring files;
// `mover` is the piece on the origin square before the move.
inline bool MakesPasser(const Board& b, int mover, int to) {
  return mover == pawn && !(bitboards.PassedZone[b.side][to] & b.pieceset[b.side ^ 1][pawn]);
}

// The most an exchange can win, and so an upper bound of SwapOff: its first capture (a
// promotion's gain, an en passant pawn, or the victim), as nothing forces the other side to
// answer.
inline int SwapBound(const Board& b, Move m) {
  if (const int promo = MovePromotion(m)) return Value[promo] - 100;
  if (m & MoveEnPassant) return 100;
  return Value[b.cboard[MoveTo(m)]];
}

// Bit 30 of an entry's move, beyond every move bit: the entry's score is an upper bound of its
// own, which is still to be found.
constexpr Move MoveScorePending = 0x40000000;

// One step of PickFirstBest, without a branch on the score.
inline void PickBetter(MoveEntry* p, MoveEntry*& best, int& top) {
  const bool better = p->score > top;
  best = better ? p : best;
  top = better ? p->score : top;
}

// The first entry with the greatest score from `cursor` (a list entry) to `end`; four
// entries a round.
inline MoveEntry* PickFirstBest(MoveEntry* cursor, MoveEntry* end) {
  MoveEntry* best = cursor;
  int top = cursor->score;
  MoveEntry* p = cursor + 1;
  for (; end - p >= 4; p += 4) {
    PickBetter(p, best, top);
    PickBetter(p + 1, best, top);
    PickBetter(p + 2, best, top);
    PickBetter(p + 3, best, top);
  }
  for (; p < end; p++) PickBetter(p, best, top);
  return best;
}

// The selection rule: the first entry with the greatest score from `cursor` to the end of
// the list changes places with the entry at the cursor, which is returned.
inline MoveEntry* PickSelect(MoveEntry* cursor, MoveEntry* end) {
  MoveEntry* const best = PickFirstBest(cursor, end);
  const MoveEntry chosen = *best;
  *best = *cursor;
  *cursor = chosen;
  return cursor;
}

// PickSelect over a list in which some scores are pending: a pending entry that would be
// chosen gets its own score from `exact` and the choice is made again. The entry chosen is
// the one PickSelect chooses with every score known, and the list is left in the same order.
template <typename Exact>
inline MoveEntry* PickSelectPending(MoveEntry* cursor, MoveEntry* end, Exact exact) {
  for (;;) {
    MoveEntry* const best = PickFirstBest(cursor, end);
    if (!(best->move & MoveScorePending)) {
      const MoveEntry chosen = *best;
      *best = *cursor;
      *cursor = chosen;
      return cursor;
    }
    best->move &= ~MoveScorePending;
    best->score = exact(*best);
  }
}

// The next quiescence capture of a list scored by SortCaptures.
MoveEntry* PickCapture(const Board& board, MoveEntry* cursor, MoveEntry* end);
