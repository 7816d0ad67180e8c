// The search on several threads: the first thread is the one that runs Iterate; the helpers
// search the same root at the same time, sharing only the transposition table, and stop
// when the first thread's search ends.
#pragma once

#include "board/board.h"
#include "records/search_records.h"

enum { kHelpersThreadsMax = 256 };

// The number of search threads the next searches use (1 .. kHelpersThreadsMax); a search
// that runs keeps its own.
void HelpersSetThreads(int threads);
int HelpersThreads();

// Called by Iterate once its time is allocated: brings the helpers to the number set, and
// starts them on `board` with the limits of `params` and the calling thread's switches.
void HelpersStart(const Board& board, const SearchParams& params);
// Stops the helpers and waits until every one is parked; nothing of theirs runs after.
void HelpersStop();
// Nodes (quiescence included) the helpers have searched in the current or last search.
unsigned long HelpersNodes();
// Ends every helper thread (before the program ends).
void HelpersEnd();

// A helper's check after each move searched: publishes its count, abandons when stopped.
void HelperAfterMove(int helper, const SearchStats& stats);
