// The PGN scanner: one game per call, token by token, each token the longest one allowed in
// the current mode (on equal length the rule listed first wins).
#include <cstring>

#include "files/pgn_scan.h"
#include "moves/move.h"
#include "moves/notation.h"
#include "records/game_board.h"
#include "settings/flags.h"
#include "settings/log.h"
#include "settings/text.h"

namespace {

int PGNMovesRecorded(const Game& game) { return game.end_ply - game.start_ply; }

// Stores the comment text read since the last move with the game or that move.
void PGNCommentStore(PGNGameScan& g) {
  TextBuffer& pending = g.scanner->comment;
  if (pending.length == 0) return;
  Game& game = *g.game;
  const int count = PGNMovesRecorded(game);
  char** field = count == 0 ? &game.comment : &game.moves[count - 1].comment;
  my_string_append(field, TextBufferText(pending));
  TextBufferReset(pending);
}

void PGNTagsStore(PGNGameScan& g) {
  TextBuffer& pending = g.scanner->tags;
  if (pending.length == 0) return;
  my_string_append(&g.game->other_tags, TextBufferText(pending));
  TextBufferReset(pending);
}

// A game whose start position is not known is not kept: the record is a new game, and
// the tags and comments read for it are dropped.
PGNStep PGNRefuseGame(PGNGameScan& g) {
  GameReset(*g.game);
  BoardFromGame(g.board, *g.game, GAME_PLY_START);
  TextBufferReset(g.scanner->comment);
  TextBufferReset(g.scanner->tags);
  return PGN_STEP_ERROR;
}

// A move token: checked against the position, made and recorded.
PGNStep PGNMove(PGNGameScan& g) {
  char text[PGN_SHOW_MAX + 1];
  const long length = PGNTakeRun(*g.scanner, PGN_C_MOVE, nullptr, text, PGN_SHOW_MAX);
  g.movetext_seen = 1;
  // The last move token read before a "quit" may be cut: it is no move of the file.
  if (g.scanner->stopped) return PGN_STEP_END;
  if (g.overflow) return PGN_STEP_ON;
  if (PGNStartPositionTake(g) != PGN_STEP_ON) {
    // Its moves belong to a position not known: they are read past, not played elsewhere.
    g.refused = 1;
    g.overflow = 1;
    return PGN_STEP_ON;
  }
  if (length > PGN_MOVE_MAX) {
    Output("Error: move too long: %s\n", text);
    return PGN_STEP_ERROR;
  }
  Game& game = *g.game;
  const int count = PGNMovesRecorded(game);
  if (count >= GAME_MAX_MOVES) {
    // The rest of the game is read past, so the next game starts where it should.
    Output("Error: game too long: more than %d half-moves\n", GAME_MAX_MOVES);
    g.overflow = 1;
    return PGN_STEP_ON;
  }
  Move move = 0;
  if (MoveFromString(g.board, move, text) != MoveParseOk) {
    Output("Illegal move: %s\n", text);
    return PGN_STEP_ERROR;
  }
  PGNCommentStore(g);
  MoveMake(g.board, move);
  game.moves[count].move = move;
  game.moves[count].time = 0.0f;
  game.end_ply++;
  if (g.scanner->places) g.scanner->places->move_end[count] = PGNOffset(*g.scanner);
  return PGN_STEP_ON;
}

// Length of the result token at the read position ("*", "1-0", "0-1", "1/2-1/2"), or 0.
int PGNResultLength(PGNScanner& s) {
  static const char* const kResults[] = {"1/2-1/2", "1-0", "0-1", "*"};
  for (const char* result : kResults) {
    const int n = static_cast<int>(strlen(result));
    int i = 0;
    while (i < n && PGNPeek(s, i) == result[i]) i++;
    if (i < n) continue;
    // "0-1" followed by more move characters is the longer move token.
    if (result[0] == '0' && PGNIs(PGNPeek(s, n), PGN_C_MOVE)) return 0;
    return n;
  }
  return 0;
}

PGNStep PGNResult(PGNGameScan& g, int length) {
  PGNSkip(*g.scanner, length);
  PGNTakeRun(*g.scanner, PGN_C_BLANK, nullptr, nullptr, 0);
  return g.overflow ? PGN_STEP_ERROR : PGN_STEP_COMPLETE;
}

PGNStep PGNOpenBracket(PGNGameScan& g) {
  PGNScanner& s = *g.scanner;
  if (g.movetext_seen) return g.overflow ? PGN_STEP_ERROR : PGN_STEP_COMPLETE;  // left unread
  PGNSkip(s, 1);
  PGNTakeRun(s, PGN_C_SPACE, nullptr, nullptr, 0);
  g.tags_seen = 1;
  g.tag = PGN_TAG_NONE;
  s.mode = PGN_TAG_NAME;
  return PGN_STEP_ON;
}

// ";" and the rest of its line; the line break (CR LF or LF) is stored as one LF. Every CR
// before the line break is left out with it: a comment stored ending in CR would be written
// with a CR LF line break, which reads back without that CR.
PGNStep PGNLineComment(PGNGameScan& g) {
  PGNScanner& s = *g.scanner;
  TextBuffer& pending = s.comment;
  const size_t from = pending.length;
  PGNTakeRun(s, PGN_C_LINE, &pending, nullptr, 0);
  while (pending.length > from && pending.text[pending.length - 1] == '\r') {
    pending.length--;
    pending.text[pending.length] = '\0';
  }
  TextBufferAppendChar(pending, '\n');
  g.movetext_seen = 1;
  return PGN_STEP_ON;
}

// Opens a comment or a variation: the bracket is stored, the mode changes.
PGNStep PGNOpen(PGNGameScan& g, char bracket, int mode) {
  PGNSkip(*g.scanner, 1);
  PGNCommentAdd(g, &bracket, 1);
  g.scanner->mode = mode;
  if (mode == PGN_VARIATION) g.depth = 1;
  else g.movetext_seen = 1;
  return PGN_STEP_ON;
}

}  // namespace

