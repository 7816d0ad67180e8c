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

// Lines that came while a search ran, in pieces as the input thread read them: they are
// carried out in order once the search is over. Each piece is kept as its text (up to its
// first NUL byte) with its NUL, then a byte that is 1 when its line goes on in the next piece,
// then the number of bytes the piece had as it was read (two bytes, low first).
constexpr size_t kPieceTail = 3;

struct UciBacklog {
  char bytes[4 * UCI_LINE_MAX];
  size_t used;        // bytes filled
  size_t read;        // bytes already taken back
  size_t line_start;  // where the last line kept begins
  bool line_open;     // the pieces of the line in progress are kept (its first one was)
  long dropped;       // lines dropped for want of room, not yet reported
};

UciBacklog backlog;

// One piece of a line, as the input thread read it.
struct UciPiece {
  char text[INPUT_MAX];  // up to its first NUL byte
  size_t length;         // bytes read, NUL bytes counted
  bool cut;              // the line goes on in the next piece
};

bool input_held = false;  // the last piece came from the input thread and is not released

// Lets the input thread read on. The line of a "quit" is released only once the flag is set,
// so that the thread sees it and ends.
void UciReleaseInput() {
  if (input_held) input_wakeup();
  input_held = false;
}

// The next kept piece, taken back from the backlog.
void UciTakeKeptPiece(UciPiece& piece) {
  const char* next = backlog.bytes + backlog.read;
  const size_t length = strlen(next);
  memcpy(piece.text, next, length + 1);
  const unsigned char* tail = reinterpret_cast<const unsigned char*>(next + length + 1);
  piece.cut = tail[0] != 0;
  piece.length = tail[1] | static_cast<size_t>(tail[2]) << 8;
  backlog.read += length + 1 + kPieceTail;
  if (backlog.read == backlog.used) backlog.read = backlog.used = 0;
}

// The next piece of input, from the backlog while it holds any, else from the input thread
// (waiting for it; the piece before is released first). A line's first piece never continues
// a line: what comes from the thread as the rest of a line whose start was answered during a
// search, or dropped, is read past.
void UciTakePiece(UciPiece& piece, bool first) {
  if (backlog.read < backlog.used) return UciTakeKeptPiece(piece);
  for (;;) {
    UciReleaseInput();
    wait_for_input();
    input_held = true;
    if (!first || !input_piece_continues()) break;
    Log("UCI: read past, the rest of a line not kept: %.*s\n", UCI_ECHO_MAX, inputstr);
  }
  input_copy(piece.text);
  piece.length = input_length();
  piece.cut = input_piece_cut();
}

// Takes the next line into `line`, joining the pieces of a long one. A NUL byte ends the
// line's text; the pieces after it are read, and counted, but not joined.
void UciReadLine(UciLine& line) {
  static char joined[UCI_LINE_MAX];
  UciPiece piece;
  size_t used = 0;   // bytes of text joined
  size_t bytes = 0;  // bytes of the line read
  bool joining = true;
  bool first = true;
  do {
    UciTakePiece(piece, first);
    first = false;
    bytes += piece.length;
    const size_t length = strlen(piece.text);
    if (joining && used + length < sizeof joined) {
      memcpy(joined + used, piece.text, length);
      used += length;
    } else {
      joining = false;
    }
    if (length < piece.length) joining = false;
  } while (piece.cut);
  joined[used] = '\0';
  UciLineSet(line, joined, bytes);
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

bool UciBacklogEmpty() { return backlog.used == 0; }

void UciKeepLine(const char* piece) {
  UciBacklog& b = backlog;
  if (!input_piece_continues()) {
    b.line_start = b.used;
    b.line_open = true;
  }
  if (!b.line_open) {
    Log("UCI: read past, the rest of a line not kept: %.*s\n", UCI_ECHO_MAX, piece);
    return;
  }
  const size_t length = strlen(piece);
  if (b.used + length + 1 + kPieceTail > sizeof b.bytes) {
    // The line goes whole, its pieces kept so far with it, and the search goes on.
    b.used = b.line_start;
    if (b.read == b.used) b.read = b.used = 0;
    b.line_open = false;
    b.dropped++;
    Log("UCI: too many lines during a search, dropped: %.*s\n", UCI_ECHO_MAX, piece);
    return;
  }
  char* at = b.bytes + b.used;
  memcpy(at, piece, length + 1);
  const size_t bytes = input_length();
  unsigned char* tail = reinterpret_cast<unsigned char*>(at + length + 1);
  tail[0] = input_piece_cut() ? 1 : 0;
  tail[1] = static_cast<unsigned char>(bytes & 0xff);
  tail[2] = static_cast<unsigned char>(bytes >> 8);
  b.used += length + 1 + kPieceTail;
  Log("UCI: carried out after the search: %.*s\n", UCI_ECHO_MAX, piece);
}

void UciLineNotKept() {
  if (!input_piece_continues()) backlog.line_open = false;
}

void UciReportDropped() {
  if (backlog.dropped == 0) return;
  OutputRaw("info string %ld lines dropped: more came during the search than can wait for its end\n",
            backlog.dropped);
  backlog.dropped = 0;
}

void UciLineSet(UciLine& line, const char* text, size_t bytes) {
  const size_t length = strnlen(text, UCI_LINE_MAX - 1);
  memcpy(line.text, text, length);
  line.text[length] = '\0';
  memcpy(line.cut, line.text, length + 1);
  const int count = split_words(line.cut, line.words, UCI_WORDS_MAX);
  if (count > UCI_WORDS_MAX) Log("UCI: a line of more than %d words\n", UCI_WORDS_MAX);
  line.count = count < UCI_WORDS_MAX ? count : UCI_WORDS_MAX;
  line.whole = bytes < static_cast<size_t>(UCI_LINE_MAX) && length == strlen(text) &&
               count <= UCI_WORDS_MAX;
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
