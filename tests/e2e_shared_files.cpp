// The results file and the book written by several engines in one directory, on a full
// disk, and after rewrites that were cut short: nothing is lost and every failure says so.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"
#include "tests/temp_dir.h"

namespace {

const char kGamesA[] =
    "[White \"Carlsen, M\"]\n[Black \"Carlsen, M\"]\n[Result \"1-0\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n\n"
    "[White \"Carlsen, M\"]\n[Black \"Nobody\"]\n[Result \"1/2-1/2\"]\n\n"
    "1. e4 c5 2. Nf3 d6 1/2-1/2\n\n";
const char kGamesB[] =
    "[White \"Carlsen, M\"]\n[Black \"Carlsen, M\"]\n[Result \"0-1\"]\n\n"
    "1. d4 d5 2. c4 e6 3. Nc3 Nf6 0-1\n\n"
    "[White \"Nobody\"]\n[Black \"Carlsen, M\"]\n[Result \"1-0\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 1-0\n\n";

std::string results(int n) {
  std::string lines = "xboard\nprotover 2\nname opp\n";
  for (int i = 0; i < n; i++) lines += "new\nresult 1-0 {White mates}\n";
  return lines + "quit\n";
}

// Runs `script` under sh in a fresh directory holding `files`; $VEX is the program.
RunResult run_shell(const std::string& script, const std::map<std::string, std::string>& files,
                    bool pty = false) {
  RunOptions o;
  o.program = "/bin/sh";
  o.args = {"-c", script};
  o.env["VEX"] = VEXCHESS_BIN;
  o.files = files;
  o.pty = pty;
  o.timeout_ms = 120000;
  return run_program(o);
}

// Holds the lock another vexchess would take on `path` until destroyed.
struct HeldLock {
  int fd;
  explicit HeldLock(const std::string& path) {
    fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
    if (fd >= 0 && flock(fd, LOCK_EX) != 0) {
      close(fd);
      fd = -1;
    }
  }
  ~HeldLock() { release(); }
  void release() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

}  // namespace

// Under a GUI both engines of an engine-against-itself game run in one directory and both
// count every result.
TEST(SharedDirectory, TwoEnginesCountEveryResult) {
  RunResult r =
      run_shell("\"$VEX\" < in > out1 & \"$VEX\" < in > out2; wait", {{"in", results(300)}});
  EXPECT_EQ(r.file("players.dat"), "opp 0 600 0\n");
  EXPECT_FALSE(contains(r.log(), "Could not")) << r.log();
}

// Two compilations at once give the book that one after the other would.
TEST(SharedDirectory, TwoBookAddsKeepBothFiles) {
  const std::map<std::string, std::string> games = {{"a.pgn", kGamesA}, {"b.pgn", kGamesB}};
  RunResult alone = run_shell("printf 'book add a.pgn\\nbook add b.pgn\\n' | \"$VEX\"", games);
  ASSERT_GT(alone.file("book.dat").size(), 9u);
  for (int round = 0; round < 3; round++) {
    RunResult both = run_shell("echo 'book add a.pgn' | \"$VEX\" > out1 2>&1 &"
                               " echo 'book add b.pgn' | \"$VEX\" > out2 2>&1; wait",
                               games);
    EXPECT_EQ(both.file("book.dat"), alone.file("book.dat"))
        << both.file("out1") << both.file("out2");
  }
}

// While another process holds a file's lock, a result and a compilation wait for it, then
// say they cannot have it and change nothing; once it is free they go through as usual.
TEST(SharedDirectory, HeldLockChangesNothing) {
  RunOptions o;
  o.files = {{"a.pgn", kGamesA}, {"players.dat", "opp 1 0 0\n"}};
  const std::string later = "name opp\nresult 1-0\nbook add a.pgn\n";
  RunOptions plain = o;
  plain.input = later;
  const RunResult expected = run_program(plain);

  Session s;
  ASSERT_TRUE(session_start(s, o));
  HeldLock players(s.dir + "/players.dat"), book(s.dir + "/book.dat");
  ASSERT_GE(players.fd, 0);
  ASSERT_GE(book.fd, 0);
  session_send(s, "name opp\nresult 1-0\nbook add a.pgn\nping 1\n");
  ASSERT_TRUE(session_wait_for(s, "pong 1"));
  EXPECT_EQ(session_file(s, "players.dat"), "opp 1 0 0\n");
  EXPECT_EQ(session_file(s, "book.dat"), kEmptyBook);
  players.release();
  book.release();
  session_send(s, later);
  RunResult r = session_finish(s);
  EXPECT_EQ(r.err,
            "Could not lock book.dat (book.dat.lock): in use by another process\n"
            "book.dat is left as it was.\n");
  const std::string refused =
      "Could not lock players.dat (players.dat.lock): in use by another process\n";
  EXPECT_TRUE(contains(r.log(), refused)) << r.log();
  EXPECT_TRUE(contains(r.log(), "players.dat is left as it was: this result is not recorded.\n"));
  EXPECT_EQ(r.file("players.dat"), expected.file("players.dat"));
  EXPECT_EQ(r.file("book.dat"), expected.file("book.dat"));
}

// New files that a killed rewrite left behind are removed by the next rewrite of the same
// file; other names are not touched.
TEST(SharedDirectory, StaleNewFilesAreRemoved) {
  RunOptions o;
  o.input = "result 1-0\nbook add a.pgn\n";
  const char* const gone[] = {"book.dat.4194301.new", "book.dat.1.new", "players.dat.77.new"};
  const char* const kept[] = {"book.dat.x.new", "book.dat.12.new.old", "other.dat.5.new",
                              "book.dat.12", "book.dat.new"};
  o.files = {{"a.pgn", kGamesA}};
  for (const char* name : gone) o.files[name] = "x";
  for (const char* name : kept) o.files[name] = "x";
  RunResult r = run_program(o);
  for (const char* name : gone) EXPECT_FALSE(r.has_file(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(r.has_file(name)) << name;
  EXPECT_TRUE(r.has_file("players.dat"));
}

// A small file system of its own, to fill up or make read-only; needs the right to mount
// (root), else skipped.
class SmallDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vexchess-full-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      const int error = errno;
      rmdir(dir_.c_str());
      dir_.clear();
      GTEST_SKIP() << "cannot mount a small file system: " << strerror(error);
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount(dir_.c_str());
    if (!dir_.empty()) rmdir(dir_.c_str());
  }
  // Writes until the file system has no room left.
  void fill() {
    std::ofstream filler(dir_ + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 1024 && filler.write(block.data(), block.size()); i++) {
    }
  }
  // Runs the program in the file system with `lines` as its input, at a terminal when `pty`
  // (so that the results file's messages are shown).
  RunResult run(const std::string& lines, bool pty = false) {
    return run_shell("exec < in && cd '" + dir_ + "' && exec \"$VEX\"", {{"in", lines}}, pty);
  }
  std::string dir_;
  bool mounted_ = false;
};

// The system's own reason is reported for the step that failed, with the plain statement
// that the file was left as it was, and no new file stays behind.
TEST_F(SmallDisk, FullDiskReportsTheCauseAndKeepsTheFiles) {
  std::ofstream(dir_ + "/a.pgn") << kGamesA;
  std::ofstream(dir_ + "/b.pgn") << kGamesB;
  ASSERT_EQ(run("book add a.pgn\nresult 1-0\n").status, 0);
  const std::string book = temp_dir::read_file(dir_ + "/book.dat");
  const std::string players = temp_dir::read_file(dir_ + "/players.dat");
  ASSERT_GT(book.size(), 9u);
  ASSERT_FALSE(players.empty());
  fill();
  RunResult r = run("book add b.pgn\nresult 1-0\n", true);
  EXPECT_TRUE(contains(r.out, "Could not write to book.dat: No space left on device\n"
                              "book.dat is left as it was.\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "Could not write to players.dat: No space left on device\n"
                              "players.dat is left as it was: this result is not recorded.\n"))
      << r.out;
  EXPECT_EQ(temp_dir::read_file(dir_ + "/book.dat"), book);
  EXPECT_EQ(temp_dir::read_file(dir_ + "/players.dat"), players);
  const std::string listing = run_shell("ls -a '" + dir_ + "'", {}).out;
  EXPECT_FALSE(contains(listing, ".new")) << listing;
}

// A directory that takes no lock file takes no new book either: the compilation goes on to
// fail as before, with the system's reason.
TEST_F(SmallDisk, ReadOnlyDirectory) {
  std::ofstream(dir_ + "/a.pgn") << kGamesA;
  ASSERT_EQ(mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0);
  RunResult r = run("book add a.pgn\nresult 1-0\n", true);
  EXPECT_TRUE(contains(r.out, "Could not create book.dat file: Read-only file system\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "Could not write to players.dat: Read-only file system\n")) << r.out;
  const std::string listing = run_shell("ls -a '" + dir_ + "'", {}).out;
  EXPECT_EQ(listing, ".\n..\na.pgn\n");
}
