// Iterative deepening and the root search.
#include "search/root.h"

#include "moves/generate.h"

// Placeholder until the search lands: the first legal move.
void Iterate(Board& board, SearchParams& params, SearchStats& stats) {
  (void)params;
  SearchStatsInit(stats);
  MoveList list;
  GenMoves(board, list);
  stats.root_move = list.count > 0 ? list.moves[0].move : 0;
}
