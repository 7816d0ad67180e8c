/*
 * Keeps an owned text as one malloc block held in the caller's pointer. Setting and appending fill
 * a new block before they free the old one, so the argument may point into the text being
 * replaced. Comparison, path joining and sleeping stand apart and share no state.
 */
#include "settings/text.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Owned texts are small; running out of memory for one leaves nothing sensible to do.
char* text_alloc(size_t size) {
  char* p = static_cast<char*>(malloc(size));
  if (!p) {
    fputs("Out of memory\n", stderr);
    exit(1);
  }
  return p;
}

}  // namespace

char* my_string_set(char** text, const char* value) {
  char* copy = nullptr;
  if (value) {
    size_t len = strlen(value);
    copy = text_alloc(len + 1);
    memcpy(copy, value, len + 1);
  }
  free(*text);  // after copying: `value` may be the old text itself
  *text = copy;
  return copy;
}

void my_string_clear(char** text) {
  free(*text);
  *text = nullptr;
}

char* my_string_append(char** text, const char* value) {
  if (!*text) return my_string_set(text, value);
  if (!value) value = "";
  size_t old_len = strlen(*text);
  size_t add_len = strlen(value);
  char* joined = text_alloc(old_len + add_len + 1);
  memcpy(joined, *text, old_len);
  // The extra byte copies the terminating NUL of the added text.
  memcpy(joined + old_len, value, add_len + 1);
  free(*text);
  *text = joined;
  return joined;
}

int my_string_equal(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return strcmp(a, b) == 0;
}

int my_string_case_equal(const char* a, const char* b) {
  if (!a || !b) return a == b;
  for (;; ++a, ++b) {
    int ca = tolower(static_cast<unsigned char>(*a));
    int cb = tolower(static_cast<unsigned char>(*b));
    // Texts of different length end here too, as the NUL of the shorter one differs from the
    // other's character.
    if (ca != cb) return 0;
    if (ca == 0) return 1;
  }
}

char* my_path_join(char* buffer, const char* directory, const char* name) {
  snprintf(buffer, MY_PATH_BUFFER, "%s/%s", directory ? directory : "", name ? name : "");
  return buffer;
}

void my_sleep(long milliseconds) {
  if (milliseconds <= 0) return;
  timespec wait;
  wait.tv_sec = static_cast<time_t>(milliseconds / 1000);
  // The nanoseconds must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
  wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // An interrupted nanosleep stores the time left in wait, so the loop sleeps only the remainder.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}
