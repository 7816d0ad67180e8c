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

// Writes the path of a file of the shared test data (VEX_TESTDATA_DIR, or shared/testdata
// beside a folder above the program) into `out`; false when it is not found.
bool bench_testdata_path(const char* name, char* out, unsigned long size);
