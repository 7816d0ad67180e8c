// UCI lines of any shape through the UCI reader: each line is cut into words and acted on
// as the UCI mode acts on it, except that a "go" is only read, not searched. After each line
// the game record must give a valid position, and standard output must hold only whole UCI
// lines. The fuzzer works in a fresh temporary directory and logs to /dev/null.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "board/hashkey.h"
#include "eval/eval.h"
#include "game/game_flow.h"
#include "game/uci.h"
#include "records/game_board.h"
#include "records/protocol.h"
#include "search/table.h"
#include "settings/flags.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr const char* kLogPath = "/dev/null";
char work_dir[] = "/tmp/fuzz_uci.XXXXXX";
UciLine line;
std::string current_line;

FILE* null_stdout = nullptr;
char* output = nullptr;
size_t output_size = 0;

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "fuzz_uci: %s\n  line: %s\n", what, current_line.c_str());
  abort();
}

bool Mentions(const char* text, const char* word) {
  const size_t n = strlen(word);
  for (const char* p = text; *p; p++)
    if (strncasecmp(p, word, n) == 0) return true;
  return false;
}

// Options that name files, and large tables, are the user's business: left out.
bool LeftOut(const char* text) {
  return Mentions(text, "logfile") || Mentions(text, "bookfile") || Mentions(text, "hash");
}

// Words of a text, counted apart from the reader: runs of characters that are no blank.
long WordsOf(const char* text) {
  long words = 0;
  for (const char* p = text; *p; p++)
    if (!isspace(static_cast<unsigned char>(*p)) && (p == text || isspace(static_cast<unsigned char>(p[-1]))))
      words++;
  return words;
}

void RunLine(const char* text) {
  current_line = text;
  if (LeftOut(text)) return;
  UciLineSet(line, text, strlen(text));
  // A line past the reader's limits is never taken as whole, and a position it held is lost.
  const bool within = WordsOf(text) <= UCI_WORDS_MAX && strlen(text) < UCI_LINE_MAX;
  Check(line.whole == within, "the whole mark does not tell the line's size");
  if (line.count > 0 && strcmp(line.words[0], "go") == 0) {
    UciGo go;
    UciReadGo(line, go);
  } else {
    UciCommand(line);
  }
  if (!line.whole && line.count > 0 && strcmp(line.words[0], "position") == 0)
    Check(UciPositionLost(), "a position line too long was not refused");
  Check(!UciSearchPending(), "a search was left waiting");
  Board board;
  BoardFromGame(board, Protocol.game, GAME_PLY_END);
  Check(BoardValidate(board) == 0, "the game gives an invalid position");
  Check(Protocol.game.end_ply - Protocol.game.start_ply <= GAME_MAX_MOVES, "record overrun");
  flags = flags & ~FLAG_QUIT;
}

void CheckOutput() {
  fflush(stdout);
  std::string out(output, output_size);
  if (!out.empty() && out.back() != '\n') fprintf(stderr, "output: [%s]\n", out.c_str());
  Check(out.empty() || out.back() == '\n', "a line without its newline");
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find('\n', start);
    const std::string l = out.substr(start, end - start);
    const bool known = l.rfind("info string ", 0) == 0 || l.rfind("id ", 0) == 0 ||
                       l.rfind("option name ", 0) == 0 || l == "uciok" || l == "readyok";
    Check(known, "not a UCI line");
    start = end + 1;
  }
}

void RemoveWorkDir() { rmdir(work_dir); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!mkdtemp(work_dir) || chdir(work_dir) != 0) {
    perror("fuzz_uci: work directory");
    exit(1);
  }
  atexit(RemoveWorkDir);
  if (!freopen("/dev/null", "w", stdout)) exit(1);
  null_stdout = stdout;
  FuzzStart(kLogPath);
  ProtocolInit(Protocol);
  ProtocolSetConsole(Protocol, 0);
  InitHashTable();
  TTableSetSize(TTable, 2048);
  OutputSetLinePrefix("info string ");
  UciOptionsStart();
  GameNew(Protocol.game);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameReset(Protocol.game);
  stdout = open_memstream(&output, &output_size);
  if (!stdout) abort();
  FuzzEachLine(data, size, RunLine);
  CheckOutput();
  fclose(stdout);
  stdout = null_stdout;
  free(output);
  output = nullptr;
  return 0;
}
