// King safety in the middlegame and king activity in the endgame. Inline, so that each build
// of the evaluation driver (evaluate.cpp) compiles it into itself; king.cpp gives it its
// public name.
#pragma once

#include "eval/bits.h"
#include "eval/eval.h"

// The king's square score blended between the middlegame and the ending tables, for the
// phases 0 to 5 of the middlegame (king.cpp fills it at start-up).
struct KingBlendTable {
  int by_phase[6][64];
};
extern const KingBlendTable kingBlend;

namespace {
inline bool Has(BitBoard set, int sq) { return (set & sqbit(sq)) != 0; }

constexpr BitBoard Squares(int a, int b, int c) { return sqbit(a) | sqbit(b) | sqbit(c); }
constexpr BitBoard FileSet(int f) { return 0x8080808080808080ULL >> f; }
constexpr BitBoard RankSet(int r) { return 0xFF00000000000000ULL >> (8 * r); }

// By side: the shelter squares of each wing, the wing of a king castled long, the pawns a
// lever hits, and the squares that shut a rook in by the king's file.
constexpr BitBoard kQueenShelter[2] = {Squares(B2, C2, D2), Squares(B7, C7, D7)};
constexpr BitBoard kKingShelter[2] = {Squares(F2, G2, H2), Squares(F7, G7, H7)};
constexpr BitBoard kLongShelter[2] = {Squares(A2, B2, C2), Squares(A7, B7, C7)};
constexpr BitBoard kQueenLevers = sqbit(A4) | sqbit(C4) | sqbit(A5) | sqbit(C5);
constexpr BitBoard kKingLevers = sqbit(F4) | sqbit(H4) | sqbit(F5) | sqbit(H5);
constexpr BitBoard kTrappedRookCorner[2][8] = {
    {sqbit(A2), sqbit(A2) | sqbit(A1), Squares(A2, A1, B1), 0, 0, Squares(H2, H1, G1),
     sqbit(H2) | sqbit(H1), sqbit(H2)},
    {sqbit(A7), sqbit(A7) | sqbit(A8), Squares(A7, A8, B8), 0, 0, Squares(H7, H8, G8),
     sqbit(H7) | sqbit(H8), sqbit(H7)}};
// The neighbouring file whose pawns also shelter a king on each file.
constexpr int kShelterNeighbour[8] = {1, 0, 1, 2, 5, 6, 7, 6};
// The wing of the king within its own half, by side and by wing (0 files a-d, 1 files e-h).
constexpr BitBoard kWingZone[2][2] = {{0xF0F0F0F000000000ULL, 0x0F0F0F0F00000000ULL},
                                      {0x00000000F0F0F0F0ULL, 0x000000000F0F0F0FULL}};

// The squares one rank ahead of each king square that a king there touches, by side: the
// pawns on them shelter it.
struct KingFrontTable {
  BitBoard squares[2][64];
};
constexpr KingFrontTable KingFrontMake() {
  KingFrontTable t{};
  for (int side = 0; side < 2; side++)
    for (int k = 0; k < 64; k++) {
      const int f = k & 7, front = side == 0 ? (k >> 3) + 1 : (k >> 3) - 1;
      if (front < 0 || front > 7) continue;
      for (int g = f - 1; g <= f + 1; g++)
        if (g >= 0 && g <= 7) t.squares[side][k] |= sqbit(8 * front + g);
    }
  return t;
}
constexpr KingFrontTable kKingFront = KingFrontMake();

int EndgameKing(const Board& b, int S, int K) {
  const int KX = b.kingsq[S ^ 1];
  const BitBoard A = bitboards.StepTargets[6][K];
  int s = EndingKing[K] + bitcount(A & bitboards.WithinDist[KX][2]) +
          bitcount(A & bitboards.WithinDist[K][2]) + 4 * bitcount(A) +
          4 * bitcount(A & bitboards.RingMask[4]);
  for (BitBoard set = b.pieceset[0][1]; set;) {
    const int q = PopLast(set);
    const int front = q + 8 <= 63 ? q + 8 : q;  // a pawn on the last rank has no front
    s += 5 - 10 * distance[K][front];
  }
  for (BitBoard set = b.pieceset[1][1]; set;) s += 5 - distance[K][PopLast(set)];
  if (A & weaked[S ^ 1]) s += 4;
  return s;
}

int MiddlegameKing(const Board& b, const SearchParams& params, int S, int K) {
  const int X = S ^ 1;
  const int KX = b.kingsq[X];
  const int phase = b.phase;
  const int f = SquareFile(K);
  const BitBoard PS = b.pieceset[S][1], PX = b.pieceset[X][1];
  const bool engine = S == params.computer_side;

  int s = kingBlend.by_phase[phase][K];
  s += pawncover[bitcount(PS & kKingFront.squares[S][K])];

  const int home = S == 0 ? E1 : E8;
  // An uncastled king at home: the shelter of the wing it can still castle to. In Chess960
  // home is wherever the unmoved king stands on its first rank, and the castling rights
  // tell the wings.
  const bool at_home = b.chess960 ? SquareRank(K) == SquareRank(home) : K == home;
  if (!b.castled[S] && at_home && b.mvboard[K] == 0) {
    const BitBoard rooks = b.pieceset[S][4];
    const int h_corner = S == 0 ? H1 : H8, a_corner = S == 0 ? A1 : A8;
    bool h_ok, a_ok;
    if (b.chess960) {
      h_ok = (b.castling & (S == 0 ? CastleWK : CastleBK)) != 0;
      a_ok = (b.castling & (S == 0 ? CastleWQ : CastleBQ)) != 0;
    } else {
      h_ok = Has(rooks, h_corner) && b.mvboard[h_corner] == 0;
      a_ok = Has(rooks, a_corner) && b.mvboard[a_corner] == 0;
    }
    if (a_ok)  // both rooks, or only the a-rook: the queen side counts
      s += pawncover[bitcount(PS & kQueenShelter[S])];
    else if (h_ok)
      s += pawncover[bitcount(PS & kKingShelter[S])];
  }

  const BitBoard all_pawns = PS | PX;
  if (engine && f > 4 && !(PS & FileSet(6)) && Has(all_pawns, S == 0 ? F2 : F7)) s -= 30;

  const BitBoard file = FileSet(f), neighbour = FileSet(kShelterNeighbour[f]);
  if (!(PS & file)) s -= 10;
  if (!(PX & file)) s -= 6;
  if (!(PS & neighbour)) s -= 10;
  if (!(PX & neighbour)) s -= 6;

  if (b.castled[S]) {
    if (f >= 5 && (PS & kKingShelter[S]) != kKingShelter[S]) s -= 20;
    if (f <= 3 && (PS & kLongShelter[S]) != kLongShelter[S]) s -= 20;
  }

  if (engine && f > 3 && b.pieceset[X][5] && b.pieceset[X][4] && !(all_pawns & FileSet(7)))
    s -= 600;

  if (engine && (b.pieceset[S][4] & kTrappedRookCorner[S][f])) s -= 10;

  const int kxf = SquareFile(KX);
  if (f <= 3 && kxf >= 5 && Has(PS, S == 0 ? B3 : B6) && (PX & kQueenLevers)) s -= 13;
  if (f > 4 && kxf <= 2 && Has(PS, S == 0 ? G3 : G6) && (PX & kKingLevers)) s -= 13;

  const BitBoard zone = kWingZone[S][f > 3];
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
        !(bitboards.StepTargets[6][K] & RankSet(1) & ~b.pieceset[0][1]))
      s -= 40;
    if (S == 1 && SquareRank(K) == 7 &&
        !(bitboards.StepTargets[6][K] & RankSet(6) & ~b.pieceset[1][1]))
      s -= 40;
  }
  return s;
}
}  // namespace
