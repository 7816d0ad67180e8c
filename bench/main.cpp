// vexchess-bench: speed measurements and outside views of the engine's internals.
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench.h"

// Picks what the bench program runs: with no arguments it runs the standard measurements in table
// order, otherwise it looks up the first word among the commands and returns that command's
// status. The entries are declared here by hand instead of in a header, so a signature must be
// changed both here and in its own file. Helpers for error messages and test data paths are shared
// with the other bench files.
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
int SearchBenchThreads(int argc, char** argv);    // bench/search.cpp
int FilesBenchCommand(int argc, char** argv);     // bench/files.cpp
void FilesBenchMeasure();                         // bench/files.cpp

// Each subsystem's bench file defines its entries; they are listed here.
static const BenchCommandEntry kCommands[] = {
    {"eval", "eval FEN [COMPUTER_SIDE]", EvalBenchEvalCommand},
    {"see", "see FEN MOVE", EvalBenchSeeCommand},
    {"moves", "moves FEN", MovesBenchCommand},
    {"perft", "perft DEPTH FEN", PerftBenchCommand},
    {"search", "search DEPTH FEN [SECONDS]", SearchBenchRun},
    {"suite", "suite FILE DEPTH [SECONDS]", SearchBenchSuite},
    {"signature", "signature", SearchBenchSignatureCommand},
    {"threads", "threads [DEPTH]", SearchBenchThreads},
    {"pgn", "pgn FILE...", FilesBenchCommand},
    {nullptr, nullptr, nullptr},
};

static const BenchMeasure kMeasures[] = {
    PerftBenchMeasure,
    EvalBenchMeasure,
    SearchBenchMeasure,
    BookBenchMeasure,
    FilesBenchMeasure,
    nullptr,
};

// Returning the failing status lets a caller report and leave in one statement, as in "return
// bench_fail(...)".
int bench_fail(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  fputs("vexchess-bench: ", stderr);
  vfprintf(stderr, fmt, ap);
  fputc('\n', stderr);
  va_end(ap);
  return 1;
}

bool bench_testdata_path(const char* name, char* out, unsigned long size) {
  // A set variable decides alone: a file missing there gives false without trying the folders near
  // the program.
  if (const char* dir = getenv("VEX_TESTDATA_DIR")) {
    snprintf(out, size, "%s/%s", dir, name);
    return access(out, R_OK) == 0;
  }
  char exe[PATH_MAX];
  // The result is not zero-terminated, so the size leaves room for the zero stored below.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return false;
  exe[n] = '\0';
  // Climbs at most four folders, starting with the program's own, and stops at the first readable
  // file. On failure `out` may still hold the last path tried.
  for (int up = 0; up < 4; up++) {
    char* slash = strrchr(exe, '/');
    if (!slash) return false;
    *slash = '\0';
    snprintf(out, size, "%s/shared/testdata/%s", exe, name);
    if (access(out, R_OK) == 0) return true;
  }
  return false;
}

static int bench_usage() {
  fputs("usage: vexchess-bench [COMMAND ARGS...]\n", stderr);
  // The table ends with a null entry, which the loop visits too and must skip.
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
