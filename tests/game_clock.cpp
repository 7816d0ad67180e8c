// The clock commands and the table size: what they leave in the run-state record.
#include <string>

#include <gtest/gtest.h>

#include "tests/game_fixture.h"

namespace {

using GameClock = GameTest;

}  // namespace

// Rows run in order on one record, and the moves, minutes, increment and clocks carry over. The
// refused "level 30" therefore expects the 40 moves and 1.5 minutes of the row before it; moving a
// row changes what it must expect.
TEST_F(GameClock, LevelForms) {
  struct Case {
    const char* line;
    int moves;
    float minutes;
    int increment;
    float clock;
    int next_control_ply;  // from a record of 10 plies
  } cases[] = {
      {"level 40 5 0", 40, 5.0f, 0, 300.0f, 90},
      {"level 0 2 12", 0, 2.0f, 12, 120.0f, 80},
      {"level 0 5 0", 0, 5.0f, 0, 300.0f, 80},
      {"level 40 0:30 0", 40, 0.5f, 0, 30.0f, 90},
      {"level 40 1:30 0", 40, 1.5f, 0, 90.0f, 90},
      // Too few numbers: nothing is taken, and the fixed depth and time stay.
      {"level 30", 40, 1.5f, 0, 90.0f, 80},
      {"level 0 0:10 0.1", 0, 10 * 0.016666668f, 0, 10 * 0.016666668f * 60, 80},
      // No period of fewer than no moves, no clock that shrinks per move.
      {"level -3 5 -2", 0, 5.0f, 0, 300.0f, 80},
      {"level 40 inf 0", 40, 0.0f, 0, 0.0f, 90},
      {"level 2000000000 1 0", 1000000, 1.0f, 0, 60.0f, 2000010},
  };
  // The next control falls two plies per move after the current ply: 10 + 2 * 40 = 90. The period
  // of 2000000000 is cut to 1000000, giving 10 + 2000000 = 2000010.
  Protocol.game.end_ply = 10;
  Protocol.next_control_ply = 80;
  for (const Case& c : cases) {
    // Put back for each row, since a period of 0 leaves this field alone and would otherwise show
    // the 90 of an earlier row.
    Protocol.next_control_ply = 80;
    // Plants a depth of 5 and a time of 10, so that the zeros expected below show that an accepted
    // level clears both.
    run("sd 5\n");
    run("st 10\n");
    run(std::string(c.line) + "\n");
    EXPECT_EQ(Protocol.moves_per_control, c.moves) << c.line;
    EXPECT_FLOAT_EQ(Protocol.minutes, c.minutes) << c.line;
    EXPECT_EQ(Protocol.increment, c.increment) << c.line;
    // Clocks are in seconds and both sides get the same: "1:30" is 1.5 minutes, so 90.
    EXPECT_FLOAT_EQ(Protocol.time_left[0], c.clock) << c.line;
    EXPECT_FLOAT_EQ(Protocol.time_left[1], c.clock) << c.line;
    EXPECT_EQ(Protocol.next_control_ply, c.next_control_ply) << c.line;
    const bool refused = std::string(c.line) == "level 30";
    EXPECT_EQ(Protocol.depth_limit, refused ? 5 : 0) << c.line;
    EXPECT_EQ(Protocol.move_time, refused ? 10.0f : 0.0f) << c.line;
  }
}

TEST_F(GameClock, LevelWithTooFewNumbersSaysSo) {
  EXPECT_EQ(run("level 40\n"), "Error (incorrect number of parameters):level 40 40\n");
  EXPECT_EQ(run("level 40 5 0\n"), "");  // the summary is for the console only
}

// The numbers are hundredths of a second, so 6000 becomes 60.0. "time" sets the clock of
// computer_side and "otim" the other one; index 0 is White and 1 is Black.
TEST_F(GameClock, TimeAndOtimFollowTheEnginesColour) {
  Protocol.computer_side = 1;
  run("time 6000\n");
  EXPECT_FLOAT_EQ(Protocol.time_left[1], 60.0f);
  run("otim 6000\n");
  EXPECT_FLOAT_EQ(Protocol.time_left[0], 60.0f);
  run("go\n");  // White to move: the engine now plays White
  run("time 150\n");
  // A clock below zero is kept as it is, not raised to 0.
  run("otim -500\n");
  EXPECT_FLOAT_EQ(Protocol.time_left[0], 1.5f);
  EXPECT_FLOAT_EQ(Protocol.time_left[1], -5.0f);
  // Text that is no number counts as 0 here and is not refused: the engine's clock drops from 1.5
  // to 0.
  run("time soon\n");
  EXPECT_FLOAT_EQ(Protocol.time_left[0], 0.0f);
}

