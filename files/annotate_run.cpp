// The files of an annotate run: IN read twice (once by the PGN scanner, once to copy its text
// as it was), the annotations written in between at the places the scanner found, all into
// a temporary file that becomes OUT only when everything is written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "files/annotate.h"
#include "files/file_io.h"
#include "files/pgn_scan.h"
#include "records/version.h"
#include "search/clock.h"
#include "settings/input.h"
#include "settings/log.h"

namespace {

// True when both paths name the same file (or the same path when OUT does not exist yet).
bool AnnotateSameFile(const char* in, const char* out) {
  struct stat a, b;
  if (stat(out, &b) != 0) return strcmp(in, out) == 0;
  return stat(in, &a) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why IN cannot be read.
const char* AnnotateReadError(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return strerror(errno);
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  FILE* file = fopen(path, "rb");
  if (!file) return strerror(errno);
  fclose(file);
  return "it changed while it was opened";
}

// A temporary file in OUT's directory, so that the rename stays on one file system.
FILE* AnnotateTempFile(const char* out, char* temp, size_t size) {
  snprintf(temp, size, "%s.XXXXXX", out);
  const int fd = mkstemp(temp);
  if (fd < 0) return nullptr;
  fchmod(fd, 0644);
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlink(temp);
  }
  return file;
}

// Games in IN as a person counts them, for the progress line: tag sections.
int AnnotateCountGames(const char* path) {
  FILE* file = FileOpenRead(path);
  if (!file) return 0;
  int games = 0, in_tags = 0, line_start = 1, c;
  while ((c = getc(file)) != EOF) {
    if (line_start && c != '\n' && c != '\r') {
      if (c == '[' && !in_tags) games++;
      in_tags = c == '[';
    }
    line_start = c == '\n';
  }
  fclose(file);
  return games;
}

void AnnotateWrite(AnnotateRun& run, const char* text, size_t size) {
  if (size > 0 && fwrite(text, 1, size, run.out) != size) run.write_failed = 1;
}

void AnnotateWriteText(AnnotateRun& run, const char* text) { AnnotateWrite(run, text, strlen(text)); }

// Copies IN's bytes up to `offset` (not included).
void AnnotateCopyTo(AnnotateRun& run, int64_t offset) {
  char chunk[16384];
  while (run.copied < offset) {
    int64_t want = offset - run.copied;
    if (want > static_cast<int64_t>(sizeof chunk)) want = sizeof chunk;
    const size_t got = fread(chunk, 1, static_cast<size_t>(want), run.copy);
    if (got == 0) {
      run.write_failed = 1;  // IN changed under the run
      run.copied = offset;
      return;
    }
    AnnotateWrite(run, chunk, got);
    run.last = chunk[got - 1];
    run.copied += static_cast<int64_t>(got);
  }
}

void AnnotateCopyRest(AnnotateRun& run) {
  char chunk[16384];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, run.copy)) > 0) AnnotateWrite(run, chunk, got);
}

// The Annotator tag: appended to the game's own, else a tag line of its own after the last
// tag (in the file's line breaks), else a tag section before a game that has none.
void AnnotateWriteAnnotator(AnnotateRun& run) {
  char tag[128];
  const PGNPlaces& p = run.places;
  if (p.annotator_end >= 0) {
    AnnotateCopyTo(run, p.annotator_end);
    snprintf(tag, sizeof tag, "; %s %s", VEX_PROGRAM_NAME, VEX_PROGRAM_VERSION);
  } else if (p.tags_end >= 0) {
    AnnotateCopyTo(run, p.tags_end);
    // Written before the line break: a CR copied already ends this line, and one more
    // ends the new line.
    snprintf(tag, sizeof tag, "\n[Annotator \"%s %s\"]%s", VEX_PROGRAM_NAME,
             VEX_PROGRAM_VERSION, run.last == '\r' ? "\r" : "");
  } else {
    AnnotateCopyTo(run, p.game_start);
    snprintf(tag, sizeof tag, "[Annotator \"%s %s\"]\n\n", VEX_PROGRAM_NAME, VEX_PROGRAM_VERSION);
  }
  AnnotateWriteText(run, tag);
}

// A move's own glyph: a suffix such as "!" or "?" on its token, or a NAG from $1 to $6 first
// after it.
bool AnnotateOwnGlyph(const AnnotateRun& run, int index) {
  if (run.last == '!' || run.last == '?') return true;
  const char* comment = run.game.moves[index].comment;
  return comment && comment[0] == '$' && comment[1] >= '1' && comment[1] <= '6' &&
         (comment[2] < '0' || comment[2] > '9');
}

void AnnotateWriteGame(AnnotateRun& run) {
  AnnotateWriteAnnotator(run);
  const Game& game = run.game;
  char text[2048];
  for (int ply = game.start_ply; ply < game.end_ply; ply++) {
    const int index = ply - game.start_ply;
    if (!run.notes[index].annotated) continue;
    AnnotateCopyTo(run, run.places.move_end[index]);
    AnnotateMoveText(run, ply, AnnotateOwnGlyph(run, index), text, sizeof text);
    AnnotateWriteText(run, text);
  }
  AnnotateCopyTo(run, run.game_end);
}

void AnnotateCount(AnnotateRun& run) {
  const Game& game = run.game;
  for (int i = 0; i < game.end_ply - game.start_ply; i++) {
    if (!run.notes[i].annotated) continue;
    run.moves++;
    run.marks[run.notes[i].mark]++;
  }
}

const char* AnnotateExtension(const char* path) {
  const char* slash = strrchr(path, '/');
  const char* dot = strrchr(path, '.');
  return dot && (!slash || dot > slash + 1) ? dot : path + strlen(path);
}

}  // namespace

