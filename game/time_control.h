// Reading the numbers of the clock and table-size commands.
#pragma once

#include <cstdint>

// A transposition-table size in entries: a decimal number with nothing after it, from 0
// up to the largest 32-bit count. False for anything else.
bool TimeControlParseSize(const char* text, uint32_t* slots);
