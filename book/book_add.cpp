// Compiling a PGN file into book.dat, and the book command.
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "book/book.h"
#include "files/file_commands.h"
#include "files/file_io.h"
#include "files/pgn.h"
#include "settings/input.h"
#include "settings/text.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/replace.h"
#include "settings/words.h"

namespace {

// Compiles a PGN file into the book file and handles the book command. cmd_book checks the path
// and calls BookAdd, which holds the lock while book_add_locked loads the table, feeds it each
// game, prints the summary and writes the file back. One BookRecord carries the table and the
// counters through these steps. The other command words only set options.
double now_seconds() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
}

// Frees the texts a game read from PGN holds.
void book_free_game(Game& game) {
  char** texts[] = {&game.fen,   &game.result_text, &game.event,       &game.site,
                    &game.date,  &game.round,       &game.white,       &game.black,
                    &game.white_title, &game.black_title, &game.other_tags, &game.comment};
  for (char** text : texts) my_string_clear(text);
  for (GameMove& m : game.moves) my_string_clear(&m.comment);
}

// Reads the games of the PGN file into the book, with a progress report every ten games;
// returns the number of games read.
int book_add_games(BookRecord& book, const char* path) {
  static PGNIterRecord iter;
  static Game game;
  PGNIterInit(iter);
  GameInit(game);
  int games = 0;
  // A terminal rewrites one progress line in place; a pipe or a file gets a line per report.
  const bool terminal = isatty(STDOUT_FILENO) != 0;
  if (PGNIterStart(iter, path)) {
    while (PGNIterNext(iter, game)) {
      BookAddGame(book, game);
      if (++games % 10 == 0)
        Output(terminal ? "Games processed: %d\r" : "Games processed: %d\n", games);
    }
    if (input_quit_waiting()) Output("\nStopped by quit: only the games read so far are added.\n");
  }
  PGNIterClose(iter);
  book_free_game(game);
  return games;
}

// Expects the caller to hold the lock from loading to writing; otherwise positions added by
// another run in between would be lost.
int book_add_locked(const char* path) {
  const double start = now_seconds();
  BookRecord book = {};
  const int status = BookBuilderOpen(book);
  if (status != BOOK_OK) {
    BookClear(book);
    return status;
  }
  const int games = book_add_games(book, path);
  const double elapsed = now_seconds() - start;
  Output("\n");
  // Must precede BookBuilderClose, which clears the counters through BookClear.
  BookAddReport(book, games, elapsed);
  return BookBuilderClose(book);
}

}  // namespace

void BookAddReport(const BookRecord& book, int games, double elapsed) {
  if (elapsed < 0.5) elapsed = 1;
  const unsigned scanned = book.added + book.duplicates;
  Output("Time = %.0f seconds\n", elapsed);
  Output("Games compiled: %d\n", games);
  Output("Games per second: %f\n", games / elapsed);
  Output("Positions scanned: %u\n", scanned);
  Output("Positions per second: %f\n", scanned / elapsed);
  Output("New & unique added: %u positions\n", book.added);
  // A position already held is no new entry, but the game's result counts in it.
  Output("Already in the book (results added): %u positions\n", book.duplicates);
}

// Compiles under the book file's lock, so that two runs at once take turns instead of one
// writing over what the other added.
int BookAdd(const char* path) {
  ReplaceLock lock;
  if (my_replace_lock(lock, BOOK_BUILD_FILE) != 0) {
    fprintf(stderr, "Could not lock %s (%s): %s\n", BOOK_BUILD_FILE, lock.path,
            my_replace_lock_error(errno));
    fprintf(stderr, "%s is left as it was.\n", BOOK_BUILD_FILE);
    return BOOK_FILE_ERROR;
  }
  const int status = book_add_locked(path);
  my_replace_unlock(lock);
  // Printed after the lock is released, for a failed load as well as a failed write.
  if (status != BOOK_OK) fprintf(stderr, "%s is left as it was.\n", BOOK_BUILD_FILE);
  return status;
}

void BookUseBuilt() {
  OptionSet(Option, "BookFile", BOOK_BUILD_FILE);
  BookSetFile(Book, BOOK_BUILD_FILE);
}

void cmd_book() {
  if (tokeneq(token[1], "add")) {
    const char* path = token[2];
    if (path[0] == '\0')
      Output("The syntax to add a new book is:\n\n\tbook add file.pgn\n");
    else if (access(path, R_OK) != 0 || FileIsSpecial(path))
      FileReportOpenError(path);  // book.dat stays as it was
    else if (BookAdd(path) == BOOK_OK)
      BookUseBuilt();
  } else if (tokeneq(token[1], "on")) {
    OptionSet(Option, "Book", "true");
    Output("book now on.\n");
  } else if (tokeneq(token[1], "off")) {
    OptionSet(Option, "Book", "false");
    Output("book now off.\n");
  } else if (tokeneq(token[1], "best")) {
    OptionSet(Option, "BookRandom", "false");
    Output("book now best.\n");
  } else if (tokeneq(token[1], "random")) {
    OptionSet(Option, "BookRandom", "true");
    Output("book now random.\n");
  }
}
