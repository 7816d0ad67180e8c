// The game in play: the user's moves, the engine's moves and the end of the game.
#include "game/game_flow.h"

#include <cstdio>

#include "board/show.h"
#include "book/book.h"
#include "eval/eval.h"
#include "game/commands.h"
#include "moves/generate.h"
#include "moves/move.h"
#include "moves/notation.h"
#include "records/game_board.h"
#include "records/search_params.h"
#include "search/root.h"
#include "search/table.h"
#include "settings/flags.h"
#include "settings/log.h"
#include "settings/text.h"
#include "settings/words.h"

namespace {

struct GameEnd {
  const char* announcement;
  int result;
};

// By BoardState code; the first entry is the game going on.
const GameEnd kGameEnds[] = {
    {nullptr, GAME_UNFINISHED},
    {"1-0 {White Mates}\n", GAME_WHITE_WINS},
    {"0-1 {Black Mates}\n", GAME_BLACK_WINS},
    {"1/2-1/2 {Draw by 3-fold repetition}\n", GAME_DRAWN},
    {"1/2-1/2 {Draw by 50 move rule}\n", GAME_DRAWN},
    {"1/2-1/2 {stalemate}\n", GAME_DRAWN},
};

// The user's line was no move: nothing is pending any more.
void GameRefuseLine(const char* format) {
  Output(format, REPLY_ECHO_MAX, token[0]);
  FlagClear(FLAG_MOVE_PENDING);
  fflush(stdout);
}

// A period that has already ended would leave no moves to share the clock among.
void GameKeepControlAhead(SearchParams& params, int ply) {
  if (params.moves_per_control <= 0) return;
  while (params.next_control_ply <= ply) params.next_control_ply += 2 * params.moves_per_control;
}

// The engine's choice without a search: the only legal move, or a move of the opening book.
// Otherwise the search's move and the seconds it took.
Move ComputerChooseMove(Board& board, const MoveList& legal, float* seconds) {
  *seconds = 0.0f;
  if (legal.count == 1) {
    OutputConsole("Single move!\n");
    return legal.moves[0].move;
  }
  MoveList book;
  const Move book_move = BookChooseMove(board, book);
  if (book_move != 0) return book_move;
  SearchStats stats;
  SearchStatsInit(stats);
  SearchParams params;
  SearchParamsCreate(params, Protocol);
  GameKeepControlAhead(params, board.plycount);
  Board copy = board;
  Iterate(copy, params, stats);
  *seconds = stats.elapsed;
  // The search names a legal move whenever there is one; keep the first should it not.
  return stats.root_move != 0 ? stats.root_move : legal.moves[0].move;
}

// The time the engine took leaves its clock; the increment is added after the move.
void ComputerChargeClock(int side, float seconds) {
  Protocol.time_left[side] -= seconds;
  if (Protocol.increment != 0) Protocol.time_left[side] += Protocol.increment;
}

}  // namespace

void GameNew(Game& game) {
  GameReset(game);
  TTableZero(TTable);
  PTClear();
}

bool GameRecordFull(const Game& game) { return game.end_ply - game.start_ply >= GAME_MAX_MOVES; }

void GameRecordMove(Game& game, int ply, int move, float seconds) {
  GameMove& entry = game.moves[ply - game.start_ply];
  entry.move = move;
  entry.time = seconds;
  my_string_clear(&entry.comment);
}

void GamePassControl(ProtocolRecord& protocol, int ply) {
  if (ply >= protocol.next_control_ply) protocol.next_control_ply += 2 * protocol.moves_per_control;
}

int GameAnnounceEnd(Board& board) {
  const int state = BoardState(board);
  if (state != BOARD_PLAYING) {
    Output("%s", kGameEnds[state].announcement);
    Protocol.game.result = kGameEnds[state].result;
  }
  return state;
}

void DoHumanMove() {
  Game& game = Protocol.game;
  Board board;
  BoardFromGame(board, game, GAME_PLY_END);
  Move move = 0;
  if (MoveFromString(board, move, token[0]) != MoveParseOk) {
    GameRefuseLine(MoveLookAlike(token[0]) ? "Illegal move: %.*s\n"
                                           : "Error (unknown command): %.*s\n");
    return;
  }
  if (GameRecordFull(game)) {
    GameRefuseLine("Error (game record full): %.*s\n");
    return;
  }
  MoveMake(board, move);
  game.end_ply = board.plycount;
  GamePassControl(Protocol, game.end_ply);
  GameRecordMove(game, game.end_ply - 1, move, 0.0f);
  OutputConsole("%d. ", game.end_ply / 2 + 1);
  OutputConsole("%.*s", REPLY_ECHO_MAX, token[0]);
  OutputConsole("\n");
  if (Protocol.console) BoardShow(board);
  GameAnnounceEnd(board);
  FlagSet(FLAG_MOVE_PENDING);
}

void DoComputerMove() {
  Game& game = Protocol.game;
  OutputConsole("Thinking...\n");
  Board board;
  BoardFromGame(board, game, GAME_PLY_END);
  MoveList legal;
  GenMoves(board, legal);
  // A position set up by hand may already be over: say so instead of moving.
  if (legal.count == 0) {
    GameAnnounceEnd(board);
    FlagClear(FLAG_MOVE_PENDING);
    return;
  }
  if (GameRecordFull(game)) {
    Output("tellusererror Game record full: no more than %d moves are kept\n", GAME_MAX_MOVES);
    FlagClear(FLAG_MOVE_PENDING);
    return;
  }
  float seconds = 0.0f;
  Move move = ComputerChooseMove(board, legal, &seconds);
  char san[MoveSANSize];
  MoveToSAN(board, move, san);
  const int side = board.side;
  GameRecordMove(game, board.plycount, move, seconds);
  MoveMake(board, move);
  game.end_ply = board.plycount;
  if (Protocol.moves_per_control != 0) GamePassControl(Protocol, game.end_ply);
  ComputerChargeClock(side, seconds);
  char lan[MoveLANSize];
  MoveToLAN(move, lan);
  // xboard writes Chess960 castling as O-O and O-O-O.
  Output("move %s\n", board.chess960 && MoveIsCastle(move) ? san : lan);
  if (Protocol.console) {
    BoardShow(board);
    OutputConsole("\nMy move is : %s\n", san);
  }
  GameAnnounceEnd(board);
  FlagClear(FLAG_MOVE_PENDING);
}

void ponder(Board& board, SearchParams& params, SearchStats& stats) {
  const uint32_t saved = flags;
  FlagSet(FLAG_PONDERING);
  Log("Pondering, GameCnt = %d\n", board.plycount);
  Iterate(board, params, stats);
  Log("Pondering ended, GameCnt = %d\n", board.plycount);
  flags = saved;  // the whole word comes back; not logged
}
