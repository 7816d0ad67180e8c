// Leaf counting over the legal-move tree, the standard check of move generation.
#pragma once

#include <cstdint>

#include "board/board.h"

// Leaves of the legal-move tree of the given depth; the last ply is counted by the length
// of the legal move list.
uint64_t Perft(Board& b, int depth);
