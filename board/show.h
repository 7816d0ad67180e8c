// Text pictures of a position and of single tables, for a person at a terminal and for
// the diagnostics.
#pragma once

#include <cstdint>

#include "board/board.h"

// Key history, key, repetition count, FEN, side/rights line and diagram; printed only in
// console mode (always logged).
void BoardShow(const Board& b);
// Side/rights line and diagram, always printed.
void ShowSmallBoard(const Board& b);
// One set of squares as a diagram of "1 " and ". ".
void ShowBitBoard(const BitBoard* set);
// The cboard array as upper-case letters ("." for empty).
void ShowCBoard(const Board& b);
// The mvboard array as numbers.
void ShowMvboard(const Board& b);
// "Hashkey = " with the upper and then the lower 32 bits in hexadecimal.
void HashKeyShow(uint64_t key);
