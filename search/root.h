// The entry point of a search: time allocation, iterative deepening with aspiration
// windows, and the root search over the legal moves.
#pragma once

#include "board/board.h"
#include "moves/move.h"
#include "records/search_records.h"

// Searches `board` within the limits of `params`. On return the position is as it was,
// stats holds root_move (0 without a legal move), root_score, elapsed and the counters, and
// params the search_time and max_time used. Pondering and analysis are the same call with
// FLAG_PONDERING set; input ends them.
void Iterate(Board& board, SearchParams& params, SearchStats& stats);
// A helper thread's search of `board`: the same iterations, odd-numbered helpers one ply
// deeper, until the first thread stops it; it only feeds the table.
void IterateHelper(Board& board, SearchParams& params, SearchData& data, SearchStats& stats,
                   int helper);
// One root search at data.depth within data.alpha .. data.beta over the legal root moves.
void SearchRoot(Board& board, SearchParams& params, SearchData& data, SearchStats& stats,
                MoveList& list);
// Sets params.search_time and max_time for the position's side to move, logging the figures.
void SearchAllocateTime(const Board& board, SearchParams& params);
// The principal variation of the last search, its root move first when it has one.
const MoveSeq& SearchRootLine();
// The depth of the last search's last completed iteration; 0 when none completed.
int SearchRootDepth();
