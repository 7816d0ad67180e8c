// The "go" command: its limits mapped onto the engine's clock fields, the search, pondering
// until "ponderhit", and the "bestmove" answer.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "game/time_control.h"
#include "game/uci.h"
#include "moves/generate.h"
#include "moves/notation.h"
#include "moves/perft.h"
#include "records/game_board.h"
#include "records/protocol.h"
#include "records/search_params.h"
#include "search/clock.h"
#include "search/root.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/log.h"
#include "settings/text.h"

namespace {

// A fixed time per move that never runs out: searches end by "stop", depth or nodes.
constexpr float kUciNoClock = 1e9f;
// Largest number of milliseconds, moves or nodes a "go" may give.
constexpr long long kUciNumberMax = 1000000000000LL;

// The search a "go" started: kept while it runs, for "ponderhit".
struct UciRun {
  bool pending;         // a "go" waits to be searched
  int perft_depth;      // the "go" is a "go perft" of this depth; 0: a search
  UciGo go;
  Board root;           // the position searched
  SearchParams params;  // the limits handed to the search
  bool waiting;         // "bestmove" waits for "stop" (infinite) or "ponderhit"
  struct timeval start;
};

UciRun uci_run;

// The number `word` starts with, brought into min..max; false when it starts with none.
// What follows the digits is left out (and logged).
bool UciNumber(const char* word, long long min, long long max, long long* value) {
  if (word == nullptr) return false;
  char* end = nullptr;
  long long v = strtoll(word, &end, 10);  // beyond any type: the type's limit
  if (end == word) return false;
  if (*end != '\0') Log("UCI: go: only the number is read of %.*s\n", UCI_ECHO_MAX, word);
  if (v < min) v = min;
  if (v > max) v = max;
  *value = v;
  return true;
}

// The field of `go` that a "go" word sets with the number after it, or null.
long long* UciGoField(UciGo& go, const char* word) {
  if (tokeneq(word, "wtime")) return &go.time[0];
  if (tokeneq(word, "btime")) return &go.time[1];
  if (tokeneq(word, "winc")) return &go.increment[0];
  if (tokeneq(word, "binc")) return &go.increment[1];
  if (tokeneq(word, "movestogo")) return &go.moves_to_go;
  if (tokeneq(word, "depth")) return &go.depth;
  if (tokeneq(word, "nodes")) return &go.nodes;
  if (tokeneq(word, "movetime")) return &go.move_time;
  if (tokeneq(word, "mate")) return &go.mate;
  return nullptr;
}

// The least value each field may take: clocks may be negative when a GUI runs late.
long long UciGoMinimum(const UciGo& go, const long long* field) {
  if (field == &go.time[0] || field == &go.time[1]) return -kUciNumberMax;
  if (field == &go.increment[0] || field == &go.increment[1]) return 0;
  return 1;
}

// A clock figure in milliseconds as seconds, within the allocation's range.
float UciSeconds(long long ms) { return TimeControlClampSeconds(static_cast<double>(ms) / 1000.0); }

// A clock figure less the move overhead the interface set.
long long UciLessOverhead(long long ms) { return ms - UciMoveOverheadMs(); }

// A fixed time per move less the overhead, a millisecond at least.
float UciMoveTime(long long ms) {
  const long long left = UciLessOverhead(ms);
  return UciSeconds(left > 0 ? left : 1);
}

// The clock fields of the run-state record from the "go" limits, for the side to move.
void UciFillProtocol(const UciGo& go, const Board& board) {
  const int side = board.side;
  Protocol.computer_side = side;
  for (int s = 0; s < 2; s++) {
    const long long ms = go.time[s] == UCI_NOT_GIVEN ? go.time[s] : UciLessOverhead(go.time[s]);
    Protocol.time_left[s] = ms >= 0 ? UciSeconds(ms) : 0;
  }
  Protocol.increment = static_cast<int>(UciSeconds(go.increment[side] > 0 ? go.increment[side] : 0));
  Protocol.moves_per_control = 0;
  if (go.moves_to_go > 0) {
    const long long moves = go.moves_to_go < 10000 ? go.moves_to_go : 10000;
    Protocol.moves_per_control = static_cast<int>(moves);
    Protocol.next_control_ply = board.plycount + 2 * Protocol.moves_per_control - 1;
  }
  Protocol.depth_limit = go.depth > 0 ? static_cast<int>(go.depth < 10000 ? go.depth : 10000) : 0;
  TimeControlClampClocks(Protocol);
}

// True when the side to move has a clock or a fixed time per move. A clock that was given
// is a clock, whatever its value: one that is spent means moving at once.
bool UciTimed(const UciGo& go, const Board& board) {
  return go.move_time > 0 || go.time[board.side] != UCI_NOT_GIVEN;
}

// The search limits of the "go": the clock fields through the run-state record, then the
// fixed time and the node limit. An infinite search or a ponder search has no clock.
void UciMakeParams(const UciGo& go, const Board& board, SearchParams& params) {
  UciFillProtocol(go, board);
  SearchParamsCreate(params, Protocol);
  params.move_time = go.move_time > 0 ? UciMoveTime(go.move_time) : 0.0f;
  params.node_limit = go.nodes > 0 ? static_cast<unsigned long>(go.nodes) : 0;
  if (!UciTimed(go, board)) params.move_time = kUciNoClock;
  if (go.infinite || go.ponder) params.move_time = kUciNoClock;
  params.mate_moves = go.mate > 0 ? static_cast<int>(go.mate < 10000 ? go.mate : 10000) : 0;
  params.root_moves = go.root_moves;
  if (go.infinite) params.strength = 0;  // an analysis is at full strength
}

// The second move of the search's line when it starts with `best` and the move is legal.
Move UciPonderMove(const Board& board, Move best) {
  const MoveSeq& line = SearchRootLine();
  if (best == 0 || line.count < 2 || line.moves[0] != best) return 0;
  Board after = board;
  MoveMake(after, best);
  MoveList legal;
  GenMoves(after, legal);
  for (int i = 0; i < legal.count; i++)
    if (legal.moves[i].move == (line.moves[1] & MoveIdentityMask)) return legal.moves[i].move;
  return 0;
}

void UciBestMove(const Board& board, Move best, Move ponder) {
  if (best == 0) {
    OutputRaw("bestmove 0000\n");
    return;
  }
  char text[MoveLANSize];
  char reply[MoveLANSize];
  MoveToCoordinate(board, best, text);
  if (ponder == 0) {
    OutputRaw("bestmove %s\n", text);
    return;
  }
  Board after = board;
  MoveMake(after, best);
  MoveToCoordinate(after, ponder, reply);
  OutputRaw("bestmove %s ponder %s\n", text, reply);
}

// The search has ended before "stop" or "ponderhit": the answer waits for one of them.
// "isready" is answered; other lines are kept for after the answer, as during the search.
// "quit" ends the wait and is left for the loop.
void UciWaitForEnd() {
  for (;;) {
    wait_for_input();
    char original[INPUT_MAX];
    const size_t length = input_copy(original);
    const bool piece = input_piece_continues();
    split_input();
    memcpy(inputstr, original, length + 1);  // as it came: a piece of a long line stays one
    const bool ends = !piece && (tokeneq(token[0], "stop") || tokeneq(token[0], "ponderhit"));
    const bool ready = !piece && tokeneq(token[0], "isready");
    if (!piece && tokeneq(token[0], "quit")) return;
    UciLineNotKept();
    if (ready) UciReady();
    if (!ends && !ready) UciKeepLine(original);
    input_wakeup();
    if (ends) return;
  }
}

// The book's move, when the book is on and the search is not an analysis.
Move UciBookMove(Board& board, const UciGo& go) {
  if (go.infinite || go.mate > 0 || go.root_moves.count > 0) return 0;
  MoveList book;
  return BookChooseMove(board, book);
}

// Answered inside a running search: the predicted move was played, so the search goes on
// with the clock of the "go ponder" line, counting from now.
void UciPonderHit() {
  UciRun& run = uci_run;
  if (!run.waiting || !run.go.ponder) return;
  run.waiting = false;
  SearchParams& params = run.params;
  params.move_time = run.go.move_time > 0 ? UciMoveTime(run.go.move_time) : 0.0f;
  if (!UciTimed(run.go, run.root)) params.move_time = kUciNoClock;
  SearchAllocateTime(run.root, params);
  const float spent = static_cast<float>(TimerElapsed(run.start));
  params.search_time += spent;
  params.max_time += spent;
  Log("UCI: ponderhit after %f seconds\n", spent);
}

}  // namespace

