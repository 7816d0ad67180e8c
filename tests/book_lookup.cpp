// The book file and its lookup: loading, merging, sizing, damaged files, the score, the
// result limit, writing back, and the engine's pick among the book moves.
#include <cstdlib>
#include <set>

#include "book/book.h"
#include "moves/generate.h"
#include "settings/option.h"
#include "settings/text.h"
#include "tests/book_fixture.h"

using namespace book_test;

namespace {

// Holds a book that is not loaded until the first BookQuery. Tests write a file, name it with
// BookSetFile and query it.
class BookLookupTest : public InTempDir {
 protected:
  void TearDown() override {
    BookClear(book_);
    // The file name is a separate string from the table, so it is released on its own after
    // BookClear.
    my_string_clear(&book_.file_name);
    InTempDir::TearDown();
  }
  // Queries the initial position in the book file `bytes`.
  int query_start(const std::string& bytes, MoveList& list) {
    write_file("book.dat", bytes);
    // Naming the file also drops a table loaded earlier, so a second call within one test reads
    // the new bytes even though the name is the same.
    BookSetFile(book_, "book.dat");
    Board board;
    BoardFromFen(board, GAME_START_FEN);
    return BookQuery(book_, board, list);
  }
  BookRecord book_ = {};
};

// The result points into the book's own table and is good until the table is released; nullptr
// means the position is not in the book.
const BookEntry* entry_after(const BookRecord& book, const std::string& moves) {
  return BookLookup(book, key_after(moves));
}

}  // namespace

TEST_F(BookLookupTest, FileWithoutRecordsGivesTwoSlotsAndNoMoves) {
  // A file may end right after the magic, or hold a count of 0; both are valid empty books, not
  // missing ones.
  for (const std::string& bytes : {book_bytes(0, {}), std::string("VexCB")}) {
    MoveList list;
    // The stale count shows that the query empties the list itself.
    list.count = 7;
    EXPECT_EQ(query_start(bytes, list), BOOK_OK);
    EXPECT_EQ(list.count, 0);
    EXPECT_NE(book_.table, nullptr);
    EXPECT_EQ(book_.bits, 1);
    EXPECT_EQ(book_.count, 0u);
  }
}

TEST_F(BookLookupTest, MovesInGenerationOrderWithMergedCounts) {
  const std::string bytes = book_bytes(3, {{3, 1, 0, key_after("e4")},
                                           {0, 0, 4, key_after("d4")},
                                           {7, 0, 2, key_after("e4")},
                                           {9, 9, 9, key_after("e4 e5")}});
  MoveList list;
  ASSERT_EQ(query_start(bytes, list), BOOK_OK);
  // Records are counted as they are read, so the two for e4 count twice. The header says 3, and
  // the fourth record is read all the same.
  EXPECT_EQ(book_.count, 4u);
  const BookEntry* e4 = entry_after(book_, "e4");
  // Records with the same key are added together: 3 + 7 wins, 1 + 0 losses and 0 + 2 draws.
  ASSERT_NE(e4, nullptr);
  EXPECT_EQ(e4->wins, 10);
  EXPECT_EQ(e4->losses, 1);
  EXPECT_EQ(e4->draws, 2);

  // The book moves are the legal moves with a book position, in the generator's order.
  Board board;
  BoardFromFen(board, GAME_START_FEN);
  MoveList legal;
  GenMoves(board, legal);
  std::vector<MoveEntry> expected;
  for (int i = 0; i < legal.count; i++) {
    const Move m = legal.moves[i].move;
    // Ten wins plus half of two draws make 11 points from 13 games: 1100 / 13 = 84, and half the
    // wins adds 5, so 89. The record after e4 e5 is two half-moves away and gives no move here.
    if (m == MoveBuild(E2, E4)) expected.push_back({m, (100 * (10 + 1)) / 13 + 5});
    if (m == MoveBuild(D2, D4)) expected.push_back({m, 50});
  }
  ASSERT_EQ(list.count, 2);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(list.moves[i].move, expected[i].move);
    EXPECT_EQ(list.moves[i].score, expected[i].score);
  }
}

