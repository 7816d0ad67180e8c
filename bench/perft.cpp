// Perft counting and the speed of move generation and make/unmake.
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "board/board.h"
#include "board/fen.h"
#include "moves/generate.h"
#include "moves/move.h"
#include "moves/perft.h"

namespace {

// Deepest depth the perft command accepts.
constexpr int kMaxPerftDepth = 20;

// Monotonic time in seconds, used only as the difference of two readings.
double PerftNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct PerftResult {
  uint64_t nodes;
  double seconds;
  // A run too short for the clock to register gives 0 instead of a division by zero.
  double nps() const { return seconds > 0 ? nodes / seconds : 0.0; }
};

PerftResult PerftTimed(Board& b, int depth) {
  double t0 = PerftNow();
  // The count is stored before the clock is read again, so the second reading is certain to follow
  // the work.
  uint64_t nodes = Perft(b, depth);
  return {nodes, PerftNow() - t0};
}

// Accepts digits only, so signs, spaces and an empty word are refused. `depth` is written only on
// success.
bool ParseDepth(const char* text, int& depth) {
  if (!*text) return false;
  long value = 0;
  for (const char* p = text; *p; p++) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    // Testing after each digit refuses "21" at its second digit and also keeps a long row of
    // digits from overflowing the value. Leading zeros pass: "007" gives 7.
    if (value > kMaxPerftDepth) return false;
  }
  depth = (int)value;
  return true;
}

// A few dozen WAC positions, used when the shared suite is not found.
const char* const kWacEmbedded[] = {
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1",
    "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1",
    "r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1",
    "5k2/6pp/p1qN4/1p1p4/3P4/2PKP2Q/PP3r2/3R4 b - - 0 1",
    "7k/p7/1R5K/6r1/6p1/6P1/8/8 w - - 0 1",
    "rnbqkb1r/pppp1ppp/8/4P3/6n1/7P/PPPNPPP1/R1BQKBNR b KQkq - 0 1",
    "r4q1k/p2bR1rp/2p2Q1N/5p2/5p2/2P5/PP3PPP/R5K1 w - - 0 1",
    "3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - - 0 1",
    "2br2k1/2q3rn/p2NppQ1/2p1P3/Pp5R/4P3/1P3PPP/3R2K1 w - - 0 1",
    "r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq - 0 1",
    "4k1r1/2p3r1/1pR1p3/3pP2p/3P2qP/P4N2/1PQ4P/5R1K b - - 0 1",
    "5rk1/pp4p1/2n1p2p/2Npq3/2p5/6P1/P3P1BP/R4Q1K w - - 0 1",
    "r2rb1k1/pp1q1p1p/2n1p1p1/2bp4/5P2/PP1BPR1Q/1BPN2PP/R5K1 w - - 0 1",
    "1R6/1brk2p1/4p2p/p1P1Pp2/P7/6P1/1P4P1/2R3K1 w - - 0 1",
    "r4rk1/ppp2ppp/2n5/2bqp3/8/P2PB3/1PP1NPPP/R2Q1RK1 w - - 0 1",
    "1k5r/pppbn1pp/4q1r1/1P3p2/2NPp3/1QP5/P4PPP/R1B1R1K1 w - - 0 1",
    "R7/P4k2/8/8/8/8/r7/6K1 w - - 0 1",
    "r1b2rk1/ppbn1ppp/4p3/1QP4q/3P4/N4N2/5PPP/R1B2RK1 w - - 0 1",
    "r2qkb1r/1ppb1ppp/p7/4p3/P1Q1P3/2P5/5PPP/R1B2KNR b kq - 0 1",
    "5rk1/1b3p1p/pp3p2/3n1N2/1P6/P1qB1PP1/3Q3P/4R1K1 w - - 0 1",
    "r1bqk2r/ppp1nppp/4p3/n5N1/2BPp3/P1P5/2P2PPP/R1BQK2R w KQkq - 0 1",
    "r3nrk1/2p2p1p/p1p1b1p1/2NpPq2/3R4/P1N1Q3/1PP2PPP/4R1K1 w - - 0 1",
    "6k1/1b1nqpbp/pp4p1/5P2/1PN5/4Q3/P5PP/1B2B1K1 b - - 0 1",
    "3R1rk1/8/5Qpp/2p5/2P1p1q1/P3P3/1P2PK2/8 b - - 0 1",
    "3r2k1/1p1b1pp1/pq5p/8/3NR3/2PQ3P/PP3PP1/6K1 b - - 0 1",
    "7k/pp4np/2p3p1/3pN1q1/3P4/Q7/1r3rPP/2R2RK1 w - - 0 1",
    "1r1r2k1/4pp1p/2p1b1p1/p3R3/RqBP4/4P3/1PQ2PPP/6K1 b - - 0 1",
    "r2q2k1/pp1rbppp/4pn2/2P5/1P3B2/6P1/P3QPBP/1R3RK1 w - - 0 1",
    "1r3r2/4q1kp/b1pp2p1/5p2/pPn1N3/6P1/P3PPBP/2QRR1K1 w - - 0 1",
    "rb3qk1/pQ3ppp/4p3/3P4/8/1P3N2/1P3PPP/3R2K1 w - - 0 1",
    "6k1/p4p1p/1p3np1/2q5/4p3/4P1N1/PP3PPP/3Q2K1 w - - 0 1",
    "8/p1q2pkp/2Pr2p1/8/P3Q3/6P1/5P1P/2R3K1 w - - 0 1",
    "7k/1b1r2p1/p6p/1p2qN2/3bP3/3Q4/P5PP/1B1R3K b - - 0 1",
    "r3r2k/2R3pp/pp1q1p2/8/3P3R/7P/PP3PP1/3Q2K1 w - - 0 1",
    "3r4/2p1rk2/1pQq1pp1/7p/1P1P4/P4P2/6PP/R1R3K1 b - - 0 1",
    "2r5/2rk2pp/1pn1pb2/pN1p4/P2P4/1N2B3/nPR1KPPP/3R4 b - - 0 1",
    "4k3/p4prp/1p6/2b5/8/2Q3P1/P2R1PKP/4q3 w - - 0 1",
    "r1br2k1/pp2bppp/2nppn2/8/2P1PB2/2N2P2/PqN1B1PP/R2Q1R1K w - - 0 1",
    "3r1r1k/1p4pp/p4p2/8/1PQR4/6Pq/P3PP2/2R3K1 b - - 0 1",
};

