// Whole-record operations on a Board: recomputing derived fields, copy, compare, repetition.
#include <cstring>

#include "board/board.h"

// Rebuilds the redundant fields of a position from its piece sets, and copies, compares and
// searches whole records. The piece sets are the source: the side unions and the square array come
// straight from them, while the moved flags are derived from the square array, so UpdateCBoard
// must run before UpdateMvboard.
int chess960_mode = 0;

void UpdateFriends(Board& b) {
  for (int side = 0; side < 2; side++) {
    const BitBoard* p = b.pieceset[side];
    b.friends[side] = p[pawn] | p[knight] | p[bishop] | p[rook] | p[queen] | p[king];
  }
  b.blocker = b.friends[white] | b.friends[black];
}

void UpdateCBoard(Board& b) {
  for (int sq = 0; sq < 64; sq++) b.cboard[sq] = 0;
  for (int code = pawn; code <= king; code++) {
    // Merging both sides drops the colour, so cboard holds bare piece codes.
    for (BitBoard set = b.pieceset[white][code] | b.pieceset[black][code]; set;) {
      int sq = leadz(set);
      set &= bitboards.SquareClear[sq];
      b.cboard[sq] = code;
    }
  }
}

void UpdateMvboard(Board& b) {
  for (int sq = 0; sq < 64; sq++)
    b.mvboard[sq] = (b.cboard[sq] != 0 && b.cboard[sq] != OrigCboard[sq]) ? 1 : 0;
}

// Phase rises as material falls: 2400 gives 8 - 2 = 6, and anything below 1150 gives 8.
int PhaseOfMaterial(int material) {
  if (material > 10349) return 0;
  int phase = 8 - material / 1150;
  if (phase < 0) phase = 0;
  if (phase > 8) phase = 8;
  return phase;
}

// Steps from the stored phase to the one whose thresholds enclose the material; only an
// out-of-range phase is first estimated afresh.
void UpdatePhase(Board& b) {
  int m = b.material[white] + b.material[black];
  int phase = b.phase;
  if (phase < 0 || phase > 8) phase = PhaseOfMaterial(m);
  while (phase > 0 && m > Phase[phase]) phase--;
  while (phase < 8 && m <= Phase[phase + 1]) phase++;
  b.phase = phase;
}

void BoardCopy(Board& dst, const Board& src) { memcpy(&dst, &src, sizeof(Board)); }

int BoardIsEqual(const Board& a, const Board& b) {
#define VX_DIFFERS(field) (memcmp(&a.field, &b.field, sizeof a.field) != 0)
  if (VX_DIFFERS(pieceset)) return -1;
  if (VX_DIFFERS(friends)) return -2;
  if (VX_DIFFERS(material)) return -3;
  if (VX_DIFFERS(piecematerial)) return -4;
  if (VX_DIFFERS(castled)) return -5;
  if (VX_DIFFERS(kingsq)) return -6;
  if (VX_DIFFERS(cboard)) return -7;
  if (VX_DIFFERS(mvboard)) return -8;
  if (VX_DIFFERS(keyhistory)) return -9;
#undef VX_DIFFERS
  if (a.epsquare != b.epsquare) return 1;
  if (a.castling != b.castling) return 2;
  if (a.blocker != b.blocker) return 3;
  if (a.side != b.side) return 7;
  if (a.irrevply != b.irrevply) return 8;
  if (a.plycount != b.plycount) return 9;
  if (a.hashkey != b.hashkey) return 10;
  if (a.phase != b.phase) return 11;
  if (a.pawnhashkey != b.pawnhashkey) return 12;
  if (a.incheck != b.incheck) return 13;
  if (a.xincheck != b.xincheck) return 14;
  if (a.chess960 != b.chess960) return 15;
  // The flags are already known to match, so testing one board is enough.
  if (a.chess960 && memcmp(a.castlerook, b.castlerook, sizeof a.castlerook) != 0) return 16;
  return 0;
}

int BoardRepeat(const Board& b) {
  // The current key belongs at index plycount - irrevply; four plies earlier is the nearest
  // possible repetition.
  int n = b.plycount - b.irrevply - 4;
  if (n < 0) return 0;
  // Cuts by an even amount to stay inside the array with the same side to move: 107 becomes 103,
  // 106 becomes 104.
  if (n > KeyHistorySize - 1) n -= ((n - (KeyHistorySize - 1)) + 1) / 2 * 2;
  int count = 0;
  for (int i = n; i >= 0; i -= 2)
    if (b.keyhistory[i] == b.hashkey) count++;
  return count;
}