void UciGoParams(const UciGo& go, const Board& board, SearchParams& params) {
  UciMakeParams(go, board, params);
}

const CommandRow uci_search_answers[] = {
    {"isready", UciReady},
    {"ponderhit", UciPonderHit},
    {nullptr, nullptr},
};

// Lines that come during a search are kept for after it, in order, and the search goes on:
// "stop", "ponderhit" and "isready" are always its own, whatever waits before them. A "quit"
// ends the search and the lines kept before it are carried out quickly, each search ending
// at it too. The end of input ends the search when nothing waits before it; otherwise the
// kept lines are carried out as a script would have them, each search to its own end (one
// without an end ends at once), and then the run ends. When the backlog is full the line is
// dropped and the search goes on. The pieces of a long line after its first are kept with it,
// whatever they start with.
SearchLineFate UciLineDuringSearch(const char* line) {
  static bool script_end = false;  // the end of input waits behind kept lines
  if (input_piece_continues()) {
    UciKeepLine(line);
    return SearchLineKept;
  }
  UciLineNotKept();
  const char* word = token[0];
  if (tokeneq(word, "isready") || tokeneq(word, "ponderhit")) return SearchLineUsual;
  // Done with here: a "stop" left waiting would end the searches of the lines kept before it.
  if (tokeneq(word, "stop")) {
    uci_run.waiting = false;  // the answer it waited for has come
    return SearchLineTaken;
  }
  if (tokeneq(word, "quit")) {
    if (input_at_end() && (script_end || !UciBacklogEmpty())) {
      script_end = true;
      return uci_run.waiting ? SearchLineEnds : SearchLineHeld;
    }
    return UciBacklogEmpty() ? SearchLineUsual : SearchLineEnds;
  }
  UciKeepLine(line);
  return SearchLineKept;
}

