// Properties of the evaluation over many positions: bounded scores, an untouched board,
// and a pawn-hash hit that gives exactly the score of a miss.
#include <fstream>
#include <string>
#include <vector>

#include "tests/eval_fixture.h"
#include "tests/support/e2e.h"

namespace {
const char* kTyped[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 0 5",
    "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
    "8/8/8/8/4N3/2K1B3/8/k7 b - - 0 1",
    "7k/8/8/8/8/8/7P/4KB2 w - - 0 1",
    "4k3/B1p2p1B/1p4p1/8/8/8/8/4K3 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/1Q4K1 w - - 0 1",
    "8/PPPPPPPP/8/8/8/k7/8/K7 w - - 0 1",    // many passed pawns
    "QQQQQQQQ/8/8/8/8/k7/8/K7 w - - 0 1",    // phase 0 material
    "P6k/8/8/8/8/8/8/K6p w - - 0 1",          // pawns on the last ranks
    "8/8/8/8/8/8/8/8 w - - 0 1",              // no kings at all
    "4k3/8/8/8/8/8/8/8 b - - 0 1",            // one king
};

// Evaluates with several windows and checks the three properties for one position.
void CheckPosition(const Board& b, const char* what) {
  static SearchData data;
  SearchStats stats;
  SearchStatsInit(stats);
  const SearchParams params = EvalTest::Params(1, 1);
  const Board before = b;
  const int windows[][2] = {{-99999, 99999}, {-50, 50}, {3000, 3001}, {-3001, -3000}};
  for (const auto& w : windows) {
    PTClear();
    SearchDataInit(data, b);
    const int miss = Evaluate(b, params, data, stats, w[0], w[1]);
    SearchDataInit(data, b);
    const int hit = Evaluate(b, params, data, stats, w[0], w[1]);
    EXPECT_EQ(hit, miss) << what << " window " << w[0];
    EXPECT_LE(miss, kMateBound) << what;
    EXPECT_GE(miss, -kMateBound) << what;
  }
  EXPECT_EQ(memcmp(&before, &b, sizeof(Board)), 0) << what;
  EXPECT_EQ(EvaluateDraw(b), EvaluateDraw(before)) << what;
}
}  // namespace

TEST_F(EvalTest, PropertiesOnTypedPositions) {
  for (const char* fen : kTyped) CheckPosition(Pos(fen), fen);
}

TEST_F(EvalTest, PropertiesOnThePerftSuite) {
  VEX_NEED_TESTDATA(path, "perft.epd");
  std::ifstream in(path);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    Board b;
    if (BoardFromFen(b, line.c_str()) != 0) continue;
    CheckPosition(b, line.c_str());
    n++;
  }
  EXPECT_GT(n, 100);
}
