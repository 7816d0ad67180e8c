// Which pieces attack a square, which squares a piece attacks, and pins: questions about a
// position, asked by the board's own checks as by move generation and everything above it.
#pragma once

#include "board/board.h"

// 1 if any piece of `side` attacks sq. Inline: it runs at every make and legality test.
inline int SqAtakd(const Board& b, int sq, int side) {
  const BitBoard* p = b.pieceset[side];
  if ((bitboards.StepTargets[knight][sq] & p[knight]) | (bitboards.StepTargets[king][sq] & p[king]) |
      (bitboards.StepTargets[ptype[side ^ 1]][sq] & p[pawn]))
    return 1;
  // The nearest piece on each line is what the slide lookups reach, so a candidate
  // slider with empty squares between is exactly one inside the lookup's set.
  const BitBoard diagonal = p[bishop] | p[queen];
  if ((bitboards.StepTargets[bishop][sq] & diagonal) && (SlideBishop(b, sq) & diagonal)) return 1;
  const BitBoard straight = p[rook] | p[queen];
  if ((bitboards.StepTargets[rook][sq] & straight) && (SlideRook(b, sq) & straight)) return 1;
  return 0;
}
// The pieces of `side` attacking sq. Inline: the legal generator starts with it.
inline BitBoard AttackTo(const Board& b, int sq, int side) {
  const BitBoard* p = b.pieceset[side];
  BitBoard set = (bitboards.StepTargets[knight][sq] & p[knight]) |
                 (bitboards.StepTargets[king][sq] & p[king]) |
                 (bitboards.StepTargets[ptype[side ^ 1]][sq] & p[pawn]);
  const BitBoard diagonal = p[bishop] | p[queen];
  if (bitboards.StepTargets[bishop][sq] & diagonal) set |= SlideBishop(b, sq) & diagonal;
  const BitBoard straight = p[rook] | p[queen];
  if (bitboards.StepTargets[rook][sq] & straight) set |= SlideRook(b, sq) & straight;
  return set;
}
// The pieces of `side` attacking sq directly or from behind other attackers on the line.
BitBoard AttackXTo(const Board& b, int sq, int side);
// The squares a piece of `code` on sq attacks (side matters for pawns); empty for other codes.
BitBoard AttackFrom(const Board& b, int sq, int code, int side);
// 1 if the piece on sq shields the king of `side` from an enemy slider on that line.
int PinnedOnKing(const Board& b, int sq, int side);
// After the piece on `from` took part in an exchange on `target`, adds the attacker revealed
// behind it to `own` when it belongs to `side`, else to `other`. Inline: the exchange
// evaluator runs it for every capture it plays out.
inline void AddXrayPiece(const Board& b, int target, int from, int side, BitBoard& own,
                         BitBoard& other) {
  const int d = directions[target][from];
  if (d < 0) return;
  const BitBoard beyond = bitboards.RayMask[from][d] & b.blocker;
  if (!beyond) return;
  const int x = target < from ? leadz(beyond) : 63 - __builtin_ctzll(beyond);
  const int code = b.cboard[x];
  const bool adds = code == queen || (code == rook && d >= 4) || (code == bishop && d < 4);
  if (!adds) return;
  if (b.friends[side] & bitboards.SquareBit[x])
    own |= bitboards.SquareBit[x];
  else
    other |= bitboards.SquareBit[x];
}
