// Text output for the user and the timestamped log file that records everything the
// program reads and writes.
#pragma once

#include <pthread.h>

#include <cstdio>

// Formatting buffers hold this many bytes; a formatted text is cut to LOG_TEXT_MAX - 2
// characters.
constexpr int LOG_TEXT_MAX = 4096;

// The log: one instance (LogDefault), written by both threads under its recursive mutex.
struct LogRecord {
  char* path;             // file name of the log, or null
  FILE* file;             // opened for appending on the first write, or null
  int state;              // 1: logging on, 0: off
  int time_stamp;         // 1: every log line starts with "%010ld.%06ld: "
  int newline;            // 1 when the next character written starts a new log line
  char* newline_prefix;   // written after the timestamp at the start of every log line
                          // (null: empty)
  pthread_mutex_t mutex;  // recursive
};

extern LogRecord LogDefault;

void LogInit(LogRecord& log);
void LogSetFile(LogRecord& log, const char* path);
void LogSetState(LogRecord& log, int state);
void LogSetTimeStamp(LogRecord& log, int on);
void LogSetNewlinePrefix(LogRecord& log, const char* text);
// Returns the old newline state and makes the next text start a new log line.
int LogEnsureNewline(LogRecord& log);
void LogLock(LogRecord& log);
void LogUnlock(LogRecord& log);
// Writes `text` into the log; the caller holds the lock.
void LogString(LogRecord& log, const char* text);
void LogClear(LogRecord& log);

// Log only, with the prefix in force (normally "DEBUG: ").
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Standard output (flushed) and the log with "OUT: ".
void Output(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Standard output (flushed) and the log with "OUT: ", never with the line prefix: the lines
// of a protocol whose peer reads every line.
void OutputRaw(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A text (a static string, or null for none) put before every line that Output and
// OutputConsole write to standard output; blank lines are then left out.
void OutputSetLinePrefix(const char* prefix);
// Standard output only in console mode (OutputSetConsole); always the log with "OUT: ".
void OutputConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Console mode: set by the game whenever its run-state record changes it.
void OutputSetConsole(int on);
int OutputIsConsole();
