// Shared set-up for the game tests: a fresh run-state record, the option registry and a
// small transposition table, logging off, the console off; lines run as the main loop
// runs them, with what they print caught.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "game/commands.h"
#include "game/game_flow.h"
#include "records/protocol.h"
#include "search/table.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/text.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogInit(LogDefault);  // logging off: no file
    OptionInit(Option);
    ProtocolInit(Protocol);
    ProtocolSetConsole(Protocol, 0);
    GameNew(Protocol.game);
    TTableSetSize(TTable, 2048);
    flags = 0;
    preanalyze_flags = 0;
  }
  void TearDown() override {
    TTableClear(TTable);
    my_string_clear(&Protocol.user_name);
    OptionClear(Option);
    LogClear(LogDefault);
  }
  // Interprets one line; returns what it wrote to standard output.
  static std::string run(const std::string& line) {
    EXPECT_LT(line.size(), sizeof inputstr);
    memcpy(inputstr, line.c_str(), line.size() + 1);
    testing::internal::CaptureStdout();
    parse_input();
    return testing::internal::GetCapturedStdout();
  }
  // The engine's move as the main loop asks for it; what it wrote.
  static std::string engine_move() {
    testing::internal::CaptureStdout();
    DoComputerMove();
    return testing::internal::GetCapturedStdout();
  }
  // Lines of text, one after another; what they wrote altogether.
  static std::string run_all(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += run(line + "\n");
    return out;
  }
};
