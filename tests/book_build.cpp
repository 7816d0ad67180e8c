// The book builder: whose moves count, which positions are added and how they are counted,
// the file it writes, its limits, and what a failed rewrite leaves behind.
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "book/book.h"
#include "game/game_flow.h"
#include "records/game_board.h"
#include "settings/text.h"
#include "tests/book_fixture.h"

using namespace book_test;

namespace {

// The first 30 moves of a real game, 60 half-moves.
const char* const kLongGame =
    "e4 d6 d4 Nf6 Nc3 g6 Be3 Bg7 Qd2 c6 f3 b5 Nge2 Nbd7 Bh6 Bxh6 Qxh6 Bb7 a3 e5 "
    "O-O-O Qe7 Kb1 a6 Nc1 O-O-O Nb3 exd4 Rxd4 c5 Rd1 Nb6 g3 Kb8 Na5 Ba8 Bh3 d5 "
    "Qf4+ Ka7 Rhe1 d4 Nd5 Nbxd5 exd5 Qd6 Rxd4 cxd4 Re7+ Kb6 Qxd4+ Kxa5 b4+ Ka4 "
    "Qc3 Qxd5 Ra7 Bb7 Rxb7 Qc4";

// Titles may be null, which leaves that side to be judged by its name alone. The moves are one
// space-separated line of play from the starting position.
struct GameOutline {
  const char* white;
  const char* black;
  const char* white_title;
  const char* black_title;
  int result;
  const char* moves;
};

// Returns through a reference because ASSERT_TRUE needs a function returning void. The game takes
// text fields that free_game must clear afterwards.
void make_game(Game& game, const GameOutline& outline) {
  GameInit(game);
  GameNew(game);
  my_string_set(&game.white, outline.white);
  my_string_set(&game.black, outline.black);
  my_string_set(&game.white_title, outline.white_title);
  my_string_set(&game.black_title, outline.black_title);
  game.result = outline.result;
  Board board;
  std::vector<Move> moves;
  ASSERT_TRUE(play(board, GAME_START_FEN, outline.moves, &moves)) << outline.moves;
  // Index 0 holds White's first move and end_ply is the number of half-moves, so "e4 e5 Nf3" fills
  // slots 0 to 2 and sets end_ply to 3.
  for (size_t i = 0; i < moves.size(); i++) game.moves[i].move = moves[i];
  game.end_ply = static_cast<int>(moves.size());
}

void free_game(Game& game) {
  char** texts[] = {&game.fen, &game.result_text, &game.event, &game.site, &game.date,
                    &game.round, &game.white, &game.black, &game.white_title, &game.black_title,
                    &game.other_tags, &game.comment};
  for (char** text : texts) my_string_clear(text);
}

// The keys of the positions after each half-move of the game.
std::vector<uint64_t> keys_of(const char* moves) {
  // The line is played twice: play turns the text into moves, then the board is set back to the
  // start and each move is made again to catch the key after it. The starting position has no key
  // here, so even indexes are positions after White's moves and odd ones after Black's.
  Board board;
  std::vector<uint64_t> keys;
  std::vector<Move> played;
  play(board, GAME_START_FEN, moves, &played);
  BoardFromFen(board, GAME_START_FEN);
  for (Move m : played) {
    MoveMake(board, m);
    keys.push_back(board.hashkey);
  }
  return keys;
}

// Gives each test an opened, empty builder. The base SetUp runs before the book is opened and the
// base TearDown after it is cleared, because book.dat is opened by a relative name. A test that
// wants to open the book again must first release it with BookClear or BookBuilderClose.
class BookBuildTest : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    ASSERT_EQ(BookBuilderOpen(book_), BOOK_OK);
  }
  void TearDown() override {
    BookClear(book_);
    InTempDir::TearDown();
  }
  void add(const GameOutline& outline) {
    Game game;
    make_game(game, outline);
    BookAddGame(book_, game);
    free_game(game);
  }
  BookRecord book_ = {};
};

}  // namespace

