// Constant piece tables and the precomputed bitboard tables, built once at start-up.
#include <cstring>

#include "board/board.h"
#include "board/hashkey.h"

// Computes, at start-up, lookup tables indexed by square, and for slides also by occupancy.
// BoardInitTables is the entry and BitBoardInit runs most steps in order, all writing to the
// shared globals bitboards and hottables and to plain arrays. Later steps read what earlier ones
// left: the mailbox gives step targets and rays, the rays give PassedZone, and the full slide
// tables with the rotation shifts give the smaller hot tables. Squares count from a1 = 0 to h8 =
// 63.
const char algbr[64][3] = {
    "a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1", "a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2",
    "a3", "b3", "c3", "d3", "e3", "f3", "g3", "h3", "a4", "b4", "c4", "d4", "e4", "f4", "g4", "h4",
    "a5", "b5", "c5", "d5", "e5", "f5", "g5", "h5", "a6", "b6", "c6", "d6", "e6", "f6", "g6", "h6",
    "a7", "b7", "c7", "d7", "e7", "f7", "g7", "h7", "a8", "b8", "c8", "d8", "e8", "f8", "g8", "h8"};
const char algbrfile[9] = "abcdefgh";
const char algbrrank[9] = "12345678";
const char notation[8] = " PNBRQK";
const char lnotation[8] = " pnbrqk";
const int Value[7] = {0, 100, 350, 350, 550, 1100, 2000};
const int slider[8] = {0, 0, 0, 1, 1, 1, 0, 0};
// Codes 3, 4 and 5 repeat a step until the board ends; the others take it once. InitStepTargets
// reads this.
const int range[8] = {0, 0, 0, 1, 1, 1, 0, 0};
// The row of kSteps for each side's pawn: code 1 steps by +9 and +11, code 7 by -9 and -11.
const int ptype[2] = {1, 7};
const int xray[7] = {0, 1, 0, 1, 1, 1, 0};
const int rank6[2] = {5, 2};
const int rank7[2] = {6, 1};
const int rank8[2] = {7, 0};
const int Phase[10] = {99999, 9199, 8049, 6899, 5749, 4599, 3449, 2299, 1149, -99999};
// Piece codes from a1 to h8, equal for both colours, so a piece's side has to come from elsewhere.
const int OrigCboard[64] = {
    4, 2, 3, 5, 6, 3, 2, 4, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 4, 2, 3, 5, 6, 3, 2, 4};

BitBoardTables bitboards;
int16_t distance[64][64];
int16_t taxicab[64][64];
// The ray number 0..7 leading from the first square to the second, or -1 when no line joins them,
// as for a square and itself.
int16_t directions[64][64];
unsigned char BitCount[65536];
unsigned char lzArray[65536];
int r90[64], r45[64], r315[64];
// An occupancy (rotated, except for Shift00) shifted right by a square's entry has that square's
// line at bit 0 and up. The diagonals hold 1 to 8 squares, so they also need Mask45 or Mask315 to
// cut off the neighbouring lines.
int16_t Shift00[64], Shift90[64], Shift45[64], Shift315[64];
HotTables hottables;
int Mask45[64], Mask315[64];

