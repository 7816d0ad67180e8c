// The commands that only switch a mode bit or give a fixed reply.
#include <cstdio>

#include "game/commands.h"
#include "records/protocol.h"
#include "records/version.h"
#include "settings/flags.h"
#include "settings/log.h"
#include "settings/text.h"

// Colour to move at the end of the game record: 0 White (even ply), 1 Black.
static int side_to_move_at_end() { return Protocol.game.end_ply % 2 != 0 ? 1 : 0; }

// During a search the search itself stops on these words; otherwise there is nothing to do.
void cmd_movenow() {}

void cmd_analyze() {
  if (FlagIsSet(FLAG_ANALYZE)) return;
  preanalyze_flags = flags;
  FlagSet(FLAG_ANALYZE);
  cmd_post();
  cmd_force();
  cmd_hard();
}

// The interface's word on each feature changes nothing: every feature announced works
// whether it is taken up or not.
void cmd_accepted() {}
void cmd_rejected() {}

// Accepted and ignored.
void cmd_computer() {}
void cmd_draw() {}
void cmd_random() {}

void cmd_easy() { FlagClear(FLAG_PONDER_ALLOWED); }
void cmd_hard() { FlagSet(FLAG_PONDER_ALLOWED); }

void cmd_edit() { Output("tellusererror command 'edit' not implemented\n"); }

void cmd_exit() {
  if (FlagIsSet(FLAG_ANALYZE))
    flags = preanalyze_flags;  // the whole word comes back; not logged
  else
    cmd_quit();
}

void cmd_force() { FlagSet(FLAG_FORCE); }
void cmd_manual() { FlagSet(FLAG_FORCE); }

void cmd_go() {
  FlagSet(FLAG_MOVE_PENDING);
  FlagClear(FLAG_FORCE);
  Protocol.computer_side = side_to_move_at_end();
}

void cmd_playother() {
  FlagClear(FLAG_FORCE);
  Protocol.computer_side = 1 - side_to_move_at_end();
  FlagClear(FLAG_MOVE_PENDING);
}

void cmd_hint() { Output("The hint feature is temporarily disabled.\n"); }

void cmd_isready() { Output("readyok\n"); }

// The rest of the line, blanks included, is the name.
void cmd_name() { my_string_set(&Protocol.user_name, token[1]); }

void cmd_post() { FlagSet(FLAG_POST); }
void cmd_nopost() { FlagClear(FLAG_POST); }

void cmd_ping() { Output("pong %.*s\n", REPLY_ECHO_MAX, token[1]); }

void cmd_quit() { FlagSet(FLAG_QUIT); }

void cmd_version() { Output("%s %s\n", VEX_PROGRAM_NAME, VEX_PROGRAM_VERSION); }
