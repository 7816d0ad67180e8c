// Program entry: start-up, the command line, the main loop and shutdown.
#include <getopt.h>

#include <cstring>

#include "board/show.h"
#include "game/commands.h"
#include "settings/flags.h"
#include "game/game_board.h"
#include "settings/input.h"
#include "game/protocol.h"
#include "game/startup.h"
#include "game/time_control.h"
#include "search/table.h"
#include "settings/log.h"

namespace {

// What the command line asks for, applied once the whole line has been read.
struct CommandLine {
  bool xboard = false;
  bool post = false;
  bool manual = false;
  bool easy = false;
  bool version = false;
  bool usage = false;
  uint32_t hash_size = 0;  // transposition-table entries; 0 keeps the default
};

void CommandLineScan(int argc, char** argv, CommandLine* line) {
  static const option kLongOptions[] = {
      {"hashsize", required_argument, nullptr, 's'},
      {"version", no_argument, nullptr, 'v'},
      {"help", no_argument, nullptr, 'h'},
      {"xboard", no_argument, nullptr, 'x'},
      {"post", no_argument, nullptr, 'p'},
      {"easy", no_argument, nullptr, 'e'},
      {"manual", no_argument, nullptr, 'm'},
      {nullptr, 0, nullptr, 0},
  };
  int c;
  while ((c = getopt_long(argc, argv, "ehmpvxs:D:", kLongOptions, nullptr)) != -1) {
    switch (c) {
      case 'e': line->easy = true; break;
      case 'h': line->usage = true; break;
      case 'm': line->manual = true; break;
      case 'p': line->post = true; break;
      case 'v': line->version = true; break;
      case 'x': line->xboard = true; break;
      case 's':
        if (!TimeControlParseSize(optarg, &line->hash_size)) {
          OutputConsole("Hashsize out of Range or Invalid\n");
          StartupExit(1);
        }
        break;
      case '?': line->usage = true; break;
      default:  // accepted by the scanner, but nothing is attached to it (-D)
        Output("Option Processing Failed\n\n");
        StartupExit(1);
    }
  }
  // Bare words, for callers that give them without dashes.
  if (argc >= 2) {
    for (int i = 0; i < argc; i++) {
      if (strcmp(argv[i], "xboard") == 0) line->xboard = true;
      if (strcmp(argv[i], "post") == 0) line->post = true;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Initialize();
  if (argc > 0 && argv[0] != nullptr) progname = argv[0];

  CommandLine line;
  CommandLineScan(argc, argv, &line);
  if (line.xboard) ProtocolSetConsole(Protocol, 0);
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
  TTableClear(TTable);
  return 0;
}
