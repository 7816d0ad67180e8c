// Reading positions from FEN/EPD text, writing FEN, and checking a position's consistency.
#pragma once

#include "board/board.h"

// Sizes of the buffers the reader fills from the bm and id operations (terminator included).
constexpr int EPDBestMoveSize = 64;
constexpr int EPDIdSize = 32;
// A buffer of this size holds any text BoardToFen writes.
constexpr int FenBufferSize = 128;

// Reads the four EPD position fields, the optional move counters and, when both buffers are
// given, the bm and id operations. 0 on success; 1 on failure, after logging
// "ParseEPD(): Error N". On failure the board is partly filled and must not be used.
int ParseEPD(Board& b, const char* text, char* bm, char* id);
// The same reader returning the error number (0 on success) instead of logging it.
// Error numbers: 1 placement overrun (also a text ending inside the placement), 2 a full
// rank not followed by '/' or ' ', 3 side not w/b, 4 no space after the side, 5 bad
// castling character, 6 '-' castling not followed by a space, 7 bad en-passant field,
// 9 half-move clock not ended by a space, 10 text ends after the half-move clock,
// 11 full-move number not digits.
int ParseEPDCode(Board& b, const char* text, char* bm, char* id);
// ParseEPD without the operation outputs.
int BoardFromFen(Board& b, const char* text);
// Writes the six-field FEN of the position; `out` holds at least FenBufferSize bytes.
void BoardToFen(const Board& b, char* out);

// BoardValidate result codes.
enum BoardValidateCode {
  ValidateOk = 0,
  ValidateWhiteKings = 1,       // white does not have exactly one king
  ValidateBlackKings = 2,       // black does not have exactly one king
  ValidateEnPassant = 4,        // no pawn just beyond the en-passant square
  ValidateWKKing = 5,           // CastleWK without the king on e1
  ValidateWKRook = 6,           // CastleWK without a rook on h1
  ValidateWQKing = 7,
  ValidateWQRook = 8,
  ValidateBKKing = 9,
  ValidateBKRook = 10,
  ValidateBQKing = 11,
  ValidateBQRook = 12,
  ValidateWhitePawns = 14,      // more than eight white pawns
  ValidateBlackPawns = 15,      // more than eight black pawns
  ValidatePlyCount = 16,        // plycount < irrevply
  ValidateCBoard = 18,
  ValidateMvboard = 19,         // negative mvboard entry
  ValidateHashKey = 20,
  ValidateFriendsWhite = 26,
  ValidateFriendsBlack = 27,
  ValidateBlocker = 28,
  ValidatePhase = 29,
  ValidateInCheck = 30,
  ValidateXInCheck = 31,
  // BoardPlayable only: positions that are consistent but cannot arise in a game.
  ValidatePawnOnEdge = 32,      // a pawn on the first or the last rank
  ValidateKingTakable = 33,     // the side not to move is in check
};

// 0 when the record is consistent, else the first failing code.
int BoardValidate(const Board& b);
// BoardValidate, then whether a game can be played on from the position: no pawn on the
// first or last rank and the side not to move not in check. 0 when it can.
int BoardPlayable(const Board& b);
