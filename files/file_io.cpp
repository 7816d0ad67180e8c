// Reading and appending files for the game-file commands.
#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool FileIsSpecial(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

FILE* FileOpenRead(const char* path) {
  // Looked at before opening: opening a pipe would wait for its writer.
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  FILE* file = fopen(path, "r");
  if (!file) return nullptr;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    fclose(file);
    return nullptr;
  }
  return file;
}

namespace {

// Writes all of data, going on after interruptions and partial writes. 0 on success.
int FileWriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 1;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

// 1 when the regular file of `fd` holds `size` > 0 bytes and its last one is no line
// feed (a file that cannot be read back is taken as ending its line).
int FileLacksLastNewline(int fd, off_t size) {
  if (size <= 0) return 0;
  char last = '\n';
  if (pread(fd, &last, 1, size - 1) != 1) return 0;
  return last != '\n';
}

}  // namespace

int FileAppend(const char* path, const char* data, size_t size) {
  int fd = open(path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EACCES)  // a file we may write but not read
    fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    close(fd);
    return 1;
  }
  const bool regular = S_ISREG(info.st_mode);
  int failed = 0;
  if (regular && FileLacksLastNewline(fd, info.st_size)) failed = FileWriteAll(fd, "\n", 1);
  if (!failed) failed = FileWriteAll(fd, data, size);
  // A failed append leaves the file as it was, not with half a text at its end.
  if (failed && regular && ftruncate(fd, info.st_size) != 0) failed = 1;
  if (close(fd) != 0) failed = 1;
  return failed;
}
