// Constant tables of the evaluation terms, indexed by square (a1 = 0 ... h8 = 63) unless noted.
#include "eval/eval.h"

namespace {
// Holds the constant weights by square, file and rank that the evaluation terms read, and the rank
// sets they mask with. Pawn values are written once, from white's side, and the row macros expand
// them into both halves of PawnSq, so an edit here changes both colours alike.
constexpr int kPawnSqWhite[64] = {
    0,  0,  0,  0,   0,   0,  0,  0,   // rank 1
    5,  5,  5,  -10, -10, 5,  5,  5,   // rank 2
    -2, -2, -2, 6,   6,   -2, -2, -2,  // rank 3
    0,  0,  0,  25,  25,  0,  0,  0,   // rank 4
    2,  2,  12, 16,  16,  12, 2,  2,   // rank 5
    4,  8,  12, 16,  16,  12, 4,  4,   // rank 6
    4,  8,  12, 16,  16,  12, 4,  4,   // rank 7
    0,  0,  0,  0,   0,   0,  0,  0,   // rank 8
};
}  // namespace

// The black half is the white table mirrored top to bottom.
#define MIRROR_ROW(r) \
  kPawnSqWhite[(7 - (r)) * 8 + 0], kPawnSqWhite[(7 - (r)) * 8 + 1], \
  kPawnSqWhite[(7 - (r)) * 8 + 2], kPawnSqWhite[(7 - (r)) * 8 + 3], \
  kPawnSqWhite[(7 - (r)) * 8 + 4], kPawnSqWhite[(7 - (r)) * 8 + 5], \
  kPawnSqWhite[(7 - (r)) * 8 + 6], kPawnSqWhite[(7 - (r)) * 8 + 7]
#define WHITE_ROW(r) \
  kPawnSqWhite[(r) * 8 + 0], kPawnSqWhite[(r) * 8 + 1], kPawnSqWhite[(r) * 8 + 2], \
  kPawnSqWhite[(r) * 8 + 3], kPawnSqWhite[(r) * 8 + 4], kPawnSqWhite[(r) * 8 + 5], \
  kPawnSqWhite[(r) * 8 + 6], kPawnSqWhite[(r) * 8 + 7]

// The first index is the side, 0 for white. A black pawn on e5 takes row 7 - 4 = 3, white's e4,
// and scores 25.
const int PawnSq[2][64] = {
    {WHITE_ROW(0), WHITE_ROW(1), WHITE_ROW(2), WHITE_ROW(3),
     WHITE_ROW(4), WHITE_ROW(5), WHITE_ROW(6), WHITE_ROW(7)},
    {MIRROR_ROW(0), MIRROR_ROW(1), MIRROR_ROW(2), MIRROR_ROW(3),
     MIRROR_ROW(4), MIRROR_ROW(5), MIRROR_ROW(6), MIRROR_ROW(7)},
};
#undef MIRROR_ROW
#undef WHITE_ROW

// Indexed by side and rank, 0 being rank 1. PawnStructure scales by phase / 12, so a white passer
// on rank 5 adds 144 * 6 / 12 = 72 at phase 6; PawnRace adds twice the unscaled value, 288.
const int Passed[2][8] = {
    {0, 48, 48, 120, 144, 192, 240, 0},
    {0, 240, 192, 144, 120, 48, 48, 0},
};

// Penalties by file, stored positive because PawnFileTerms subtracts them for each isolated pawn.
const int IsolaniEnemy[8] = {8, 10, 12, 14, 14, 12, 10, 8};
// Used when no enemy pawn stands on the file, 14 dearer than above: two isolated pawns on the
// d-file cost 2 * 28 = 56.
const int IsolaniOpen[8] = {22, 24, 26, 28, 28, 26, 24, 22};

