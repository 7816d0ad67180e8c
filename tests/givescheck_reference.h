// The per-move check test the search used before it found a node's check squares once; the
// tests keep it as the reference for PlainMoveChecksAt.
#pragma once

#include "search/givescheck.h"

// 1 if the plain move m of the side to move leaves the other side's king square attacked
// (what making it sets as incheck), given that the square is not attacked now: then only the
// man on its new square, or a slider behind the square it leaves, can attack it.
inline bool PlainMoveChecks(const Board& b, Move m) {
  const int s = b.side, f = MoveFrom(m), t = MoveTo(m), k = b.kingsq[s ^ 1];
  const int code = b.cboard[f];
  const BitBoard king_bit = bitboards.SquareBit[k];
  const BitBoard occupied = (b.blocker & bitboards.SquareClear[f]) | bitboards.SquareBit[t];
  switch (code) {
    case pawn:
      if (bitboards.StepTargets[ptype[s]][t] & king_bit) return true;
      break;
    case knight:
    case king:
      if (bitboards.StepTargets[code][t] & king_bit) return true;
      break;
    default: {
      const int d = directions[t][k];
      if (d >= 0 && (code == queen || (code == rook) == (d >= 4)) &&
          !(bitboards.LineTo[t][k] & ~king_bit & occupied))
        return true;
    }
  }
  return PlainMoveUncovers(b, f, t);
}
