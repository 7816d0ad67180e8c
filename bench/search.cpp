// The search seen from outside: one search with its thinking lines, and the fixed-depth
// node count over a set of positions that signs every change of the search.
#include <sched.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench.h"
#include "board/board.h"
#include "board/fen.h"
#include "eval/eval.h"
#include "moves/notation.h"
#include "records/search_records.h"
#include "search/clock.h"
#include "search/helpers.h"
#include "search/root.h"
#include "search/table.h"
#include "settings/flags.h"
#include "settings/option.h"

namespace {

// Opening, middlegame and endgame positions from the perft suite, WAC and Bratko-Kopec.
const char* const kSignaturePositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1",
    "r4rk1/ppp2ppp/2n5/2bqp3/8/P2PB3/1PP1NPPP/R2Q1RK1 w - - 0 1",
    "rb3qk1/pQ3ppp/4p3/3P4/8/1P3N2/1P3PPP/3R2K1 w - - 0 1",
    "r1bqr1k1/pp1nb1p1/4p2p/3p1p2/3P4/P1N1PNP1/1PQ2PP1/3RKB1R w K - 0 1",
    "3qrbk1/ppp1r2n/3pP2p/3P4/2P4P/1P3Q2/PB6/R4R1K w - - 0 1",
    "r1b1qrk1/2p2ppp/pb1pnn2/1p2pNB1/3PP3/1BP5/PP2QPPP/RN1R2K1 w - - 0 1",
    "2qr2k1/4b1p1/2p2p1p/1pP1p3/p2nP3/PbQNB1PP/1P3PK1/4RB2 b - - 0 1",
    "6k1/5p1p/2bP2pb/4p3/2P5/1p1pNPPP/1P1Q1BK1/1q6 b - - 0 1",
    "8/3b2kp/4p1p1/pr1n4/N1N4P/1P4P1/1K3P2/3R4 w - - 0 1",
    "r3r1k1/5pp1/p1p4p/2Pp4/8/q1NQP1BP/5PP1/4K2R b K - 0 1",
    "rr4k1/p1pq2pp/Q1n1pn2/2bpp3/4P3/2PP1NN1/PP3PPP/R1B1K2R b KQ - 0 1",
    "2b2rk1/p1p4p/2p1p1p1/br2N1Q1/1p2q3/8/PB3PPP/3R1RK1 w - - 0 1",
    "3r1rk1/1pb1qp1p/2p3p1/p7/P2Np2R/1P5P/1BP2PP1/3Q1BK1 w - - 0 1",
    "2kr4/ppp3Pp/4RP1B/2r5/5P2/1P6/P2p4/3K4 w - - 0 1",
    "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1",
    "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1",
    "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1",
    "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - - 0 1",
    "3rr1k1/pp3pp1/1qn2np1/8/3p4/PP1R1P2/2P1NQPP/R1B3K1 b - - 0 1",
    "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
    "8/8/1p1k4/3p4/1P1K4/8/8/8 w - - 0 1",
    "8/5pk1/6p1/8/3R4/6PK/r4P2/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
};

// Tables, options, a cleared pawn table and a fresh transposition table of the default size.
int SearchBenchSetUp() {
  static bool tables = false;
  if (!tables) {
    BoardInitTables();
    OptionInit(Option);
    if (PawnTabAlloc() != 0) return bench_fail("not enough memory for the pawn hash table");
    tables = true;
  }
  PTClear();
  TTableSetSize(TTable, 2048);
  return 0;
}

