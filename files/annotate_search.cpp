// The engine's look at a game: the positions the notes need, searched from the last to the
// first with the table kept, so that each search finds the one after it in the table; then
// each move's loss against the engine's best and its mark.
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "files/annotate.h"
#include "moves/generate.h"
#include "records/game_board.h"
#include "records/search_params.h"
#include "search/helpers.h"
#include "search/root.h"
#include "search/table.h"
#include "settings/input.h"

namespace {

// Full strength, one line, only the depth or the time of the settings.
void AnnotateParams(const AnnotateSettings& settings, SearchParams& params) {
  // The settings below must come after this call, which fills params from Protocol and would
  // otherwise overwrite them.
  SearchParamsCreate(params, Protocol);
  params.increment = 0;
  params.moves_per_control = 0;
  params.depth_limit = settings.depth;
  params.move_time = settings.seconds;
  params.time_left[0] = params.time_left[1] = 1.0e6f;
  params.node_limit = 0;
  params.multipv = 1;
  params.mate_moves = 0;
  params.strength = 0;
  params.root_moves.count = 0;
}

// Compares just the bits under MoveIdentityMask, so two encodings of one move that differ
// elsewhere still match.
bool AnnotateSameMove(Move a, Move b) { return (a & MoveIdentityMask) == (b & MoveIdentityMask); }

// The legal move of `board` that is `move`, or 0.
Move AnnotateLegal(Board& board, Move move) {
  MoveList list;
  GenMoves(board, list);
  // The generated move is returned, not the argument, as the two may differ outside the identity
  // bits. The 0 for no match ends the line in AnnotateKeepLine.
  for (int i = 0; i < list.count; i++)
    if (AnnotateSameMove(list.moves[i].move, move)) return list.moves[i].move;
  return 0;
}

// The search's line as far as its moves are legal, starting with the move it chose.
void AnnotateKeepLine(const Board& start, Move chosen, AnnotatePosition& position) {
  const MoveSeq& pv = SearchRootLine();
  Board board = start;
  position.line_count = 0;
  // A root line that is empty or starts with another move does not continue the chosen one, so
  // then the chosen move alone is kept.
  const bool whole = pv.count > 0 && AnnotateSameMove(pv.moves[0], chosen);
  const int count = whole ? pv.count : 1;
  for (int k = 0; k < count && k < ANNOTATE_LINE_MAX; k++) {
    // Each move is checked on the board its predecessors lead to. If even the first is not legal,
    // line_count stays 0.
    const Move move = AnnotateLegal(board, whole ? pv.moves[k] : chosen);
    if (!move) break;
    position.line[position.line_count++] = move;
    MoveMake(board, move);
  }
}

// Position index stands before move index, so the last index, equal to the number of moves, is the
// final position. The score is from the view of the side to move.
void AnnotatePositionSearch(AnnotateRun& run, int index, const SearchParams& base) {
  AnnotatePosition& position = run.positions[index];
  Board board;
  BoardFromGame(board, run.game, run.game.start_ply + index);
  MoveList list;
  GenMoves(board, list);
  position.searched = 1;
  position.legal = list.count;
  position.line_count = 0;
  // Mate or stalemate leaves nothing to search: the side to move gets -10000 when in check, else
  // 0, and the line stays empty.
  if (list.count == 0) {
    position.finished = 1;
    position.depth = 0;
    position.score = board.incheck ? -10000 : 0;
    return;
  }
  position.finished = 0;
  // A copy for each position, so that base reaches the next search unchanged.
  SearchParams params = base;
  SearchStats stats;
  Iterate(board, params, stats);
  run.nodes += stats.nodes + stats.qnodes + HelpersNodes();
  position.score = stats.root_score;
  position.depth = SearchRootDepth();
  AnnotateKeepLine(board, stats.root_move, position);
}

// The carriage return rewrites one line, and the trailing blanks cover leftovers of a longer text.
// Without a line feed the output needs the flush. The total is left out once the game number has
// passed the estimate.
void AnnotateShowProgress(const AnnotateRun& run, int ply) {
  if (!run.progress) return;
  if (run.games_estimate >= run.number)
    printf("\rgame %d of %d, move %d    ", run.number, run.games_estimate, ply / 2 + 1);
  else
    printf("\rgame %d, move %d    ", run.number, ply / 2 + 1);
  fflush(stdout);
}

// Mate scores become exactly the limit, so a mate in 3 and a mate in 7 count the same and choosing
// the slower one costs nothing.
int AnnotateScoreLimited(int score, int limit) {
  if (score > kMateBound) return limit;
  if (score < -kMateBound) return -limit;
  return score > limit ? limit : score < -limit ? -limit : score;
}

}  // namespace

