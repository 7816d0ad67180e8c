// Word cutting, word comparison and the handlers' effects on the run state.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "game/commands.h"
#include "records/protocol.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/text.h"

namespace {

// Feeds command lines through the global buffer inputstr and checks how they are cut into token,
// how a word is compared, and what the handlers leave behind. The splitting tests call split_input
// or split_command directly; the fixture's tests go through parse_input and then read Protocol,
// flags or the Option registry. All of these are globals that outlive a test, so a line must be
// placed in the buffer before each call and the fixture resets the run state before each of its
// tests.
void set_line(const std::string& line) {
  // Strictly less, because the copy below also writes the terminating zero. A failed ASSERT leaves
  // only this helper, so the calling test goes on with the buffer's previous contents.
  ASSERT_LT(line.size(), sizeof inputstr);
  memcpy(inputstr, line.c_str(), line.size() + 1);
}

class GameCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    LogInit(LogDefault);  // logging off: no file
    ProtocolInit(Protocol);
    // Several tests compare the whole flag word for equality, so a bit left by an earlier test
    // would fail them.
    flags = 0;
    preanalyze_flags = 0;
  }
  void TearDown() override {
    my_string_clear(&Protocol.user_name);
    LogClear(LogDefault);
  }
  void run(const std::string& line) {
    set_line(line);
    parse_input();
  }
};

}  // namespace

