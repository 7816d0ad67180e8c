// Command lines of any shape through the command-line scan: the input's NUL-separated pieces
// are the words after the program's name. The scan must read each word within its bounds and
// either fail with its message or leave a consistent record.
#include <getopt.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/command_line.h"
#include "records/protocol.h"
#include "settings/flags.h"
#include "settings/log.h"
#include "settings/option.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr const char* kLogPath = "/dev/null";
constexpr size_t kMaxWords = 64;

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "fuzz_args: %s\n", what);
  abort();
}

// A size the scan accepted is the number at the end of one of the words.
void CheckSize(const std::vector<std::string>& words, const CommandLine& line) {
  if (line.failed || line.hash_size == 0) return;
  const std::string spelled = std::to_string(line.hash_size);
  bool found = false;
  for (const std::string& w : words)
    found = found || (w.size() >= spelled.size() &&
                      w.compare(w.size() - spelled.size(), spelled.size(), spelled) == 0);
  Check(found, "a size that no word spells");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!freopen("/dev/null", "w", stdout)) exit(1);
  FuzzStart(kLogPath);
  ProtocolInit(Protocol);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words;
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size() && words.size() < kMaxWords) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Each word in a heap block of its own size, so that reading past one is seen.
  std::vector<char*> argv;
  argv.push_back(strdup("vexchess"));
  for (const std::string& w : words) argv.push_back(strdup(w.c_str()));
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  optind = 0;  // the scanner starts afresh
  opterr = 0;
  CommandLine line;
  CommandLineScan(argc, argv.data(), &line);
  CheckSize(words, line);
  for (char* a : argv) free(a);
  return 0;
}
