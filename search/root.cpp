// Iterative deepening, time allocation and the root search.
#include "search/root.h"

#include <unistd.h>

#include <cstring>
#include <utility>

#include "eval/eval.h"
#include "moves/generate.h"
#include "moves/notation.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/lines.h"
#include "search/helpers.h"
#include "search/order.h"
#include "search/strength.h"
#include "search/table.h"
#include "search/tablebase.h"
#include "search/thinking.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/words.h"

namespace {

constexpr int kAspiration = 25;
constexpr int kMaxDepth = 149;

// Moves still to play in this time-control period. A period that has already ended (the
// caller let the count run out) is treated as a game without periods instead of dividing by
// zero or a negative number.
int MovesLeft(const Board& board, const SearchParams& params) {
  if (params.moves_per_control == 0) return 35;
  const int left = (params.next_control_ply + 1 - board.plycount) / 2;
  return left > 0 ? left : 35;
}

void SetWindow(SearchData& data) {
  if (data.window_state == 1) {
    data.alpha = data.score - kAspiration;
  } else if (data.window_state == 2) {
    data.beta = data.score + kAspiration;
  } else if (!search.AspirationSearch) {
    data.alpha = -kInfinity;
    data.beta = kInfinity;
  } else if (data.score > kMateBound) {
    data.alpha = data.score - 1;
    data.beta = 9999;
  } else if (data.score < -kMateBound) {
    data.alpha = -9999;
    data.beta = data.score + 1;
  } else {
    data.alpha = data.score - kAspiration;
    data.beta = data.score + kAspiration;
  }
}

// One iteration: root searches until the score falls inside the window.
void IterateDepth(Board& board, SearchParams& params, SearchData& data, SearchStats& stats,
                  MoveList& list) {
  data.depth++;
  data.window_state = 0;
  for (;;) {
    SetWindow(data);
    SearchRoot(board, params, data, stats, list);
    if (data.score >= data.beta)
      data.window_state = 2;
    else if (data.score <= data.alpha)
      data.window_state = 1;
    else
      break;
  }
  data.window_state = 3;
}

bool IterationsDone(const SearchParams& params, const SearchData& data, SearchStats& stats) {
  const bool pondering = FlagIsSet(FLAG_PONDERING);
  if (data.depth > kMaxDepth) {
    OutputConsole("Ending search at depth %d.\n", data.depth);
    return true;
  }
  if (params.depth_limit == 0 && params.move_time == 0 && !pondering) {
    stats.elapsed = static_cast<float>(TimerElapsed(data.start_time));
    if (stats.elapsed >= 0.6666667f * params.search_time) return true;
  }
  const int magnitude = data.score < 0 ? -data.score : data.score;
  if (search.MateDistancePruning && magnitude + data.depth >= 10000) return true;
  if (params.mate_moves > 0 && data.score > kTbWinScore &&
      (10000 - data.score + 1) / 2 <= params.mate_moves)
    return true;
  return !pondering && data.depth == params.depth_limit;
}

// Lines of the iteration being searched and of the last one completed; kept off the stack.
RootLines lines_now;
RootLines lines_done;
MoveList lines_rest;

// The move order of the lines whose score is a mate while the first line's is none, or the
// other way round: kept apart from the first line's over the iterations of a search.
struct LineOrder {
  int64_t history[2][4096];
  Move killer1[kSearchMaxPly];
  Move killer2[kSearchMaxPly];
};
LineOrder apart_order;
constexpr uint64_t kApartSalt = 0x9E3779B97F4A7C15ull;

bool IsMate(int score) { return score > kMateBound || score < -kMateBound; }

void LineOrderSwap(SearchData& data) {
  std::swap(data.history, apart_order.history);
  std::swap(data.killer1, apart_order.killer1);
  std::swap(data.killer2, apart_order.killer2);
}

// A line whose score is a mate while the first's is none, or the other way round, is
// searched with windows that the first line's table entries and move order say nothing
// about: sharing them, the lines would overwrite each other's entries at every iteration.
// Such lines search in a key space of their own in the table and with a move order of
// their own, both kept from one iteration to the next.
void LinesSeparate(SearchData& data, bool apart) {
  if (apart == (data.table_salt != 0)) return;
  LineOrderSwap(data);
  data.table_salt = apart ? kApartSalt : 0;
}

int LinesWanted(const SearchParams& params, const MoveList& list) {
  const int k = params.multipv > 1 ? params.multipv : 1;
  return k < list.count ? k : list.count;
}

// One iteration with several lines: each is an iteration of its own over the root moves
// not in an earlier line, from the window around that line's last score.
void IterateLines(Board& board, SearchParams& params, SearchData& data, SearchStats& stats,
                  MoveList& list, int first_score) {
  const int depth = data.depth;
  lines_now.count = 0;
  for (int i = 0; i < LinesWanted(params, list); i++) {
    RootLinesRest(list, lines_now, lines_rest);
    data.line_index = i;
    data.depth = depth;
    data.score = i < lines_done.count ? lines_done.line[i].score : first_score;
    LinesSeparate(data, i > 0 && i < lines_done.count &&
                            IsMate(lines_done.line[0].score) != IsMate(data.score));
    IterateDepth(board, params, data, stats, lines_rest);
    RootLine& line = lines_now.line[lines_now.count++];
    line.move = stats.root_move;
    line.score = data.score;
    line.pv = data.root_pv;
    line.depth = data.depth;
  }
  data.line_index = 0;
  LinesSeparate(data, false);
  RootLinesSort(lines_now);
  RootLinesOrder(lines_now, lines_rest, list);
  lines_done = lines_now;
  const RootLine& best = lines_done.line[0];
  stats.root_move = best.move;
  stats.root_score = data.score = best.score;
  data.root_pv = best.pv;
  ShowRootLines(board, data, stats, lines_done);
}

// A search of several lines cut short in a later line keeps the best line found.
void LinesAbandoned(SearchData& data, SearchStats& stats) {
  LinesSeparate(data, false);
  if (data.line_index == 0 || lines_now.count == 0) return;
  const RootLine& best = lines_now.line[0];
  stats.root_move = best.move;
  stats.root_score = best.score;
  data.root_pv = best.pv;
  data.line_index = 0;
}

RootLines lines_closing;
RootLine lines_closing_first;

// The lines a search of several ends with: those of the iteration cut short that were
// found, its first line's best move when that line was cut short after a new best move,
// then the lines of the last whole iteration for the other moves.
const RootLines& LinesClosing(const SearchData& data, const SearchStats& stats) {
  RootLines& closing = lines_closing;
  closing.count = 0;
  auto add = [&closing](const RootLine& line) {
    for (int i = 0; i < closing.count; i++)
      if (closing.line[i].move == line.move) return;
    closing.line[closing.count++] = line;
  };
  if (data.line_index > 0) {
    for (int i = 0; i < lines_now.count; i++) add(lines_now.line[i]);
  } else if (lines_done.count > 0 && data.depth > lines_done.line[0].depth &&
             stats.root_move != lines_done.line[0].move && data.root_pv.count > 0 &&
             data.root_pv.moves[0] == stats.root_move) {
    RootLine& line = lines_closing_first;
    line.move = stats.root_move;
    line.score = stats.root_score;
    line.pv = data.root_pv;
    line.depth = data.depth;
    add(line);
  }
  for (int i = 0; i < lines_done.count; i++) add(lines_done.line[i]);
  return closing;
}

// Only the root moves the caller names, when it names any of them.
void FilterRootMoves(const SearchParams& params, MoveList& list) {
  if (params.root_moves.count == 0) return;
  int kept = 0;
  for (int i = 0; i < list.count; i++)
    for (int j = 0; j < params.root_moves.count; j++)
      if ((list.moves[i].move & MoveIdentityMask) ==
          (params.root_moves.moves[j] & MoveIdentityMask)) {
        list.moves[kept++] = list.moves[i];
        break;
      }
  if (kept > 0) list.count = kept;
}

// A helper has nothing left to search: the deepest iteration, or a mate within its depth.
bool HelperIterationsDone(const SearchData& data) {
  const int magnitude = data.score < 0 ? -data.score : data.score;
  return data.depth > kMaxDepth || (search.MateDistancePruning && magnitude + data.depth >= 10000);
}

// The helpers spread over the depths: helper h leaves out depths in blocks of a size and
// phase of its own, so that at any time some search ahead of the first thread.
bool HelperSkipsDepth(int helper, int depth) {
  static const int kSize[] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
  static const int kPhase[] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};
  const int i = (helper - 1) % 20;
  return ((depth + kPhase[i]) / kSize[i]) % 2 != 0;
}

