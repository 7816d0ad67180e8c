// The words of the annotate command: IN OUT, then keywords with their values in any order.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "files/annotate.h"
#include "settings/log.h"

namespace {

// Turns the text of the command into an AnnotateSettings without opening any file. AnnotateParse
// fills in the defaults, takes the two paths, then reads pairs of keyword and value until
// AnnotateWord finds no more, and AnnotateKeyword has each value checked by the reader for its
// kind before storing it. The int functions return 0 for success and 1 for failure, and the user
// has been told the reason by the time AnnotateParse returns 1.
const char kUsage[] =
    "Usage: annotate IN.pgn OUT.pgn [side white|black|both|NAME] [moves FROM-TO]"
    " [depth PLIES | time SECONDS] [margin CENTIPAWNS]\n";

// The next word of `text` into `word` (a double-quoted word may hold blanks); the rest
// after it. Null when no word is left.
const char* AnnotateWord(const char* text, char* word, size_t size) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') text++;
  if (*text == '\0') return nullptr;
  size_t n = 0;
  if (*text == '"') {
    text++;
    // An unclosed quote ends at the line break or the end of the text. A pair of quotes with
    // nothing between gives an empty word, which is not the null of a text used up.
    while (*text && *text != '"' && *text != '\n') {
      if (n + 1 < size) word[n++] = *text;
      text++;
    }
    if (*text == '"') text++;
  } else {
    while (*text && *text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') {
      if (n + 1 < size) word[n++] = *text;
      text++;
    }
  }
  word[n] = '\0';
  return text;
}

// A whole decimal number from `low` to `high`; 0, or 1 when the text is none.
int AnnotateNumber(const char* text, long low, long high, long& value) {
  // strtol would skip leading blanks and accept a sign, so the first character must be a digit; an
  // empty text fails here too.
  if (*text < '0' || *text > '9') return 1;
  errno = 0;
  char* end = nullptr;
  value = strtol(text, &end, 10);
  return errno != 0 || *end != '\0' || value < low || value > high;
}

// "A-B", "A-" or "A": full-move numbers from A to B (or to the end, or A alone).
int AnnotateRange(const char* text, AnnotateSettings& settings) {
  char first[32];
  const char* dash = strchr(text, '-');
  const size_t length = dash ? static_cast<size_t>(dash - text) : strlen(text);
  // A text such as "-5" has nothing before the dash and is refused; the upper limit leaves room
  // for the terminator.
  if (length == 0 || length >= sizeof first) return 1;
  memcpy(first, text, length);
  first[length] = '\0';
  // "20-30" gives 20 and 30, "20-" gives 20 and 100000, "20" gives 20 twice. "30-20" fails, since
  // the second number may not be below the first.
  long from = 0, to = 0;
  if (AnnotateNumber(first, 1, 100000, from)) return 1;
  if (!dash) to = from;
  else if (dash[1] == '\0') to = 100000;
  else if (AnnotateNumber(dash + 1, from, 100000, to)) return 1;
  settings.first_move = static_cast<int>(from);
  settings.last_move = static_cast<int>(to);
  return 0;
}

int AnnotateSeconds(const char* text, float& seconds) {
  // Keeps out signs and the words strtod knows, such as "inf" and "nan". A lone "." gets through,
  // but strtod then leaves `end` on it and the next test refuses it.
  if ((*text < '0' || *text > '9') && *text != '.') return 1;
  char* end = nullptr;
  const double value = strtod(text, &end);
  if (*end != '\0' || !std::isfinite(value) || value <= 0 || value > 86400) return 1;
  seconds = static_cast<float>(value);
  return 0;
}

// The result is 1 in every case, so a caller can report and fail in one return statement.
int AnnotateBad(const char* what, const char* value, const char* expected) {
  Output("annotate: %s %.*s is no %s\n", what, 200, value, expected);
  return 1;
}

int AnnotateKeyword(const char* key, const char* value, AnnotateSettings& s) {
  long number = 0;
  if (strcasecmp(key, "side") == 0) {
    if (strcasecmp(value, "white") == 0) s.side = ANNOTATE_WHITE;
    else if (strcasecmp(value, "black") == 0) s.side = ANNOTATE_BLACK;
    else if (strcasecmp(value, "both") == 0) s.side = ANNOTATE_BOTH;
    else {
      s.side = ANNOTATE_PLAYER;
      snprintf(s.player, sizeof s.player, "%s", value);
    }
    return 0;
  }
  if (strcasecmp(key, "moves") == 0)
    return AnnotateRange(value, s) ? AnnotateBad("move range", value, "range (FROM-TO, FROM- or N)") : 0;
  if (strcasecmp(key, "depth") == 0) {
    if (AnnotateNumber(value, 1, 100, number)) return AnnotateBad("depth", value, "number of plies (1-100)");
    s.depth = static_cast<int>(number);
    // Depth and time exclude each other: the later of the two words wins by zeroing the other's
    // field.
    s.seconds = 0;
    return 0;
  }
  if (strcasecmp(key, "time") == 0) {
    if (AnnotateSeconds(value, s.seconds)) return AnnotateBad("time", value, "number of seconds");
    s.depth = 0;
    return 0;
  }
  if (strcasecmp(key, "margin") == 0) {
    if (AnnotateNumber(value, 1, 10000, number)) return AnnotateBad("margin", value, "number of centipawns (1-10000)");
    s.margin = static_cast<int>(number);
    return 0;
  }
  Output("annotate: unknown word %.*s\n%s", 200, key, kUsage);
  return 1;
}

}  // namespace

int AnnotateParse(const char* text, AnnotateSettings& settings) {
  memset(&settings, 0, sizeof settings);
  settings.side = ANNOTATE_BOTH;
  settings.first_move = 1;
  settings.last_move = 100000;
  settings.depth = ANNOTATE_DEFAULT_DEPTH;
  settings.margin = ANNOTATE_DEFAULT_MARGIN;
  const char* rest = AnnotateWord(text, settings.in, sizeof settings.in);
  if (rest) rest = AnnotateWord(rest, settings.out, sizeof settings.out);
  // A missing IN leaves `rest` null and skips the read of OUT, so this one test covers both paths.
  if (!rest) {
    Output("%s", kUsage);
    return 1;
  }
  char key[64], value[ANNOTATE_NAME_MAX + 1];
  while ((rest = AnnotateWord(rest, key, sizeof key)) != nullptr) {
    rest = AnnotateWord(rest, value, sizeof value);
    if (!rest) {
      Output("annotate: %.*s needs a value\n%s", 60, key, kUsage);
      return 1;
    }
    if (AnnotateKeyword(key, value, settings)) return 1;
  }
  return 0;
}
