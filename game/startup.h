// Start-up, the main loop and the program's exits.
#pragma once

#include "game/command_line.h"

// The name under which the program was started; shown by the usage text.
extern const char* progname;

// Brings every table, registry, log and game record into being and starts the input
// thread; runs before the command line is applied. The log is opened only when the run
// is to play: not for the version or the usage text, nor with --nolog (which also turns the
// Log option off).
void Initialize(const CommandLine& line);
// Interprets lines until quit.
void MainLoop();
// Ends the process at once with `status`, while the input thread may still be reading:
// standard output and the log are flushed first, nothing else is torn down.
[[noreturn]] void StartupExit(int status);
