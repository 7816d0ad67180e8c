/*
 * Counts move-tree leaves by recursion, making and unmaking each move on one board.
 */
#include "moves/perft.h"

#include "moves/generate.h"
#include "moves/move.h"

uint64_t Perft(Board& b, int depth) {
  if (depth <= 0) return 1;
  MoveList list;
  GenMoves(b, list);
  if (depth == 1) return (uint64_t)list.count;
  // Stays 0 when mate or stalemate ends the line early.
  uint64_t nodes = 0;
  for (int i = 0; i < list.count; i++) {
    UndoRecord u;
    MoveMakeS(b, list.moves[i].move, u);
    nodes += Perft(b, depth - 1);
    MoveUnMakeS(b, u);
  }
  return nodes;
}
