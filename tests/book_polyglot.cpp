// Polyglot books: the keys, the moves the entries name (castling, promotions, moves that
// are not legal), the search in large files, damaged files, and the engine's pick.
#include <cstdlib>
#include <map>
#include <set>

#include "book/book.h"
#include "settings/option.h"
#include "settings/text.h"
#include "tests/book_fixture.h"

using namespace book_test;

namespace {

class PolyglotTest : public InTempDir {
 protected:
  void TearDown() override {
    BookClear(book_);
    my_string_clear(&book_.file_name);
    InTempDir::TearDown();
  }
  // The book moves of `fen` in the book file `bytes`, in SAN with their weights.
  std::vector<std::pair<std::string, int>> moves(const std::string& fen, int* status = nullptr) {
    Board board;
    EXPECT_EQ(BoardFromFen(board, fen.c_str()), 0) << fen;
    MoveList list;
    list.count = 9;
    const int s = BookQuery(book_, board, list);
    if (status) *status = s;
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < list.count; i++) {
      char san[MoveSANSize];
      MoveToSAN(board, list.moves[i].move, san);
      out.push_back({san, list.moves[i].score});
    }
    return out;
  }
  void use(const std::string& bytes) {
    write_file("book.bin", bytes);
    BookSetFile(book_, "book.bin");
  }
  BookRecord book_ = {};
};

using Moves = std::vector<std::pair<std::string, int>>;

const char* const kAfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

}  // namespace

// The published keys, reached by moves; our own keys differ while an en-passant square
// stands that no pawn can take on.
TEST(PolyglotKey, PublishedKeys) {
  struct Case {
    const char* moves;
    uint64_t key;
  } cases[] = {
      {"", kPolyStartKey},
      {"e2e4", kPolyE4Key},
      {"e2e4 d7d5", 0x0756B94461C50FB0ULL},
      {"e2e4 d7d5 e4e5", 0x662FAFB965DB29D4ULL},
      {"e2e4 d7d5 e4e5 f7f5", 0x22A48B5A8E47FF78ULL},
      {"e2e4 d7d5 e4e5 f7f5 e1e2", 0x652A607CA3F242C1ULL},
      {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", 0x00FDD303C946BDD9ULL},
      {"a2a4 b7b5 h2h4 b5b4 c2c4", 0x3C8123EA7B067637ULL},
      {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", 0x5C3F9B829B279560ULL},
  };
  for (const Case& c : cases) {
    Board board;
    ASSERT_TRUE(play(board, GAME_START_FEN, c.moves)) << c.moves;
    EXPECT_EQ(PolyglotKey(board), c.key) << c.moves;
  }
}

// Only entries naming a legal move count; castling is the king taking its rook, and a
// promotion names its piece.
TEST_F(PolyglotTest, EntriesBecomeLegalMovesInFileOrder) {
  use(poly_bytes(poly_small_book()));
  struct Case {
    const char* fen;
    Moves expected;
  } cases[] = {
      {GAME_START_FEN, {{"e4", 30}, {"d4", 10}, {"Nf3", 0}}},
      {kAfterE4, {{"c5", 6}, {"e5", 2}}},
      {kCastleWhite, {{"O-O", 4}, {"O-O-O", 1}}},
      {kCastleBlack, {{"O-O-O", 3}, {"O-O", 3}}},
      {kPromotion, {{"a8=Q", 8}, {"axb8=N", 2}}},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", {}},
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(moves(c.fen, &status), c.expected) << c.fen;
    EXPECT_EQ(status, BOOK_OK);
  }
  EXPECT_EQ(book_.polyglot.state, POLYGLOT_READY);
  EXPECT_EQ(book_.table, nullptr);  // nothing is loaded into memory
}

// The position's entries are found wherever they stand in a large file; entries for the
// same move add up, to at most 65535.
TEST_F(PolyglotTest, FindsEveryEntryOfTheKeyInALargeFile) {
  srand(11);
  auto random_key = [] { return (uint64_t(rand()) << 33) ^ (uint64_t(rand()) << 2) ^ rand(); };
  for (int before : {0, 1, 3000, 6000}) {
    for (int after : {0, 1, 3000}) {
      std::vector<PolyEntry> entries = {{kPolyStartKey, "e2e4", 40000},
                                        {kPolyStartKey, "d2d4", 7},
                                        {kPolyStartKey, "e2e4", 40000}};
      while (int(entries.size()) < 3 + before) {
        const uint64_t k = random_key() % kPolyStartKey;
        entries.push_back({k, "e2e4", 1});
      }
      for (int i = 0; i < after; i++)
        entries.push_back({kPolyStartKey + 1 + random_key() % (~kPolyStartKey), "d2d4", 1});
      use(poly_bytes(entries));
      EXPECT_EQ(moves(GAME_START_FEN), (Moves{{"e4", 65535}, {"d4", 7}})) << before << " " << after;
      EXPECT_EQ(book_.polyglot.entries, entries.size());
    }
  }
}

// A file that is neither format, or a Polyglot file cut short or out of order, is no book;
// files too short for an entry and files with our magic go to the other reader.
TEST_F(PolyglotTest, DamagedFilesAreNoBook) {
  const std::string good = poly_bytes(poly_small_book());
  std::vector<PolyEntry> reversed = poly_small_book();
  std::reverse(reversed.begin(), reversed.end());
  struct Case {
    const char* what;
    std::string bytes;
    int state;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 1), POLYGLOT_DAMAGED},
      {"one byte over", good + "x", POLYGLOT_DAMAGED},
      {"unsorted", poly_bytes(reversed, false), POLYGLOT_DAMAGED},
      {"short", good.substr(0, 15), POLYGLOT_UNCHECKED},
      {"empty", "", POLYGLOT_UNCHECKED},
  };
  for (const Case& c : cases) {
    use(c.bytes);
    int status = -1;
    EXPECT_EQ(moves(GAME_START_FEN, &status), Moves{}) << c.what;
    EXPECT_EQ(status, BOOK_MISSING) << c.what;
    EXPECT_EQ(book_.polyglot.state, c.state) << c.what;
    EXPECT_EQ(book_.table, nullptr) << c.what;
  }
  BookSetFile(book_, ".");
  int status = -1;
  EXPECT_EQ(moves(GAME_START_FEN, &status), Moves{});
  EXPECT_EQ(status, BOOK_MISSING);
  EXPECT_EQ(book_.polyglot.state, POLYGLOT_DAMAGED);
}

