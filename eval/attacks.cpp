// Attack maps, pins, x-ray attacks and the small attack-based terms of the evaluation.
#include "eval/attacks.h"

#include "board/attack.h"
#include "eval/bits.h"
#include "eval/eval.h"
#include "eval/xray.h"

// Definitions of the per-thread scratch sets: values written on one thread are not seen by
// another, so writer and reader must run on the same thread.
PER_THREAD BitBoard pieces[2];
PER_THREAD BitBoard passed[2];
PER_THREAD BitBoard weaked[2];
PER_THREAD BitBoard Ataks[2][7];
PER_THREAD BitBoard SlideAtaks[64][2];
PER_THREAD BitBoard pinned;

// Must run for the same position before FindPins and EvalHung, which both read the maps it leaves.
void GenAtaks(const Board& b) { AttackMaps(b); }
void FindPins(const Board& b, BitBoard& out) { Pins(b, out); }
int EvalHung(const Board& b, int c) { return HungCount(b, c); }

// The man's kind comes from the board, but its colour from the caller: side picks the pawn's
// direction and the own men given to the x-ray helpers. An empty square gives the empty set.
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

int BishopTrapped(const Board& b, int side) { return TrappedBishops(b, side); }
int DoubleQR7(const Board& b, int side) { return HeavyOnSeventh(b, side); }
