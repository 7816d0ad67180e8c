// Development and the knight, bishop, rook and queen terms.
#include "eval/bits.h"
#include "eval/eval.h"
#include "moves/attack.h"

namespace {
constexpr BitBoard kEdgeRing = 0xFF818181818181FFULL;

// Mobility and placement of a man of S on square a, from its x-ray attacks.
inline int Mobility(const Board& b, int a, int S) {
  const BitBoard A = AttackXFrom(b, a, S);
  return bitcount(A & bitboards.WithinDist[b.kingsq[S]][2]) +
         bitcount(A & bitboards.WithinDist[b.kingsq[S ^ 1]][2]) + 4 * bitcount(A) +
         4 * bitcount(A & bitboards.RingMask[4]);
}

// Outpost square not attackable by enemy pawns; the bonus doubles when a pawn defends it.
inline int OutpostBonus(const Board& b, int a, int S, int bonus) {
  if (!Outpost[S][a]) return 0;
  const BitBoard E = b.pieceset[S ^ 1][1];
  if (E & bitboards.PassedZone[S][a] & bitboards.NeighbourFiles[SquareFile(a)]) return 0;
  const bool defended = b.pieceset[S][1] & bitboards.StepTargets[ptype[S ^ 1]][a];
  return defended ? 2 * bonus : bonus;
}

// Rook on a file holding a passed pawn: behind it is good, in front of it bad. `up` is the
// direction from the rook towards the pawn's promotion rank.
inline int RookAndPasser(int a, BitBoard passers, BitBoard ranks, int up) {
  const BitBoard file = bitboards.FileMask[SquareFile(a)];
  if (!(passers & ranks & file)) return 0;
  const int down = up == 7 ? 4 : 7;
  if (bitcount(bitboards.RayMask[a][up] & passers) == 1) return 6;
  if (bitboards.RayMask[a][down] & passers) return -10;
  return 0;
}
}  // namespace

int ScoreN(const Board& b, const SearchParams&, int S) {
  BitBoard set = b.pieceset[S][2];
  if (!set) return 0;
  int s = -30 * bitcount(set & pinned);
  while (set) {
    const int a = leadz(set);
    set &= bitboards.SquareClear[a];
    s += Mobility(b, a, S);
    if (kEdgeRing & sqbit(a)) s -= 13;
    s += OutpostBonus(b, a, S, 10);
    if (bitboards.StepTargets[2][a] & weaked[S ^ 1]) s += 2;
  }
  return s;
}

int ScoreB(const Board& b, const SearchParams&, int S) {
  const BitBoard bishops = b.pieceset[S][3];
  if (!bishops) return 0;
  const int K = b.kingsq[S];
  const int home = S == 0 ? 0 : 7;  // rank of the king's first row
  const bool king_short = SquareRank(K) == home && SquareFile(K) >= 5;
  const bool king_long = SquareRank(K) == home && SquareFile(K) <= 2;
  const int g_fian = S == 0 ? 14 : 54, b_fian = S == 0 ? 9 : 49;  // g2/b2, g7/b7
  int s = -30 * bitcount(bishops & pinned);
  for (BitBoard set = bishops; set;) {
    const int a = leadz(set);
    set &= bitboards.SquareClear[a];
    s += Mobility(b, a, S);
    s += OutpostBonus(b, a, S, 8);
    if ((king_short && a == g_fian) || (king_long && a == b_fian)) s += 8;
    if (AttackFrom(b, a, 3, S) & weaked[S ^ 1]) s += 2;
  }
  if (bitcount(bishops) >= 2) s += 18;
  return s;
}

int ScoreR(const Board& b, const SearchParams&, int S) {
  BitBoard set = b.pieceset[S][4];
  if (!set) return 0;
  const int X = S ^ 1;
  const int KX = b.kingsq[X];
  const BitBoard own_pawns = b.pieceset[S][1], their_pawns = b.pieceset[X][1];
  constexpr BitBoard kRanks5to8 = 0x00000000FFFFFFFFULL;
  constexpr BitBoard kRanks1to4 = 0xFFFFFFFF00000000ULL;
  int s = -50 * bitcount(set & pinned);
  while (set) {
    const int a = leadz(set);
    set &= bitboards.SquareClear[a];
    const int f = SquareFile(a);
    const BitBoard file = bitboards.FileMask[f];
    s += Mobility(b, a, S);
    if (b.phase > 6) {
      s += RookAndPasser(a, passed[0], kRanks5to8, 7);
    } else if (!(own_pawns & file)) {
      if (f == 5 && SquareFile(KX) >= 4) s += 40;
      s += (their_pawns & file) ? 5 : 11;
    }
    s += RookAndPasser(a, passed[1], kRanks1to4, 4);
    if (AttackFrom(b, a, 4, S) & weaked[X]) s += 2;
    if (SquareRank(a) == rank7[S]) {
      if (SquareRank(KX) == rank8[S])
        s += 30;
      else if (their_pawns & bitboards.RankMask[SquareRank(a)])
        s += 30;
    }
  }
  return s;
}

int ScoreQ(const Board& b, const SearchParams& params, int S) {
  BitBoard set = b.pieceset[S][5];
  if (!set) return S == params.computer_side ? -25 : 0;
  const int KX = b.kingsq[S ^ 1];
  int s = -90 * bitcount(set & pinned);
  while (set) {
    const int a = leadz(set);
    set &= bitboards.SquareClear[a];
    s += Mobility(b, a, S);
    if (distance[a][KX] < 3) s += 12;
    if (AttackFrom(b, a, 5, S) & weaked[S ^ 1]) s += 2;
  }
  return s;
}

int ScoreDev(const Board& b, const SearchParams&, int S) {
  const BitBoard* own = b.pieceset[S];
  const BitBoard knight_home = S == 0 ? (sqbit(1) | sqbit(6)) : (sqbit(57) | sqbit(62));
  const BitBoard bishop_home = S == 0 ? (sqbit(2) | sqbit(5)) : (sqbit(58) | sqbit(61));
  int s = -8 * (bitcount(own[2] & knight_home) + bitcount(own[3] & bishop_home));
  if (b.castled[S] || b.plycount > 37) return s;
  s -= 8;
  if (b.mvboard[b.kingsq[S]] > 0) s -= 20;
  for (BitBoard set = own[4]; set;) {
    const int a = leadz(set);
    set &= bitboards.SquareClear[a];
    if (b.mvboard[a] > 0) s -= 20;
  }
  if (own[5] && b.mvboard[leadz(own[5])] > 0) s -= 40;
  for (BitBoard set = own[2] | own[3]; set;) {
    const int a = leadz(set);
    set &= bitboards.SquareClear[a];
    if (b.mvboard[a] > 1) s -= 7;
  }
  for (BitBoard set = own[1]; set;) {
    const int a = leadz(set);
    set &= bitboards.SquareClear[a];
    const int f = SquareFile(a);
    const bool wing = f <= 1 || f >= 6;
    if (b.mvboard[a] > (wing ? 0 : 1)) s -= 6;
  }
  return s;
}
