// The current position is never stored: it is rebuilt from the game record when needed.
#pragma once

#include "board/board.h"
#include "records/protocol.h"

// Ply markers for BoardFromGame.
constexpr int GAME_PLY_END = -2;    // after the last recorded move
constexpr int GAME_PLY_START = -1;  // the start position

// Sets `board` to the position after the moves of `game` up to ply `upto` (a ply number,
// GAME_PLY_END or GAME_PLY_START); plies outside the record are limited to it.
void BoardFromGame(Board& board, const Game& game, int upto);

// Makes the game start from the position of `fen` (as BoardToFen writes it); start and end
// ply become its ply count, other fields stay. An unreadable FEN prints "Internal error: N"
// and leaves the game as it was.
void GameSetBoard(Game& game, const char* fen);

// What the position means for the game, as BoardState gives it.
enum BoardStateCode {
  BOARD_PLAYING = 0,
  BOARD_BLACK_MATED = 1,
  BOARD_WHITE_MATED = 2,
  BOARD_REPETITION = 3,   // threefold repetition
  BOARD_FIFTY_MOVES = 4,  // fifty moves without a capture or pawn move
  BOARD_STALEMATE = 5,
};

// The state of the position: mate, stalemate, a draw by repetition or by the fifty-move
// rule, or the game goes on.
int BoardState(Board& board);
