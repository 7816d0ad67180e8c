// Choosing entries of a move list by score, and move sequences.
#include <gtest/gtest.h>

#include <cstdlib>

#include "moves/move.h"

namespace {

// Pins down how an entry is chosen from a scored move list, how move sequences grow and shrink at
// the front, and where the fields of an encoded move lie. Scored numbers its moves 1, 2, 3 in list
// order, so after a swap the number shows which entry went where. MoveListPickBest and
// MoveListPickRandom return a pointer into the list, or null when no score is above zero.
MoveList Scored(std::initializer_list<int> scores) {
  MoveList list;
  list.count = 0;
  for (int s : scores) {
    list.moves[list.count].move = list.count + 1;
    list.moves[list.count].score = s;
    list.count++;
  }
  return list;
}

TEST(MoveList, PickBest) {
  MoveList list = Scored({0, 5, 5, 3});
  // Indexes 1 and 2 tie at 5, and the earlier one wins.
  EXPECT_EQ(MoveListPickBest(list), &list.moves[1]);
  list = Scored({0, -2});
  EXPECT_EQ(MoveListPickBest(list), nullptr);
  list = Scored({});
  EXPECT_EQ(MoveListPickBest(list), nullptr);
}

TEST(MoveList, PickSelSwapsTheEarliestBestToTheFront) {
  MoveList list = Scored({1, 7, 7});
  // Moves 1, 2, 3 with scores 1, 7, 7 become 2, 1, 3: two entries trade places, nothing is
  // shifted.
  MoveListPickSel(list, &list.moves[0]);
  EXPECT_EQ(list.moves[0].move, 2);
  EXPECT_EQ(list.moves[0].score, 7);
  EXPECT_EQ(list.moves[1].move, 1);
  EXPECT_EQ(list.moves[2].move, 3);
  MoveListPickSel(list, &list.moves[1]);  // 1, 7 -> the 7 comes forward
  EXPECT_EQ(list.moves[1].move, 3);
  MoveListPickSel(list, &list.moves[2]);  // the last entry stays
  EXPECT_EQ(list.moves[2].move, 1);
}

TEST(MoveList, PickRandomFollowsTheWeights) {
  for (unsigned seed = 1; seed < 200; seed++) {
    srand(seed);
    // The weights add up to 1 + 0 + 3 = 4. Remainder 0 falls to the first entry, 1 to 3 to the
    // third.
    int r = rand() % 4;
    srand(seed);
    MoveList list = Scored({1, 0, 3});
    MoveEntry* picked = MoveListPickRandom(list);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked, r == 0 ? &list.moves[0] : &list.moves[2]) << r;
  }
  MoveList zero = Scored({0, 0});
  EXPECT_EQ(MoveListPickRandom(zero), nullptr);
  MoveList none = Scored({});
  EXPECT_EQ(MoveListPickRandom(none), nullptr);
  // The number is drawn even for an empty list, so later draws do not depend on it.
  srand(7);
  rand();
  int second = rand();
  srand(7);
  MoveListPickRandom(none);
  EXPECT_EQ(rand(), second);
}

TEST(MoveSeq, PrependAndShift) {
  MoveSeq src, dst;
  src.count = 2;
  src.moves[0] = 11;
  src.moves[1] = 12;
  MoveSeqPrependMove(dst, src, 10);
  ASSERT_EQ(dst.count, 3);
  EXPECT_EQ(dst.moves[0], 10);
  EXPECT_EQ(dst.moves[2], 12);
  MoveSeqShiftLeft(src, dst);
  ASSERT_EQ(src.count, 2);
  EXPECT_EQ(src.moves[0], 11);
  EXPECT_EQ(src.moves[1], 12);
  // Never past the ends: a full sequence loses its last move, an empty one stays empty.
  src.count = MoveSeqSize;
  for (int i = 0; i < MoveSeqSize; i++) src.moves[i] = i + 1;
  MoveSeqPrependMove(dst, src, 99);
  EXPECT_EQ(dst.count, MoveSeqSize);
  // The 99 pushes everything up one slot, so the last slot holds what was last but one.
  EXPECT_EQ(dst.moves[MoveSeqSize - 1], MoveSeqSize - 1);
  src.count = 0;
  MoveSeqShiftLeft(dst, src);
  EXPECT_EQ(dst.count, 0);
}

TEST(MoveEncoding, FieldsAndConstants) {
  Move m = MoveBuild(E7, E8, queen) | (rook << 15);
  EXPECT_EQ(MoveFrom(m), E7);
  EXPECT_EQ(MoveTo(m), E8);
  EXPECT_EQ(MovePromotion(m), queen);
  EXPECT_EQ(MoveCaptured(m), rook);
  EXPECT_EQ(m & MoveIdentityMask, MoveBuild(E7, E8, queen));
  // The target is in the low six bits and the origin in the next six: 4 * 64 + 6 = 0x106, under
  // the castling flag 0x200000.
  EXPECT_EQ(MoveBuild(E1, G1, 0, MoveCastle), 0x200106);
  EXPECT_EQ(MoveBuild(E1, C1, 0, MoveCastle), 0x200102);
  EXPECT_EQ(MoveBuild(E8, G8, 0, MoveCastle), 0x200F3E);
  EXPECT_EQ(MoveBuild(E8, C8, 0, MoveCastle), 0x200F3A);
  EXPECT_EQ(MoveNull, 0x100000);
  EXPECT_EQ(MoveIdentityMask & MoveNull, 0);
}

}  // namespace
