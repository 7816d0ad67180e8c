// The opening book: the book.dat file, its in-memory table, the lookup during play, and
// compiling the file from the PGN games of trusted players.
#pragma once

#include <cstdint>
#include <cstdio>

#include "board/board.h"
#include "book/polyglot.h"
#include "moves/move.h"
#include "records/protocol.h"

// The file: the magic, a 4-byte big-endian position count, then 14-byte records
// {wins, losses, draws: 2 bytes each; key: 8 bytes}, all big-endian.
constexpr char BOOK_MAGIC[] = "VexCB";
constexpr int BOOK_MAGIC_SIZE = 5;
constexpr int BOOK_RECORD_SIZE = 14;
constexpr int BOOK_HEADER_SIZE = BOOK_MAGIC_SIZE + 4;

// The file the builder reads and writes, in the current directory.
constexpr const char* BOOK_BUILD_FILE = "book.dat";
// The builder's table: 2^20 slots, of which it fills at most 95 %.
constexpr int BOOK_BUILD_BITS = 20;
// Positions after more half-moves than this are not added.
constexpr int BOOK_MAX_PLY = 21;
// BookQuery keeps at most this many moves.
constexpr int BOOK_MAX_RESULTS = 101;

// Status codes of the book functions.
constexpr int BOOK_OK = 0;
constexpr int BOOK_TOO_DEEP = 2;     // the position is beyond BOOK_MAX_PLY
constexpr int BOOK_FILE_ERROR = 3;   // a file could not be created, written or opened
constexpr int BOOK_FULL = 4;         // the table is 95 % full
constexpr int BOOK_MISSING = 5;      // no book file, or one without the magic
constexpr int BOOK_NO_MEMORY = 7;    // the table could not be allocated

// One slot; empty while its key and all three counts are 0. Counts wrap past 65535.
struct BookEntry {
  uint16_t wins;    // games won by the side that moved into the position
  uint16_t losses;
  uint16_t draws;
  uint64_t key;     // Board.hashkey of the position
};

inline bool BookEntryEmpty(const BookEntry& e) {
  return e.key == 0 && e.wins == 0 && e.losses == 0 && e.draws == 0;
}

// A book in memory: the play book (Book) or a builder's own.
struct BookRecord {
  BookEntry* table;   // 2^bits slots, or null before the first load
  char* file_name;    // the book file (owned), or null
  int bits;
  unsigned count;        // records loaded; for the builder, positions held
  unsigned collisions;   // probe steps taken while loading or adding
  unsigned added;        // new positions added by the builder
  unsigned duplicates;   // positions the builder found already present
  PolyglotBook polyglot; // the file read as a Polyglot book, when it is one
};

extern BookRecord Book;

// Opens `path` for binary reading and checks the magic: the file positioned after it, or
// null (silently when it cannot be opened, with a message when the magic is wrong).
FILE* BookFileOpen(const char* path);
// The first of the book's usual places holding a book file, or null.
const char* BookFind();
// The next 4 bytes as a big-endian number, or 0 when they cannot be read.
uint32_t read_size(FILE* file);
// Allocates a zeroed table of 2^bits slots and adds every whole record of `file` to it.
// A table that would become more than 95 % full is doubled first.
int read_book(BookRecord& book, FILE* file);
// Frees the table and closes a Polyglot file; bits and the counters become 0.
void BookClear(BookRecord& book);
// BookClear, then the book reads `name` at its next query.
void BookSetFile(BookRecord& book, const char* name);
// The slot holding `key`, or null; loads nothing.
const BookEntry* BookLookup(const BookRecord& book, uint64_t key);
// The table's slot for `key`: the one holding it or the first empty one on its probe
// sequence (each step beyond the first counted in collisions); null when the table has no
// room left on it.
BookEntry* book_probe(BookRecord& book, uint64_t key);
// Writes the book file `path` from the table; 0, or BOOK_FILE_ERROR with the old file
// left as it was.
int BookWrite(const BookRecord& book, const char* path);

// The move's score from its position's counts: (100 (w + d/2)) / max(1, w + l + d) + w/2.
int BookScore(const BookEntry& entry);
// Fills `list` with the legal moves of `board` that lead to a book position, with their
// scores, in generation order (at most BOOK_MAX_RESULTS); loads the table on first use.
// From a Polyglot book: the moves of its entries with their weights (PolyglotQuery).
int BookQuery(BookRecord& book, Board& board, MoveList& list);
// Shows the moves BookQuery found, in the listing of the book's format.
void BookShow(const BookRecord& book, Board& board, const MoveList& list);
// The engine's book move for `board` when the Book option is on: the best or a weighted
// random pick (option BookRandom) from BookQuery, announced with "BookMove!" and, at a
// terminal, the list. 0 when the book has none; `list` is left holding the book moves.
Move BookChooseMove(Board& board, MoveList& list);
// The start-up step: finds a book file when the BookFile option has none and hands the
// option's value to Book.
void BookStartup();

// 1 when the player tag names one of the built-in strong players, else 0.
int IsTrustedPlayer(const char* player);
// 1 when a colour with this title and player tag counts for the book.
int BookTrusted(const char* title, const char* player);

// Loads the builder's book.dat into `book`, or creates it empty.
int BookBuilderOpen(BookRecord& book);
// Adds the position of `board`, reached by a move of `mover`, with the game's result code.
int BookBuilder(BookRecord& book, const Board& board, int result, int mover);
// Writes book.dat from `book` and frees its table.
int BookBuilderClose(BookRecord& book);
// Adds the early positions the game's trusted players moved into.
void BookAddGame(BookRecord& book, const Game& game);
// Adds the games of the PGN file `path` to book.dat.
int BookAdd(const char* path);
// After a build the play book is the book.dat just written (BookFile names it), read
// afresh at its next query.
void BookUseBuilt();
// The summary BookAdd prints after reading `games` games in `elapsed` seconds.
void BookAddReport(const BookRecord& book, int games, double elapsed);

// The commands bk and book.
void cmd_bk();
void cmd_book();
