// X-ray attacks of sliders: the true attacks, with every line whose first man may be seen
// through continued past it. Inline, because the piece terms run them for every man.
#pragma once

#include "eval/bits.h"

// Directions 2, 3, 6 and 7 run towards higher square numbers.
static inline bool RayAscends(int dir) { return dir == 2 || dir == 3 || dir == 6 || dir == 7; }

// The ray from sq in direction dir, stopped at (and including) the nearest occupied square
// that is not in `see_through`.
static inline BitBoard XRay(const Board& b, int sq, int dir, BitBoard see_through) {
  const BitBoard ray = bitboards.RayMask[sq][dir];
  const BitBoard stops = ray & b.blocker & ~see_through;
  if (!stops) return ray;
  const int first = RayAscends(dir) ? leadz(stops) : lastsq(stops);
  return bitboards.LineTo[sq][first];
}

// `seen` is the true attack set of a slider on sq along some lines. A line ending on a man
// in `see_through` is replaced by its x-ray; the other lines already end where x-rays do.
static inline BitBoard XRayExtend(const Board& b, int sq, BitBoard seen, BitBoard see_through) {
  BitBoard a = seen;
  for (BitBoard hit = seen & see_through; hit;) {
    const int h = PopLast(hit);
    a |= XRay(b, sq, directions[sq][h], see_through);
  }
  return a;
}

// X-ray attacks from the true diagonal (`diag`) and rank-and-file (`lines`) attacks of a
// slider of the side whose men are `own`: diagonals see through its bishops and queens,
// ranks and files through its rooks and queens.
static inline BitBoard XRayDiagonals(const Board& b, int sq, BitBoard diag, const BitBoard* own) {
  return XRayExtend(b, sq, diag, own[3] | own[5]);
}
static inline BitBoard XRayLines(const Board& b, int sq, BitBoard lines, const BitBoard* own) {
  return XRayExtend(b, sq, lines, own[4] | own[5]);
}
