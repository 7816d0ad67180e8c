/*
 * Turns argv into the fields of a CommandLine for the caller to act on. getopt_long takes the
 * dashed options first, then a second pass over argv picks up bare words. A failure returns before
 * that pass, and size_invalid later selects the message.
 */
#include "game/command_line.h"

#include <cstring>

#include "game/time_control.h"
#include "settings/log.h"

const char CommandLineLetters[] = "ehmnpvxs:D:";

// The null flag fields make getopt_long return the letter in the last column, so --hashsize 64 and
// -s 64 reach the same case.
const option CommandLineLongOptions[] = {
    {"hashsize", required_argument, nullptr, 's'},
    {"version", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {"xboard", no_argument, nullptr, 'x'},
    {"post", no_argument, nullptr, 'p'},
    {"easy", no_argument, nullptr, 'e'},
    {"manual", no_argument, nullptr, 'm'},
    {"nolog", no_argument, nullptr, 'n'},
    {nullptr, 0, nullptr, 0},
};

// The scan reads these by index, 0 for xboard and 1 for post, so their order matters.
const char* const CommandLineWords[] = {"xboard", "post", nullptr};

void CommandLineScan(int argc, char** argv, CommandLine* line) {
  int c;
  while ((c = getopt_long(argc, argv, CommandLineLetters, CommandLineLongOptions, nullptr)) != -1) {
    switch (c) {
      case 'e': line->easy = true; break;
      case 'h': line->usage = true; break;
      case 'm': line->manual = true; break;
      case 'n': line->nolog = true; break;
      case 'p': line->post = true; break;
      case 'v': line->version = true; break;
      case 'x': line->xboard = true; break;
      case 's':
        if (!TimeControlParseSize(optarg, &line->hash_size)) {
          line->size_invalid = true;
          line->failed = true;
          return;
        }
        break;
      // An unknown option or a missing argument requests the usage text, and the scan goes on.
      case '?': line->usage = true; break;
      default:  // accepted by the scanner, but nothing is attached to it (-D)
        line->failed = true;
        return;
    }
  }
  // Bare words, for callers that give them without dashes.
  if (argc >= 2) {
    for (int i = 0; i < argc; i++) {
      if (strcmp(argv[i], CommandLineWords[0]) == 0) line->xboard = true;
      if (strcmp(argv[i], CommandLineWords[1]) == 0) line->post = true;
    }
  }
}

void CommandLineReportFailure(const CommandLine& line) {
  if (line.size_invalid)
    OutputConsole("Hashsize out of Range or Invalid\n");
  else
    Output("Option Processing Failed\n\n");
}
