// Terms rewritten for speed give what the straightforward versions they replace gave: each
// reference below is the earlier code, run beside the term on every position of trees below
// several roots.
#include <cstdint>
#include <string>

#include "eval/king.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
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

// Expects `check` to give "" on every position up to `depth` plies below each root.
template <size_t N, typename Check>
void TreesAgree(const char* const (&roots)[N], int depth, Check check) {
  for (const char* fen : roots) {
    Board b = EvalTest::Pos(fen);
    EXPECT_EQ(TreeFirstFailure(b, depth, check), "") << fen;
  }
}

// A small deterministic generator for the move counts the tests make up.
struct Lcg {
  uint32_t state;
  int Next(int n) {
    state = state * 1664525u + 1013904223u;
    return (int)((state >> 16) % (uint32_t)n);
  }
};

int AheadReference(int side, int sq) {
  const int t = side == 0 ? sq + 8 : sq - 8;
  return (t < 0 || t > 63) ? -1 : t;
}
bool OutnumberedReference(const Board& b, int S, int sq) {
  return (b.pieceset[S ^ 1][1] & bitboards.StepTargets[ptype[S]][sq]) != 0;
}
int PawnStructureReference(const Board& b, const SearchParams& params, int S, BitBoard& pass,
                  BitBoard& weak) {
  const int X = S ^ 1;
  const BitBoard P = b.pieceset[S][1];
  const BitBoard E = b.pieceset[X][1];
  const BitBoard all_pawns = P | E;
  const int phase = b.phase;
  int s = 0;
  pass = weak = 0;

  for (BitBoard set = P; set;) {
    const int q = PopFirst(set);
    const BitBoard file = bitboards.FileMask[SquareFile(q)];
    s += PawnSq[S][q];

    const BitBoard zone = bitboards.PassedZone[S][q];
    if (!(E & zone) && !(P & zone & file)) {
      pass |= sqbit(q);
      s += Passed[S][SquareRank(q)] * phase / 12;
    }

    const int stop = AheadReference(S, q);
    bool weak_now = false;
    if (stop >= 0 && !(P & bitboards.PassedZone[X][stop] & ~file) &&
        !(all_pawns & sqbit(stop)) && OutnumberedReference(b, S, stop)) {
      weak |= sqbit(q);
      s -= 8 + phase;
      weak_now = true;
    }
    if (!weak_now && (sqbit(q) & brank7[X])) {
      const int dbl = AheadReference(S, stop);
      if (!(P & bitboards.PassedZone[X][dbl] & ~file) && OutnumberedReference(b, S, dbl)) {
        weak |= sqbit(q);
        s -= 8 + phase;
      }
    }

    const BitBoard hits = bitboards.StepTargets[ptype[S]][q];
    if ((hits & E) && (hits & P)) s -= 18;
  }

  return s + PawnFileTerms(b, params, S, weak);
}

int DevelopmentReference(const Board& b, int S) {
  const BitBoard knight_home[2] = {sqbit(B1) | sqbit(G1), sqbit(B8) | sqbit(G8)};
  const BitBoard bishop_home[2] = {sqbit(C1) | sqbit(F1), sqbit(C8) | sqbit(F8)};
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
  TreesAgree(kRoots, 2, [&rng](const Board& p) { return DevelopmentDiffers(p, rng); });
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
  // Rook pins against the king (e2, d1; e7), a bishop pinned on a rook (d4), and two men
  // between a bishop and its target (c4 and e2).
  const char* const pinned_roots[] = {
      "4k3/4r3/8/1b6/2N5/8/4B3/r2QK3 w - - 0 1",
      "3qk3/4n3/1b6/8/3B4/4R3/2N5/3QK3 b - - 0 1",
  };
  const BitBoard root_pins[] = {sqbit(E2) | sqbit(D1), sqbit(E7) | sqbit(D4)};
  for (int i = 0; i < 2; i++) {
    const Board b = Pos(pinned_roots[i]);
    GenAtaks(b);
    BitBoard out = 0;
    FindPins(b, out);
    EXPECT_EQ(out, root_pins[i]) << pinned_roots[i];
  }
  TreesAgree(pinned_roots, 3, PinsDiffer);
  TreesAgree(kRoots, 3, PinsDiffer);
}

// The structure of each side's pawns at every phase and for either side at the root.
std::string PawnsDiffer(const Board& pos) {
  Board b = pos;
  for (int phase = 0; phase <= 8; phase++) {
    b.phase = phase;
    for (int root = 0; root < 2; root++) {
      const SearchParams params = EvalTest::Params(1, root);
      for (int S = 0; S < 2; S++) {
        BitBoard pass, weak, pass_ref, weak_ref;
        const int s = PawnStructure(b, params, S, pass, weak);
        if (s != PawnStructureReference(b, params, S, pass_ref, weak_ref) || pass != pass_ref ||
            weak != weak_ref)
          return "pawn structure of side " + std::to_string(S) + " differs at phase " +
                 std::to_string(phase);
      }
    }
  }
  return "";
}

TEST_F(EvalTest, PawnStructureFromSetsAsFromEachPawn) {
  // Backward pawns on the first rank and beyond, levers, doubled, isolated and passed pawns.
  const char* const pawn_roots[] = {
      "4k3/p1p3pp/1p1p4/2P1p3/1P2P1P1/P4p2/3P1P1P/4K3 w - - 0 1",
      "4k3/pp1p1p2/2p3p1/4P2p/2P3P1/1P1P4/P6P/4K3 b - - 0 1",
  };
  TreesAgree(pawn_roots, 3, PawnsDiffer);
  TreesAgree(kRoots, 2, PawnsDiffer);
}

// The king's tables hold what the middlegame king term computed on each call: the blend of
// the two square tables by phase, and the king's steps onto the rank ahead.
TEST_F(EvalTest, KingTablesHoldTheBlendAndTheShelterSquares) {
  for (int sq = 0; sq < 64; sq++) {
    for (int phase = 0; phase < 6; phase++)
      EXPECT_EQ(kingBlend.by_phase[phase][sq],
                (EndingKing[sq] * phase + KingSq[sq] * (6 - phase)) / 6)
          << sq << " " << phase;
    for (int S = 0; S < 2; S++) {
      const int front = S == 0 ? SquareRank(sq) + 1 : SquareRank(sq) - 1;
      const BitBoard ahead =
          front >= 0 && front <= 7 ? bitboards.StepTargets[6][sq] & bitboards.RankMask[front] : 0;
      EXPECT_EQ(kKingFront.squares[S][sq], ahead) << sq << " " << S;
    }
  }
}

// The knight's table holds what the knight term computed for each square: its attacks and
// those in the centre, each counted four times, and the edge penalty.
TEST_F(EvalTest, KnightTableHoldsTheSquareTermsOfEachSquare) {
  for (int sq = 0; sq < 64; sq++) {
    const BitBoard A = bitboards.StepTargets[2][sq];
    const int edge = (bitboards.RingMask[3] & sqbit(sq)) ? 13 : 0;
    EXPECT_EQ(kKnightPlace.by_square[sq],
              4 * bitcount(A) + 4 * bitcount(A & bitboards.RingMask[4]) - edge)
        << sq;
  }
}

}  // namespace
