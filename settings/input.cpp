// The input thread: reads standard input one line at a time and hands each line to the
// main thread through two mutex and condition pairs (line ready; line consumed).
#include "settings/input.h"

#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "settings/flags.h"
#include "settings/log.h"

char inputstr[INPUT_MAX];
std::atomic<int> input_status{0};

pthread_t input_thread;
pthread_mutex_t input_mutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t input_cond = PTHREAD_COND_INITIALIZER;
pthread_mutex_t wakeup_mutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t wakeup_cond = PTHREAD_COND_INITIALIZER;

static bool input_started = false;
// Standard input is a terminal: a person may type "quit" while a long command works. From a
// pipe or a file every command runs to its end, as a script expects.
static bool input_from_terminal = false;
// The pieces of a line longer than the buffer are handed over one by one, for a reader that
// joins them; otherwise the first piece stands for the line and the rest is dropped.
static std::atomic<bool> input_pieces_wanted{false};
// Lines handed over so far; the waiting line is number input_serial. Raised before the line's
// status, under input_mutex.
static std::atomic<unsigned> input_serial{0};
// The waiting "quit" stands for the end of input, not for a line that was typed.
static std::atomic<bool> input_ended{false};
// What was measured of the waiting line (see input_length and the others); written by the
// input thread before the line's status is raised.
static size_t line_length = 0;
static bool line_cut = false;         // filled the buffer without its newline
static bool line_continues = false;   // the line before it was cut (pieces wanted)
static bool line_too_long = false;    // cut, and its rest read past (no pieces wanted)
static unsigned command_line = 0;  // the line the main loop carries out as a command
static bool command_released = false;  // the command let its line go before its end
static bool command_running = false;   // between input_command_begin and input_command_end
static struct timeval command_start;

void InitInput() {
  input_from_terminal = isatty(STDIN_FILENO) != 0;
  if (pthread_create(&input_thread, nullptr, input_func, nullptr) != 0) {
    // Without a reader the program could never see a command: end as end of input would.
    fprintf(stderr, "cannot start the input thread\n");
    FlagSet(FLAG_QUIT);
    return;
  }
  input_started = true;
}