void PGNCommentAdd(PGNGameScan& g, const char* text, size_t size) {
  TextBufferAppend(g.scanner->comment, text, size);
}

PGNStep PGNStepMovetext(PGNGameScan& g) {
  PGNScanner& s = *g.scanner;
  const int c = PGNPeek(s, 0);
  if (c < 0) return PGN_STEP_END;
  if (PGNIs(c, PGN_C_BLANK)) {
    PGNTakeRun(s, PGN_C_BLANK, nullptr, nullptr, 0);
    return PGN_STEP_ON;
  }
  switch (c) {
    case '%':
      PGNTakeRun(s, PGN_C_LINE, nullptr, nullptr, 0);
      return PGN_STEP_ON;
    case '[': return PGNOpenBracket(g);
    case ';':
      PGNSkip(s, 1);
      PGNCommentAdd(g, ";", 1);
      return PGNLineComment(g);
    case '{': return PGNOpen(g, '{', PGN_COMMENT);
    case '(': return PGNOpen(g, '(', PGN_VARIATION);
    case '$':
      if (!PGNIs(PGNPeek(s, 1), PGN_C_LETTER | PGN_C_DIGIT)) break;
      PGNSkip(s, 1);
      PGNCommentAdd(g, "$", 1);
      PGNTakeRun(s, PGN_C_LETTER | PGN_C_DIGIT, &s.comment, nullptr, 0);
      g.movetext_seen = 1;
      return PGN_STEP_ON;
    case '.':
      if (PGNPeek(s, 1) != '.') break;
      PGNTakeRun(s, PGN_C_DOT, nullptr, nullptr, 0);
      g.movetext_seen = 1;
      return PGN_STEP_ON;
    default: break;
  }
  if (const int length = PGNResultLength(s)) return PGNResult(g, length);
  if (c >= '1' && c <= '9') {  // a move number; its value is not used
    PGNTakeRun(s, PGN_C_DIGIT, nullptr, nullptr, 0);
    if (PGNPeek(s, 0) == '.') PGNSkip(s, 1);
    g.movetext_seen = 1;
    return PGN_STEP_ON;
  }
  if (PGNIs(c, PGN_C_LETTER) || c == '0') return PGNMove(g);
  return PGNRefuseByte(s, "Illegal character %s in input stream.\n", c);
}

