/*
 * Puts new contents in place with a single rename, so a reader of the path finds either the old
 * file or the new one. my_replace_open stores both names and opens the stream, the caller writes
 * to that stream, and my_replace_close must follow to publish or discard the result. The first
 * error met is the one reported.
 */
#include "settings/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int my_replace_open(ReplaceFile& replace, const char* path) {
  replace.file = nullptr;
  replace.path[0] = '\0';
  replace.temp[0] = '\0';
  int n = snprintf(replace.temp, sizeof replace.temp, "%s.%ld.new", path, static_cast<long>(getpid()));
  if (n < 0 || n >= static_cast<int>(sizeof replace.temp)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  snprintf(replace.path, sizeof replace.path, "%s", path);
  unlink(replace.temp);  // left over by an earlier process of the same number
  int fd = open(replace.temp, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return -1;
  struct stat old;
  if (stat(path, &old) == 0) fchmod(fd, old.st_mode & 07777);
  replace.file = fdopen(fd, "wb");
  if (!replace.file) {
    int error = errno;
    close(fd);
    unlink(replace.temp);
    errno = error;
    return -1;
  }
  return 0;
}

int my_replace_close(ReplaceFile& replace, int error) {
  if (!replace.file) {
    errno = EBADF;
    return -1;
  }
  if (!error && fflush(replace.file) != 0) error = errno;
  if (!error && ferror(replace.file)) error = EIO;
  // The flush comes first because fsync sees only what has left the stdio buffer; both precede the
  // rename so that a crash does not leave the final name on unwritten data.
  if (!error && fsync(fileno(replace.file)) != 0) error = errno;
  if (fclose(replace.file) != 0 && !error) error = errno;
  replace.file = nullptr;
  if (!error && rename(replace.temp, replace.path) != 0) error = errno;
  if (error) {
    unlink(replace.temp);
    errno = error;
    return -1;
  }
  return 0;
}
