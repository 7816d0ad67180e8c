// GameToString, GameShow and GameSave: the tag section, wrapped movetext with comments,
// the termination, and appends that never damage the file.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "files/pgn.h"
#include "files/pgn_write.h"
#include "game/game_flow.h"
#include "moves/notation.h"
#include "records/game_board.h"
#include "tests/files_fixture.h"
#include "tests/support/e2e.h"

namespace {

// FilesDirTest supplies dir_, where the save tests keep their files. Tests that need no parsed
// text build their game in the global Protocol.game instead and call GameNew first, so that no
// moves of an earlier case remain.
class PGNWrite : public FilesDirTest {};

// GameToString hands over a heap buffer that the caller must free. Copying it into a std::string
// first lets the checks compare and search the text without owning the buffer.
std::string ToString(const Game& game) {
  char* text = GameToString(game);
  std::string s = text;
  free(text);
  return s;
}

// The game of a PGN text.
Game& Read(const std::string& pgn) {
  Game& game = TestGame();
  PGNSource source(pgn);
  PGNScanResult result = source.Next(game);
  // EXPECT rather than ASSERT, because a gtest ASSERT can only stand in a function that returns
  // void. After a failure here the caller still gets the record.
  EXPECT_NE(result, PGN_SCAN_END) << pgn;
  return game;
}

// Plays SAN moves onto the end of the game.
void Play(Game& game, const std::vector<const char*>& moves) {
  Board board;
  // The board must stand at the end of the game, since SAN such as "Nf3" has a meaning only in a
  // given position. MoveMake below keeps it in step for the next text.
  BoardFromGame(board, game, GAME_PLY_END);
  for (const char* text : moves) {
    Move move = 0;
    // A failure leaves Play only, not the calling test, with the moves before it already in the
    // game.
    ASSERT_EQ(MoveFromString(board, move, text), 0) << text;
    // Moves are stored from the start of the game, not by absolute ply: with start_ply 5 and
    // end_ply 7, the next move goes to slot 2.
    game.moves[game.end_ply - game.start_ply].move = move;
    MoveMake(board, move);
    game.end_ply++;
  }
}

std::string Today() {
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0, so 101, 0 and 5 give "2001.01.05".
  snprintf(text, sizeof text, "%4d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1,
           local.tm_mday);
  return text;
}

std::string Host() {
  char host[4096] = "";
  gethostname(host, sizeof host);
  return host;
}

// Binary mode keeps the line breaks as they are on disk. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST_F(PGNWrite, NewGameByColourOfTheEngine) {
  my_string_set(&Protocol.user_name, "Anna");
  const std::string head = "[Event \"Computer Chess Game\"]\n[Site \"" + Host() + "\"]\n[Date \"" +
                           Today() + "\"]\n[Round \"*\"]\n";
  const std::string engine = "Vex Chess 4.02.118c_QX";
  struct Case {
    int computer_side;
    // With computer_side 1 the engine has Black and the user White; with 0 it is the other way
    // round.
    std::string white, black;
  } cases[] = {{1, "Anna", engine}, {0, engine, "Anna"}};
  for (const Case& c : cases) {
    Protocol.computer_side = c.computer_side;
    Game& game = Protocol.game;
    GameNew(game);
    Play(game, {"e4", "e5", "Nf3"});
    EXPECT_EQ(ToString(game), head + "[White \"" + c.white + "\"]\n[Black \"" + c.black +
                                  "\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 *\n\n");
  }
}

TEST_F(PGNWrite, TagOrderAndOtherTags) {
  Game& game = Read(
      "[ECO \"B01\"]\n[BlackTitle \"IM\"]\n[WhiteTitle \"GM\"]\n[BlackElo \"2400\"]\n"
      "[WhiteElo \"2500\"]\n[Result \"0-1\"]\n[Black \"B\"]\n[White \"W\"]\n[Round \"2\"]\n"
      "[Date \"2001.01.05\"]\n[Site \"S\"]\n[Event \"E\"]\n[Opening \"x\"]\n\n"
      "{before} 1. e4 d5 0-1\n");
  // Known tags come out in a fixed order whatever order they were read in, and the ratings are
  // spelled WhiteELO and BlackELO. The tags without a place of their own, ECO and Opening, follow
  // Result in the order read.
  EXPECT_EQ(ToString(game),
            "[Event \"E\"]\n[Site \"S\"]\n[Date \"2001.01.05\"]\n[Round \"2\"]\n[White \"W\"]\n"
            "[Black \"B\"]\n[WhiteELO \"2500\"]\n[BlackELO \"2400\"]\n[WhiteTitle \"GM\"]\n"
            "[BlackTitle \"IM\"]\n[Result \"0-1\"]\n[ECO \"B01\"]\n[Opening \"x\"]\n\n"
            "\n{before}\n\n1. e4 d5 0-1\n\n");
}

