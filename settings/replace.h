// Rewriting a file without losing it: the new contents go to a file beside the old one,
// which is renamed over it only once every byte is written and the file is closed. A
// process that rewrites a file holds the file's lock from reading it to the rename, so two
// processes sharing a directory take turns and neither loses the other's changes.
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
// Writes out, closes and renames the new file over the old one: 0 on success. `error` is
// 0 when every write succeeded, else the errno of the write that failed. When it is
// nonzero or any step fails, the new file is removed, the old one is left as it was and -1
// is returned with errno set to the cause.
int my_replace_close(ReplaceFile& replace, int error);

// How long my_replace_lock waits for another process to give the lock up.
constexpr int REPLACE_LOCK_WAIT_MS = 5000;

struct ReplaceLock {
  int fd;                      // the open lock file while the lock is held, else -1
  char path[MY_PATH_BUFFER];   // the lock file: the data file's name followed by ".lock"
};

// Takes the advisory lock of `path` (flock on the lock file beside it, created when
// missing), waiting up to REPLACE_LOCK_WAIT_MS while another process holds it; then removes
// the new files that rewrites of `path` cut short left behind, since no other process can
// be writing one. 0 on success, also when the directory takes no lock file (then no lock
// is held, and the rewrite, which cannot make its new file there either, reports why);
// -1 with errno set (EWOULDBLOCK when another process kept the lock all that time) and
// nothing changed on failure.
int my_replace_lock(ReplaceLock& lock, const char* path);
// Gives the lock up; the lock file stays for the next process.
void my_replace_unlock(ReplaceLock& lock);
// The reason for a failed my_replace_lock, for a message.
const char* my_replace_lock_error(int error);
