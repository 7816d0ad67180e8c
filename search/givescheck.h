// Whether a move gives check, found without making it.
#pragma once

#include "board/board.h"
#include "moves/move.h"

// A move that moves one man and at most takes the man on its destination: no promotion,
// castling or en passant.
inline bool MoveIsPlain(Move m) { return !(m & (MoveCastle | MoveEnPassant | 0x7000)); }

// 1 if leaving f for t uncovers a slider of the side to move on the other side's king square,
// given that the square is not attacked now.
inline bool PlainMoveUncovers(const Board& b, int f, int t) {
  const int s = b.side, k = b.kingsq[s ^ 1];
  const int d = directions[k][f];
  if (d < 0) return false;
  const BitBoard occupied = (b.blocker & bitboards.SquareClear[f]) | bitboards.SquareBit[t];
  const BitBoard line = bitboards.RayMask[k][d] & occupied;
  if (!line) return false;
  const int x = k < f ? leadz(line) : 63 - __builtin_ctzll(line);  // nearest to the king
  const int behind = b.cboard[x];
  return (b.friends[s] & bitboards.SquareBit[x]) &&
         (behind == queen || (behind == rook && d >= 4) || (behind == bishop && d < 4));
}

// What PlainMoveChecksAt needs of a node, found when its first move needs it: the squares
// from which a man of each kind of the side to move attacks the other king's square, and the
// side's men first on a line from that square (only their leaving can uncover a check).
struct CheckSquares {
  BitBoard from[king + 1];
  BitBoard uncover = 0;
  bool known = false;
};

inline void CheckSquaresFind(const Board& b, CheckSquares& c) {
  const int s = b.side, k = b.kingsq[s ^ 1];
  const BitBoard diagonal = SlideBishop(b, k), straight = SlideRook(b, k);
  c.from[0] = 0;
  c.from[pawn] = bitboards.StepTargets[ptype[s ^ 1]][k];
  c.from[knight] = bitboards.StepTargets[knight][k];
  c.from[bishop] = diagonal;
  c.from[rook] = straight;
  c.from[queen] = diagonal | straight;
  c.from[king] = bitboards.StepTargets[king][k];
  c.uncover = (diagonal | straight) & b.friends[s];
  c.known = true;
}

// 1 if the plain move m of the side to move leaves the other side's king square attacked
// (what making it sets as incheck), given that the square is not attacked now: only the man
// on its new square, or a slider behind the square it leaves, can attack it. A slider
// reaching a square from which it sees the king square now sees it after the move too, as
// the square it leaves is not on that line unless it saw the king already.
inline bool PlainMoveChecksAt(const Board& b, CheckSquares& c, Move m) {
  if (!c.known) CheckSquaresFind(b, c);
  const int f = MoveFrom(m), t = MoveTo(m);
  if (c.from[b.cboard[f]] & bitboards.SquareBit[t]) return true;
  return (c.uncover & bitboards.SquareBit[f]) && PlainMoveUncovers(b, f, t);
}
