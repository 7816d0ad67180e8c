// The show tablebase view: the tables' value of the position and of each legal move.
#include "diagnostics/show.h"

#include "moves/generate.h"
#include "moves/notation.h"
#include "search/tablebase.h"
#include "settings/log.h"

namespace {

const char* ShowWdlWord(int wdl) {
  static const char* const kWords[5] = {"loss", "blessed loss", "draw", "cursed win", "win"};
  return wdl >= 0 && wdl <= 4 ? kWords[wdl] : "unknown";
}

// DTZ with the sign of the value: positive when the side it is given for wins.
int ShowSignedDtz(int wdl, int dtz) { return wdl < TbDraw ? -dtz : wdl > TbDraw ? dtz : 0; }

// Why a position has no value.
void ShowTablebaseMissing(const Board& b) {
  if (TbLargest() == 0)
    Output("No tablebases loaded\n");
  else if (b.castling != 0)
    Output("No tablebase value: the position has a castling right\n");
  else if (bitcount(b.blocker) > TbLargest())
    Output("No tablebase value: %d men, the tables hold at most %d\n", bitcount(b.blocker),
           TbLargest());
  else
    Output("No tablebase value: the tables lack this position\n");
}

}  // namespace

void ShowTablebase(Board& b) {
  static TbRootValue value;
  if (!TbProbeRoot(b, value)) return ShowTablebaseMissing(b);
  Output("Tablebase: %s, DTZ %d\n", ShowWdlWord(value.wdl), ShowSignedDtz(value.wdl, value.dtz));
  for (int i = 0; i < value.count; i++) {
    const TbMoveValue& v = value.moves[i];
    char san[MoveSANSize];
    MoveToSAN(b, v.move, san);
    Output("%s: %s, DTZ %d\n", san, ShowWdlWord(v.wdl), ShowSignedDtz(v.wdl, v.dtz));
  }
}
