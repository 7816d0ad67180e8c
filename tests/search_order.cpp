// Move ordering: list scores and the staged picker.
#include "tests/search_fixture.h"

#include <algorithm>

#include "board/attack.h"
#include "eval/swap.h"
#include "moves/generate.h"
#include "search/givescheck.h"
#include "search/order.h"
#include "tests/givescheck_reference.h"
#include "tests/tree_walk.h"

namespace {

class OrderTest : public SearchTest {
 public:
  void SetUp() override {
    SearchTest::SetUp();
    memset(&data_, 0, sizeof(data_));
  }
  static SearchData data_;
};
SearchData OrderTest::data_;

// Every move the picker hands out, in order.
std::vector<std::string> PickAll(Board& b, const SearchData& data, int ply) {
  PickState state;
  PickStateInit(state);
  std::vector<std::string> out;
  MoveEntry* e = nullptr;
  while (PhasePick(b, data, state, e, ply)) out.push_back(AlgbrMove(e->move));
  return out;
}

TEST_F(OrderTest, WithNothingToGoOnTheFirstPickIsTheBestQuietMove) {
  Board b = Pos("4k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
  PickState state;
  PickStateInit(state);
  MoveEntry* e = nullptr;
  ASSERT_EQ(PhasePick(b, data_, state, e, 2), 1);
  EXPECT_EQ(state.stage, PickQuiet);
  EXPECT_EQ(Lan(e->move), "e1c1");  // castling's bonus
}

TEST_F(OrderTest, TableMoveFirstThenCapturesThenKillersThenQuietMoves) {
  // White: Nc3xd5 and Qd1xd5 capture; a2a3 is the killer, h2h3 the table move.
  Board b = Pos("4k3/3r4/8/3p4/8/2N5/P6P/3QK3 w - - 0 1");
  data_.hash_move[3] = MoveBuild(H2, H3);
  data_.killer1[3] = MoveBuild(A2, A3);
  data_.killer2[3] = MoveBuild(H2, H3);  // equal to the table move: not handed out again
  const std::vector<std::string> order = PickAll(b, data_, 3);
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[0], "h2h3");
  EXPECT_EQ(order[1], "c3d5");  // knight for pawn
  EXPECT_EQ(order[2], "d1d5");  // queen for pawn: a losing capture still comes before killers
  EXPECT_EQ(order[3], "a2a3");
  EXPECT_EQ(std::count(order.begin(), order.end(), "h2h3"), 1);
  EXPECT_EQ(std::count(order.begin(), order.end(), "a2a3"), 1);
  MoveList all;
  GenPseudoMoves(b, all);
  EXPECT_EQ(order.size(), static_cast<size_t>(all.count));
}

TEST_F(OrderTest, ATableMoveThatCannotBePlayedHereIsNeverHandedOut) {
  Board b = Pos("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  data_.hash_move[2] = MoveBuild(D2, D4);
  data_.killer1[2] = MoveBuild(A1, A8);
  const std::vector<std::string> order = PickAll(b, data_, 2);
  EXPECT_EQ(order.size(), 5u);
  for (const std::string& m : order) {
    EXPECT_NE(m, "d2d4");
    EXPECT_NE(m, "a1a8");
  }
}

// Also the selection rule: of equal scores the entry met first goes first.
TEST_F(OrderTest, EvasionsPickOneByOneWithoutStages) {
  PickState state;
  PickStateInit(state);
  state.quiet.count = 3;
  state.quiet.moves[0] = {MoveBuild(E1, D1), 5};
  state.quiet.moves[1] = {MoveBuild(E1, F1), 9};
  state.quiet.moves[2] = {MoveBuild(E1, F2), 9};
  MoveEntry* e = nullptr;
  std::vector<std::string> order;
  while (PhasePick1(state, e)) order.push_back(AlgbrMove(e->move));
  EXPECT_EQ(order, (std::vector<std::string>{"e1f1", "e1f2", "e1d1"}));
  EXPECT_EQ(PhasePick1(state, e), 0);
}

TEST_F(OrderTest, RootScoresRankCapturesOverQuietMovesAndPunishUnsafeSquares) {
  Board b = Pos("4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1");
  MoveList list;
  GenMoves(b, list);
  SortRoot(b, list);
  int capture = 0, safe = 0, unsafe = 0;
  for (int i = 0; i < list.count; i++) {
    const std::string m = AlgbrMove(list.moves[i].move);
    if (m == "c3d5") capture = list.moves[i].score;
    if (m == "c3b5") safe = list.moves[i].score;
    if (m == "c3e4") unsafe = list.moves[i].score;  // the pawn takes the knight there
  }
  EXPECT_EQ(capture, SwapOff(b, MoveBuild(C3, D5)) - 1000 + taxicab[C3][35] - taxicab[D5][28]);
  EXPECT_GT(capture, safe);
  EXPECT_EQ(safe, -3000 + taxicab[C3][35] - taxicab[B5][28]);
  EXPECT_EQ(unsafe, -350 - 3000 + taxicab[C3][35] - taxicab[E4][28]);
}

TEST_F(OrderTest, EvasionScoresFollowTheTableMoveCapturesAndKillers) {
  Board b = Pos("4k3/8/8/8/8/8/3q4/4K3 w - - 0 1");
  MoveList list;
  GenPseudoCheckEscapes(b, list);
  data_.hash_move[4] = MoveBuild(E1, F1) & MoveIdentityMask;
  SortMoves(b, data_, list, 4);
  for (int i = 0; i < list.count; i++) {
    const Move m = list.moves[i].move;
    const int extra = taxicab[MoveFrom(m)][35] - taxicab[MoveTo(m)][28];
    if (MoveTo(m) == D2) {
      EXPECT_EQ(list.moves[i].score, 1100 - 2000 - 47999 + extra);
    } else if (MoveTo(m) == F1) {
      EXPECT_EQ(list.moves[i].score, 50000 + extra);
    }
  }
}

TEST_F(OrderTest, QuiescenceCaptureScores) {
  Board b = Pos("4k3/8/8/3p4/4Q3/2N5/8/4K3 w - - 0 1");
  MoveList list;
  GenPseudoCaptures(b, list);
  SortCaptures(b, list);
  for (int i = 0; i < list.count; i++) {
    const std::string m = AlgbrMove(list.moves[i].move);
    if (m == "c3d5" || m == "e4d5") {  // the pawn is undefended
      EXPECT_EQ(list.moves[i].score, 100) << m;
    }
  }
}

// The capture orders as they were before the exchange values were found only on demand:
// every score computed first, then the selection rule.
typedef std::vector<std::pair<Move, int>> Order;

// The selection rule written out plainly: the first of the greatest scores from the cursor
// on changes places with the entry at the cursor.
Order SelectAll(MoveList& list) {
  Order out;
  MoveEntry* const end = list.moves + list.count;
  for (MoveEntry* c = list.moves; c < end; c++) {
    MoveEntry* best = c;
    for (MoveEntry* p = c + 1; p < end; p++)
      if (p->score > best->score) best = p;
    std::swap(*best, *c);
    out.push_back({c->move, c->score});
  }
  return out;
}

Order QuiescenceOrderAsBefore(Board& b) {
  MoveList list;
  GenPseudoCaptures(b, list);
  for (int i = 0; i < list.count; i++) {
    MoveEntry& e = list.moves[i];
    const int mover = b.cboard[MoveFrom(e.move)], victim = b.cboard[MoveTo(e.move)];
    if (Value[mover] < Value[victim]) {
      e.score = Value[victim] - Value[mover];
    } else {
      const int swap = SwapOff(b, e.move);
      e.score = swap < 0 ? -99999 : swap;
    }
  }
  return SelectAll(list);
}

Order CaptureStageAsBefore(Board& b) {
  MoveList list;
  GenPseudoCaptures(b, list);
  for (int i = 0; i < list.count; i++) {
    MoveEntry& e = list.moves[i];
    e.score = SwapOff(b, e.move) * 12 + Value[b.cboard[MoveTo(e.move)]];
  }
  return SelectAll(list);
}

Order QuiescenceOrder(Board& b) {
  MoveList list;
  GenPseudoCaptures(b, list);
  SortCaptures(b, list);
  Order out;
  MoveEntry* const end = list.moves + list.count;
  for (MoveEntry* c = list.moves; c < end; c++) {
    const MoveEntry* e = PickCapture(b, c, end);
    out.push_back({e->move, e->score});
  }
  return out;
}

// The search reads no score of the capture stage, and its last capture is handed out unscored.
std::vector<Move> MovesOf(const Order& order) {
  std::vector<Move> moves;
  for (const auto& entry : order) moves.push_back(entry.first);
  return moves;
}

// The moves of the picker's capture stage, with no table move or killers.
Order CaptureStage(Board& b, const SearchData& data) {
  PickState state;
  PickStateInit(state);
  Order out;
  MoveEntry* e = nullptr;
  while (PhasePick(b, data, state, e, 1) && state.stage == PickCaptures)
    out.push_back({e->move, e->score});
  return out;
}

// The quiet moves as the picker handed them out before the first choice was made while
// scoring: every score first, then the selection rule, passing over the table move and killers.
std::vector<Move> QuietStageAsBefore(Board& b, const SearchData& data, int ply) {
  MoveList list;
  GenPseudoNonCaptures(b, list);
  for (int i = 0; i < list.count; i++) {
    MoveEntry& e = list.moves[i];
    const Move m = e.move;
    e.score = taxicab[MoveFrom(m)][35] - taxicab[MoveTo(m)][28] +
              static_cast<int32_t>(static_cast<uint32_t>(data.history[b.side][m & 0xFFF]));
    if (MoveIsCastle(m)) e.score += 500;
  }
  std::vector<Move> out;
  for (const auto& entry : SelectAll(list)) {
    const Move id = entry.first & MoveIdentityMask;
    if (id != data.hash_move[ply] && id != data.killer1[ply] && id != data.killer2[ply])
      out.push_back(entry.first);
  }
  return out;
}

std::vector<Move> QuietStage(Board& b, const SearchData& data, int ply) {
  PickState state;
  PickStateInit(state);
  std::vector<Move> out;
  MoveEntry* e = nullptr;
  while (PhasePick(b, data, state, e, ply))
    if (state.stage == PickQuiet) out.push_back(e->move);
  return out;
}

// At a futile node the quiet moves that need making (not plain, making a passer or giving
// check) come in the order they have among all the quiet moves.
std::string FutileOrderDiffers(Board& b, const SearchData& data) {
  if (SqAtakd(b, b.kingsq[b.side ^ 1], b.side)) return "";
  std::vector<Move> expected;
  for (Move m : QuietStage(b, data, 1))
    if (!MoveIsPlain(m) || MakesPasser(b, b.cboard[MoveFrom(m)], MoveTo(m)) ||
        PlainMoveChecks(b, m))
      expected.push_back(m);
  PickState state;
  PickStateInit(state);
  state.futile_quiet = true;
  std::vector<Move> got;
  MoveEntry* e = nullptr;
  while (PhasePick(b, data, state, e, 1)) {
    const Move m = e->move;
    if (state.stage == PickQuiet &&
        (!MoveIsPlain(m) || MakesPasser(b, b.cboard[MoveFrom(m)], MoveTo(m)) ||
         PlainMoveChecks(b, m)))
      got.push_back(m);
  }
  return got == expected ? "" : "futile quiet order differs";
}

std::string OrdersDiffer(Board& b, SearchData& data) {
  if (b.incheck) return "";
  if (const std::string futile = FutileOrderDiffers(b, data); !futile.empty()) return futile;
  if (QuiescenceOrder(b) != QuiescenceOrderAsBefore(b)) return "quiescence order differs";
  if (MovesOf(CaptureStage(b, data)) != MovesOf(CaptureStageAsBefore(b)))
    return "capture stage differs";
  // Quiet moves with and without a table move and killers among them (the best-scored
  // quiet move, which the first choice picks, included).
  if (QuietStage(b, data, 1) != QuietStageAsBefore(b, data, 1)) return "quiet stage differs";
  MoveList quiet;
  GenPseudoNonCaptures(b, quiet);
  if (quiet.count < 3) return "";
  SearchData& d = data;
  const int i = quiet.count / 2;
  d.hash_move[1] = quiet.moves[i].move & MoveIdentityMask;
  d.killer1[1] = quiet.moves[0].move & MoveIdentityMask;
  d.killer2[1] = quiet.moves[quiet.count - 1].move & MoveIdentityMask;
  const bool same = QuietStage(b, d, 1) == QuietStageAsBefore(b, d, 1);
  d.hash_move[1] = d.killer1[1] = d.killer2[1] = 0;
  return same ? "" : "quiet stage with a table move and killers differs";
}

// Lists of every length up to past a few rounds of the scan, with ties, scores far apart
// in sign and size, and the best entry at each place of a round.
TEST_F(OrderTest, PickSelectFollowsTheSelectionRule) {
  const auto score = [](int pattern, int i, int n) {
    switch (pattern) {
      case 0: case 1: case 2: return (i * (pattern + 5)) % (pattern + 3) - 1;
      case 3: return i == n - 1 ? 1 << 30 : -(1 << 30) + i % 2;  // the best comes last
      case 4: return (i * 7919) % 13 * 100000 - 600000;
      default: return -i;  // already in order
    }
  };
  for (int n = 1; n <= 21; n++) {
    for (int pattern = 0; pattern < 6; pattern++) {
      MoveList list, copy;
      list.count = n;
      for (int i = 0; i < n; i++) list.moves[i] = {MoveBuild(i, 63 - i), score(pattern, i, n)};
      copy = list;
      Order picked;
      for (MoveEntry* c = list.moves; c < list.moves + n; c++) {
        const MoveEntry* e = PickSelect(c, list.moves + n);
        picked.push_back({e->move, e->score});
      }
      EXPECT_EQ(picked, SelectAll(copy)) << n << " entries, pattern " << pattern;
    }
  }
}

TEST_F(OrderTest, CapturesComeInTheOrderOfTheirExchangeValuesComputedBeforehand) {
  const char* const roots[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
      "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1",
      "2kr4/ppp3Pp/4RP1B/2r5/5P2/1P6/P2p4/3K4 w - - 0 1",
  };
  for (const char* fen : roots) {
    Board b = Pos(fen);
    EXPECT_EQ(TreeFirstFailure(b, 2, [](Board& p) { return OrdersDiffer(p, data_); }), "")
        << fen;
  }
  // History scores that split and tie the quiet moves in many ways.
  for (int side = 0; side < 2; side++)
    for (int i = 0; i < 4096; i++) data_.history[side][i] = (i * 7919 + side * 31) % 5 * 40;
  for (const char* fen : roots) {
    Board b = Pos(fen);
    EXPECT_EQ(TreeFirstFailure(b, 2, [](Board& p) { return OrdersDiffer(p, data_); }), "")
        << fen;
  }
}

}  // namespace
