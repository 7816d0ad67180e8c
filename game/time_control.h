// Reading the numbers of the clock and table-size commands.
#pragma once

#include <cstdint>

#include "records/protocol.h"

// The largest clock figure the time allocation is given, in seconds (about eleven days): far
// beyond any game, and small enough that the allocation's arithmetic (seven increments in
// whole seconds, four times a share) cannot overflow.
constexpr int TIME_CONTROL_MAX_SECONDS = 1000000;
// The largest number of moves in a time-control period: ply counts stay far from overflowing.
constexpr int TIME_CONTROL_MAX_MOVES = 1000000;

// Seconds brought into -TIME_CONTROL_MAX_SECONDS..TIME_CONTROL_MAX_SECONDS (what is no number
// at all counts as 0). Every clock figure goes through here before a search budgets from it.
float TimeControlClampSeconds(double seconds);
// The clock figures of the record (period, increment, clocks, fixed time per move) brought
// into the range the time allocation works in. A period of fewer than no moves and a clock
// that shrinks with each move are no control a clock could keep: they become 0.
void TimeControlClampClocks(ProtocolRecord& protocol);

// A transposition-table size in entries: a decimal number with nothing after it, from 0
// up to the largest 32-bit count. False for anything else.
bool TimeControlParseSize(const char* text, uint32_t* slots);
