// The test command.
#include "diagnostics/test.h"

#include <sys/time.h>

#include <cstdio>

#include "board/show.h"
#include "eval/eval.h"
#include "files/epd.h"
#include "moves/generate.h"
#include "moves/notation.h"
#include "records/search_params.h"
#include "settings/words.h"

namespace {

constexpr const char* kTestFile = "wac.epd";

// Wall-clock seconds at microsecond resolution.
double TestClock() {
  // Seconds and microseconds are joined into one number: 12 s and 500000 us give 12.5. Callers use
  // only the difference of two readings, which also includes time the machine spent on other work.
  struct timeval now;
  gettimeofday(&now, nullptr);
  return now.tv_sec + now.tv_usec * 0.000001;
}

// Each test reads the file from its beginning.
void TestOpen(EPDIterRecord& iter) {
  EPDIterInit(iter);
  EPDIterStart(iter, kTestFile);
}

// The records an evaluation sees here: the protocol's settings, root side black, no budgets.
SearchParams TestParams() {
  SearchParams params;
  SearchParamsCreate(params, Protocol);
  return params;
}

// Shows every position with a list from `generate` and the running total.
void TestList(void (*generate)(Board&, MoveList&), bool filter) {
  // The number printed under each list is the sum so far, not that list's own length: lists of 20
  // and 35 moves print 20 and then 55.
  EPDIterRecord iter;
  TestOpen(iter);
  // Static, so the function must not be entered twice at once; each EPDIterNext call sets up the
  // board anew.
  static Board board;
  static MoveList list;
  unsigned long total = 0;
  while (EPDIterNext(iter, board, nullptr, nullptr)) {
    BoardShow(board);
    generate(board, list);
    if (filter) MoveListFilter(board, list);
    MoveListShow(board, list);
    total += list.count;
    printf("No. of moves generated = %lu\n\n", total);
  }
  fflush(stdout);
}

// Times `repeat` calls of `generate` per position; returns the seconds and adds the moves.
double TestGenSpeed(void (*generate)(Board&, MoveList&), int repeat, unsigned long& moves) {
  EPDIterRecord iter;
  TestOpen(iter);
  static Board board;
  static MoveList list;
  double time = 0;
  while (EPDIterNext(iter, board, nullptr, nullptr)) {
    // The clock starts after the position is read and stops before the line is printed, so file
    // reading and output stay out of the measured time.
    const double start = TestClock();
    for (int i = 0; i < repeat; i++) {
      generate(board, list);
      // Every repetition counts: 30 moves generated 200000 times add 6000000.
      moves += list.count;
    }
    time += TestClock() - start;
    printf("Time = %f\n", time);
  }
  return time;
}

}  // namespace

void TestMoveList() { TestList(GenMoves, false); }

void TestCaptureList() { TestList(GenPseudoCaptures, true); }

void TestMoveGenSpeed() {
  // Has to start at zero, since TestGenSpeed only adds to it.
  unsigned long moves = 0;
  const double time = TestGenSpeed(GenMoves, 2000000, moves);
  printf("No. of moves generated = %lu\n", moves);
  printf("Time taken = %f secs\n", time);
  // The time stays 0 when the file yields no position, and the rate is then left out instead of
  // dividing by zero.
  if (time > 0) printf("Rate = %f moves/sec.\n", moves / time);
  fflush(stdout);
}

// The captures are counted as generated, without the filter TestCaptureList applies, so the two
// totals are not comparable. It uses a tenth of the repetitions of TestMoveGenSpeed.
void TestCaptureGenSpeed() {
  unsigned long moves = 0;
  const double time = TestGenSpeed(GenPseudoCaptures, 200000, moves);
  printf("No. of moves generated = %lu\n", moves);
  printf("Time taken = %f\n", time);
  if (time > 0) printf("Rate = %f\n", moves / time);
  fflush(stdout);
}

void TestEval() {
  EPDIterRecord iter;
  TestOpen(iter);
  static Board board;
  static SearchData data;
  const SearchParams params = TestParams();
  SearchStats stats;
  while (EPDIterNext(iter, board, nullptr, nullptr)) {
    BoardShow(board);
    // Data and counters are set up afresh for each position, so no score depends on the positions
    // before it.
    SearchDataInit(data, board);
    SearchStatsInit(stats);
    const int score = Evaluate(board, params, data, stats, -99999, 99999);
    // The score is from the mover's point of view, so the prefix is needed to read it: a positive
    // number after "B : " favours Black.
    printf(board.side == white ? "W : " : "B : ");
    printf("score = %d\n\n", score);
  }
  fflush(stdout);
}

void TestEvalSpeed() {
  EPDIterRecord iter;
  TestOpen(iter);
  static Board board;
  static SearchData data;
  const SearchParams params = TestParams();
  SearchStats stats;
  // Initialised once, outside the loop, because full_eval_count has to add up over all positions
  // for the final rate.
  SearchStatsInit(stats);
  double time = 0;
  while (EPDIterNext(iter, board, nullptr, nullptr)) {
    // Depends on the board just read, and stands before the clock starts so that its cost is not
    // measured.
    SearchDataInit(data, board);
    const double start = TestClock();
    for (int i = 0; i < 30000; i++) Evaluate(board, params, data, stats, -99999, 99999);
    time += TestClock() - start;
    printf("Time = %f\n", time);
  }
  // Taken from the evaluator's own counter and not as 30000 per position, so the rate rests on the
  // evaluations it recorded as full.
  const unsigned long count = stats.full_eval_count;
  printf("No. of positions evaluated = %lu\n", count);
  printf("Time taken = %f\n", time);
  if (time > 0) printf("Rate = %f\n", count / time);
  fflush(stdout);
}

void cmd_test() {
  static const CommandRow kTests[] = {
      {"movelist", TestMoveList},     {"capture", TestCaptureList},
      {"movegenspeed", TestMoveGenSpeed}, {"capturespeed", TestCaptureGenSpeed},
      {"eval", TestEval},             {"evalspeed", TestEvalSpeed},
      {nullptr, nullptr},
  };
  // An unknown test name finds no row; the command then does nothing and prints nothing.
  const CommandRow* row = command_find(kTests, token[1]);
  if (row != nullptr) row->handler();
}
