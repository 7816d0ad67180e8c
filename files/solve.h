// Running the engine over an EPD test suite and scoring its answers against the bm moves.
#pragma once

#include "records/search_records.h"

// Searches every position of the file at path with `params` (10 seconds a position when no
// fixed time is set) and prints the running score and the total of nodes searched.
void Solve(const char* path, SearchParams& params);
// 1 when some word of `bm` begins with `san`.
int SolveAnswerMatches(const char* bm, const char* san);

// The commands solve and solveepd.
void cmd_solve();