// Numbers out of range are clamped, -3 to 0 and 99999999999 to the largest int, while "sd x"
// changes nothing. The second "sd 7" is there so that "sd x" has a value other than 0 to keep.
TEST_F(GameClock, DepthAndNodeRate) {
  struct Case {
    const char* line;
    // Points into the global record and is read only after the command has run, so it shows the
    // new value.
    const int* field;
    int value;
  } cases[] = {
      {"sd 7", &Protocol.depth_limit, 7},   {"sd 0", &Protocol.depth_limit, 0},
      {"sd -3", &Protocol.depth_limit, 0},  {"sd 7", &Protocol.depth_limit, 7},
      {"sd x", &Protocol.depth_limit, 7},
      {"nps 5000", &Protocol.nps_limit, 5000}, {"nps 99999999999", &Protocol.nps_limit, 2147483647},
  };
  for (const Case& c : cases) {
    run(std::string(c.line) + "\n");
    EXPECT_EQ(*c.field, c.value) << c.line;
  }
}

// A fixed time per move in seconds and their fractions; what is no positive number is
// refused and the time stays.
TEST_F(GameClock, FixedTimePerMove) {
  // Each refused row expects 2.5, the last time accepted, so the rows depend on their order.
  // "1e300" is a finite number and is accepted, but cut to 1000000, whereas "inf" is refused.
  struct Case {
    const char* line;
    const char* out;
    float move_time;
  } cases[] = {
      {"st 10", "", 10.0f},
      {"st 0.5", "", 0.5f},
      {"st 2.5", "", 2.5f},
      {"st abc", "Error (st takes a positive number of seconds): abc\n", 2.5f},
      {"st 0", "Error (st takes a positive number of seconds): 0\n", 2.5f},
      {"st -1", "Error (st takes a positive number of seconds): -1\n", 2.5f},
      {"st 3s", "Error (st takes a positive number of seconds): 3s\n", 2.5f},
      {"st nan", "Error (st takes a positive number of seconds): nan\n", 2.5f},
      {"st inf", "Error (st takes a positive number of seconds): inf\n", 2.5f},
      {"st", "Error (st takes a positive number of seconds): \n", 2.5f},
      {"st 1e300", "", 1000000.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(std::string(c.line) + "\n"), c.out) << c.line;
    EXPECT_FLOAT_EQ(Protocol.move_time, c.move_time) << c.line;
  }
}

// The sizes expected are a power of two plus 3, and a request is not met exactly: 5000 gives 4096
// + 3 = 4099, and 0 still leaves 2051 slots. The first row relies on the table having 2051 slots
// when the test starts. "memory 1" comes again after "memory 0" so that a refused "memory -7"
// wrongly taken as 0 would show as 2051 instead of 32771.
TEST_F(GameClock, TableSizes) {
  struct Case {
    const char* line;
    const char* out;
    uint32_t slots;
  } cases[] = {
      {"hashsize", "Current HashSize is 2051 slots\n", 2051},
      {"hashsize 5000", "", 4099},
      {"hashsize 1000 x", "Hashsize out of Range or Invalid\n", 4099},
      {"hashsize -5", "Hashsize out of Range or Invalid\n", 4099},
      {"hashsize 99999999999", "Hashsize out of Range or Invalid\n", 4099},
      {"hashsize 0", "", 2051},
      {"memory 1", "", 32771},
      {"memory 0", "", 2051},
      {"memory 1", "", 32771},
      {"memory -7", "Error (memory takes a number of megabytes): -7\n", 32771},
      {"memory lots", "Error (memory takes a number of megabytes): lots\n", 32771},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(std::string(c.line) + "\n"), c.out) << c.line;
    // Checked after refused lines too: an error must leave the table at its former size.
    EXPECT_EQ(TTable.slots, c.slots) << c.line;
  }
}
