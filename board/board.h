// The position record, square and piece numbering, constant piece tables and the
// precomputed bitboard tables that move generation, attack tests and evaluation use.
#pragma once

#include <cstdint>

// A set of squares: square sq is bit (63 - sq), so a1 is the most significant bit.
typedef uint64_t BitBoard;

// Squares: 8 * rank + file, a1 = 0, h1 = 7, a2 = 8, h8 = 63.
enum Square {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8
};

inline int SquareFile(int sq) { return sq & 7; }
inline int SquareRank(int sq) { return sq >> 3; }
inline int SquareMake(int file, int rank) { return 8 * rank + file; }

// Sides; the other side is side ^ 1.
enum Side { white = 0, black = 1 };

// Colourless piece codes. bpawn (7) is only an index into StepTargets: black-pawn captures.
enum Piece { empty = 0, pawn = 1, knight = 2, bishop = 3, rook = 4, queen = 5, king = 6, bpawn = 7 };

// Castling rights.
enum Castling { CastleWK = 1, CastleWQ = 2, CastleBK = 4, CastleBQ = 8 };
// Index of a right among castlerook's entries: 0 CastleWK, 1 CastleWQ, 2 CastleBK, 3 CastleBQ.
inline int CastleIndex(int side, bool queenSide) { return 2 * side + (queenSide ? 1 : 0); }

// 1 while the game is Chess960: a castling field's KQkq letters name the outermost rooks
// (X-FEN) and positions read take Chess960 castling. Set by the protocols.
extern int chess960_mode;

// Entries of keyhistory: the keys since the last irreversible move, oldest first.
constexpr int KeyHistorySize = 105;

// Constant piece and square tables.
extern const char algbr[64][3];       // "a1" ... "h8"
extern const char algbrfile[9];       // "abcdefgh"
extern const char algbrrank[9];       // "12345678"
extern const char notation[8];        // " PNBRQK"
extern const char lnotation[8];       // " pnbrqk"
extern const int Value[7];            // 0, 100, 350, 350, 550, 1100, 2000
extern const int slider[8];           // bishop, rook, queen slide
extern const int range[8];            // steps repeated to the edge when building StepTargets
extern const int ptype[2];            // StepTargets index of each side's pawn captures: 1, 7
extern const int xray[7];             // codes behind which another attacker may stand on a line
extern const int rank6[2], rank7[2], rank8[2];  // rank index of each side's 6th/7th/8th rank
extern const int Phase[10];           // material thresholds of the game phases
extern const int OrigCboard[64];      // piece codes of the initial position

// One position; a plain value copied whole.
struct Board {
  BitBoard pieceset[2][7];   // [side][code]; index 0 always empty
  BitBoard friends[2];       // union of a side's piece sets
  BitBoard blocker;          // friends[0] | friends[1]
  // hashkey to phase: what a make saves and its unmake restores, in one block.
  uint64_t hashkey;          // position key
  uint64_t pawnhashkey;      // pawn-structure key
  int16_t epsquare;          // square passed over by the last double step, -1 when none
  uint16_t castling;         // CastleWK | CastleWQ | CastleBK | CastleBQ
  int32_t irrevply;          // plycount right after the last irreversible move
  int32_t incheck;           // the side to move is in check
  int32_t xincheck;          // the side not to move is in check (illegal position)
  int32_t phase;             // game phase 0..8
  int16_t side;              // side to move
  int16_t material[2];       // Value sum of pawns and pieces, king excluded
  int16_t piecematerial[2];  // material minus 100 per pawn
  int16_t castled[2];        // 1 once the side has castled
  int16_t kingsq[2];         // king squares (0 for a side without a king)
  // 1 when castling follows the Chess960 rules: the king on any file of its first rank ends
  // on g or c, the rook of the right (castlerook) on f or d. Beside the fields the
  // evaluation reads anyway; normal chess leaves it 0.
  int16_t chess960;
  int32_t cboard[64];        // piece code on each square
  int32_t mvboard[64];       // how often the piece on the square has moved
  int32_t plycount;          // half-move number
  uint64_t keyhistory[KeyHistorySize];  // keys at plies irrevply + i
  // The start square of the rook of each Chess960 right, by CastleIndex; read only when
  // chess960 is set.
  int8_t castlerook[4];
};

// The precomputed bitboard tables.
struct BitBoardTables {
  BitBoard WithinDist[64][8];     // squares within king distance d of sq
  BitBoard SquareBit[64];
  BitBoard SquareClear[64];
  BitBoard StepTargets[8][64];    // empty-board targets by code (1/7 pawn captures)
  BitBoard RayMask[64][8];        // 0 down-left 1 down-right 2 up-left 3 up-right 4 down 5 left 6 right 7 up
  BitBoard LineTo[64][64];        // squares after a up to and including b on a shared line
  BitBoard RankMask[8];
  BitBoard FileMask[8];
  BitBoard PassedZone[2][64];
  BitBoard NeighbourFiles[8];
  BitBoard PawnSquareZone[2][64];
  BitBoard HalfMask[4];           // ranks 1-4, ranks 5-8, files e-h, files a-d
  // Slide targets by the occupancy of the whole line, read at the rotated positions below;
  // the start-up source of the hot tables.
  BitBoard RankAttack[64][256];
  BitBoard FileAttack[64][256];
  BitBoard Diag45Attack[64][256];
  BitBoard Diag315Attack[64][256];
  BitBoard RingMask[6];
  BitBoard StonewallMask[2];
  BitBoard LightSquares;
  BitBoard DarkSquares;
  BitBoard CornerMask[12];
};

