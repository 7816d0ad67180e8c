// Thinking lines and the input poll.
#include "search/thinking.h"

#include <cstdio>
#include <cstring>

#include "moves/notation.h"
#include "search/clock.h"
#include "settings/flags.h"
#include "settings/log.h"

static const CommandRow* answers = nullptr;

void SearchSetAnswers(const CommandRow* rows) { answers = rows; }

// A pondering search thinks for the other side: its scores are shown from the engine's view.
static bool ShowPondering() { return FlagIsSet(FLAG_PONDERING) && !FlagIsSet(FLAG_ANALYZE); }

void ShowLine(Board& board, const SearchParams& params, const SearchData& data,
              SearchStats& stats, int kind) {
  (void)params;
  if (!FlagIsSet(FLAG_POST)) return;
  stats.elapsed = static_cast<float>(TimerElapsed(data.start_time));
  char san[MoveSANSize];
  MoveToSAN(board, stats.root_move, san);
  const bool pondering = ShowPondering();
  int score = kind == ShowFinal ? stats.root_score : data.score;
  if (pondering) score = -score;

  char line[MoveSeqTextSize + 128];
  int n = snprintf(line, sizeof line, "%d %d %d %ld ", data.depth, score,
                   static_cast<int>(stats.elapsed * 100.0f),
                   static_cast<long>(stats.nodes + stats.qnodes));
  if (kind == ShowFailLow) {
    snprintf(line + n, sizeof line - n, " :-(\n");
  } else if (kind == ShowFailHigh) {
    snprintf(line + n, sizeof line - n, pondering ? " (%s!)\n" : " %s!\n", san);
  } else {
    n += snprintf(line + n, sizeof line - n, pondering ? " (%s)" : " %s", san);
    char pv[MoveSeqTextSize];
    MoveSeqToSAN(board, data.root_pv, pv);
    const char* rest = strchr(pv, ' ');
    snprintf(line + n, sizeof line - n, "%s\n", rest ? rest : "");
  }
  Output("%s", line);
}

// Words that need the main loop: the search ends and leaves the line for it.
static bool EndsTheSearch(const char* word) {
  static const char* const kWords[] = {"?", "force", "stop", "result", "new", "quit"};
  for (const char* w : kWords)
    if (tokeneq(word, w)) return true;
  return false;
}

void SearchPollInput(const SearchData& data, SearchStats& stats) {
  split_input();
  const bool dot = tokeneq(token[0], ".");
  if (FlagIsSet(FLAG_PONDERING) && !(FlagIsSet(FLAG_ANALYZE) && dot)) SearchAbandon();
  if (EndsTheSearch(token[0])) SearchAbandon();
  const CommandRow* row = answers ? command_find(answers, token[0]) : nullptr;
  if (row != nullptr) {
    row->handler();
  } else if (dot && FlagIsSet(FLAG_ANALYZE)) {
    const float elapsed = static_cast<float>(TimerElapsed(data.start_time));
    Output("stat01: %d %ld %d %d %d %s\n", static_cast<int>(elapsed * 100.0f),
           static_cast<long>(stats.nodes + stats.qnodes), data.depth, data.root_moves_left,
           data.root_move_count, data.root_san);
  }
  input_wakeup();
}