TEST(BookTrusted, TitlesAndNames) {
  // Either a title or a name is enough. Titles must match exactly: "WGM" contains "GM" and "GM "
  // only adds a space, yet both fail. Names are case-sensitive too, and "Talbot,J" shows that
  // beginning with a trusted name does not suffice.
  struct Case {
    const char* title;
    const char* player;
    int trusted;
  } cases[] = {
      {"GM", "Nobody,A", 1},       {"IM", nullptr, 1},         {"FM", "", 1},
      {"WGM", "Nobody,A", 0},      {"gm", "Nobody,A", 0},      {"GM ", "Nobody,A", 0},
      {"CM", "Nobody,A", 0},       {nullptr, nullptr, 0},      {"", "Carlsen,M", 1},
      {nullptr, "Magnus Carlsen", 1}, {nullptr, "carlsen,m", 0}, {nullptr, "Tal, Mikhail", 1},
      {nullptr, "Talbot,J", 0},    {nullptr, "Vachier-Lagrave,M", 1},
  };
  // Null texts are replaced in the message because streaming a null char pointer is undefined.
  for (const Case& c : cases)
    EXPECT_EQ(BookTrusted(c.title, c.player), c.trusted)
        << (c.title ? c.title : "(none)") << " " << (c.player ? c.player : "(none)");
  EXPECT_EQ(IsTrustedPlayer(nullptr), 0);
}

TEST_F(BookBuildTest, UntrustedGameAddsNothing) {
  add({"Nobody,A", "Nobody,B", "WGM", "gm", GAME_WHITE_WINS, "e4 e5 Nf3"});
  EXPECT_EQ(book_.count, 0u);
  EXPECT_EQ(book_.added + book_.duplicates, 0u);
}

TEST_F(BookBuildTest, OnlyTheTrustedSideCountsFromItsView) {
  const char* moves = "e4 e5 Nf3 Nc6 Bb5 a6";
  add({"Kasparov,G", "Nobody,B", nullptr, nullptr, GAME_BLACK_WINS, moves});
  const std::vector<uint64_t> keys = keys_of(moves);
  // Six half-moves with only White trusted leave the positions at indexes 0, 2 and 4. Black won,
  // so each counts as a loss from White's side.
  EXPECT_EQ(book_.added, 3u);
  for (size_t i = 0; i < keys.size(); i++) {
    const BookEntry* e = BookLookup(book_, keys[i]);
    if (i % 2 == 1) {
      EXPECT_EQ(e, nullptr) << i;  // after Black's moves
      continue;
    }
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->wins, 0);
    EXPECT_EQ(e->losses, 1);
    EXPECT_EQ(e->draws, 0);
  }
  // With Black trusted by title, Black's positions count Black's win as a win.
  add({"Nobody,A", "Nobody,B", nullptr, "GM", GAME_BLACK_WINS, moves});
  // Index 1 is the position after e5, absent until this second game. Here White is the untrusted
  // side, so only Black's positions are added.
  const BookEntry* after_e5 = BookLookup(book_, keys[1]);
  ASSERT_NE(after_e5, nullptr);
  EXPECT_EQ(after_e5->wins, 1);
  EXPECT_EQ(after_e5->losses, 0);
}

TEST_F(BookBuildTest, OnlyTheFirst21HalfMoves) {
  add({"Carlsen,M", "Anand,V", nullptr, nullptr, GAME_DRAWN, kLongGame});
  const std::vector<uint64_t> keys = keys_of(kLongGame);
  ASSERT_EQ(keys.size(), 60u);
  // Both players are trusted, so neither side's positions are skipped and the depth limit alone
  // decides: indexes 0 to 20 are in the book, 21 to 59 are not.
  EXPECT_EQ(book_.added, 21u);
  for (size_t i = 0; i < keys.size(); i++) {
    const BookEntry* e = BookLookup(book_, keys[i]);
    EXPECT_EQ(e != nullptr, i < 21) << i;
    if (e) {
      EXPECT_EQ(e->draws, 1);
    }
  }
}