extern BitBoardTables bitboards;

// The slide lookups of the hot code, all read from the plain occupancy: each line's inner
// squares (its end squares never change an entry) are gathered into a 6-bit index, by a
// shift for ranks and by a multiplication that collects one bit per rank or per file for
// files and diagonals. Built from the rotated tables above.
struct HotTables {
  BitBoard rank[64][64];
  BitBoard file[64][64];
  BitBoard diag45[64][64];
  BitBoard diag315[64][64];
  BitBoard inner[64][2];     // inner squares of the diag45 and the diag315 line through sq
  uint8_t shift[64][2];      // rank: shift of its inner squares; file: shift onto the low file
};

extern HotTables hottables;

extern int16_t distance[64][64];    // king distance
extern int16_t taxicab[64][64];     // rank difference + file difference
extern int16_t directions[64][64];  // RayMask direction from a to b, -1 when not on a line
extern unsigned char BitCount[65536];
extern unsigned char lzArray[65536];
extern int r90[64], r45[64], r315[64];
extern int16_t Shift00[64], Shift90[64], Shift45[64], Shift315[64];
extern int Mask45[64], Mask315[64];

// Table building, in start-up order: InitLzArray, BitBoardInit (calls InitBitCount and
// InitDistance), then HashKeyInit (board/hashkey.h).
void InitLzArray();
void InitBitCount();
void InitDistance();
void BitBoardInit();
// Fills every board table and the hash keys in start-up order; safe to call repeatedly.
void BoardInitTables();

// Lowest-numbered square of a non-empty set.
inline int leadz(BitBoard b) { return __builtin_clzll(b); }
// Takes the lowest-numbered square out of a non-empty set and returns it.
inline int PopFirst(BitBoard& b) {
  int sq = leadz(b);
  b ^= 0x8000000000000000ULL >> sq;
  return sq;
}
// Number of squares in a set (bit arithmetic unless the processor has its own instruction).
inline int bitcount(BitBoard b) {
#ifdef __POPCNT__
  return __builtin_popcountll(b);
#else
  b = b - ((b >> 1) & 0x5555555555555555ULL);
  b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
  b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return (int)((b * 0x0101010101010101ULL) >> 56);
#endif
}

// The index of a file's inner squares, its occupancy shifted onto the low file: the
// multiplication moves the bit of each rank to its own bit among the top six.
inline int SlideFileIndex(BitBoard occupied, int shift) {
  return (int)((((occupied >> shift) & 0x0101010101010101ULL) * 0x0080402010080400ULL) >> 58);
}
// The index of a diagonal's inner squares (one on each inner file): the multiplication
// moves them to the top six bits.
inline int SlideDiagIndex(BitBoard occupied, BitBoard inner) {
  return (int)(((occupied & inner) * 0x0202020202020202ULL) >> 58);
}

// Slide attacks of a piece on sq along each line, up to and including the first occupied
// square in each direction.
inline BitBoard SlideRank(const Board& b, int sq) {
  return hottables.rank[sq][(b.blocker >> hottables.shift[sq][0]) & 0x3F];
}
inline BitBoard SlideFile(const Board& b, int sq) {
  return hottables.file[sq][SlideFileIndex(b.blocker, hottables.shift[sq][1])];
}
inline BitBoard SlideDiag45(const Board& b, int sq) {
  return hottables.diag45[sq][SlideDiagIndex(b.blocker, hottables.inner[sq][0])];
}
inline BitBoard SlideDiag315(const Board& b, int sq) {
  return hottables.diag315[sq][SlideDiagIndex(b.blocker, hottables.inner[sq][1])];
}

// One lookup per rook and per bishop: the occupancy of the square's inner squares, hashed by
// a multiplication, indexes the square's own block of both lines' targets (board/slidehash.cpp).
struct SlideHash {
  BitBoard mask;          // inner squares of the square's lines
  BitBoard multiplier;
  const BitBoard* attacks;
  uint8_t shift;          // 64 minus the number of inner squares
};
struct SlideHashTables {
  SlideHash rook[64];
  SlideHash bishop[64];
  BitBoard attacks[102400 + 5248];  // every square's block, rooks' and bishops' in turn
};

extern SlideHashTables slidehash;

// Fills the one-lookup tables from the line lookups; needs the hot tables.
void InitSlideHash();

inline int SlideHashIndex(const SlideHash& hash, BitBoard occupied) {
  return (int)(((occupied & hash.mask) * hash.multiplier) >> hash.shift);
}
inline BitBoard SlideBishop(const Board& b, int sq) {
  const SlideHash& hash = slidehash.bishop[sq];
  return hash.attacks[SlideHashIndex(hash, b.blocker)];
}
inline BitBoard SlideRook(const Board& b, int sq) {
  const SlideHash& hash = slidehash.rook[sq];
  return hash.attacks[SlideHashIndex(hash, b.blocker)];
}
inline BitBoard SlideQueen(const Board& b, int sq) { return SlideBishop(b, sq) | SlideRook(b, sq); }

void UpdateFriends(Board& b);
void UpdateCBoard(Board& b);
void UpdateMvboard(Board& b);
void UpdatePhase(Board& b);
// Phase index 0..8 of a material sum.
int PhaseOfMaterial(int material);

void BoardCopy(Board& dst, const Board& src);
// 0 when equal; otherwise the code of the first differing field (negative for the
// piece and history fields, positive for the scalars).
int BoardIsEqual(const Board& a, const Board& b);
// Earlier positions, same side to move, since the last irreversible move with this key.
int BoardRepeat(const Board& b);
