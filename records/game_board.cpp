// Rebuilding a position from the game record.
#include "records/game_board.h"

#include "board/fen.h"
#include "moves/generate.h"
#include "moves/move.h"
#include "settings/log.h"
#include "settings/text.h"

void BoardFromGame(Board& board, const Game& game, int upto) {
  // Both markers are resolved before the clamps below, because -2 or -1 left as it is would be
  // raised to start_ply and GAME_PLY_END would yield the start position.
  if (upto == GAME_PLY_END) upto = game.end_ply;
  if (upto == GAME_PLY_START) upto = game.start_ply;
  // Entries beyond the record may hold moves taken back; they are not part of the game.
  if (upto > game.end_ply) upto = game.end_ply;
  if (upto < game.start_ply) upto = game.start_ply;
  BoardFromFen(board, game.fen ? game.fen : GAME_START_FEN);
  // With start_ply 10, end_ply 14 and upto 12, this plays moves[0] and moves[1].
  for (int ply = game.start_ply; ply < upto; ply++) MoveMake(board, game.moves[ply - game.start_ply].move);
}

void GameSetBoard(Game& game, const char* fen) {
  Board board;
  // Parsing into a local board leaves the game untouched when the FEN is rejected.
  const int code = BoardFromFen(board, fen);
  if (code != 0) {
    Output("Internal error: %d\n", code);
    return;
  }
  char text[FenBufferSize];
  BoardToFen(board, text);
  my_string_set(&game.fen, text);
  game.start_ply = board.plycount;
  game.end_ply = board.plycount;
}

int BoardState(Board& board) {
  MoveList list;
  GenMoves(board, list);
  // Tested before the draw rules, so a mate delivered on the hundredth quiet ply still counts as
  // mate.
  if (list.count == 0) {
    if (!board.incheck) return BOARD_STALEMATE;
    return board.side == 1 ? BOARD_BLACK_MATED : BOARD_WHITE_MATED;
  }
  const int quiet_plies = board.plycount - board.irrevply;
  if (quiet_plies >= 100) return BOARD_FIFTY_MOVES;
  // Returning to a position takes at least four plies, two by each side.
  if (quiet_plies < 4) return BOARD_PLAYING;
  return BoardRepeat(board) >= 2 ? BOARD_REPETITION : BOARD_PLAYING;
}
