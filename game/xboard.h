// The xboard protocol's announcement: the feature list and one line per visible option.
#pragma once

#include "settings/option.h"

// Bytes of one option line, terminator included.
constexpr int XBOARD_LINE_MAX = 4096;

// Writes the "feature option=..." line of `option` into `buffer` (XBOARD_LINE_MAX bytes).
void format_xboard_option_line(char* buffer, const OptionEntry& option);
// Sends the line of every visible option of the registry, in registry order, and those of
// the two search settings kept outside it (MultiPV, Strength) just before ClearHash.
void xboard_send_options();
// The switch into xboard mode, for good: no console texts, and thinking lines with the
// protocol's mate scores.
void xboard_mode_on();
