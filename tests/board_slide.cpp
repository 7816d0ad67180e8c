// The slide lookups on the plain occupancy agree with the rotated tables they replaced.
#include <gtest/gtest.h>

#include <random>

#include "board/board.h"

namespace {

// The occupancy at rotated positions, as the rotated tables are indexed.
BitBoard Rotated(BitBoard occupied, const int* rotation) {
  BitBoard set = 0;
  for (BitBoard left = occupied; left;) set |= bitboards.SquareBit[rotation[PopFirst(left)]];
  return set;
}

// The lookups as they were made from the rotated occupancy sets.
struct RotatedSlides {
  BitBoard rank, file, diag45, diag315;
};

RotatedSlides RotatedLookups(BitBoard occupied, int sq) {
  return {bitboards.RankAttack[sq][(occupied >> Shift00[sq]) & 0xFF],
          bitboards.FileAttack[sq][(Rotated(occupied, r90) >> Shift90[sq]) & 0xFF],
          bitboards.Diag45Attack[sq][(Rotated(occupied, r45) >> Shift45[sq]) & Mask45[sq]],
          bitboards.Diag315Attack[sq][(Rotated(occupied, r315) >> Shift315[sq]) & Mask315[sq]]};
}

// Every occupancy of each line through each square, with random pieces elsewhere.
TEST(BoardSlide, EveryLineOccupancyMatchesTheRotatedTables) {
  std::mt19937_64 random(12345);
  Board b{};
  int round = 0;
  for (int sq = 0; sq < 64; sq++) {
    const BitBoard bit = bitboards.SquareBit[sq];
    const BitBoard lines[4] = {bitboards.RankAttack[sq][0] | bit, bitboards.FileAttack[sq][0] | bit,
                               bitboards.Diag45Attack[sq][0] | bit, bitboards.Diag315Attack[sq][0] | bit};
    for (const BitBoard line : lines) {
      for (BitBoard sub = 0;;) {
        // Sparse and dense pieces off the line, in turn.
        const BitBoard noise = round++ % 2 ? random() | random() : random() & random();
        b.blocker = sub | (noise & ~line);
        const RotatedSlides old = RotatedLookups(b.blocker, sq);
        ASSERT_EQ(SlideRank(b, sq), old.rank) << sq << " " << std::hex << b.blocker;
        ASSERT_EQ(SlideFile(b, sq), old.file) << sq << " " << std::hex << b.blocker;
        ASSERT_EQ(SlideDiag45(b, sq), old.diag45) << sq << " " << std::hex << b.blocker;
        ASSERT_EQ(SlideDiag315(b, sq), old.diag315) << sq << " " << std::hex << b.blocker;
        sub = (sub - line) & line;
        if (!sub) break;
      }
    }
  }
}

// Every occupancy of each square's inner squares, with random pieces on the edges, and the
// one-lookup rook and bishop targets against the OR of their line lookups.
TEST(BoardSlide, RookAndBishopLookupsMatchTheirLines) {
  std::mt19937_64 random(54321);
  Board b{};
  for (int sq = 0; sq < 64; sq++) {
    for (const BitBoard mask : {slidehash.rook[sq].mask, slidehash.bishop[sq].mask}) {
      for (BitBoard sub = 0;;) {
        b.blocker = sub | (random() & ~mask);
        ASSERT_EQ(SlideRook(b, sq), SlideRank(b, sq) | SlideFile(b, sq)) << sq << " " << std::hex << b.blocker;
        ASSERT_EQ(SlideBishop(b, sq), SlideDiag45(b, sq) | SlideDiag315(b, sq))
            << sq << " " << std::hex << b.blocker;
        sub = (sub - mask) & mask;
        if (!sub) break;
      }
    }
  }
}

}  // namespace
