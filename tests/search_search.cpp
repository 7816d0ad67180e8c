// The search: mates and draws, depth and time limits, thinking lines and the input poll.
#include "tests/search_fixture.h"

#include <regex>
#include <vector>

#include "game/commands.h"
#include "moves/generate.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/strength.h"
#include "search/thinking.h"
#include "settings/input.h"
#include "tests/mate_cases.h"
#include "tests/support/e2e.h"

namespace {

// Runs the search, its clock and its input poll on fixed positions and compares moves, scores,
// node counts, printed lines and log text with known values. Whole searches go through SearchTo,
// or through Thinking when the printed lines matter. SearchNode and Quiesce enter the tree
// directly, while ShowLine and SearchPoll get search state filled in by hand. The code under test
// reads globals such as flags, TTable, inputstr and input_status, so a test must set them before
// the call, and stdout capture has to be opened before the call and closed after it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // Only text ended by a newline becomes a line: "a\nb" gives just "a", and empty text gives an
  // empty list, which is why callers check for that before using back().
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(text.substr(start, nl - start));
  return out;
}

// Thinking lines of a search to `depth` with thinking output on.
std::vector<std::string> Thinking(const char* fen, int depth, SearchStats* result = nullptr) {
  // The bit has to be on before the search starts and is cleared afterwards, so later searches in
  // the same process do not inherit the output.
  flags |= FLAG_POST;
  testing::internal::CaptureStdout();
  SearchStats stats = SearchTest::SearchTo(fen, depth);
  const std::string out = testing::internal::GetCapturedStdout();
  flags &= ~FLAG_POST;
  if (result) *result = stats;
  return Lines(out);
}

// Mate in one scores 10001 - 2 * 1 = 9999. With the option on, the last line printed must still be
// of depth 1 although depth 5 was asked for, which shows that no deeper iteration reported
// anything.
TEST_F(SearchTest, MateInOneScores9999AndEndsAfterDepthOneWithMateDistancePruning) {
  const char* fen = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
  SearchStats stats = SearchTo(fen, 5);
  EXPECT_EQ(Lan(stats.root_move), "a1a8");
  EXPECT_EQ(stats.root_score, 9999);

  vexchess_set_option("MateDistancePruning", "1");
  const std::vector<std::string> lines = Thinking(fen, 5);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex("1 9999 \\d+ \\d+  Ra8#")))
      << lines.back();
}

class ForcedMate : public SearchTest, public ::testing::WithParamInterface<MateCase> {};

// A mate in n moves takes 2n - 1 plies, so that depth is just enough to see it. The mated side is
// then to move at ply 2n and scores 2n - 10001, which is 10001 - 2n for the winner. For n = 3 that
// means depth 5 and score 9995.
TEST_P(ForcedMate, FoundAtItsDepth) {
  const MateCase& c = GetParam();
  const SearchStats stats = SearchTo(c.fen, 2 * c.moves - 1);
  EXPECT_EQ(stats.root_score, 10001 - 2 * c.moves);
  EXPECT_EQ(Lan(stats.root_move), c.first);
}

INSTANTIATE_TEST_SUITE_P(Wac, ForcedMate, ::testing::ValuesIn(kWacMates));

// A node searched directly, as the root search calls it for a child.
int SearchNode(Board& b, int depth, SearchStats& stats) {
  // One instance serves every call, so SearchDataInit must run first each time to drop what the
  // previous node left behind.
  static SearchData data;
  SearchDataInit(data, b);
  // No iteration loop runs here, so the depth it would have set is filled in by hand.
  data.depth = depth;
  SearchStatsInit(stats);
  SearchParams params = SearchTest::DepthParams(b, depth);
  SearchInit(Option);
  MoveSeq pv;
  // Ply 2 is that of a child of the root, and mate scores count from it. The window is wider than
  // any mate score, so the result comes back as an exact value and not a bound.
  return Search(b, params, data, stats, 2, depth, -99999, 99999, NodePV, NodePV, pv);
}

