// The clock commands (level, time, otim, st, sd, nps), the two that size the transposition
// table (memory, hashsize) and the one that sets the search threads (cores).
#include "game/time_control.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "game/commands.h"
#include "records/protocol.h"
#include "search/helpers.h"
#include "search/table.h"
#include "settings/log.h"
#include "settings/words.h"

namespace {

// A decimal integer read as the C library reads one: leading blanks skipped, the first
// character that does not fit ends it, no digits give 0; beyond the range of int it is
// the nearest end of that range.
int TimeControlNumber(const char* text) {
  long value = strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Reads "MOVES MINUTES:SECONDS INCREMENT" or "MOVES MINUTES INCREMENT" into the record;
// false, with the record unchanged, when fewer than three values were found.
bool TimeControlRead(const char* text, ProtocolRecord& protocol) {
  int moves = 0, increment = 0;
  float minutes = 0.0f, seconds = 0.0f;
  if (sscanf(text, "%d %f:%f %d", &moves, &minutes, &seconds, &increment) == 4) {
    minutes = seconds * 0.016666668f + minutes;
  } else if (sscanf(text, "%d %f %d", &moves, &minutes, &increment) != 3) {
    return false;
  }
  protocol.moves_per_control = moves;
  protocol.minutes = minutes;
  protocol.increment = increment;
  return true;
}

// A whole decimal number with nothing after it, in the range of int; false for anything else.
bool TimeControlWholeNumber(const char* text, int* value) {
  char* end = nullptr;
  errno = 0;
  const long number = strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || number > INT_MAX || number < INT_MIN)
    return false;
  *value = static_cast<int>(number);
  return true;
}

// A clock of no finite length is no control either.
void TimeControlMend(ProtocolRecord& protocol) {
  if (!std::isfinite(protocol.minutes)) protocol.minutes = 0.0f;
}

}  // namespace

float TimeControlClampSeconds(double seconds) {
  if (std::isnan(seconds)) return 0.0f;
  if (seconds > TIME_CONTROL_MAX_SECONDS) return static_cast<float>(TIME_CONTROL_MAX_SECONDS);
  if (seconds < -TIME_CONTROL_MAX_SECONDS) return static_cast<float>(-TIME_CONTROL_MAX_SECONDS);
  return static_cast<float>(seconds);
}

void TimeControlClampClocks(ProtocolRecord& protocol) {
  int& moves = protocol.moves_per_control;
  if (moves < 0) moves = 0;
  if (moves > TIME_CONTROL_MAX_MOVES) moves = TIME_CONTROL_MAX_MOVES;
  int& increment = protocol.increment;
  if (increment < 0) increment = 0;
  if (increment > TIME_CONTROL_MAX_SECONDS) increment = TIME_CONTROL_MAX_SECONDS;
  for (float& clock : protocol.time_left) clock = TimeControlClampSeconds(clock);
  protocol.move_time = TimeControlClampSeconds(protocol.move_time);
}

bool TimeControlParseSize(const char* text, uint32_t* slots) {
  char* end = nullptr;
  errno = 0;
  long long value = strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  // The table counts its entries in 32 bits; a negative count would wrap to a huge one.
  if (value < 0 || value > static_cast<long long>(UINT32_MAX)) return false;
  *slots = static_cast<uint32_t>(value);
  return true;
}

// A level line with too few numbers is refused whole: the time control stays as it was.
void cmd_level() {
  ProtocolRecord& protocol = Protocol;
  if (!TimeControlRead(token[1], protocol)) {
    Output("Error (incorrect number of parameters):%.*s %.*s\n", REPLY_ECHO_MAX / 2, token[0],
           REPLY_ECHO_MAX / 2, token[1]);
    return;
  }
  protocol.depth_limit = 0;
  protocol.move_time = 0.0f;
  TimeControlMend(protocol);
  TimeControlClampClocks(protocol);
  const float clock = TimeControlClampSeconds(protocol.minutes * 60.0f);
  protocol.time_left[0] = clock;
  protocol.time_left[1] = clock;
  if (protocol.moves_per_control != 0) {
    protocol.next_control_ply = 2 * protocol.moves_per_control + protocol.game.end_ply;
    OutputConsole("Time Control: %d moves in %.2f secs\n", protocol.moves_per_control, clock);
  } else if (protocol.increment != 0) {
    OutputConsole("Fischer increment of %d seconds\n", protocol.increment);
  } else {
    OutputConsole("Time Control: sudden death in %.2f secs\n", clock);
  }
}

