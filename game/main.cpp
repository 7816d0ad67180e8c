// Program entry: start-up, the command line, the main loop and shutdown.
#include "board/show.h"
#include "game/command_line.h"
#include "game/commands.h"
#include "game/startup.h"
#include "game/xboard.h"
#include "records/game_board.h"
#include "records/protocol.h"
#include "search/helpers.h"
#include "search/table.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/log.h"

int main(int argc, char** argv) {
  // The command line is read first, since it decides whether there is a log; its choices
  // are applied after start-up.
  CommandLine line;
  CommandLineScan(argc, argv, &line);
  Initialize(line);
  if (argc > 0 && argv[0] != nullptr) progname = argv[0];

  if (line.failed) {
    CommandLineReportFailure(line);
    StartupExit(1);
  }
  if (line.xboard) xboard_mode_on();
  if (line.post) FlagSet(FLAG_POST);
  if (line.manual) FlagSet(FLAG_FORCE);

  if (Protocol.console) cmd_version();
  if (line.version) StartupExit(0);
  if (line.usage) {
    cmd_usage();
    StartupExit(1);
  }
  if (line.hash_size != 0) TTableSetSize(TTable, line.hash_size);
  if (!line.easy) FlagSet(FLAG_PONDER_ALLOWED);
  if (Protocol.console) {
    Board board;
    BoardFromGame(board, Protocol.game, GAME_PLY_END);
    BoardShow(board);
  }

  MainLoop();
  CleanupInput();
  HelpersEnd();
  TTableClear(TTable);
  return 0;
}
