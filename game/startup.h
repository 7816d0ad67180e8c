// Start-up, the main loop and the program's exits.
#pragma once

// The name under which the program was started; shown by the usage text.
extern const char* progname;

// Brings every table, registry, log and game record into being and starts the input
// thread; runs before the command line is looked at.
void Initialize();
// Interprets lines until quit.
void MainLoop();
// Ends the process at once with `status`, while the input thread may still be reading:
// standard output and the log are flushed first, nothing else is torn down.
[[noreturn]] void StartupExit(int status);
