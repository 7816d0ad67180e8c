// The attack maps, pins, hanging men, trapped bishops and doubled heavy pieces of the
// evaluation. Inline, so that each build of the evaluation driver (evaluate.cpp) compiles them
// into itself; attacks.cpp gives them their public names.
#pragma once

#include "eval/bits.h"
#include "eval/eval.h"
#include "eval/swap.h"

namespace {
// Adds to `out` the single enemy man standing between each target and the slider on `from`.
inline void PinsFrom(const Board& b, int from, BitBoard targets, int enemy, BitBoard& out) {
  while (targets) {
    const int t = PopLast(targets);
    const BitBoard between = bitboards.LineTo[from][t] & bitboards.SquareClear[t] & b.blocker;
    // One man between, and it is the enemy's.
    if ((between & b.friends[enemy]) && !(between & (between - 1))) out |= between;
  }
}

inline void AttackMaps(const Board& b) {
  for (int c = 0; c < 2; c++) {
    const BitBoard* own = b.pieceset[c];
    BitBoard* a = Ataks[c];
    a[1] = PawnAttacks(c, own[1]);
    BitBoard n = 0, d = 0, r = 0, q = 0;
    for (BitBoard set = own[2]; set;) n |= bitboards.StepTargets[2][PopLast(set)];
    for (BitBoard set = own[3]; set;) {
      const int sq = PopLast(set);
      d |= SlideAtaks[sq][0] = SlideBishop(b, sq);
    }
    for (BitBoard set = own[4]; set;) {
      const int sq = PopLast(set);
      r |= SlideAtaks[sq][1] = SlideRook(b, sq);
    }
    for (BitBoard set = own[5]; set;) {
      const int sq = PopLast(set);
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

// The true attacks AttackMaps left for the slider of kind `code` on sq.
inline BitBoard SeenBy(int code, int sq) {
  if (code == 3) return SlideAtaks[sq][0];
  if (code == 4) return SlideAtaks[sq][1];
  return SlideAtaks[sq][0] | SlideAtaks[sq][1];
}

// Pins by the sliders of one kind (`code`) against the targets of that kind. The pinned man
// is the first man the slider sees on its line, and the target is not seen: a slider that
// sees no enemy man pins nothing, and a target it sees has no man before it.
inline void PinsBy(const Board& b, int code, BitBoard sliders, BitBoard targets, int enemy,
                   BitBoard& out) {
  while (sliders) {
    const int sq = PopLast(sliders);
    const BitBoard seen = SeenBy(code, sq);
    if (!(seen & b.friends[enemy])) continue;
    PinsFrom(b, sq, targets & bitboards.StepTargets[code][sq] & ~seen, enemy, out);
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
    PinsBy(b, 3, b.pieceset[c][3], bishop_targets, o, out);
    PinsBy(b, 4, b.pieceset[c][4], rook_targets, o, out);
    PinsBy(b, 5, b.pieceset[c][5], queen_targets, o, out);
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

// -250 when a bishop of `side` on `bsq` faces an enemy pawn on `psq` and taking it loses.
inline int TrappedOn(const Board& b, int side, int bsq, int psq) {
  if (!(b.pieceset[side][3] & sqbit(bsq)) || !(b.pieceset[side ^ 1][1] & sqbit(psq))) return 0;
  return SwapOff(b, MoveBuild(bsq, psq)) < 0 ? -250 : 0;
}

// 0, -250 or -500: the bishops of `side` trapped on a7/h7 (black a2/h2).
inline int TrappedBishops(const Board& b, int side) {
  if (!b.pieceset[side][3]) return 0;
  if (side == 0) return TrappedOn(b, 0, 48, 41) + TrappedOn(b, 0, 55, 46);  // a7/b6, h7/g6
  return TrappedOn(b, 1, 8, 17) + TrappedOn(b, 1, 15, 22);                  // a2/b3, h2/g3
}

// 30 when two rooks or queens of `side` stand on its seventh rank and the enemy king on its
// eighth or an enemy pawn on its seventh.
inline int HeavyOnSeventh(const Board& b, int side) {
  const int o = side ^ 1;
  const BitBoard heavy = (b.pieceset[side][4] | b.pieceset[side][5]) & brank7[side];
  if (!(heavy & (heavy - 1))) return 0;  // fewer than two
  if ((b.pieceset[o][6] & brank8[side]) || (b.pieceset[o][1] & brank7[side])) return 30;
  return 0;
}
}  // namespace
