// The development, knight, bishop, rook and queen terms. Inline, so that each build of the
// evaluation driver (evaluate.cpp) compiles them into itself; pieces.cpp gives them their
// public names.
#pragma once

#include "eval/bits.h"
#include "eval/eval.h"
#include "eval/xray.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
constexpr BitBoard kEdgeRing = 0xFF818181818181FFULL;

// The squares near each king that the mobility of a side's men counts: within king distance
// 2 of its own king and of the enemy king.
struct KingZones {
  BitBoard own, their;
};

inline KingZones KingZonesOf(const Board& b, int S) {
  return {bitboards.WithinDist[b.kingsq[S]][2], bitboards.WithinDist[b.kingsq[S ^ 1]][2]};
}

// Mobility and placement of a man from its x-ray attacks A.
inline int Mobility(BitBoard A, const KingZones& z) {
  return bitcount(A & z.own) + bitcount(A & z.their) + 4 * bitcount(A) +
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
  const BitBoard ahead = bitboards.RayMask[a][up] & passers;
  if (ahead && !(ahead & (ahead - 1))) return 6;
  if (bitboards.RayMask[a][down] & passers) return -10;
  return 0;
}

// The squares a knight on each square attacks, built at compile time.
constexpr BitBoard KnightSteps(int sq) {
  constexpr int kSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2},
                                {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  BitBoard set = 0;
  for (const auto& d : kSteps) {
    const int f = (sq & 7) + d[0], r = (sq >> 3) + d[1];
    if (f >= 0 && f <= 7 && r >= 0 && r <= 7) set |= sqbit(8 * r + f);
  }
  return set;
}

constexpr int SetSize(BitBoard set) {
  int n = 0;
  for (; set; set &= set - 1) n++;
  return n;
}

// The part of a knight's score that depends only on its square: the mobility terms that do
// not read the kings, and the edge penalty.
struct KnightPlaceTable {
  int by_square[64];
};
constexpr BitBoard kCentreBlock = 0x00003C3C3C3C0000ULL;  // bitboards.RingMask[4]
constexpr KnightPlaceTable KnightPlaceMake() {
  KnightPlaceTable t{};
  for (int sq = 0; sq < 64; sq++) {
    const BitBoard steps = KnightSteps(sq);
    t.by_square[sq] = 4 * SetSize(steps) + 4 * SetSize(steps & kCentreBlock) -
                      ((kEdgeRing & sqbit(sq)) ? 13 : 0);
  }
  return t;
}
constexpr KnightPlaceTable kKnightPlace = KnightPlaceMake();

inline int KnightTerm(const Board& b, int S, const KingZones& zones) {
  BitBoard set = b.pieceset[S][2];
  if (!set) return 0;
  int s = -30 * bitcount(set & pinned);
  while (set) {
    const int a = PopLast(set);
    const BitBoard A = bitboards.StepTargets[2][a];
    s += kKnightPlace.by_square[a] + bitcount(A & zones.own) + bitcount(A & zones.their);
    s += OutpostBonus(b, a, S, 10);
    if (A & weaked[S ^ 1]) s += 2;
  }
  return s;
}

inline int BishopTerm(const Board& b, int S, const KingZones& zones) {
  const BitBoard bishops = b.pieceset[S][3];
  if (!bishops) return 0;
  const int K = b.kingsq[S];
  const int home = S == 0 ? 0 : 7;  // rank of the king's first row
  const bool king_short = SquareRank(K) == home && SquareFile(K) >= 5;
  const bool king_long = SquareRank(K) == home && SquareFile(K) <= 2;
  const int g_fian = S == 0 ? 14 : 54, b_fian = S == 0 ? 9 : 49;  // g2/b2, g7/b7
  const BitBoard* own = b.pieceset[S];
  int s = -30 * bitcount(bishops & pinned);
  for (BitBoard set = bishops; set;) {
    const int a = PopLast(set);
    const BitBoard seen = SlideAtaks[a][0];
    s += Mobility(XRayDiagonals(b, a, seen, own), zones);
    s += OutpostBonus(b, a, S, 8);
    if ((king_short && a == g_fian) || (king_long && a == b_fian)) s += 8;
    if (seen & weaked[S ^ 1]) s += 2;
  }
  if (bitcount(bishops) >= 2) s += 18;
  return s;
}

inline int RookTerm(const Board& b, int S, const KingZones& zones) {
  BitBoard set = b.pieceset[S][4];
  if (!set) return 0;
  const int X = S ^ 1;
  const int KX = b.kingsq[X];
  const BitBoard own_pawns = b.pieceset[S][1], their_pawns = b.pieceset[X][1];
  constexpr BitBoard kRanks5to8 = 0x00000000FFFFFFFFULL;
  constexpr BitBoard kRanks1to4 = 0xFFFFFFFF00000000ULL;
  const BitBoard* own = b.pieceset[S];
  int s = -50 * bitcount(set & pinned);
  while (set) {
    const int a = PopLast(set);
    const int f = SquareFile(a);
    const BitBoard file = bitboards.FileMask[f];
    const BitBoard seen = SlideAtaks[a][1];
    s += Mobility(XRayLines(b, a, seen, own), zones);
    if (b.phase > 6) {
      s += RookAndPasser(a, passed[0], kRanks5to8, 7);
    } else if (!(own_pawns & file)) {
      if (f == 5 && SquareFile(KX) >= 4) s += 40;
      s += (their_pawns & file) ? 5 : 11;
    }
    s += RookAndPasser(a, passed[1], kRanks1to4, 4);
    if (seen & weaked[X]) s += 2;
    if (SquareRank(a) == rank7[S]) {
      if (SquareRank(KX) == rank8[S])
        s += 30;
      else if (their_pawns & bitboards.RankMask[SquareRank(a)])
        s += 30;
    }
  }
  return s;
}