FILE* PerftOpenWac() {
  char path[PATH_MAX + 64];
  // When the variable is set, the result of this one open is final, even if it is null.
  if (const char* dir = getenv("VEX_TESTDATA_DIR")) {
    snprintf(path, sizeof path, "%s/wac.epd", dir);
    return fopen(path, "r");
  }
  char exe[PATH_MAX];
  // readlink does not terminate the string, so the last byte is kept for the zero added below.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return nullptr;
  exe[n] = '\0';
  // Look for shared/testdata beside each folder above the program.
  for (int up = 0; up < 4; up++) {
    // The first cut removes the program's name and each later one a folder, so /a/b/build/prog is
    // tried from /a/b/build, then /a/b.
    char* slash = strrchr(exe, '/');
    if (!slash) return nullptr;
    *slash = '\0';
    snprintf(path, sizeof path, "%s/shared/testdata/wac.epd", exe);
    if (FILE* f = fopen(path, "r")) return f;
  }
  return nullptr;
}

// The WAC positions: the shared suite when found, else the embedded ones.
std::vector<Board> PerftLoadWac(const char*& source) {
  std::vector<Board> boards;
  Board b;
  if (FILE* f = PerftOpenWac()) {
    char line[1024];
    while (fgets(line, sizeof line, f))
      if (BoardFromFen(b, line) == 0) boards.push_back(b);
    fclose(f);
  }
  // `source` is set on both paths and ends up in the printed lines, so figures from the two
  // position sets can be told apart.
  source = "wac.epd";
  // Tests the boards and not the file, so a suite that opens but yields no position also falls
  // back to the embedded ones.
  if (!boards.empty()) return boards;
  source = "embedded WAC";
  for (const char* fen : kWacEmbedded)
    if (BoardFromFen(b, fen) == 0) boards.push_back(b);
  return boards;
}

