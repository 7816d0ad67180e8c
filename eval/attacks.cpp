// Attack maps, pins, x-ray attacks and the small attack-based terms of the evaluation.
#include "eval/bits.h"
#include "eval/builds.h"
#include "eval/eval.h"
#include "eval/xray.h"
#include "moves/attack.h"
#include "search/swap.h"

BitBoard pieces[2];
BitBoard passed[2];
BitBoard weaked[2];
BitBoard Ataks[2][7];
BitBoard SlideAtaks[64][2];
BitBoard pinned;

namespace {
constexpr BitBoard kFileA = 0x8080808080808080ULL;
constexpr BitBoard kFileH = 0x0101010101010101ULL;

// Adds to `out` the single enemy man standing between each target and the slider on `from`.
inline void PinsFrom(const Board& b, int from, BitBoard targets, int enemy, BitBoard& out) {
  while (targets) {
    const int t = leadz(targets);
    targets &= bitboards.SquareClear[t];
    const BitBoard between = bitboards.LineTo[from][t] & bitboards.SquareClear[t] & b.blocker;
    // One man between, and it is the enemy's.
    if ((between & b.friends[enemy]) && !(between & (between - 1))) out |= between;
  }
}

inline void AttackMaps(const Board& b) {
  for (int c = 0; c < 2; c++) {
    const BitBoard* own = b.pieceset[c];
    BitBoard* a = Ataks[c];
    const BitBoard p = own[1];
    if (c == 0)
      a[1] = ((p & ~kFileA) >> 7) | ((p & ~kFileH) >> 9);
    else
      a[1] = ((p & ~kFileH) << 7) | ((p & ~kFileA) << 9);
    BitBoard n = 0, d = 0, r = 0, q = 0;
    for (BitBoard set = own[2]; set;) n |= bitboards.StepTargets[2][PopFirst(set)];
    for (BitBoard set = own[3]; set;) {
      const int sq = PopFirst(set);
      d |= SlideAtaks[sq][0] = SlideBishop(b, sq);
    }
    for (BitBoard set = own[4]; set;) {
      const int sq = PopFirst(set);
      r |= SlideAtaks[sq][1] = SlideRook(b, sq);
    }
    for (BitBoard set = own[5]; set;) {
      const int sq = PopFirst(set);
      q |= (SlideAtaks[sq][0] = SlideBishop(b, sq)) | (SlideAtaks[sq][1] = SlideRook(b, sq));
    }
    a[2] = n;
    a[3] = d;
    a[4] = r;
    a[5] = q;
    a[6] = own[6] ? bitboards.StepTargets[6][leadz(own[6])] : 0;
    a[0] = a[1] | n | d | r | q | a[6];
  }
}

inline void Pins(const Board& b, BitBoard& out) {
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

inline int HungCount(const Board& b, int c) {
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
}  // namespace

EVAL_PLAIN_BUILD void GenAtaks(const Board& b) { AttackMaps(b); }
EVAL_FAST_BUILD void GenAtaksFast(const Board& b) { AttackMaps(b); }
EVAL_PLAIN_BUILD void FindPins(const Board& b, BitBoard& out) { Pins(b, out); }
EVAL_FAST_BUILD void FindPinsFast(const Board& b, BitBoard& out) { Pins(b, out); }
EVAL_PLAIN_BUILD int EvalHung(const Board& b, int c) { return HungCount(b, c); }
EVAL_FAST_BUILD int EvalHungFast(const Board& b, int c) { return HungCount(b, c); }

BitBoard AttackXFrom(const Board& b, int sq, int side) {
  const BitBoard* own = b.pieceset[side];
  switch (b.cboard[sq]) {
    case 1: return bitboards.StepTargets[ptype[side]][sq];
    case 2: return bitboards.StepTargets[2][sq];
    case 3: return XRayDiagonals(b, sq, SlideBishop(b, sq), own);
    case 4: return XRayLines(b, sq, SlideRook(b, sq), own);
    case 5:
      return XRayDiagonals(b, sq, SlideBishop(b, sq), own) | XRayLines(b, sq, SlideRook(b, sq), own);
    case 6: return bitboards.StepTargets[6][sq];
    default: return 0;
  }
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
  if (!(heavy & (heavy - 1))) return 0;  // fewer than two
  if ((b.pieceset[o][6] & brank8[side]) || (b.pieceset[o][1] & brank7[side])) return 30;
  return 0;
}
