// Polyglot books: recognising the file by its content, finding a position's entries by
// binary search on the file, and listing them.
// File offsets and sizes are 64 bits wide in this file also in a 32-bit build.
#define _FILE_OFFSET_BITS 64

#include "book/polyglot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "board/hashkey.h"
#include "book/book.h"
#include "moves/generate.h"
#include "moves/notation.h"
#include "settings/log.h"

namespace {

// Entries read at a time while the order is checked, and while a key's entries are read.
constexpr int kCheckBatch = 256;
constexpr int kScanBatch = 16;
constexpr int kMaxWeight = 65535;

uint64_t get_be(const unsigned char* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; i++) v = (v << 8) | p[i];
  return v;
}

// Reads `size` bytes at `offset`; the bytes read, fewer only at the end of the file or on
// an error (errno then set).
size_t read_at(int fd, unsigned char* out, size_t size, uint64_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool entry_at(const PolyglotBook& book, uint64_t index, PolyglotEntry& entry) {
  unsigned char bytes[POLYGLOT_ENTRY_SIZE];
  if (read_at(book.fd, bytes, sizeof bytes, index * POLYGLOT_ENTRY_SIZE) != sizeof bytes)
    return false;
  entry = PolyglotEntryRead(bytes);
  return true;
}

int polyglot_damaged(PolyglotBook& book, const char* path, const char* reason) {
  Output(" File %s is not a usable Polyglot book: %s.\n", path, reason);
  book.state = POLYGLOT_DAMAGED;
  return book.state;
}

int polyglot_unreadable(PolyglotBook& book, const char* path, int error) {
  char reason[256];
  snprintf(reason, sizeof reason, "it cannot be read (%s)", strerror(error ? error : EIO));
  return polyglot_damaged(book, path, reason);
}

// 0 when the entries are sorted by key, -1 when they are not, an errno value when the file
// cannot be read to its end.
int polyglot_order(const PolyglotBook& book) {
  unsigned char batch[kCheckBatch * POLYGLOT_ENTRY_SIZE];
  uint64_t previous = 0;
  for (uint64_t at = 0; at < book.entries; at += kCheckBatch) {
    const uint64_t left = book.entries - at;
    const size_t count = left < kCheckBatch ? static_cast<size_t>(left) : kCheckBatch;
    const size_t size = count * POLYGLOT_ENTRY_SIZE;
    errno = 0;
    if (read_at(book.fd, batch, size, at * POLYGLOT_ENTRY_SIZE) != size) return errno ? errno : EIO;
    for (size_t i = 0; i < count; i++) {
      const uint64_t key = get_be(batch + i * POLYGLOT_ENTRY_SIZE, 8);
      if (key < previous) return -1;
      previous = key;
    }
  }
  return 0;
}

// The first entry whose key is not below `key` (book.entries when there is none); false
// when the file cannot be read.
bool polyglot_lower_bound(const PolyglotBook& book, uint64_t key, uint64_t& first) {
  uint64_t low = 0, high = book.entries;
  while (low < high) {
    const uint64_t middle = low + (high - low) / 2;
    PolyglotEntry entry;
    if (!entry_at(book, middle, entry)) return false;
    if (entry.key < key)
      low = middle + 1;
    else
      high = middle;
  }
  first = low;
  return true;
}

// Adds the entry's weight to its move in `list` when it names one of the legal moves.
void polyglot_gather(const PolyglotEntry& entry, const MoveList& legal, MoveList& list) {
  for (int i = 0; i < legal.count; i++) {
    const Move move = legal.moves[i].move;
    if (PolyglotMoveCode(move) != entry.move) continue;
    for (int j = 0; j < list.count; j++) {
      if (list.moves[j].move != move) continue;
      const int sum = list.moves[j].score + entry.weight;
      list.moves[j].score = sum < kMaxWeight ? sum : kMaxWeight;
      return;
    }
    list.moves[list.count].move = move;
    list.moves[list.count].score = entry.weight;
    list.count++;
    return;
  }
}

}  // namespace

PolyglotEntry PolyglotEntryRead(const unsigned char* bytes) {
  PolyglotEntry e;
  e.key = get_be(bytes, 8);
  e.move = static_cast<uint16_t>(get_be(bytes + 8, 2));
  e.weight = static_cast<uint16_t>(get_be(bytes + 10, 2));
  e.learn = static_cast<uint32_t>(get_be(bytes + 12, 4));
  return e;
}

uint64_t PolyglotKey(const Board& b) {
  const int ep = b.epsquare;
  if (ep < A3 || ep > H6) return b.hashkey;
  const int pushed = b.side == white ? ep - 8 : ep + 8;
  BitBoard beside = 0;
  if (SquareFile(pushed) > 0) beside |= bitboards.SquareBit[pushed - 1];
  if (SquareFile(pushed) < 7) beside |= bitboards.SquareBit[pushed + 1];
  if (b.pieceset[b.side][pawn] & beside) return b.hashkey;
  return b.hashkey ^ ephash[ep];
}

