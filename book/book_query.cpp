// Book lookup during play: loading the play book on its first query, the book moves of a
// position with their scores, the engine's pick among them, and the bk command.
#include <sys/stat.h>

#include "book/book.h"
#include "moves/generate.h"
#include "moves/notation.h"
#include "records/game_board.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/text.h"

namespace {

// What the registry stores for a file option without a file.
constexpr const char* kNoFile = "<empty>";

// Table size for `positions`: between 2 and 4 slots for every 1.06 positions.
int bits_for(uint64_t positions) {
  const uint64_t e = static_cast<uint64_t>(static_cast<double>(positions) * 1.06);
  int digits = 0;
  for (uint64_t v = e; v != 0; v >>= 1) digits++;
  return 1 + digits;
}

// The positions a header may claim: no more than the records that follow it.
uint64_t header_positions(FILE* file, uint32_t claimed) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return claimed;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  const uint64_t records = size > BOOK_HEADER_SIZE ? (size - BOOK_HEADER_SIZE) / BOOK_RECORD_SIZE : 0;
  return claimed < records ? claimed : records;
}

int book_load(BookRecord& book) {
  FILE* file = BookFileOpen(book.file_name);
  if (!file) return BOOK_MISSING;
  OutputConsole("Loading book from %s.\n", book.file_name);
  book.bits = bits_for(header_positions(file, read_size(file)));
  const int status = read_book(book, file);
  fclose(file);
  if (status != BOOK_OK) {
    BookClear(book);
    return status;
  }
  OutputConsole("%d hash collisions... \n", book.collisions);
  return BOOK_OK;
}

}  // namespace

int BookScore(const BookEntry& entry) {
  const int w = entry.wins, l = entry.losses, d = entry.draws;
  const int games = w + l + d;
  return (100 * (w + d / 2)) / (games > 1 ? games : 1) + w / 2;
}

int BookQuery(BookRecord& book, Board& board, MoveList& list) {
  list.count = 0;
  if (!book.table) {
    const int polyglot = PolyglotCheck(book.polyglot, book.file_name);
    if (polyglot == POLYGLOT_READY) return PolyglotQuery(book.polyglot, board, list);
    // A file that is no Polyglot book is read as book.dat, with that reader's messages.
    (void)polyglot;
    const int status = book_load(book);
    if (status != BOOK_OK) return status;
  }
  MoveList legal;
  GenMoves(board, legal);
  int found = 0;
  for (int i = 0; i < legal.count; i++) {
    Move m = legal.moves[i].move;
    UndoRecord undo;
    MoveMakeS(board, m, undo);
    const uint64_t key = board.hashkey;
    MoveUnMakeS(board, undo);
    const BookEntry* entry = BookLookup(book, key);
    if (!entry) continue;
    list.moves[found].move = legal.moves[i].move;
    list.moves[found].score = BookScore(*entry);
    if (++found == BOOK_MAX_RESULTS) {
      OutputConsole(" Too many matches in book.\n\n");
      break;
    }
  }
  list.count = found;
  return BOOK_OK;
}

Move BookChooseMove(Board& board, MoveList& list) {
  list.count = 0;
  if (!OptionGetBool(Option, "Book")) return 0;
  // The books' keys know no Chess960 castling: such games play without them.
  if (board.chess960) return 0;
  BookQuery(Book, board, list);
  const MoveEntry* pick =
      OptionGetBool(Option, "BookRandom") ? MoveListPickRandom(list) : MoveListPickBest(list);
  if (!pick) return 0;
  const Move move = pick->move;
  OutputConsole("BookMove!\n");
  if (OutputIsConsole()) BookShow(Book, board, list);
  return move;
}

void BookShow(const BookRecord& book, Board& board, const MoveList& list) {
  if (book.polyglot.state == POLYGLOT_READY)
    PolyglotShow(board, list);
  else
    MoveListShow(board, list);
}

void BookStartup() {
  BookClear(Book);
  if (my_string_equal(OptionGet(Option, "BookFile"), kNoFile)) {
    const char* found = BookFind();
    OptionSet(Option, "BookFile", found ? found : kNoFile);
  }
  BookSetFile(Book, OptionGet(Option, "BookFile"));
}

void cmd_bk() {
  Board board;
  BoardFromGame(board, Protocol.game, GAME_PLY_END);
  // Play takes no book move in such a game (BookChooseMove): none is listed.
  if (board.chess960) {
    Output("The book is not used in Chess960 games.\n");
    return;
  }
  MoveList list;
  list.count = 0;
  if (OptionGetBool(Option, "Book")) BookQuery(Book, board, list);
  BookShow(Book, board, list);
}
