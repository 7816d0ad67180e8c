// The processor-specific build of the evaluation gives exactly what the build for any
// processor gives: every counting term, the attack maps and pins, and whole evaluations with
// the margins and counters they leave.
#include <string>

#include "eval/builds.h"
#include "moves/generate.h"
#include "moves/move.h"
#include "tests/eval_fixture.h"

namespace {

// The first term that differs between the builds on `b`, or "".
std::string TermDifference(const Board& b, const SearchParams& params) {
  for (int c = 0; c < 2; c++)
    pieces[c] = b.pieceset[c][2] | b.pieceset[c][3] | b.pieceset[c][4] | b.pieceset[c][5];
  for (int c = 0; c < 2; c++) {
    PTClear();
    const int plain = ScoreP(b, params, c);
    const BitBoard plain_passed = passed[c], plain_weak = weaked[c];
    PTClear();
    if (ScorePFast(b, params, c) != plain || passed[c] != plain_passed || weaked[c] != plain_weak)
      return "ScoreP";
    if (ScoreDevFast(b, params, c) != ScoreDev(b, params, c)) return "ScoreDev";
  }
  for (int c = 0; c < 2; c++)
    if (ScoreKFast(b, params, c) != ScoreK(b, params, c)) return "ScoreK";
  GenAtaks(b);
  BitBoard plain_ataks[2][7];
  memcpy(plain_ataks, Ataks, sizeof(Ataks));
  GenAtaksFast(b);
  if (memcmp(plain_ataks, Ataks, sizeof(Ataks)) != 0) return "GenAtaks";
  for (int c = 0; c < 2; c++)
    if (EvalHungFast(b, c) != EvalHung(b, c)) return "EvalHung";
  BitBoard plain_pins = 0, fast_pins = 0;
  FindPins(b, plain_pins);
  FindPinsFast(b, fast_pins);
  if (plain_pins != fast_pins) return "FindPins";
  pinned = plain_pins;
  for (int c = 0; c < 2; c++) {
    if (ScoreNFast(b, params, c) != ScoreN(b, params, c)) return "ScoreN";
    if (ScoreBFast(b, params, c) != ScoreB(b, params, c)) return "ScoreB";
    if (ScoreRFast(b, params, c) != ScoreR(b, params, c)) return "ScoreR";
    if (ScoreQFast(b, params, c) != ScoreQ(b, params, c)) return "ScoreQ";
  }
  return "";
}

// Whole evaluations through each build, from the same search data and pawn table.
std::string EvaluateDifference(const Board& b, const SearchParams& params) {
  const int windows[][2] = {{-99999, 99999}, {-40, 40}, {250, 251}, {-251, -250}};
  for (const auto& w : windows)
    for (int margin : {0, 150}) {
      static SearchData data[2];
      SearchStats stats[2];
      int score[2];
      for (int build = 0; build < EvaluateBuildCount(); build++) {
        PTClear();
        SearchDataInit(data[build], b);
        for (int c = 0; c < 2; c++) data[build].piece_term_max[c] = data[build].positional_max[c] = margin;
        SearchStatsInit(stats[build]);
        score[build] = EvaluateWithBuild(build, b, params, data[build], stats[build], w[0], w[1]);
        if (build == 0) continue;
        if (score[build] != score[0]) return "score";
        for (int c = 0; c < 2; c++)
          if (data[build].piece_term_max[c] != data[0].piece_term_max[c] ||
              data[build].positional_max[c] != data[0].positional_max[c])
            return "margins";
        if (stats[build].eval_count != stats[0].eval_count ||
            stats[build].full_eval_count != stats[0].full_eval_count)
          return "counters";
      }
    }
  return "";
}

// Compares the builds on every position of the tree below `b`, `depth` plies deep.
void Walk(Board& b, int depth, std::string& failure) {
  for (int cs = 0; cs < 2 && failure.empty(); cs++) {
    const SearchParams params = EvalTest::Params(cs, b.side);
    std::string what = TermDifference(b, params);
    if (what.empty()) what = EvaluateDifference(b, params);
    if (!what.empty()) {
      char fen[FenBufferSize];
      BoardToFen(b, fen);
      failure = what + " differs at " + fen;
    }
  }
  if (depth == 0 || !failure.empty()) return;
  MoveList list;
  GenMoves(b, list);
  for (int i = 0; i < list.count && failure.empty(); i++) {
    Move m = list.moves[i].move;
    UndoRecord u;
    MoveMakeS(b, m, u);
    Walk(b, depth - 1, failure);
    MoveUnMakeS(b, u);
  }
}

TEST_F(EvalTest, FastBuildAgreesWithTheBuildForAnyProcessor) {
  struct Root {
    const char* fen;
    int depth;
  };
  const Root roots[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1},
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
    std::string failure;
    Walk(b, r.depth, failure);
    EXPECT_EQ(failure, "") << r.fen;
  }
}

}  // namespace
