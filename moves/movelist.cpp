// Choosing entries of a move list by score, and operations on move sequences.
#include <cstdlib>

#include "moves/move.h"

// Entries are chosen by linear scans that return pointers into the caller's list, while the
// sequence operations copy moves between fixed arrays and clamp their counts to fit.
MoveEntry* MoveListPickRandom(MoveList& list) {
  long long sum = 0;
  for (int i = 0; i < list.count; i++) sum += list.moves[i].score;
  // Drawn before the empty test, so even a call returning null uses up one random number.
  long long r = rand();
  if (list.count <= 0 || sum == 0) return nullptr;
  // Scores 3, 0, 2 sum to 5; a remainder of 3 passes the first two entries and picks the third.
  r %= sum;
  long long total = 0;
  for (int i = 0; i < list.count; i++) {
    total += list.moves[i].score;
    if (r < total) return &list.moves[i];
  }
  return &list.moves[list.count - 1];
}

MoveEntry* MoveListPickBest(MoveList& list) {
  MoveEntry* best = nullptr;
  int bestScore = -1;
  for (int i = 0; i < list.count; i++) {
    if (list.moves[i].score > bestScore) {
      bestScore = list.moves[i].score;
      best = &list.moves[i];
    }
  }
  return bestScore > 0 ? best : nullptr;
}

void MoveListPickSel(MoveList& list, MoveEntry* p) {
  MoveEntry* end = list.moves + list.count;
  MoveEntry* best = p;
  for (MoveEntry* q = p + 1; q < end; q++)
    if (q->score > best->score) best = q;
  // p must point at an entry, since it is read even when nothing follows.
  MoveEntry tmp = *p;
  *p = *best;
  *best = tmp;
}

void MoveSeqPrependMove(MoveSeq& dst, const MoveSeq& src, Move m) {
  // Capped at 249 to leave room for m; a full source loses its last move.
  int n = src.count < MoveSeqSize - 1 ? src.count : MoveSeqSize - 1;
  if (n < 0) n = 0;
  dst.moves[0] = m;
  for (int i = 0; i < n; i++) dst.moves[i + 1] = src.moves[i];
  dst.count = n + 1;
}

void MoveSeqShiftLeft(MoveSeq& dst, const MoveSeq& src) {
  int n = src.count > MoveSeqSize ? MoveSeqSize : src.count;
  if (n <= 0) {
    dst.count = 0;
    return;
  }
  for (int i = 1; i < n; i++) dst.moves[i - 1] = src.moves[i];
  dst.count = n - 1;
}
