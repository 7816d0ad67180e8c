// The argument and the time-control step shared by the commands that load files.
#include "files/file_commands.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/file_io.h"
#include "settings/log.h"

// Splits a load argument into path and count, works out the ply of the next time control after a
// load, and words the message for a failed open.
void FileArgumentRead(const char* text, FileArgument& argument) {
  const char* space = strchr(text, ' ');
  size_t length = space ? static_cast<size_t>(space - text) : strlen(text);
  // A longer path is cut to fit the array with its terminator.
  if (length > static_cast<size_t>(FILE_PATH_MAX)) length = FILE_PATH_MAX;
  memcpy(argument.path, text, length);
  argument.path[length] = '\0';
  argument.count = 0;
  if (!space) return;
  errno = 0;
  long count = strtol(space + 1, nullptr, 10);
  if (count > INT_MAX) count = INT_MAX;
  // Negative counts become 0, as does text without digits, for which strtol gives 0.
  argument.count = count < 0 ? 0 : static_cast<int>(count);
}

void FileNextControlPly(ProtocolRecord& protocol) {
  const int moves = protocol.moves_per_control;
  if (moves == 0) return;
  const int64_t period = 2 * static_cast<int64_t>(moves);
  // With 40 moves per control the period is 80 plies; a game ending at ply 85 gives (1 + 2) * 80 =
  // 240. The 64-bit arithmetic keeps large settings from overflowing before the clamp.
  const int64_t ply = (protocol.game.end_ply / period + 2) * period;
  protocol.next_control_ply = ply > INT_MAX ? INT_MAX : static_cast<int>(ply);
}

void FileReportOpenError(const char* path) {
  if (FileIsSpecial(path))
    Output("Error opening file %s: it is not a regular file\n", path);
  else
    Output("Error opening file %s\n", path);
}
