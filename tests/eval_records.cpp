// The search records: parameters from the run-state record, root facts of the search data.
#include "records/search_params.h"
#include "tests/eval_fixture.h"

#include "records/protocol.h"

// Every protocol field set here has a different value, so a copy that mixed up two fields would
// fail.
TEST_F(EvalTest, SearchParamsCreateCopiesTheTimeControl) {
  ProtocolRecord protocol;
  memset(&protocol, 0, sizeof(protocol));
  protocol.increment = 3;
  protocol.moves_per_control = 40;
  protocol.depth_limit = 7;
  protocol.time_left[0] = 12.5f;
  protocol.time_left[1] = 30.0f;
  protocol.move_time = 9;
  protocol.next_control_ply = 80;
  protocol.computer_side = 0;
  SearchParams p;
  // The nonzero fill makes a field that SearchParamsCreate leaves unwritten show up as a mismatch
  // instead of passing as zero.
  memset(&p, 0x5A, sizeof(p));
  SearchParamsCreate(p, protocol);
  EXPECT_EQ(p.increment, 3);
  EXPECT_EQ(p.moves_per_control, 40);
  EXPECT_EQ(p.depth_limit, 7);
  // 12.5 and 30 are exact in binary, so comparing floats for equality holds.
  EXPECT_EQ(p.time_left[0], 12.5f);
  EXPECT_EQ(p.time_left[1], 30.0f);
  EXPECT_EQ(p.move_time, 9);
  EXPECT_EQ(p.next_control_ply, 80);
  EXPECT_EQ(p.search_time, 0.0f);
  EXPECT_EQ(p.max_time, 0.0f);
  EXPECT_EQ(p.computer_side, 0);
  // Differs from computer_side, which is 0 here, so a plain copy of that field would fail.
  EXPECT_EQ(p.root_side, 1);
}

TEST_F(EvalTest, SearchDataInitRecordsTheRoot) {
  static SearchData data;
  memset(&data, 0x5A, sizeof(data));
  SearchDataInit(data, Pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
  EXPECT_EQ(data.root_pawns, 16);
  // Pawns are left out: 32 men less 16 pawns.
  EXPECT_EQ(data.root_men, 16);  // kings included
  EXPECT_EQ(data.root_balance, 0);
  EXPECT_EQ(data.piece_term_max[0], 0);
  EXPECT_EQ(data.positional_max[1], 0);
  EXPECT_EQ(data.history[1][4095], 0);
  EXPECT_EQ(data.killer2[249], 0);
  EXPECT_EQ(data.line_length, 0);
  // Black to move, a rook and two pawns down.
  SearchDataInit(data, Pos("4k3/8/8/8/8/8/PP6/R3K3 b - - 0 1"));
  // The record still held the start position's counts, so 2 rather than 18 shows they are
  // replaced, not added to.
  EXPECT_EQ(data.root_pawns, 2);
  EXPECT_EQ(data.root_men, 3);
  // Counted from the side to move: White's extra material is negative with Black to move.
  EXPECT_EQ(data.root_balance, -750);

  SearchStats stats;
  memset(&stats, 0x5A, sizeof(stats));
  SearchStatsInit(stats);
  EXPECT_EQ(stats.nodes, 0u);
  EXPECT_EQ(stats.eval_count, 0u);
  EXPECT_EQ(stats.full_eval_count, 0u);
  EXPECT_EQ(stats.root_move, 0);
  EXPECT_EQ(stats.elapsed, 0.0f);
}
