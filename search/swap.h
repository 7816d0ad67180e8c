// Static exchange evaluation of a move.
#pragma once

#include "board/board.h"
#include "moves/move.h"

// Material gain of `move` for the side making it, after the best sequence of captures and
// recaptures on its destination (piece values; positive is good for the mover).
int SwapOff(const Board& board, Move move);
