// Opening game and position files: reading, and appending so that what a file already
// holds is never damaged.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens path for reading; null when it cannot be opened or is no regular file (a device or a
// pipe may never end).
FILE* FileOpenRead(const char* path);
// True when path exists and is neither a regular file nor a directory.
bool FileIsSpecial(const char* path);

// Appends `size` bytes to path (created if missing) with one write. A file whose last line
// has no line break first gets one, so the new text starts a line of its own. 0 on success;
// 1 when the file cannot be opened or written, and then a regular file is cut back to what
// it held before.
int FileAppend(const char* path, const char* data, size_t size);
