// Speed of the book: games and positions per second through the builder's core, and
// BookQuery calls per second on the table it built.
#include <time.h>

#include <cstdio>
#include <vector>

#include "board/board.h"
#include "board/fen.h"
#include "book/book.h"
#include "game/game_board.h"
#include "moves/generate.h"
#include "settings/text.h"

namespace {

constexpr int kGames = 20000;
constexpr int kPlies = 40;
constexpr int kQueryGames = 200;

double BookBenchNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Games of random legal moves, the same on every run.
std::vector<std::vector<Move>> BookBenchGames() {
  uint32_t seed = 12345;
  std::vector<std::vector<Move>> games(kGames);
  for (std::vector<Move>& moves : games) {
    Board b;
    BoardFromFen(b, GAME_START_FEN);
    for (int ply = 0; ply < kPlies; ply++) {
      MoveList list;
      GenMoves(b, list);
      if (list.count == 0) break;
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
  FILE* empty = fmemopen(nullptr, 1, "w+");
  if (!empty) return false;
  book.bits = BOOK_BUILD_BITS;
  const int status = read_book(book, empty);
  fclose(empty);
  return status == BOOK_OK;
}

void BookBenchQuery(BookRecord& book, const std::vector<std::vector<Move>>& games) {
  std::vector<Board> boards;
  for (int g = 0; g < kQueryGames; g++) {
    Board b;
    BoardFromFen(b, GAME_START_FEN);
    for (int ply = 0; ply <= BOOK_MAX_PLY && ply < static_cast<int>(games[g].size()); ply++) {
      boards.push_back(b);
      MoveMake(b, games[g][ply]);
    }
  }
  constexpr int kRepeat = 10;
  MoveList list;
  unsigned long long calls = 0, found = 0;
  const double t0 = BookBenchNow();
  for (int r = 0; r < kRepeat; r++)
    for (Board& b : boards) {
      BookQuery(book, b, list);
      found += list.count;
      calls++;
    }
  const double seconds = BookBenchNow() - t0;
  printf("book query: %llu calls (%llu moves found) in %.3f s: %.0f calls/s\n", calls, found,
         seconds, seconds > 0 ? calls / seconds : 0.0);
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
    for (size_t i = 0; i < games[g].size(); i++) game.moves[i].move = games[g][i];
    game.end_ply = static_cast<int>(games[g].size());
    game.result = GAME_WHITE_WINS + static_cast<int>(g % 3);
    BookAddGame(book, game);
  }
  const double seconds = BookBenchNow() - t0;
  const unsigned scanned = book.added + book.duplicates;
  printf("book build: %zu games, %u positions (%u new) in %.3f s: %.0f games/s, %.0f positions/s\n",
         games.size(), scanned, book.added, seconds, seconds > 0 ? games.size() / seconds : 0.0,
         seconds > 0 ? scanned / seconds : 0.0);
  BookBenchQuery(book, games);
  BookClear(book);
}
