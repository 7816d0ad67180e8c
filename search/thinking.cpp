// Thinking lines and the input poll.
#include "search/thinking.h"

#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "moves/notation.h"
#include "search/clock.h"
#include "search/table.h"
#include "search/tablebase.h"
#include "search/wdl.h"
#include "settings/flags.h"
#include "settings/log.h"

static const CommandRow* answers = nullptr;
static SearchLineFate (*keeper)(const char* line) = nullptr;
static bool line_held = false;  // a line waits, unreleased, for the end of the search
static int uci_lines = 0;
static int uci_wdl = 0;
static int xboard_scores = 0;
static unsigned long uci_shown_nodes = 0;  // the total in the last UCI line of the search

void ShowSearchStart() { uci_shown_nodes = 0; }

void ShowLineSetUci(int on) { uci_lines = on; }

void ShowLineSetXboard(int on) { xboard_scores = on; }

void ShowLineSetWdl(int on) { uci_wdl = on; }

void SearchSetAnswers(const CommandRow* rows) { answers = rows; }

void SearchSetKeeper(SearchLineFate (*keep)(const char* line)) { keeper = keep; }

SearchKeeper SearchGetKeeper() { return keeper; }

void SearchPollStart() { line_held = false; }

// A pondering search thinks for the other side: its scores are shown from the engine's view.
static bool ShowPondering() { return FlagIsSet(FLAG_PONDERING) && !FlagIsSet(FLAG_ANALYZE); }

namespace {

// The moves to the mate a score tells: positive when the side to move mates, negative when
// it is mated, 0 for a score that is no mate (a tablebase win or loss is none).
int ShowMateMoves(int score) {
  if (score > kTbWinScore) return (10000 - score + 1) / 2;
  if (score < -kTbWinScore) return -((10000 + score) / 2);
  return 0;
}

// "cp S" or "mate M": M counts moves, negative when the side to move is mated.
int ShowUciScore(char* out, size_t size, int score) {
  const int mate = ShowMateMoves(score);
  if (mate != 0) return snprintf(out, size, "mate %d", mate);
  return snprintf(out, size, "cp %d", score);
}

// The score of a plain thinking line. An xboard interface reads a mate in N moves as
// 100000 + N and being mated in N as -100000 - N; at the console the score stays as searched.
int ShowPlainScore(int score) {
  const int mate = xboard_scores ? ShowMateMoves(score) : 0;
  if (mate > 0) return 100000 + mate;
  if (mate < 0) return -100000 + mate;
  return score;
}

// " wdl W D L" when the interface asked for it, else nothing.
void ShowUciWdl(char* out, size_t size, const Board& board, int score) {
  out[0] = '\0';
  if (!uci_wdl) return;
  const WdlChances c = WdlOf(score, WdlPhase(board));
  snprintf(out, size, " wdl %d %d %d", c.win, c.draw, c.loss);
}

// " tbhits N" while tables are loaded, else nothing.
void ShowUciTbHits(char* out, size_t size) {
  out[0] = '\0';
  if (TbLargest() > 0) snprintf(out, size, " tbhits %lu", TbHits());
}

// The deepest ply a search reached, counted from the root's moves.
int ShowSeldepth(const SearchData& data) { return data.seldepth > 1 ? data.seldepth - 1 : 1; }

// The nodes of every thread of the search.
unsigned long ShowNodes(const SearchStats& stats) {
  return stats.nodes + stats.qnodes + HelpersNodes();
}

// The UCI form of a thinking line, from the side to move's view. A closing line is left out
// when it would only repeat the line before it, totals included.
void ShowLineUci(const Board& board, const SearchData& data, const SearchStats& stats,
                 int kind) {
  static char last[MoveSeqTextSize + 64];
  const bool closing = kind == ShowFinal || kind == ShowClosing;
  const int score = closing ? stats.root_score
                    : kind == ShowFailLow ? data.alpha
                                          : data.score;
  char score_text[32];
  ShowUciScore(score_text, sizeof score_text, score);
  const char* bound = kind == ShowFailLow ? " upperbound" : kind == ShowFailHigh ? " lowerbound" : "";
  char pv[MoveSeqTextSize];
  pv[0] = '\0';
  if (kind != ShowFailLow) {
    // The line when it starts with the move chosen, else that move alone.
    MoveSeq first{};
    first.moves[0] = stats.root_move;
    first.count = 1;
    const bool whole = kind != ShowFailHigh && data.root_pv.count > 0 &&
                       data.root_pv.moves[0] == stats.root_move;
    MoveSeqToLegalLAN(board, whole ? data.root_pv : first, pv);
  }
  char key[MoveSeqTextSize + 64];
  snprintf(key, sizeof key, "%d %s%s|%s", data.depth, score_text, bound, pv);
  const unsigned long nodes = ShowNodes(stats);
  if (closing && strcmp(key, last) == 0 && nodes == uci_shown_nodes) return;
  memcpy(last, key, sizeof last);
  uci_shown_nodes = nodes;
  const double ms = static_cast<double>(stats.elapsed) * 1000.0;
  const unsigned long nps = ms >= 1.0 ? static_cast<unsigned long>(nodes * 1000.0 / ms) : 0;
  char wdl[48];
  ShowUciWdl(wdl, sizeof wdl, board, score);
  char tbhits[32];
  ShowUciTbHits(tbhits, sizeof tbhits);
  OutputRaw("info depth %d seldepth %d score %s%s%s time %ld nodes %lu nps %lu hashfull %d%s%s%s\n",
            data.depth, ShowSeldepth(data), score_text, wdl, bound, static_cast<long>(ms),
            nodes, nps, TTableHashfull(TTable), tbhits, pv[0] ? " pv " : "", pv);
}

}  // namespace

