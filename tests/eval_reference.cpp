// Terms rewritten for speed give what the straightforward versions they replace gave: each
// reference below is the earlier code, run beside the term on every position of trees below
// several roots.
#include <cstdint>
#include <string>

#include "tests/eval_fixture.h"
#include "tests/tree_walk.h"

namespace {

const char* const kRoots[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1b1qrk1/2p2ppp/pb1pnn2/1p2pNB1/3PP3/1BP5/PP2QPPP/RN1R2K1 w - - 0 1",
    "2kr4/ppp3Pp/4RP1B/2r5/5P2/1P6/P2p4/3K4 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

// A small deterministic generator for the move counts the tests make up.
struct Lcg {
  uint32_t state;
  int Next(int n) {
    state = state * 1664525u + 1013904223u;
    return (int)((state >> 16) % (uint32_t)n);
  }
};

int DevelopmentReference(const Board& b, int S) {
  const BitBoard knight_home[2] = {Squares({B1, G1}), Squares({B8, G8})};
  const BitBoard bishop_home[2] = {Squares({C1, F1}), Squares({C8, F8})};
  const BitBoard* own = b.pieceset[S];
  int s = -8 * bitcount((own[2] & knight_home[S]) | (own[3] & bishop_home[S]));
  if (b.castled[S] || b.plycount > 37) return s;
  s -= 8;
  const int32_t* mv = b.mvboard;
  if (mv[b.kingsq[S]] > 0) s -= 20;
  int rooks = 0, minors = 0, pawns = 0;
  for (BitBoard set = own[4]; set;) rooks += mv[PopFirst(set)] > 0;
  if (own[5] && mv[leadz(own[5])] > 0) s -= 40;
  for (BitBoard set = own[2] | own[3]; set;) minors += mv[PopFirst(set)] > 1;
  const BitBoard wings = 0xC3C3C3C3C3C3C3C3ULL;
  for (BitBoard set = own[1] & wings; set;) pawns += mv[PopFirst(set)] > 0;
  for (BitBoard set = own[1] & ~wings; set;) pawns += mv[PopFirst(set)] > 1;
  return s - 20 * rooks - 7 * minors - 6 * pawns;
}

// The position's own move counts, then made-up counts on every square around the thresholds
// 1 and 2 and past what a byte or a 16-bit number holds, each with neither side castled and
// the ply count low.
const int32_t kCounts[8] = {0, 1, 2, 3, 1, 0, 256, 70000};
std::string DevelopmentDiffers(const Board& pos, Lcg& rng) {
  Board b = pos;
  for (int round = 0; round < 4; round++) {
    if (round > 0) {
      b.castled[0] = b.castled[1] = 0;
      b.plycount = rng.Next(40);
      for (int sq = 0; sq < 64; sq++) b.mvboard[sq] = kCounts[rng.Next(8)];
    }
    for (int S = 0; S < 2; S++)
      if (ScoreDev(b, EvalTest::Params(), S) != DevelopmentReference(b, S))
        return "development of side " + std::to_string(S) + " differs in round " +
               std::to_string(round);
  }
  return "";
}

TEST_F(EvalTest, DevelopmentCountsTheMovedMenAsALoadPerManDid) {
  Lcg rng = {12345};
  for (const char* fen : kRoots) {
    Board b = Pos(fen);
    EXPECT_EQ(TreeFirstFailure(b, 2, [&rng](const Board& p) { return DevelopmentDiffers(p, rng); }),
              "")
        << fen;
  }
}

void PinsFromReference(const Board& b, int from, BitBoard targets, int enemy, BitBoard& out) {
  while (targets) {
    const int t = PopFirst(targets);
    const BitBoard between = bitboards.LineTo[from][t] & bitboards.SquareClear[t] & b.blocker;
    if ((between & b.friends[enemy]) && !(between & (between - 1))) out |= between;
  }
}

BitBoard PinsReference(const Board& b) {
  BitBoard out = 0;
  for (int c = 0; c < 2; c++) {
    const int o = c ^ 1;
    const BitBoard* their = b.pieceset[o];
    const BitBoard undefended = ~Ataks[o][0];
    const BitBoard targets[6] = {
        0, 0, 0,
        their[5] | their[4] | their[6] | ((their[2] | their[3]) & undefended),
        their[6] | their[5] | ((their[4] | their[3] | their[2]) & undefended),
        their[6] | ((their[2] | their[3] | their[4] | their[5]) & undefended)};
    for (int code = 3; code <= 5; code++)
      for (BitBoard set = b.pieceset[c][code]; set;) {
        const int sq = PopFirst(set);
        PinsFromReference(b, sq, targets[code] & bitboards.StepTargets[code][sq], o, out);
      }
  }
  return out;
}

std::string PinsDiffer(const Board& b) {
  GenAtaks(b);
  BitBoard out = 0;
  FindPins(b, out);
  return out == PinsReference(b) ? "" : "pins differ";
}

TEST_F(EvalTest, PinsAreTheSingleEnemyMenBetweenASliderAndItsTargets) {
  // Pins of every kind: a knight on the bishop's diagonal to the queen, rook and king lines.
  const char* const pinned_roots[] = {
      "4k3/4r3/8/1b6/8/3N4/8/r3K2Q w - - 0 1",
      "3qk3/8/1b3n2/8/3B4/4R3/2N5/3QK3 b - - 0 1",
  };
  for (const char* fen : pinned_roots) {
    Board b = Pos(fen);
    EXPECT_EQ(TreeFirstFailure(b, 3, PinsDiffer), "") << fen;
  }
  for (const char* fen : kRoots) {
    Board b = Pos(fen);
    EXPECT_EQ(TreeFirstFailure(b, 3, PinsDiffer), "") << fen;
  }
}

}  // namespace
