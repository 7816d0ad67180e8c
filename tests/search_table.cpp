// The transposition table: sizing, mate scores by distance, bounds, and replacement.
#include "tests/search_fixture.h"

namespace {

struct SizeCase {
  uint32_t requested;
  uint64_t mask;
  uint32_t slots;
};

class TableSize : public SearchTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TableSize, PowerOfTwoPlusACluster) {
  TTableSetSize(TTable, GetParam().requested);
  EXPECT_EQ(TTable.mask, GetParam().mask);
  EXPECT_EQ(TTable.slots, GetParam().slots);
  EXPECT_EQ(TTable.age, 0);
  for (uint32_t i = 0; i < TTable.slots; i++) ASSERT_EQ(TTableRead(TTable.slot[i]).kind, NOTFOUND);
}

INSTANTIATE_TEST_SUITE_P(Requests, TableSize,
                         ::testing::Values(SizeCase{0, 2047, 2051}, SizeCase{1, 2047, 2051},
                                           SizeCase{2048, 2047, 2051},
                                           SizeCase{3000, 2047, 2051},
                                           SizeCase{4096, 4095, 4099},
                                           SizeCase{5000, 4095, 4099},
                                           SizeCase{1048576, 1048575, 1048579}));

TEST_F(SearchTest, SizingPrintsTheAdjustedSizeAndTheTableLine) {
  OutputSetConsole(1);
  testing::internal::CaptureStdout();
  TTableSetSize(TTable, 1);
  const std::string out = testing::internal::GetCapturedStdout();
  OutputSetConsole(0);
  EXPECT_EQ(out, "Adjusting HashSize to 2051 slots\nTransposition table:  Entries=2K Size=48K\n");
}

TEST_F(SearchTest, MegabytesBecomeSlotsWithoutWrapping) {
  EXPECT_EQ(TTableSlotsForMb(0), 0u);
  EXPECT_EQ(TTableSlotsForMb(1), 43690u);
  EXPECT_EQ(TTableSlotsForMb(4095), 178913280u);
  EXPECT_EQ(TTableSlotsForMb(4096), 178956970u);    // no wrap to 0
  EXPECT_EQ(TTableSlotsForMb(200000), UINT32_MAX);  // beyond 32-bit slot counts: the largest
  TTableSetSizeMb(TTable, 1);
  EXPECT_EQ(TTable.slots, 32767u + ClusterSize);
}

TEST_F(SearchTest, MateScoresAreStoredAsDistancesFromTheNode) {
  const Board b = Pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const Move e2e4 = MoveBuild(E2, E4);
  int score = 0;
  Move move = 0;
  TTablePut(TTable, b, 5, 3, -99999, 99999, 9997, e2e4);
  const HashSlot& e = TTable.slot[b.hashkey & TTable.mask];
  EXPECT_EQ(TTableRead(e).score, 10000);
  EXPECT_EQ(TTableGet(TTable, b, 5, 5, score, move), EXACTSCORE);
  EXPECT_EQ(score, 9995);
  EXPECT_EQ(move, e2e4);

  TTablePut(TTable, b, 5, 4, -99999, 99999, -9990, e2e4);
  EXPECT_EQ(TTableRead(e).score, -9994);
  EXPECT_EQ(TTableGet(TTable, b, 5, 2, score, move), EXACTSCORE);
  EXPECT_EQ(score, -9992);
}

