// The release program must depend dynamically on the C library and POSIX threads alone.
#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

std::set<std::string> needed_libraries(const std::string& program) {
  std::set<std::string> libs;
  std::string cmd = "readelf -d '" + program + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return libs;
  char line[1024];
  while (fgets(line, sizeof line, p)) {
    std::string s = line;
    if (s.find("(NEEDED)") == std::string::npos) continue;
    size_t open = s.find('['), close = s.find(']');
    if (open != std::string::npos && close > open) libs.insert(s.substr(open + 1, close - open - 1));
  }
  pclose(p);
  return libs;
}

bool is_c_library(const std::string& lib) {
  // glibc's own parts: the C library, its maths part, POSIX threads and the dynamic loader.
  for (const char* prefix : {"libc.so", "libm.so", "libpthread.so", "ld-linux"})
    if (lib.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

TEST(Link, ProgramNeedsOnlyTheCLibraryAndThreads) {
#ifdef VEX_SANITIZED
  GTEST_SKIP() << "sanitizer builds link the sanitizer runtimes";
#endif
  std::set<std::string> libs = needed_libraries(VEXCHESS_BIN);
  ASSERT_FALSE(libs.empty()) << "readelf found no dynamic section in " << VEXCHESS_BIN;
  for (const std::string& lib : libs) EXPECT_TRUE(is_c_library(lib)) << "links against " << lib;
}
