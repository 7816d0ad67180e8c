// The input thread and the handshake that hands each line of standard input to the main
// thread. At most one unprocessed line exists at any moment: the input thread reads a line
// into inputstr, raises input_status and waits; the main thread owns inputstr until it
// calls input_wakeup, which lets the input thread read the next line.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>

// Bytes of inputstr; a longer line arrives in pieces of INPUT_MAX - 1 characters, or, for a
// reader that does not join pieces, is read past and refused whole.
constexpr int INPUT_MAX = 4096;
// Characters of a refused line's first word that its answer repeats.
constexpr int INPUT_ECHO_MAX = 200;

// The current line, NUL-terminated, normally ending in its newline.
extern char inputstr[INPUT_MAX];
// 1 while a line waits in inputstr for the main thread, 0 once it has been released.
// Written under input_mutex; the main thread and the search poll it without the lock, with
// acquire ordering against the release that raises it, so the line is seen whole.
extern std::atomic<int> input_status;

extern pthread_t input_thread;
extern pthread_mutex_t input_mutex;   // guards input_status, line-ready direction
extern pthread_cond_t input_cond;
extern pthread_mutex_t wakeup_mutex;  // line-consumed direction
extern pthread_cond_t wakeup_cond;

// Starts the input thread; it begins reading standard input at once.
void InitInput();
// The input thread's body.
void* input_func(void* unused);
// Reads one line into inputstr (at end of input or on a read error: "quit"). The prompt is
// written first, at a terminal.
void getline_standard(const char* prompt);
// The input thread's read of one line: getline_standard, the line logged, and, without pieces
// wanted, the rest of a line too long for the buffer read past (input_line_too_long).
void input_read_line(const char* prompt);

// From now on the pieces of a long line are all handed over, for a reader that joins them.
// Called while the main thread owns a line, before it releases it.
void input_want_pieces();

// Copies the line in inputstr, as it came, into `out` (INPUT_MAX bytes); returns its length.
size_t input_copy(char* out);

// What the input thread measured of the waiting line, valid while it waits. A NUL byte in a
// line ends its text for the string functions, never the line: where a line ends is told by
// these, not by the text.
// Bytes read into inputstr, NUL bytes counted.
size_t input_length();
// With pieces wanted: the waiting piece filled the buffer without its newline, and the rest
// of its line follows as the next piece.
bool input_piece_cut();
// With pieces wanted: the waiting piece is not the first of its line.
bool input_piece_continues();
// Without pieces wanted: the line was longer than the buffer. Its rest was read past, and
// the line is refused whole (input_refuse_long_line) instead of being carried out cut.
bool input_line_too_long();
// Answers a line too long for the buffer: "Error (line too long): WORD" with its first word.
void input_refuse_long_line();

// Logs the line in inputstr with the "IN: " prefix, under the log's lock.
void input_log_line();

// Blocks the main thread until a line is ready.
void wait_for_input();
// Releases the current line and lets the input thread read the next.
void input_wakeup();
// Waits for the input thread to end.
void CleanupInput();

// The line the main loop carries out as a command. A long command (reading a file that may
// not end) lets the input thread read on, so that "quit" is seen while it works; the line
// that came next then stays for the main loop.
// Marks the waiting line as the command being carried out.
void input_command_begin();
// True while the command's own line is still the one waiting.
bool input_command_waiting();
// True when the waiting line is the "quit" that stands for the end of input.
bool input_at_end();
// True once the command let its line go: the input thread may be writing the next one.
bool input_command_released();
// Releases the command's line, unless the command let it go already.
void input_command_end();
// For long work inside a command that reads no more of its line: true once the line that came
// after the command is a "quit" that was typed at a terminal. From a quarter of a second into
// the command on, the command's line is released there for the next one to be read. From a
// pipe or a file the command's line stays until the command ends, and this is always false.
bool input_quit_waiting();
// True while the command's own line waits and must stay so: input comes from a pipe or a
// file, where the lines after a command wait for its end.
bool input_command_keeps_line();
