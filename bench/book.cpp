// Speed of the book: games and positions per second through the builder's core, and
// BookQuery calls per second on the table it built and on a Polyglot file of the same games.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/fen.h"
#include "book/book.h"
#include "moves/generate.h"
#include "records/game_board.h"
#include "settings/text.h"

namespace {

constexpr int kGames = 20000;
constexpr int kPlies = 40;
// Only the openings of the first 200 games are queried, while all 20000 go into the table and the
// Polyglot file.
constexpr int kQueryGames = 200;

// Seconds on a clock that setting the system time does not move; only differences between two
// readings mean anything.
double BookBenchNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Games of random legal moves, the same on every run.
std::vector<std::vector<Move>> BookBenchGames() {
  // The seed is set once and carries on from game to game, so the games differ from each other
  // while the whole set repeats on every run.
  uint32_t seed = 12345;
  std::vector<std::vector<Move>> games(kGames);
  for (std::vector<Move>& moves : games) {
    Board b;
    BoardFromFen(b, GAME_START_FEN);
    for (int ply = 0; ply < kPlies; ply++) {
      MoveList list;
      GenMoves(b, list);
      // Mate or stalemate leaves no move, so a game can be shorter than kPlies and later loops
      // must use its own size.
      if (list.count == 0) break;
      // The unsigned product wraps at 32 bits. The index comes from the upper half because the low
      // bits of such a generator repeat quickly. The first step gives 3554416254, whose upper half
      // is 54236, so a list of 20 moves yields index 16.
      seed = seed * 1103515245u + 12345u;
      const Move m = list.moves[(seed >> 16) % list.count].move;
      moves.push_back(m);
      MoveMake(b, m);
    }
  }
  return games;
}

// An empty table of the builder's size, as BookBuilderOpen makes one for a new file.
bool BookBenchTable(BookRecord& book) {
  // A stream opened with "w+" starts out empty, so read_book meets the end of the file at once.
  FILE* empty = fmemopen(nullptr, 1, "w+");
  if (!empty) return false;
  book.bits = BOOK_BUILD_BITS;
  const int status = read_book(book, empty);
  fclose(empty);
  return status == BOOK_OK;
}

// The positions before each of the first moves of the first `count` games.
std::vector<Board> BookBenchBoards(const std::vector<std::vector<Move>>& games, int count) {
  std::vector<Board> boards;
  for (int g = 0; g < count; g++) {
    Board b;
    BoardFromFen(b, GAME_START_FEN);
    // The ply limit is inclusive, so a long enough game gives BOOK_MAX_PLY + 1 boards. Each is
    // stored before its move is made, which pairs it with games[g][ply].
    for (int ply = 0; ply <= BOOK_MAX_PLY && ply < static_cast<int>(games[g].size()); ply++) {
      boards.push_back(b);
      MoveMake(b, games[g][ply]);
    }
  }
  return boards;
}

void BookBenchQuery(BookRecord& book, const std::vector<Board>& positions, const char* name) {
  // The copy gives the loop boards it may pass as non-const, and it is made before the clock
  // starts.
  std::vector<Board> boards = positions;
  constexpr int kRepeat = 10;
  MoveList list;
  unsigned long long calls = 0, found = 0;
  const double t0 = BookBenchNow();
  for (int r = 0; r < kRepeat; r++)
    for (Board& b : boards) {
      BookQuery(book, b, list);
      // The sum runs over all kRepeat passes, so it counts a move again in each pass that finds
      // it.
      found += list.count;
      calls++;
    }
  const double seconds = BookBenchNow() - t0;
  printf("%s: %llu calls (%llu moves found) in %.3f s: %.0f calls/s\n", name, calls, found,
         seconds, seconds > 0 ? calls / seconds : 0.0);
}

// A Polyglot file with an entry for every move of every game's opening, sorted by key.
bool BookBenchPolyglotFile(const std::vector<std::vector<Move>>& games, const char* path) {
  std::vector<std::pair<uint64_t, uint16_t>> entries;
  const std::vector<Board> boards = BookBenchBoards(games, kGames);
  // Index into the flat list of boards. It stays in step only while the loop below has the same
  // game order and ply limits as BookBenchBoards.
  size_t at = 0;
  for (const std::vector<Move>& moves : games)
    for (int ply = 0; ply <= BOOK_MAX_PLY && ply < static_cast<int>(moves.size()); ply++, at++)
      entries.push_back({PolyglotKey(boards[at]), PolyglotMoveCode(moves[ply])});
  // Pairs sort by key and then by move code, which also puts equal entries side by side for the
  // counting below.
  std::sort(entries.begin(), entries.end());
  FILE* out = fopen(path, "wb");
  if (!out) return false;
  bool ok = true;
  // One entry for each move of a position, weighted by how often it was played.
  for (size_t i = 0, next; i < entries.size(); i = next) {
    // Moves next to the first entry that differs. Equal entries at 5, 6 and 7 leave next at 8, so
    // one record of weight 3 is written and the outer loop resumes at 8.
    for (next = i + 1; next < entries.size() && entries[next] == entries[i];) next++;
    // The weight field has 16 bits; without the cap a count of 70000 would be stored as 4464.
    const size_t weight = next - i < 65535 ? next - i : 65535;
    // Bytes 12 and up are not filled in below and stay zero.
    unsigned char bytes[POLYGLOT_ENTRY_SIZE] = {};
    const uint64_t key = entries[i].first;
    // The format is big-endian: b = 0 takes the top byte with a shift of 56, b = 7 the lowest with
    // a shift of 0.
    for (int b = 0; b < 8; b++) bytes[b] = static_cast<unsigned char>(key >> (56 - 8 * b));
    bytes[8] = static_cast<unsigned char>(entries[i].second >> 8);
    bytes[9] = static_cast<unsigned char>(entries[i].second);
    bytes[10] = static_cast<unsigned char>(weight >> 8);
    bytes[11] = static_cast<unsigned char>(weight);
    ok = ok && fwrite(bytes, 1, sizeof bytes, out) == sizeof bytes;
  }
  // fclose comes first so that the file is closed even after a failed write; its own result
  // reveals data that could not be flushed.
  return fclose(out) == 0 && ok;
}

void BookBenchPolyglot(const std::vector<std::vector<Move>>& games) {
  char path[] = "/tmp/vexchess-bench-XXXXXX";
  // mkstemp creates the file and writes the chosen name into path, which is why path is an array
  // and not a literal. The descriptor is not needed, as the file is reopened by name.
  const int fd = mkstemp(path);
  if (fd < 0) return;
  close(fd);
  // Zeroed because the clearing calls at the end also run when the file could not be written and
  // BookSetFile was skipped.
  BookRecord book = {};
  if (BookBenchPolyglotFile(games, path)) {
    BookSetFile(book, path);
    BookBenchQuery(book, BookBenchBoards(games, kQueryGames), "book query (Polyglot file)");
    printf("book Polyglot file: %llu entries\n",
           static_cast<unsigned long long>(book.polyglot.entries));
  }
  BookClear(book);
  my_string_clear(&book.file_name);
  unlink(path);
}

}  // namespace

