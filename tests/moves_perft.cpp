// Perft counts of the standard positions, with consistency checks at every node.
#include <gtest/gtest.h>

#include "tests/moves_perft.h"

namespace {

// Compares leaf counts of the move generator with known totals for a table of positions. Shallow
// depths go through PerftChecked, which also tests the board at each node, and deeper ones through
// plain Perft, which here is compared by count alone. Both tests read positions from kStandard, so
// its order matters.
struct PerftCase {
  const char* name;
  const char* fen;
  int depth;
  uint64_t nodes;
};

// Published counts; depths chosen to run in a few seconds in total.
const PerftCase kStandard[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"position3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"position4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"position4mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333},
    {"position5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"position6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3, 89890},
};

TEST(Perft, StandardPositionsWithNodeChecks) {
  for (const PerftCase& c : kStandard) {
    Board b;
    ASSERT_EQ(BoardFromFen(b, c.fen), 0) << c.name;
    // Keeps only the first failure, with the position it arose in, so a fresh one is needed for
    // each case.
    PerftCheck check;
    EXPECT_EQ(PerftChecked(b, c.depth, check), c.nodes) << c.name;
    EXPECT_EQ(check.failure, "") << c.name;
  }
}

TEST(Perft, DeeperStandardCounts) {
  // Takes its FENs from kStandard by index (0, 1 and 5), so inserting or reordering rows there
  // would pair these counts with other positions.
  const PerftCase deeper[] = {
      {"initial", kStandard[0].fen, 5, 4865609},
      {"kiwipete", kStandard[1].fen, 4, 4085603},
      {"position5", kStandard[5].fen, 4, 2103487},
  };
  for (const PerftCase& c : deeper) {
    Board b;
    ASSERT_EQ(BoardFromFen(b, c.fen), 0) << c.name;
    EXPECT_EQ(Perft(b, c.depth), c.nodes) << c.name;
  }
}

// Chess960 castling: two start positions from the shared list, and positions made for the
// cases a generator easily gets wrong (counts cross-checked with python-chess's Chess960 rules).
const PerftCase kChess960[] = {
    {"start 0", "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", 3, 9006},
    {"start 518 in Shredder form", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", 3, 8902},
    {"played", "rbnnqkbr/1pp2ppp/p3p3/3N4/P7/2P5/1P1PPPPP/RB1NQKBR w HAha - 1 6", 3, 23885},
    // King d1, castling rook b1, enemy rook a1: the rook shields c1 until it moves.
    {"rook shields the king's target", "1r2k3/8/8/8/8/8/8/rR1K3R w HB - 0 1", 3, 7510},
    {"the same for black", "Rr1k3r/8/8/8/8/8/8/4K3 b hb - 0 1", 3, 4683},
    {"king already on g1", "4k3/8/8/8/8/8/8/R5KR w HA - 0 1", 4, 16219},
    {"king on f1, rook on g1: they swap", "4k3/8/8/8/8/8/8/R4KR1 w GA - 0 1", 4, 14811},
    {"king stays on c1", "4k3/8/8/8/8/8/8/R1K4R w HA - 0 1", 4, 17513},
    {"rook between king and target", "4k3/8/8/8/8/8/8/1KR5 w C - 0 1", 4, 7087},
    {"rook already on d1", "1k6/8/8/8/8/8/8/3RK3 w D - 0 1", 4, 5208},
    {"rook already on f1, both sides", "1rk2r2/pppppppp/8/8/8/8/PPPPPPPP/1RK2R2 w FBfb - 0 1", 3, 13494},
    {"target attacked through the rook's square", "r1k3r1/8/8/8/8/8/8/RK4R1 w GAga - 0 1", 3, 10422},
};

TEST(Perft, Chess960CastlingWithNodeChecks) {
  for (const PerftCase& c : kChess960) {
    Board b;
    ASSERT_EQ(BoardFromFen(b, c.fen), 0) << c.name;
    ASSERT_EQ(b.chess960, 1) << c.name;
    PerftCheck check;
    EXPECT_EQ(PerftChecked(b, c.depth, check), c.nodes) << c.name;
    EXPECT_EQ(check.failure, "") << c.name;
  }
}

}  // namespace
