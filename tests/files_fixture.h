// Shared set-up for the game-file tests: tables, logging off, the run-state record, PGN
// texts read from memory, and the moves of a game as SAN.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board.h"
#include "files/pgn.h"
#include "game/game_flow.h"
#include "records/protocol.h"
#include "settings/log.h"
#include "settings/text.h"

// Frees every text of the game record and leaves it without texts.
void GameFreeTexts(Game& game);

class FilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BoardInitTables(); }
  void SetUp() override {
    LogInit(LogDefault);  // logging off: no file
    ProtocolInit(Protocol);
    ProtocolSetConsole(Protocol, 0);
    GameNew(Protocol.game);
  }
  void TearDown() override {
    my_string_clear(&Protocol.user_name);
    GameFreeTexts(Protocol.game);  // ProtocolInit of the next test forgets them
    LogClear(LogDefault);
  }
};

// The same with a fresh directory for the files a test writes, removed afterwards.
class FilesDirTest : public FilesTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string dir_;
};

// The games of a PGN text, read one scan at a time from memory.
class PGNSource {
 public:
  explicit PGNSource(const std::string& text);
  ~PGNSource();
  PGNScanResult Next(Game& game);
  // Next with what it wrote to standard output.
  PGNScanResult Next(Game& game, std::string& out);
  PGNScanner& scanner() { return scanner_; }

 private:
  std::string text_;
  FILE* file_;
  PGNScanner scanner_;
};

// The moves of the game as SAN separated by blanks, played from its start position.
std::string GameSAN(const Game& game);
// A text field for messages: "(none)" when absent.
inline std::string TextOrNone(const char* text) { return text ? text : "(none)"; }
// The bytes of a string literal, NUL bytes included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}
// A game record for a test; its texts stay reachable, so they are no leak.
Game& TestGame(int which = 0);
