// The book builder: its own table loaded from book.dat (or a new file), the positions of
// trusted players' moves counted in it, and the file written back whole.
#include <cerrno>
#include <cstring>

#include "book/book.h"
#include "records/game_board.h"
#include "settings/log.h"
#include "settings/replace.h"
#include "settings/text.h"

namespace {

// A new book.dat holding only the magic, put in place of a missing or foreign file.
int builder_create() {
  ReplaceFile out;
  if (my_replace_open(out, BOOK_BUILD_FILE) != 0) {
    fprintf(stderr, "Could not create %s file: %s\n", BOOK_BUILD_FILE, strerror(errno));
    return BOOK_FILE_ERROR;
  }
  const int error = fwrite(BOOK_MAGIC, 1, BOOK_MAGIC_SIZE, out.file) == BOOK_MAGIC_SIZE ? 0 : errno;
  if (my_replace_close(out, error) != 0) {
    fprintf(stderr, "Could not write to %s: %s\n", BOOK_BUILD_FILE, strerror(errno));
    return BOOK_FILE_ERROR;
  }
  Output("Created new book %s!\n", BOOK_BUILD_FILE);
  return BOOK_OK;
}

// More than 95 % of the slots in use.
bool builder_full(const BookRecord& book) {
  return 20 * uint64_t{book.count} > (uint64_t{19} << book.bits);
}

}  // namespace

int BookBuilderOpen(BookRecord& book) {
  FILE* file = BookFileOpen(BOOK_BUILD_FILE);
  if (file) {
    Output("Opened existing book!\n");
    book.bits = BOOK_BUILD_BITS;
    read_size(file);
    const int status = read_book(book, file);
    fclose(file);
    if (status == BOOK_OK) {
      Output("Read %u book positions\n", book.count);
      Output("Got %u hash collisions\n", book.collisions);
    }
    return status;
  }
  const int created = builder_create();
  if (created != BOOK_OK) return created;
  file = fopen(BOOK_BUILD_FILE, "rb");
  if (!file) {
    Output("Could not open %s for reading: %s\n", BOOK_BUILD_FILE, strerror(errno));
    return BOOK_FILE_ERROR;
  }
  book.bits = BOOK_BUILD_BITS;
  const int status = read_book(book, file);
  fclose(file);
  return status;
}

int BookBuilder(BookRecord& book, const Board& board, int result, int mover) {
  if (board.plycount > BOOK_MAX_PLY) return BOOK_TOO_DEEP;
  const uint64_t key = board.hashkey;
  BookEntry* e = book_probe(book, key);
  if (!e) return BOOK_FULL;
  if (!BookEntryEmpty(*e)) {
    book.duplicates++;
  } else {
    if (builder_full(book)) return BOOK_FULL;
    book.added++;
    book.count++;
    e->key = key;
  }
  const int won = mover == white ? GAME_WHITE_WINS : GAME_BLACK_WINS;
  const int lost = mover == white ? GAME_BLACK_WINS : GAME_WHITE_WINS;
  if (result == won)
    e->wins++;
  else if (result == lost)
    e->losses++;
  else if (result == GAME_DRAWN)
    e->draws++;
  return BOOK_OK;
}

int BookBuilderClose(BookRecord& book) {
  const int status = BookWrite(book, BOOK_BUILD_FILE);
  const int error = errno;
  Output("Got %u hash collisions\n", book.collisions);
  // The old file is still in place; the summary before must not pass for success.
  if (status != BOOK_OK)
    fprintf(stderr, "Could not write to %s: %s\n", BOOK_BUILD_FILE, strerror(error));
  BookClear(book);
  my_string_clear(&book.file_name);
  return status;
}

void BookAddGame(BookRecord& book, const Game& game) {
  const int trusted[2] = {BookTrusted(game.white_title, game.white),
                          BookTrusted(game.black_title, game.black)};
  if (!trusted[white] && !trusted[black]) return;  // nothing of this game is kept
  int moves = game.end_ply - game.start_ply;
  if (moves > GAME_MAX_MOVES) moves = GAME_MAX_MOVES;
  Board board;
  BoardFromGame(board, game, GAME_PLY_START);
  if (board.chess960) return;  // the book's keys know no Chess960 castling
  for (int i = 0; i < moves; i++) {
    MoveMake(board, game.moves[i].move);
    const int mover = board.side ^ 1;
    if (trusted[mover] && BookBuilder(book, board, game.result, mover) != BOOK_OK) return;
  }
}