// The records of a search that starts on `board`; false when it has no legal move.
bool IterateStart(Board& board, const SearchParams& params, SearchData& data,
                  SearchStats& stats, MoveList& list) {
  data.ply_incheck[1] = static_cast<int16_t>(board.incheck);
  GenMoves(board, list);
  SortRoot(board, list);
  FilterRootMoves(params, list);
  if (list.count == 0) {
    stats.root_move = 0;
    return false;
  }
  stats.root_move = list.moves[0].move;
  stats.root_score = data.score = Evaluate(board, params, data, stats, -kInfinity, kInfinity);
  return true;
}

// Only the root moves that keep the tables' value, when they decide the root: the first
// search thread's alone (the root probe is for one thread).
void IterateRankByTables(Board& board, SearchData& data, SearchStats& stats, MoveList& list) {
  int score = 0;
  if (tb_probe_men == 0 || !TbRankRoot(board, list, score)) return;
  data.tb_root = 1;
  data.tb_root_score = stats.root_score = data.score = score;
  stats.root_move = list.moves[0].move;
  Log("Tablebases keep %d root moves, score %d\n", list.count, score);
}

// A search marks itself while it runs, so that no tables change under it.
struct TbSearchMark {
  TbSearchMark() {
    TbSearchBegins();
    TbHitsReset();
  }
  ~TbSearchMark() { TbSearchEnds(); }
  TbSearchMark(const TbSearchMark&) = delete;
  TbSearchMark& operator=(const TbSearchMark&) = delete;
};

