// The game record in play: moves, the engine's clock, taking moves back, game ends of
// positions set up by hand, and the record's limit.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/game_board.h"
#include "tests/game_fixture.h"

namespace {

using GameFlow = GameTest;

// Knights out and back: legal for ever, nothing irreversible.
std::vector<std::string> knight_shuffle(int plies) {
  const char* cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  std::vector<std::string> lines;
  for (int i = 0; i < plies; i++) lines.push_back(cycle[i % 4]);
  return lines;
}

}  // namespace

TEST_F(GameFlow, UserMoveIsRecordedAndSetsTheMovePending) {
  EXPECT_EQ(run("e4\n"), "");
  EXPECT_EQ(Protocol.game.end_ply, 1);
  EXPECT_EQ(Protocol.game.moves[0].move, MoveBuild(12, 28));
  EXPECT_TRUE(FlagIsSet(FLAG_MOVE_PENDING));
  // Not a move: the record stays and nothing is pending.
  EXPECT_EQ(run("e4\n"), "Illegal move: e4\n");
  EXPECT_EQ(run("hello\n"), "Error (unknown command): hello\n");
  EXPECT_EQ(Protocol.game.end_ply, 1);
  EXPECT_FALSE(FlagIsSet(FLAG_MOVE_PENDING));
}

TEST_F(GameFlow, EngineMoveIsRecordedAndChargedWithTheIncrement) {
  run_all({"level 0 2 12", "e4"});
  std::string out = engine_move();
  ASSERT_EQ(out.rfind("move ", 0), 0u) << out;
  EXPECT_EQ(Protocol.game.end_ply, 2);
  EXPECT_NE(Protocol.game.moves[1].move, 0);
  EXPECT_FALSE(FlagIsSet(FLAG_MOVE_PENDING));
  // Black thought for moves[1].time seconds and then got its 12.
  EXPECT_FLOAT_EQ(Protocol.time_left[1], 120.0f - Protocol.game.moves[1].time + 12.0f);
  EXPECT_FLOAT_EQ(Protocol.time_left[0], 120.0f);
}

TEST_F(GameFlow, SingleLegalMoveIsPlayedWithoutThought) {
  // Black's king in the corner has one square.
  GameSetBoard(Protocol.game, "7k/8/6K1/8/8/8/8/1R6 b - - 0 1");
  Protocol.game.moves[0].time = 9.0f;  // left over from an earlier game
  EXPECT_EQ(engine_move(), "move h8g8\n");
  EXPECT_EQ(Protocol.game.moves[0].time, 0.0f);
}

TEST_F(GameFlow, UndoAndRemoveGiveTheTimeBack) {
  run_all({"level 2 5 0", "e4", "e5", "Nf3", "Nc6"});
  EXPECT_EQ(Protocol.next_control_ply, 8);  // the period of 2 moves ended at ply 4
  Protocol.game.moves[2].time = 12.5f;
  Protocol.game.moves[3].time = 4.0f;
  Protocol.computer_side = 0;

  run("undo\n");  // Nc6 back: Black is to move, so the engine plays White
  EXPECT_EQ(Protocol.game.end_ply, 3);
  EXPECT_FLOAT_EQ(Protocol.time_left[1], 304.0f);
  EXPECT_EQ(Protocol.computer_side, 0);
  EXPECT_EQ(Protocol.next_control_ply, 4);

  run("remove\n");  // e5 and Nf3 back; the colour played stays
  EXPECT_EQ(Protocol.game.end_ply, 1);
  EXPECT_FLOAT_EQ(Protocol.time_left[0], 312.5f);
  EXPECT_FLOAT_EQ(Protocol.time_left[1], 304.0f);
  EXPECT_EQ(Protocol.computer_side, 0);
  EXPECT_EQ(Protocol.next_control_ply, 4);

  // A move of the user in the place of an engine's move carries no thinking time.
  run_all({"e5", "Nf3"});
  run("remove\n");
  EXPECT_FLOAT_EQ(Protocol.time_left[0], 312.5f);

  run_all({"undo", "undo"});
  EXPECT_EQ(Protocol.game.end_ply, 0);
  EXPECT_EQ(Protocol.computer_side, 1);
}

TEST_F(GameFlow, TakingBackMakesAFinishedGameGoOn) {
  EXPECT_EQ(run_all({"f3", "e5", "g4", "Qh4"}), "0-1 {Black Mates}\n");
  EXPECT_EQ(Protocol.game.result, GAME_BLACK_WINS);
  run("undo\n");
  EXPECT_EQ(Protocol.game.result, GAME_UNFINISHED);
  run("result 1-0 {White resigns}\n");
  EXPECT_EQ(Protocol.game.result, GAME_WHITE_WINS);
  EXPECT_STREQ(Protocol.game.result_text, "1-0 {White resigns}");
  run("result *\n");
  EXPECT_EQ(Protocol.game.result, GAME_WHITE_WINS);
  run("remove\n");
  EXPECT_EQ(Protocol.game.result, GAME_UNFINISHED);
  EXPECT_EQ(Protocol.game.result_text, nullptr);
}