inline int QueenTerm(const Board& b, const SearchParams& params, int S,
                     const KingZones& zones) {
  BitBoard set = b.pieceset[S][5];
  if (!set) return S == params.computer_side ? -25 : 0;
  const int KX = b.kingsq[S ^ 1];
  const BitBoard* own = b.pieceset[S];
  int s = -90 * bitcount(set & pinned);
  while (set) {
    const int a = PopLast(set);
    const BitBoard diag = SlideAtaks[a][0], lines = SlideAtaks[a][1];
    s += Mobility(XRayDiagonals(b, a, diag, own) | XRayLines(b, a, lines, own), zones);
    if (distance[a][KX] < 3) s += 12;
    if ((diag | lines) & weaked[S ^ 1]) s += 2;
  }
  return s;
}

// The squares whose move count is above 0 and above 1, as sets (only those of men are read):
// one pass of vector compares over the 64 counts instead of a load per man.
struct MovedMen {
  BitBoard once, twice;
};

inline MovedMen MovedMenOf(const Board& b) {
#ifdef __SSE2__
  // The counts of four squares in descending order.
  const auto down = [&b](int sq) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.mvboard + sq));
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
  };
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
  uint64_t once = 0, twice = 0;
  for (int i = 0; i < 4; i++) {  // squares 63 - 16i down to 48 - 16i, bit 16i up
    const int top = 60 - 16 * i;
    // Saturating packs keep every count's order against 0 and 1.
    const __m128i counts =
        _mm_packs_epi16(_mm_packs_epi32(down(top), down(top - 4)),
                        _mm_packs_epi32(down(top - 8), down(top - 12)));
    once |= (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_cmpgt_epi8(counts, zero)) << (16 * i);
    twice |= (uint64_t)(uint32_t)_mm_movemask_epi8(_mm_cmpgt_epi8(counts, one)) << (16 * i);
  }
  return {once, twice};
#else
  MovedMen m = {0, 0};
  for (BitBoard set = b.blocker; set;) {
    const int sq = PopLast(set);
    if (b.mvboard[sq] > 0) m.once |= sqbit(sq);
    if (b.mvboard[sq] > 1) m.twice |= sqbit(sq);
  }
  return m;
#endif
}

// Whether DevelopmentTerm of `side` reads the moved men.
inline bool DevelopmentCounts(const Board& b, int S) {
  return !b.castled[S] && b.plycount <= 37;
}

// `counts` is DevelopmentCounts(b, S).
inline int DevelopmentTerm(const Board& b, int S, const MovedMen& moved, bool counts) {
  constexpr BitBoard kKnightHome[2] = {sqbit(B1) | sqbit(G1), sqbit(B8) | sqbit(G8)};
  constexpr BitBoard kBishopHome[2] = {sqbit(C1) | sqbit(F1), sqbit(C8) | sqbit(F8)};
  const BitBoard* own = b.pieceset[S];
  // The two home sets are disjoint, so one count covers both. A Chess960 game's minor
  // pieces start anywhere on the first rank: there they are undeveloped.
  const BitBoard undeveloped =
      b.chess960 ? (own[2] | own[3]) & bitboards.RankMask[S == 0 ? 0 : 7]
                 : (own[2] & kKnightHome[S]) | (own[3] & kBishopHome[S]);
  int s = -8 * bitcount(undeveloped);
  if (!counts) return s;
  s -= 8;
  if (own[6] & moved.once) s -= 20;
  if (own[5] && (sqbit(leadz(own[5])) & moved.once)) s -= 40;  // the first queen
  const int rooks = bitcount(own[4] & moved.once);
  const int minors = bitcount((own[2] | own[3]) & moved.twice);
  // Wing pawns (files a, b, g, h) pay for one move, centre pawns for a second.
  constexpr BitBoard kWings = 0xC3C3C3C3C3C3C3C3ULL;
  const int pawns = bitcount(own[1] & ((kWings & moved.once) | (~kWings & moved.twice)));
  return s - 20 * rooks - 7 * minors - 6 * pawns;
}

// DevelopmentTerm of S less that of its opponent, the moved men found only when one of them
// counts them.
inline int DevelopmentDifference(const Board& b, int S) {
  const bool own = DevelopmentCounts(b, S), their = DevelopmentCounts(b, S ^ 1);
  const MovedMen moved = own || their ? MovedMenOf(b) : MovedMen{0, 0};
  return DevelopmentTerm(b, S, moved, own) - DevelopmentTerm(b, S ^ 1, moved, their);
}
}  // namespace