TEST_F(SearchTest, ProbesReportTooShallowEntriesAndQuiescentOnes) {
  const Board b = Pos("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  const Move m = MoveBuild(H1, H8);
  int score = 0;
  Move move = 0;
  EXPECT_EQ(TTableGet(TTable, b, 1, 1, score, move), NOTFOUND);

  TTablePut(TTable, b, 4, 1, 0, 200, 120, m);
  EXPECT_EQ(TTableGet(TTable, b, 6, 1, score, move), POORDRAFT);
  EXPECT_EQ(score, 120);
  EXPECT_EQ(move, m);
  EXPECT_EQ(TTableGet(TTable, b, 4, 1, score, move), EXACTSCORE);

  // A mate score answers any depth, adjusted to the probing ply.
  TTablePut(TTable, b, 4, 1, 0, 200, 9990, m);
  EXPECT_EQ(TTableGet(TTable, b, 6, 3, score, move), LOWERBOUND);
  EXPECT_EQ(score, 9988);

  TTablePut(TTable, b, 0, 1, 0, 200, 50, m);
  EXPECT_EQ(TTableGet(TTable, b, 9, 1, score, move), QUIESCENT);
  TTablePut(TTable, b, 3, 1, 0, 200, 0, m);
  EXPECT_EQ(TTableGet(TTable, b, 3, 1, score, move), UPPERBOUND);
}

// Puts an entry straight into a slot of the key's cluster.
void Plant(uint64_t home, int index, uint64_t key, int depth, int kind, int age) {
  HashEntry e;
  e.key = key;
  e.depth = static_cast<uint8_t>(depth);
  e.kind = static_cast<uint8_t>(kind);
  e.age = static_cast<uint16_t>(age);
  e.score = 1;
  e.move = 0;
  TTableWrite(TTable.slot[home + index], e);
}

TEST_F(SearchTest, StoresReplaceTheOldestThenTheShallowestThenTheWeakest) {
  const Board b = Pos("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  const uint64_t home = b.hashkey & TTable.mask;
  TTable.age = 7;

  // An older exact entry goes before a current upper bound of the same depth.
  Plant(home, 0, 1, 5, UPPERBOUND, 7);
  Plant(home, 1, 2, 5, EXACTSCORE, 6);
  Plant(home, 2, 3, 5, UPPERBOUND, 7);
  Plant(home, 3, 4, 5, UPPERBOUND, 7);
  TTablePut(TTable, b, 2, 1, 0, 10, 5, 0);
  EXPECT_EQ(TTableRead(TTable.slot[home + 1]).key, b.hashkey);

  // Of two empty entries the first is taken.
  TTableZero(TTable);
  Plant(home, 0, 1, 5, EXACTSCORE, 7);
  TTablePut(TTable, b, 2, 1, 0, 10, 5, 0);
  EXPECT_EQ(TTableRead(TTable.slot[home + 1]).key, b.hashkey);
  EXPECT_EQ(TTableRead(TTable.slot[home + 2]).key, 0u);

  // Same generation and kind: the shallowest.
  Plant(home, 0, 1, 9, EXACTSCORE, 7);
  Plant(home, 1, 2, 3, EXACTSCORE, 7);
  Plant(home, 2, 3, 6, EXACTSCORE, 7);
  Plant(home, 3, 4, 6, EXACTSCORE, 7);
  TTablePut(TTable, b, 2, 1, 0, 10, 5, 0);
  EXPECT_EQ(TTableRead(TTable.slot[home + 1]).key, b.hashkey);
  // The kind weighs more than a few plies of depth: a lower bound goes first, then an upper
  // bound, and an exact score survives longest.
  Plant(home, 0, 1, 9, UPPERBOUND, 7);
  Plant(home, 1, 2, 3, EXACTSCORE, 7);
  Plant(home, 2, 3, 6, LOWERBOUND, 7);
  Plant(home, 3, 4, 6, UPPERBOUND, 7);
  TTablePut(TTable, b, 2, 1, 0, 10, 5, 0);
  EXPECT_EQ(TTableRead(TTable.slot[home + 2]).key, b.hashkey);
}

TEST_F(SearchTest, StoresReuseTheEntryOfTheSamePosition) {
  const Board b = Pos("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  const uint64_t home = b.hashkey & TTable.mask;
  TTable.age = 3;
  Plant(home, 0, 1, 20, EXACTSCORE, 3);
  Plant(home, 1, 2, 1, QUIESCENT, 0);  // the weakest entry of the cluster
  Plant(home, 2, b.hashkey, 9, EXACTSCORE, 3);
  TTablePut(TTable, b, 4, 1, 0, 10, 50, MoveBuild(H1, H2));
  EXPECT_EQ(TTableRead(TTable.slot[home + 2]).depth, 4);
  EXPECT_EQ(TTableRead(TTable.slot[home + 2]).kind, LOWERBOUND);
  EXPECT_EQ(TTableRead(TTable.slot[home + 1]).key, 2u);
}

TEST_F(SearchTest, ShowHashListsTheEntriesOfThePosition) {
  Board b = Pos("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  TTable.age = 2;
  TTablePut(TTable, b, 3, 1, 0, 10, -7, MoveBuild(H1, H7));
  testing::internal::CaptureStdout();
  TTShow(TTable, b);
  char expected[256];
  snprintf(expected, sizeof expected,
           "Age=2 Hash=%llx \nUPPERBOUND move=h1h7 score=-7 depth=3 age=2\n\n",
           static_cast<unsigned long long>(b.hashkey));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

}  // namespace

// Two threads that write one slot at once can leave the lock of one entry beside the data
// of another: the slot then reads as some other position, never as a wrong entry.
TEST_F(SearchTest, ASlotTornBetweenTwoEntriesHoldsNeither) {
  const Board b = Pos("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  HashSlot& slot = TTable.slot[b.hashkey & TTable.mask];
  TTablePut(TTable, b, 5, 1, -99999, 99999, 40, MoveBuild(H1, H7));
  HashEntry other = TTableRead(slot);
  other.move = MoveBuild(E1, E2);
  other.score = -300;
  HashSlot written;
  TTableWrite(written, other);
  slot.data.store(written.data.load());
  int score = 0;
  Move move = 0;
  EXPECT_EQ(TTableGet(TTable, b, 1, 1, score, move), NOTFOUND);
  EXPECT_NE(TTableRead(slot).key, b.hashkey);
}
