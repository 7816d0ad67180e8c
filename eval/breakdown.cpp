// The per-term breakdown of a position, as the show command prints it.
#include <cstdarg>
#include <cstdio>

#include "eval/eval.h"

namespace {
// Append target: len grows by the full length of each piece of text, even the part that did not
// fit, so it can exceed size.
struct TextOut {
  char* out;
  size_t size;
  int len;
};

void Append(TextOut& t, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Append(TextOut& t, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // Once len passes size, the offset stops at the end and the room is 0: vsnprintf writes nothing
  // but still returns the length. A null out only measures.
  const size_t used = (size_t)t.len < t.size ? (size_t)t.len : t.size;
  const int n = vsnprintf(t.out ? t.out + used : nullptr, t.out ? t.size - used : 0, fmt, ap);
  va_end(ap);
  if (n > 0) t.len += n;
}
}  // namespace

int EvalBreakdown(const Board& b, const SearchParams& params, SearchData& data,
                  SearchStats& stats, char* out, size_t size) {
  TextOut t = {out, out ? size : 0, 0};
  if (out && size > 0) out[0] = '\0';

  // The order matters: FindPins and EvalHung read the attack maps GenAtaks leaves.
  GenAtaks(b);
  FindPins(b, pinned);
  int hung[2];
  hung[0] = EvalHung(b, 0);
  hung[1] = EvalHung(b, 1);
  for (int c = 0; c < 2; c++)
    pieces[c] = b.pieceset[c][2] | b.pieceset[c][3] | b.pieceset[c][4] | b.pieceset[c][5];
  // Both pawn terms come before both king terms, because an endgame king reads the other side's
  // weak pawns from weaked.
  int pawn[2], king[2];
  pawn[0] = ScoreP(b, params, 0);
  pawn[1] = ScoreP(b, params, 1);
  king[0] = ScoreK(b, params, 0);
  king[1] = ScoreK(b, params, 1);

  static const char* const kLabel[2] = {"White", "Black"};
  for (int c = 0; c < 2; c++) {
    const int dev = ScoreDev(b, params, c);
    const int q = ScoreQ(b, params, c);
    const int r = ScoreR(b, params, c);
    const int bs = ScoreB(b, params, c);
    const int n = ScoreN(b, params, c);
    Append(t, "%s:  Mat:%4d/%4d  P:%d  N:%d  B:%d  R:%d  Q:%d  K:%d  Dev:%d  h:%d \n", kLabel[c],
           b.piecematerial[c], b.material[c], pawn[c], n, bs, r, q, king[c], dev, hung[c]);
  }
  Append(t, "Phase: %d\t", b.phase);
  // This score is for the side to move, unlike the lines above, which take each colour's own view.
  // The wide window keeps the lazy tests from skipping terms.
  const int score = EvaluateDraw(b) ? 0 : Evaluate(b, params, data, stats, -99999, 99999);
  Append(t, "score = %d\n", score);
  Append(t, "\n");
  return t.len;
}
