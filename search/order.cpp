// Move ordering: list scores and the staged picker.
#include "search/order.h"

#include "eval/swap.h"
#include "moves/generate.h"
#include "search/givescheck.h"

namespace {

// Low 32 bits of a history counter, as a signed number.
inline int32_t HistoryScore(const SearchData& data, int side, Move m) {
  return static_cast<int32_t>(static_cast<uint32_t>(data.history[side][m & 0xFFF]));
}

// Centre bonus of a move: away from d5 and towards e4.
inline int CentreScore(Move m) { return taxicab[MoveFrom(m)][35] - taxicab[MoveTo(m)][28]; }

inline bool IsKiller(const SearchData& data, Move id, int ply) {
  if (id == data.killer1[ply] || id == data.killer2[ply]) return true;
  return ply > 2 && (id == data.killer1[ply - 2] || id == data.killer2[ply - 2]);
}

inline int PickCaptureScore(const Board& b, Move m) {
  return SwapOff(b, m) * 12 + Value[b.cboard[MoveTo(m)]];
}

// Every capture gets the bound of its score, pending; PickFrom finds the score itself.
void ScorePickCaptures(const Board& b, MoveList& list) {
  for (int i = 0; i < list.count; i++) {
    MoveEntry& e = list.moves[i];
    e.score = SwapBound(b, e.move) * 12 + Value[b.cboard[MoveTo(e.move)]];
    e.move |= MoveScorePending;
  }
}

inline int QuiesceCaptureScore(const Board& b, Move m) {
  const int swap = SwapOff(b, m);
  return swap < 0 ? -99999 : swap;
}

inline int QuietScore(const Board& b, const SearchData& data, Move m) {
  return CentreScore(m) + HistoryScore(data, b.side, m) + (MoveIsCastle(m) ? 500 : 0);
}

// Scores the quiet moves and makes the first choice of the selection rule on the way: the
// first entry with the greatest score changes places with the first entry.
void ScorePickQuiet(const Board& b, const SearchData& data, MoveList& list) {
  if (list.count == 0) return;
  int best = 0, top = list.moves[0].score = QuietScore(b, data, list.moves[0].move);
  for (int i = 1; i < list.count; i++) {
    MoveEntry& e = list.moves[i];
    const int score = QuietScore(b, data, e.move);
    e.score = score;
    const bool better = score > top;  // chosen without a branch
    best = better ? i : best;
    top = better ? score : top;
  }
  const MoveEntry chosen = list.moves[best];
  list.moves[best] = list.moves[0];
  list.moves[0] = chosen;
}

// Keeps of the quiet moves only those a futile node would make (a move that is not plain,
// makes a passer or gives check), in their order, when no two of them score the same: then
// the selection rule hands them out best first whatever else the list holds. Otherwise the
// list stays whole, as the order of equals depends on every entry.
void KeepThoseToMake(const Board& b, const SearchData& data, MoveList& list) {
  constexpr int kMost = 8;
  MoveEntry kept[kMost];
  CheckSquares checks;
  int n = 0;
  for (int i = 0; i < list.count; i++) {
    const Move m = list.moves[i].move;
    if (MoveIsPlain(m) && !MakesPasser(b, b.cboard[MoveFrom(m)], MoveTo(m)) &&
        !PlainMoveChecksAt(b, checks, m))
      continue;
    if (n == kMost) return;
    const int score = QuietScore(b, data, m);
    for (int j = 0; j < n; j++)
      if (kept[j].score == score) return;
    kept[n++] = {m, score};
  }
  for (int i = 0; i < n; i++) list.moves[i] = kept[i];
  list.count = n;
}

// Next entry of the list by the selection rule that is none of the passed-over identities.
// Captures are picked with their pending scores found as needed.
template <typename Select>
MoveEntry* PickFrom(PickState& state, MoveList& list, Move skip1, Move skip2, Move skip3,
                    Select select) {
  MoveEntry* const end = list.moves + list.count;
  while (state.cursor < end) {
    MoveEntry* e = select(state.cursor, end);
    state.cursor++;
    const Move id = e->move & MoveIdentityMask;
    if (id != skip1 && id != skip2 && id != skip3) return e;
  }
  return nullptr;
}

}  // namespace

void SortMoves(const Board& b, const SearchData& data, MoveList& list, int ply) {
  for (int i = 0; i < list.count; i++) {
    MoveEntry& e = list.moves[i];
    const Move id = e.move & MoveIdentityMask;
    const int from = MoveFrom(e.move), to = MoveTo(e.move);
    const int mover = b.cboard[from], victim = b.cboard[to], promo = MovePromotion(e.move);
    int score;
    if (id == data.hash_move[ply])
      score = 50000;
    else if (victim || promo)
      score = Value[victim] + Value[promo] - Value[mover] - 47999;
    else if (IsKiller(data, id, ply))
      score = -48999;
    else
      score = -49999;
    score += CentreScore(e.move) + HistoryScore(data, b.side, e.move);
    if (MakesPasser(b, mover, to)) score += 50;
    e.score = score;
  }
}

