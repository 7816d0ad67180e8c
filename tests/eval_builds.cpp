// The processor-specific build of the evaluation gives exactly what the build for any
// processor gives: the score, the margins and counters it leaves, and every scratch set the
// terms fill on the way.
#include <cstring>
#include <string>

#include "tests/eval_fixture.h"
#include "tests/tree_walk.h"

namespace {

// The scratch sets of an evaluation, filled with a pattern before each build runs so that a
// set one build leaves alone compares equal only if the other leaves it alone too.
struct Scratch {
  BitBoard pieces[2], passed[2], weaked[2], ataks[2][7], slides[64][2], pinned;
};

void ScratchFill() {
  memset(pieces, 0xA5, sizeof(pieces));
  memset(passed, 0xA5, sizeof(passed));
  memset(weaked, 0xA5, sizeof(weaked));
  memset(Ataks, 0xA5, sizeof(Ataks));
  memset(SlideAtaks, 0xA5, sizeof(SlideAtaks));
  memset(&pinned, 0xA5, sizeof(pinned));
}

Scratch ScratchTake() {
  Scratch s;
  memcpy(s.pieces, pieces, sizeof(pieces));
  memcpy(s.passed, passed, sizeof(passed));
  memcpy(s.weaked, weaked, sizeof(weaked));
  memcpy(s.ataks, Ataks, sizeof(Ataks));
  memcpy(s.slides, SlideAtaks, sizeof(SlideAtaks));
  s.pinned = pinned;
  return s;
}

// What one build gives for a position, a window and starting margins.
struct Outcome {
  int score;
  int piece_term_max[2], positional_max[2];
  unsigned long eval_count, full_eval_count;
  Scratch scratch;
};

Outcome Run(int build, const Board& b, const SearchParams& params, int alpha, int beta,
            int margin) {
  static SearchData data;
  SearchDataInit(data, b);
  for (int c = 0; c < 2; c++) data.piece_term_max[c] = data.positional_max[c] = margin;
  SearchStats stats;
  SearchStatsInit(stats);
  PTClear();
  ScratchFill();
  Outcome o;
  o.score = EvaluateWithBuild(build, b, params, data, stats, alpha, beta);
  for (int c = 0; c < 2; c++) {
    o.piece_term_max[c] = data.piece_term_max[c];
    o.positional_max[c] = data.positional_max[c];
  }
  o.eval_count = stats.eval_count;
  o.full_eval_count = stats.full_eval_count;
  o.scratch = ScratchTake();
  return o;
}

// The first thing that differs between the builds on `b`, or "".
std::string Difference(const Board& b, const SearchParams& params) {
  const int windows[][2] = {{-99999, 99999}, {-40, 40}, {250, 251}, {-251, -250}};
  for (const auto& w : windows)
    for (int margin : {0, 150}) {
      const Outcome base = Run(0, b, params, w[0], w[1], margin);
      for (int build = 1; build < EvaluateBuildCount(); build++) {
        const Outcome o = Run(build, b, params, w[0], w[1], margin);
        if (o.score != base.score) return "score";
        if (memcmp(o.piece_term_max, base.piece_term_max, sizeof(o.piece_term_max)) != 0 ||
            memcmp(o.positional_max, base.positional_max, sizeof(o.positional_max)) != 0)
          return "margins";
        if (o.eval_count != base.eval_count || o.full_eval_count != base.full_eval_count)
          return "counters";
        if (memcmp(&o.scratch, &base.scratch, sizeof(Scratch)) != 0) return "scratch sets";
      }
    }
  return "";
}

// The first thing that differs between the builds on `b`, for either computer side.
std::string DifferenceForEitherSide(const Board& b) {
  for (int cs = 0; cs < 2; cs++) {
    const std::string what = Difference(b, EvalTest::Params(cs, b.side));
    if (!what.empty()) return what + " differs";
  }
  return "";
}

TEST_F(EvalTest, BuildsAgreeWithTheBuildForAnyProcessor) {
  struct Root {
    const char* fen;
    int depth;
  };
  const Root roots[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 1},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 1},
      {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 1},
      {"r1b1qrk1/2p2ppp/pb1pnn2/1p2pNB1/3PP3/1BP5/PP2QPPP/RN1R2K1 w - - 0 1", 1},
      // Endings: passers and races, the bishop of the wrong colour, trapped bishops.
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 2},
      {"2kr4/ppp3Pp/4RP1B/2r5/5P2/1P6/P2p4/3K4 w - - 0 1", 1},
      {"7k/8/8/8/8/8/6PP/4KB2 w - - 0 1", 2},
      {"4k3/B1p2p1B/1p4p1/8/8/8/8/4K3 w - - 0 1", 2},
  };
  ASSERT_GE(EvaluateBuildCount(), 1);
  for (const Root& r : roots) {
    Board b = Pos(r.fen);
    EXPECT_EQ(TreeFirstFailure(b, r.depth, DifferenceForEitherSide), "") << r.fen;
  }
}

}  // namespace