// Symmetric top to bottom, so either colour can index it without mirroring.
const int EndingKing[64] = {
    0,  6,  12, 18, 18, 12, 6,  0,   //
    6,  12, 18, 24, 24, 18, 12, 6,   //
    12, 18, 24, 32, 32, 24, 18, 12,  //
    18, 24, 32, 48, 48, 32, 24, 18,  //
    18, 24, 32, 48, 48, 32, 24, 18,  //
    12, 18, 24, 32, 32, 24, 18, 12,  //
    6,  12, 18, 24, 24, 18, 12, 6,   //
    0,  6,  12, 18, 18, 12, 6,  0,   //
};

// Also the same for both colours, but not left to right: on the end ranks the f-file holds 0
// beside 32 on g and h.
const int KingSq[64] = {
    24, 24, 24, 16, 16, 0,  32, 32,  //
    24, 20, 16, 12, 12, 16, 20, 24,  //
    16, 12, 8,  4,  4,  8,  12, 16,  //
    12, 8,  4,  0,  0,  4,  8,  12,  //
    12, 8,  4,  0,  0,  4,  8,  12,  //
    16, 12, 8,  4,  4,  8,  12, 16,  //
    24, 20, 16, 12, 12, 16, 20, 24,  //
    24, 24, 24, 16, 16, 0,  32, 32,  //
};

// Valid indices are 0 to 8; the value stays at 30 from 4 upwards.
const int pawncover[9] = {-60, -30, 0, 5, 30, 30, 30, 30, 30};

const int factor[9] = {7, 8, 8, 7, 6, 5, 4, 2, 0};

// Flags, not weights: OutpostBonus only tests for nonzero and takes the amount from its caller.
const int Outpost[2][64] = {
    {
        0, 0, 0, 0, 0, 0, 0, 0,  // rank 1
        0, 0, 0, 0, 0, 0, 0, 0,  // rank 2
        0, 0, 0, 0, 0, 0, 0, 0,  // rank 3
        0, 0, 1, 1, 1, 1, 0, 0,  // rank 4
        0, 1, 1, 1, 1, 1, 1, 0,  // rank 5
        0, 0, 1, 1, 1, 1, 0, 0,  // rank 6
        0, 0, 0, 1, 1, 0, 0, 0,  // rank 7
        0, 0, 0, 0, 0, 0, 0, 0,  // rank 8
    },
    {
        0, 0, 0, 0, 0, 0, 0, 0,  // rank 1
        0, 0, 0, 1, 1, 0, 0, 0,  // rank 2
        0, 0, 1, 1, 1, 1, 0, 0,  // rank 3
        0, 1, 1, 1, 1, 1, 1, 0,  // rank 4
        0, 0, 1, 1, 1, 1, 0, 0,  // rank 5
        0, 0, 0, 0, 0, 0, 0, 0,  // rank 6
        0, 0, 0, 0, 0, 0, 0, 0,  // rank 7
        0, 0, 0, 0, 0, 0, 0, 0,  // rank 8
    },
};

// Each entry is 70 - 10 * |file + rank - 7|, counting from 0: 70 along the h1-a8 diagonal, 0 on a1
// and h8.
const int KBNK[64] = {
    0,  10, 20, 30, 40, 50, 60, 70,  //
    10, 20, 30, 40, 50, 60, 70, 60,  //
    20, 30, 40, 50, 60, 70, 60, 50,  //
    30, 40, 50, 60, 70, 60, 50, 40,  //
    40, 50, 60, 70, 60, 50, 40, 30,  //
    50, 60, 70, 60, 50, 40, 30, 20,  //
    60, 70, 60, 50, 40, 30, 20, 10,  //
    70, 60, 50, 40, 30, 20, 10, 0,   //
};

// Rank sets in the board's bit order (a1 is the most significant bit, rank 1 = 0xFF << 56).
const BitBoard brank7[2] = {0x000000000000FF00ULL, 0x00FF000000000000ULL};
const BitBoard brank8[2] = {0x00000000000000FFULL, 0xFF00000000000000ULL};
// Indexed by side like the sets above: ranks 6 and 7 for white, 3 and 2 for black.
const BitBoard brank67[2] = {0x0000000000FFFF00ULL, 0x00FFFF0000000000ULL};
