// The search clock, the abandoning exit, and the recording make and unmake of the search.
#pragma once

#include <sys/time.h>

#include "board/board.h"
#include "moves/move.h"
#include "records/search_records.h"

// Thrown by the clock check and the input poll; caught only by Iterate, which restores its
// copy of the position. Nothing in the search holds a resource that unwinding must free.
struct SearchAbandoned {};

void TimerStart(struct timeval& start_time);
// Seconds since start_time.
double TimerElapsed(const struct timeval& start_time);

// Reads the clock into stats.elapsed and abandons the search when time is up.
void SearchCheckTime(const SearchParams& params, const SearchData& data, SearchStats& stats);
[[noreturn]] void SearchAbandon();

// MoveMakeS / MoveUnMakeS that also record the move in data.ply_move[ply] and keep
// data.line_length. The move is recorded as made, with its captured piece.
inline void MoveMakeEx(Board& b, SearchData& data, int ply, Move& m, UndoRecord& u) {
  MoveMakeS(b, m, u);
  data.ply_move[ply] = m;
  data.line_length = ply + 1;
}
inline void MoveUnMakeEx(Board& b, SearchData& data, UndoRecord& u) {
  MoveUnMakeS(b, u);
  data.line_length--;
}
