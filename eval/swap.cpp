// Static exchange evaluation: both sides capture on one square with their least valuable
// attacker in turn, attackers behind a capturer on the same line joining in.
#include "eval/swap.h"

#include "board/attack.h"

namespace {
// Least valuable attacker of `side` in `set`: pawn first, king last; lowest square first.
inline int Cheapest(const Board& b, BitBoard set, int side, int& code) {
  for (code = 1; code <= 6; code++) {
    const BitBoard s = set & b.pieceset[side][code];
    if (s) return leadz(s);
  }
  code = 0;
  return -1;
}

// Every man of either side attacking t, to be split by colour through `friends`; the slide
// attacks from t are looked up only when a slider stands on those lines.
inline BitBoard AttackersOfBoth(const Board& b, int t) {
  const BitBoard (*p)[7] = b.pieceset;
  BitBoard set = (bitboards.StepTargets[knight][t] & (p[0][knight] | p[1][knight])) |
                 (bitboards.StepTargets[king][t] & (p[0][king] | p[1][king])) |
                 (bitboards.StepTargets[ptype[1]][t] & p[0][pawn]) |
                 (bitboards.StepTargets[ptype[0]][t] & p[1][pawn]);
  const BitBoard diagonal = p[0][bishop] | p[0][queen] | p[1][bishop] | p[1][queen];
  if (bitboards.StepTargets[bishop][t] & diagonal) set |= SlideBishop(b, t) & diagonal;
  const BitBoard straight = p[0][rook] | p[0][queen] | p[1][rook] | p[1][queen];
  if (bitboards.StepTargets[rook][t] & straight) set |= SlideRook(b, t) & straight;
  return set;
}
}  // namespace

int SwapOff(const Board& b, Move move) {
  const int t = MoveTo(move), f = MoveFrom(move);
  const int side = (b.friends[0] & bitboards.SquareBit[f]) ? 0 : 1;
  const int promo = MovePromotion(move);
  const int mover = b.cboard[f];
  const BitBoard attackers = AttackersOfBoth(b, t);
  // Sliders on the lines through t that do not reach it yet: only these can join from
  // behind a capturer.
  const BitBoard (*p)[7] = b.pieceset;
  const BitBoard hidden =
      ((bitboards.StepTargets[bishop][t] &
        (p[0][bishop] | p[0][queen] | p[1][bishop] | p[1][queen])) |
       (bitboards.StepTargets[rook][t] & (p[0][rook] | p[0][queen] | p[1][rook] | p[1][queen]))) &
      ~attackers;
  BitBoard atk[2];
  BitBoard own_xray = 0;
  atk[side ^ 1] = attackers & b.friends[side ^ 1];
  if (hidden && xray[mover]) AddXrayPiece(b, t, f, side, own_xray, atk[side ^ 1]);

  int gain[40];
  if (promo)
    gain[0] = Value[promo] - 100;
  else if (move & MoveEnPassant)
    gain[0] = 100;
  else
    gain[0] = Value[b.cboard[t]];
  // A move that nothing can answer wins its first capture; the mover's own side need not be
  // looked at.
  if (!atk[side ^ 1]) return gain[0];
  atk[side] = (attackers & b.friends[side] & bitboards.SquareClear[f]) | own_xray;
  int stake = promo ? Value[promo] : (move & MoveEnPassant) ? Value[pawn] : Value[mover];

  int n = 1;
  int c = side ^ 1;
  while (atk[c] && n < 40) {
    int code;
    const int sq = Cheapest(b, atk[c], c, code);
    if (sq < 0) break;
    atk[c] &= bitboards.SquareClear[sq];
    if (hidden && xray[code]) AddXrayPiece(b, t, sq, c, atk[c], atk[c ^ 1]);
    gain[n] = c == side ? gain[n - 1] + stake : gain[n - 1] - stake;
    stake = Value[code];
    n++;
    c ^= 1;
  }
  // Back up from the end: at an even index the other side chooses (the smaller), at an odd
  // index the moving side (the larger).
  int value = gain[n - 1];
  for (int k = n - 2; k >= 0; k--) {
    if (k % 2 == 0)
      value = gain[k] < value ? gain[k] : value;
    else
      value = gain[k] > value ? gain[k] : value;
  }
  return value;
}
