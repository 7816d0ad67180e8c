// Reading PGN game collections: games per second, every move parsed, checked legal and
// played, and the memory the reader holds while it reads.
#include <sys/resource.h>
#include <time.h>

#include <cstdio>

#include "bench/bench.h"
#include "board/board.h"
#include "files/pgn.h"
#include "records/protocol.h"

namespace {

double FilesNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// The highest resident size of the process so far, which Linux gives in kilobytes. It never falls,
// so a difference shows only growth beyond every earlier peak, and a second file may well report
// 0.
long FilesPeakKilobytes() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Both records are shared by all measurements and reused for each game; FilesSetUp must have run
// GameInit before the first read.
PGNIterRecord iter;
Game game;

// Reads every game of the file and prints the figures; 1 when it cannot be opened.
int FilesMeasurePGN(const char* label, const char* path) {
  PGNIterInit(iter);
  if (!PGNIterStart(iter, path)) return 1;
  const long peak_before = FilesPeakKilobytes();
  long games = 0, plies = 0;
  const double start = FilesNow();
  while (PGNIterNext(iter, game)) {
    games++;
    // Counts only the plies played in the file: a game running from ply 10 to ply 50 adds 40.
    plies += game.end_ply - game.start_ply;
  }
  // Read before closing, so the time covers only the iteration.
  const double seconds = FilesNow() - start;
  PGNIterClose(iter);
  printf("pgn %s: %ld games (%ld plies) in %.3f s: %.0f games/s, %.0f plies/s; peak memory grew %ld KB\n",
         label, games, plies, seconds, seconds > 0 ? games / seconds : 0.0,
         seconds > 0 ? plies / seconds : 0.0, FilesPeakKilobytes() - peak_before);
  return 0;
}

void FilesSetUp() {
  static bool ready = false;
  if (ready) return;
  BoardInitTables();
  GameInit(game);
  ready = true;
}

}  // namespace

void FilesBenchMeasure() {
  FilesSetUp();
  static const char* const kCollections[] = {"pgn/twic0920.pgn", "pgn/carlsen.pgn"};
  for (const char* name : kCollections) {
    char path[4096];
    // The path is used only if the lookup succeeded; a file that is found but cannot be opened
    // gets the same message.
    if (!bench_testdata_path(name, path, sizeof path) || FilesMeasurePGN(name, path) != 0)
      printf("pgn: %s not found (set VEX_TESTDATA_DIR)\n", name);
  }
  printf("pgn reader state: %zu bytes (iterator with its buffer) + %zu bytes (game record)\n",
         sizeof(PGNIterRecord), sizeof(Game));
}

int FilesBenchCommand(int argc, char** argv) {
  if (argc < 1) return bench_fail("pgn: no file given");
  FilesSetUp();
  // Stops at the first file that cannot be opened; figures for earlier files are already printed.
  for (int i = 0; i < argc; i++)
    if (FilesMeasurePGN(argv[i], argv[i]) != 0) return bench_fail("pgn: cannot open %s", argv[i]);
  return 0;
}
