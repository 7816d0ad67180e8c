// Opening books in the Polyglot format, read straight from the file: 16-byte entries
// {key: 8 bytes, move: 2, weight: 2, learn: 4}, all big-endian, sorted by key.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "moves/move.h"

constexpr int POLYGLOT_ENTRY_SIZE = 16;

// What is known of the book file: not looked at yet (or not a Polyglot book, which the
// other format's reader handles), a usable Polyglot book, or one found damaged.
enum PolyglotState { POLYGLOT_UNCHECKED = 0, POLYGLOT_READY, POLYGLOT_DAMAGED };

// The Polyglot side of a book; all zero means unchecked.
struct PolyglotBook {
  int state;
  int fd;            // the open file while READY
  uint64_t entries;  // whole entries in the file
};

struct PolyglotEntry {
  uint64_t key;
  uint16_t move;
  uint16_t weight;
  uint32_t learn;
};

// The entry held by 16 bytes of a book file.
PolyglotEntry PolyglotEntryRead(const unsigned char* bytes);
// The key Polyglot books give the position: hashkey without the en-passant square unless
// a pawn of the side to move stands beside the pawn that just made its double step.
uint64_t PolyglotKey(const Board& b);
// A legal move in Polyglot's encoding: to-file, to-rank, from-file, from-rank and
// promotion in 3 bits each, from bit 0 up; castling is the king taking its own rook.
uint16_t PolyglotMoveCode(Move m);

// Decides once per file whether `path` is a Polyglot book: READY with the file kept open,
// DAMAGED after a message naming the file, or UNCHECKED when it is none (it carries the
// other format's magic, is missing, or is too short to hold an entry).
int PolyglotCheck(PolyglotBook& book, const char* path);
// Closes the file; the book becomes unchecked.
void PolyglotClose(PolyglotBook& book);
// Fills `list` with the legal moves of `board` that the entries of its key name, in the
// order of the file, weights as scores (entries for the same move add up, to at most
// 65535). BOOK_OK, or BOOK_FILE_ERROR when the file can no longer be read.
int PolyglotQuery(const PolyglotBook& book, Board& board, MoveList& list);
// Shows the moves one a line with their weights and shares of the total weight.
void PolyglotShow(Board& board, const MoveList& list);
