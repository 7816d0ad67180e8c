// Any bytes as a book file: loading must stay inside the table and end, and whatever loads
// must give legal book moves within the result limit, count every whole record, and
// survive being written out and read back unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "board/fen.h"
#include "book/book.h"
#include "moves/generate.h"
#include "settings/log.h"
#include "settings/text.h"

namespace {

char work_dir[] = "/tmp/fuzz_book.XXXXXX";
Board positions[2];

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "fuzz_book: %s\n", what);
  abort();
}

void RemoveWorkDir() {
  unlink("book.dat");
  unlink("copy.dat");
  rmdir(work_dir);
}

void CheckQuery(BookRecord& book, Board& board) {
  MoveList list;
  const int status = BookQuery(book, board, list);
  Check(status == BOOK_OK || status == BOOK_MISSING, "unexpected status");
  Check(list.count >= 0 && list.count <= BOOK_MAX_RESULTS, "too many results");
  if (status != BOOK_OK) Check(list.count == 0 && !book.table, "results without a book");
  MoveList legal;
  GenMoves(board, legal);
  // A Polyglot book scores by weight; ours by the results formula.
  const int most = book.polyglot.state == POLYGLOT_READY ? 65535 : 100 + 65535 / 2;
  for (int i = 0; i < list.count; i++) {
    bool found = false;
    for (int j = 0; j < legal.count && !found; j++) found = legal.moves[j].move == list.moves[i].move;
    Check(found, "a book move that is not legal");
    Check(list.moves[i].score >= 0 && list.moves[i].score <= most, "score out of range");
  }
}

// The table written out and loaded again holds the same positions with the same counts.
void CheckRoundTrip(const BookRecord& book) {
  Check(BookWrite(book, "copy.dat") == BOOK_OK, "write failed");
  BookRecord copy = {};
  BookSetFile(copy, "copy.dat");
  MoveList list;
  Check(BookQuery(copy, positions[0], list) == BOOK_OK, "copy does not load");
  const size_t size = size_t{1} << book.bits;
  size_t kept = 0;
  for (size_t i = 0; i < size; i++) {
    const BookEntry& e = book.table[i];
    if (BookEntryEmpty(e)) continue;
    kept++;
    const BookEntry* c = BookLookup(copy, e.key);
    Check(c && c->wins == e.wins && c->losses == e.losses && c->draws == e.draws, "copy differs");
  }
  Check(copy.count == kept, "copy holds other positions");
  BookClear(copy);
  my_string_clear(&copy.file_name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!mkdtemp(work_dir) || chdir(work_dir) != 0) {
    perror("fuzz_book: work directory");
    exit(1);
  }
  atexit(RemoveWorkDir);
  if (!freopen("/dev/null", "w", stdout)) exit(1);
  LogInit(LogDefault);  // no log file
  BoardInitTables();
  BoardFromFen(positions[0], "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  BoardFromFen(positions[1], "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = fopen("book.dat", "wb");
  Check(file && fwrite(data, 1, size, file) == size && fclose(file) == 0, "cannot write the input");
  BookRecord book = {};
  BookSetFile(book, "book.dat");
  for (Board& board : positions) CheckQuery(book, board);
  if (book.table) {
    const size_t records = size >= BOOK_HEADER_SIZE ? (size - BOOK_HEADER_SIZE) / BOOK_RECORD_SIZE : 0;
    Check(book.count == records, "not every whole record was read");
    CheckRoundTrip(book);
  }
  BookClear(book);
  my_string_clear(&book.file_name);
  return 0;
}
