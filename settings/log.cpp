#include "settings/log.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "settings/text.h"

// Usable before LogInit: the lock is recursive from the start and logging is off.
LogRecord LogDefault = {nullptr, nullptr, 0, 0, 1, nullptr,
                        PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

// Whether console-only output reaches standard output; off until the game says otherwise.
static int output_console = 0;
// Put before each line Output and OutputConsole write to standard output; null: none.
static const char* output_line_prefix = nullptr;
static bool output_at_line_start = true;

void OutputSetConsole(int on) { output_console = on ? 1 : 0; }
int OutputIsConsole() { return output_console; }

namespace {

int console_output_on() { return output_console; }

void format_text(char (&buffer)[LOG_TEXT_MAX], const char* format, va_list args) {
  // At most LOG_TEXT_MAX - 2 characters are kept.
  vsnprintf(buffer, LOG_TEXT_MAX - 1, format, args);
}

void log_line_header(LogRecord& log) {
  if (log.time_stamp) {
    timeval now;
    gettimeofday(&now, nullptr);
    fprintf(log.file, "%010ld.%06ld: ", static_cast<long>(now.tv_sec),
            static_cast<long>(now.tv_usec));
    fflush(log.file);
  }
  if (log.newline_prefix) fputs(log.newline_prefix, log.file);
}

// Writes `text` to standard output, the line prefix before each line that has text; bare
// empty lines are dropped while a prefix is in force.
void stdout_write(const char* text, bool prefixed) {
  if (!prefixed || output_line_prefix == nullptr) {
    // A line of the protocol starts a line of its own even after a partial prefixed one.
    if (output_line_prefix != nullptr && !output_at_line_start) fputc('\n', stdout);
    output_at_line_start = true;
    fputs(text, stdout);
  } else {
    for (const char* p = text; *p;) {
      const char* end = strchr(p, '\n');
      const size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
      if (length > 0) {
        if (output_at_line_start) fputs(output_line_prefix, stdout);
        fwrite(p, 1, length, stdout);
        output_at_line_start = false;
      }
      if (!end) break;
      if (!output_at_line_start) fputc('\n', stdout);
      output_at_line_start = true;
      p = end + 1;
    }
  }
  fflush(stdout);
}

void log_close_file(LogRecord& log) {
  if (log.file) fclose(log.file);
  log.file = nullptr;
}

// Logs `text` with the prefix "OUT: ", then puts "DEBUG: " back.
void log_output(const char* text) {
  LogLock(LogDefault);
  LogSetNewlinePrefix(LogDefault, "OUT: ");
  Log("%s", text);
  LogSetNewlinePrefix(LogDefault, "DEBUG: ");
  LogUnlock(LogDefault);
}

}  // namespace

void LogInit(LogRecord& log) {
  log.path = nullptr;
  log.file = nullptr;
  log.state = 0;
  log.time_stamp = 0;
  log.newline = 1;
  log.newline_prefix = nullptr;  // none: the empty prefix
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&log.mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

void LogSetFile(LogRecord& log, const char* path) {
  LogLock(log);
  log_close_file(log);
  // A line left open in the old file is not continued in a new one.
  if (!my_string_equal(log.path, path)) log.newline = 1;
  my_string_set(&log.path, path);
  LogUnlock(log);
}

void LogSetState(LogRecord& log, int state) {
  LogLock(log);
  log.state = state;
  log_close_file(log);
  LogUnlock(log);
}

void LogSetTimeStamp(LogRecord& log, int on) { log.time_stamp = on; }

void LogSetNewlinePrefix(LogRecord& log, const char* text) {
  LogLock(log);
  if (!my_string_equal(log.newline_prefix, text)) my_string_set(&log.newline_prefix, text);
  LogUnlock(log);
}

int LogEnsureNewline(LogRecord& log) {
  LogLock(log);
  int old = log.newline;
  log.newline = 1;
  LogUnlock(log);
  return old;
}

void LogLock(LogRecord& log) { pthread_mutex_lock(&log.mutex); }

void LogUnlock(LogRecord& log) { pthread_mutex_unlock(&log.mutex); }

void LogString(LogRecord& log, const char* text) {
  if (!log.state || !log.path || !text || !*text) return;
  if (!log.file) log.file = fopen(log.path, "a");
  if (!log.file) return;  // dropped; the next write tries again
  for (const char* p = text; *p; ++p) {
    if (log.newline) {
      log_line_header(log);
      log.newline = 0;
    }
    fputc(*p, log.file);
    if (*p == '\n') log.newline = 1;
  }
}

void LogClear(LogRecord& log) {
  log_close_file(log);
  my_string_clear(&log.path);
  my_string_clear(&log.newline_prefix);
  pthread_mutex_destroy(&log.mutex);
  LogInit(log);
}

void Log(const char* format, ...) {
  char text[LOG_TEXT_MAX];
  va_list args;
  va_start(args, format);
  format_text(text, format, args);
  va_end(args);
  LogLock(LogDefault);
  LogString(LogDefault, text);
  LogUnlock(LogDefault);
}

void Output(const char* format, ...) {
  char text[LOG_TEXT_MAX];
  va_list args;
  va_start(args, format);
  format_text(text, format, args);
  va_end(args);
  stdout_write(text, true);
  log_output(text);
}

void OutputRaw(const char* format, ...) {
  char text[LOG_TEXT_MAX];
  va_list args;
  va_start(args, format);
  format_text(text, format, args);
  va_end(args);
  stdout_write(text, false);
  log_output(text);
}

void OutputSetLinePrefix(const char* prefix) {
  output_line_prefix = prefix;
  output_at_line_start = true;
}

void OutputConsole(const char* format, ...) {
  char text[LOG_TEXT_MAX];
  va_list args;
  va_start(args, format);
  format_text(text, format, args);
  va_end(args);
  if (console_output_on()) stdout_write(text, true);
  log_output(text);
}