TEST_F(SearchTest, MateStalemateAndRepetitionScores) {
  SearchStats stats;
  Board mated = Pos("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  // A mated node scores its ply minus 10001, here -9999, so a later mate hurts the loser less.
  EXPECT_EQ(SearchNode(mated, 3, stats), 2 - 10001);
  Board stalemate = Pos("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(SearchNode(stalemate, 3, stats), 0);

  // The knights go out and back: the position of four plies ago is here again, and the node
  // scores 0 at once, before the table is looked at.
  Board b = Pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  for (Move m : {MoveBuild(G1, F3), MoveBuild(G8, F6), MoveBuild(F3, G1), MoveBuild(F6, G8)})
    MoveMake(b, m);
  // Depth 9 would more than satisfy the depth 4 search below, and 300 lies inside the window and
  // is stored as exact. If the table were probed before the repetition test, the node would return
  // 300 instead of 0.
  TTablePut(TTable, b, 9, 2, -99999, 99999, 300, MoveBuild(E2, E4));
  EXPECT_EQ(SearchNode(b, 4, stats), 0);
  EXPECT_EQ(stats.nodes, 1u);
}

// No capture is possible in this position, so quiescence has nothing to try beyond the static
// score, and one node is counted.
TEST_F(SearchTest, QuiescenceInAQuietPositionIsTheStaticScore) {
  Board b = Pos("4k3/pppp4/8/8/8/8/PPPP4/4K3 w - - 0 1");
  static SearchData data;
  SearchDataInit(data, b);
  SearchStats stats;
  SearchStatsInit(stats);
  SearchParams params = DepthParams(b, 1);
  const int q = Quiesce(b, params, data, stats, 1, -99999, 99999);
  // Evaluate is handed the same data as Quiesce was, so it is reset to give both the same starting
  // state.
  SearchDataInit(data, b);
  EXPECT_EQ(q, Evaluate(b, params, data, stats, -99999, 99999));
  EXPECT_EQ(stats.qnodes, 1u);
}

TEST_F(SearchTest, NoLegalMoveGivesNoMoveAndOneLegalMoveIsStillSearched) {
  // Stalemate and mate at the root both leave root_move at 0, so a caller has to check for 0
  // before playing the move.
  EXPECT_EQ(SearchTo("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 3).root_move, 0);
  EXPECT_EQ(SearchTo("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 3).root_move, 0);
  // The white king blocks its own rook on the b-file, so a8b8 is legal, and it is the only legal
  // move. More than one node shows that the move was searched and not returned unexamined.
  const SearchStats one = SearchTo("k7/8/1K6/8/8/8/8/1R6 b - - 0 1", 3);
  EXPECT_EQ(Lan(one.root_move), "a8b8");
  EXPECT_GT(one.nodes, 1u);
}

TEST_F(SearchTest, TheDepthLimitEndsTheIterations) {
  const std::vector<std::string> lines =
      Thinking("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4);
  ASSERT_FALSE(lines.empty());
  // A thinking line begins with its depth. The last line must have reached the limit, and
  // std::stoi below reads just that leading number, stopping at the space.
  EXPECT_EQ(lines.back().substr(0, 2), "4 ");
  for (const std::string& line : lines) EXPECT_LE(std::stoi(line), 4) << line;
  EXPECT_TRUE(contains(LogText(), "Entered Iterate() for analyzing.\nDEBUG: Current age is "));
}

TEST_F(SearchTest, TheSameSearchGivesTheSameMoveScoreAndNodes) {
  const char* fen = "r1bqr1k1/pp1nb1p1/4p2p/3p1p2/3P4/P1N1PNP1/1PQ2PP1/3RKB1R w K - 0 1";
  TTableSetSize(TTable, 65536);
  const SearchStats a = SearchTo(fen, 6);
  // Resizing empties the table and resets its age. Entries left from the first search could cut
  // the second one short and change its node counts even if move and score agreed.
  TTableSetSize(TTable, 65536);
  PTClear();
  const SearchStats b = SearchTo(fen, 6);
  EXPECT_EQ(a.root_move, b.root_move);
  EXPECT_EQ(a.root_score, b.root_score);
  EXPECT_EQ(a.nodes, b.nodes);
  EXPECT_EQ(a.qnodes, b.qnodes);
}

// Inputs come first, then the expected times, then the expected log lines without their "DEBUG: "
// prefix and newline, which the test adds.
struct TimeCase {
  int move_time, increment, moves_per_control, next_control_ply, plycount;
  float time_left;
  float search_time, max_time;
  std::vector<std::string> log;
};

class TimeAllocation : public SearchTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimeAllocation, WorkedExamples) {
  const TimeCase& c = GetParam();
  Board b = Pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  b.plycount = c.plycount;
  SearchParams p = DepthParams(b, 0);
  p.move_time = c.move_time;
  p.increment = c.increment;
  p.moves_per_control = c.moves_per_control;
  p.next_control_ply = c.next_control_ply;
  p.time_left[0] = c.time_left;
  SearchAllocateTime(b, p);
  EXPECT_NEAR(p.search_time, c.search_time, 0.005);
  EXPECT_NEAR(p.max_time, c.max_time, 0.005);
  std::string expected;
  for (const std::string& line : c.log) expected += "DEBUG: " + line + "\n";
  // The whole log is compared, so an extra line logged during allocation fails the case just as a
  // missing one does.
  EXPECT_EQ(LogText(), expected);
}

// With 35 moves left, 300 is divided by 35 + 7: 300 / 42 = 7.142857. With 40 moves left it is 300
// / 47 = 6.382979. The maximum is four times as much, 28.571428 and 25.531916. In the case with
// increment 12, 4 * 11.314285 = 45.26 would exceed 0.7 of the 60 left, so the maximum is cut to
// 42. A clock of -3 gives 0.7 * -3 = -2.1 for both times.
INSTANTIATE_TEST_SUITE_P(
    Clocks, TimeAllocation,
    ::testing::Values(
        TimeCase{3, 0, 0, 0, 0, 100, 2.7f, 2.7f, {"searchtime=2.700000 maxtime=2.700000"}},
        TimeCase{10, 0, 0, 0, 0, 100, 9.5f, 9.5f, {"searchtime=9.500000 maxtime=9.500000"}},
        TimeCase{0, 0, 0, 0, 0, 300, 7.142857f, 28.571428f,
                 {"GameCnt=0 Moves left=35 Time left=300.000000",
                  "searchtime=7.142857 maxtime=28.571428"}},
        TimeCase{0, 0, 40, 80, 0, 300, 6.382979f, 25.531916f,
                 {"GameCnt=0 Moves left=40 Time left=300.000000",
                  "searchtime=6.382979 maxtime=25.531916"}},
        TimeCase{0, 12, 0, 0, 0, 60, 11.314285f, 42.0f,
                 {"GameCnt=0 Moves left=35 Time left=60.000000",
                  "Reducing max. searchtime to 42.000000.",
                  "searchtime=11.314285 maxtime=42.000000"}},
        // A period already over counts as a game without periods; no clock left: no time.
        TimeCase{0, 0, 40, 80, 84, 60, 60.0f / 42, 240.0f / 42,
                 {"GameCnt=84 Moves left=35 Time left=60.000000",
                  "searchtime=1.428571 maxtime=5.714286"}},
        TimeCase{0, 0, 0, 0, 0, 0, 0, 0,
                 {"GameCnt=0 Moves left=35 Time left=0.000000",
                  "searchtime=0.000000 maxtime=0.000000"}},
        TimeCase{0, 2, 0, 0, 0, -3, -2.1f, -2.1f,
                 {"GameCnt=0 Moves left=35 Time left=-3.000000",
                  "Reducing max. searchtime to -2.100000.",
                  "searchtime=-2.100000 maxtime=-2.100000"}}));

// A clock at zero is allotted a search time of 0, yet the iteration must still come back with a
// move. The bound on elapsed time is wide to allow for slow machines.
TEST_F(SearchTest, NoTimeLeftStillGivesAMoveAtOnce) {
  Board b = Pos("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
  SearchParams p = DepthParams(b, 0);
  p.time_left[0] = 0;
  SearchStats stats;
  Iterate(b, p, stats);
  EXPECT_NE(stats.root_move, 0);
  EXPECT_LT(stats.elapsed, 5.0f);
}

// The thinking line of each kind for a made-up search state, as a GUI reads it.
class ThinkingLine : public SearchTest {
 public:
  std::string Show(int kind, bool pondering) {
    static SearchData data;
    board_ = Pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    SearchDataInit(data, board_);
    TimerStart(data.start_time);
    data.depth = 5;
    // This differs from root_score below on purpose: 37 or 40 in the output tells which of the two
    // a kind of line prints.
    data.score = 37;
    data.root_pv.count = 3;
    data.root_pv.moves[0] = MoveBuild(E2, E4);
    data.root_pv.moves[1] = MoveBuild(E7, E5);
    data.root_pv.moves[2] = MoveBuild(G1, F3);
    SearchStats stats;
    SearchStatsInit(stats);
    stats.nodes = 1000;
    stats.qnodes = 234;
    stats.root_move = MoveBuild(E2, E4);
    stats.root_score = 40;
    flags = FLAG_POST | (pondering ? FLAG_PONDERING : 0);
    SearchParams params = DepthParams(board_, 5);
    testing::internal::CaptureStdout();
    ShowLine(board_, params, data, stats, kind);
    return testing::internal::GetCapturedStdout();
  }
  Board board_;
};

// The node figure is nodes plus qnodes, 1000 + 234 = 1234. Only the final line takes its score
// from root_score. Pondering negates the score and puts the first move in parentheses, leaving the
// rest of the line unchanged.
TEST_F(ThinkingLine, AllKindsPlainAndPondering) {
  EXPECT_EQ(Show(ShowFailLow, false), "5 37 0 1234  :-(\n");
  EXPECT_EQ(Show(ShowFailHigh, false), "5 37 0 1234  e4!\n");
  EXPECT_EQ(Show(ShowNewBest, false), "5 37 0 1234  e4 e5 Nf3\n");
  EXPECT_EQ(Show(ShowFinal, false), "5 40 0 1234  e4 e5 Nf3\n");
  EXPECT_EQ(Show(ShowFailLow, true), "5 -37 0 1234  :-(\n");
  EXPECT_EQ(Show(ShowFailHigh, true), "5 -37 0 1234  (e4!)\n");
  EXPECT_EQ(Show(ShowNewBest, true), "5 -37 0 1234  (e4) e5 Nf3\n");
  EXPECT_EQ(Show(ShowFinal, true), "5 -40 0 1234  (e4) e5 Nf3\n");
  // Analysis shows the scores as they are.
  flags = FLAG_POST | FLAG_PONDERING | FLAG_ANALYZE;
  EXPECT_EQ(Show(ShowNewBest, false).substr(0, 5), "5 37 ");
  flags = 0;
  EXPECT_EQ(Show(ShowFinal, false), "5 40 0 1234  e4 e5 Nf3\n");
  flags = 0;
}

TEST_F(ThinkingLine, NothingWithoutThinkingOutput) {
  static SearchData data;
  Board b = Pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  SearchDataInit(data, b);
  SearchStats stats;
  SearchStatsInit(stats);
  SearchParams params = DepthParams(b, 1);
  testing::internal::CaptureStdout();
  ShowLine(b, params, data, stats, ShowFinal);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The poll, with a line placed where the input thread would put it.
class Poll : public SearchTest {
 public:
  void SetUp() override {
    SearchTest::SetUp();
    // Registers the answers the poll may give while a search runs; the replies expected below,
    // such as pong and readyok, depend on it.
    SearchSetAnswers(search_answers);
    SearchDataInit(data_, Pos("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    TimerStart(data_.start_time);
    SearchStatsInit(stats_);
  }
  void TearDown() override {
    // A poll that abandons the search leaves the status at 1, and the next test would otherwise
    // start with a line waiting.
    input_status = 0;
    SearchTest::TearDown();
  }
  // Polls with `line` waiting: what was printed, and whether the search was abandoned.
  std::string PollWith(const char* line, bool& abandoned) {
    // The text goes in before the status is raised, since a status of 1 announces a complete line.
    // Each call overwrites a line that an abandoned poll left behind.
    snprintf(inputstr, INPUT_MAX, "%s\n", line);
    input_status = 1;
    abandoned = false;
    testing::internal::CaptureStdout();
    // The poll gives up a search by throwing, so the exception is caught here and the capture is
    // still closed and its text returned.
    try {
      SearchPoll(data_, stats_);
    } catch (const SearchAbandoned&) {
      abandoned = true;
    }
    return testing::internal::GetCapturedStdout();
  }
  static SearchData data_;
  SearchStats stats_;
};
SearchData Poll::data_;

TEST_F(Poll, AnswersWhatItMayAndLeavesTheRestForTheMainLoop) {
  bool abandoned = false;
  EXPECT_EQ(PollWith("ping 17", abandoned), "pong 17\n");
  EXPECT_FALSE(abandoned);
  // Status 0 means the poll used up the line, so the main loop will not see it a second time.
  EXPECT_EQ(input_status.load(), 0);

  EXPECT_EQ(PollWith("post", abandoned), "");
  EXPECT_TRUE(FlagIsSet(FLAG_POST));
  EXPECT_EQ(PollWith("nopost", abandoned), "");
  EXPECT_FALSE(FlagIsSet(FLAG_POST));
  EXPECT_EQ(PollWith("isready", abandoned), "readyok\n");

  // Not a word the search knows: dropped without a reply.
  EXPECT_EQ(PollWith("e2e4", abandoned), "");
  EXPECT_FALSE(abandoned);
  EXPECT_EQ(input_status.load(), 0);

  for (const char* word : {"?", "force", "stop", "result 1-0", "new", "quit"}) {
    EXPECT_EQ(PollWith(word, abandoned), "") << word;
    EXPECT_TRUE(abandoned) << word;
    EXPECT_EQ(input_status.load(), 1) << word;  // left for the main loop
  }
}

// While pondering even "post" and a dot end the search, though "post" is handled in passing during
// a normal one. With analysis on as well, the dot alone is answered.
TEST_F(Poll, AnyLineEndsPonderingButADotInAnalysisGetsTheStatusLine) {
  bool abandoned = false;
  flags = FLAG_PONDERING;
  PollWith("post", abandoned);
  EXPECT_TRUE(abandoned);
  PollWith(".", abandoned);
  EXPECT_TRUE(abandoned);

  flags = FLAG_PONDERING | FLAG_ANALYZE;
  data_.depth = 3;
  data_.root_moves_left = 12;
  data_.root_move_count = 20;
  strcpy(data_.root_san, "Nf3");
  stats_.nodes = 500;
  stats_.qnodes = 20;
  // The fields are elapsed time, nodes plus qnodes (500 + 20), depth, root moves left, root move
  // count and the current root move.
  EXPECT_EQ(PollWith(".", abandoned), "stat01: 0 520 3 12 20 Nf3\n");
  EXPECT_FALSE(abandoned);
  EXPECT_EQ(input_status.load(), 0);
  PollWith("e2e4", abandoned);
  EXPECT_TRUE(abandoned);
}

}  // namespace

// A weaker setting picks among lines near the best, but never one mated sooner than the
// best line, however near its score.
TEST(StrengthPickTest, NeverWalksIntoASoonerMate) {
  // A score of -9990 means mated at ply 10001 - 9990 = 11, after five moves by the winner, and
  // -9998 means ply 3, after one. The second line is only 8 points below the best, so closeness
  // alone would let it through.
  RootLines lines{};
  lines.count = 3;
  lines.line[0].score = -9990;  // mated in 5
  lines.line[1].score = -9998;  // mated in 1
  lines.line[2].score = -9990;
  // The pick varies from call to call, so a single try would prove little; the call is repeated to
  // give a wrong choice the chance to show.
  for (int i = 0; i < 200; i++) EXPECT_NE(StrengthPick(1230, lines), 1);
  // Without mates, distance from the best decides: 20 points behind may be picked, 540 behind may
  // not.
  lines.line[0].score = 40;
  lines.line[1].score = 20;
  lines.line[2].score = -500;
  int second = 0;
  for (int i = 0; i < 200; i++) {
    const int pick = StrengthPick(1230, lines);
    EXPECT_NE(pick, 2);
    second += pick == 1;
  }
  EXPECT_GT(second, 0);  // the near line is played now and then
}
