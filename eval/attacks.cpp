// Attack maps, pins, x-ray attacks and the small attack-based terms of the evaluation.
#include <cstring>

#include "eval/bits.h"
#include "eval/eval.h"
#include "moves/attack.h"
#include "search/swap.h"

BitBoard pieces[2];
BitBoard passed[2];
BitBoard weaked[2];
BitBoard Ataks[2][7];
BitBoard pinned;

namespace {
constexpr BitBoard kFileA = 0x8080808080808080ULL;
constexpr BitBoard kFileH = 0x0101010101010101ULL;

// Directions 2, 3, 6 and 7 run towards higher square numbers.
inline bool RayAscends(int dir) { return dir == 2 || dir == 3 || dir == 6 || dir == 7; }

// The ray from sq in direction dir, stopped at (and including) the nearest occupied square
// that is not in `see_through`.
inline BitBoard XRay(const Board& b, int sq, int dir, BitBoard see_through) {
  const BitBoard ray = bitboards.RayMask[sq][dir];
  const BitBoard stops = ray & b.blocker & ~see_through;
  if (!stops) return ray;
  const int first = RayAscends(dir) ? leadz(stops) : lastsq(stops);
  return bitboards.LineTo[sq][first];
}

inline BitBoard XRayDiagonals(const Board& b, int sq, BitBoard see_through) {
  return XRay(b, sq, 0, see_through) | XRay(b, sq, 1, see_through) |
         XRay(b, sq, 2, see_through) | XRay(b, sq, 3, see_through);
}

inline BitBoard XRayLines(const Board& b, int sq, BitBoard see_through) {
  return XRay(b, sq, 4, see_through) | XRay(b, sq, 5, see_through) |
         XRay(b, sq, 6, see_through) | XRay(b, sq, 7, see_through);
}

// Union of the true attacks of every man of one kind in `set`.
inline BitBoard AttacksOfSet(const Board& b, BitBoard set, int code, int side) {
  BitBoard a = 0;
  while (set) {
    const int sq = leadz(set);
    set &= bitboards.SquareClear[sq];
    a |= AttackFrom(b, sq, code, side);
  }
  return a;
}

// Adds to `out` the single enemy man standing between each target and the slider on `from`.
inline void PinsFrom(const Board& b, int from, BitBoard targets, int enemy, BitBoard& out) {
  while (targets) {
    const int t = leadz(targets);
    targets &= bitboards.SquareClear[t];
    const BitBoard between = bitboards.LineTo[from][t] & bitboards.SquareClear[t] & b.blocker;
    if ((between & b.friends[enemy]) && bitcount(between) == 1) out |= between;
  }
}
}  // namespace

void GenAtaks(const Board& b) {
  memset(Ataks, 0, sizeof(Ataks));
  for (int c = 0; c < 2; c++) {
    const BitBoard p = b.pieceset[c][1];
    if (c == 0)
      Ataks[c][1] = ((p & ~kFileA) >> 7) | ((p & ~kFileH) >> 9);
    else
      Ataks[c][1] = ((p & ~kFileH) << 7) | ((p & ~kFileA) << 9);
    BitBoard n = b.pieceset[c][2];
    while (n) {
      const int sq = leadz(n);
      n &= bitboards.SquareClear[sq];
      Ataks[c][2] |= bitboards.StepTargets[2][sq];
    }
    Ataks[c][3] = AttacksOfSet(b, b.pieceset[c][3], 3, c);
    Ataks[c][4] = AttacksOfSet(b, b.pieceset[c][4], 4, c);
    Ataks[c][5] = AttacksOfSet(b, b.pieceset[c][5], 5, c);
    if (b.pieceset[c][6]) Ataks[c][6] = bitboards.StepTargets[6][leadz(b.pieceset[c][6])];
    Ataks[c][0] = Ataks[c][1] | Ataks[c][2] | Ataks[c][3] | Ataks[c][4] | Ataks[c][5] |
                  Ataks[c][6];
  }
}

BitBoard AttackXFrom(const Board& b, int sq, int side) {
  const BitBoard* own = b.pieceset[side];
  switch (b.cboard[sq]) {
    case 1: return bitboards.StepTargets[ptype[side]][sq];
    case 2: return bitboards.StepTargets[2][sq];
    case 3: return XRayDiagonals(b, sq, own[3] | own[5]);
    case 4: return XRayLines(b, sq, own[4] | own[5]);
    case 5: return XRayDiagonals(b, sq, own[3] | own[5]) | XRayLines(b, sq, own[4] | own[5]);
    case 6: return bitboards.StepTargets[6][sq];
    default: return 0;
  }
}

void FindPins(const Board& b, BitBoard& out) {
  out = 0;
  for (int c = 0; c < 2; c++) {
    const int o = c ^ 1;
    const BitBoard* their = b.pieceset[o];
    const BitBoard undefended = ~Ataks[o][0];
    const BitBoard bishop_targets =
        their[5] | their[4] | their[6] | ((their[2] | their[3]) & undefended);
    const BitBoard rook_targets =
        their[6] | their[5] | ((their[4] | their[3] | their[2]) & undefended);
    const BitBoard queen_targets =
        their[6] | ((their[2] | their[3] | their[4] | their[5]) & undefended);
    for (int code = 3; code <= 5; code++) {
      const BitBoard targets =
          code == 3 ? bishop_targets : code == 4 ? rook_targets : queen_targets;
      BitBoard sliders = b.pieceset[c][code];
      while (sliders) {
        const int sq = leadz(sliders);
        sliders &= bitboards.SquareClear[sq];
        PinsFrom(b, sq, targets & bitboards.StepTargets[code][sq], o, out);
      }
    }
  }
}

int EvalHung(const Board& b, int c) {
  const int o = c ^ 1;
  const BitBoard* own = b.pieceset[c];
  const BitBoard* a = Ataks[o];
  const BitBoard minors = own[2] | own[3];
  const BitBoard hanging = (minors & a[1]) |
                           ((minors | own[4] | own[5]) & a[0] & ~Ataks[c][0]) |
                           (own[4] & (a[1] | a[2] | a[3])) |
                           (own[5] & (a[1] | a[2] | a[3] | a[4]));
  int n = bitcount(hanging);
  if (own[6] & a[0]) n++;
  return n;
}

namespace {
// -250 when a bishop of `side` on `bsq` faces an enemy pawn on `psq` and taking it loses.
int TrappedOn(const Board& b, int side, int bsq, int psq) {
  if (!(b.pieceset[side][3] & sqbit(bsq)) || !(b.pieceset[side ^ 1][1] & sqbit(psq))) return 0;
  return SwapOff(b, MoveBuild(bsq, psq)) < 0 ? -250 : 0;
}
}  // namespace

int BishopTrapped(const Board& b, int side) {
  if (!b.pieceset[side][3]) return 0;
  if (side == 0) return TrappedOn(b, 0, 48, 41) + TrappedOn(b, 0, 55, 46);  // a7/b6, h7/g6
  return TrappedOn(b, 1, 8, 17) + TrappedOn(b, 1, 15, 22);                  // a2/b3, h2/g3
}

int DoubleQR7(const Board& b, int side) {
  const int o = side ^ 1;
  const BitBoard heavy = (b.pieceset[side][4] | b.pieceset[side][5]) & brank7[side];
  if (bitcount(heavy) < 2) return 0;
  if ((b.pieceset[o][6] & brank8[side]) || (b.pieceset[o][1] & brank7[side])) return 30;
  return 0;
}
