// The commands that choose how the engine searches its move and what it shows: several
// lines (multipv) and a playing strength below full (strength).
#include <cerrno>
#include <cstdlib>

#include "game/commands.h"
#include "records/protocol.h"
#include "search/lines.h"
#include "search/strength.h"
#include "settings/log.h"
#include "settings/words.h"

// The whole of `text` as a number within min..max; false otherwise.
static bool ChoiceNumber(const char* text, long min, long max, long* value) {
  errno = 0;
  char* end = nullptr;
  const long v = strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < min || v > max) return false;
  *value = v;
  return true;
}

void ChoiceSetLines(const char* text) {
  long lines = 0;
  if (!ChoiceNumber(text, 1, kRootLinesMax, &lines)) {
    Output("Error (multipv takes 1 to %d): %.*s\n", kRootLinesMax, REPLY_ECHO_MAX, text);
    return;
  }
  Protocol.multipv = static_cast<int>(lines);
  OutputConsole("Showing %d lines\n", Protocol.multipv);
}

void ChoiceSetStrength(const char* text) {
  long elo = 0;
  if (!tokeneq(text, "off") && !ChoiceNumber(text, 0, kStrengthEloMax, &elo)) elo = -1;
  // A rating below the scale, which the offered range 0 to the top allows, takes its
  // nearer end.
  if (elo > 0 && elo < kStrengthEloMin) {
    Output("Strength %ld is outside %d..%d: %d is used\n", elo, kStrengthEloMin, kStrengthEloMax,
           kStrengthEloMin);
    elo = kStrengthEloMin;
  }
  if (elo != 0 && (elo < kStrengthEloMin || elo > kStrengthEloMax)) {
    Output("Error (strength takes off, 0 or %d to %d): %.*s\n", kStrengthEloMin, kStrengthEloMax,
           REPLY_ECHO_MAX, text);
    return;
  }
  Protocol.strength = static_cast<int>(elo);
  if (elo == 0)
    OutputConsole("Playing at full strength\n");
  else
    OutputConsole("Playing at a strength of %d\n", Protocol.strength);
}

void cmd_multipv() { ChoiceSetLines(token[1]); }
void cmd_strength() { ChoiceSetStrength(token[1]); }