namespace {

// 10 x 12 mailbox: cell 21 is a1, +1 one file right, +10 one rank up.
int mailbox[120];
// Used entries in each row of kSteps. The rest of a row is 0, and a step of 0 would keep a sliding
// code on its own square for ever, so the count must match the row.
const int kStepCount[8] = {0, 2, 8, 4, 4, 8, 8, 2};
const int kSteps[8][8] = {
    {0},
    {9, 11},
    {-21, -19, -12, -8, 8, 12, 19, 21},
    {-11, -9, 9, 11},
    {-10, -1, 1, 10},
    {-11, -10, -9, -1, 1, 9, 10, 11},
    {-11, -10, -9, -1, 1, 9, 10, 11},
    {-9, -11}};

BitBoard Bit(int sq) { return 1ULL << (63 - sq); }

// The border has two rows above and below but one column at each side: a knight's two-file step
// off the a-file wraps into the border column beyond the h-file. From a1 (21) the step -21 reaches
// cell 0 and from h8 (98) +21 reaches 119, so no single step leaves the array.
void InitMailbox() {
  for (int i = 0; i < 120; i++) mailbox[i] = -1;
  for (int sq = 0; sq < 64; sq++) mailbox[21 + 10 * SquareRank(sq) + SquareFile(sq)] = sq;
}

int MailboxCell(int sq) { return 21 + 10 * SquareRank(sq) + SquareFile(sq); }

// Follows each step over an empty board until it meets a -1 cell. For the knight on a1 only +12
// (c2) and +21 (b3) stay on the board.
void InitStepTargets() {
  for (int code = 1; code < 8; code++) {
    for (int sq = 0; sq < 64; sq++) {
      BitBoard set = 0;
      for (int k = 0; k < kStepCount[code]; k++) {
        int cell = MailboxCell(sq);
        for (;;) {
          cell += kSteps[code][k];
          if (cell < 0 || cell >= 120 || mailbox[cell] < 0) break;
          set |= Bit(mailbox[cell]);
          if (!range[code]) break;
        }
      }
      bitboards.StepTargets[code][sq] = set;
    }
  }
}

// Rays: 0..3 the bishop steps -11 -9 +9 +11, 4..7 the rook steps -10 -1 +1 +10.
void InitRays() {
  // This order fixes the numbers stored in directions and used as the index of RayMask; InitMasks
  // relies on 4 being down and 7 up.
  const int steps[8] = {-11, -9, 9, 11, -10, -1, 1, 10};
  for (int a = 0; a < 64; a++)
    for (int b = 0; b < 64; b++) directions[a][b] = -1;
  for (int sq = 0; sq < 64; sq++) {
    for (int dir = 0; dir < 8; dir++) {
      BitBoard ray = 0;
      int cell = MailboxCell(sq);
      for (;;) {
        cell += steps[dir];
        // Needs no bounds test: the steps are at most 11 and the border stops the walk one cell
        // past the board.
        int x = mailbox[cell];
        if (x < 0) break;
        ray |= Bit(x);
        directions[sq][x] = dir;
        // The ray so far leaves out sq and includes x: from a1 to a4 it is a2, a3 and a4. Pairs on
        // no common line keep the 0 from BitBoardInit's memset.
        bitboards.LineTo[sq][x] = ray;
      }
      bitboards.RayMask[sq][dir] = ray;
    }
  }
}

// Renumbers the squares so that each diagonal or file becomes a run of neighbouring bits. Each
// diagonal is walked twice, because its shift and mask depend on its length, known only after the
// first walk.
void InitRotations() {
  // a1-h8 diagonals (file - rank constant), from h1 (7) down to a8 (-7).
  int next = 0;
  for (int d = 7; d >= -7; d--) {
    int first = next, len = 0;
    for (int file = 0; file < 8; file++) {
      int rank = file - d;
      if (rank < 0 || rank > 7) continue;
      r45[SquareMake(file, rank)] = next++;
      len++;
    }
    for (int file = 0; file < 8; file++) {
      int rank = file - d;
      if (rank < 0 || rank > 7) continue;
      int sq = SquareMake(file, rank);
      // Puts the diagonal's last square at bit 0. For a1-h8, first is 28 and len 8, so the shift
      // is 28 and the mask 255; for h1 alone they are 63 and 1.
      Shift45[sq] = 64 - first - len;
      Mask45[sq] = (1 << len) - 1;
    }
  }
  // a8-h1 diagonals (file + rank constant), from a1 (0) up to h8 (14).
  next = 0;
  for (int s = 0; s <= 14; s++) {
    int first = next, len = 0;
    for (int file = 0; file < 8; file++) {
      int rank = s - file;
      if (rank < 0 || rank > 7) continue;
      r315[SquareMake(file, rank)] = next++;
      len++;
    }
    for (int file = 0; file < 8; file++) {
      int rank = s - file;
      if (rank < 0 || rank > 7) continue;
      int sq = SquareMake(file, rank);
      Shift315[sq] = 64 - first - len;
      Mask315[sq] = (1 << len) - 1;
    }
  }
  for (int sq = 0; sq < 64; sq++) {
    // File h takes positions 0 to 7 and file a 56 to 63, rank 1 first in each. Thus a8 lands on
    // 63, which is bit 0, and the a-file needs no shift.
    r90[sq] = 8 * (7 - SquareFile(sq)) + SquareRank(sq);
    Shift00[sq] = 56 - 8 * SquareRank(sq);
    Shift90[sq] = 8 * SquareFile(sq);
  }
}

// Attacks along one line: `line` holds its squares in index-bit order (the first square
// is the highest bit), `pos` the slider's place on it.
BitBoard LineAttack(const int* line, int len, int pos, int index) {
  BitBoard set = 0;
  // Starts beside the slider, so the slider's own bit in index has no effect.
  for (int i = pos + 1; i < len; i++) {
    set |= Bit(line[i]);
    // The blocker is added before the break and so counts as attacked, whatever its colour. With
    // len 8, pos 0 and index 16, the blocker is line[3] and this direction gives line[1] to
    // line[3].
    if (index & (1 << (len - 1 - i))) break;
  }
  for (int i = pos - 1; i >= 0; i--) {
    set |= Bit(line[i]);
    if (index & (1 << (len - 1 - i))) break;
  }
  return set;
}

// Only the first 2^len entries of each row are written, so an index for a short diagonal must be
// masked to its length.
void FillLineTable(BitBoard table[64][256], const int* line, int len) {
  for (int pos = 0; pos < len; pos++)
    for (int index = 0; index < (1 << len); index++)
      table[line[pos]][index] = LineAttack(line, len, pos, index);
}

// Lists each line's squares in the order InitRotations numbers them, by file on ranks and
// diagonals and by rank on files. With another order the index bits would stand for the wrong
// squares.
void InitSlideAttacks() {
  int line[8];
  for (int rank = 0; rank < 8; rank++) {
    for (int file = 0; file < 8; file++) line[file] = SquareMake(file, rank);
    FillLineTable(bitboards.RankAttack, line, 8);
  }
  for (int file = 0; file < 8; file++) {
    for (int rank = 0; rank < 8; rank++) line[rank] = SquareMake(file, rank);
    FillLineTable(bitboards.FileAttack, line, 8);
  }
  for (int d = 7; d >= -7; d--) {
    int len = 0;
    for (int file = 0; file < 8; file++)
      if (file - d >= 0 && file - d <= 7) line[len++] = SquareMake(file, file - d);
    FillLineTable(bitboards.Diag45Attack, line, len);
  }
  for (int s = 0; s <= 14; s++) {
    int len = 0;
    for (int file = 0; file < 8; file++)
      if (s - file >= 0 && s - file <= 7) line[len++] = SquareMake(file, s - file);
    FillLineTable(bitboards.Diag315Attack, line, len);
  }
}

void InitMasks() {
  for (int i = 0; i < 8; i++) {
    bitboards.RankMask[i] = 0;
    bitboards.FileMask[i] = 0;
  }
  for (int sq = 0; sq < 64; sq++) {
    bitboards.RankMask[SquareRank(sq)] |= Bit(sq);
    bitboards.FileMask[SquareFile(sq)] |= Bit(sq);
  }
  for (int f = 0; f < 8; f++) {
    BitBoard set = 0;
    if (f > 0) set |= bitboards.FileMask[f - 1];
    if (f < 7) set |= bitboards.FileMask[f + 1];
    bitboards.NeighbourFiles[f] = set;
  }
  // The squares ahead on the own and the neighbouring files, without the square's own rank: for
  // white on e4, d5 to d8, e5 to e8 and f5 to f8.
  for (int sq = 0; sq < 64; sq++) {
    int file = SquareFile(sq);
    for (int side = 0; side < 2; side++) {
      int dir = side == white ? 7 : 4;
      BitBoard set = bitboards.RayMask[sq][dir];
      if (file > 0) set |= bitboards.RayMask[sq - 1][dir];
      if (file < 7) set |= bitboards.RayMask[sq + 1][dir];
      bitboards.PassedZone[side][sq] = set;
    }
  }
  // In index order: ranks 1 to 4, ranks 5 to 8, files e to h, files a to d.
  bitboards.HalfMask[0] = bitboards.RankMask[0] | bitboards.RankMask[1] | bitboards.RankMask[2] |
                          bitboards.RankMask[3];
  bitboards.HalfMask[1] = ~bitboards.HalfMask[0];
  bitboards.HalfMask[2] = bitboards.FileMask[4] | bitboards.FileMask[5] | bitboards.FileMask[6] |
                          bitboards.FileMask[7];
  bitboards.HalfMask[3] = ~bitboards.HalfMask[2];
}

// The square of the pawn for a pawn of `side` on (file, rank); the start rank takes the row
// of the rank ahead, and the rank a pawn never stands on stays empty.
BitBoard PawnSquare(int side, int file, int rank) {
  if (side == white) {
    if (rank == 0) return 0;
    if (rank == 1) rank = 2;
  } else {
    if (rank == 7) return 0;
    if (rank == 6) rank = 5;
  }
  // The ranks left to promotion, which is also the reach in files to either side. A white pawn on
  // a5 has span 3, giving files a to d on ranks 5 to 8.
  int span = side == white ? 7 - rank : rank;
  int lo = side == white ? rank : 0, hi = side == white ? 7 : rank;
  BitBoard set = 0;
  for (int r = lo; r <= hi; r++)
    for (int f = 0; f < 8; f++)
      if (f - file <= span && file - f <= span) set |= Bit(SquareMake(f, r));
  return set;
}

void InitZones() {
  for (int side = 0; side < 2; side++)
    for (int sq = 0; sq < 64; sq++)
      bitboards.PawnSquareZone[side][sq] = PawnSquare(side, SquareFile(sq), SquareRank(sq));
  const BitBoard rings[6] = {0x0000001818000000ULL, 0x00003C24243C0000ULL, 0x007E424242427E00ULL,
                             0xFF818181818181FFULL, 0x00003C3C3C3C0000ULL, 0x007E7E7E7E7E7E00ULL};
  // The first four sets are disjoint; the fifth is the union of the first two and the sixth of the
  // first three.
  for (int i = 0; i < 6; i++) bitboards.RingMask[i] = rings[i];
  bitboards.StonewallMask[white] = Bit(D4) | Bit(E3) | Bit(F4);
  bitboards.StonewallMask[black] = Bit(D5) | Bit(E6) | Bit(F5);
  bitboards.LightSquares = 0x55AA55AA55AA55AAULL;
  bitboards.DarkSquares = 0xAA55AA55AA55AA55ULL;
  const BitBoard corners[12] = {
      Bit(H2), Bit(H2) | Bit(H1), Bit(H2) | Bit(H1) | Bit(G1),
      Bit(H7), Bit(H7) | Bit(H8), Bit(H7) | Bit(H8) | Bit(G8),
      Bit(A2), Bit(A2) | Bit(A1), Bit(A2) | Bit(A1) | Bit(B1),
      Bit(A7), Bit(A7) | Bit(A8), Bit(A7) | Bit(A8) | Bit(B8)};
  for (int i = 0; i < 12; i++) bitboards.CornerMask[i] = corners[i];
}

}  // namespace

