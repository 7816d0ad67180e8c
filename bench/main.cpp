// vexchess-bench: speed measurements and outside views of the engine's internals.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "bench/bench.h"

void BookBenchMeasure();                          // bench/book.cpp
int EvalBenchEvalCommand(int argc, char** argv);  // bench/eval.cpp
int EvalBenchSeeCommand(int argc, char** argv);   // bench/eval.cpp
void EvalBenchMeasure();                          // bench/eval.cpp
int MovesBenchCommand(int argc, char** argv);     // bench/moves.cpp
int PerftBenchCommand(int argc, char** argv);     // bench/perft.cpp
void PerftBenchMeasure();                         // bench/perft.cpp
int SearchBenchRun(int argc, char** argv);        // bench/search.cpp
void SearchBenchMeasure();                        // bench/search.cpp
int SearchBenchSuite(int argc, char** argv);      // bench/search.cpp
int SearchBenchSignatureCommand(int argc, char** argv);  // bench/search.cpp

// Each subsystem's bench file defines its entries; they are listed here.
static const BenchCommandEntry kCommands[] = {
    {"eval", "eval FEN [COMPUTER_SIDE]", EvalBenchEvalCommand},
    {"see", "see FEN MOVE", EvalBenchSeeCommand},
    {"moves", "moves FEN", MovesBenchCommand},
    {"perft", "perft DEPTH FEN", PerftBenchCommand},
    {"search", "search DEPTH FEN [SECONDS]", SearchBenchRun},
    {"suite", "suite FILE DEPTH [SECONDS]", SearchBenchSuite},
    {"signature", "signature", SearchBenchSignatureCommand},
    {nullptr, nullptr, nullptr},
};

static const BenchMeasure kMeasures[] = {
    PerftBenchMeasure,
    EvalBenchMeasure,
    SearchBenchMeasure,
    BookBenchMeasure,
    nullptr,
};

int bench_fail(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  fputs("vexchess-bench: ", stderr);
  vfprintf(stderr, fmt, ap);
  fputc('\n', stderr);
  va_end(ap);
  return 1;
}

static int bench_usage() {
  fputs("usage: vexchess-bench [COMMAND ARGS...]\n", stderr);
  for (const BenchCommandEntry& c : kCommands)
    if (c.name) fprintf(stderr, "       vexchess-bench %s\n", c.usage);
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    for (BenchMeasure m : kMeasures)
      if (m) m();
    return 0;
  }
  for (const BenchCommandEntry& c : kCommands)
    if (c.name && strcmp(c.name, argv[1]) == 0) return c.run(argc - 2, argv + 2);
  return bench_usage();
}
