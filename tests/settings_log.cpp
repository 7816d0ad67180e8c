// The log file: line headers, prefixes, lines left open, lazy opening, changes of file and
// state, and the two output functions.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "settings/log.h"
#include "tests/support/e2e.h"

namespace {

// Checks the log by writing texts and comparing the resulting file byte for byte. LogTest works on
// a private record in a fresh directory, while DefaultLogTest points the process-wide LogDefault
// at such a directory for Log, Output and OutputConsole. A file is opened by the first text
// written to it, and a line keeps the prefix that was current when it began. Contents are read
// back only after LogSetState has closed the file, since buffered text might otherwise be missing.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream ss;
  // A file that cannot be opened gives an empty string, the same as an empty file. Tests that need
  // to tell them apart use file_exists.
  ss << in.rdbuf();
  return ss.str();
}

bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A private log record writing into a fresh directory, without timestamps unless asked.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the template must be a writable
    // array.
    char tmpl[] = "/tmp/vexchess-logtest-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    LogInit(log_);
    LogSetFile(log_, path("a.log").c_str());
    LogSetState(log_, 1);
    LogSetNewlinePrefix(log_, "DEBUG: ");
  }
  void TearDown() override {
    LogClear(log_);
    LogClear(log_);  // twice: clearing a cleared record is harmless
    // The mutex is destroyed apart from the clearing, after the last use of the record.
    pthread_mutex_destroy(&log_.mutex);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // The log's contents so far (closing the file flushes it; the next write reopens it).
  std::string contents(const std::string& name = "a.log") {
    LogSetState(log_, log_.state);
    return read_file(path(name));
  }
  // LogString is called with the record's lock held, so every write takes it first and gives it
  // back afterwards.
  void write(const char* text) {
    LogLock(log_);
    LogString(log_, text);
    LogUnlock(log_);
  }

  std::string dir_;
  LogRecord log_;
};

TEST_F(LogTest, TimestampAndPrefixStartEveryLine) {
  LogSetTimeStamp(log_, 1);
  write("first\nsecond\n");
  std::vector<std::string> lines = split_lines(contents());
  // This must stop the test on failure, because the checks below index both lines.
  ASSERT_EQ(lines.size(), 2u);
  // The time is seconds since 1970, ten digits at present, with six decimals. It stands before the
  // prefix.
  static const std::regex first("^[0-9]{10}\\.[0-9]{6}: DEBUG: first$");
  static const std::regex second("^[0-9]{10}\\.[0-9]{6}: DEBUG: second$");
  EXPECT_TRUE(std::regex_match(lines[0], first)) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], second)) << lines[1];
}

TEST_F(LogTest, OpenLineContinuesUnderItsFirstPrefix) {
  write("12. ");
  // The line begun by "12. " is still open, so the new prefix waits until "next" starts another
  // one.
  LogSetNewlinePrefix(log_, "OUT: ");
  write("Nf3");
  write("\n");
  write("next\n");
  EXPECT_EQ(contents(), "DEBUG: 12. Nf3\nOUT: next\n");
}

TEST_F(LogTest, EnsureNewlineStartsANewLineWithoutWritingOne) {
  write("partial");
  // A result of 0 means a line was open and 1 that the log already stood at a line start. Only the
  // record's state changes, so the next header lands in the middle of the line, as in "partialIN:
  // go".
  EXPECT_EQ(LogEnsureNewline(log_), 0);
  EXPECT_EQ(LogEnsureNewline(log_), 1);
  LogSetNewlinePrefix(log_, "IN: ");
  write("go\n");
  EXPECT_EQ(contents(), "DEBUG: partialIN: go\n");
}

TEST_F(LogTest, EmptyTextWritesNothingAndOpensNothing) {
  write("");
  EXPECT_FALSE(file_exists(path("a.log")));
  write("x\n");
  // At a line start, empty text must not leave a header without content behind.
  write("");
  EXPECT_EQ(contents(), "DEBUG: x\n");
}

TEST_F(LogTest, FileIsOpenedOnFirstWriteForAppending) {
  { std::ofstream(path("a.log")) << "earlier run\n"; }
  LogSetFile(log_, path("a.log").c_str());
  // Choosing a file only notes its path; nothing is open until the write below.
  EXPECT_EQ(log_.file, nullptr);
  write("this run\n");
  EXPECT_NE(log_.file, nullptr);
  EXPECT_EQ(contents(), "earlier run\nDEBUG: this run\n");
}

TEST_F(LogTest, StateOffCreatesNothingAndOnExtends) {
  LogSetState(log_, 0);
  // Text written while the log is off is dropped, not held back for later.
  write("lost\n");
  EXPECT_FALSE(file_exists(path("a.log")));
  LogSetState(log_, 1);
  write("kept\n");
  LogSetState(log_, 0);
  write("lost again\n");
  LogSetState(log_, 1);
  write("kept again\n");
  EXPECT_EQ(contents(), "DEBUG: kept\nDEBUG: kept again\n");
}

TEST_F(LogTest, NewFileTakesTheNextText) {
  write("old\n");
  write("open line");
  // The old file keeps its unfinished last line, without a newline added to close it.
  LogSetFile(log_, path("b.log").c_str());
  write("new\n");
  EXPECT_EQ(contents("a.log"), "DEBUG: old\nDEBUG: open line");
  // The new file starts with a complete line header.
  EXPECT_EQ(contents("b.log"), "DEBUG: new\n");
}