// In analysis mode the result stays on the screen until the next line: "." lines are
// consumed on the way, any other line is left for the main loop.
void AnalysisWait() {
  for (;;) {
    while (input_status.load() == 0) usleep(200000);
    if (input_line_too_long()) return;  // the main loop refuses it
    split_input();
    if (!tokeneq(token[0], ".")) return;
    input_wakeup();
  }
}

}  // namespace

// 70 KB: kept off the stack; one search runs at a time.
static SearchData last_search;

static int last_completed_depth;

const MoveSeq& SearchRootLine() { return last_search.root_pv; }

int SearchRootDepth() { return last_completed_depth; }

void SearchAllocateTime(const Board& board, SearchParams& params) {
  if (params.move_time > 0) {
    const float t = params.move_time > 5 ? params.move_time - 0.5f : params.move_time * 0.9f;
    params.search_time = params.max_time = t;
  } else {
    const int moves_left = MovesLeft(board, params);
    const float t = params.time_left[board.side];
    Log("GameCnt=%d Moves left=%d Time left=%f\n", board.plycount, moves_left, t);
    if (params.increment != 0)
      params.search_time =
          (t - 7 * params.increment) / moves_left + params.increment;
    else
      params.search_time = t / (moves_left + 7);
    params.max_time = 4 * params.search_time;
    if (params.max_time > 0.7 * t) {
      params.max_time = static_cast<float>(0.7 * t);
      Log("Reducing max. searchtime to %f.\n", params.max_time);
      if (params.max_time < params.search_time) params.search_time = params.max_time;
    }
  }
  Log("searchtime=%f maxtime=%f\n", params.search_time, params.max_time);
}

void SearchRoot(Board& board, SearchParams& params, SearchData& data, SearchStats& stats,
                MoveList& list) {
  data.score = -100000;
  int a = data.alpha;
  int d = data.depth;
  stats.nodes++;
  if (board.incheck) d++;
  MoveEntry* const end = list.moves + list.count;
  for (MoveEntry* cursor = list.moves; cursor < end;) {
    MoveEntry* e = PickSelect(cursor, end);
    cursor++;
    MoveToSAN(board, e->move, data.root_san);
    ShowRootMove(board, data, e->move, static_cast<int>(cursor - list.moves));
    data.root_move_count = list.count;
    data.root_moves_left = static_cast<int>(end - cursor);
    Move m = e->move;
    UndoRecord u;
    MoveSeq child;
    MoveMakeEx(board, data, 1, m, u);
    int v;
    if (e == list.moves) {
      v = -Search(board, params, data, stats, 2, d - 1, -data.beta, -a, NodePV, NodePV, child);
    } else {
      if (data.score > a) a = data.score;
      v = -SearchPVS(board, params, data, stats, 2, d - 1, -data.beta, -a, NodePV, child);
    }
    MoveUnMakeEx(board, data, u);
    if (data.tb_root) v = TbRootScore(v, data.tb_root_score);
    e->score = v;
    if (v > data.score) {
      data.score = v;
      if (v > a) {
        stats.root_move = m;
        stats.root_score = v;
        if (v >= data.beta) {
          ShowLine(board, params, data, stats, ShowFailHigh);
          break;
        }
        MoveSeqPrependMove(data.root_pv, child, m);
        ShowLine(board, params, data, stats, ShowNewBest);
      }
    }
    SearchAfterMove(params, data, stats);
  }
  if (data.alpha >= data.score) {
    ShowLine(board, params, data, stats, ShowFailLow);
    list.moves[0].score = data.alpha;
    return;
  }
  data.history[board.side][stats.root_move & 0xFFF] += d * d;
  // A search over some of the root moves does not speak for the position.
  if (search.UseTT && data.line_index == 0 && params.root_moves.count == 0)
    TTablePut(TTable, board, d, 1, data.alpha, data.beta, data.score, stats.root_move);
}

