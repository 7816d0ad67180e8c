// The table of piece terms changes no evaluation: a position evaluated again, in the same or
// another window and for either computer side, scores as it does with the table left out.
#include <string>

#include "eval/piececache.h"
#include "tests/eval_fixture.h"
#include "tests/tree_walk.h"

namespace {

struct Outcome {
  int score, piece_term_max[2], positional_max[2];
  unsigned long full_eval_count;
  bool operator==(const Outcome& o) const {
    return score == o.score && piece_term_max[0] == o.piece_term_max[0] &&
           piece_term_max[1] == o.piece_term_max[1] && positional_max[0] == o.positional_max[0] &&
           positional_max[1] == o.positional_max[1] && full_eval_count == o.full_eval_count;
  }
};

Outcome Run(const Board& b, const SearchParams& params, int alpha, int beta, int margin) {
  static SearchData data;
  SearchDataInit(data, b);
  for (int c = 0; c < 2; c++) data.piece_term_max[c] = data.positional_max[c] = margin;
  SearchStats stats;
  SearchStatsInit(stats);
  Outcome o;
  o.score = Evaluate(b, params, data, stats, alpha, beta);
  for (int c = 0; c < 2; c++) {
    o.piece_term_max[c] = data.piece_term_max[c];
    o.positional_max[c] = data.positional_max[c];
  }
  o.full_eval_count = stats.full_eval_count;
  return o;
}

// Evaluates `b` twice for each computer side and window: with the position's table entry
// emptied first, then with the entry put back as the earlier positions left it.
std::string CachedDiffers(const Board& b, int& hits) {
  const int windows[][2] = {{-99999, 99999}, {-40, 40}, {250, 251}};
  for (int cs = 0; cs < 2; cs++)
    for (const auto& w : windows) {
      const SearchParams params = EvalTest::Params(cs, b.side);
      PieceCacheEntry& slot = PieceCacheSlot(b);
      const PieceCacheEntry kept = slot;
      slot.phase = -1;
      const Outcome fresh = Run(b, params, w[0], w[1], 0);
      // The pawn sets are this position's now.
      if (PieceCacheHolds(kept, b, cs, passed, weaked)) hits++;
      slot = kept;
      if (!(Run(b, params, w[0], w[1], 0) == fresh)) return "differs";
    }
  return "";
}

TEST_F(EvalTest, PieceTableGivesTheScoresOfTheTermsComputed) {
  // Three plies reach the same positions by different orders of moves.
  const char* const roots[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r1b1qrk1/2p2ppp/pb1pnn2/1p2pNB1/3PP3/1BP5/PP2QPPP/RN1R2K1 w - - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
  };
  int hits = 0;
  for (const char* fen : roots) {
    Board b = Pos(fen);
    EXPECT_EQ(TreeFirstFailure(b, 3, [&hits](const Board& p) { return CachedDiffers(p, hits); }),
              "")
        << fen;
  }
  EXPECT_GT(hits, 1000);  // the answers from the table were compared, not only fresh ones
}

}  // namespace