// Leading zeros of a 16-bit value: 15 for 1 and 0 for 32768. Entry 0 is also 0, so a zero value
// must be ruled out before the lookup.
void InitLzArray() {
  lzArray[0] = 0;
  for (int x = 1; x < 65536; x++) {
    int log2 = 0;
    while ((x >> (log2 + 1)) != 0) log2++;
    lzArray[x] = (unsigned char)(15 - log2);
  }
}

// Works upward because x >> 1 is smaller than x and already filled: BitCount[6] is BitCount[3] + 0
// = 2.
void InitBitCount() {
  BitCount[0] = 0;
  for (int x = 1; x < 65536; x++) BitCount[x] = (unsigned char)(BitCount[x >> 1] + (x & 1));
}

// distance is the larger of the rank and file differences, taxicab their sum: a1 to c2 gives 2 and
// 3.
void InitDistance() {
  for (int a = 0; a < 64; a++) {
    for (int d = 0; d < 8; d++) bitboards.WithinDist[a][d] = 0;
    for (int b = 0; b < 64; b++) {
      int dr = SquareRank(a) - SquareRank(b), df = SquareFile(a) - SquareFile(b);
      if (dr < 0) dr = -dr;
      if (df < 0) df = -df;
      distance[a][b] = (int16_t)(dr > df ? dr : df);
      taxicab[a][b] = (int16_t)(dr + df);
      bitboards.WithinDist[a][distance[a][b]] |= Bit(b);
    }
    // Until here each set holds the squares at exactly d; adding the next smaller set in rising
    // order makes it "at most d", the square itself included.
    for (int d = 1; d < 8; d++) bitboards.WithinDist[a][d] |= bitboards.WithinDist[a][d - 1];
  }
}

