// Reading chess games in PGN one game at a time into the Game record: the scanner that
// keeps its place in the file between games, and the iterator that hands out a file's games.
#pragma once

#include <cstdint>
#include <cstdio>

#include "files/text_buffer.h"
#include "records/protocol.h"

// Bytes read from the file per refill; the scanner holds no more than this, whatever the
// size of the file.
constexpr int PGN_READ_SIZE = 16384;
// Bytes a token looks at beyond the read position before it is taken.
constexpr int PGN_LOOKAHEAD = 8;
// Longest move token, tag name and FEN tag value that are accepted.
constexpr int PGN_MOVE_MAX = 7;
constexpr int PGN_TAG_NAME_MAX = 78;
constexpr int PGN_FEN_MAX = 82;

// What the scanner is in the middle of; kept from one game to the next.
enum PGNMode {
  PGN_MOVETEXT,
  PGN_TAG_NAME,
  PGN_TAG_SEP,
  PGN_TAG_VALUE,
  PGN_TAG_REST,
  PGN_COMMENT,
  PGN_VARIATION,
};

// How the scan of one game ended.
enum PGNScanResult {
  PGN_SCAN_COMPLETE,
  PGN_SCAN_ERROR,
  PGN_SCAN_END,  // the input ended before anything of a game was read
};

// Where the parts of the game just read stand in the file, as byte offsets from its start:
// for a reader that writes the file back with text added at those places.
struct PGNPlaces {
  int64_t game_start;                 // the game's first byte, after the blanks before it
  int64_t tags_end;                   // the line break ending the last tag line; -1: no tags
  int64_t annotator_end;              // the end of the Annotator tag's value; -1: none
  int tags_seen;                      // the game has a tag section
  int64_t move_end[GAME_MAX_MOVES];   // just after each recorded move's token
};

struct PGNScanner {
  FILE* file;
  int64_t base;         // offset in the file of buffer[0]
  PGNPlaces* places;    // filled for each game when not null (not owned)
  int mode;             // a PGNMode
  int start, end;       // the unread bytes are buffer[start .. end)
  int at_end;           // the file has nothing more to give
  int line_start;       // the next unread byte starts a line
  int started;          // the start of the file has been looked at
  int stopped;          // a typed "quit" ended the reading before the file's end
  TextBuffer comment;   // comment text read since the last move, not yet stored
  TextBuffer tags;      // other tag lines read, not yet stored
  TextBuffer value;     // the tag value being read
  char buffer[PGN_READ_SIZE + PGN_LOOKAHEAD];
};

// A fresh scanner reading from `file` (not owned); the first game starts in MOVETEXT.
void PGNScannerInit(PGNScanner& scanner, FILE* file);
// Releases the scanner's texts; the scanner is fresh again, reading nothing.
void PGNScannerFree(PGNScanner& scanner);
// Reads the next game into `game` (started anew with GameReset), printing what is wrong
// with it. After an error the scanner stands just after the offending token. When nothing
// but blanks is left, `game` is not touched.
PGNScanResult PGNScanGame(PGNScanner& scanner, Game& game);

// A file of games and the scanner over it.
struct PGNIterRecord {
  FILE* file;  // open input stream, or null
  PGNScanner scanner;
};

// The one the pgnload command reads.
extern PGNIterRecord PGNIter;

void PGNIterInit(PGNIterRecord& iter);
// Closes the file open before, opens path with a fresh scanner. 1 when opened, else 0.
int PGNIterStart(PGNIterRecord& iter, const char* path);
// The same for a stream opened elsewhere, which the iterator closes.
void PGNIterStartFile(PGNIterRecord& iter, FILE* file);
// The next game into `game`: 0 at the end of the file or with no file open; 1 for a game,
// with "Game has errors." logged when it had errors.
int PGNIterNext(PGNIterRecord& iter, Game& game);
void PGNIterClose(PGNIterRecord& iter);

// The commands pgnload and pgnsave.
void cmd_pgnload();
void cmd_pgnsave();
