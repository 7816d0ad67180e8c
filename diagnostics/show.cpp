// The show command: the board, the ratings, the lists of each generator, the evaluation by
// term, the game record, the table entry, the pins, the quiescence score and the
// tablebase value.
#include "diagnostics/show.h"

#include <cstdio>
#include <cstring>

#include "board/show.h"
#include "eval/eval.h"
#include "files/pgn_write.h"
#include "moves/generate.h"
#include "moves/notation.h"
#include "records/game_board.h"
#include "records/search_params.h"
#include "search/alphabeta.h"
#include "search/table.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/words.h"

namespace {

// What every view works on: the current position with fresh search records.
struct ShowContext {
  Board board;
  SearchParams params;
  SearchData data;
  SearchStats stats;
};

// Shared by all the handlers below, which take no arguments. Its contents are those of the last
// ShowPrepare, so that call has to come before any handler.
ShowContext view;

// Rebuilds all four records from the protocol's current game. The board comes first because
// SearchDataInit is given it.
void ShowPrepare() {
  BoardFromGame(view.board, Protocol.game, GAME_PLY_END);
  SearchStatsInit(view.stats);
  SearchDataInit(view.data, view.board);
  SearchParamsCreate(view.params, Protocol);
}

// The count is read after the optional filter, so it matches the list just shown and not the
// generator's raw output.
void ShowList(void (*generate)(Board&, MoveList&), bool filter) {
  static MoveList list;
  Board& b = view.board;
  generate(b, list);
  if (filter) MoveListFilter(b, list);
  MoveListShow(b, list);
  Output("No. of moves generated = %ld\n", static_cast<long>(list.count));
}

void ShowBoard() { BoardShow(view.board); }

void ShowRating() {
  const Game& g = Protocol.game;
  // Any value of computer_side other than black gives the engine White's rating and the opponent
  // Black's.
  const bool black_engine = Protocol.computer_side == black;
  Output("My rating = %d\n", black_engine ? g.black_elo : g.white_elo);
  Output("Opponent rating = %d\n", black_engine ? g.white_elo : g.black_elo);
}

// The time control, both clocks and the limits of a search that are set.
void ShowTime() {
  const ProtocolRecord& p = Protocol;
  // The control is stored in minutes and shown in seconds: 5 minutes prints as 300.00 secs.
  const float period = p.minutes * 60.0f;
  // Zero moves per control means the period covers the whole game.
  if (p.moves_per_control != 0)
    Output("Time Control: %d moves in %.2f secs\n", p.moves_per_control, period);
  else
    Output("Time Control: sudden death in %.2f secs\n", period);
  // From here on a zero means the setting is not in use, and its line is left out; only the clocks
  // are printed unconditionally.
  if (p.increment != 0) Output("Fischer increment of %d seconds\n", p.increment);
  Output("Clocks: White %.2f secs, Black %.2f secs\n", p.time_left[white], p.time_left[black]);
  if (p.move_time > 0) Output("Fixed time per move: %.2f secs\n", p.move_time);
  if (p.depth_limit != 0) Output("Search to a depth of %d\n", p.depth_limit);
  if (p.nps_limit != 0) Output("Node rate: %d nodes per second\n", p.nps_limit);
}

void ShowMoves() { ShowList(GenMoves, false); }
// Shown unfiltered, so the list and its count are exactly what the escape generator gives, unlike
// the capture and noncapture views.
void ShowEscape() { ShowList(GenPseudoCheckEscapes, false); }
void ShowNonCapture() { ShowList(GenPseudoNonCaptures, true); }
void ShowCapture() { ShowList(GenPseudoCaptures, true); }

void ShowEval() {
  char text[1024];
  // The breakdown is always terminated and cut to the buffer, so at most 1023 characters of it are
  // shown.
  EvalBreakdown(view.board, view.params, view.data, view.stats, text,
                sizeof text);
  // Passed as an argument and not as the format, so a percent sign in the text prints as itself.
  Output("%s", text);
}

void ShowGame() { GameShow(Protocol.game); }
void ShowHash() { TTShow(TTable, view.board); }

void ShowPin() {
  BitBoard pins = 0;
  // FindPins reads the attack maps that GenAtaks writes; without this call it would work from the
  // maps of whatever position was evaluated last.
  GenAtaks(view.board);
  FindPins(view.board, pins);
  ShowBitBoard(&pins);
}

void ShowQuiesce() {
  SearchInit(Option);
  // The window reaches far beyond 9744, where mate scores begin, so an ordinary evaluation score
  // lies well inside it.
  const int score = Quiesce(view.board, view.params, view.data, view.stats, 1,
                            -99999, 99999);
  Output("score = %d\n", score);
  Output("\n");
}

void ShowTablebaseView() { ShowTablebase(view.board); }

}  // namespace

// Looks up the second word of the command and runs its handler. The null row ends the table both
// for the lookup and for the loop that lists the names.
void cmd_show() {
  static const CommandRow kViews[] = {
      {"board", ShowBoard},     {"rating", ShowRating},   {"time", ShowTime},
      {"moves", ShowMoves},     {"escape", ShowEscape},   {"noncapture", ShowNonCapture},
      {"capture", ShowCapture}, {"eval", ShowEval},       {"score", ShowEval},
      {"game", ShowGame},       {"hash", ShowHash},       {"pin", ShowPin},
      {"quiesce", ShowQuiesce}, {"tablebase", ShowTablebaseView}, {nullptr, nullptr},
  };
  // Done on every call, so each view sees the game as it stands now and nothing is left over from
  // an earlier show.
  ShowPrepare();
  const CommandRow* row = command_find(kViews, token[1]);
  if (row != nullptr) {
    row->handler();
    return;
  }
  // No view or an unknown one: say which there are.
  char views[256] = "";
  // This row pointer hides the file-level view inside the loop.
  for (const CommandRow* view = kViews; view->word != nullptr; view++) {
    // Reading one row ahead is valid even on the last named row, because the null row follows it.
    // The list therefore ends in "quiesce or tablebase".
    const bool last = view[1].word == nullptr;
    // Each pass appends at the current terminator with only the remaining room as its limit. The
    // 14 names and their separators take 107 of the 256 bytes; a longer table would be cut, not
    // overrun.
    snprintf(views + strlen(views), sizeof views - strlen(views), "%s%s",
             view == kViews ? "" : last ? " or " : ", ", view->word);
  }
  // The precision caps how much of the typed word is echoed, so a very long word cannot fill the
  // whole message.
  Output("Error (show takes %s): %.*s\n", views, LOG_TEXT_MAX / 2, token[1]);
}
