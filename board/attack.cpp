// Attack detection: attackers of a square, squares attacked by a piece, pins and x-rays.
#include "board/attack.h"

namespace {

// Leaves out b itself, so a piece standing there does not count as a blocker.
inline BitBoard Between(int a, int b) {
  return bitboards.LineTo[a][b] & bitboards.SquareClear[b];
}

// Highest-numbered square of a non-empty set.
inline int LastSquare(BitBoard set) { return 63 - __builtin_ctzll(set); }

}  // namespace

BitBoard AttackXTo(const Board& b, int sq, int side) {
  const BitBoard* p = b.pieceset[side];
  const BitBoard* q = b.pieceset[side ^ 1];
  BitBoard set = (bitboards.StepTargets[knight][sq] & p[knight]) |
                 (bitboards.StepTargets[king][sq] & p[king]);
  // The other side's pawn pattern, taken from sq, gives the squares from which pawns of this side
  // attack it.
  BitBoard pawns = bitboards.StepTargets[ptype[side ^ 1]][sq] & p[pawn];
  BitBoard seeThrough = p[bishop] | p[queen] | q[bishop] | q[queen] | pawns;
  for (BitBoard c = (bitboards.StepTargets[bishop][sq] & (p[bishop] | p[queen])) | pawns; c;) {
    int x = PopFirst(c);
    // Counts when every piece in between is itself see-through: a rook behind a queen on the same
    // file is included, one behind a knight is not.
    if (!(Between(sq, x) & b.blocker & ~seeThrough)) set |= bitboards.SquareBit[x];
  }
  // Pawns are dropped here, so they block ranks and files.
  seeThrough = p[rook] | p[queen] | q[rook] | q[queen];
  for (BitBoard c = bitboards.StepTargets[rook][sq] & (p[rook] | p[queen]); c;) {
    int x = PopFirst(c);
    if (!(Between(sq, x) & b.blocker & ~seeThrough)) set |= bitboards.SquareBit[x];
  }
  return set;
}

BitBoard AttackFrom(const Board& b, int sq, int code, int side) {
  switch (code) {
    case pawn: return bitboards.StepTargets[ptype[side]][sq];
    case knight: return bitboards.StepTargets[knight][sq];
    case bishop: return SlideBishop(b, sq);
    case rook: return SlideRook(b, sq);
    case queen: return SlideQueen(b, sq);
    case king: return bitboards.StepTargets[king][sq];
    default: return 0;
  }
}

int PinnedOnKing(const Board& b, int sq, int side) {
  int k = b.kingsq[side];
  int d = directions[k][sq];
  // A negative direction means the two squares share no line.
  if (d < 0) return 0;
  if (Between(k, sq) & b.blocker) return 0;
  BitBoard beyond = bitboards.RayMask[sq][d] & b.blocker;
  if (!beyond) return 0;
  // Picks the blocker nearest to sq: the lowest number when moving away from the king raises
  // square numbers, otherwise the highest.
  int x = sq > k ? leadz(beyond) : LastSquare(beyond);
  const BitBoard* o = b.pieceset[side ^ 1];
  BitBoard bit = bitboards.SquareBit[x];
  if (o[queen] & bit) return 1;
  // Directions from 4 up are ranks and files, those below are diagonals.
  if (d >= 4) return (o[rook] & bit) ? 1 : 0;
  return (o[bishop] & bit) ? 1 : 0;
}