TEST(BookScore, Formula) {
  // The score is 100 * (wins + draws / 2) / games + wins / 2, each division rounding down. So {3,
  // 0, 1} gives 75 + 1 = 76, {1, 1, 1} gives 33 because half a draw and half a win are both cut to
  // 0, and no games at all give 0.
  struct Case {
    BookEntry entry;
    int score;
  } cases[] = {
      {{10, 0, 0, 1}, 105},   {{0, 0, 4, 1}, 50},  {{0, 0, 0, 1}, 0},
      {{1, 1, 1, 1}, 33},     {{0, 5, 0, 1}, 0},   {{3, 0, 1, 1}, 76},
      {{65535, 0, 0, 1}, 32867},
  };
  for (const Case& c : cases) EXPECT_EQ(BookScore(c.entry), c.score) << c.entry.wins;
}

TEST_F(BookLookupTest, TruncatedTailEndsAtTheLastWholeRecord) {
  std::string bytes = book_bytes(3, {{1, 0, 0, key_after("e4")},
                                     {2, 0, 0, key_after("d4")},
                                     {3, 0, 0, key_after("c4")}});
  // The record for c4 now has 13 of its 14 bytes. It is dropped as a whole, and the header's 3
  // does not make this an error.
  bytes.resize(bytes.size() - 1);
  MoveList list;
  ASSERT_EQ(query_start(bytes, list), BOOK_OK);
  EXPECT_EQ(book_.count, 2u);
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(entry_after(book_, "c4"), nullptr);
}

// A header that counts too few positions must not fill the table; one that counts too many
// must not make a table larger than its records need.
TEST_F(BookLookupTest, HeaderCountThatDisagreesWithTheRecords) {
  std::vector<Record> records;
  srand(7);
  for (int i = 0; i < 3000; i++)
    records.push_back({1, 0, 0, (uint64_t(rand()) << 40) ^ (uint64_t(rand()) << 20) ^ rand() ^ 1});
  for (uint32_t header : {0u, 1u, 2u}) {
    MoveList list;
    ASSERT_EQ(query_start(book_bytes(header, records), list), BOOK_OK) << header;
    for (const Record& r : records) ASSERT_NE(BookLookup(book_, r.key), nullptr) << header;
    // In whole numbers: the records fill at most 95 percent of the slots, with one record to
    // spare. For 3000 records, 2^11 = 2048 slots are too few and 2^12 = 4096 are enough.
    EXPECT_LE(20 * uint64_t(records.size()), 19 * (uint64_t(1) << book_.bits) + 20);
    // A search for a key that is not in the file has to come to an end, too.
    EXPECT_EQ(BookLookup(book_, 0x123456789ULL << 3), nullptr);
  }
  MoveList list;
  // The largest possible count with a single record behind it: the table must follow the record,
  // with at most 2^3 = 8 slots.
  ASSERT_EQ(query_start(book_bytes(0xFFFFFFFFu, {{1, 0, 0, key_after("e4")}}), list), BOOK_OK);
  EXPECT_LE(book_.bits, 3);
  EXPECT_EQ(list.count, 1);
}

TEST_F(BookLookupTest, AtMost101Results) {
  // A position with 218 legal moves, every one of them in the book.
  const char* fen = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1";
  Board board;
  ASSERT_EQ(BoardFromFen(board, fen), 0);
  MoveList legal;
  GenMoves(board, legal);
  ASSERT_EQ(legal.count, 218);
  std::vector<Record> records;
  for (int i = 0; i < legal.count; i++) {
    // MoveMake changes the board it is given, so each move is made on a copy of the position.
    Board after = board;
    MoveMake(after, legal.moves[i].move);
    // The wins rise with the move's index, and so do the scores. The cut therefore has to follow
    // the generator's order: the first 101 moves stay, although later ones score higher.
    records.push_back({static_cast<uint16_t>(i + 1), 0, 0, after.hashkey});
  }
  write_file("book.dat", book_bytes(218, records));
  BookSetFile(book_, "book.dat");
  MoveList list;
  ASSERT_EQ(BookQuery(book_, board, list), BOOK_OK);
  ASSERT_EQ(list.count, BOOK_MAX_RESULTS);
  for (int i = 0; i < list.count; i++) EXPECT_EQ(list.moves[i].move, legal.moves[i].move);
}

