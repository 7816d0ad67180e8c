// The inside of the PGN scanner, shared by its files: reading the buffered input, the state
// of the game being read, and the token steps of each mode.
#pragma once

#include "board/board.h"
#include "files/pgn.h"

// Characters of an over-long token kept for its message.
constexpr int PGN_SHOW_MAX = 255;

// What a token's action tells the scanning loop.
enum PGNStep {
  PGN_STEP_ON,        // go on with the next token
  PGN_STEP_COMPLETE,  // the game is complete
  PGN_STEP_ERROR,     // the game ends in error
  PGN_STEP_END,       // the input has ended
};

// Named tags in the order they are matched; the others are kept as text.
enum PGNTag {
  PGN_TAG_EVENT, PGN_TAG_SITE, PGN_TAG_DATE, PGN_TAG_ROUND, PGN_TAG_WHITE, PGN_TAG_BLACK,
  PGN_TAG_RESULT, PGN_TAG_WHITE_ELO, PGN_TAG_BLACK_ELO, PGN_TAG_WHITE_TITLE,
  PGN_TAG_BLACK_TITLE, PGN_TAG_FEN,
  PGN_TAG_NAMED,      // count of the named tags
  PGN_TAG_OTHER = PGN_TAG_NAMED,
  PGN_TAG_NONE,
};

// The state of the game being read; it lives for one scan.
struct PGNGameScan {
  PGNScanner* scanner;
  Game* game;
  Board board;                          // the position after the moves read so far
  int tags_seen;                        // an opening bracket was read
  int movetext_seen;                    // a move, move number, comment or glyph was read
  int tag;                              // the PGNTag being read
  char tag_name[PGN_TAG_NAME_MAX + 1];  // the name of an other tag
  int depth;                            // of the variation being read
  int overflow;                         // the game's moves are skipped: the record is full
  int refused;                          // or its start position was refused
  int chess960;                         // a Variant tag names Chess960
  char fen[PGN_FEN_MAX + 1];            // the FEN tag's value as read, "" before one
  int fen_pending;                      // the FEN is read when the tag section has ended
};

// Refills the buffer until `wanted` bytes are unread or the file has ended.
void PGNRefill(PGNScanner& s, int wanted);

// The byte `ahead` places after the read position (ahead < PGN_LOOKAHEAD), -1 past the end.
inline int PGNPeek(PGNScanner& s, int ahead) {
  if (s.start + ahead >= s.end) PGNRefill(s, ahead + 1);
  return s.start + ahead < s.end ? static_cast<unsigned char>(s.buffer[s.start + ahead]) : -1;
}

// The offset in the file of the next unread byte.
inline int64_t PGNOffset(const PGNScanner& s) { return s.base + s.start; }

// Takes `count` bytes that were peeked.
inline void PGNSkip(PGNScanner& s, int count) {
  s.start += count;
  s.line_start = s.buffer[s.start - 1] == '\n';
}

// Character classes of the tokens, as bits of PGNClasses.
enum : unsigned {
  PGN_C_BLANK = 1u << 0,       // space, tab, form feed, CR, LF
  PGN_C_SPACE = 1u << 1,       // space, tab
  PGN_C_LETTER = 1u << 2,
  PGN_C_DIGIT = 1u << 3,
  PGN_C_MOVE = 1u << 4,        // letters, digits and ! # + , - = ?
  PGN_C_NAME = 1u << 5,        // letters, digits and _
  PGN_C_COMMENT = 1u << 6,     // all but } CR LF
  PGN_C_VARIATION = 1u << 7,   // all but ( ) [ { ; NUL
  PGN_C_VALUE = 1u << 8,       // all but the double quote, backslash, CR, LF
  PGN_C_LINE = 1u << 9,        // all but LF
  PGN_C_DOT = 1u << 10,
  PGN_C_BRACED = 1u << 11,     // all but }
};

// The classes of each byte.
struct PGNClassTable {
  unsigned bits[256];
  constexpr PGNClassTable() : bits() {
    for (int c = 0; c < 256; c++) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      const bool digit = c >= '0' && c <= '9';
      unsigned b = 0;
      if (c == ' ' || c == '\t' || c == '\f' || c == '\r' || c == '\n') b |= PGN_C_BLANK;
      if (c == ' ' || c == '\t') b |= PGN_C_SPACE;
      if (letter) b |= PGN_C_LETTER;
      if (digit) b |= PGN_C_DIGIT;
      if (letter || digit || c == '!' || c == '#' || c == '+' || c == ',' || c == '-' ||
          c == '=' || c == '?')
        b |= PGN_C_MOVE;
      if (letter || digit || c == '_') b |= PGN_C_NAME;
      if (c != '}' && c != '\r' && c != '\n') b |= PGN_C_COMMENT;
      if (c != '(' && c != ')' && c != '[' && c != '{' && c != ';' && c != '\0')
        b |= PGN_C_VARIATION;
      if (c != '"' && c != '\\' && c != '\r' && c != '\n') b |= PGN_C_VALUE;
      if (c != '\n') b |= PGN_C_LINE;
      if (c == '.') b |= PGN_C_DOT;
      if (c != '}') b |= PGN_C_BRACED;
      bits[c] = b;
    }
  }
};

inline constexpr PGNClassTable PGNClasses;

// 1 when c (a byte, or -1 past the end) is of a class in `mask`.
inline bool PGNIs(int c, unsigned mask) { return c >= 0 && (PGNClasses.bits[c] & mask) != 0; }

// Takes the run of bytes of the classes in `mask`, adding them to `text` when it is given
// and keeping the first `keep_max` of them, terminated, in `keep` when it is given. Returns
// the length of the run, counted up to PGN_RUN_COUNT_MAX.
constexpr long PGN_RUN_COUNT_MAX = 1L << 30;
long PGNTakeRun(PGNScanner& s, unsigned mask, TextBuffer* text, char* keep, int keep_max);
// Appends to a text that is stored as a C string: NUL bytes are left out.
void PGNAppendText(TextBuffer& text, const char* data, size_t size);
// Prints `message` (holding one %s) with the byte c in it; bytes that do not print are
// shown as \xNN.
void PGNReportByte(const char* message, int c);
// Takes the bad byte c, reports it with `message`, and ends the game in error.
PGNStep PGNRefuseByte(PGNScanner& s, const char* message, int c);

// Adds to the comment text of the game (before its first move) or of its last move.
void PGNCommentAdd(PGNGameScan& g, const char* text, size_t size);

// Once the tag section has ended: the game starts from the FEN tag's position, read under
// the rules the Variant tag names. A FEN that does not give a position a game can start
// from is refused: PGN_STEP_ERROR after its message.
PGNStep PGNStartPositionTake(PGNGameScan& g);

// One token in each mode.
PGNStep PGNStepMovetext(PGNGameScan& g);
PGNStep PGNStepTagName(PGNGameScan& g);
PGNStep PGNStepTagSep(PGNGameScan& g);
PGNStep PGNStepTagValue(PGNGameScan& g);
PGNStep PGNStepTagRest(PGNGameScan& g);
PGNStep PGNStepComment(PGNGameScan& g);
PGNStep PGNStepVariation(PGNGameScan& g);
