/*
 * Backs the game-file tests: a per-test scratch directory, a PGN text served to the scanner
 * through a FILE, the moves of a game replayed into SAN, and game records that outlive a single
 * test.
 */
#include "tests/files_fixture.h"

#include "moves/move.h"
#include "moves/notation.h"
#include "records/game_board.h"

void FilesDirTest::SetUp() {
  FilesTest::SetUp();
  // mkdtemp overwrites the X's in place, so the template must be a writable array.
  char name[] = "/tmp/vex_files.XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  dir_ = name;
}

void FilesDirTest::TearDown() {
  const std::string command = "rm -rf '" + dir_ + "'";
  EXPECT_EQ(system(command.c_str()), 0);
  FilesTest::TearDown();
}

PGNSource::PGNSource(const std::string& text) : text_(text) {
  // The stream reads straight from the buffer of text_, so that member must stay unchanged while
  // file_ is open; an empty text takes /dev/null because fmemopen may refuse size 0.
  file_ = text_.empty() ? fopen("/dev/null", "r") : fmemopen(&text_[0], text_.size(), "r");
  PGNScannerInit(scanner_, file_);
}

PGNSource::~PGNSource() {
  PGNScannerFree(scanner_);
  if (file_) fclose(file_);
}

PGNScanResult PGNSource::Next(Game& game) { return PGNScanGame(scanner_, game); }

PGNScanResult PGNSource::Next(Game& game, std::string& out) {
  testing::internal::CaptureStdout();
  PGNScanResult result = PGNScanGame(scanner_, game);
  out = testing::internal::GetCapturedStdout();
  return result;
}

std::string GameSAN(const Game& game) {
  Board board;
  BoardFromGame(board, game, GAME_PLY_START);
  std::string text;
  for (int ply = game.start_ply; ply < game.end_ply; ply++) {
    char san[MoveSANSize];
    // Moves are stored from index 0 whatever the start: with start_ply 5 and end_ply 8, entries 0
    // to 2 are read.
    Move move = game.moves[ply - game.start_ply].move;
    // SAN depends on the position before the move, so it is written before MoveMake.
    MoveToSAN(board, move, san);
    MoveMake(board, move);
    if (!text.empty()) text += ' ';
    text += san;
  }
  return text;
}

Game& TestGame(int which) {
  static Game games[3];
  static bool ready[3] = {false, false, false};
  // GameInit runs once per record; later calls return it with whatever the last user left in it.
  if (!ready[which]) {
    GameInit(games[which]);
    ready[which] = true;
  }
  return games[which];
}

void GameFreeTexts(Game& game) {
  char** texts[] = {&game.fen, &game.result_text, &game.event, &game.site, &game.date,
                    &game.round, &game.white, &game.black, &game.white_title,
                    &game.black_title, &game.other_tags, &game.comment};
  for (char** text : texts) my_string_clear(text);
  for (GameMove& entry : game.moves) my_string_clear(&entry.comment);
}