// Our own format is read as before, also when its size is a multiple of 16.
TEST_F(PolyglotTest, OwnFormatStaysOwn) {
  const std::string own = book_bytes(3, {{10, 0, 0, key_after("e4")},
                                        {0, 0, 4, key_after("d4")},
                                        {1, 0, 0, key_after("e4 c5")}});
  ASSERT_EQ(own.size() % 16, 3u);
  const std::string sixteen = own.substr(0, 32);  // the header, a record and part of one
  for (const std::string& bytes : {own, sixteen}) {
    use(bytes);
    int status = -1;
    const Moves found = moves(GAME_START_FEN, &status);
    EXPECT_EQ(status, BOOK_OK);
    EXPECT_EQ(found.size(), bytes == own ? 2u : 1u);
    EXPECT_NE(book_.table, nullptr);
    EXPECT_EQ(book_.polyglot.state, POLYGLOT_UNCHECKED);
  }
}

// Best takes the first highest weight; random draws by weight and never takes a move of
// weight 0; with only weights of 0 there is no book move.
TEST_F(PolyglotTest, EnginePicksBestOrByWeight) {
  OptionInit(Option);
  std::vector<PolyEntry> entries = poly_small_book();
  entries.push_back({kPolyE4Key, "c7c5", 0});
  entries.push_back({key_of(kCastleBlack), "e8e7", 0});
  write_file("book.bin", poly_bytes(entries));
  BookSetFile(Book, "book.bin");
  Board start, castle;
  BoardFromFen(start, GAME_START_FEN);
  BoardFromFen(castle, kCastleBlack);
  MoveList list;
  OptionSet(Option, "BookRandom", "false");
  EXPECT_EQ(BookChooseMove(start, list), MoveBuild(E2, E4));
  EXPECT_EQ(BookChooseMove(castle, list), MoveBlackCastleQueen);

  OptionSet(Option, "BookRandom", "true");
  srand(3);
  std::map<Move, int> seen;
  for (int i = 0; i < 400; i++) seen[BookChooseMove(start, list)]++;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_GT(seen[MoveBuild(E2, E4)], 2 * seen[MoveBuild(D2, D4)]);
  EXPECT_GT(seen[MoveBuild(D2, D4)], 0);

  write_file("zero.bin", poly_bytes({{kPolyStartKey, "e2e4", 0}, {kPolyStartKey, "d2d4", 0}}));
  BookSetFile(Book, "zero.bin");
  for (const char* random : {"true", "false"}) {
    OptionSet(Option, "BookRandom", random);
    EXPECT_EQ(BookChooseMove(start, list), 0) << random;
    EXPECT_EQ(list.count, 2);
  }
  BookSetFile(Book, nullptr);
  OptionClear(Option);
}
