// The annotate command: the run of files/annotate over a PGN file, with what only this floor
// knows: the opening book (its moves are left without notes), and the input during the
// searches, which waits until the run ends (a typed "quit" ends it after the game in hand).
#include <cstring>

#include "book/book.h"
#include "files/annotate.h"
#include "game/commands.h"
#include "moves/generate.h"
#include "records/game_board.h"
#include "search/thinking.h"
#include "settings/flags.h"
#include "settings/option.h"
#include "settings/words.h"

namespace {

// The run's records are large: kept off the stack.
AnnotateRun annotate_run;

// A line that comes during a search stays waiting for the end of the run.
SearchLineFate AnnotateHoldLine(const char*) { return SearchLineHeld; }

// The game's first plies whose moves the book holds.
int AnnotateBookPlies(const Game& game) {
  if (!OptionGetBool(Option, "Book")) return 0;
  Board board;
  BoardFromGame(board, game, GAME_PLY_START);
  if (board.chess960) return 0;
  int plies = 0;
  for (; plies < game.end_ply - game.start_ply; plies++) {
    MoveList list;
    BookQuery(Book, board, list);
    const Move played = game.moves[plies].move;
    bool found = false;
    for (int i = 0; i < list.count && !found; i++)
      found = (list.moves[i].move & MoveIdentityMask) == (played & MoveIdentityMask);
    if (!found) break;
    MoveMake(board, played);
  }
  return plies;
}

}  // namespace

void cmd_annotate() {
  AnnotateSettings settings;
  if (AnnotateParse(token[1], settings)) return;
  AnnotateRun& run = annotate_run;
  if (AnnotateOpen(run, settings)) return;
  const uint32_t shown = flags & (FLAG_POST | FLAG_ANALYZE | FLAG_PONDERING);
  if (shown & FLAG_POST) FlagClear(FLAG_POST);
  if (shown & FLAG_ANALYZE) FlagClear(FLAG_ANALYZE);
  if (shown & FLAG_PONDERING) FlagClear(FLAG_PONDERING);
  const SearchKeeper keeper = SearchGetKeeper();
  SearchSetKeeper(AnnotateHoldLine);
  while (AnnotateNextGame(run)) {
    run.book_plies = AnnotateBookPlies(run.game);
    AnnotateGame(run);
  }
  AnnotateClose(run);
  SearchSetKeeper(keeper);
  if (shown & FLAG_POST) FlagSet(FLAG_POST);
  if (shown & FLAG_ANALYZE) FlagSet(FLAG_ANALYZE);
  if (shown & FLAG_PONDERING) FlagSet(FLAG_PONDERING);
}