void getline_standard(const char* prompt) {
  // The prompt is empty in practice; console is only read when there is one to show.
  if (prompt[0] != '\0' && OutputIsConsole()) {
    fputs(prompt, stdout);
    fflush(stdout);
  }
  line_continues = line_cut;
  // Read byte by byte: the count of what was read tells where the piece ends, whatever bytes
  // it holds.
  size_t length = 0;
  flockfile(stdin);
  while (length < static_cast<size_t>(INPUT_MAX - 1)) {
    const int c = getc_unlocked(stdin);
    if (c == EOF) break;
    inputstr[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  funlockfile(stdin);
  inputstr[length] = '\0';
  const bool ended = length == 0;
  if (ended) {
    strcpy(inputstr, "quit");
    length = strlen(inputstr);
    line_continues = false;
  }
  line_length = length;
  line_cut = length == static_cast<size_t>(INPUT_MAX - 1) && inputstr[length - 1] != '\n';
  input_ended.store(ended, std::memory_order_relaxed);
}

void input_want_pieces() { input_pieces_wanted.store(true, std::memory_order_relaxed); }

// Reads past the rest of a line whose first piece filled the buffer, for a reader that takes
// no pieces; returns the bytes dropped. The end of input met on the way is met again by the
// next read. A line whose buffer holds all but its newline is whole.
static long input_drop_rest() {
  line_too_long = false;
  if (input_pieces_wanted.load(std::memory_order_relaxed) || !line_cut) return 0;
  line_cut = false;
  long dropped = 0;
  for (int c = getc(stdin); c != EOF && c != '\n'; c = getc(stdin)) dropped++;
  line_too_long = dropped > 0;
  return dropped;
}

size_t input_length() { return line_length; }
bool input_piece_cut() { return line_cut; }
bool input_piece_continues() { return line_continues; }
bool input_line_too_long() { return line_too_long; }

void input_refuse_long_line() {
  const char* word = inputstr;
  while (isspace(static_cast<unsigned char>(*word))) word++;
  int length = 0;
  while (length < INPUT_ECHO_MAX && word[length] != '\0' &&
         !isspace(static_cast<unsigned char>(word[length])))
    length++;
  Output("Error (line too long): %.*s\n", length, word);
}

size_t input_copy(char* out) {
  const size_t length = strnlen(inputstr, INPUT_MAX - 1);
  memcpy(out, inputstr, length);
  out[length] = '\0';
  return length;
}

// Logs the line under the log's lock with its own prefix. The line is written whole: the
// formatted writers would cut a full-length piece and lose its end.
void input_log_line() {
  LogLock(LogDefault);
  LogEnsureNewline(LogDefault);
  LogSetNewlinePrefix(LogDefault, "IN: ");
  LogString(LogDefault, inputstr);
  LogString(LogDefault, "\n");
  LogSetNewlinePrefix(LogDefault, "DEBUG: ");
  LogUnlock(LogDefault);
}

void input_read_line(const char* prompt) {
  getline_standard(prompt);
  input_log_line();
  const long dropped = input_drop_rest();
  if (dropped > 0) Log("Line too long: %ld more bytes dropped, the line is refused\n", dropped);
}

void* input_func(void*) {
  if (FlagIsSet(FLAG_QUIT)) return nullptr;
  const char prompt[] = "";
  for (;;) {
    pthread_mutex_lock(&input_mutex);
    input_read_line(prompt);
    input_serial.fetch_add(1, std::memory_order_relaxed);
    input_status.store(1, std::memory_order_release);  // publishes the line to the poll
    pthread_cond_signal(&input_cond);
    pthread_mutex_unlock(&input_mutex);

    pthread_mutex_lock(&wakeup_mutex);
    while (input_status == 1) pthread_cond_wait(&wakeup_cond, &wakeup_mutex);
    pthread_mutex_unlock(&wakeup_mutex);

    if (FlagIsSet(FLAG_QUIT)) return nullptr;
  }
}

void wait_for_input() {
  if (input_status != 0) return;
  while (input_status == 0) {
    pthread_mutex_lock(&input_mutex);
    if (input_status == 0) pthread_cond_wait(&input_cond, &input_mutex);
    pthread_mutex_unlock(&input_mutex);
  }
}

void input_wakeup() {
  if (input_serial.load(std::memory_order_relaxed) == command_line) command_released = true;
  pthread_mutex_lock(&input_mutex);
  input_status = 0;
  pthread_mutex_unlock(&input_mutex);
  pthread_mutex_lock(&wakeup_mutex);
  pthread_cond_signal(&wakeup_cond);
  pthread_mutex_unlock(&wakeup_mutex);
}

void input_command_begin() {
  command_line = input_serial.load(std::memory_order_relaxed);
  command_released = false;
  command_running = true;
  gettimeofday(&command_start, nullptr);
}

bool input_command_waiting() {
  return input_status.load(std::memory_order_acquire) != 0 &&
         input_serial.load(std::memory_order_relaxed) == command_line;
}

// True when the command let its line go and the next one waits already.
static bool input_next_waiting() {
  return input_status.load(std::memory_order_acquire) != 0 &&
         input_serial.load(std::memory_order_relaxed) != command_line;
}

bool input_command_released() { return command_released; }

bool input_at_end() { return input_ended.load(std::memory_order_relaxed); }

void input_command_end() {
  command_running = false;
  if (input_command_waiting()) input_wakeup();
}

// The first word of the waiting line is "quit", and it was typed: at the end of input the
// work in hand is finished first, as a script that ends after its command expects.
static bool input_line_is_quit() {
  if (input_ended.load(std::memory_order_relaxed) || line_too_long) return false;
  const char* p = inputstr;
  while (*p == ' ' || *p == '\t') p++;
  return strncmp(p, "quit", 4) == 0 && (p[4] == '\0' || p[4] == '\n' || p[4] == '\r' ||
                                        p[4] == ' ' || p[4] == '\t');
}

bool input_command_keeps_line() {
  return !input_from_terminal && command_running && input_command_waiting();
}

bool input_quit_waiting() {
  if (!input_from_terminal) return false;
  if (input_status.load(std::memory_order_acquire) == 0) return false;
  if (input_next_waiting()) return input_line_is_quit();
  struct timeval now;
  gettimeofday(&now, nullptr);
  const long ms = (now.tv_sec - command_start.tv_sec) * 1000L +
                  (now.tv_usec - command_start.tv_usec) / 1000L;
  // Short commands keep their line to the end, as every command does.
  if (ms >= 250) input_wakeup();
  return false;
}

void CleanupInput() {
  if (input_started) pthread_join(input_thread, nullptr);
  input_started = false;
}