void ShowLine(Board& board, const SearchParams& params, const SearchData& data,
              SearchStats& stats, int kind) {
  if (data.helper != 0 || !FlagIsSet(FLAG_POST) || params.multipv > 1) return;  // several: ShowRootLines
  if (kind == ShowClosing && !uci_lines) return;
  if (uci_lines) {
    stats.elapsed = static_cast<float>(TimerElapsed(data.start_time));
    ShowLineUci(board, data, stats, kind);
    return;
  }
  stats.elapsed = static_cast<float>(TimerElapsed(data.start_time));
  char san[MoveSANSize];
  MoveToSAN(board, stats.root_move, san);
  const bool pondering = ShowPondering();
  int score = kind == ShowFinal ? stats.root_score : data.score;
  if (pondering) score = -score;

  char line[MoveSeqTextSize + 128];
  int n = snprintf(line, sizeof line, "%d %d %d %ld ", data.depth, ShowPlainScore(score),
                   static_cast<int>(stats.elapsed * 100.0f),
                   static_cast<long>(ShowNodes(stats)));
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

// One of several lines in UCI form.
static void ShowRootLineUci(const Board& board, const SearchData& data, const SearchStats& stats,
                            const RootLine& line, int index, int hashfull, unsigned long nodes) {
  char score[32];
  ShowUciScore(score, sizeof score, line.score);
  char pv[MoveSeqTextSize];
  MoveSeqToLegalLAN(board, line.pv, pv);
  const double ms = static_cast<double>(stats.elapsed) * 1000.0;
  const unsigned long nps = ms >= 1.0 ? static_cast<unsigned long>(nodes * 1000.0 / ms) : 0;
  char wdl[48];
  ShowUciWdl(wdl, sizeof wdl, board, line.score);
  char tbhits[32];
  ShowUciTbHits(tbhits, sizeof tbhits);
  OutputRaw("info depth %d seldepth %d multipv %d score %s%s time %ld nodes %lu nps %lu hashfull %d"
            "%s pv %s\n",
            line.depth, ShowSeldepth(data), index, score, wdl, static_cast<long>(ms), nodes, nps,
            hashfull, tbhits, pv);
}

void ShowRootMove(const Board& board, const SearchData& data, Move move, int number) {
  if (!uci_lines || data.helper != 0 || !FlagIsSet(FLAG_POST)) return;
  if (TimerElapsed(data.start_time) < 1.0) return;
  char text[MoveLANSize];
  MoveToCoordinate(board, move, text);
  OutputRaw("info currmove %s currmovenumber %d\n", text, number);
}

void ShowFinishedRoot(const Board& board) {
  const bool mated = board.incheck != 0;
  OutputRaw("info depth 0 score %s%s\n", mated ? "mate 0" : "cp 0",
            !uci_wdl ? "" : mated ? " wdl 0 0 1000" : " wdl 0 1000 0");
}

// One of several lines in the form of the other thinking lines.
static void ShowRootLinePlain(Board& board, const SearchData& data, const SearchStats& stats,
                              const RootLine& line) {
  const bool pondering = ShowPondering();
  char pv[MoveSeqTextSize];
  MoveSeqToSAN(board, line.pv, pv);
  const char* rest = strchr(pv, ' ');
  char san[MoveSANSize];
  MoveToSAN(board, line.move, san);
  Output(pondering ? "%d %d %d %ld  (%s)%s\n" : "%d %d %d %ld  %s%s\n", data.depth,
         ShowPlainScore(pondering ? -line.score : line.score),
         static_cast<int>(stats.elapsed * 100.0f), static_cast<long>(stats.nodes + stats.qnodes),
         san, rest ? rest : "");
}

void ShowRootLines(Board& board, const SearchData& data, SearchStats& stats,
                   const RootLines& lines) {
  if (!FlagIsSet(FLAG_POST)) return;
  stats.elapsed = static_cast<float>(TimerElapsed(data.start_time));
  const int shown = lines.count < data.lines_shown ? lines.count : data.lines_shown;
  const int hashfull = uci_lines ? TTableHashfull(TTable) : 0;
  // One total for the lines of a set.
  const unsigned long nodes = ShowNodes(stats);
  if (uci_lines) uci_shown_nodes = nodes;
  for (int i = 0; i < shown; i++) {
    if (uci_lines)
      ShowRootLineUci(board, data, stats, lines.line[i], i + 1, hashfull, nodes);
    else
      ShowRootLinePlain(board, data, stats, lines.line[i]);
  }
}

void ShowRootLinesClosing(Board& board, const SearchData& data, SearchStats& stats,
                          const RootLines& lines) {
  if (!uci_lines || !FlagIsSet(FLAG_POST) || ShowNodes(stats) == uci_shown_nodes) return;
  ShowRootLines(board, data, stats, lines);
}

// Words that need the main loop: the search ends and leaves the line for it.
static bool EndsTheSearch(const char* word) {
  static const char* const kWords[] = {"?", "force", "stop", "result", "new", "quit"};
  for (const char* w : kWords)
    if (tokeneq(word, w)) return true;
  return false;
}

// The line goes back as it came before the search leaves it for the main loop: cutting it
// into words took off its trailing blanks, which tell a whole line from a piece of one.
[[noreturn]] static void SearchLeaveLine(const char* original) {
  memcpy(inputstr, original, strlen(original) + 1);
  SearchAbandon();
}

void SearchPollInput(const SearchData& data, SearchStats& stats) {
  if (line_held) return;
  // A command's search from a pipe (a solve) leaves the command's line, and with it every line
  // after it, waiting until the command ends.
  if (input_command_keeps_line()) {
    line_held = true;
    return;
  }
  // A line too long is refused whole; the search goes on, whatever kind it is.
  if (input_line_too_long()) {
    input_refuse_long_line();
    input_wakeup();
    return;
  }
  char original[INPUT_MAX];
  const size_t length = input_copy(original);
  split_input();
  const bool dot = tokeneq(token[0], ".");
  if (FlagIsSet(FLAG_PONDERING) && !(FlagIsSet(FLAG_ANALYZE) && dot))
    SearchLeaveLine(original);
  const SearchLineFate fate = keeper ? keeper(original) : SearchLineUsual;
  if (fate == SearchLineEnds) SearchLeaveLine(original);
  if (fate == SearchLineTaken) {
    input_wakeup();
    SearchAbandon();
  }
  if (fate == SearchLineHeld) {
    memcpy(inputstr, original, length + 1);
    line_held = true;
    return;
  }
  if (fate == SearchLineKept) {
    input_wakeup();
    return;
  }
  if (EndsTheSearch(token[0])) SearchLeaveLine(original);
  const CommandRow* row = answers ? command_find(answers, token[0]) : nullptr;
  if (row != nullptr) {
    row->handler();
  } else if (dot && FlagIsSet(FLAG_ANALYZE)) {
    const float elapsed = static_cast<float>(TimerElapsed(data.start_time));
    Output("stat01: %d %ld %d %d %d %s\n", static_cast<int>(elapsed * 100.0f),
           static_cast<long>(ShowNodes(stats)), data.depth,
           data.root_moves_left, data.root_move_count, data.root_san);
  }
  input_wakeup();
}
