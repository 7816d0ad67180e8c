// Development and the knight, bishop, rook and queen terms, one position per term.
// Mobility M = |A near own king| + |A near enemy king| + 4|A| + 4|A in c3-f6|, A the x-ray
// attacks of the man; "near" is within king distance 2.
#include "tests/eval_fixture.h"

#include "moves/move.h"

namespace {
// The function Term below shares this name and hides it from its own declaration onwards.
// PieceCase and that function's parameter list still see the enum; code further down would have to
// write "enum Term" to name the type.
enum Term { kN, kB, kR, kQ };

struct PieceCase {
  const char* fen;
  Term term;
  int side;
  // Sum over all men of the kind that the side has, bonuses included, so the two-bishop case
  // expects 65 + 46 + 18 = 129.
  int expected;
  const char* why;
};

// The sets in M overlap, so one square can count several times: for the knight on d5, c3 is near
// e1 and central and brings 1 + 4 + 4 = 9. Several cases are pairs that isolate one rule. The rook
// on a1 scores 47 in phase 8 and 58 in phase 6, where the open file adds 11; behind the pawn a6 it
// scores 45 and 39, since that bonus of 6 needs phase 7 or later.
const PieceCase kPieceCases[] = {
    {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", kN, 0, -4,
     "a1: A = b3 c2; M = 1 (c2 near e1) + 8 = 9; edge -13"},
    {"4k3/8/8/3N4/2P5/8/8/4K3 w - - 0 1", kN, 0, 73,
     "d5: 8 targets, near e1 c3 e3 (2), near e8 c7 e7 f6 (3), 32, centre c3 e3 f4 f6 (16): "
     "53; outpost defended by c4 +20"},
    {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", kN, 0, 10,
     "pinned e2: -30; A = c1 c3 d4 f4 g1 g3, near e1 4, 24, centre c3 d4 f4 12: 40"},
    {"4k3/8/8/8/8/8/6B1/6K1 w - - 0 1", kB, 0, 65,
     "g2: a8..f3, h3, f1, h1 (9); near g1 4, near e8 c6 1, 36, centre 4 squares 16: 57; "
     "fianchetto +8"},
    {"4k2B/8/8/8/8/8/6B1/6K1 w - - 0 1", kB, 0, 129,
     "g2 65 as above; h8: a1..g7 (7), near e8 g7 f6 2, 28, centre 16: 46; pair +18"},
    {"B3k2B/8/8/8/8/8/6B1/6K1 w - - 0 1", kB, 0, 177,
     "three bishops: g2 65 and h8 46 as above; a8: b7..h1 seeing through g2 (7), near g1 "
     "f3 g2 h1 3, near e8 c6 1, 28, centre c6 d5 e4 f3 16: 48; the pair bonus once +18"},
    {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", kR, 0, 47,
     "phase 8, a1: b1..e1 and a2..a8 (11); near e1 c1 d1 e1 3, 44: 47; no file bonus"},
    {"3qk3/8/8/8/8/8/8/R2QK3 w - - 0 1", kR, 0, 58,
     "phase 6, a1 sees through its queen d1 to e1: 47 as above; open file +11"},
    {"3q2k1/8/8/8/8/8/8/3QKR2 w - - 0 1", kR, 0, 114,
     "phase 6, f1: e1 g1 h1 f2..f8 (10); near e1 4, near g8 3, 40, centre 16: 63; "
     "f-file against a king on e-h +40; open +11"},
    {"4k3/R7/8/8/8/8/8/4K3 w - - 0 1", kR, 0, 91,
     "a7: rank 7 (7), a8, a6..a1 (14); near e8 c7..g7 5, 56: 61; seventh with king on the "
     "eighth +30"},
    {"4k3/8/P7/8/8/8/8/R3K3 w - - 0 1", kR, 0, 45,
     "phase 8, a1 behind its passed pawn a6: A = a2..a6 b1..e1, 3 + 36 = 39; +6"},
    {"3qk2r/8/P7/8/8/8/8/R3K3 w - - 0 1", kR, 0, 39,
     "phase 6, the same rook: 39; the white-passer rule is off below phase 7, and the own "
     "pawn on the file rules out the open-file bonus"},
    {"R7/4k3/8/P7/8/8/8/4K3 w - - 0 1", kR, 0, 35,
     "phase 8, a8 in front of its passed pawn a5: b8..h8, a7 a6 a5 (10), near e7 c8..g8 5, "
     "40: 45; -10"},
    {"R7/7k/8/8/8/p7/8/4K3 w - - 0 1", kR, 0, 59,
     "a8: b8..h8, a7..a3 (12); near h7 f8 g8 h8 3, 48: 51; behind the black passer a3 +6; "
     "attacks the weak (isolated) a3 +2"},
    {"R7/7k/8/6rq/8/p7/8/4K3 w - - 0 1", kR, 0, 64,
     "phase 6, the same rook a8: 51; a file with only a black pawn +5; behind the black "
     "passer a3 in every phase +6; the weak a3 +2"},
    {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", kQ, 0, 102,
     "d1: 18 squares, near e1 7, near e8 d6 d7 d8 3, 72, centre d3 d4 d5 d6 f3 20"},
    {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", kQ, 1, -25, "no queen: -25 for the engine's colour"},
};

int Term(Term t, const Board& b, const SearchParams& p, int side) {
  switch (t) {
    case kN: return ScoreN(b, p, side);
    case kB: return ScoreB(b, p, side);
    case kR: return ScoreR(b, p, side);
    // Takes kQ and also gives every path a return value.
    default: return ScoreQ(b, p, side);
  }
}
}  // namespace

TEST_F(EvalTest, PieceTermsOneAtATime) {
  const SearchParams params = Params(1, 1);
  for (const PieceCase& c : kPieceCases) {
    // SetUp clears the pawn table once per test, not per case; clearing here makes each case
    // compute its pawn sets afresh, independent of the table order.
    PTClear();
    const Board b = Pos(c.fen);
    // The terms read shared scratch sets (pieces, passed and weak pawns, attack maps, pins), which
    // would otherwise still describe the previous case's board.
    Prepare(b, params);
    EXPECT_EQ(Term(c.term, b, params, c.side), c.expected) << c.why << ": " << c.fen;
  }
}

TEST_F(EvalTest, PieceTermsWithoutMenOfTheKind) {
  const Board b = Pos("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  Prepare(b, Params());
  for (int side = 0; side < 2; side++) {
    EXPECT_EQ(ScoreN(b, Params(), side), 0);
    EXPECT_EQ(ScoreB(b, Params(), side), 0);
    EXPECT_EQ(ScoreR(b, Params(), side), 0);
  }
  // The charge for a missing queen follows computer_side, not root_side: root_side stays 1 in all
  // three calls, yet side 0 pays once computer_side is 0.
  EXPECT_EQ(ScoreQ(b, Params(1), 1), -25);
  EXPECT_EQ(ScoreQ(b, Params(1), 0), 0);
  EXPECT_EQ(ScoreQ(b, Params(0), 0), -25);
}

TEST_F(EvalTest, ScoreDevelopment) {
  struct {
    const char* fen;
    // Expected score for side 0 whoever is to move; black is checked once after the loop.
    int white;
    const char* why;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", -40,
       "four minors at home -32, not castled -8"},
      {"rnbqkbnr/pppppppp/8/8/8/P7/1PPPPPPP/RNBQKBNR b KQkq - 0 1", -46,
       "a wing pawn moved once -6"},
      {"rnbqkbnr/pppppppp/8/8/8/2P5/PP1PPPPP/RNBQKBNR b KQkq - 0 1", -40,
       "a centre pawn moved once costs nothing"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 20", -32,
       "after ply 37 only the undeveloped minors count"},
      {"4k3/8/8/8/8/8/8/3K4 w - - 0 1", -28, "king moved -20, not castled -8"},
      {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", -48, "queen moved -40"},
      {"4k3/8/8/8/8/8/8/1R2K3 w - - 0 1", -28, "rook moved -20"},
  };
  for (const auto& c : cases) {
    const Board b = Pos(c.fen);
    // No Prepare here, unlike the piece terms: the expected values come from the board alone. In
    // the case at move 20 with white to move, 2 * 19 = 38 plies have been played, just past the
    // limit of 37, so the -8 for not castling is gone.
    EXPECT_EQ(ScoreDev(b, Params(), 0), c.white) << c.why << ": " << c.fen;
  }
  // The start position is the same for black.
  EXPECT_EQ(ScoreDev(Pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
                     Params(), 1),
            -40);
}

TEST_F(EvalTest, ScoreDevAfterMoves) {
  // Castling ends the development count except for the minors.
  Board b = Pos("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_EQ(ScoreDev(b, Params(), 0), -8);
  MoveMake(b, MoveWhiteCastleKing);
  // King and rook have left their home squares, yet neither moved-piece penalty of -20 applies
  // once the side has castled.
  EXPECT_EQ(ScoreDev(b, Params(), 0), 0);
  // A knight that went out and came back has moved twice: -7 on top of -8 at home.
  b = Pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  // The moves are played out because a FEN holds no record of how often a man has moved; the final
  // placement of white's men equals the start position.
  MoveMake(b, MoveBuild(G1, F3));
  MoveMake(b, MoveBuild(G8, F6));
  MoveMake(b, MoveBuild(F3, G1));
  EXPECT_EQ(ScoreDev(b, Params(), 0), -32 - 8 - 7);
}
