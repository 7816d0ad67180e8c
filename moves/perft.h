// Leaf counting over the legal-move tree, the standard check of move generation.
#pragma once

#include <cstdint>

#include "board/board.h"

// Leaves of the legal-move tree of the given depth; the last ply is counted by the length
// of the legal move list.
uint64_t Perft(Board& b, int depth);

// Perft that asks `stop` now and then (every few thousand moves made) whether to end. Once it
// answers true the count ends at once, `*stopped` is set and the number returned is only
// part of the count; the board is left as it was.
uint64_t PerftUntil(Board& b, int depth, bool (*stop)(), bool* stopped);