// The squares of the line through sq that a full slide table covers: its empty-board
// targets and sq itself. Inner squares are those off the board's edge.
static BitBoard LineSquares(const BitBoard attacks[64][256], int sq) { return attacks[sq][0] | Bit(sq); }

// On a diagonal, a slide ends at the board's edge whether or not a piece stands there, so edge
// squares need no index bits.
static BitBoard OffTheEdge(BitBoard set) {
  return set & ~(bitboards.RankMask[0] | bitboards.RankMask[7] | bitboards.FileMask[0] |
                 bitboards.FileMask[7]);
}

// The occupancy `occupied` at rotated positions, for reading the rotated tables.
static BitBoard Rotated(BitBoard occupied, const int* rotation) {
  BitBoard set = 0;
  for (BitBoard left = occupied; left;) set |= Bit(rotation[PopFirst(left)]);
  return set;
}

// Fills the hot tables by running through every occupancy of each line's inner squares and
// reading the entry of the full table for it.
static void InitHotTables() {
  for (int sq = 0; sq < 64; sq++) {
    // One more than Shift00 drops the h-file bit as well; the six bits above it are files g to b.
    hottables.shift[sq][0] = (uint8_t)(Shift00[sq] + 1);
    hottables.shift[sq][1] = (uint8_t)(7 - SquareFile(sq));
    // i << 1 leaves both end squares of the rank empty, which does not change the attacks.
    for (int i = 0; i < 64; i++) hottables.rank[sq][i] = bitboards.RankAttack[sq][i << 1];
    const BitBoard fileInner =
        LineSquares(bitboards.FileAttack, sq) & ~(bitboards.RankMask[0] | bitboards.RankMask[7]);
    const BitBoard inner45 = OffTheEdge(LineSquares(bitboards.Diag45Attack, sq));
    const BitBoard inner315 = OffTheEdge(LineSquares(bitboards.Diag315Attack, sq));
    hottables.inner[sq][0] = inner45;
    hottables.inner[sq][1] = inner315;
    BitBoard sub = 0;
    do {
      hottables.file[sq][SlideFileIndex(sub, hottables.shift[sq][1])] =
          bitboards.FileAttack[sq][(Rotated(sub, r90) >> Shift90[sq]) & 0xFF];
      // Steps to the next subset of the mask and returns to 0 after the full one; for mask 5 the
      // values run 0, 1, 4, 5, 0. The test comes last so that the empty subset is done too, and
      // sub is 0 again for the next loop.
      sub = (sub - fileInner) & fileInner;
    } while (sub);
    do {
      hottables.diag45[sq][SlideDiagIndex(sub, inner45)] =
          bitboards.Diag45Attack[sq][(Rotated(sub, r45) >> Shift45[sq]) & Mask45[sq]];
      sub = (sub - inner45) & inner45;
    } while (sub);
    do {
      hottables.diag315[sq][SlideDiagIndex(sub, inner315)] =
          bitboards.Diag315Attack[sq][(Rotated(sub, r315) >> Shift315[sq]) & Mask315[sq]];
      sub = (sub - inner315) & inner315;
    } while (sub);
  }
}

void BitBoardInit() {
  // Must come first: the steps below leave entries unset and count on them being 0.
  memset(&bitboards, 0, sizeof bitboards);
  for (int sq = 0; sq < 64; sq++) {
    bitboards.SquareBit[sq] = Bit(sq);
    bitboards.SquareClear[sq] = ~Bit(sq);
  }
  InitMailbox();
  InitStepTargets();
  InitRays();
  InitBitCount();
  InitRotations();
  InitSlideAttacks();
  InitMasks();
  // Needs the shifts and masks from InitRotations, the full tables from InitSlideAttacks and the
  // edge masks from InitMasks.
  InitHotTables();
  InitSlideHash();
  InitZones();
  InitDistance();
}

void BoardInitTables() {
  InitLzArray();
  BitBoardInit();
  HashKeyInit();
}
