// The tag section of a PGN game: tag names, the separator, the quoted value and what a
// value does to the game.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "files/pgn_scan.h"
#include "board/board.h"
#include "board/fen.h"
#include "records/game_board.h"
#include "settings/log.h"
#include "settings/text.h"

namespace {

// Names of the PGNTag values up to PGN_TAG_NAMED, matched without regard to case.
const char* const kTagNames[PGN_TAG_NAMED] = {
    "Event", "Site", "Date", "Round", "White", "Black", "Result",
    "WhiteElo", "BlackElo", "WhiteTitle", "BlackTitle", "FEN",
};

// The text field a named tag sets, or null for the tags that are read otherwise.
char** PGNTagField(Game& game, int tag) {
  switch (tag) {
    case PGN_TAG_EVENT: return &game.event;
    case PGN_TAG_SITE: return &game.site;
    case PGN_TAG_DATE: return &game.date;
    case PGN_TAG_ROUND: return &game.round;
    case PGN_TAG_WHITE: return &game.white;
    case PGN_TAG_BLACK: return &game.black;
    case PGN_TAG_WHITE_TITLE: return &game.white_title;
    case PGN_TAG_BLACK_TITLE: return &game.black_title;
    default: return nullptr;
  }
}

// A rating as a decimal integer, limited to the range of int.
int PGNTagNumber(const char* value) {
  errno = 0;
  long number = strtol(value, nullptr, 10);
  if (number > INT_MAX) return INT_MAX;
  if (number < INT_MIN) return INT_MIN;
  return static_cast<int>(number);
}

void PGNTagResult(Game& game, const char* value) {
  if (strcmp(value, "1-0") == 0) game.result = GAME_WHITE_WINS;
  else if (strcmp(value, "0-1") == 0) game.result = GAME_BLACK_WINS;
  else if (strcmp(value, "1/2-1/2") == 0) game.result = GAME_DRAWN;
}

PGNStep PGNTagFen(PGNGameScan& g, const char* value) {
  if (strlen(value) > static_cast<size_t>(PGN_FEN_MAX)) {
    Output("Error: FEN too long: %.*s\n", PGN_SHOW_MAX, value);
    return PGN_STEP_ERROR;
  }
  // Read once the whole tag section is known: a Variant tag may follow.
  strcpy(g.fen, value);
  g.fen_pending = 1;
  return PGN_STEP_ON;
}

// The names other programs give Chess960 in the Variant tag.
bool PGNNamesChess960(const char* value) {
  static const char* const kNames[] = {"Chess960", "chess 960", "fischerandom", "Fischer Random",
                                       "Fischerandom", "960"};
  for (const char* name : kNames)
    if (strcasecmp(value, name) == 0) return true;
  return false;
}

// The value as read, escapes kept.
PGNStep PGNTagApply(PGNGameScan& g, const char* value) {
  Game& game = *g.game;
  // A value whose text ends at once (it starts with a NUL byte) is an empty value, and an
  // empty value stores nothing: the game written out must read back the same.
  if (value[0] == '\0') return PGN_STEP_ON;
  if (char** field = PGNTagField(game, g.tag)) {
    my_string_set(field, value);
    return PGN_STEP_ON;
  }
  switch (g.tag) {
    case PGN_TAG_RESULT: PGNTagResult(game, value); break;
    case PGN_TAG_WHITE_ELO: game.white_elo = PGNTagNumber(value); break;
    case PGN_TAG_BLACK_ELO: game.black_elo = PGNTagNumber(value); break;
    case PGN_TAG_FEN: return PGNTagFen(g, value);
    case PGN_TAG_OTHER:
      TextBufferPrintf(g.scanner->tags, "[%s \"%s\"]\n", g.tag_name, value);
      if (strcasecmp(g.tag_name, "Variant") == 0 && PGNNamesChess960(value)) {
        g.chess960 = 1;
      }
      break;
    default: break;  // no name was read for this value
  }
  return PGN_STEP_ON;
}

// A named tag of exactly this text, or PGN_TAG_OTHER.
int PGNTagFind(const char* name, long length) {
  for (int tag = 0; tag < PGN_TAG_NAMED; tag++)
    if (static_cast<long>(strlen(kTagNames[tag])) == length && strcasecmp(kTagNames[tag], name) == 0)
      return tag;
  return PGN_TAG_OTHER;
}

}  // namespace

PGNStep PGNStartPositionTake(PGNGameScan& g) {
  if (!g.fen_pending) return PGN_STEP_ON;
  g.fen_pending = 0;
  // A Chess960 game's FEN may give its castling in X-FEN form (KQkq); it is kept in
  // Shredder form, which reads back as Chess960 by itself.
  const int mode = chess960_mode;
  if (g.chess960) chess960_mode = 1;
  Board start;
  const bool readable = BoardFromFen(start, g.fen) == 0;
  const bool playable = readable && BoardPlayable(start) == 0;
  if (playable) {
    GameSetBoard(*g.game, g.fen);
    BoardFromGame(g.board, *g.game, GAME_PLY_START);
  }
  chess960_mode = mode;
  if (playable) return PGN_STEP_ON;
  Output(readable ? "Error: FEN tag is no legal position: %.*s\n"
                  : "Error: FEN tag unreadable: %.*s\n",
         PGN_SHOW_MAX, g.fen);
  return PGN_STEP_ERROR;
}