// A word that starts a "go" limit of its own.
bool UciGoWord(UciGo& go, const char* word) {
  return UciGoField(go, word) != nullptr || tokeneq(word, "infinite") ||
         tokeneq(word, "ponder") || tokeneq(word, "searchmoves");
}

// The moves after "searchmoves" (from words[first]) up to the next limit, those legal in the
// position searched; the others are logged and left out. The index of the last one.
int UciReadSearchMoves(const UciLine& line, int first, UciGo& go) {
  Board board;
  BoardFromGame(board, Protocol.game, GAME_PLY_END);
  int i = first;
  for (; i < line.count && !UciGoWord(go, line.words[i]); i++) {
    Move move = 0;
    if (!UciMoveShape(line.words[i]) || MoveFromString(board, move, line.words[i]) != MoveParseOk) {
      Log("UCI: go searchmoves: left out, not a legal move: %.*s\n", UCI_ECHO_MAX, line.words[i]);
      OutputRaw("info string searchmoves: left out, not a legal move: %.*s\n", UCI_ECHO_MAX,
                line.words[i]);
    } else if (go.root_moves.count < MoveSeqSize) {
      go.root_moves.moves[go.root_moves.count++] = move;
    }
  }
  if (i > first && go.root_moves.count == 0) {
    Log("UCI: go searchmoves: none legal, every move\n");
    OutputRaw("info string searchmoves: none legal, every move is searched\n");
  }
  return i - 1;
}

void UciReadGo(const UciLine& line, UciGo& go) {
  const long long none = UCI_NOT_GIVEN;
  go = UciGo{{none, none}, {none, none}, none, none, none, none, false, false, 0, {}};
  for (int i = 1; i < line.count; i++) {
    const char* word = line.words[i];
    if (tokeneq(word, "infinite")) {
      go.infinite = true;
    } else if (tokeneq(word, "ponder")) {
      go.ponder = true;
    } else if (tokeneq(word, "searchmoves")) {
      i = UciReadSearchMoves(line, i + 1, go);
    } else if (long long* field = UciGoField(go, word)) {
      const char* number = i + 1 < line.count ? line.words[i + 1] : nullptr;
      // A word without its number is left out; the search goes on with the other limits.
      if (UciNumber(number, UciGoMinimum(go, field), kUciNumberMax, field))
        i++;
      else
        Log("UCI: go: left out, no number after %.*s\n", UCI_ECHO_MAX, word);
    } else {
      // words of no meaning here: the rest of the line is left alone
      Log("UCI: go: not used from here on: %.*s\n", UCI_ECHO_MAX, word);
      break;
    }
  }
}

// Depths "go perft" takes: a deeper count runs for minutes.
constexpr long long kUciPerftDepthMax = 7;

