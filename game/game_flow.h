// The game in play: the user's moves, the engine's moves, thinking on the opponent's time,
// and the end of the game.
#pragma once

#include "board/board.h"
#include "records/protocol.h"
#include "records/search_records.h"

// The line that is no command, read as the user's move: played and echoed, or answered
// "Illegal move: ..." / "Error (unknown command): ...".
void DoHumanMove();
// The engine's move for the side to move: the single legal move, or the search's choice;
// recorded, charged to the clock and written as "move ...".
void DoComputerMove();
// A search of `board` on the opponent's time (or in analysis mode) until input arrives;
// the mode word is as before afterwards and the result is not used.
void ponder(Board& board, SearchParams& params, SearchStats& stats);

// A new game from the initial position (GameReset) with the transposition and pawn tables
// cleared; the Protocol fields (colour, clocks, time control) are left alone.
void GameNew(Game& game);
// Announces the end of the game the position shows, if any, and stores it in the game's
// result; returns the BoardState code.
int GameAnnounceEnd(Board& board);
// True when the record has room for no more moves.
bool GameRecordFull(const Game& game);
// Records `move` as made at ply `ply` with `seconds` of thought; the entry's old comment
// goes.
void GameRecordMove(Game& game, int ply, int move, float seconds);
// Moves the end of the time-control period past `ply` when a move has reached it.
void GamePassControl(ProtocolRecord& protocol, int ply);
