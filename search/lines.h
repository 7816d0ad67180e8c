// The root lines of a search that looks for several: the best few root moves, each with a
// line and an exact score of its own, best first.
#pragma once

#include "moves/move.h"

struct RootLine {
  Move move;
  int score;  // from the side to move's view
  MoveSeq pv;  // starts with `move`
  int depth;   // of the iteration that found it
};

enum { kRootLinesMax = 256 };

struct RootLines {
  RootLine line[kRootLinesMax];
  int count;
};

// The entries of `list` whose moves are in no line of `lines`.
void RootLinesRest(const MoveList& list, const RootLines& lines, MoveList& rest);
// Best score first; lines of equal score keep their order.
void RootLinesSort(RootLines& lines);
// The root order for the next iteration: the lines best first, then the other moves of
// `rest` (the last line's search) in their order and with their scores.
void RootLinesOrder(const RootLines& lines, const MoveList& rest, MoveList& list);
