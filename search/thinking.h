// What crosses between the search and the outside while it runs: the thinking lines, and
// the poll that reads a line arriving during the search.
#pragma once

#include "board/board.h"
#include "records/search_records.h"
#include "search/clock.h"
#include "search/helpers.h"
#include "search/lines.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/words.h"

// Kinds of thinking line.
// ShowClosing, in UCI form only, closes an iteration: the best line again with the totals
// when the search went on after the last line shown.
enum ShowLineKind {
  ShowFailLow = 1,
  ShowFailHigh = 2,
  ShowNewBest = 3,
  ShowFinal = 4,
  ShowClosing = 5
};

// Prints one thinking line when thinking output is on.
// In UCI form (ShowLineSetUci) a line is "info depth D seldepth S score cp S|mate M
// [wdl W D L] [lowerbound|upperbound] time MS nodes N nps R hashfull H [pv MOVES]" with
// moves in coordinate notation; "wdl" when ShowLineSetWdl is on. Nodes are every thread's.
void ShowLine(Board& board, const SearchParams& params, const SearchData& data,
              SearchStats& stats, int kind);
void ShowLineSetUci(int on);
// Under the xboard protocol (on) the plain lines give a mate in N moves as 100000 + N and
// being mated in N moves as -100000 - N; other scores, and every score off it, as searched.
void ShowLineSetXboard(int on);
void ShowLineSetWdl(int on);
// In UCI form, once a search has run for a second: "info currmove M currmovenumber N" as
// the root move `number` (from 1) of a root search starts.
void ShowRootMove(const Board& board, const SearchData& data, Move move, int number);
// In UCI form, for a root without a legal move: "info depth 0 score mate 0" when the side to
// move is mated, "info depth 0 score cp 0" when it is stalemated.
void ShowFinishedRoot(const Board& board);
// The first data.lines_shown lines of a search of several, best first, when thinking output
// is on. In UCI form each is "info depth D seldepth S multipv I score cp S|mate M
// [wdl W D L] time MS nodes N nps R hashfull H pv MOVES"; the one-line form of ShowLine is left alone.
void ShowRootLines(Board& board, const SearchData& data, SearchStats& stats,
                   const RootLines& lines);
// In UCI form, as a search of several lines ends: the lines again, each at its own depth,
// with the totals of the whole search, when the search went on after the last lines shown.
void ShowRootLinesClosing(Board& board, const SearchData& data, SearchStats& stats,
                          const RootLines& lines);
// As a search starts: no line of it has been shown.
void ShowSearchStart();

// The commands the search answers itself and then goes on (post, nopost, easy, hard, ping,
// isready, option): the game floor hands over their rows at start-up. A table ends with a
// row whose word is null.
void SearchSetAnswers(const CommandRow* rows);
// What the game floor makes of a line that comes during a search, before the search looks
// at it: the usual handling (answered, ending the search, or dropped), kept by the keeper
// for later (the search goes on), held (the line stays waiting as it came and the search
// reads no more input until it ends), the search ends and leaves the line as it came, or the
// search ends and the line, which asked for that, is done with.
enum SearchLineFate {
  SearchLineUsual,
  SearchLineKept,
  SearchLineHeld,
  SearchLineEnds,
  SearchLineTaken
};
void SearchSetKeeper(SearchLineFate (*keep)(const char* line));
// The keeper set, or null.
using SearchKeeper = SearchLineFate (*)(const char* line);
SearchKeeper SearchGetKeeper();
// Called as a search starts: no line is held.
void SearchPollStart();
// Looks at a waiting input line, if any: answers it, drops it, or abandons the search.
void SearchPollInput(const SearchData& data, SearchStats& stats);
// SearchPollInput when a line waits; cheap enough for every move searched.
inline void SearchPoll(const SearchData& data, SearchStats& stats) {
  // Acquire: the line the input thread wrote before raising the status is seen whole.
  if (input_status.load(std::memory_order_acquire) != 0) SearchPollInput(data, stats);
}

// After each move searched: a waiting line is looked at, the node limit (all threads'
// nodes) is checked, and the clock is read when not pondering and the node count is a
// multiple of 4096. A helper only looks whether the first thread has stopped.
inline void SearchAfterMove(const SearchParams& params, const SearchData& data,
                            SearchStats& stats) {
  if (data.helper != 0) {
    HelperAfterMove(data.helper, stats);
    return;
  }
  SearchPoll(data, stats);
  if (params.node_limit != 0 && stats.nodes + stats.qnodes + HelpersNodes() >= params.node_limit)
    SearchAbandon();
  if (!FlagIsSet(FLAG_PONDERING) && stats.nodes % 4096 == 0) SearchCheckTime(params, data, stats);
}
