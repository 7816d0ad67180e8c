// Any bytes as a Polyglot book: the file is taken for one exactly when it is whole and
// sorted, and the moves found by the search on the file are those a plain scan of the
// bytes finds, legal, once each, with their weights.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/fen.h"
#include "book/book.h"
#include "moves/generate.h"
#include "settings/log.h"
#include "settings/text.h"

namespace {

char work_dir[] = "/tmp/fuzz_polyglot.XXXXXX";
// Between them the positions offer ordinary first moves for both colours, an en passant square in
// the FEN, castling to either side, and a pawn that can promote by advancing or by capturing on
// b8. The count must agree with positions and with the loop that fills it.
const char* const kFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
    "1n5k/P7/8/8/8/8/8/K7 w - - 0 1",
};
Board positions[4];

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "fuzz_polyglot: %s\n", what);
  abort();
}

void RemoveWorkDir() {
  unlink("book.bin");
  rmdir(work_dir);
}

// Reads eight bytes with the highest first: six zero bytes followed by 1 and 2 give 258. The
// caller must make sure that at + 8 stays within the data.
uint64_t KeyAt(const uint8_t* data, size_t at) {
  uint64_t key = 0;
  for (int i = 0; i < 8; i++) key = (key << 8) | data[at + i];
  return key;
}

// Compares each entry's key with the one before it. Equal keys pass, since one position may have
// several moves, and a single entry counts as sorted. A partial entry at the end is ignored here;
// the caller tests the size itself.
bool Sorted(const uint8_t* data, size_t size) {
  for (size_t at = POLYGLOT_ENTRY_SIZE; at + POLYGLOT_ENTRY_SIZE <= size; at += POLYGLOT_ENTRY_SIZE)
    if (KeyAt(data, at) < KeyAt(data, at - POLYGLOT_ENTRY_SIZE)) return false;
  return true;
}

// The moves of `board` in the bytes by a scan from the start, weights added up.
std::vector<std::pair<Move, int>> Scan(const uint8_t* data, size_t size, Board& board) {
  MoveList legal;
  GenMoves(board, legal);
  const uint64_t key = PolyglotKey(board);
  std::vector<std::pair<Move, int>> found;
  for (size_t at = 0; at + POLYGLOT_ENTRY_SIZE <= size; at += POLYGLOT_ENTRY_SIZE) {
    const PolyglotEntry e = PolyglotEntryRead(data + at);
    if (e.key != key) continue;
    // An entry counts only if its code matches a legal move, so a matching key with an impossible
    // move adds nothing.
    for (int i = 0; i < legal.count; i++) {
      const Move m = legal.moves[i].move;
      if (PolyglotMoveCode(m) != e.move) continue;
      // Looks for the move among those already found. New ones go to the end, so the result keeps
      // the order of first appearance, which the caller compares as well.
      size_t j = 0;
      while (j < found.size() && found[j].first != m) j++;
      if (j == found.size()) found.push_back({m, 0});
      // Repeated entries add up to at most 65535: 40000 and 30000 give 65535, not 70000.
      found[j].second = found[j].second + e.weight > 65535 ? 65535 : found[j].second + e.weight;
    }
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!mkdtemp(work_dir) || chdir(work_dir) != 0) {
    perror("fuzz_polyglot: work directory");
    exit(1);
  }
  atexit(RemoveWorkDir);
  if (!freopen("/dev/null", "w", stdout)) exit(1);
  LogInit(LogDefault);  // no log file
  BoardInitTables();
  for (int i = 0; i < 4; i++) BoardFromFen(positions[i], kFens[i]);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = fopen("book.bin", "wb");
  Check(file && fwrite(data, 1, size, file) == size && fclose(file) == 0, "cannot write the input");
  BookRecord book = {};
  BookSetFile(book, "book.bin");
  // The size is tested first so that memcmp cannot read past a short input.
  const bool own = size >= BOOK_MAGIC_SIZE && memcmp(data, BOOK_MAGIC, BOOK_MAGIC_SIZE) == 0;
  const bool candidate = !own && size >= POLYGLOT_ENTRY_SIZE;
  // With Polyglot's 16-byte entries, 32 bytes in key order are whole, while 40 bytes leave a
  // remainder of 8 and must be judged damaged.
  const bool whole = candidate && size % POLYGLOT_ENTRY_SIZE == 0 && Sorted(data, size);
  for (Board& board : positions) {
    MoveList list;
    const int status = BookQuery(book, board, list);
    if (!candidate) {
      Check(book.polyglot.state == POLYGLOT_UNCHECKED, "taken for a Polyglot book");
      continue;
    }
    // Tested after every query, so the verdict must also hold for the later positions on the same
    // book record.
    Check(book.polyglot.state == (whole ? POLYGLOT_READY : POLYGLOT_DAMAGED), "wrong verdict");
    Check(status == (whole ? BOOK_OK : BOOK_MISSING), "unexpected status");
    const std::vector<std::pair<Move, int>> expected =
        whole ? Scan(data, size, board) : std::vector<std::pair<Move, int>>{};
    // Comes before the loop below, which indexes expected by list.count. For a damaged file
    // expected is empty, so no move may be returned.
    Check(list.count == static_cast<int>(expected.size()), "other moves than the scan");
    for (int i = 0; i < list.count; i++)
      Check(list.moves[i].move == expected[i].first && list.moves[i].score == expected[i].second,
            "other moves or weights than the scan");
  }
  BookClear(book);
  my_string_clear(&book.file_name);
  return 0;
}