PGNStep PGNStepTagName(PGNGameScan& g) {
  PGNScanner& s = *g.scanner;
  const int c = PGNPeek(s, 0);
  if (c < 0) return PGN_STEP_END;
  if (PGNIs(c, PGN_C_NAME)) {
    char name[PGN_SHOW_MAX + 1];
    const long length = PGNTakeRun(s, PGN_C_NAME, nullptr, name, PGN_SHOW_MAX);
    g.tag = PGNTagFind(name, length);
    if (g.tag == PGN_TAG_OTHER) {
      if (length > PGN_TAG_NAME_MAX) {
        Output("Error, tagname too long: %s\n", name);
        return PGN_STEP_ERROR;
      }
      memcpy(g.tag_name, name, static_cast<size_t>(length) + 1);
    }
    s.mode = PGN_TAG_SEP;
    return PGN_STEP_ON;
  }
  if (c == '\r' || c == '\n') {
    PGNSkip(s, 1);
    s.mode = PGN_MOVETEXT;
    return PGN_STEP_ON;
  }
  if (c == ']' || PGNIs(c, PGN_C_SPACE)) {
    // An empty tag: blanks, then the closing bracket. Blanks before anything else are
    // bad characters; they are taken together.
    PGNTakeRun(s, PGN_C_SPACE, nullptr, nullptr, 0);
    if (PGNPeek(s, 0) == ']') {
      PGNSkip(s, 1);
      s.mode = PGN_MOVETEXT;
      return PGN_STEP_ON;
    }
    PGNReportByte("Bad character as tag name: %s\n", c);
    return PGN_STEP_ERROR;
  }
  return PGNRefuseByte(s, "Bad character as tag name: %s\n", c);
}

PGNStep PGNStepTagSep(PGNGameScan& g) {
  PGNScanner& s = *g.scanner;
  const int c = PGNPeek(s, 0);
  if (c < 0) return PGN_STEP_END;
  if (PGNIs(c, PGN_C_SPACE)) {
    PGNTakeRun(s, PGN_C_SPACE, nullptr, nullptr, 0);
    if (PGNPeek(s, 0) == '"') PGNSkip(s, 1);
    s.mode = PGN_TAG_VALUE;
    return PGN_STEP_ON;
  }
  if (c == '\n') {
    PGNSkip(s, 1);
    Output("\n");
    return PGN_STEP_ON;
  }
  return PGNRefuseByte(s, "Bad character as tag separator: %s\n", c);
}

PGNStep PGNStepTagValue(PGNGameScan& g) {
  PGNScanner& s = *g.scanner;
  const int c = PGNPeek(s, 0);
  if (c < 0) return PGN_STEP_END;
  if (c == '"') {  // an empty value, or the rest of the line: nothing is stored
    if (PGNPeek(s, 1) == ']' && PGNPeek(s, 2) == '\n') PGNSkip(s, 3);
    else PGNTakeRun(s, PGN_C_LINE, nullptr, nullptr, 0);
    s.mode = PGN_MOVETEXT;
    return PGN_STEP_ON;
  }
  if (c == '\r' || c == '\n') {
    PGNSkip(s, 1);
    s.mode = PGN_MOVETEXT;
    return PGN_STEP_ON;
  }
  // The value: any characters but the quote, the backslash and line breaks, and a
  // backslash with the character after it. NUL bytes are no text, so a backslash escapes
  // the first other byte after it. A backslash with nothing to escape on its line (a line
  // break or the end follows) is left out: kept, it would escape the closing quote of the
  // tag as written, and taking the line break would put one inside the value.
  TextBuffer& value = s.value;
  TextBufferReset(value);
  for (;;) {
    PGNTakeRun(s, PGN_C_VALUE, &value, nullptr, 0);
    if (PGNPeek(s, 0) != '\\') break;
    PGNSkip(s, 1);
    while (PGNPeek(s, 0) == '\0') PGNSkip(s, 1);
    const int escaped = PGNPeek(s, 0);
    if (escaped < 0 || escaped == '\r' || escaped == '\n') break;
    const char pair[2] = {'\\', static_cast<char>(escaped)};
    TextBufferAppend(value, pair, 2);
    PGNSkip(s, 1);
  }
  s.mode = PGN_TAG_REST;
  if (s.places && g.tag == PGN_TAG_OTHER && strcasecmp(g.tag_name, "Annotator") == 0)
    s.places->annotator_end = PGNOffset(s);
  return PGNTagApply(g, TextBufferText(value));
}

PGNStep PGNStepTagRest(PGNGameScan& g) {
  PGNScanner& s = *g.scanner;
  const int c = PGNPeek(s, 0);
  if (c < 0) return PGN_STEP_END;
  if (c == '\n') {
    PGNSkip(s, 1);
    Output("\n");
    return PGN_STEP_ON;
  }
  PGNTakeRun(s, PGN_C_LINE, nullptr, nullptr, 0);
  if (s.places) s.places->tags_end = PGNOffset(s);
  s.mode = PGN_MOVETEXT;
  return PGN_STEP_ON;
}