void Iterate(Board& board, SearchParams& params, SearchStats& stats) {
  const bool pondering = FlagIsSet(FLAG_PONDERING);
  TTable.age++;
  Log("Entered Iterate() for %s.\n", pondering ? "pondering" : "analyzing");
  Log("Current age is %u\n", static_cast<unsigned>(TTable.age));

  SearchInit(Option);
  SearchPollStart();
  ShowSearchStart();
  const Board saved = board;
  SearchData& data = last_search;
  SearchDataInit(data, board);
  SearchStatsInit(stats);
  TimerStart(data.start_time);
  params.root_side = board.side;
  for (int side = 0; side < 2; side++) data.piece_term_max[side] = data.positional_max[side] = 150;
  if (!pondering) SearchAllocateTime(board, params);
  data.lines_shown = params.multipv > 1 ? params.multipv : 1;
  StrengthApply(params);
  // A weaker setting's budget starts after the first iteration: every line it chooses among
  // has been searched a ply deep with its captures.
  const unsigned long budget = params.node_limit;
  if (params.strength > 0) params.node_limit = 0;
  lines_done.count = lines_now.count = 0;
  last_completed_depth = 0;
  memset(&apart_order, 0, sizeof apart_order);

  const TbSearchMark mark;
  MoveList list;
  if (!IterateStart(board, params, data, stats, list)) return;
  IterateRankByTables(board, data, stats, list);

  const int first_score = data.score;
  HelpersStart(board, params);
  try {
    do {
      if (params.multipv > 1)
        IterateLines(board, params, data, stats, list, first_score);
      else
        IterateDepth(board, params, data, stats, list);
      last_completed_depth = data.depth;
      ShowLine(board, params, data, stats, ShowClosing);
      params.node_limit = budget;
    } while (!IterationsDone(params, data, stats));
  } catch (const SearchAbandoned&) {
    LinesAbandoned(data, stats);
    Log("Timeout. RootMove=%s\n", AlgbrMove(stats.root_move));
    board = saved;
    SearchInit(Option);  // a null-move verification may have been cut short
  }
  params.node_limit = budget;
  HelpersStop();
  const RootLines* closing = params.multipv > 1 ? &LinesClosing(data, stats) : nullptr;
  try {
    StrengthWait(params, data, stats);
  } catch (const SearchAbandoned&) {
  }
  const int pick = StrengthPick(params.strength, lines_done);
  if (pick > 0) {
    const RootLine& line = lines_done.line[pick];
    stats.root_move = line.move;
    stats.root_score = line.score;
    data.root_pv = line.pv;
  }
  ShowLine(board, params, data, stats, ShowFinal);
  if (closing) ShowRootLinesClosing(board, data, stats, *closing);
  if (FlagIsSet(FLAG_ANALYZE)) AnalysisWait();
  stats.elapsed = static_cast<float>(TimerElapsed(data.start_time));
}

void IterateHelper(Board& board, SearchParams& params, SearchData& data, SearchStats& stats,
                   int helper) {
  SearchDataInit(data, board);
  data.helper = helper;
  SearchStatsInit(stats);
  TimerStart(data.start_time);
  for (int side = 0; side < 2; side++) data.piece_term_max[side] = data.positional_max[side] = 150;
  MoveList list;
  if (!IterateStart(board, params, data, stats, list)) return;
  try {
    do {
      while (HelperSkipsDepth(helper, data.depth + 1)) data.depth++;
      IterateDepth(board, params, data, stats, list);
    } while (!HelperIterationsDone(data));
  } catch (const SearchAbandoned&) {
  }
}
