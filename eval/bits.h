// Small set helpers shared by the evaluation files.
#pragma once

#include "board/board.h"

// The set of one square (bitboards.SquareBit computed, so that constant squares fold).
static inline constexpr BitBoard sqbit(int sq) { return 0x8000000000000000ULL >> sq; }

// Highest-numbered square of a non-empty set (the least significant bit).
static inline int lastsq(BitBoard b) { return 63 - __builtin_ctzll(b); }
// Takes the highest-numbered square out of a non-empty set and returns it: for the loops whose
// result does not depend on the order of the squares, where clearing the lowest bit is
// quicker than PopFirst.
static inline int PopLast(BitBoard& b) {
  const int sq = lastsq(b);
  b &= b - 1;
  return sq;
}

constexpr BitBoard kFileA = 0x8080808080808080ULL;
constexpr BitBoard kFileH = 0x0101010101010101ULL;

// The squares the pawns of `side` in `pawns` attack.
static inline BitBoard PawnAttacks(int side, BitBoard pawns) {
  if (side == 0) return ((pawns & ~kFileA) >> 7) | ((pawns & ~kFileH) >> 9);
  return ((pawns & ~kFileH) << 7) | ((pawns & ~kFileA) << 9);
}
