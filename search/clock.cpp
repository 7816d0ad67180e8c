// The search clock and the abandoning exit.
#include "search/clock.h"

void TimerStart(struct timeval& start_time) { gettimeofday(&start_time, nullptr); }

double TimerElapsed(const struct timeval& start_time) {
  struct timeval now;
  gettimeofday(&now, nullptr);
  return static_cast<double>(now.tv_sec - start_time.tv_sec) +
         static_cast<double>(now.tv_usec - start_time.tv_usec) * 0.000001;
}

void SearchAbandon() { throw SearchAbandoned{}; }

void SearchCheckTime(const SearchParams& params, const SearchData& data, SearchStats& stats) {
  stats.elapsed = static_cast<float>(TimerElapsed(data.start_time));
  if (stats.elapsed >= params.max_time) SearchAbandon();
  // Past the target the search goes on only while this iteration has no move above alpha,
  // or while it is re-searching a fail low.
  if (stats.elapsed >= params.search_time && data.score > data.alpha && data.window_state != 1)
    SearchAbandon();
}
