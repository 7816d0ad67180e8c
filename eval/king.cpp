// King safety in the middlegame and king activity in the endgame.
#include "eval/bits.h"
#include "eval/builds.h"
#include "eval/eval.h"

namespace {
inline bool Has(BitBoard set, int sq) { return (set & sqbit(sq)) != 0; }

// Square of `side`'s relative square sq (sq given from white's view).
inline int Rel(int side, int sq) { return side == 0 ? sq : sq ^ 56; }

inline int CountOn(BitBoard set, int side, int a, int b, int c) {
  return Has(set, Rel(side, a)) + Has(set, Rel(side, b)) + Has(set, Rel(side, c));
}

int EndgameKing(const Board& b, int S, int K) {
  const int KX = b.kingsq[S ^ 1];
  const BitBoard A = bitboards.StepTargets[6][K];
  int s = EndingKing[K] + bitcount(A & bitboards.WithinDist[KX][2]) +
          bitcount(A & bitboards.WithinDist[K][2]) + 4 * bitcount(A) +
          4 * bitcount(A & bitboards.RingMask[4]);
  for (BitBoard set = b.pieceset[0][1] | b.pieceset[1][1]; set;) {
    const int q = leadz(set);
    set &= bitboards.SquareClear[q];
    if (b.pieceset[0][1] & sqbit(q)) {
      const int front = q + 8 <= 63 ? q + 8 : q;  // a pawn on the last rank has no front
      s += 5 - 10 * distance[K][front];
    } else {
      s += 5 - distance[K][q];
    }
  }
  if (A & weaked[S ^ 1]) s += 4;
  return s;
}

// Corner squares where a rook is shut in by its own king, by the king's file.
BitBoard TrappedRookCorner(int S, int kf) {
  const int base = S == 0 ? 0 : 3;
  switch (kf) {
    case 7: return bitboards.CornerMask[base + 0];
    case 6: return bitboards.CornerMask[base + 1];
    case 5: return bitboards.CornerMask[base + 2];
    case 0: return bitboards.CornerMask[base + 6];
    case 1: return bitboards.CornerMask[base + 7];
    case 2: return bitboards.CornerMask[base + 8];
    default: return 0;
  }
}

int MiddlegameKing(const Board& b, const SearchParams& params, int S, int K) {
  const int X = S ^ 1;
  const int KX = b.kingsq[X];
  const int phase = b.phase;
  const int f = SquareFile(K), r = SquareRank(K);
  const BitBoard PS = b.pieceset[S][1], PX = b.pieceset[X][1];
  const bool engine = S == params.computer_side;

  int s = (EndingKing[K] * phase + KingSq[K] * (6 - phase)) / 6;

  const int front = S == 0 ? r + 1 : r - 1;
  int shelter = 0;
  if (front >= 0 && front <= 7)
    shelter = bitcount(PS & bitboards.StepTargets[6][K] & bitboards.RankMask[front]);
  s += pawncover[shelter];

  const int home = S == 0 ? 4 : 60;
  if (!b.castled[S] && K == home && b.mvboard[K] == 0) {
    const BitBoard rooks = b.pieceset[S][4];
    const int h_corner = Rel(S, 7), a_corner = Rel(S, 0);
    const bool h_ok = Has(rooks, h_corner) && b.mvboard[h_corner] == 0;
    const bool a_ok = Has(rooks, a_corner) && b.mvboard[a_corner] == 0;
    if (a_ok)  // both rooks, or only the a-rook: the queen side counts
      s += pawncover[CountOn(PS, S, 9, 10, 11)];  // b2 c2 d2
    else if (h_ok)
      s += pawncover[CountOn(PS, S, 13, 14, 15)];  // f2 g2 h2
  }

  const BitBoard all_pawns = PS | PX;
  if (engine && f > 4 && !(PS & bitboards.FileMask[6]) && Has(all_pawns, Rel(S, 13))) s -= 30;

  const int nf = (f == 0 || f == 4 || f == 5 || f == 6) ? f + 1 : f - 1;
  if (!(PS & bitboards.FileMask[f])) s -= 10;
  if (!(PX & bitboards.FileMask[f])) s -= 6;
  if (!(PS & bitboards.FileMask[nf])) s -= 10;
  if (!(PX & bitboards.FileMask[nf])) s -= 6;

  if (b.castled[S]) {
    if (f >= 5 && CountOn(PS, S, 13, 14, 15) < 3) s -= 20;
    if (f <= 3 && CountOn(PS, S, 8, 9, 10) < 3) s -= 20;
  }

  if (engine && f > 3 && b.pieceset[X][5] && b.pieceset[X][4] &&
      !(all_pawns & bitboards.FileMask[7]))
    s -= 600;

  if (engine && (b.pieceset[S][4] & TrappedRookCorner(S, f))) s -= 10;

  const int kxf = SquareFile(KX);
  if (f <= 3 && kxf >= 5 && Has(PS, Rel(S, 17)) &&
      (Has(PX, Rel(S, 24)) || Has(PX, Rel(S, 26)) || Has(PX, Rel(S, 32)) ||
       Has(PX, Rel(S, 34))))
    s -= 13;
  if (f > 4 && kxf <= 2 && Has(PS, Rel(S, 22)) &&
      (Has(PX, Rel(S, 29)) || Has(PX, Rel(S, 31)) || Has(PX, Rel(S, 37)) ||
       Has(PX, Rel(S, 39))))
    s -= 13;

  const BitBoard zone = bitboards.HalfMask[f > 3 ? 2 : 3] & bitboards.HalfMask[S == 0 ? 0 : 1];
  const int attackers = bitcount(b.friends[X] & zone);
  if (attackers > 0) {
    const int defenders = bitcount(b.friends[S] & zone & ~b.pieceset[S][6] & ~PS);
    if (defenders < attackers) s -= 50 * (attackers - defenders);
  }

  return s * factor[phase] / 8;
}

inline int KingTerm(const Board& b, const SearchParams& params, int S) {
  const int K = b.kingsq[S];
  int s = b.phase > 5 ? EndgameKing(b, S, K) : MiddlegameKing(b, params, S, K);
  if (b.phase > 3) {
    if (S == 0 && SquareRank(K) == 0 &&
        !(bitboards.StepTargets[6][K] & bitboards.RankMask[1] & ~b.pieceset[0][1]))
      s -= 40;
    if (S == 1 && SquareRank(K) == 7 &&
        !(bitboards.StepTargets[6][K] & bitboards.RankMask[6] & ~b.pieceset[1][1]))
      s -= 40;
  }
  return s;
}
}  // namespace

EVAL_PLAIN_BUILD int ScoreK(const Board& b, const SearchParams& p, int S) {
  return KingTerm(b, p, S);
}
EVAL_FAST_BUILD int ScoreKFast(const Board& b, const SearchParams& p, int S) {
  return KingTerm(b, p, S);
}
