// Zobrist keys of positions and pawn structures, from the published PolyGlot numbers.
#pragma once

#include <cstdint>

#include "board/board.h"

// The 781 PolyGlot random numbers, in their published order.
extern const uint64_t Random64[781];
extern const uint64_t* const RandomPiece;      // entry 0: 64 * kind + square
extern const uint64_t* const RandomCastle;     // entry 768: WK, WQ, BK, BQ
extern const uint64_t* const RandomEnPassant;  // entry 772: by file
extern const uint64_t* const RandomTurn;       // entry 780: white to move

extern uint64_t hashcode[2][7][64];  // [side][code][square]; code 0 unused (zero)
extern uint64_t ephash[64];          // en-passant square key, shared by the squares of a file
extern uint64_t WKCastlehash, WQCastlehash, BKCastlehash, BQCastlehash;
extern uint64_t Sidehash;

// Fills the key tables from Random64.
void HashKeyInit();
// Recomputes hashkey and pawnhashkey from the pieces, epsquare, castling and side.
void HashKeyUpdate(Board& b);
