// The compact slide lookups and rotated bits agree with the full tables.
#include <gtest/gtest.h>

#include <random>

#include "board/board.h"

namespace {

TEST(BoardSlide, CompactLookupsEqualTheFullTables) {
  std::mt19937_64 random(12345);
  Board b{};
  for (int round = 0; round < 3000; round++) {
    // Sparse, middling and dense occupancies.
    BitBoard occ = random();
    if (round % 3 == 0) occ &= random();
    if (round % 3 == 1) occ |= random();
    b.blocker = occ;
    UpdateBlockers(b);
    BitBoard r90 = 0, r45 = 0, r315 = 0;
    for (BitBoard set = occ; set;) {
      const int sq = PopFirst(set);
      r90 |= hottables.rotated[sq][0];
      r45 |= hottables.rotated[sq][1];
      r315 |= hottables.rotated[sq][2];
    }
    ASSERT_EQ(r90, b.blocker90);
    ASSERT_EQ(r45, b.blocker45);
    ASSERT_EQ(r315, b.blocker315);
    for (int sq = 0; sq < 64; sq++) {
      ASSERT_EQ(SlideRank(b, sq), bitboards.RankAttack[sq][(b.blocker >> Shift00[sq]) & 0xFF]) << sq;
      ASSERT_EQ(SlideFile(b, sq), bitboards.FileAttack[sq][(b.blocker90 >> Shift90[sq]) & 0xFF]) << sq;
      ASSERT_EQ(SlideDiag45(b, sq), bitboards.Diag45Attack[sq][(b.blocker45 >> Shift45[sq]) & Mask45[sq]]) << sq;
      ASSERT_EQ(SlideDiag315(b, sq), bitboards.Diag315Attack[sq][(b.blocker315 >> Shift315[sq]) & Mask315[sq]])
          << sq;
    }
  }
}

TEST(BoardSlide, RotatedSetAndClearFollowTheRotationTables) {
  for (int sq = 0; sq < 64; sq++) {
    Board b{};
    BoardRotatedSet(b, sq);
    EXPECT_EQ(b.blocker90, bitboards.SquareBit[r90[sq]]);
    EXPECT_EQ(b.blocker45, bitboards.SquareBit[r45[sq]]);
    EXPECT_EQ(b.blocker315, bitboards.SquareBit[r315[sq]]);
    BoardRotatedClear(b, sq);
    EXPECT_EQ(b.blocker90 | b.blocker45 | b.blocker315, 0u);
  }
}

}  // namespace