// Turns a score of the side to move into White's view: 120 with Black to move (side 1) gives -120.
int AnnotateClipped(int score, int side, int limit) {
  const int clipped = AnnotateScoreLimited(score, limit);
  return side == 0 ? clipped : -clipped;
}

void AnnotateChooseMoves(AnnotateRun& run) {
  const Game& game = run.game;
  const AnnotateSettings& s = run.settings;
  // Stays -1 when neither name matches, which no side equals, so no move is chosen. If both names
  // match, White is taken.
  int player_side = -1;
  if (s.side == ANNOTATE_PLAYER) {
    if (game.white && strcmp(game.white, s.player) == 0) player_side = 0;
    else if (game.black && strcmp(game.black, s.player) == 0) player_side = 1;
  }
  for (int ply = game.start_ply; ply < game.end_ply; ply++) {
    const int index = ply - game.start_ply;
    // Even plies are White's: ply 6 is White's move 4, ply 7 Black's move 4.
    const int side = ply % 2, number = ply / 2 + 1;
    bool wanted = number >= s.first_move && number <= s.last_move && index >= run.book_plies;
    if (s.side == ANNOTATE_WHITE) wanted = wanted && side == 0;
    else if (s.side == ANNOTATE_BLACK) wanted = wanted && side == 1;
    else if (s.side == ANNOTATE_PLAYER) wanted = wanted && side == player_side;
    run.notes[index].annotated = wanted;
    run.notes[index].mark = ANNOTATE_NONE;
  }
}

void AnnotateSearchGame(AnnotateRun& run) {
  const Game& game = run.game;
  const int count = game.end_ply - game.start_ply;
  bool needed[GAME_MAX_MOVES + 1] = {};
  // A move's loss compares the positions before and after it, so each annotated move needs both;
  // neighbouring moves share one.
  for (int i = 0; i < count; i++)
    if (run.notes[i].annotated) needed[i] = needed[i + 1] = true;
  for (int i = 0; i <= count; i++) run.positions[i].searched = 0;
  // Each game starts with an empty table: its annotation does not hang on the games before.
  TTableZero(TTable);
  SearchParams params;
  AnnotateParams(run.settings, params);
  for (int i = count; i >= 0; i--) {
    if (!needed[i]) continue;
    AnnotateShowProgress(run, game.start_ply + i);
    AnnotatePositionSearch(run, i, params);
    if (input_quit_waiting()) run.stopped = 1;
  }
  // The messages about the next game start on an empty line.
  if (run.progress) printf("\r%40s\r", "");
}

// Both positions must have been searched. The score after the move belongs to the opponent and is
// negated: 50 before and 30 after make best 50, played -30 and a loss of 80.
int AnnotateMoveLoss(const AnnotateRun& run, int ply) {
  const int index = ply - run.game.start_ply;
  const AnnotatePosition& before = run.positions[index];
  const AnnotatePosition& after = run.positions[index + 1];
  // The engine's own choice loses nothing, even if the two separate searches disagree on the
  // score.
  if (before.line_count > 0 && AnnotateSameMove(before.line[0], run.game.moves[index].move))
    return 0;
  const int best = AnnotateScoreLimited(before.score, ANNOTATE_LOSS_CLIP);
  const int played = AnnotateScoreLimited(-after.score, ANNOTATE_LOSS_CLIP);
  return best > played ? best - played : 0;
}

void AnnotateMarkMoves(AnnotateRun& run) {
  const Game& game = run.game;
  const int margin = run.settings.margin;
  for (int ply = game.start_ply; ply < game.end_ply; ply++) {
    const int index = ply - game.start_ply;
    AnnotateMoveNote& note = run.notes[index];
    // A forced move gets no mark, as there was no alternative to it.
    if (!note.annotated || run.positions[index].legal < 2) continue;
    const int loss = AnnotateMoveLoss(run, ply);
    // Tested from the largest down, since a blunder passes the smaller bounds too. With a margin
    // of 50, losses of 50, 100 and 200 are the first dubious move, mistake and blunder.
    if (loss >= 4 * margin) note.mark = ANNOTATE_BLUNDER;
    else if (loss >= 2 * margin) note.mark = ANNOTATE_MISTAKE;
    else if (loss >= margin) note.mark = ANNOTATE_DUBIOUS;
  }
}