// "go perft N" with a depth from 1 to kUciPerftDepthMax, on a position the engine has: the
// count waits for the loop like a search. Otherwise it is refused at once, and answered with
// a count of 0 as a stopped count is, so that every "go perft" gets its line.
void UciGoPerft(const UciLine& line) {
  const char* word = line.count >= 3 ? line.words[2] : nullptr;
  long long depth = 0;
  if (!UciNumber(word, LLONG_MIN, LLONG_MAX, &depth) || depth < 1 || depth > kUciPerftDepthMax) {
    Log("UCI: go perft: a depth from 1 to %lld expected\n", kUciPerftDepthMax);
    OutputRaw("info string go perft: a depth from 1 to %lld expected%s%.*s\n", kUciPerftDepthMax,
              word != nullptr ? ", not " : "", UCI_ECHO_MAX, word != nullptr ? word : "");
    OutputRaw("Nodes searched: 0\n");
    return;
  }
  if (UciPositionLost()) {
    Log("UCI: go perft: the last position was refused: no count\n");
    OutputRaw("info string no position: the last position line was refused\n");
    OutputRaw("Nodes searched: 0\n");
    return;
  }
  uci_run.perft_depth = static_cast<int>(depth);
  uci_run.pending = true;
}

bool perft_line_held = false;  // a line waits, unread, for the count's end

// Asked while a count runs: a line that came is answered as a search answers it. "isready" is
// answered, "stop" ends the count, "quit" ends it and is left for the loop, and the other
// lines are kept for after it.
bool UciPerftStops() {
  if (perft_line_held || input_status.load(std::memory_order_acquire) == 0) return false;
  char original[INPUT_MAX];
  const size_t length = input_copy(original);
  split_input();
  const bool ready = tokeneq(token[0], "isready");
  const SearchLineFate fate = UciLineDuringSearch(original);
  if (fate == SearchLineHeld || fate == SearchLineEnds ||
      (fate == SearchLineUsual && !ready && tokeneq(token[0], "quit"))) {
    memcpy(inputstr, original, length + 1);  // left for the loop as it came
    perft_line_held = fate == SearchLineHeld;
    return !perft_line_held;
  }
  if (fate == SearchLineUsual && ready) UciReady();
  input_wakeup();
  return fate == SearchLineTaken;
}

// Runs the count the "go perft" asked for and answers it; a count that "stop" or "quit"
// ended is answered 0, with a line that says so.
void UciPerft(int depth) {
  Board board;
  BoardFromGame(board, Protocol.game, GAME_PLY_END);
  perft_line_held = false;
  bool stopped = false;
  const uint64_t nodes = PerftUntil(board, depth, UciPerftStops, &stopped);
  UciReportDropped();
  if (stopped) {
    Log("UCI: go perft %d stopped\n", depth);
    OutputRaw("info string go perft %d: stopped before its end, no count\n", depth);
  }
  OutputRaw("Nodes searched: %llu\n", stopped ? 0ULL : static_cast<unsigned long long>(nodes));
}

void UciGoCommand(const UciLine& line) {
  if (line.count >= 2 && tokeneq(line.words[1], "perft")) return UciGoPerft(line);
  UciGo go;
  UciReadGo(line, go);
  uci_run.go = go;
  uci_run.perft_depth = 0;
  uci_run.pending = true;
}

bool UciSearchPending() { return uci_run.pending; }

void UciSearch() {
  UciRun& run = uci_run;
  run.pending = false;
  if (run.perft_depth > 0) return UciPerft(run.perft_depth);
  Board board;
  BoardFromGame(board, Protocol.game, GAME_PLY_END);
  run.root = board;
  run.waiting = run.go.infinite || run.go.ponder ||
                (!UciTimed(run.go, board) && run.go.depth <= 0 && run.go.nodes <= 0 &&
                 run.go.mate <= 0);
  if (run.waiting && !UciBacklogEmpty()) {
    // Lines came after this "go" while an earlier search ran: it cannot wait for "stop".
    Log("UCI: lines wait behind a search without end: it searches one ply\n");
    run.go.infinite = run.go.ponder = false;
    run.go.depth = 1;
    run.waiting = false;
  }
  TimerStart(run.start);
  // No move of another position: the interface is told, and gets no move.
  const bool lost = UciPositionLost();
  if (lost) {
    Log("UCI: go: the last position was refused: no move\n");
    Output("no position: the last position line was refused\n");
  }
  Move best = lost ? 0 : UciBookMove(board, run.go);
  Move ponder = 0;
  if (best == 0 && !lost) {
    UciMakeParams(run.go, board, run.params);
    SearchStats stats;
    SearchStatsInit(stats);
    Iterate(board, run.params, stats);
    best = stats.root_move;
    ponder = UciPonderMove(board, best);
    if (best == 0) ShowFinishedRoot(board);
  }
  if (run.waiting) UciWaitForEnd();
  run.waiting = false;
  UciReportDropped();
  UciBestMove(board, best, ponder);
}
