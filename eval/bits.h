// Small set helpers shared by the evaluation files.
#pragma once

#include "board/board.h"

static inline BitBoard sqbit(int sq) { return bitboards.SquareBit[sq]; }

// Highest-numbered square of a non-empty set (the least significant bit).
static inline int lastsq(BitBoard b) { return 63 - __builtin_ctzll(b); }