uint16_t PolyglotMoveCode(Move m) {
  const int from = MoveFrom(m);
  int to = MoveTo(m);
  // The king's castling destination g1/c1 (g8/c8) becomes its rook's corner.
  if (MoveIsCastle(m)) to = SquareFile(to) == 6 ? to + 1 : to - 2;
  const int promotion = MovePromotion(m) ? MovePromotion(m) - 1 : 0;
  return static_cast<uint16_t>(to | (from << 6) | (promotion << 12));
}

int PolyglotCheck(PolyglotBook& book, const char* path) {
  if (book.state != POLYGLOT_UNCHECKED) return book.state;
  struct stat st;
  if (!path || stat(path, &st) != 0) return POLYGLOT_UNCHECKED;
  if (S_ISDIR(st.st_mode)) return polyglot_damaged(book, path, "it is a directory");
  if (!S_ISREG(st.st_mode)) return polyglot_damaged(book, path, "it is not a regular file");
  // Without waiting, should the name have become a pipe since.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return polyglot_unreadable(book, path, errno);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return polyglot_damaged(book, path, "it is not a regular file");
  }
  unsigned char head[BOOK_MAGIC_SIZE];
  errno = 0;
  const size_t got = read_at(fd, head, sizeof head, 0);
  const int error = errno;
  if (got < sizeof head && st.st_size >= POLYGLOT_ENTRY_SIZE) {
    close(fd);
    return polyglot_unreadable(book, path, error);
  }
  // Too short for an entry, or our own format: the other reader answers for it.
  if (st.st_size < POLYGLOT_ENTRY_SIZE || memcmp(head, BOOK_MAGIC, BOOK_MAGIC_SIZE) == 0) {
    close(fd);
    return POLYGLOT_UNCHECKED;
  }
  if (st.st_size % POLYGLOT_ENTRY_SIZE != 0) {
    close(fd);
    char reason[128];
    snprintf(reason, sizeof reason, "its size, %llu bytes, is not a multiple of %d",
             static_cast<unsigned long long>(st.st_size), POLYGLOT_ENTRY_SIZE);
    return polyglot_damaged(book, path, reason);
  }
  book.fd = fd;
  book.entries = static_cast<uint64_t>(st.st_size) / POLYGLOT_ENTRY_SIZE;
  const int order = polyglot_order(book);
  if (order != 0) {
    close(fd);
    book.entries = 0;
    return order < 0 ? polyglot_damaged(book, path, "its entries are not sorted by key")
                      : polyglot_unreadable(book, path, order);
  }
  Log("Polyglot book %s: %llu entries\n", path, static_cast<unsigned long long>(book.entries));
  book.state = POLYGLOT_READY;
  return book.state;
}

void PolyglotClose(PolyglotBook& book) {
  if (book.state == POLYGLOT_READY) close(book.fd);
  book.state = POLYGLOT_UNCHECKED;
  book.fd = 0;
  book.entries = 0;
}

int PolyglotQuery(const PolyglotBook& book, Board& board, MoveList& list) {
  list.count = 0;
  if (book.state != POLYGLOT_READY) return BOOK_MISSING;
  const uint64_t key = PolyglotKey(board);
  uint64_t at = 0;
  if (!polyglot_lower_bound(book, key, at)) return BOOK_FILE_ERROR;
  MoveList legal;
  GenMoves(board, legal);
  unsigned char batch[kScanBatch * POLYGLOT_ENTRY_SIZE];
  while (at < book.entries) {
    const uint64_t left = book.entries - at;
    const size_t count = left < kScanBatch ? static_cast<size_t>(left) : kScanBatch;
    const size_t size = count * POLYGLOT_ENTRY_SIZE;
    if (read_at(book.fd, batch, size, at * POLYGLOT_ENTRY_SIZE) != size) {
      list.count = 0;
      return BOOK_FILE_ERROR;
    }
    for (size_t i = 0; i < count; i++) {
      const PolyglotEntry entry = PolyglotEntryRead(batch + i * POLYGLOT_ENTRY_SIZE);
      if (entry.key != key) return BOOK_OK;
      polyglot_gather(entry, legal, list);
    }
    at += count;
  }
  return BOOK_OK;
}

void PolyglotShow(Board& board, const MoveList& list) {
  long long total = 0;
  for (int i = 0; i < list.count; i++) total += list.moves[i].score;
  for (int i = 0; i < list.count; i++) {
    char san[MoveSANSize];
    MoveToSAN(board, list.moves[i].move, san);
    const double share = total > 0 ? 100.0 * list.moves[i].score / total : 0.0;
    Output("%5s %6d %5.1f%%\n", san, static_cast<int>(list.moves[i].score), share);
  }
  if (list.count == 0) Output("\n");
}