// A whole decimal number within lo .. hi.
bool SearchBenchNumber(const char* text, long lo, long hi, long& out) {
  char* end = nullptr;
  errno = 0;
  const long v = strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Limits for a search of `board`: a depth, or a fixed time per move. With a depth alone the
// clock is so long that only the depth ends the search.
void SearchBenchParams(const Board& board, int depth, int seconds, SearchParams& params) {
  memset(&params, 0, sizeof(params));
  params.depth_limit = depth;
  params.move_time = seconds;
  params.time_left[0] = params.time_left[1] = 1e7f;
  params.computer_side = board.side;
  params.root_side = board.side;
}

int SearchBenchCommand(int argc, char** argv) {
  if (argc < 2 || argc > 3) return bench_fail("usage: search DEPTH FEN [SECONDS]");
  long depth = 0, seconds = 0;
  if (!SearchBenchNumber(argv[0], 0, 149, depth))
    return bench_fail("depth must be a whole number from 0 to 149: %s", argv[0]);
  if (argc == 3 && !SearchBenchNumber(argv[2], 1, 86400, seconds))
    return bench_fail("seconds must be a whole number from 1 to 86400: %s", argv[2]);
  if (argc == 2 && depth == 0) return bench_fail("a search needs a depth or a time");
  if (SearchBenchSetUp() != 0) return 1;
  static Board board;
  if (BoardFromFen(board, argv[1]) != 0) return bench_fail("malformed FEN: %s", argv[1]);
  SearchParams params;
  SearchBenchParams(board, static_cast<int>(depth), static_cast<int>(seconds), params);
  flags |= FLAG_POST;
  SearchStats stats;
  SearchStatsInit(stats);
  Iterate(board, params, stats);
  const unsigned long nodes = stats.nodes + stats.qnodes;
  const double nps = stats.elapsed > 0 ? nodes / stats.elapsed : 0.0;
  printf("bestmove %s score %d nodes %lu time %.2f nps %.0f\n",
         stats.root_move ? AlgbrMove(stats.root_move) : "none", stats.root_score, nodes,
         stats.elapsed, nps);
  return 0;
}

}  // namespace

int SearchBenchRun(int argc, char** argv) { return SearchBenchCommand(argc, argv); }

// Total nodes (of all threads) of a fixed-depth search over the positions, each with a fresh
// table of the default size, or with the table there is, emptied (`keep_size`).
unsigned long SearchBenchSignature(int depth, double& seconds, bool keep_size = false) {
  unsigned long total = 0;
  seconds = 0;
  for (const char* fen : kSignaturePositions) {
    if (keep_size) {
      PTClear();
      TTableZero(TTable);
    } else if (SearchBenchSetUp() != 0) {
      return 0;
    }
    static Board board;
    BoardFromFen(board, fen);
    SearchParams params;
    SearchBenchParams(board, depth, 0, params);
    SearchStats stats;
    Iterate(board, params, stats);
    total += stats.nodes + stats.qnodes + HelpersNodes();
    seconds += stats.elapsed;
  }
  return total;
}

constexpr int kSignatureDepth = 7;
void SearchBenchMeasure();

int SearchBenchSignatureCommand(int argc, char** argv) {
  (void)argv;
  if (argc != 0) return bench_fail("usage: signature");
  SearchBenchMeasure();
  return 0;
}

void SearchBenchMeasure() {
  double seconds = 0;
  const unsigned long nodes = SearchBenchSignature(kSignatureDepth, seconds);
  const int count = static_cast<int>(sizeof kSignaturePositions / sizeof kSignaturePositions[0]);
  printf("search: %d positions, depth %d: %lu nodes in %.2f s, %.0f nodes/s\n", count,
         kSignatureDepth, nodes, seconds, seconds > 0 ? nodes / seconds : 0.0);
  printf("Bench: %lu\n", nodes);
}

namespace {

// SAN without check and mate signs.
void SearchBenchBareSan(char* san) {
  size_t n = strlen(san);
  while (n > 0 && (san[n - 1] == '+' || san[n - 1] == '#')) san[--n] = '\0';
}

// 1 when the SAN of the move equals one of the space-separated moves of `bm`.
int SearchBenchIsBest(const char* san, const char* bm) {
  char word[EPDBestMoveSize];
  const char* p = bm;
  while (*p) {
    while (*p == ' ') p++;
    size_t n = 0;
    while (p[n] && p[n] != ' ' && n + 1 < sizeof word) n++;
    if (n == 0) break;
    memcpy(word, p, n);
    word[n] = '\0';
    SearchBenchBareSan(word);
    if (strcmp(word, san) == 0) return 1;
    p += n;
  }
  return 0;
}

}  // namespace

