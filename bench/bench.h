// The bench program's subcommands and standard measurements.
#pragma once

// A subcommand gets the words after its name; it returns the process exit status.
typedef int (*BenchCommand)(int argc, char** argv);

struct BenchCommandEntry {
  const char* name;
  const char* usage;  // e.g. "perft DEPTH FEN"
  BenchCommand run;
};

// A standard measurement prints one line per figure.
typedef void (*BenchMeasure)();

// Prints a one-line error on standard error and returns the failing status.
int bench_fail(const char* fmt, ...);