TEST_F(BookLookupTest, MissingOrForeignFileIsLookedForAgain) {
  BookSetFile(book_, "book.dat");
  Board board;
  BoardFromFen(board, GAME_START_FEN);
  MoveList list;
  EXPECT_EQ(BookQuery(book_, board, list), BOOK_MISSING);
  // The last letter of the magic is wrong and the rest of the header is valid, so the refusal
  // rests on the magic alone.
  write_file("book.dat", "VexCA" + book_bytes(0, {}).substr(5));
  EXPECT_EQ(BookQuery(book_, board, list), BOOK_MISSING);
  EXPECT_EQ(book_.table, nullptr);
  EXPECT_EQ(list.count, 0);
  // A failed load is not remembered: the name has not been set again, yet this query finds the
  // file that now exists.
  write_file("book.dat", book_bytes(1, {{1, 0, 0, key_after("e4")}}));
  EXPECT_EQ(BookQuery(book_, board, list), BOOK_OK);
  EXPECT_EQ(list.count, 1);
  // A directory or no name at all is no book either.
  BookSetFile(book_, ".");
  EXPECT_EQ(BookQuery(book_, board, list), BOOK_MISSING);
  BookSetFile(book_, nullptr);
  EXPECT_EQ(BookQuery(book_, board, list), BOOK_MISSING);
}

TEST_F(BookLookupTest, SetFileDiscardsTheTable) {
  MoveList list;
  ASSERT_EQ(query_start(book_bytes(1, {{1, 0, 0, key_after("e4")}}), list), BOOK_OK);
  // The loaded table stays in use while the name stays, even when the file changes.
  write_file("book.dat", book_bytes(1, {{1, 0, 0, key_after("d4")}}));
  Board board;
  BoardFromFen(board, GAME_START_FEN);
  ASSERT_EQ(BookQuery(book_, board, list), BOOK_OK);
  EXPECT_EQ(list.moves[0].move, MoveBuild(E2, E4));
  // Setting the same name again is enough to discard the table. The next query loads the file
  // anew, which is how a changed book comes into use.
  BookSetFile(book_, "book.dat");
  EXPECT_EQ(book_.table, nullptr);
  EXPECT_EQ(book_.count, 0u);
  ASSERT_EQ(BookQuery(book_, board, list), BOOK_OK);
  EXPECT_EQ(list.moves[0].move, MoveBuild(D2, D4));
}

TEST_F(BookLookupTest, WriteKeepsEveryPositionOnce) {
  const std::vector<Record> records = {{3, 1, 0, key_after("e4")}, {7, 0, 2, key_after("e4")},
                                       {0, 0, 4, key_after("d4")}};
  MoveList list;
  ASSERT_EQ(query_start(book_bytes(3, records), list), BOOK_OK);
  ASSERT_EQ(BookWrite(book_, "copy.dat"), BOOK_OK);
  const std::string bytes = read_file("copy.dat");
  // The two records for e4 were merged, so two positions are written: 9 + 28 = 37 bytes.
  ASSERT_EQ(bytes.size(), 9u + 2 * 14);
  // The header keeps the number of records read, 3, not the 2 written. A reader must not take it
  // as the exact number of records that follow.
  EXPECT_EQ(bytes.substr(0, 9), book_bytes(3, {}));
  std::set<std::vector<uint64_t>> got, want = {{10, 1, 2, key_after("e4")}, {0, 0, 4, key_after("d4")}};
  for (const Record& r : parse_records(bytes)) got.insert({r.wins, r.losses, r.draws, r.key});
  EXPECT_EQ(got, want);
}

