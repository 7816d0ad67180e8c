// The UCI mode: when the first command is "uci" the engine speaks the UCI protocol for the
// rest of the run. Lines are read through the same input thread as in the other modes; each
// is cut into words, acted on, and anything it cannot use is logged and ignored.
#pragma once

#include <climits>

#include "records/search_records.h"
#include "search/thinking.h"
#include "settings/words.h"

// Words of one UCI line the reader keeps, and its bytes: enough for the moves of the longest
// game the fifty-move rule allows (under 12,000 half-moves) many times over. A longer line
// is refused as a whole, except that a "go" is answered with what its start gives.
constexpr int UCI_WORDS_MAX = 65536;
constexpr int UCI_LINE_MAX = 1 << 20;

// Characters of a bad word that a log line repeats.
constexpr int UCI_ECHO_MAX = 200;

// One line of UCI input, cut into words. `text` keeps the line as it came (for values that
// may hold blanks); `words` point into `cut`, the same text with NULs after the words.
struct UciLine {
  char text[UCI_LINE_MAX];
  char cut[UCI_LINE_MAX];
  char* words[UCI_WORDS_MAX];
  int count;  // words kept in `words`
  bool whole;  // false when the line was too long and only its start was kept (in bytes or
               // in words)
};

// A limit the "go" line did not give (any value a line can give is larger).
constexpr long long UCI_NOT_GIVEN = LLONG_MIN;

// What a "go" command asks for. Times are in milliseconds; UCI_NOT_GIVEN: not given.
struct UciGo {
  long long time[2];       // wtime, btime
  long long increment[2];  // winc, binc
  long long moves_to_go;
  long long depth;
  long long nodes;
  long long move_time;
  bool infinite;
  bool ponder;
  long long mate;      // moves within which a mate is sought; 0: not given
  MoveSeq root_moves;  // searchmoves that are legal; none: every move
};

// Switches to UCI mode (the "uci" line waits in inputstr) and runs it until "quit" or the
// end of input.
void UciMain();

// Fills `line` from the text of a line that had `bytes` bytes as it was read (the newline and
// any NUL bytes counted): a line of UCI_LINE_MAX bytes or more, or of more than UCI_WORDS_MAX
// words, is not whole.
void UciLineSet(UciLine& line, const char* text, size_t bytes);
// Acts on one line; a "go" is only read here and left for UciSearchPending.
void UciCommand(UciLine& line);
// True when a "go" waits to be searched.
bool UciSearchPending();
// Runs the waiting search and writes its "bestmove".
void UciSearch();

// The parts of UciCommand, one per command.
void UciPosition(const UciLine& line);
// A "position" line was refused: until the next one is taken (or "ucinewgame"), the engine
// does not have the interface's position, and a "go" answers "bestmove 0000".
void UciPositionLose();
void UciPositionFound();
bool UciPositionLost();
// A word of coordinate shape: from, to and a promotion letter.
bool UciMoveShape(const char* word);
// Reads the words of a "go" line. What cannot be read is logged and left out: every "go"
// gets its search and its "bestmove".
void UciReadGo(const UciLine& line, UciGo& go);
void UciGoCommand(const UciLine& line);
// The search limits of a "go" for the position: its clocks (brought into the allocation's
// range) through the run-state record, its fixed time and its node limit.
void UciGoParams(const UciGo& go, const Board& board, SearchParams& params);
void UciSetOption(const UciLine& line);
// The "Move Overhead" option: milliseconds taken off every clock figure of a "go".
long UciMoveOverheadMs();
// The "option ..." lines of the handshake.
void UciShowOptions();
// The table size for the UCI mode, unless the command line asked for a larger one.
void UciOptionsStart();
// "readyok".
void UciReady();
// Keeps the waiting piece of input for the loop to carry out once the search has ended: a
// line's first piece, and the pieces after it while its first one was kept. When the backlog
// is full the line is dropped whole (counted for UciReportDropped) and the search goes on.
void UciKeepLine(const char* piece);
// The waiting piece starts a line that is answered at once, not kept: the rest of the line,
// if it has more pieces, is read past.
void UciLineNotKept();
// Tells the interface how many lines were dropped since the last report, if any.
void UciReportDropped();
// True when no line waits in the backlog.
bool UciBacklogEmpty();
// What a running search does with a line that comes (see SearchSetKeeper).
SearchLineFate UciLineDuringSearch(const char* line);
// The commands a running search answers in UCI mode.
extern const CommandRow uci_search_answers[];