void cmd_time() {
  Protocol.time_left[Protocol.computer_side] = TimeControlNumber(token[1]) * 0.01f;
  TimeControlClampClocks(Protocol);
}

void cmd_otim() {
  Protocol.time_left[1 - Protocol.computer_side] = TimeControlNumber(token[1]) * 0.01f;
  TimeControlClampClocks(Protocol);
}

// st SECONDS: a fixed time per move, in seconds with a fraction if need be (an interface
// asks for half a second as st 0.5). What is no positive number changes nothing.
void cmd_st() {
  char* end = nullptr;
  const double seconds = strtod(token[1], &end);
  if (end == token[1] || *end != '\0' || !(seconds > 0.0) || !std::isfinite(seconds)) {
    Output("Error (st takes a positive number of seconds): %.*s\n", REPLY_ECHO_MAX, token[1]);
    return;
  }
  Protocol.move_time = TimeControlClampSeconds(seconds);
  TimeControlClampClocks(Protocol);
}

// sd PLIES: a fixed depth, 0 for none; what is no such number changes nothing.
void cmd_sd() {
  int depth = 0;
  if (!TimeControlWholeNumber(token[1], &depth) || depth < 0) {
    Output("Error (sd takes a number of plies, 0 for none): %.*s\n", REPLY_ECHO_MAX, token[1]);
    return;
  }
  Protocol.depth_limit = depth;
  OutputConsole("Search to a depth of %d\n", Protocol.depth_limit);
}

void cmd_nps() { Protocol.nps_limit = TimeControlNumber(token[1]); }

// During a session a table that cannot be had leaves the old one in use.
static void TimeControlResizeTable(uint32_t slots) {
  if (!TTableTrySetSize(TTable, slots))
    Output("Not enough memory for transposition table: keeping %d slots\n",
           static_cast<int>(TTable.slots));
}

// memory MEGABYTES: the largest table that fits (0: the smallest); what is no such number
// keeps the table.
void cmd_memory() {
  int megabytes = 0;
  if (!TimeControlWholeNumber(token[1], &megabytes) || megabytes < 0) {
    Output("Error (memory takes a number of megabytes): %.*s\n", REPLY_ECHO_MAX, token[1]);
    return;
  }
  TimeControlResizeTable(TTableSlotsForMb(static_cast<uint32_t>(megabytes)));
}

// cores N: the number of search threads from the next search on, 1 to the most the search
// can run; anything else leaves the number as it was.
void cmd_cores() {
  errno = 0;
  char* end = nullptr;
  const long cores = strtol(token[1], &end, 10);
  if (end == token[1] || *end != '\0' || cores < 1) {
    Output("Error (invalid number of cores): %.*s\n", REPLY_ECHO_MAX, token[1]);
    return;
  }
  if (errno != 0 || cores > kHelpersThreadsMax) {
    Output("Error (cores takes 1 to %d): %.*s\n", kHelpersThreadsMax, REPLY_ECHO_MAX, token[1]);
    return;
  }
  HelpersSetThreads(static_cast<int>(cores));
  OutputConsole(cores == 1 ? "Searching on %d thread.\n" : "Searching on %d threads.\n",
                HelpersThreads());
}

void cmd_hashsize() {
  if (token[1][0] == '\0') {
    Output("Current HashSize is %d slots\n", static_cast<int>(TTable.slots));
    return;
  }
  uint32_t slots = 0;
  if (!TimeControlParseSize(token[1], &slots)) {
    Output("Hashsize out of Range or Invalid\n");
    return;
  }
  TimeControlResizeTable(slots);
}
