// The chance of a win, a draw and a loss that a score stands for, from a model fitted to
// vexchess's own games (bench/wdl_fit.py): the further a score is from an even game, the
// likelier its side wins, and the more pieces are on the board, the less a lead is sure.
#pragma once

#include "board/board.h"

struct WdlChances {
  int win, draw, loss;  // per mille, summing to 1000
};

// The pieces on the board but pawns and kings, counted knight and bishop 1, rook 2, queen 4;
// at most 24.
int WdlPhase(const Board& board);
// The chances for the side whose score it is (mate scores give a sure win or loss).
WdlChances WdlOf(int score, int phase);
