// Installation: CMake's install puts exactly the program, the manual page and the README
// under the prefix (with DESTDIR in front when given), and make uninstall takes exactly
// those away again.
#include <dirent.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"
#include "tests/temp_dir.h"

namespace {

// The regular files below `dir`, as paths relative to it.
void list_files(const std::string& dir, const std::string& relative, std::set<std::string>& out) {
  DIR* d = opendir((dir + "/" + relative).c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string rel = relative.empty() ? name : relative + "/" + name;
    struct stat st;
    if (lstat((dir + "/" + rel).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      list_files(dir, rel, out);
    else
      out.insert(rel);
  }
  closedir(d);
}

std::set<std::string> files_below(const std::string& dir) {
  std::set<std::string> files;
  list_files(dir, "", files);
  return files;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (st.st_mode & 0111) != 0;
}

RunResult run_tool(const std::string& program, const std::vector<std::string>& args,
                   const std::string& destdir) {
  RunOptions o;
  o.program = program;
  o.args = args;
  o.env["DESTDIR"] = destdir;  // even when empty: none is inherited from a calling make
  return run_program(o);
}

// One way to install: a prefix, and a staging directory in front of it or none. Both are
// relative to the test's directory; the prefix of a staged install is the one the files
// are meant for at run time.
struct InstallCase {
  std::string prefix;
  std::string destdir;
};

class Install : public temp_dir::InTempDir {};

}  // namespace

TEST_F(Install, PutsTheThreeFilesUnderThePrefixAndUninstallRemovesThem) {
  const std::string make = program_in_path("make");
  if (make.empty()) GTEST_SKIP() << "make is not installed";
  const std::string source = VEX_SOURCE_DIR;
  // In sequence, not as separate tests: each install rewrites the build's install manifest.
  for (const InstallCase& c : {InstallCase{"/usr/local", "stage"}, InstallCase{"prefix", ""}}) {
    SCOPED_TRACE("prefix " + c.prefix + ", DESTDIR " + c.destdir);
    // The prefix as cmake and make see it: absolute, as a user gives it.
    const std::string prefix = c.destdir.empty() ? dir_ + "/" + c.prefix : c.prefix;
    const std::string destdir = c.destdir.empty() ? "" : dir_ + "/" + c.destdir;
    const std::string root = destdir + prefix;

    RunResult installed = run_tool(VEX_CMAKE, {"--install", VEX_BUILD_DIR, "--prefix", prefix},
                                   destdir);
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    EXPECT_EQ(files_below(root),
              (std::set<std::string>{"games/vexchess", "share/doc/vexchess/README.md",
                                     "share/man/man6/vexchess.6"}));
    EXPECT_TRUE(is_executable(root + "/games/vexchess"));
    EXPECT_EQ(temp_dir::read_file(root + "/games/vexchess"), temp_dir::read_file(VEXCHESS_BIN));
    EXPECT_EQ(temp_dir::read_file(root + "/share/man/man6/vexchess.6"),
              temp_dir::read_file(source + "/doc/vexchess.6"));
    EXPECT_EQ(temp_dir::read_file(root + "/share/doc/vexchess/README.md"),
              temp_dir::read_file(source + "/README.md"));

    RunResult removed = run_tool(
        make, {"-s", "-C", source, "uninstall", "PREFIX=" + prefix, "DESTDIR=" + destdir}, "");
    ASSERT_EQ(removed.status, 0) << removed.out << removed.err;
    EXPECT_EQ(files_below(root), std::set<std::string>{});
    EXPECT_FALSE(is_directory(root + "/share/doc/vexchess"));
    // The shared directories stay: other programs install into them too.
    EXPECT_TRUE(is_directory(root + "/games"));
  }
}
