// Static exchange evaluation of a move: the evaluation's hanging-piece test and the search's
// move ordering and pruning both ask it.
#pragma once

#include "board/board.h"
#include "moves/move.h"

// Material gain of `move` for the side making it, after the best sequence of captures and
// recaptures on its destination (piece values; positive is good for the mover).
int SwapOff(const Board& board, Move move);
