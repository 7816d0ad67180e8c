// The win/draw/loss model.
#include "search/wdl.h"

#include <cmath>

#include "eval/eval.h"

namespace {

// win = 1 / (1 + exp(-(s - a) / b)), loss = 1 / (1 + exp((s + a) / b)), the rest a draw,
// with a = kA0 + kA1 * phase and b = kB0 + kB1 * phase: fitted by bench/wdl_fit.py to 120
// self-play games at 40 moves in 10 seconds (12107 positions). With every piece on the
// board an even score wins 29% of games for each side; with a rook each, 12%.
constexpr double kA0 = 224.45, kA1 = -5.625, kB0 = 101.77, kB1 = -0.155;

double Logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

}  // namespace

int WdlPhase(const Board& board) {
  int phase = 0;
  for (int side = 0; side < 2; side++)
    phase += bitcount(board.pieceset[side][2]) + bitcount(board.pieceset[side][3]) +
             2 * bitcount(board.pieceset[side][4]) + 4 * bitcount(board.pieceset[side][5]);
  return phase < 24 ? phase : 24;
}

WdlChances WdlOf(int score, int phase) {
  if (score > kMateBound) return WdlChances{1000, 0, 0};
  if (score < -kMateBound) return WdlChances{0, 0, 1000};
  double a = kA0 + kA1 * phase;
  double b = kB0 + kB1 * phase;
  if (a < 0) a = 0;
  if (b < 10) b = 10;
  const int win = static_cast<int>(std::lround(1000.0 * Logistic((score - a) / b)));
  const int loss = static_cast<int>(std::lround(1000.0 * Logistic((-score - a) / b)));
  const int draw = 1000 - win - loss;
  if (draw >= 0) return WdlChances{win, draw, loss};
  return score >= 0 ? WdlChances{1000 - loss, 0, loss} : WdlChances{win, 0, 1000 - win};
}