TEST_F(GameFlow, StatesOfPositions) {
  struct Case {
    const char* fen;
    int state;
  } cases[] = {
      {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 0 2", BOARD_PLAYING},
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", BOARD_WHITE_MATED},
      {"6k1/6Q1/6K1/8/8/8/8/8 b - - 0 1", BOARD_BLACK_MATED},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", BOARD_STALEMATE},
      {"7k/8/6K1/8/8/8/8/R7 w - - 100 80", BOARD_FIFTY_MOVES},
      {"7k/8/6K1/8/8/8/8/R7 w - - 99 80", BOARD_PLAYING},
      // Mate outranks the fifty-move rule.
      {"6k1/6Q1/6K1/8/8/8/8/8 b - - 120 90", BOARD_BLACK_MATED},
  };
  for (const Case& c : cases) {
    GameSetBoard(Protocol.game, c.fen);
    Board board;
    BoardFromGame(board, Protocol.game, GAME_PLY_END);
    EXPECT_EQ(BoardState(board), c.state) << c.fen;
  }
}

TEST_F(GameFlow, FiftyMovesAreAnnouncedAfterTheHundredthQuietPly) {
  GameSetBoard(Protocol.game, "7k/8/6K1/8/8/8/8/R7 w - - 99 80");
  EXPECT_EQ(run("Rb1\n"), "1/2-1/2 {Draw by 50 move rule}\n");
  EXPECT_EQ(Protocol.game.result, GAME_DRAWN);
}

TEST_F(GameFlow, PositionThatIsAlreadyOverGetsItsEndNotAMove) {
  struct Case {
    const char* fen;
    const char* out;
    int result;
  } cases[] = {
      {"6k1/6Q1/6K1/8/8/8/8/8 b - - 0 1", "1-0 {White Mates}\n", GAME_WHITE_WINS},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {stalemate}\n", GAME_DRAWN},
  };
  for (const Case& c : cases) {
    GameSetBoard(Protocol.game, c.fen);
    Protocol.game.result = GAME_UNFINISHED;
    run("go\n");
    EXPECT_EQ(engine_move(), c.out) << c.fen;
    EXPECT_EQ(Protocol.game.result, c.result);
    EXPECT_EQ(Protocol.game.end_ply, Protocol.game.start_ply);
    EXPECT_FALSE(FlagIsSet(FLAG_MOVE_PENDING));
  }
}

TEST_F(GameFlow, FullRecordRefusesFurtherMoves) {
  run("force\n");
  run_all(knight_shuffle(GAME_MAX_MOVES));
  ASSERT_EQ(Protocol.game.end_ply, GAME_MAX_MOVES);
  EXPECT_EQ(run("Nf3\n"), "Error (game record full): Nf3\n");
  EXPECT_EQ(Protocol.game.end_ply, GAME_MAX_MOVES);
  EXPECT_EQ(run("Nc3\n"), "Error (game record full): Nc3\n");
  EXPECT_EQ(run("Nf4\n"), "Illegal move: Nf4\n");
  run("go\n");
  EXPECT_EQ(engine_move(), "tellusererror Game record full: no more than 600 moves are kept\n");
  EXPECT_EQ(Protocol.game.end_ply, GAME_MAX_MOVES);
  EXPECT_FALSE(FlagIsSet(FLAG_MOVE_PENDING));
  // Taking back makes room again.
  run("undo\n");
  EXPECT_EQ(run("Ng8\n"), "1/2-1/2 {Draw by 50 move rule}\n");
  EXPECT_EQ(Protocol.game.end_ply, GAME_MAX_MOVES);
}

TEST_F(GameFlow, NewGameKeepsClocksAndColour) {
  run_all({"level 0 2 12", "e4", "playother"});
  Protocol.time_left[0] = 50.0f;
  run("new\n");
  EXPECT_EQ(Protocol.game.end_ply, 0);
  EXPECT_EQ(Protocol.computer_side, 0);
  EXPECT_FLOAT_EQ(Protocol.time_left[0], 50.0f);
  EXPECT_EQ(Protocol.increment, 12);
  EXPECT_FALSE(FlagIsSet(FLAG_FORCE));
  // In analysis mode force mode stays.
  run_all({"analyze", "new"});
  EXPECT_TRUE(FlagIsSet(FLAG_FORCE));
}
