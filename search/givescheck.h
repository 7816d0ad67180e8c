// Whether a move gives check, found without making it.
#pragma once

#include "board/board.h"
#include "moves/move.h"

// A move that moves one man and at most takes the man on its destination: no promotion,
// castling or en passant.
inline bool MoveIsPlain(Move m) { return !(m & (MoveCastle | MoveEnPassant | 0x7000)); }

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
  const int d = directions[k][f];
  if (d < 0) return false;
  const BitBoard line = bitboards.RayMask[k][d] & occupied;
  if (!line) return false;
  const int x = k < f ? leadz(line) : 63 - __builtin_ctzll(line);  // nearest to the king
  const int behind = b.cboard[x];
  return (b.friends[s] & bitboards.SquareBit[x]) &&
         (behind == queen || (behind == rook && d >= 4) || (behind == bishop && d < 4));
}
