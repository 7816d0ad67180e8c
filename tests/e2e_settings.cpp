// The option, null and hash commands and the log, run through the built program.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

// Feeds command lines to a run of the built program and checks the replies on standard output
// against what the log recorded. Each test goes through run_lines, which starts a new run, so a
// setting changed in one test is not carried by the process into the next. The helpers below strip
// the timestamps from the log, so that tests can look for whole lines by their IN, OUT or DEBUG
// prefix.
RunResult run_lines(const std::string& input, bool pty = false,
                    const std::vector<std::string>& args = {}) {
  RunOptions o;
  o.input = input;
  o.pty = pty;
  o.args = args;
  return run_program(o);
}

// The log's lines without their timestamps.
std::vector<std::string> log_lines(const std::string& log) {
  return split_lines(log_without_timestamps(log));
}

// Compares whole lines, so the prefix must be given and "OUT: pong 1" does not match "OUT: pong
// 10".
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// Index of the first line equal to `line`, or -1.
int line_index(const std::vector<std::string>& lines, const std::string& line) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) return static_cast<int>(i);
  return -1;
}

// A missing value, an empty one and the literal <empty> are treated alike: options that need a
// value answer "not a button". A button given a value answers "option is button". With "=1" the
// name is empty, so the reply ends right after the colon and blank.
TEST(E2eSettings, OptionErrorLines) {
  RunResult r = run_lines(
      "option\n"
      "option   \n"
      "option Foo=1\n"
      "option Foo\n"
      "option =1\n"
      "option Book\n"
      "option Book = <empty>\n"
      "option LogFile =\n"
      "option ClearHash=1\n"
      "option save = x y\n"
      "ping done\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Error (incorrect syntax):option\n"
            "Error (incorrect syntax):option\n"
            "Error (unknown option): Foo\n"
            "Error (unknown option): Foo\n"
            "Error (unknown option): \n"
            "Error (not a button): Book\n"
            "Error (not a button): Book\n"
            "Error (not a button): LogFile\n"
            "Error (option is button): ClearHash\n"
            "Error (option is button): save\n"
            "pong done\n");
  std::vector<std::string> log = log_lines(r.log());
  EXPECT_TRUE(has_line(log, "OUT: Error (unknown option): Foo"));
  // A "Setting " line is logged when an option is accepted, so its absence shows that none of
  // these lines changed anything.
  for (const std::string& line : log) EXPECT_EQ(line.find("Setting "), std::string::npos) << line;
}