// suite FILE DEPTH [SECONDS]: searches every position of an EPD file and counts those whose
// chosen move is one of the bm moves.
int SearchBenchSuite(int argc, char** argv) {
  if (argc < 2 || argc > 3) return bench_fail("usage: suite FILE DEPTH [SECONDS]");
  long depth = 0, seconds = 0;
  if (!SearchBenchNumber(argv[1], 0, 149, depth))
    return bench_fail("depth must be a whole number from 0 to 149: %s", argv[1]);
  if (argc == 3 && !SearchBenchNumber(argv[2], 1, 86400, seconds))
    return bench_fail("seconds must be a whole number from 1 to 86400: %s", argv[2]);
  if (argc == 2 && depth == 0) return bench_fail("a search needs a depth or a time");
  FILE* f = fopen(argv[0], "r");
  if (f == nullptr) return bench_fail("cannot open %s", argv[0]);
  char line[1024];
  int total = 0, solved = 0;
  unsigned long nodes = 0;
  double elapsed = 0;
  while (fgets(line, sizeof line, f)) {
    static Board board;
    char bm[EPDBestMoveSize] = "", id[EPDIdSize] = "";
    if (SearchBenchSetUp() != 0) break;  // the board tables, before the first line is read
    if (ParseEPDCode(board, line, bm, id) != 0 || bm[0] == '\0') continue;
    SearchParams params;
    SearchBenchParams(board, static_cast<int>(depth), static_cast<int>(seconds), params);
    SearchStats stats;
    Iterate(board, params, stats);
    char san[MoveSANSize];
    MoveToSAN(board, stats.root_move, san);
    SearchBenchBareSan(san);
    const int ok = SearchBenchIsBest(san, bm);
    total++;
    solved += ok;
    nodes += stats.nodes + stats.qnodes;
    elapsed += stats.elapsed;
    printf("%s %s %s (bm %s)\n", id, ok ? "solved" : "missed", san, bm);
  }
  fclose(f);
  printf("solved %d of %d, %lu nodes in %.2f s, %.0f nodes/s\n", solved, total, nodes, elapsed,
         elapsed > 0 ? nodes / elapsed : 0.0);
  return 0;
}

namespace {

constexpr int kThreadsDepth = 10;
const int kThreadCounts[] = {1, 2, 4, 8};

struct ThreadsFigures {
  unsigned long nodes;  // of all threads
  double seconds;       // to reach the depth, summed over the positions
};

// The signature positions searched to `depth` on `threads` threads, each from an empty
// table of 16 MB.
ThreadsFigures SearchBenchThreadsRun(int threads, int depth) {
  ThreadsFigures f{0, 0};
  HelpersSetThreads(threads);
  f.nodes = SearchBenchSignature(depth, f.seconds, true);
  return f;
}

}  // namespace

// The cores the process may run on (a taskset or a container may allow fewer than the
// machine has); the online count when that cannot be read.
static long SearchBenchCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return CPU_COUNT(&allowed);
  return sysconf(_SC_NPROCESSORS_ONLN);
}

// threads [DEPTH]: nodes per second and time to a fixed depth on 1, 2, 4 and 8 threads, up
// to the number of cores the process may use, against one thread.
int SearchBenchThreads(int argc, char** argv) {
  long depth = kThreadsDepth;
  if (argc > 1) return bench_fail("usage: threads [DEPTH]");
  if (argc == 1 && !SearchBenchNumber(argv[0], 1, 149, depth))
    return bench_fail("depth must be a whole number from 1 to 149: %s", argv[0]);
  if (SearchBenchSetUp() != 0) return 1;
  if (!TTableTrySetSizeMb(TTable, 16)) return bench_fail("not enough memory for the table");
  const long cores = SearchBenchCores();
  const int count = static_cast<int>(sizeof kSignaturePositions / sizeof kSignaturePositions[0]);
  printf("threads: %d positions, depth %ld, %ld cores this process may use (of %ld online)\n",
         count, depth, cores, sysconf(_SC_NPROCESSORS_ONLN));
  ThreadsFigures one{0, 0};
  for (int threads : kThreadCounts) {
    if (threads > 1 && threads > cores) break;
    const ThreadsFigures f = SearchBenchThreadsRun(threads, static_cast<int>(depth));
    if (threads == 1) one = f;
    const double nps = f.seconds > 0 ? f.nodes / f.seconds : 0.0;
    const double nps_one = one.seconds > 0 ? one.nodes / one.seconds : 0.0;
    printf("threads %d: %lu nodes, %.0f nodes/s (x%.2f), time to depth %.2f s (x%.2f), %ld cores\n",
           threads, f.nodes, nps, nps_one > 0 ? nps / nps_one : 0.0, f.seconds,
           one.seconds > 0 ? f.seconds / one.seconds : 0.0, cores);
  }
  HelpersSetThreads(1);
  HelpersEnd();
  return 0;
}
