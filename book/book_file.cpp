// The book file and the in-memory table: finding and opening the file, loading its
// records by double hashing, and writing a table back.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "settings/log.h"
#include "settings/replace.h"
#include "settings/text.h"

BookRecord Book;

namespace {

const char* const kBookPaths[] = {
    "book.dat",
    "/usr/share/games/vexchess/book.dat",
    "/usr/lib/games/vexchess/book.dat",
};

// The largest table: 16 GB on a 64-bit machine, 1 GB on a 32-bit one.
constexpr int kBitsMax = sizeof(size_t) >= 8 ? 30 : 26;

uint64_t get_be(const unsigned char* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; i++) v = (v << 8) | p[i];
  return v;
}

void put_be(unsigned char* p, uint64_t v, int n) {
  for (int i = n - 1; i >= 0; i--, v >>= 8) p[i] = static_cast<unsigned char>(v & 0xFF);
}

BookEntry* table_alloc(int bits) {
  if (bits < 1 || bits > kBitsMax) return nullptr;
  return static_cast<BookEntry*>(calloc(size_t{1} << bits, sizeof(BookEntry)));
}

// Moves every entry into a new table of 2^bits slots; false when it cannot be had.
bool table_rebuild(BookRecord& book, int bits) {
  BookEntry* old = book.table;
  const size_t old_size = size_t{1} << book.bits;
  BookEntry* fresh = table_alloc(bits);
  if (!fresh) return false;
  book.table = fresh;
  book.bits = bits;
  for (size_t i = 0; i < old_size; i++)
    if (!BookEntryEmpty(old[i])) *book_probe(book, old[i].key) = old[i];
  free(old);
  return true;
}

}  // namespace

FILE* BookFileOpen(const char* path) {
  // Only a regular file can be a book: a pipe or a device could keep the reader waiting.
  struct stat st;
  if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  FILE* file = fopen(path, "rb");
  if (!file) return nullptr;
  OutputConsole("Read opening book (%s)...\n", path);
  char magic[BOOK_MAGIC_SIZE];
  if (fread(magic, 1, sizeof magic, file) == sizeof magic &&
      memcmp(magic, BOOK_MAGIC, BOOK_MAGIC_SIZE) == 0)
    return file;
  Output(" File %s does not conform to the current format.\n Consider rebuilding it.\n\n", path);
  fclose(file);
  return nullptr;
}

const char* BookFind() {
  for (const char* path : kBookPaths) {
    OutputConsole("Looking for opening book in %s...\n", path);
    FILE* file = BookFileOpen(path);
    if (file) {
      fclose(file);
      return path;
    }
  }
  Output(" No book found.\n\n");
  return nullptr;
}

uint32_t read_size(FILE* file) {
  unsigned char bytes[4];
  if (fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return 0;
  return static_cast<uint32_t>(get_be(bytes, 4));
}

BookEntry* book_probe(BookRecord& book, uint64_t key) {
  const uint64_t mask = (uint64_t{1} << book.bits) - 1;
  const uint64_t step = ((key >> book.bits) | 1) & mask;
  uint64_t slot = key & mask;
  // An odd step visits every slot once before it comes back to the first.
  for (uint64_t tries = 0; tries <= mask; tries++) {
    BookEntry& e = book.table[slot];
    if (e.key == key || BookEntryEmpty(e)) return &e;
    book.collisions++;
    slot = (slot + step) & mask;
  }
  return nullptr;
}

const BookEntry* BookLookup(const BookRecord& book, uint64_t key) {
  if (!book.table) return nullptr;
  const uint64_t mask = (uint64_t{1} << book.bits) - 1;
  const uint64_t step = ((key >> book.bits) | 1) & mask;
  uint64_t slot = key & mask;
  for (uint64_t tries = 0; tries <= mask; tries++) {
    const BookEntry& e = book.table[slot];
    if (BookEntryEmpty(e)) return nullptr;
    if (e.key == key) return &e;
    slot = (slot + step) & mask;
  }
  return nullptr;
}

int read_book(BookRecord& book, FILE* file) {
  free(book.table);
  book.table = table_alloc(book.bits);
  if (!book.table) return BOOK_NO_MEMORY;
  uint64_t used = 0;  // slots taken
  unsigned char rec[BOOK_RECORD_SIZE];
  while (fread(rec, 1, sizeof rec, file) == sizeof rec) {
    const uint64_t key = get_be(rec + 6, 8);
    BookEntry* e = book_probe(book, key);
    // A header that undercounts the positions must neither fill the table nor stop here.
    if (!e || (BookEntryEmpty(*e) && 20 * used > (uint64_t{19} << book.bits))) {
      if (!table_rebuild(book, book.bits + 1)) {
        BookClear(book);
        return BOOK_NO_MEMORY;
      }
      e = book_probe(book, key);
    }
    const bool was_empty = BookEntryEmpty(*e);
    if (was_empty) used++;
    e->key = key;
    e->wins = static_cast<uint16_t>(e->wins + get_be(rec, 2));
    e->losses = static_cast<uint16_t>(e->losses + get_be(rec + 2, 2));
    e->draws = static_cast<uint16_t>(e->draws + get_be(rec + 4, 2));
    if (BookEntryEmpty(*e)) {
      // Key 0 without games reads as an empty slot. When the counts of a key-0 entry wrap
      // back to 0, the slot empties in the middle of other keys' probe paths, which would
      // then end there: the entries are placed again.
      used--;
      if (!was_empty && !table_rebuild(book, book.bits)) {
        BookClear(book);
        return BOOK_NO_MEMORY;
      }
    }
    book.count++;
  }
  return BOOK_OK;
}

void BookClear(BookRecord& book) {
  PolyglotClose(book.polyglot);
  free(book.table);
  book.table = nullptr;
  book.bits = 0;
  book.count = 0;
  book.collisions = 0;
  book.added = 0;
  book.duplicates = 0;
}

void BookSetFile(BookRecord& book, const char* name) {
  BookClear(book);
  my_string_set(&book.file_name, name);
}

int BookWrite(const BookRecord& book, const char* path) {
  ReplaceFile out;
  if (my_replace_open(out, path) != 0) return BOOK_FILE_ERROR;
  unsigned char head[BOOK_HEADER_SIZE];
  memcpy(head, BOOK_MAGIC, BOOK_MAGIC_SIZE);
  put_be(head + BOOK_MAGIC_SIZE, book.count, 4);
  int error = fwrite(head, 1, sizeof head, out.file) == sizeof head ? 0 : errno;
  const size_t size = book.table ? size_t{1} << book.bits : 0;
  for (size_t i = 0; i < size && !error; i++) {
    const BookEntry& e = book.table[i];
    if (BookEntryEmpty(e)) continue;
    unsigned char rec[BOOK_RECORD_SIZE];
    put_be(rec, e.wins, 2);
    put_be(rec + 2, e.losses, 2);
    put_be(rec + 4, e.draws, 2);
    put_be(rec + 6, e.key, 8);
    if (fwrite(rec, 1, sizeof rec, out.file) != sizeof rec) error = errno;
  }
  return my_replace_close(out, error) == 0 ? BOOK_OK : BOOK_FILE_ERROR;
}
