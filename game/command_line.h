// The command line: its options, the bare words it accepts, and the scan that reads them.
#pragma once

#include <getopt.h>

#include <cstdint>

// What the command line asks for, applied by main once the whole line has been read.
struct CommandLine {
  bool xboard = false;
  bool post = false;
  bool manual = false;
  bool easy = false;
  bool version = false;
  bool usage = false;
  bool nolog = false;      // the run writes no log
  uint32_t hash_size = 0;  // transposition-table entries; 0 keeps the default
  bool failed = false;     // an invalid size or the unsupported -D: the run ends
  bool size_invalid = false;  // the failure was an invalid size
};

// The option letters as getopt reads them ("s:" takes an argument).
extern const char CommandLineLetters[];
// The long options, ended by a row whose name is null.
extern const option CommandLineLongOptions[];
// Words accepted without dashes, for older callers; ended by null.
extern const char* const CommandLineWords[];

// Reads argv into `line`, writing nothing (the scanner's own complaints go to standard
// error), so that it can run before the log is set up; at an invalid size or the unsupported
// -D it stops with `failed` set.
void CommandLineScan(int argc, char** argv, CommandLine* line);
// What a failed scan says: "Hashsize out of Range or Invalid" at a terminal for an invalid
// size, else "Option Processing Failed".
void CommandLineReportFailure(const CommandLine& line);