// Inside braces: line breaks of any convention become one LF each.
PGNStep PGNStepComment(PGNGameScan& g) {
  PGNScanner& s = *g.scanner;
  const int c = PGNPeek(s, 0);
  if (c < 0) return PGN_STEP_END;
  if (c == '}') {
    PGNSkip(s, 1);
    PGNCommentAdd(g, "}", 1);
    s.mode = PGN_MOVETEXT;
  } else if (c == '\r' || c == '\n') {
    const int next = PGNPeek(s, 1);
    PGNSkip(s, (next == '\r' || next == '\n') && next != c ? 2 : 1);
    PGNCommentAdd(g, "\n", 1);
  } else {
    PGNTakeRun(s, PGN_C_COMMENT, &s.comment, nullptr, 0);
  }
  return PGN_STEP_ON;
}

namespace {

// Takes the NUL bytes `ahead` places after the read position out of the unread input.
void PGNDropNuls(PGNScanner& s, int ahead) {
  while (PGNPeek(s, ahead) == '\0') {
    const int from = s.start + ahead;
    int to = from;
    while (to < s.end && s.buffer[to] == '\0') to++;
    memmove(s.buffer + from, s.buffer + to, static_cast<size_t>(s.end - to));
    s.end -= to - from;
  }
}

// "[White" at the start of a line: a variation left open runs into the next game's tags.
// The variation's text is kept without its NUL bytes, and read back it must end at the same
// place, so NUL bytes are not there for this test either: the ones after the bracket are
// dropped, and those before it are read past without ending the line's start.
bool PGNNextGameStarts(PGNScanner& s) {
  if (!s.line_start) return false;
  static const char kWhite[] = "white";
  for (int i = 0; i < 5; i++) {
    PGNDropNuls(s, i + 1);
    const int c = PGNPeek(s, i + 1);
    if (c < 0 || (c | 0x20) != kWhite[i]) return false;
  }
  return true;
}

}  // namespace

// Variations are kept as text; comments inside them are taken whole, so that a bracket in
// a comment does not count.
PGNStep PGNStepVariation(PGNGameScan& g) {
  PGNScanner& s = *g.scanner;
  const int c = PGNPeek(s, 0);
  if (c < 0) {
    // Closed at the end of the input too, so that a game saved after this one stays apart.
    for (; g.depth > 0; g.depth--) PGNCommentAdd(g, ")", 1);
    return PGN_STEP_END;
  }
  switch (c) {
    case '(':
      g.depth++;
      break;
    case ')':
      if (--g.depth == 0) s.mode = PGN_MOVETEXT;
      break;
    case '[':
      if (PGNNextGameStarts(s)) {
        // The variations left open are closed in the text kept: written out as they were
        // read, they would run on into whatever follows the game.
        for (; g.depth > 0; g.depth--) PGNCommentAdd(g, ")", 1);
        s.mode = PGN_MOVETEXT;
        return g.overflow ? PGN_STEP_ERROR : PGN_STEP_COMPLETE;
      }
      break;
    case '{':
      PGNSkip(s, 1);
      PGNCommentAdd(g, "{", 1);
      PGNTakeRun(s, PGN_C_BRACED, &s.comment, nullptr, 0);
      // A comment the input ends in is closed in the text kept as well.
      if (PGNPeek(s, 0) == '}') PGNSkip(s, 1);
      PGNCommentAdd(g, "}", 1);
      return PGN_STEP_ON;
    case ';':
      PGNTakeRun(s, PGN_C_LINE, &s.comment, nullptr, 0);
      return PGN_STEP_ON;
    case '\0': {
      const int line_start = s.line_start;
      while (PGNPeek(s, 0) == '\0') PGNSkip(s, 1);
      s.line_start = line_start;
      return PGN_STEP_ON;
    }
    default:
      PGNTakeRun(s, PGN_C_VARIATION, &s.comment, nullptr, 0);
      return PGN_STEP_ON;
  }
  PGNSkip(s, 1);
  const char bracket = static_cast<char>(c);
  PGNCommentAdd(g, &bracket, 1);
  return PGN_STEP_ON;
}