// Cut lines hold at most 79 characters and lose the space they were cut at.
TEST_F(PGNWrite, FortyMovesWrap) {
  Game& game = Protocol.game;
  GameNew(game);
  std::string single;
  for (int i = 0; i < 20; i++) {
    // These four knight moves lead back to the same placement, so they can be repeated. Round i
    // covers moves 2i+1 and 2i+2, up to move 40.
    Play(game, {"Nf3", "Nf6", "Ng1", "Ng8"});
    single += std::to_string(2 * i + 1) + ". Nf3 Nf6 " + std::to_string(2 * i + 2) + ". Ng1 Ng8 ";
  }
  // Play only adds moves, so the result is set by hand.
  game.result = GAME_DRAWN;
  std::string text = ToString(game);
  const size_t moves = text.find("\n\n") + 2;
  std::vector<std::string> lines = split_lines(text.substr(moves));
  // The moves take 471 characters before the result, so text on a single line would mean that
  // nothing was wrapped.
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (size_t i = 0; i + 1 < lines.size(); i++) {
    EXPECT_LE(lines[i].size(), 79u) << lines[i];
    EXPECT_NE(lines[i].back(), ' ') << lines[i];
    joined += lines[i] + " ";
  }
  EXPECT_EQ(lines.back(), "");
  // Putting one space back at each cut must give the unwrapped movetext, so wrapping neither drops
  // nor splits a word.
  EXPECT_EQ(joined, single + "1/2-1/2 ");
  EXPECT_EQ(text.substr(text.size() - 10), " 1/2-1/2\n\n");
}

TEST_F(PGNWrite, CommentsOnLinesOfTheirOwn) {
  Game& game = Read("1. e4 {best by test} e5 2. Nf3 ; a line comment\nNc6 $1 3. Bb5 *\n");
  std::string text = ToString(game);
  // The NAG $1 gets a line of its own just as the comments do. The space before such a break
  // stays, unlike at a wrapped line, and a ; comment needs the break because it runs to the end of
  // its line.
  EXPECT_EQ(text.substr(text.find("\n\n") + 2),
            "1. e4 \n{best by test}\ne5 2. Nf3 \n; a line comment\nNc6 \n$1\n3. Bb5 *\n\n");
}

// The start position is named, or the moves could not be read back; with Black to move
// the first move has no number.
TEST_F(PGNWrite, GameFromASetUpPosition) {
  const char* fen = "rnbqkbnr/pp2pppp/2p5/3p4/3PP3/5P2/PPP3PP/RNBQKBNR b KQkq - 0 3";
  Game& game = Protocol.game;
  GameNew(game);
  GameSetBoard(game, fen);
  Play(game, {"dxe4", "fxe4"});
  std::string text = ToString(game);
  EXPECT_NE(text.find("[Result \"*\"]\n[SetUp \"1\"]\n[FEN \"" + std::string(fen) + "\"]\n\n"),
            std::string::npos) << text;
  // The FEN has Black to move at move 3, so dxe4 stands without a number and White's reply opens
  // move 4.
  EXPECT_EQ(text.substr(text.find("\n\n") + 2), "dxe4 4. fxe4 *\n\n");
  // Read back, the game keeps its own SetUp tag, which is not written twice.
  Game& again = Read(text);
  // FEN is read into a field of its own, while SetUp lands among the other tags, from where the
  // writer could repeat it.
  EXPECT_STREQ(again.other_tags, "[SetUp \"1\"]\n");
  const std::string twice = ToString(again);
  // The first and last occurrence are at the same place when the tag does not appear twice.
  EXPECT_EQ(twice.find("[SetUp"), twice.rfind("[SetUp")) << twice;
  EXPECT_EQ(ToString(Read(twice)), twice);
}

