// The start-up sequence and the early exits of the command-line handling.
#include "game/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "board/board.h"
#include "board/hashkey.h"
#include "book/book.h"
#include "eval/eval.h"
#include "files/epd.h"
#include "files/pgn.h"
#include "game/commands.h"
#include "game/game_flow.h"
#include "records/protocol.h"
#include "search/alphabeta.h"
#include "search/table.h"
#include "search/thinking.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/log.h"
#include "settings/option.h"

const char* progname = "vexchess";

static void StartupLog(bool wanted) {
  LogInit(LogDefault);
  LogSetFile(LogDefault, OptionGet(Option, "LogFile"));
  LogSetState(LogDefault, wanted && OptionGetBool(Option, "Log"));
  LogSetTimeStamp(LogDefault, 1);
  LogSetNewlinePrefix(LogDefault, "DEBUG: ");
  Log("\n\nOPENING LOGFILE\n***************\n\n");
}

// A standard descriptor that was closed would be taken by the next file opened (the log on
// descriptor 1 would get the protocol's replies): each closed one is opened on /dev/null.
static void StartupStandardDescriptors() {
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // open takes the lowest free descriptor: this one, unless a lower one was free too
    if (opened > 2) close(opened);
  }
}

void Initialize(const CommandLine& line) {
  StartupStandardDescriptors();
  srand(static_cast<unsigned>(time(nullptr)));
  flags = 0;
  InitLzArray();
  BitBoardInit();
  HashKeyInit();
  OptionInit(Option);
  SearchInit(Option);
  if (line.nolog) OptionSet(Option, "Log", "false");
  StartupLog(!line.version && !line.usage);
  ProtocolInit(Protocol);
  TTable = TTableRecord{};
  TTableSetSize(TTable, 2048);
  InitHashTable();
  SearchSetAnswers(search_answers);
  EPDIterInit(EPDIter);
  PGNIterInit(PGNIter);
  InitInput();
  BookStartup();
  GameNew(Protocol.game);
}

void StartupExit(int status) {
  // exit() may wait for the lock on stdin's stream, which the input thread holds while it
  // reads; so flush what matters by hand and leave at once.
  LogLock(LogDefault);
  if (LogDefault.file != nullptr) fflush(LogDefault.file);
  LogUnlock(LogDefault);
  fflush(stdout);
  _exit(status);
}
