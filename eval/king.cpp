// King safety and king activity (the body is in king.h).
#include "eval/king.h"

int ScoreK(const Board& b, const SearchParams& p, int S) { return KingTerm(b, p, S); }

namespace {
KingBlendTable KingBlendMake() {
  KingBlendTable t;
  for (int phase = 0; phase < 6; phase++)
    for (int sq = 0; sq < 64; sq++)
      t.by_phase[phase][sq] = (EndingKing[sq] * phase + KingSq[sq] * (6 - phase)) / 6;
  return t;
}
}  // namespace

const KingBlendTable kingBlend = KingBlendMake();
