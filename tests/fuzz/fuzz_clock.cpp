// Clock figures of any size through the time allocation (not the search): UCI "go" lines and
// the xboard clock commands (level, time, otim, st, sd), each followed by the allocation for
// the position. Lines "ply N" and "side b"/"side w" change the position's move count and side
// to move. The sanitizers catch an overflow; the budgets must be numbers.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/hashkey.h"
#include "game/commands.h"
#include "game/game_flow.h"
#include "game/uci.h"
#include "records/game_board.h"
#include "records/protocol.h"
#include "records/search_params.h"
#include "search/root.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/words.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr const char* kLogPath = "/dev/null";
UciLine line;
std::string current_line;
Board board;
ProtocolRecord pristine;  // the run state at start-up

const CommandRow kClockCommands[] = {
    {"level", cmd_level}, {"time", cmd_time}, {"otim", cmd_otim},
    {"st", cmd_st},       {"sd", cmd_sd},     {nullptr, nullptr},
};

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "fuzz_clock: %s\n  line: %s\n", what, current_line.c_str());
  abort();
}

void CheckBudget(const SearchParams& params) {
  Check(!std::isnan(params.search_time), "search time is no number");
  Check(!std::isnan(params.max_time), "maximum time is no number");
}

// The position's move count and side: what the allocation reads of the board.
bool RunPositionLine() {
  if (tokeneq(token[0], "ply")) {
    board.plycount = atoi(token[1]) % 2000;
    if (board.plycount < 0) board.plycount = -board.plycount;
    return true;
  }
  if (tokeneq(token[0], "side")) {
    board.side = tokeneq(token[1], "b") ? black : white;
    return true;
  }
  return false;
}

void RunLine(const char* text) {
  current_line = text;
  SearchParams params;
  UciLineSet(line, text, strlen(text));
  if (line.count > 0 && strcmp(line.words[0], "go") == 0) {
    UciGo go;
    UciReadGo(line, go);
    UciGoParams(go, board, params);
    SearchAllocateTime(board, params);
    CheckBudget(params);
    return;
  }
  const size_t length = strnlen(text, INPUT_MAX - 1);
  memcpy(inputstr, text, length);
  inputstr[length] = '\0';
  split_input();
  if (RunPositionLine()) return;
  const CommandRow* row = command_find(kClockCommands, token[0]);
  if (row == nullptr) return;
  row->handler();
  SearchParamsCreate(params, Protocol);
  SearchAllocateTime(board, params);
  CheckBudget(params);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!freopen("/dev/null", "w", stdout)) exit(1);
  FuzzStart(kLogPath);
  ProtocolInit(Protocol);
  ProtocolSetConsole(Protocol, 0);
  GameNew(Protocol.game);
  pristine = Protocol;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Protocol = pristine;  // nothing here changes its texts: a plain copy restores it
  BoardFromGame(board, Protocol.game, GAME_PLY_END);
  FuzzEachLine(data, size, RunLine);
  return 0;
}