int SortCapturesMost(const Board& b, MoveList& list) {
  int most = 0;
  for (int i = 0; i < list.count; i++) {
    MoveEntry& e = list.moves[i];
    const int mover = b.cboard[MoveFrom(e.move)], victim = b.cboard[MoveTo(e.move)];
    const int bound = SwapBound(b, e.move);
    if (i == 0 || bound > most) most = bound;
    if (Value[mover] < Value[victim]) {
      e.score = Value[victim] - Value[mover];
    } else {
      e.score = bound;
      e.move |= MoveScorePending;
    }
  }
  return most;
}

void SortCaptures(const Board& b, MoveList& list) { SortCapturesMost(b, list); }

MoveEntry* PickCapture(const Board& b, MoveEntry* cursor, MoveEntry* end) {
  return PickSelectPending(cursor, end,
                           [&b](const MoveEntry& e) { return QuiesceCaptureScore(b, e.move); });
}

void SortRoot(const Board& b, MoveList& list) {
  for (int i = 0; i < list.count; i++) {
    MoveEntry& e = list.moves[i];
    const int to = MoveTo(e.move);
    const int mover = b.cboard[MoveFrom(e.move)], victim = b.cboard[to];
    int score;
    if (victim || MovePromotion(e.move))
      score = Value[mover] < Value[victim] ? Value[victim] - Value[mover] - 1000
                                           : SwapOff(b, e.move) - 1000;
    else
      score = SwapOff(b, e.move) - 3000;
    score += CentreScore(e.move);
    if (MakesPasser(b, mover, to)) score += 50;
    e.score = score;
  }
}

void PickStateInit(PickState& state) {
  state.stage = PickHash;
  state.futile_quiet = false;
  state.quiet.count = 0;
  state.captures.count = 0;
  state.cursor = state.quiet.moves;
}

int PhasePick(Board& b, const SearchData& data, PickState& state, MoveEntry*& entry, int ply) {
  const Move hash = data.hash_move[ply];
  const Move killer1 = data.killer1[ply], killer2 = data.killer2[ply];
  switch (state.stage) {
    case PickHash:
      state.stage = PickGenCaptures;
      if (hash != 0 && MoveIsPseudoLegal(b, hash)) {
        state.hash_entry.move = hash;
        state.hash_entry.score = 0;
        entry = &state.hash_entry;
        return 1;
      }
      [[fallthrough]];
    case PickGenCaptures:
      state.stage = PickCaptures;
      GenPseudoCaptures(b, state.captures);
      ScorePickCaptures(b, state.captures);
      state.cursor = state.captures.moves;
      [[fallthrough]];
    case PickCaptures:
      if ((entry = PickFrom(state, state.captures, hash, hash, hash,
                            [&b](MoveEntry* cursor, MoveEntry* end) {
                              // The last capture needs no score of its own to be chosen.
                              if (cursor + 1 == end) {
                                cursor->move &= ~MoveScorePending;
                                return cursor;
                              }
                              return PickSelectPending(cursor, end, [&b](const MoveEntry& e) {
                                return PickCaptureScore(b, e.move);
                              });
                            })) != nullptr)
        return 1;
      state.stage = PickKiller1;
      [[fallthrough]];
    case PickKiller1:
      state.stage = PickKiller2;
      if (killer1 != 0 && killer1 != hash && MoveIsPseudoLegal(b, killer1)) {
        state.killer1_entry.move = killer1;
        state.killer1_entry.score = 0;
        entry = &state.killer1_entry;
        return 1;
      }
      [[fallthrough]];
    case PickKiller2:
      state.stage = PickGenQuiet;
      if (killer2 != 0 && killer2 != hash && MoveIsPseudoLegal(b, killer2)) {
        state.killer2_entry.move = killer2;
        state.killer2_entry.score = 0;
        entry = &state.killer2_entry;
        return 1;
      }
      [[fallthrough]];
    case PickGenQuiet:
      state.stage = PickQuiet;
      GenPseudoNonCaptures(b, state.quiet);
      if (state.futile_quiet) KeepThoseToMake(b, data, state.quiet);
      ScorePickQuiet(b, data, state.quiet);
      state.cursor = state.quiet.moves;
      if (state.quiet.count > 0) {
        entry = state.cursor++;
        const Move id = entry->move & MoveIdentityMask;
        if (id != hash && id != killer1 && id != killer2) return 1;
      }
      [[fallthrough]];
    case PickQuiet:
      return (entry = PickFrom(state, state.quiet, hash, killer1, killer2, PickSelect)) !=
             nullptr;
    default:
      return 0;
  }
}

int PhasePick1(PickState& state, MoveEntry*& entry) {
  if (state.stage == PickHash) {
    state.stage = PickQuiet;
    state.cursor = state.quiet.moves;
  }
  if (state.stage != PickQuiet) return 0;
  MoveEntry* const end = state.quiet.moves + state.quiet.count;
  if (state.cursor >= end) return 0;
  entry = PickSelect(state.cursor, end);
  state.cursor++;
  return 1;
}
