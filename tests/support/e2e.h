// Runs the built vexchess (or another program) with given input, through pipes or under a
// pseudo-terminal, in a fresh temporary directory, and collects what it wrote.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

struct RunOptions {
  std::vector<std::string> args;                   // command-line words after the program name
  std::string input;                               // bytes written to standard input
  bool pty = false;                                // standard input and output on a terminal
  bool close_input = true;                         // end standard input after `input`
  int timeout_ms = 30000;                          // the program is killed after this long
  std::string program;                             // empty: the vexchess under test
  std::map<std::string, std::string> files;        // written into the directory before the run
  std::map<std::string, std::string> env;          // extra environment variables
  // An opening book without positions in the directory (unless `files` brings a book.dat):
  // start-up then finds a book, which at a terminal it says and through pipes not. Tests of
  // start-up without any book turn it off.
  bool empty_book = true;
};

// The book.dat the runs get by default: the magic and a count of 0.
extern const std::string kEmptyBook;

struct RunResult {
  std::string out;                                 // standard output (and, under a pty, error output)
  std::string err;                                 // standard error (pipes only)
  int status = -1;                                 // exit status, or 128 + signal number
  bool timed_out = false;
  std::map<std::string, std::string> files;        // every regular file in the directory afterwards
  std::string log() const;                         // the contents of vexchess.log ("" when absent)
  std::string file(const std::string& name) const; // "" when absent
  bool has_file(const std::string& name) const;
};

RunResult run_program(const RunOptions& options);

// A program running under the test's control, for conversations in which the test waits
// for an answer before it writes the next line.
struct Session {
  RunOptions options;
  int pid = -1;
  int in_fd = -1, out_fd = -1, err_fd = -1;
  std::string dir;
  std::string pending;          // input not yet written
  char last_sent = '\0';        // last character given to session_send
  bool closing = false;         // standard input ends once `pending` is written
  bool input_open = true, out_open = true, err_open = false;
  bool exited = false;
  int raw_status = 0;
  bool timed_out = false;       // options.timeout_ms ran out; the program was killed
  std::string out, err;
  size_t heard = 0;             // output up to here was matched by earlier waits
  std::chrono::steady_clock::time_point deadline;
};

bool session_start(Session& s, const RunOptions& options);
void session_send(Session& s, const std::string& text);
// Waits until one of `texts` appears in the output after what earlier waits matched and
// returns its index (the earliest in the output); -1 when the program ended or the time
// ran out first.
int session_wait_for(Session& s, const std::vector<std::string>& texts);
bool session_wait_for(Session& s, const std::string& text);
// The file `name` of the program's directory as it is now ("" when absent).
std::string session_file(const Session& s, const std::string& name);
// Waits (reading output meanwhile) until the file `name` contains `text`; false when the
// program ended or the time ran out first.
bool session_wait_for_file(Session& s, const std::string& name, const std::string& text);
// Ends standard input (when options.close_input), waits for the program to end and
// collects what run_program collects.
RunResult session_finish(Session& s);
// Starts the program and finishes the UCI handshake, sending `with_uci` (options to set, say)
// right after "uci"; false when the program never answered "uciok".
bool session_uci_start(Session& s, const RunOptions& options, const std::string& with_uci = "");
// Sends a UCI `line` (a "go" and what comes before it) and waits for the whole "bestmove"
// line it brings, failing the test when it does not come; the output from `line` on.
std::string session_uci_search(Session& s, const std::string& line);

// The log with the "%010ld.%06ld: " timestamp at the start of each line removed.
std::string log_without_timestamps(const std::string& log);

// Lines of a text, without their newlines.
std::vector<std::string> split_lines(const std::string& text);

// True when `text` contains `needle` exactly.
bool contains(const std::string& text, const std::string& needle);

// The full path under which a shell would run the program `name`, or "" when no directory
// of PATH holds it.
std::string program_in_path(const std::string& name);

// Path of a file of the shared test data, or "" when the shared folder is not beside the
// project (then the caller skips; with VEX_REQUIRE_TESTDATA set in the environment it fails).
std::string testdata_path(const std::string& name);

#define VEX_NEED_TESTDATA(var, name)                                             \
  std::string var = testdata_path(name);                                         \
  if (var.empty()) {                                                             \
    if (getenv("VEX_REQUIRE_TESTDATA")) FAIL() << "missing test data " << name;  \
    GTEST_SKIP() << "shared test data not present: " << name;                    \
  }