TEST(SplitInput, Words) {
  // A token is not a single word: it runs from its word to the end of the trimmed line, so "a b c
  // d e" gives "c d e" as token[2]. Trailing white space is cut in inputstr itself, while leading
  // white space stays there.
  struct Case {
    const char* line;
    const char* t0;
    const char* t1;
    const char* t2;
    const char* cut;  // inputstr afterwards
  } cases[] = {
      {"level 40 5 0\n", "level 40 5 0", "40 5 0", "5 0", "level 40 5 0"},
      {"  ping  a b  \r\n", "ping  a b", "a b", "b", "  ping  a b"},
      {"go\n", "go", "", "", "go"},
      {"one two\n", "one two", "two", "", "one two"},
      {"a b c d e\n", "a b c d e", "b c d e", "c d e", "a b c d e"},
      {"\tname\tJohn Q Public \n", "name\tJohn Q Public", "John Q Public", "Q Public",
       "\tname\tJohn Q Public"},
      {"x\v\f", "x", "", "", "x"},
      {"no newline", "no newline", "newline", "", "no newline"},
      // A line without words keeps its first character.
      {"\n", "", "", "", "\n"},
      {"\t\t\t\n", "", "", "", "\t"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    set_line(c.line);
    split_input();
    EXPECT_STREQ(token[0], c.t0) << c.line;
    EXPECT_STREQ(token[1], c.t1) << c.line;
    EXPECT_STREQ(token[2], c.t2) << c.line;
    EXPECT_STREQ(inputstr, c.cut) << c.line;
    // Tokens without a word must still point into the buffer, at an empty string, so handlers can
    // read them without a null test.
    for (char* t : token) {
      EXPECT_GE(t, inputstr);
      EXPECT_LT(t, inputstr + sizeof inputstr);
    }
  }
}

TEST(SplitInput, FullLengthPieceStaysInsideTheBuffer) {
  std::string piece(INPUT_MAX - 1, 'w');
  // The blank at index 10 makes the second word start at index 11, hence the size minus 11 below.
  piece[10] = ' ';
  set_line(piece);
  split_input();
  EXPECT_EQ(strlen(token[0]), piece.size());
  EXPECT_EQ(strlen(token[1]), piece.size() - 11);
  EXPECT_STREQ(token[2], "");
}

// A command's words are its own copy: the input thread may read the next line meanwhile.
TEST(SplitCommand, WordsOutliveTheNextLine) {
  set_line("  book add big.pgn  \n");
  split_command();
  set_line("quit\n");
  // token[0] still holds the whole "book add big.pgn", so the command word is compared with
  // tokeneq, not as a full string.
  EXPECT_TRUE(tokeneq(token[0], "book"));
  EXPECT_STREQ(token[1], "add big.pgn");
  EXPECT_STREQ(token[2], "big.pgn");
}

// Both sides end at white space or at the terminating zero, so "post" equals "post ". Case counts,
// and a mere prefix on either side is no match.
TEST(Tokeneq, Words) {
  struct Case {
    const char* text;
    const char* word;
    int equal;
  } cases[] = {
      {"level 40 5 0", "level", 1}, {"level", "level", 1},     {"level\t", "level", 1},
      {"levels", "level", 0},       {"leve", "level", 0},      {"Level", "level", 0},
      {"", "", 1},                  {"", "go", 0},             {"go", "", 0},
      {"post\n", "post", 1},        {"post", "post ", 1},      {"?", "?", 1},
      {"stop", "s", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tokeneq(c.text, c.word), c.equal) << '"' << c.text << "\" vs \"" << c.word << '"';
}

TEST_F(GameCommands, XboardWithAnArgumentSwitchesConsoleOff) {
  for (const char* line : {"xboard\n", "xboard off\n", "xboard on\n"}) {
    // Set again for each line, so that every one has to do the switching itself; even "xboard on"
    // gives 0.
    Protocol.console = 1;
    run(line);
    EXPECT_EQ(Protocol.console, 0) << line;
  }
  Protocol.console = 1;
  run("xboardx\n");
  EXPECT_EQ(Protocol.console, 1);
}

TEST_F(GameCommands, NameKeepsTheWholeRest) {
  run("name  John  Q Public  \n");
  EXPECT_STREQ(Protocol.user_name, "John  Q Public");
}

TEST_F(GameCommands, GoAndPlayotherTakeTheSideFromTheRecord) {
  // The parity of end_ply gives the side to move: 0 is even, so go takes side 0 and playother side
  // 1; with 7 the two swap. playother also clears the pending move that go had set.
  Protocol.game.end_ply = 0;
  run("go\n");
  EXPECT_EQ(Protocol.computer_side, 0);
  EXPECT_EQ(flags.load(), FLAG_MOVE_PENDING);
  run("playother\n");
  EXPECT_EQ(Protocol.computer_side, 1);
  EXPECT_EQ(flags.load(), 0u);
  Protocol.game.end_ply = 7;
  run("go\n");
  EXPECT_EQ(Protocol.computer_side, 1);
  run("playother\n");
  EXPECT_EQ(Protocol.computer_side, 0);
}

TEST_F(GameCommands, ExitRestoresTheModesOfBeforeAnalyze) {
  flags = FLAG_PONDER_ALLOWED;
  run("nopost\n");
  run("easy\n");
  run("analyze\n");
  EXPECT_EQ(flags.load(), FLAG_ANALYZE | FLAG_POST | FLAG_FORCE | FLAG_PONDER_ALLOWED);
  // A second analyze must not save the modes again, or exit would bring back the analysis flags
  // instead of the 0 left by nopost and easy. Once analysis is over, another exit means quit.
  run("analyze\n");
  run("go\n");
  run("exit\n");
  EXPECT_EQ(flags.load(), 0u);
  run("exit\n");
  EXPECT_EQ(flags.load(), FLAG_QUIT);
  // Thinking output switched off during analysis comes back with exit.
  flags = FLAG_POST;
  run("analyze\n");
  run("nopost\n");
  run("exit\n");
  EXPECT_EQ(flags.load(), FLAG_POST);
}

TEST_F(GameCommands, LineIsEmptiedAfterItsHandler) {
  run("post\n");
  EXPECT_EQ(inputstr[0], '\0');
  EXPECT_EQ(flags.load(), FLAG_POST);
  // A line that matches no command has to be emptied as well.
  run("unknown words\n");
  EXPECT_EQ(inputstr[0], '\0');
}

// What the option commands leave in the registry: check values as "true"/"false", names
// found ignoring case, blanks inside a value kept, errors changing nothing.
TEST_F(GameCommands, OptionCommandsStoreTheirValues) {
  OptionInit(Option);
  struct Case {
    const char* line;
    const char* name;
    const char* value;
  } cases[] = {
      {"option log=0\n", "Log", "false"},
      {"option BookRandom  =  TRUE  \n", "BookRandom", "true"},
      {"option Book = yes\n", "Book", "false"},
      {"option GameFile = my  games.pgn \n", "GameFile", "my  games.pgn"},
      {"option GameFile\n", "GameFile", "my  games.pgn"},
      {"option ClearHash=1\n", "ClearHash", "0"},
      {"option ClearHash\n", "ClearHash", "<empty>"},
      {"null off\n", "NullMovePruning", "false"},
      {"null on\n", "NullMovePruning", "true"},
      {"null maybe\n", "NullMovePruning", "true"},
      {"hash off\n", "UseTT", "false"},
      {"hash on\n", "UseTT", "true"},
  };
  // The rows share one registry and depend on their order: "null maybe" finds the "true" stored by
  // "null on", and "option GameFile" without a value keeps the name set one row earlier.
  for (const Case& c : cases) {
    run(c.line);
    EXPECT_STREQ(OptionGet(Option, c.name), c.value) << c.line;
  }
  OptionClear(Option);
}