TEST_F(LogTest, UnopenableFileDropsTextAndRetries) {
  LogSetFile(log_, path("missing-dir/x.log").c_str());
  write("dropped\n");
  // The path is kept after the failed attempt, so creating the directory is enough for the next
  // write to succeed.
  ASSERT_EQ(mkdir(path("missing-dir").c_str(), 0755), 0);
  write("arrives\n");
  EXPECT_EQ(contents("missing-dir/x.log"), "DEBUG: arrives\n");
}

TEST_F(LogTest, NoPathWritesNothing) {
  LogSetFile(log_, nullptr);
  write("nowhere\n");
  EXPECT_EQ(log_.file, nullptr);
}

// Log, Output and OutputConsole work on LogDefault.
class DefaultLogTest : public LogTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because path() needs the directory it creates.
    LogTest::SetUp();
    LogSetFile(LogDefault, path("a.log").c_str());
    LogSetState(LogDefault, 1);
    LogSetTimeStamp(LogDefault, 0);
    LogSetNewlinePrefix(LogDefault, "DEBUG: ");
    // LogDefault lives on between tests, and LongTextsAreCut leaves a line open. This makes the
    // first text of each test start with a header.
    LogEnsureNewline(LogDefault);
    saved_console_ = OutputIsConsole();
  }
  void TearDown() override {
    OutputSetConsole(saved_console_);
    LogSetState(LogDefault, 0);
    // LogDefault lets go of its file before the base class removes the directory.
    LogSetFile(LogDefault, nullptr);
    LogTest::TearDown();
  }
  std::string default_contents() {
    LogSetState(LogDefault, LogDefault.state);
    return read_file(path("a.log"));
  }
  int saved_console_ = 0;
};

TEST_F(DefaultLogTest, OutputShowsAndLogsUnderOut) {
  Log("thinking\n");
  testing::internal::CaptureStdout();
  Output("move %s\n", "e2e4");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "move e2e4\n");
  Log("after\n");
  // Output uses its own prefix for its text alone; the next Log call is back under "DEBUG: ".
  EXPECT_EQ(default_contents(), "DEBUG: thinking\nOUT: move e2e4\nDEBUG: after\n");
}

TEST_F(DefaultLogTest, OutputConsoleShowsOnlyAtAConsoleButAlwaysLogs) {
  OutputSetConsole(0);
  testing::internal::CaptureStdout();
  OutputConsole("Thinking...\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  OutputSetConsole(1);
  testing::internal::CaptureStdout();
  OutputConsole("White to move\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "White to move\n");
  EXPECT_EQ(default_contents(), "OUT: Thinking...\nOUT: White to move\n");
}

TEST_F(DefaultLogTest, LogOffStillShowsOutput) {
  LogSetState(LogDefault, 0);
  testing::internal::CaptureStdout();
  Output("pong 1\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "pong 1\n");
  LogSetState(LogDefault, 1);
  Output("pong 2\n");
  // "pong 1" was shown while the log was off and does not turn up later.
  EXPECT_EQ(default_contents(), "OUT: pong 2\n");
}

TEST_F(DefaultLogTest, LongTextsAreCut) {
  std::string text(5000, 'x');
  Log("%s", text.c_str());
  testing::internal::CaptureStdout();
  Output("%s", text.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(LOG_TEXT_MAX - 2, 'x'));
  // Each text is cut to LOG_TEXT_MAX - 2 characters. Neither ends in a newline, so both share one
  // line under the first prefix and no "OUT: " appears.
  EXPECT_EQ(default_contents(), "DEBUG: " + std::string(2 * (LOG_TEXT_MAX - 2), 'x'));
}

// Input lines logged by another thread never mix with the main thread's texts or prefixes.
TEST_F(DefaultLogTest, TwoThreadsNeverInterleave) {
  const int kLines = 300;
  std::thread input([] {
    for (int i = 0; i < kLines; ++i) {
      // The lock spans the change of prefix, the text and the change back. Otherwise a line of the
      // main thread could slip in between and be logged as "IN: ".
      LogLock(LogDefault);
      LogEnsureNewline(LogDefault);
      LogSetNewlinePrefix(LogDefault, "IN: ");
      // The text brings its own newline and the format adds another, so each pass logs one full
      // and one empty line.
      Log("%s\n", "usermove e2e4\n");
      LogSetNewlinePrefix(LogDefault, "DEBUG: ");
      LogUnlock(LogDefault);
    }
  });
  for (int i = 0; i < kLines; ++i) {
    Log("Waiting for input...\n");
    // Capturing keeps the replies out of the test's own output.
    testing::internal::CaptureStdout();
    Output("pong %d\n", i);
    testing::internal::GetCapturedStdout();
  }
  // The log is read only when the other thread has finished writing.
  input.join();
  int in = 0, empty_in = 0, debug = 0, out = 0;
  for (const std::string& line : split_lines(default_contents())) {
    if (line == "IN: usermove e2e4") ++in;
    else if (line == "IN: ") ++empty_in;
    else if (line == "DEBUG: Waiting for input...") ++debug;
    else if (line.rfind("OUT: pong ", 0) == 0) ++out;
    else ADD_FAILURE() << "mixed line: " << line;
  }
  // With the check for mixed lines above, the exact counts show that no line was lost or doubled.
  EXPECT_EQ(in, kLines);
  EXPECT_EQ(empty_in, kLines);
  EXPECT_EQ(debug, kLines);
  EXPECT_EQ(out, kLines);
}

}  // namespace