TEST_F(PGNWrite, Termination) {
  // A null result_text leaves the termination to result alone. Otherwise a token at the start of
  // the text is taken off and the rest goes into one brace comment: "0-1 White resigns" gives
  // "{White resigns} 0-1". In "White wins 1-0" the token is not at the start, so the text stays
  // whole. Brace comments do not nest, so "adjourned {at move 1}" keeps its inner opening brace
  // but ends with a single closing one.
  struct Case {
    int result;
    const char* result_text;
    const char* end;
  } cases[] = {
      {GAME_WHITE_WINS, nullptr, "1. e4 1-0\n\n"},
      {GAME_BLACK_WINS, nullptr, "1. e4 0-1\n\n"},
      {GAME_DRAWN, nullptr, "1. e4 1/2-1/2\n\n"},
      {GAME_UNFINISHED, nullptr, "1. e4 *\n\n"},
      {GAME_WHITE_WINS, "1-0", "1. e4 1-0\n\n"},
      {GAME_UNFINISHED, "*", "1. e4 *\n\n"},
      // A result text with a comment: the comment, then the token, so that the comment
      // stays with this game when the file is read back.
      {GAME_WHITE_WINS, "1-0 {White mates}", "1. e4 {White mates} 1-0\n\n"},
      {GAME_DRAWN, "1/2-1/2 {Draw by 3-fold repetition}", "1. e4 {Draw by 3-fold repetition} 1/2-1/2\n\n"},
      {GAME_BLACK_WINS, "0-1 White resigns", "1. e4 {White resigns} 0-1\n\n"},
      {GAME_WHITE_WINS, "White wins 1-0", "1. e4 {White wins 1-0} 1-0\n\n"},
      {GAME_UNFINISHED, "adjourned {at move 1}", "1. e4 {adjourned {at move 1} *\n\n"},
      {GAME_UNFINISHED, "", "1. e4 *\n\n"},
  };
  for (const Case& c : cases) {
    Game& game = Protocol.game;
    GameNew(game);
    Play(game, {"e4"});
    game.result = c.result;
    if (c.result_text) my_string_set(&game.result_text, c.result_text);
    std::string text = ToString(game);
    EXPECT_EQ(text.substr(text.find("\n\n") + 2), c.end) << TextOrNone(c.result_text);
    if (!c.result_text) continue;
    // Read back: one game, and then nothing.
    Game& again = TestGame(1);
    PGNSource source(text);
    EXPECT_EQ(source.Next(again), PGN_SCAN_COMPLETE) << c.end;
    EXPECT_EQ(GameSAN(again), "e4");
    // Anything written after the token would be read as the start of another game.
    EXPECT_EQ(source.Next(again), PGN_SCAN_END) << c.end;
  }
}

TEST_F(PGNWrite, ShowPrintsTheWholeText) {
  // The long comment would show up any cut made by an output buffer of a few thousand characters.
  Game& game = Read("1. e4 {" + std::string(9000, 'c') + "} e5 *\n");
  std::string text = ToString(game);
  testing::internal::CaptureStdout();
  GameShow(game);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), text);
}

TEST_F(PGNWrite, SaveAppends) {
  const std::string path = dir_ + "/games.pgn";
  Game& game = Read("[Event \"one\"]\n\n1. e4 e5 1-0\n");
  const std::string text = ToString(game);
  EXPECT_EQ(GameSave(game, path.c_str()), 0);
  EXPECT_EQ(GameSave(game, path.c_str()), 0);
  EXPECT_EQ(ReadFile(path), text + text);
  // A file whose last line lacks its line break gets one first.
  const std::string cut = dir_ + "/cut.pgn";
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // GameSave opens the file. Its open ; comment would swallow the first tag of the appended game
  // if no line break came between.
  std::ofstream(cut) << "1. d4 d5 2. c4 ; left open";
  EXPECT_EQ(GameSave(game, cut.c_str()), 0);
  EXPECT_EQ(ReadFile(cut), "1. d4 d5 2. c4 ; left open\n" + text);
}

TEST_F(PGNWrite, SaveFailures) {
  Game& game = Read("1. e4 *\n");
  const std::string missing = dir_ + "/no/such/dir.pgn";
  testing::internal::CaptureStdout();
  EXPECT_EQ(GameSave(game, missing.c_str()), 1);
  EXPECT_EQ(GameSave(game, dir_.c_str()), 1);
  // The first two paths fail on opening, but /dev/full opens and refuses the data, so this error
  // appears only when the text is written or flushed.
  EXPECT_EQ(GameSave(game, "/dev/full"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Cannot write to file " + missing + "\nCannot write to file " + dir_ +
                "\nCannot write to file /dev/full\n");
}

// A write that fails midway (here the file-size limit) leaves the games already there.
TEST_F(PGNWrite, FailedAppendKeepsTheFile) {
  const std::string path = dir_ + "/games.pgn";
  const std::string before = "[Event \"old\"]\n\n1. d4 *\n\n";
  std::ofstream(path) << before;
  Game& game = Read("1. e4 {" + std::string(5000, 'c') + "} *\n");
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an error
  // that GameSave can report.
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // The limit is on the size of the whole file: 24 bytes are there already, so 100 more fit and
  // the 5000-character comment does not. Only the soft limit is lowered, as it can be raised again
  // afterwards.
  small.rlim_cur = before.size() + 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  testing::internal::CaptureStdout();
  const int failed = GameSave(game, path.c_str());
  std::string out = testing::internal::GetCapturedStdout();
  // The outcome is held in locals and checked only after the limit and the signal are restored, so
  // a failure report is not itself written under the limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(out, "Cannot write to file " + path + "\n");
  // The part of the new game that did fit must be gone too.
  EXPECT_EQ(ReadFile(path), before);
}