TEST_F(BookBuildTest, UnfinishedGameAddsPositionsWithoutCounts) {
  add({"GM A", "GM B", "GM", "GM", GAME_UNFINISHED, "d4 d5 c4"});
  EXPECT_EQ(book_.added, 3u);
  for (uint64_t key : keys_of("d4 d5 c4")) {
    // The entry must exist although the game has no result to count, so presence and score are
    // checked separately.
    const BookEntry* e = BookLookup(book_, key);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(BookScore(*e), 0);
  }
}

// The same games a second time, through the file: every count doubles and every position
// is a duplicate.
TEST_F(BookBuildTest, SameGamesTwiceDoubleTheCounts) {
  const GameOutline games[] = {
      {"Carlsen,M", "Anand,V", nullptr, nullptr, GAME_WHITE_WINS, "e4 e5 Nf3 Nc6"},
      {"Carlsen,M", "Anand,V", nullptr, nullptr, GAME_DRAWN, "e4 c5"},
  };
  for (const GameOutline& g : games) add(g);
  // The games have 4 + 2 = 6 positions and share the one after e4, which gives 5 added and 1
  // duplicate. In the second round all 6 are duplicates.
  EXPECT_EQ(book_.added, 5u);
  EXPECT_EQ(book_.duplicates, 1u);
  ASSERT_EQ(BookBuilderClose(book_), BOOK_OK);
  const std::string first = read_file("book.dat");
  // A book with no records is just the 9-byte header, here with a count of 5. Each record takes 14
  // bytes, so the file has 9 + 70 = 79.
  EXPECT_EQ(first.substr(0, 9), book_bytes(5, {}));
  EXPECT_EQ(first.size(), 9u + 5 * 14);

  ASSERT_EQ(BookBuilderOpen(book_), BOOK_OK);
  EXPECT_EQ(book_.count, 5u);
  for (const GameOutline& g : games) add(g);
  EXPECT_EQ(book_.added, 0u);
  EXPECT_EQ(book_.duplicates, 6u);
  ASSERT_EQ(BookBuilderClose(book_), BOOK_OK);
  // Sets make the comparison independent of the order of records in the file. The position after
  // e4 has one win and one draw at first, so it must come back with two of each.
  std::set<std::vector<uint64_t>> once, twice;
  // The 2u keeps the products unsigned, since a braced list rejects narrowing from int.
  for (const Record& r : parse_records(first)) once.insert({2u * r.wins, 2u * r.losses, 2u * r.draws, r.key});
  for (const Record& r : parse_records(read_file("book.dat"))) twice.insert({r.wins, r.losses, r.draws, r.key});
  EXPECT_EQ(once, twice);
}

