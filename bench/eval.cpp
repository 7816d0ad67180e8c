// Outside views of the evaluation and the exchange evaluator, and their speed.
#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench.h"
#include "board/board.h"
#include "board/fen.h"
#include "eval/eval.h"
#include "eval/swap.h"
#include "moves/generate.h"
#include "moves/notation.h"
#include "records/search_records.h"

namespace {
// Tables, a cleared pawn hash table: what a new game starts with.
int EvalBenchSetUp() {
  BoardInitTables();
  // The table must exist before PTClear runs. A failure has already been reported here, so callers
  // just return the failing status.
  if (PawnTabAlloc() != 0) return bench_fail("not enough memory for the pawn hash table");
  PTClear();
  return 0;
}

// A coordinate move (e2e4, e7e8q) that is legal here; 0 otherwise. Only the coordinate form
// is taken, so the move reader prints nothing of its own.
Move EvalBenchParseMove(Board& b, const char* text) {
  const size_t len = strlen(text);
  // Checked first, so that the four coordinate characters, and text[4] for a promotion, are known
  // to exist.
  if (len != 4 && len != 5) return 0;
  if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8' || text[2] < 'a' ||
      text[2] > 'h' || text[3] < '1' || text[3] > '8')
    return 0;
  // Only lower-case letters pass. strchr would also match a terminating zero, but with length 5
  // text[4] is never that.
  if (len == 5 && !strchr("nbrq", text[4])) return 0;
  Move m = 0;
  // MoveFromString returns 0 on success, while this function returns 0 for failure, so the move
  // itself is passed back separately.
  if (MoveFromString(b, m, text) != 0) return 0;
  return m;
}

int EvalBenchEval(int argc, char** argv) {
  if (argc < 1 || argc > 2) return bench_fail("usage: eval FEN [COMPUTER_SIDE]");
  int computer_side = 1;
  if (argc == 2) {
    // Comparing whole strings rejects input such as "10", which makes the single-digit conversion
    // below sufficient.
    if (strcmp(argv[1], "0") != 0 && strcmp(argv[1], "1") != 0)
      return bench_fail("computer side must be 0 or 1: %s", argv[1]);
    computer_side = argv[1][0] - '0';
  }
  // The tables are set up before the FEN is read, in this command as in the others here.
  if (EvalBenchSetUp() != 0) return 1;
  static Board board;
  if (BoardFromFen(board, argv[0]) != 0) return bench_fail("malformed FEN: %s", argv[0]);
  SearchParams params;
  memset(&params, 0, sizeof(params));
  params.computer_side = computer_side;
  params.root_side = 1;
  static SearchData data;
  // Runs after the FEN is parsed, since it takes the loaded board.
  SearchDataInit(data, board);
  SearchStats stats;
  SearchStatsInit(stats);
  char text[1024];
  EvalBreakdown(board, params, data, stats, text, sizeof(text));
  fputs(text, stdout);
  return 0;
}

int EvalBenchSee(int argc, char** argv) {
  if (argc != 2) return bench_fail("usage: see FEN MOVE");
  if (EvalBenchSetUp() != 0) return 1;
  static Board board;
  if (BoardFromFen(board, argv[0]) != 0) return bench_fail("malformed FEN: %s", argv[0]);
  // The move is read against the board just loaded, so the FEN has to be parsed first.
  const Move m = EvalBenchParseMove(board, argv[1]);
  if (!m) return bench_fail("not a legal coordinate move in this position: %s", argv[1]);
  printf("%d\n", SwapOff(board, m));
  return 0;
}

double EvalBenchNow() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return tv.tv_sec + tv.tv_usec * 0.000001;
}

