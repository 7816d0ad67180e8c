// Moves as text: standard algebraic notation and coordinate notation, and reading a move
// typed in either form against the legal moves of a position.
#pragma once

#include "board/board.h"
#include "moves/move.h"

// Characters (terminator included) a buffer needs for one move's text.
constexpr int MoveSANSize = 8;  // e.g. "exd8=Q+", "Qa1xc3+"
constexpr int MoveLANSize = 7;  // e.g. "e7e8q", "nomove"
// A buffer of this size holds the text of a whole MoveSeq in either notation.
constexpr int MoveSeqTextSize = MoveSeqSize * MoveSANSize + 1;

// SAN of m in this position, with "+" or "#" ("null" for the null move, "nomove" for 0).
// The board is used for generation and a temporary make, and is given back unchanged.
// `out` holds MoveSANSize characters.
void MoveToSAN(Board& b, Move m, char* out);
// Coordinate text: from and to squares and the lower-case promotion letter ("e7e8q").
void MoveToLAN(Move m, char* out);
// MoveToLAN, but a Chess960 castling (on a board with chess960 set) is written as the king
// taking its own rook ("e1h1"), as UCI has it.
void MoveToCoordinate(const Board& b, Move m, char* out);
// MoveToLAN into a static buffer that each call overwrites.
const char* AlgbrMove(Move m);
// SAN of each move of the sequence played in turn on a copy of the board, separated by
// single spaces; stops before a move that cannot be played there. `out` holds
// MoveSeqTextSize characters.
void MoveSeqToSAN(const Board& b, const MoveSeq& seq, char* out);
// MoveToLAN of each move, separated by single spaces; `out` holds MoveSeqTextSize characters.
void MoveSeqToLAN(const MoveSeq& seq, char* out);
// MoveToCoordinate of each move as long as the moves are legal when played in turn on a copy of
// the board; `out` holds MoveSeqTextSize characters.
void MoveSeqToLegalLAN(const Board& b, const MoveSeq& seq, char* out);
// Prints MoveSeqToLAN of the sequence and a newline.
void MoveSeqShow(const MoveSeq& seq);
// Prints each entry as SAN and score, five to a line.
void MoveListShow(Board& b, const MoveList& list);

// Error numbers of MoveFromString.
enum MoveParseError {
  MoveParseOk = 0,
  MoveParseFilesNoCapture = 1,     // pawn capture by files: no capturable square
  MoveParseFilesAmbiguous = 2,     // pawn capture by files: more than one
  MoveParsePieceAmbiguous = 3,     // piece move: more than one piece can make it
  MoveParsePieceNone = 4,          // piece move: no piece of that kind can make it
  MoveParseTakesAmbiguous = 5,     // piece takes piece: more than one such capture
  MoveParseTakesNone = 6,          // piece takes piece: no such capture
  MoveParseUnknown = 7,            // no known form, or no pawn behind a pushed-to square
  MoveParseFilesIllegal = 8,       // pawn capture by files: the one capture is not legal as written
  MoveParseCastleKing = 9,         // king-side castling not legal
  MoveParseCastleQueen = 10,       // queen-side castling not legal
  MoveParseCoordinate = 11,        // coordinate move not legal
  MoveParsePushPromotion = 12,     // pawn push with promotion letter not legal
  MoveParsePush = 14,              // pawn push not legal
  MoveParseDoubleStep = 15,        // pawn double step not legal
  MoveParseCapture = 16,           // pawn capture with full destination not legal
};

// Sets m to the legal move the text denotes and returns 0; otherwise reports
// "Move parsing error=N" and shows the board (console only), sets m to 0 and returns N.
// Capture, check and promotion signs, white space and trailing "!"/"?" marks are ignored.
int MoveFromString(Board& b, Move& m, const char* text);
// 1 if the first two characters have the shape of a move, else 0.
int MoveLookAlike(const char* text);
// First entry with these squares whose promotion letter (blank for none) is the upper-case
// form of `promotion`; null when there is none.
const MoveEntry* IsInMoveList(const MoveList& list, int from, int to, char promotion);