TEST(E2eSettings, OptionSetsValuesAndPressesButtons) {
  // Blanks and tabs around the name, the equals sign and the value are dropped, but the blank
  // inside "my games.pgn" is kept. Names are found in either case, as Save here and save in the
  // test above show.
  RunResult r = run_lines(
      "option Book=0\n"
      "  option\tBookRandom  =  TRUE  \n"
      "option GameFile = my games.pgn\n"
      "option ClearHash\n"
      "option Save\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  std::vector<std::string> log = log_lines(r.log());
  EXPECT_TRUE(has_line(log, "DEBUG: Setting Book to 0"));
  EXPECT_TRUE(has_line(log, "DEBUG: Setting BookRandom to TRUE"));
  EXPECT_TRUE(has_line(log, "DEBUG: Setting GameFile to my games.pgn"));
  int press = line_index(log, "DEBUG: Setting ClearHash to <empty>");
  // Must stop the test on failure: with -1 the next line would look at log[0], which has nothing
  // to do with the button.
  ASSERT_GE(press, 0);
  EXPECT_EQ(log[press + 1], "DEBUG: Clearing transposition table");
  EXPECT_TRUE(has_line(log, "DEBUG: Setting Save to <empty>"));
}

// The line announcing the change still goes to the old file; the new one takes over from the next
// text on.
TEST(E2eSettings, LogFileChangeMovesTheNextTextToTheNewFile) {
  RunResult r = run_lines("ping 1\noption LogFile = my.log\nping 2\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "pong 1\npong 2\n");
  std::vector<std::string> old_log = log_lines(r.log());
  std::vector<std::string> new_log = log_lines(r.file("my.log"));
  EXPECT_TRUE(has_line(old_log, "OUT: pong 1"));
  EXPECT_TRUE(has_line(old_log, "DEBUG: Setting LogFile to my.log"));
  EXPECT_FALSE(has_line(old_log, "OUT: pong 2"));
  // Without this check an empty file would pass the timestamp loop at the end, which would have no
  // lines to look at.
  ASSERT_FALSE(new_log.empty());
  EXPECT_TRUE(has_line(new_log, "IN: ping 2"));
  EXPECT_TRUE(has_line(new_log, "OUT: pong 2"));
  // The input holds no quit, yet one is logged when the input runs out.
  EXPECT_TRUE(has_line(new_log, "IN: quit"));
  EXPECT_FALSE(has_line(new_log, "OUT: pong 1"));
  // Every line of the new file starts with its own timestamp.
  for (const std::string& line : split_lines(r.file("my.log")))
    EXPECT_NE(log_without_timestamps(line + "\n"), line + "\n") << line;
}

TEST(E2eSettings, LogOffAndOnAgain) {
  RunResult r = run_lines("ping 1\noption log=0\nping 2\noption Log=1\nping 3\n");
  EXPECT_EQ(r.out, "pong 1\npong 2\npong 3\n");
  std::vector<std::string> log = log_lines(r.log());
  EXPECT_TRUE(has_line(log, "OUT: pong 1"));
  EXPECT_TRUE(has_line(log, "DEBUG: Setting log to 0"));
  EXPECT_FALSE(has_line(log, "OUT: pong 2"));
  // This line is read while logging is still off, so only what follows it is logged. The earlier
  // "log to 0" line is written before that setting takes effect.
  EXPECT_FALSE(has_line(log, "IN: option Log=1"));
  EXPECT_TRUE(has_line(log, "OUT: pong 3"));
}

TEST(E2eSettings, LogOffFromTheStartCreatesNoFile) {
  RunResult r = run_lines("option Log=false\noption LogFile=other.log\nping 1\n");
  EXPECT_EQ(r.out, "pong 1\n");
  EXPECT_FALSE(r.has_file("other.log"));
  EXPECT_FALSE(contains(r.log(), "pong 1"));
}

// Nine lines give only four replies: a missing argument or one other than on and off is passed
// over silently. The argument is case-sensitive, unlike option names, so "null On" does nothing.
TEST(E2eSettings, NullAndHashCommands) {
  RunResult r = run_lines(
      "null off\nnull on\nnull\nnull maybe\nnull On\n"
      "hash off\nhash on\nhash\nhash 1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Null moves off\nNull moves on\nHashing off\nHashing on\n");
  std::string log = log_without_timestamps(r.log());
  // Searching for both lines as one string also proves their order, with the setting logged
  // directly before its reply.
  EXPECT_TRUE(contains(log, "DEBUG: Setting NullMovePruning to 0\nOUT: Null moves off\n"));
  EXPECT_TRUE(contains(log, "DEBUG: Setting NullMovePruning to 1\nOUT: Null moves on\n"));
  EXPECT_TRUE(contains(log, "DEBUG: Setting UseTT to 0\nOUT: Hashing off\n"));
  EXPECT_TRUE(contains(log, "DEBUG: Setting UseTT to 1\nOUT: Hashing on\n"));
}

// Console-only text is logged whether or not it is shown.
TEST(E2eSettings, ConsoleOnlyTextIsAlwaysLogged) {
  // Digits followed by letters are refused as a whole, not read as 12, and the program ends with
  // status 1.
  RunResult piped = run_lines("", false, {"-s", "12ab"});
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.out, "");
  EXPECT_TRUE(has_line(log_lines(piped.log()), "OUT: Hashsize out of Range or Invalid"));

  RunResult tty = run_lines("", true, {"-s", "12ab"});
  EXPECT_EQ(tty.status, 1);
  // Looks for the message anywhere in the output, as a terminal run may show other console text
  // around it.
  EXPECT_TRUE(contains(tty.out, "Hashsize out of Range or Invalid\n"));
  EXPECT_TRUE(has_line(log_lines(tty.log()), "OUT: Hashsize out of Range or Invalid"));
}

TEST(E2eSettings, TerminalSessionShowsAndLogsReplies) {
  RunResult r = run_lines("option Foo\nnull off\n", true);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.out, "Error (unknown option): Foo\n"));
  EXPECT_TRUE(contains(r.out, "Null moves off\n"));
  std::vector<std::string> log = log_lines(r.log());
  EXPECT_TRUE(has_line(log, "OUT: Error (unknown option): Foo"));
  EXPECT_TRUE(has_line(log, "OUT: Null moves off"));
}

}  // namespace
