// The lock that makes processes take turns at rewriting a file, and the removal of the new
// files that rewrites cut short (by a kill or a crash) left behind.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "settings/input.h"
#include "settings/replace.h"

namespace {

constexpr int kPollMs = 2;

long elapsed_ms(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
}

// True for "<base>.<digits>.new", the name my_replace_open gives a new file of base.
bool is_leftover(const char* name, const char* base) {
  const size_t n = strlen(base);
  if (strncmp(name, base, n) != 0 || name[n] != '.') return false;
  const char* p = name + n + 1;
  if (!isdigit(static_cast<unsigned char>(*p))) return false;
  while (isdigit(static_cast<unsigned char>(*p))) p++;
  return strcmp(p, ".new") == 0;
}

void remove_leftovers(const char* path) {
  const char* slash = strrchr(path, '/');
  const char* base = slash ? slash + 1 : path;
  char dir[MY_PATH_BUFFER];
  if (!slash)
    snprintf(dir, sizeof dir, ".");
  else
    snprintf(dir, sizeof dir, "%.*s", static_cast<int>(slash - path + 1), path);  // "/" for "/x"
  DIR* d = opendir(dir);
  if (!d) return;
  while (dirent* e = readdir(d)) {
    if (!is_leftover(e->d_name, base)) continue;
    char leftover[MY_PATH_BUFFER];
    unlink(my_path_join(leftover, dir, e->d_name));
  }
  closedir(d);
}

}  // namespace

int my_replace_lock(ReplaceLock& lock, const char* path) {
  lock.fd = -1;
  const int n = snprintf(lock.path, sizeof lock.path, "%s.lock", path);
  if (n < 0 || n >= static_cast<int>(sizeof lock.path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // Read access is enough for flock, so a lock file made by another user serves as well.
  const int fd = open(lock.path, O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    // Where no lock file can be made, no new file for a rewrite can be made either: the
    // rewrite goes on without the lock and reports its own failure.
    if (access(lock.path, F_OK) != 0 && errno == ENOENT) return 0;
    errno = error;
    return -1;
  }
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    // A "quit" typed meanwhile ends the wait as its end would.
    if (error != EWOULDBLOCK || elapsed_ms(start) >= REPLACE_LOCK_WAIT_MS ||
        input_quit_waiting()) {
      close(fd);
      errno = error;
      return -1;
    }
    my_sleep(kPollMs);
  }
  lock.fd = fd;
  remove_leftovers(path);
  return 0;
}

void my_replace_unlock(ReplaceLock& lock) {
  if (lock.fd < 0) return;
  close(lock.fd);  // which gives the lock up
  lock.fd = -1;
}

const char* my_replace_lock_error(int error) {
  return error == EWOULDBLOCK ? "in use by another process" : strerror(error);
}
