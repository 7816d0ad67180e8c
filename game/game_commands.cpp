// The commands that start, take back and finish games: new, undo, remove, result.
#include <cstdlib>
#include <cstring>

#include "board/chess960.h"
#include "board/fen.h"

#include "board/show.h"
#include "files/pgn_write.h"
#include "game/commands.h"
#include "game/game_flow.h"
#include "game/players.h"
#include "records/game_board.h"
#include "records/protocol.h"
#include "settings/flags.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/text.h"
#include "settings/words.h"

namespace {

void GameShowBoard() {
  if (!Protocol.console) return;
  Board board;
  BoardFromGame(board, Protocol.game, GAME_PLY_END);
  BoardShow(board);
}

// The move made at ply `ply` goes back: its colour gets the time spent on it.
void GameGiveBackTime(int ply) {
  Protocol.time_left[ply % 2] += Protocol.game.moves[ply - Protocol.game.start_ply].time;
}

// After taking back to ply `ply`, the period ends no more than one period ahead.
void GameTakeBackControl(int ply) {
  const int period = 2 * Protocol.moves_per_control;
  if (Protocol.moves_per_control != 0 && Protocol.next_control_ply - ply > period)
    Protocol.next_control_ply -= period;
}

// Takes back the last `count` moves; false when the record holds fewer.
bool GameTakeBack(int count) {
  Game& game = Protocol.game;
  if (game.end_ply - game.start_ply < count) {
    OutputConsole("No moves to undo! \n");
    return false;
  }
  game.result = GAME_UNFINISHED;
  my_string_clear(&game.result_text);
  game.end_ply -= count;
  for (int i = 0; i < count; i++) GameGiveBackTime(game.end_ply + i);
  GameTakeBackControl(game.end_ply);
  return true;
}

}  // namespace

void cmd_new() {
  // A new game is normal chess unless a variant command follows.
  chess960_mode = 0;
  GameNew(Protocol.game);
  if (!FlagIsSet(FLAG_ANALYZE)) FlagClear(FLAG_FORCE);
  FlagClear(FLAG_MOVE_PENDING);
  GameShowBoard();
}

// variant fischerandom | normal: the variant of the games that follow, the current one read
// again under its rules; other variants xboard names (nocastle) change nothing.
void cmd_variant() {
  const char* name = token[1];
  if (tokeneq(name, "fischerandom")) {
    chess960_mode = 1;
  } else if (tokeneq(name, "normal")) {
    chess960_mode = 0;
  } else if (!tokeneq(name, "nocastle")) {
    Output("Error (unknown variant): %.*s\n", REPLY_ECHO_MAX, name);
    return;
  }
  OutputConsole("Variant %s\n", chess960_mode ? "fischerandom" : "normal");
}

// new960 [N]: a new Chess960 game from start position N (0..959), a random one without N.
void cmd_new960() {
  const char* word = token[1];
  int n = rand() % Chess960Positions;
  if (word[0] != '\0') {
    char* end = nullptr;
    const long asked = strtol(word, &end, 10);
    if (end == word || (*end != '\0' && *end != ' ') || asked < 0 || asked >= Chess960Positions) {
      Output("Error (start position must be 0 to 959): %.*s\n", REPLY_ECHO_MAX, word);
      return;
    }
    n = (int)asked;
  }
  char fen[FenBufferSize];
  Chess960StartFen(n, fen);
  cmd_new();
  chess960_mode = 1;
  GameSetBoard(Protocol.game, fen);
  OutputConsole("Chess960 start position %d\n", n);
  GameShowBoard();
}

void cmd_undo() {
  if (!GameTakeBack(1)) return;
  // The user is to move: the engine takes the colour that is not.
  Protocol.computer_side = Protocol.game.end_ply % 2 == 0 ? 1 : 0;
  GameShowBoard();
}

void cmd_remove() {
  if (!GameTakeBack(2)) return;
  GameShowBoard();
}

void cmd_result() {
  const char* file = OptionGet(Option, "GameFile");
  Log("result: %.*s\n", REPLY_ECHO_MAX, token[1]);
  OutputConsole("Save to %.*s\n", REPLY_ECHO_MAX, file);
  Game& game = Protocol.game;
  my_string_set(&game.result_text, token[1]);
  if (strstr(token[1], "1-0") != nullptr)
    game.result = GAME_WHITE_WINS;
  else if (strstr(token[1], "0-1") != nullptr)
    game.result = GAME_BLACK_WINS;
  else if (strstr(token[1], "1/2-1/2") != nullptr)
    game.result = GAME_DRAWN;
  GameSave(game, file);
  DBUpdatePlayer(Protocol.user_name, token[1]);
}