void BookBenchMeasure() {
  const std::vector<std::vector<Move>> games = BookBenchGames();
  BookRecord book = {};
  if (!BookBenchTable(book)) {
    printf("book: no memory for the table\n");
    return;
  }
  static Game game;
  GameInit(game);
  GameReset(game);
  my_string_set(&game.white, "Carlsen,M");
  my_string_set(&game.black, "Anand,V");
  const double t0 = BookBenchNow();
  for (size_t g = 0; g < games.size(); g++) {
    // The one record serves all games. Moves of an earlier, longer game may remain past end_ply,
    // so end_ply must be set for each game.
    for (size_t i = 0; i < games[g].size(); i++) game.moves[i].move = games[g][i];
    game.end_ply = static_cast<int>(games[g].size());
    // Cycles through three consecutive result codes: games 0, 1, 2 and 3 get offsets 0, 1, 2 and
    // 0.
    game.result = GAME_WHITE_WINS + static_cast<int>(g % 3);
    BookAddGame(book, game);
  }
  const double seconds = BookBenchNow() - t0;
  const unsigned scanned = book.added + book.duplicates;
  printf("book build: %zu games, %u positions (%u new) in %.3f s: %.0f games/s, %.0f positions/s\n",
         games.size(), scanned, book.added, seconds, seconds > 0 ? games.size() / seconds : 0.0,
         seconds > 0 ? scanned / seconds : 0.0);
  BookBenchQuery(book, BookBenchBoards(games, kQueryGames), "book query");
  BookClear(book);
  BookBenchPolyglot(games);
}
