// Attack maps, pins, x-ray attacks and the small attack-based terms of the evaluation.
#include "eval/attacks.h"
#include "eval/bits.h"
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

void GenAtaks(const Board& b) { AttackMaps(b); }
void FindPins(const Board& b, BitBoard& out) { Pins(b, out); }
int EvalHung(const Board& b, int c) { return HungCount(b, c); }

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
