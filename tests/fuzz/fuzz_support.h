// What several fuzz targets share: the start-up of the tables, options and log (to a path
// that keeps nothing), and the input cut into lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/board.h"
#include "board/hashkey.h"
#include "settings/flags.h"
#include "settings/log.h"
#include "settings/option.h"

// The board tables and hash keys, the option registry and the log, without the input thread.
inline void FuzzStart(const char* log_path) {
  flags = 0;
  InitLzArray();
  BitBoardInit();
  HashKeyInit();
  OptionInit(Option);
  OptionSet(Option, "LogFile", log_path);
  LogInit(LogDefault);
  LogSetFile(LogDefault, log_path);
  LogSetState(LogDefault, 1);
}

// Calls run(line) for each line of the input, without its newline.
template <typename Run>
void FuzzEachLine(const uint8_t* data, size_t size, Run run) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string one = text.substr(start, end - start);
    run(one.c_str());
    start = end + 1;
  }
}
