// Rewriting a file without losing it: the new contents go to a file beside the old one,
// which is renamed over it only once every byte is written and the file is closed.
#pragma once

#include <cstdio>

#include "settings/text.h"

struct ReplaceFile {
  FILE* file;                  // the new contents; null when not open
  char path[MY_PATH_BUFFER];   // the file being replaced
  char temp[MY_PATH_BUFFER];   // the new file until it takes the old one's place
};

// Creates the new file beside `path` for binary writing, with the old file's permissions
// when there is one. 0 on success; -1 with errno set, and nothing created, on failure.
int my_replace_open(ReplaceFile& replace, const char* path);
// Writes out, closes and renames the new file over the old one: 0 on success. When
// `failed` is nonzero or any step fails, the new file is removed, the old one is left as it
// was and -1 is returned with errno set.
int my_replace_close(ReplaceFile& replace, int failed);