namespace {

PGNStep PGNStepMode(PGNGameScan& g) {
  switch (g.scanner->mode) {
    case PGN_TAG_NAME: return PGNStepTagName(g);
    case PGN_TAG_SEP: return PGNStepTagSep(g);
    case PGN_TAG_VALUE: return PGNStepTagValue(g);
    case PGN_TAG_REST: return PGNStepTagRest(g);
    case PGN_COMMENT: return PGNStepComment(g);
    case PGN_VARIATION: return PGNStepVariation(g);
    default: return PGNStepMovetext(g);
  }
}

// Files written on some systems start with the byte order mark of UTF-8; it is no text.
void PGNSkipByteOrderMark(PGNScanner& s) {
  if (s.started) return;
  s.started = 1;
  if (PGNPeek(s, 0) == 0xEF && PGNPeek(s, 1) == 0xBB && PGNPeek(s, 2) == 0xBF) {
    PGNSkip(s, 3);
    s.line_start = 1;
  }
}

// Takes the blanks and escape lines before a game; 1 when nothing else is left.
int PGNOnlyBlanksLeft(PGNScanner& s) {
  PGNSkipByteOrderMark(s);
  if (s.mode != PGN_MOVETEXT) return 0;
  for (;;) {
    const int c = PGNPeek(s, 0);
    if (c < 0) return 1;
    if (c == '%') PGNTakeRun(s, PGN_C_LINE, nullptr, nullptr, 0);
    else if (PGNIs(c, PGN_C_BLANK)) PGNTakeRun(s, PGN_C_BLANK, nullptr, nullptr, 0);
    else return 0;
  }
}

}  // namespace

PGNScanResult PGNScanGame(PGNScanner& scanner, Game& game) {
  // Past the last game the game record is left as it is.
  if (PGNOnlyBlanksLeft(scanner)) return PGN_SCAN_END;
  PGNGameScan g;
  g.scanner = &scanner;
  g.game = &game;
  g.tags_seen = 0;
  g.movetext_seen = 0;
  g.tag = PGN_TAG_NONE;
  g.tag_name[0] = '\0';
  g.depth = 0;
  g.overflow = 0;
  g.refused = 0;
  g.chess960 = 0;
  g.fen[0] = '\0';
  g.fen_pending = 0;
  TextBufferReset(scanner.comment);
  TextBufferReset(scanner.tags);
  if (PGNPlaces* places = scanner.places) {
    places->game_start = PGNOffset(scanner);
    places->tags_end = places->annotator_end = -1;
  }

  GameReset(game);
  BoardFromGame(g.board, game, GAME_PLY_START);
  FlagClear(FLAG_FORCE);
  FlagClear(FLAG_MOVE_PENDING);

  PGNStep step;
  do step = PGNStepMode(g);
  while (step == PGN_STEP_ON);
  // A game without moves, or one that ended before them, still starts where its FEN says.
  if (PGNStartPositionTake(g) != PGN_STEP_ON || g.refused) step = PGNRefuseGame(g);
  PGNCommentStore(g);
  PGNTagsStore(g);
  if (scanner.places) scanner.places->tags_seen = g.tags_seen;

  if (step == PGN_STEP_END) return g.tags_seen || g.movetext_seen ? PGN_SCAN_ERROR : PGN_SCAN_END;
  return step == PGN_STEP_COMPLETE ? PGN_SCAN_COMPLETE : PGN_SCAN_ERROR;
}