// The WAC suite from the shared test data: VEX_TESTDATA_DIR, or ../shared/testdata beside
// the project the program was built in.
FILE* EvalBenchOpenWac() {
  char path[PATH_MAX + 64];
  const char* dir = getenv("VEX_TESTDATA_DIR");
  // A set variable is final: if the file is not there, the folders above the program are not
  // tried.
  if (dir) {
    snprintf(path, sizeof(path), "%s/wac.epd", dir);
    return fopen(path, "r");
  }
  char exe[PATH_MAX];
  // readlink does not terminate its result, so one byte is held back for the zero added below.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return nullptr;
  exe[n] = '\0';
  // Each pass cuts the last path component and looks in what remains. For /a/b/c/prog the folders
  // tried are /a/b/c, /a/b, /a and then the root.
  for (int up = 0; up < 4; up++) {
    char* slash = strrchr(exe, '/');
    if (!slash) return nullptr;
    *slash = '\0';
    snprintf(path, sizeof(path), "%s/shared/testdata/wac.epd", exe);
    FILE* f = fopen(path, "r");
    if (f) return f;
  }
  return nullptr;
}

enum { kMaxWac = 400 };
Board g_wac[kMaxWac];

int EvalBenchLoadWac() {
  FILE* f = EvalBenchOpenWac();
  if (!f) return 0;
  int n = 0;
  char line[1024];
  while (n < kMaxWac && fgets(line, sizeof(line), f))
    if (BoardFromFen(g_wac[n], line) == 0) n++;
  fclose(f);
  return n;
}

void EvalBenchSpeed() {
  // Must precede loading, because BoardFromFen relies on the setup.
  if (EvalBenchSetUp() != 0) return;
  const int n = EvalBenchLoadWac();
  if (n == 0) {
    printf("eval: wac.epd not found (set VEX_TESTDATA_DIR)\n");
    return;
  }
  enum { kRepeat = 3000 };
  SearchParams params;
  memset(&params, 0, sizeof(params));
  params.computer_side = 1;
  params.root_side = 1;
  static SearchData data;
  SearchStats stats;
  // Initialised once for the whole run, so full_eval_count covers all positions, like calls.
  SearchStatsInit(stats);
  unsigned long calls = 0;
  // Being volatile, it keeps the compiler from dropping evaluations whose results are otherwise
  // unused.
  volatile int sink = 0;
  double time = 0;
  for (int i = 0; i < n; i++) {
    SearchDataInit(data, g_wac[i]);
    // The clock starts after SearchDataInit, so time adds up the repeat loops alone. With 300
    // positions, calls ends at 900000.
    const double t0 = EvalBenchNow();
    for (int r = 0; r < kRepeat; r++)
      sink = sink + Evaluate(g_wac[i], params, data, stats, -99999, 99999);
    time += EvalBenchNow() - t0;
    calls += kRepeat;
  }
  printf("eval: %lu evaluations (%lu full) of %d WAC positions in %.3f s: %.0f evaluations/s\n",
         calls, stats.full_eval_count, n, time, time > 0 ? calls / time : 0.0);

  static MoveList list;
  unsigned long swaps = 0;
  time = 0;
  for (int i = 0; i < n; i++) {
    // Generated outside the timed part. The captures are pseudo-legal, so some may leave the own
    // king in check.
    GenPseudoCaptures(g_wac[i], list);
    const double t0 = EvalBenchNow();
    for (int r = 0; r < kRepeat; r++)
      for (int k = 0; k < list.count; k++) sink = sink + SwapOff(g_wac[i], list.moves[k].move);
    time += EvalBenchNow() - t0;
    // The cast makes the product unsigned long; 4 captures add 12000 calls.
    swaps += (unsigned long)kRepeat * list.count;
  }
  printf("swapoff: %lu calls on the captures of %d WAC positions in %.3f s: %.0f calls/s\n",
         swaps, n, time, time > 0 ? swaps / time : 0.0);
}
}  // namespace

int EvalBenchEvalCommand(int argc, char** argv) { return EvalBenchEval(argc, argv); }
int EvalBenchSeeCommand(int argc, char** argv) { return EvalBenchSee(argc, argv); }
void EvalBenchMeasure() { EvalBenchSpeed(); }
