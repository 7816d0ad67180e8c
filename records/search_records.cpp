// Set-up of the search records.
#include "records/search_records.h"

#include <cstring>

void SearchDataInit(SearchData& data, const Board& board) {
  memset(&data, 0, sizeof(data));
  const BitBoard pawns = board.pieceset[0][1] | board.pieceset[1][1];
  data.root_pawns = bitcount(pawns);
  // Kings count here: the initial position gives 32 - 16 = 16.
  data.root_men = bitcount(board.blocker) - data.root_pawns;
  // Seen from the side to move, so positive means it is ahead in material.
  data.root_balance = board.material[board.side] - board.material[board.side ^ 1];
}

void SearchStatsInit(SearchStats& stats) { memset(&stats, 0, sizeof(stats)); }
