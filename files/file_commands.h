// What the commands that load games and positions share.
#pragma once

#include "records/protocol.h"

// Longest path a command takes.
constexpr int FILE_PATH_MAX = 4095;

// The argument of load and pgnload: a path, and the decimal count written after its first
// space (0 when there is none).
struct FileArgument {
  char path[FILE_PATH_MAX + 1];
  int count;
};

void FileArgumentRead(const char* text, FileArgument& argument);

// The answer when a game or position file cannot be opened: "Error opening file", and why
// when the path is no regular file.
void FileReportOpenError(const char* path);

// After a game or position was loaded: with moves per period set, the current period ends
// two periods beyond the one the game stands in.
void FileNextControlPly(ProtocolRecord& protocol);
