// Fills the board tables and hash keys once before any test of this program runs.
#include <gtest/gtest.h>

#include "board/board.h"

namespace {

class TablesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { BoardInitTables(); }
};

const ::testing::Environment* const kTables =
    ::testing::AddGlobalTestEnvironment(new TablesEnvironment);

}  // namespace
