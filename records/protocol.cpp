// The run-state records: defaults for a run and the record of a new game.
#include "records/protocol.h"

#include <unistd.h>

#include <cstdlib>

#include "settings/log.h"
#include "settings/text.h"

ProtocolRecord Protocol;

void ProtocolInit(ProtocolRecord& protocol) {
  ProtocolSetConsole(protocol, isatty(STDOUT_FILENO) ? 1 : 0);
  protocol.increment = 0;
  protocol.minutes = 5.0f;
  protocol.moves_per_control = 40;
  protocol.depth_limit = 0;
  protocol.time_left[0] = 300.0f;
  protocol.time_left[1] = 300.0f;
  protocol.nps_limit = 0;
  protocol.move_time = 0.0f;
  protocol.next_control_ply = 80;
  protocol.computer_side = 1;
  protocol.multipv = 1;
  protocol.strength = 0;
  const char* logname = getenv("LOGNAME");
  protocol.user_name = nullptr;
  my_string_set(&protocol.user_name, logname ? logname : "Unknown");
  GameInit(protocol.game);
}

// GameInit may see a record that was never set up, so it stores nulls without freeing.
void GameInit(Game& game) {
  game.start_ply = 0;
  game.fen = nullptr;
  game.end_ply = 0;
  game.white_elo = 0;
  game.black_elo = 0;
  game.result = GAME_UNFINISHED;
  game.result_text = nullptr;
  game.event = nullptr;
  game.site = nullptr;
  game.date = nullptr;
  game.round = nullptr;
  game.white = nullptr;
  game.black = nullptr;
  game.white_title = nullptr;
  game.black_title = nullptr;
  game.other_tags = nullptr;
  game.comment = nullptr;
  for (GameMove& entry : game.moves) {
    entry.move = 0;
    entry.time = 0.0f;
    entry.comment = nullptr;
  }
}

void GameReset(Game& game) {
  char host[4096] = "";
  if (gethostname(host, sizeof host) != 0) host[0] = '\0';
  host[sizeof host - 1] = '\0';

  my_string_set(&game.fen, GAME_START_FEN);
  game.start_ply = 0;
  game.end_ply = 0;
  game.white_elo = 0;
  game.black_elo = 0;
  game.result = GAME_UNFINISHED;

  char** texts[] = {&game.result_text, &game.event, &game.site, &game.date,
                    &game.round, &game.white, &game.black, &game.white_title,
                    &game.black_title, &game.comment, &game.other_tags};
  for (char** text : texts) my_string_clear(text);
  my_string_set(&game.event, "Computer Chess Game");
  my_string_set(&game.site, host);
  my_string_set(&game.round, "*");

  // Moves and times stay: entries beyond the record are not part of the game.
  for (GameMove& entry : game.moves) my_string_clear(&entry.comment);
}

void ProtocolSetConsole(ProtocolRecord& protocol, int on) {
  protocol.console = on;
  OutputSetConsole(on);
}
