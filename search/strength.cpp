// Ratings, levels and the choice of a weaker move.
#include "search/strength.h"

#include <cmath>
#include <ctime>

#include <unistd.h>

#include "eval/eval.h"
#include "search/clock.h"
#include "search/thinking.h"
#include "settings/flags.h"

namespace {

constexpr double kLevelMax = 20.0;
// Seconds beyond which an aim is no clock but a search that ends by "stop".
constexpr double kStrengthWaitMost = 100000.0;

// Measured rating of each level, in rising order: bench/calibrate_strength.py at 40 moves in
// 20 seconds, levels against each other, Fairy-Max (1950) and stockfish at skill level 0,
// fitted as one smooth curve of the level (see "scale" there). The ratings a player may ask
// for (kStrengthEloMin..kStrengthEloMax) lie from about level 10.5 to about level 20.2;
// levels from 20 up search one line, a level above 20 with a larger node budget.
struct ScalePoint {
  double level;
  double elo;
};
const ScalePoint kScale[] = {
    {9.3, 1093}, {10, 1173}, {12.5, 1449}, {15, 1716}, {17.5, 1973}, {20, 2220}, {21, 2316},
};
constexpr int kScalePoints = sizeof kScale / sizeof kScale[0];

// The level of a rating, by linear interpolation on the scale.
double StrengthLevel(int elo) {
  if (elo <= kScale[0].elo) return kScale[0].level;
  for (int i = 1; i < kScalePoints; i++)
    if (elo <= kScale[i].elo) {
      const ScalePoint& a = kScale[i - 1];
      const ScalePoint& b = kScale[i];
      return a.level + (elo - a.elo) * (b.level - a.level) / (b.elo - a.elo);
    }
  return kScale[kScalePoints - 1].level;
}

uint64_t random_state = 0;

// xorshift64*, seeded from the clock on first use: games at a weak level differ.
uint64_t StrengthRandom() {
  if (random_state == 0) random_state = static_cast<uint64_t>(time(nullptr)) * 2654435761u | 1;
  random_state ^= random_state >> 12;
  random_state ^= random_state << 25;
  random_state ^= random_state >> 27;
  return random_state * 2685821657736338717ull;
}

}  // namespace

StrengthPlan StrengthPlanFor(int elo) {
  if (elo <= 0) return StrengthPlan{0, 1, 0};
  const double level = StrengthLevel(elo);
  const double nodes = 400.0 * pow(1.4, level);
  const int margin = level < kLevelMax ? static_cast<int>(10.0 * (kLevelMax - level)) : 0;
  return StrengthPlan{static_cast<unsigned long>(nodes), margin > 0 ? 4 : 1, margin};
}

void StrengthApply(SearchParams& params) {
  if (params.strength <= 0) return;
  if (FlagIsSet(FLAG_PONDERING) || FlagIsSet(FLAG_ANALYZE)) {
    params.strength = 0;
    return;
  }
  const StrengthPlan plan = StrengthPlanFor(params.strength);
  if (params.node_limit == 0 || plan.nodes < params.node_limit) params.node_limit = plan.nodes;
  if (params.multipv < plan.lines) params.multipv = plan.lines;
}

static double StrengthTimeShare(int elo) { return 0.25 + 0.25 * StrengthLevel(elo) / kLevelMax; }

void StrengthWait(const SearchParams& params, const SearchData& data, SearchStats& stats) {
  if (params.strength <= 0 || params.depth_limit > 0) return;
  const double aim = params.move_time > 0 ? params.move_time : params.search_time;
  if (aim <= 0 || aim > kStrengthWaitMost) return;  // no clock
  const double share = StrengthTimeShare(params.strength) * aim;
  while (TimerElapsed(data.start_time) < share) {
    SearchPoll(data, stats);
    usleep(2000);
  }
}

int StrengthPick(int elo, const RootLines& lines) {
  if (elo <= 0 || lines.count < 2) return 0;
  const int margin = StrengthPlanFor(elo).margin;
  // Weights fall linearly from margin + 1 at the best score to 1 at the margin. A line that
  // is mated sooner than the best line is never played: near the best in score, it is
  // still a mate walked into.
  long weight[kRootLinesMax];
  long total = 0;
  for (int i = 0; i < lines.count; i++) {
    const int loss = lines.line[0].score - lines.line[i].score;
    const bool sooner_mated = lines.line[i].score < -kMateBound && loss > 0;
    weight[i] = loss <= margin && !sooner_mated ? margin + 1 - loss : 0;
    total += weight[i];
  }
  long r = static_cast<long>(StrengthRandom() % static_cast<uint64_t>(total));
  for (int i = 0; i < lines.count; i++) {
    if (r < weight[i]) return i;
    r -= weight[i];
  }
  return 0;
}
