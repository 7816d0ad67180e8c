// Every position of the tree below a board, for tests that compare two ways of computing the
// same thing at each node.
#pragma once

#include <string>

#include "board/fen.h"
#include "moves/generate.h"
#include "moves/move.h"

// Runs check(b) on `b` and on every position up to `depth` plies below it until one gives a
// text: that text and the position's FEN, or "" when every check gives "".
template <typename Check>
std::string TreeFirstFailure(Board& b, int depth, Check check) {
  const std::string what = check(b);
  if (!what.empty()) {
    char fen[FenBufferSize];
    BoardToFen(b, fen);
    return what + " at " + fen;
  }
  if (depth == 0) return "";
  MoveList list;
  GenMoves(b, list);
  for (int i = 0; i < list.count; i++) {
    Move m = list.moves[i].move;
    UndoRecord u;
    MoveMakeS(b, m, u);
    const std::string failure = TreeFirstFailure(b, depth - 1, check);
    MoveUnMakeS(b, u);
    if (!failure.empty()) return failure;
  }
  return "";
}