// Key 0 with no games is an empty slot: a key-0 entry whose counts wrap back to 0 must not
// leave a gap in the probe path of a key placed after it, or that key's next record would
// take the gap as a second entry of its own (and write the position twice).
TEST_F(BookLookupTest, KeyZeroThatWrapsToNoGamesLeavesNoGap) {
  const uint64_t behind = uint64_t{1} << 40;  // the same first slot as key 0
  const std::vector<Record> records = {{1, 0, 0, 0}, {5, 0, 0, behind}, {65535, 0, 0, 0},
                                       {2, 0, 0, behind}};
  MoveList list;
  ASSERT_EQ(query_start(book_bytes(4, records), list), BOOK_OK);
  const BookEntry* e = BookLookup(book_, behind);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->wins, 7);
  ASSERT_EQ(BookWrite(book_, "copy.dat"), BOOK_OK);
  const std::vector<Record> written = parse_records(read_file("copy.dat"));
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].key, behind);
  EXPECT_EQ(written[0].wins, 7);
}

// The engine's choice: best is the first of the highest scores above 0, random draws by
// score, and moves scored 0 are never chosen.
TEST_F(BookLookupTest, EnginePicksBestOrByScore) {
  // BookChooseMove uses the global Option and Book, not the fixture's book_, so this test sets
  // both up and clears them itself.
  OptionInit(Option);
  // d4 and e4 both score 50 with four draws each. c4 has no games and Nf3 only losses, so both of
  // these score 0.
  write_file("book.dat", book_bytes(4, {{0, 0, 4, key_after("d4")},
                                        {0, 0, 4, key_after("e4")},
                                        {0, 0, 0, key_after("c4")},
                                        {0, 3, 0, key_after("Nf3")}}));
  BookSetFile(Book, "book.dat");
  Board board;
  BoardFromFen(board, GAME_START_FEN);
  MoveList list;
  OptionSet(Option, "BookRandom", "false");
  MoveList legal;
  GenMoves(board, legal);
  Move first = 0;
  // The tie goes to whichever of the two the generator lists first, so the expected move is found
  // from its order and not written down.
  for (int i = 0; i < legal.count && !first; i++)
    if (legal.moves[i].move == MoveBuild(D2, D4) || legal.moves[i].move == MoveBuild(E2, E4))
      first = legal.moves[i].move;
  EXPECT_EQ(BookChooseMove(board, list), first);
  // The list still holds the moves scored 0; they are left out of the choice, not of the results.
  EXPECT_EQ(list.count, 4);

  OptionSet(Option, "BookRandom", "true");
  srand(1);
  std::set<Move> seen;
  // Both moves have equal weight, so 200 draws that miss one of them are practically impossible,
  // while a single draw of c4 or Nf3 would show in the set.
  for (int i = 0; i < 200; i++) seen.insert(BookChooseMove(board, list));
  EXPECT_EQ(seen, (std::set<Move>{MoveBuild(D2, D4), MoveBuild(E2, E4)}));

  OptionSet(Option, "Book", "false");
  // With the book switched off the answer is move 0, and the list is emptied so that no earlier
  // results remain.
  EXPECT_EQ(BookChooseMove(board, list), 0);
  EXPECT_EQ(list.count, 0);

  // Only moves scored 0: neither rule picks one.
  OptionSet(Option, "Book", "true");
  write_file("book.dat", book_bytes(2, {{0, 0, 0, key_after("c4")}, {0, 3, 0, key_after("Nf3")}}));
  BookSetFile(Book, "book.dat");
  for (const char* random : {"true", "false"}) {
    OptionSet(Option, "BookRandom", random);
    // Move 0 means no choice. In the random case the scores add up to 0, so there is no range to
    // draw from.
    EXPECT_EQ(BookChooseMove(board, list), 0) << random;
    EXPECT_EQ(list.count, 2);
  }
  // The globals outlive this test, so the book's name and table and the options are dropped here.
  BookSetFile(Book, nullptr);
  OptionClear(Option);
}
