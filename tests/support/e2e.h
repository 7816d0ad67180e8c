// Runs the built vexchess (or another program) with given input, through pipes or under a
// pseudo-terminal, in a fresh temporary directory, and collects what it wrote.
#pragma once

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
};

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

// The log with the "%010ld.%06ld: " timestamp at the start of each line removed.
std::string log_without_timestamps(const std::string& log);

// Lines of a text, without their newlines.
std::vector<std::string> split_lines(const std::string& text);

// True when `text` contains `needle` exactly.
bool contains(const std::string& text, const std::string& needle);

// Path of a file of the shared test data, or "" when the shared folder is not beside the
// project (then the caller skips; with VEX_REQUIRE_TESTDATA set in the environment it fails).
std::string testdata_path(const std::string& name);

#define VEX_NEED_TESTDATA(var, name)                                             \
  std::string var = testdata_path(name);                                         \
  if (var.empty()) {                                                             \
    if (getenv("VEX_REQUIRE_TESTDATA")) FAIL() << "missing test data " << name;  \
    GTEST_SKIP() << "shared test data not present: " << name;                    \
  }
