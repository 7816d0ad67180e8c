// The UCI mode's loop: reading lines (joining the pieces of a long one), the handshake and
// the commands that need no position or search.
#include "game/uci.h"

#include <cstring>

#include "game/game_flow.h"
#include "records/protocol.h"
#include "records/version.h"
#include "search/thinking.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/log.h"
#include "settings/text.h"

namespace {

UciLine uci_line;  // 2.5 MB: off the stack

// Lines that came while a search ran, in pieces as the input thread read them, each ended by
// a NUL: they are carried out in order once the search is over.
struct UciBacklog {
  char bytes[4 * UCI_LINE_MAX];
  size_t used;  // bytes filled
  size_t read;  // bytes already taken back
};

UciBacklog backlog;

// A piece that filled the whole input buffer without its newline is followed by the rest of
// its line.
bool UciPieceCut(const char* piece) {
  const size_t length = strlen(piece);
  return length == static_cast<size_t>(INPUT_MAX - 1) && piece[length - 1] != '\n';
}

bool input_held = false;  // the last piece came from the input thread and is not released
bool piece_cut = false;    // the last piece read from the input thread ended without its line

// Lets the input thread read on. The line of a "quit" is released only once the flag is set,
// so that the thread sees it and ends.
void UciReleaseInput() {
  if (input_held) input_wakeup();
  input_held = false;
}

// The next piece of input, from the backlog while it holds any, else from the input thread
// (waiting for it; the piece before is released first).
void UciTakePiece(char* piece) {
  if (backlog.read < backlog.used) {
    const char* next = backlog.bytes + backlog.read;
    const size_t length = strlen(next);
    memcpy(piece, next, length + 1);
    backlog.read += length + 1;
    if (backlog.read == backlog.used) backlog.read = backlog.used = 0;
    return;
  }
  UciReleaseInput();
  wait_for_input();
  input_copy(piece);
  UciPieceContinues(piece);
  input_held = true;
}

// Takes the next line into `line`, joining the pieces of a long one.
void UciReadLine(UciLine& line) {
  static char joined[UCI_LINE_MAX];
  char piece[INPUT_MAX];
  size_t used = 0;
  bool whole = true;
  do {
    UciTakePiece(piece);
    const size_t length = strlen(piece);
    if (whole && used + length < sizeof joined) {
      memcpy(joined + used, piece, length);
      used += length;
    } else {
      whole = false;
    }
  } while (UciPieceCut(piece));
  joined[used] = '\0';
  UciLineSet(line, joined);
  line.whole = whole;
}

void UciIdentify() {
  OutputRaw("id name %s %s\n", VEX_PROGRAM_NAME, VEX_PROGRAM_VERSION);
  OutputRaw("id author the vexchess developers\n");
  UciShowOptions();
  OutputRaw("uciok\n");
}

// Lines that are no command, or that mean nothing at this point, are only logged.
void UciIgnore(const UciLine& line, const char* why) {
  Log("UCI: %s: %.*s\n", why, UCI_ECHO_MAX, line.count > 0 ? line.words[0] : "");
}

// The engine's start-up state for UCI: no console texts, thinking lines in UCI form, and
// every stray message marked as information for the interface.
void UciEnter() {
  input_want_pieces();
  ProtocolSetConsole(Protocol, 0);
  OutputSetLinePrefix("info string ");
  ShowLineSetUci(1);
  SearchSetAnswers(uci_search_answers);
  SearchSetKeeper(UciLineDuringSearch);
  FlagSet(FLAG_POST);
  UciOptionsStart();
  Log("UCI mode\n");
}

}  // namespace

void UciReady() { OutputRaw("readyok\n"); }

bool UciPieceContinues(const char* piece) {
  const bool continues = piece_cut;
  piece_cut = UciPieceCut(piece);
  return continues;
}

bool UciBacklogEmpty() { return backlog.used == 0; }

bool UciKeepLine(const char* piece) {
  const size_t length = strlen(piece);
  if (backlog.used + length + 1 > sizeof backlog.bytes) {
    Log("UCI: too many lines during a search: the search ends here\n");
    return false;
  }
  memcpy(backlog.bytes + backlog.used, piece, length + 1);
  backlog.used += length + 1;
  Log("UCI: carried out after the search: %.*s\n", UCI_ECHO_MAX, piece);
  return true;
}

void UciLineSet(UciLine& line, const char* text) {
  const size_t length = strnlen(text, UCI_LINE_MAX - 1);
  memcpy(line.text, text, length);
  line.text[length] = '\0';
  memcpy(line.cut, line.text, length + 1);
  const int count = split_words(line.cut, line.words, UCI_WORDS_MAX);
  if (count > UCI_WORDS_MAX) Log("UCI: only the first %d words are read\n", UCI_WORDS_MAX);
  line.count = count < UCI_WORDS_MAX ? count : UCI_WORDS_MAX;
  line.whole = length == strlen(text) && count <= UCI_WORDS_MAX;
}

void UciCommand(UciLine& line) {
  if (line.count == 0) return;
  const char* word = line.words[0];
  if (!line.whole && !tokeneq(word, "go")) {
    UciIgnore(line, "line too long, ignored");
    Output("line too long, ignored: %.*s\n", UCI_ECHO_MAX, word);
    // The position it would have set is not the one the engine has.
    if (tokeneq(word, "position")) UciPositionLose();
    return;
  }
  // A "go" is always answered: the limits at the start of a line too long are used.
  if (!line.whole) {
    UciIgnore(line, "line too long, only its start is read");
    Output("line too long, only its start is read: go\n");
  }
  if (tokeneq(word, "uci")) {
    UciIdentify();
  } else if (tokeneq(word, "isready")) {
    UciReady();
  } else if (tokeneq(word, "setoption")) {
    UciSetOption(line);
  } else if (tokeneq(word, "ucinewgame")) {
    GameNew(Protocol.game);
    UciPositionFound();
  } else if (tokeneq(word, "position")) {
    UciPosition(line);
  } else if (tokeneq(word, "go")) {
    UciGoCommand(line);
  } else if (tokeneq(word, "quit")) {
    FlagSet(FLAG_QUIT);
  } else if (tokeneq(word, "stop") || tokeneq(word, "ponderhit")) {
    UciIgnore(line, "no search to end");
  } else if (tokeneq(word, "debug") || tokeneq(word, "register")) {
    UciIgnore(line, "accepted, nothing to do");
  } else {
    UciIgnore(line, "unknown command");
  }
}

void UciMain() {
  UciEnter();
  for (;;) {
    UciReadLine(uci_line);
    UciCommand(uci_line);
    UciReleaseInput();
    if (FlagIsSet(FLAG_QUIT)) return;
    if (UciSearchPending()) UciSearch();
  }
}