void PerftMeasureTree(const char* name, const char* fen, int depth) {
  Board b;
  BoardFromFen(b, fen);
  // The FEN is read before PerftTimed starts its clock, so the rate covers the tree walk alone.
  PerftResult r = PerftTimed(b, depth);
  printf("perft %s depth %d: %llu nodes in %.3f s: %.0f nodes/s\n", name, depth,
         (unsigned long long)r.nodes, r.seconds, r.nps());
}

void PerftMeasureGenMoves(std::vector<Board>& boards, const char* source) {
  constexpr int kRepeat = 5000;
  // The same list is filled again by each call, so earlier moves are not kept.
  static MoveList list;
  unsigned long long calls = 0;
  double t0 = PerftNow();
  for (Board& b : boards) {
    for (int r = 0; r < kRepeat; r++) GenMoves(b, list);
    // Every position counts kRepeat calls however many moves it has, so 40 positions make 200000
    // calls.
    calls += kRepeat;
  }
  double seconds = PerftNow() - t0;
  printf("genmoves: %llu calls on %zu %s positions in %.3f s: %.0f calls/s\n", calls,
         boards.size(), source, seconds, seconds > 0 ? calls / seconds : 0.0);
}

void PerftMeasureMakeUnmake(std::vector<Board>& boards, const char* source) {
  constexpr int kRepeat = 3000;
  static MoveList list;
  unsigned long long pairs = 0;
  double seconds = 0;
  for (Board& b : boards) {
    // The moves are generated once per board and outside the clock. The list stays valid through
    // all repeats because each move is taken back before the next is made.
    GenMoves(b, list);
    double t0 = PerftNow();
    for (int r = 0; r < kRepeat; r++) {
      for (int i = 0; i < list.count; i++) {
        // The record carries what MoveUnMakeS needs to restore the board, so each make must be
        // followed by the unmake with the same record.
        UndoRecord u;
        MoveMakeS(b, list.moves[i].move, u);
        MoveUnMakeS(b, u);
      }
    }
    seconds += PerftNow() - t0;
    // The total is computed from the list instead of counted in the timed loop: 30 moves give 3000
    // * 30 = 90000 pairs.
    pairs += (unsigned long long)kRepeat * list.count;
  }
  printf("makeunmake: %llu make+unmake pairs on %zu %s positions in %.3f s: %.0f pairs/s\n", pairs,
         boards.size(), source, seconds, seconds > 0 ? pairs / seconds : 0.0);
}

}  // namespace

// vexchess-bench perft DEPTH FEN: the FEN may be one word or its fields as separate words.
int PerftBenchCommand(int argc, char** argv) {
  if (argc < 2) return bench_fail("usage: perft DEPTH FEN");
  int depth;
  // The depth is checked before the tables are built, so a bad argument fails early.
  if (!ParseDepth(argv[0], depth))
    return bench_fail("malformed depth (0 to %d): %s", kMaxPerftDepth, argv[0]);
  std::string fen = argv[1];
  // Joins the remaining words with single spaces, so an unquoted FEN split by the shell into six
  // words becomes one string again.
  for (int i = 2; i < argc; i++) fen += std::string(" ") + argv[i];
  BoardInitTables();
  Board b;
  if (BoardFromFen(b, fen.c_str()) != 0) return bench_fail("malformed FEN: %s", fen.c_str());
  // A FEN can be well formed and still describe a position that cannot be played, so this second
  // check comes before the count. Any nonzero code refuses the position.
  if (int code = BoardValidate(b)) return bench_fail("invalid position (code %d): %s", code, fen.c_str());
  PerftResult r = PerftTimed(b, depth);
  printf("nodes %llu time %.3f nps %.0f\n", (unsigned long long)r.nodes, r.seconds, r.nps());
  return 0;
}

void PerftBenchMeasure() {
  // The tables come first because every measurement below reads boards from FEN.
  BoardInitTables();
  PerftMeasureTree("initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6);
  PerftMeasureTree("kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5);
  const char* source;
  std::vector<Board> boards = PerftLoadWac(source);
  // Both runs share the same boards. Make and unmake leave each board as it was, so the vector is
  // passed by reference without a copy.
  PerftMeasureGenMoves(boards, source);
  PerftMeasureMakeUnmake(boards, source);
}
