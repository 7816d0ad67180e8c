// Keeping and ordering the root lines.
#include "search/lines.h"

// Moves already in a line are filtered out before the next line is searched; finished lines are
// then sorted and lead the root order of the next iteration.
static bool RootLinesHave(const RootLines& lines, Move move) {
  for (int i = 0; i < lines.count; i++)
    if (lines.line[i].move == move) return true;
  return false;
}

void RootLinesRest(const MoveList& list, const RootLines& lines, MoveList& rest) {
  rest.count = 0;
  for (int i = 0; i < list.count; i++)
    if (!RootLinesHave(lines, list.moves[i].move)) rest.moves[rest.count++] = list.moves[i];
}

void RootLinesSort(RootLines& lines) {
  for (int i = 1; i < lines.count; i++) {
    const RootLine moving = lines.line[i];
    int j = i;
    // The strict comparison stops at equals, so scores 30, 50, 50 become 50, 50, 30 with the
    // earlier 50 still first.
    for (; j > 0 && lines.line[j - 1].score < moving.score; j--) lines.line[j] = lines.line[j - 1];
    lines.line[j] = moving;
  }
}

void RootLinesOrder(const RootLines& lines, const MoveList& rest, MoveList& list) {
  constexpr int kFirst = 1000000;  // above any score a root move gets
  list.count = 0;
  for (int i = 0; i < lines.count; i++) {
    list.moves[list.count].move = lines.line[i].move;
    list.moves[list.count++].score = kFirst - i;
  }
  // `rest` was filtered before the last line was searched, so it still holds that line's move.
  for (int i = 0; i < rest.count; i++)
    if (!RootLinesHave(lines, rest.moves[i].move)) list.moves[list.count++] = rest.moves[i];
}