// A foreign file named book.dat is replaced by a new book; a book is read, not replaced.
TEST_F(BookBuildTest, OpenCreatesOrReads) {
  BookClear(book_);
  write_file("book.dat", "not a book");
  ASSERT_EQ(BookBuilderOpen(book_), BOOK_OK);
  // A new book holds only these five bytes until BookBuilderClose writes the full header and the
  // records.
  EXPECT_EQ(read_file("book.dat"), "VexCB");
  EXPECT_EQ(book_.bits, BOOK_BUILD_BITS);
  EXPECT_EQ(book_.count, 0u);
  BookClear(book_);
  // Three different counts show up a mix-up of fields: the third, 7, must be read as draws.
  write_file("book.dat", book_bytes(1, {{5, 6, 7, key_after("e4")}}));
  ASSERT_EQ(BookBuilderOpen(book_), BOOK_OK);
  EXPECT_EQ(book_.count, 1u);
  const BookEntry* e = BookLookup(book_, key_after("e4"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->draws, 7);
}

TEST_F(BookBuildTest, RefusesNewPositionsInAFullTable) {
  BookClear(book_);
  FILE* empty = fmemopen(nullptr, 16, "w+");
  ASSERT_NE(empty, nullptr);
  // Set before read_book, which sizes the table from it: 4 bits give 16 slots. The empty stream
  // supplies no records, so all 16 are free.
  book_.bits = 4;
  ASSERT_EQ(read_book(book_, empty), BOOK_OK);
  fclose(empty);
  Board board;
  BoardFromFen(board, GAME_START_FEN);
  board.plycount = 1;
  int added = 0;
  for (uint64_t key = 1; key <= 40; key++) {
    // Multiplying by an odd constant modulo 2^64 never maps two keys to one, so the 40 keys are
    // distinct. The first 16 fit and the other 24 must be refused.
    board.hashkey = key * 0x9E3779B97F4A7C15ULL;
    if (BookBuilder(book_, board, GAME_WHITE_WINS, white) == BOOK_OK) added++;
  }
  EXPECT_EQ(added, 16);
  // Positions already present are still counted.
  board.hashkey = 1 * 0x9E3779B97F4A7C15ULL;
  EXPECT_EQ(BookBuilder(book_, board, GAME_WHITE_WINS, white), BOOK_OK);
  EXPECT_EQ(BookLookup(book_, board.hashkey)->wins, 2);
  // One half-move past the limit of 21. The key is already in the table, so the refusal comes from
  // depth and not from lack of room.
  board.plycount = 22;
  EXPECT_EQ(BookBuilder(book_, board, GAME_WHITE_WINS, white), BOOK_TOO_DEEP);
}

// An existing book with more positions than the builder's table can take is read whole
// and written back whole.
TEST_F(BookBuildTest, OversizedExistingBookIsKeptWhole) {
  BookClear(book_);
  const uint32_t n = 1000000;
  std::vector<Record> records;
  records.reserve(n);
  for (uint32_t i = 1; i <= n; i++) records.push_back({1, 0, 0, uint64_t(i) * 0x9E3779B97F4A7C15ULL});
  write_file("book.dat", book_bytes(n, records));
  ASSERT_EQ(BookBuilderOpen(book_), BOOK_OK);
  EXPECT_EQ(book_.count, n);
  // The table must have grown beyond the builder's usual size to hold every record.
  EXPECT_GT(book_.bits, BOOK_BUILD_BITS);
  ASSERT_EQ(BookBuilderClose(book_), BOOK_OK);
  EXPECT_EQ(read_file("book.dat").size(), 9u + 14u * n);
}

// When the new file cannot be made, the old one stays as it was.
TEST_F(BookBuildTest, FailedRewriteKeepsTheOldFile) {
  add({"Carlsen,M", "Nobody,B", nullptr, nullptr, GAME_WHITE_WINS, "e4 e5"});
  ASSERT_EQ(BookBuilderClose(book_), BOOK_OK);
  const std::string before = read_file("book.dat");
  ASSERT_EQ(BookBuilderOpen(book_), BOOK_OK);
  add({"Carlsen,M", "Nobody,B", nullptr, nullptr, GAME_WHITE_WINS, "d4 d5"});
  // The name the new file would take is held by a directory.
  const std::string blocker = "book.dat." + std::to_string(getpid()) + ".new";
  // A directory in the way makes creation fail without relying on file permissions, which root
  // would bypass. The name has to match the one BookBuilderClose builds from the process id.
  ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
  EXPECT_EQ(BookBuilderClose(book_), BOOK_FILE_ERROR);
  EXPECT_EQ(read_file("book.dat"), before);
  // The table is released even when writing fails, so the added positions are gone and the book
  // must be opened again before further use.
  EXPECT_EQ(book_.table, nullptr);
  rmdir(blocker.c_str());
}