void AnnotateChartPath(const char* out, int number, char* path, size_t size) {
  const char* ext = AnnotateExtension(out);
  const bool pgn = strcasecmp(ext, ".pgn") == 0;
  const int stem = static_cast<int>(pgn ? ext - out : static_cast<long>(strlen(out)));
  snprintf(path, size, "%.*s-%d.svg", stem, out, number);
}

int AnnotateOpen(AnnotateRun& run, const AnnotateSettings& settings) {
  run.settings = settings;
  run.read = run.copy = run.out = nullptr;
  if (AnnotateSameFile(settings.in, settings.out)) {
    Output("annotate: OUT must be another file than IN (%.*s)\n", 1000, settings.in);
    return 1;
  }
  run.read = FileOpenRead(settings.in);
  if (run.read) run.copy = FileOpenRead(settings.in);
  if (!run.copy) {
    if (run.read) fclose(run.read);
    Output("annotate: cannot read %.*s: %s\n", 1000, settings.in, AnnotateReadError(settings.in));
    return 1;
  }
  struct stat st;
  const bool directory = stat(settings.out, &st) == 0 && S_ISDIR(st.st_mode);
  run.out = directory ? nullptr : AnnotateTempFile(settings.out, run.temp, sizeof run.temp);
  if (directory) errno = EISDIR;
  if (!run.out) {
    Output("annotate: cannot write %.*s: %s\n", 1000, settings.out, strerror(errno));
    fclose(run.read);
    fclose(run.copy);
    return 1;
  }
  PGNScannerInit(run.scanner, run.read);
  run.scanner.places = &run.places;
  run.copied = 0;
  run.last = '\n';
  run.write_failed = 0;
  run.pending = 0;
  run.number = 0;
  run.games_estimate = AnnotateCountGames(settings.in);
  run.progress = Protocol.console && isatty(STDOUT_FILENO);
  run.stopped = 0;
  run.games = run.unreadable = run.untouched = run.moves = 0;
  run.nodes = 0;
  memset(run.marks, 0, sizeof run.marks);
  TimerStart(run.start);
  return 0;
}

int AnnotateNextGame(AnnotateRun& run) {
  for (;;) {
    if (input_quit_waiting()) run.stopped = 1;
    if (run.stopped || run.write_failed) return 0;
    PGNScanResult result = run.pending ? run.pending_result : PGNScanGame(run.scanner, run.game);
    run.pending = 0;
    if (result == PGN_SCAN_END || run.scanner.stopped) {
      run.stopped = run.scanner.stopped;
      return 0;
    }
    run.number++;
    run.game_end = PGNOffset(run.scanner);
    if (result == PGN_SCAN_COMPLETE) return 1;
    // What follows a game in error up to the next tag section is the rest of that game.
    for (;;) {
      result = PGNScanGame(run.scanner, run.game);
      if (result == PGN_SCAN_END || run.scanner.stopped) break;
      if (run.places.tags_seen) {
        run.pending = 1;
        run.pending_result = result;
        break;
      }
      run.game_end = PGNOffset(run.scanner);
    }
    Output("annotate: game %d cannot be read: copied as it was\n", run.number);
    run.unreadable++;
    AnnotateCopyTo(run, run.game_end);
    if (run.scanner.stopped) {
      run.stopped = 1;
      return 0;
    }
  }
}

void AnnotateGame(AnnotateRun& run) {
  AnnotateChooseMoves(run);
  bool any = false;
  for (int i = 0; i < run.game.end_ply - run.game.start_ply && !any; i++) any = run.notes[i].annotated;
  // A game with no move to look at (another player's, or all book) stays as it was.
  if (!any) {
    AnnotateCopyTo(run, run.game_end);
    run.untouched++;
    return;
  }
  AnnotateSearchGame(run);
  AnnotateMarkMoves(run);
  AnnotateWriteGame(run);
  AnnotateCount(run);
  run.games++;
  char path[FILE_PATH_MAX + 32];
  AnnotateChartPath(run.settings.out, run.number, path, sizeof path);
  if (AnnotateChart(run, path)) Output("annotate: cannot write %.*s\n", 1000, path);
}

int AnnotateClose(AnnotateRun& run) {
  if (run.progress) printf("\r%60s\r", "");
  if (!run.write_failed) AnnotateCopyRest(run);
  if (fclose(run.out) != 0) run.write_failed = 1;
  fclose(run.read);
  fclose(run.copy);
  run.scanner.file = nullptr;
  PGNScannerFree(run.scanner);
  if (run.write_failed || rename(run.temp, run.settings.out) != 0) {
    unlink(run.temp);
    // The charts go with the file they belong to.
    for (int number = 1; number <= run.number; number++) {
      char path[FILE_PATH_MAX + 32];
      AnnotateChartPath(run.settings.out, number, path, sizeof path);
      unlink(path);
    }
    Output("annotate: cannot write %.*s: nothing written\n", 1000, run.settings.out);
    return 1;
  }
  const double seconds = TimerElapsed(run.start);
  if (run.stopped)
    Output("annotate: stopped by quit after game %d: the games after it are copied as they were\n",
           run.number);
  Output("annotate: %d games annotated, %d unreadable, %d without moves to annotate, %d moves, "
         "%d ?? %d ? %d ?!, %.1f seconds, %llu nodes\n", run.games, run.unreadable, run.untouched, run.moves,
         run.marks[ANNOTATE_BLUNDER], run.marks[ANNOTATE_MISTAKE], run.marks[ANNOTATE_DUBIOUS],
         seconds, run.nodes);
  return 0;
}
