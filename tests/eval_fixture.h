// Shared set-up for the evaluation tests: tables, positions from FEN, fresh search records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "board/board.h"
#include "board/fen.h"
#include "eval/eval.h"
#include "records/search_records.h"

class EvalTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    BoardInitTables();
    ASSERT_EQ(PawnTabAlloc(), 0);
  }
  void SetUp() override { PTClear(); }

  // The position of a FEN text; the test fails when the text is rejected.
  static Board Pos(const char* fen) {
    Board b;
    EXPECT_EQ(BoardFromFen(b, fen), 0) << fen;
    return b;
  }

  static SearchParams Params(int computer_side = 1, int root_side = 1) {
    SearchParams p;
    memset(&p, 0, sizeof(p));
    p.computer_side = computer_side;
    p.root_side = root_side;
    return p;
  }

  // Sets the scratch sets the terms read, in the order the evaluation does: pieces, the
  // pawn sets of both sides, then attack maps and pins.
  static void Prepare(const Board& b, const SearchParams& params) {
    for (int c = 0; c < 2; c++)
      pieces[c] = b.pieceset[c][2] | b.pieceset[c][3] | b.pieceset[c][4] | b.pieceset[c][5];
    ScoreP(b, params, 0);
    ScoreP(b, params, 1);
    GenAtaks(b);
    FindPins(b, pinned);
  }

  // Evaluate with fresh search data and statistics for the position.
  static int Eval(const Board& b, const SearchParams& params, int alpha = -99999,
                  int beta = 99999) {
    static SearchData data;
    SearchDataInit(data, b);
    SearchStats stats;
    SearchStatsInit(stats);
    return Evaluate(b, params, data, stats, alpha, beta);
  }
};

// Squares by name for readable expectations.
inline BitBoard Squares(std::initializer_list<int> squares) {
  BitBoard s = 0;
  for (int sq : squares) s |= bitboards.SquareBit[sq];
  return s;
}
