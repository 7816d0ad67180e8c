// The main loop: interpret each line, then let the engine move or think on.
#include <cctype>

#include "game/commands.h"
#include "game/game_flow.h"
#include "game/startup.h"
#include "game/uci.h"
#include "records/game_board.h"
#include "records/protocol.h"
#include "records/search_params.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/log.h"
#include "settings/words.h"

// The engine is to move: a move is pending, force mode is off and the game goes on.
static bool MainLoopEngineToMove() {
  return FlagIsSet(FLAG_MOVE_PENDING) && !FlagIsSet(FLAG_FORCE) &&
         Protocol.game.result == GAME_UNFINISHED && !FlagIsSet(FLAG_QUIT);
}

// Thinking on the opponent's time is wanted: always in analysis mode, otherwise only in a
// game under way, outside force mode, with pondering allowed.
static bool MainLoopMayPonder() {
  if (FlagIsSet(FLAG_ANALYZE)) return true;
  const Game& game = Protocol.game;
  return game.end_ply != game.start_ply && !FlagIsSet(FLAG_FORCE) &&
         game.result == GAME_UNFINISHED && FlagIsSet(FLAG_PONDER_ALLOWED);
}

// Thinks on the current position until the next line arrives.
static void MainLoopPonder() {
  Board board;
  BoardFromGame(board, Protocol.game, GAME_PLY_END);
  SearchParams params;
  SearchParamsCreate(params, Protocol);
  SearchStats stats;
  SearchStatsInit(stats);
  ponder(board, params, stats);
}

// "uci" as the first command (blank lines aside) hands the run to the UCI mode.
static bool MainLoopStartsUci() {
  static bool first_command = true;
  if (!first_command) return false;
  // The line itself stays as it came: the command interpreter logs it whole.
  const char* word = inputstr;
  while (isspace(static_cast<unsigned char>(*word))) word++;
  if (*word == '\0') return false;
  first_command = false;
  if (input_line_too_long()) return false;  // refused as any line too long
  return tokeneq(word, "uci");
}

void MainLoop() {
  while (!FlagIsSet(FLAG_QUIT)) {
    Log("Waiting for input...\n");
    wait_for_input();
    if (MainLoopStartsUci()) {
      UciMain();
      return;
    }
    Log("Parsing input...\n");
    input_command_begin();
    parse_input();
    Log("input_status = %d\n", input_status.load());
    Log("Waking up input...\n");
    input_command_end();
    Log("input_status = %d\n", input_status.load());
    Log("Parsing input...\n");

    if (MainLoopEngineToMove()) DoComputerMove();
    if (input_status != 0 || FlagIsSet(FLAG_QUIT)) continue;
    if (!MainLoopMayPonder()) continue;
    MainLoopPonder();
  }
}
