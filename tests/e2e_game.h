// Helpers for the end-to-end cases of start-up, the command interpreter and help: the
// trace the main thread writes to the log for each line, and the log split by thread.
#pragma once

#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/e2e.h"

namespace e2e_game {

// What a terminal shows at start-up up to the version line (all that -v and -h show
// before they end).
inline std::string console_version() {
  return "Adjusting HashSize to 2051 slots\n"
         "Transposition table:  Entries=2K Size=48K\n"
         "Pawn hash table: Entries=0K Size=32K\n"
         "Looking for opening book in book.dat...\n"
         "Read opening book (book.dat)...\n"
         "Vex Chess 4.02.118c_QX\n";
}

// The diagram of the initial position as the board display draws it.
inline std::string start_diagram() {
  return "r n b q k b n r \n"
         "p p p p p p p p \n"
         ". . . . . . . . \n"
         ". . . . . . . . \n"
         ". . . . . . . . \n"
         ". . . . . . . . \n"
         "P P P P P P P P \n"
         "R N B Q K B N R \n"
         "\n";
}

// The board of a new game as start-up shows it at a terminal.
inline std::string start_board() {
  return "HashKey=463b96181691fc9c\n"
         "Repeat=0\n"
         "FEN=rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
         "white  KQkq\n" +
         start_diagram();
}

// The usage text, as -h and the usage command print it.
inline std::string usage_text() {
  return std::string("\n Usage: ") + VEXCHESS_BIN + " [OPTION]\n\n"
         " -h, --help         display this help and exit\n"
         " -v, --version      display version information and exit\n\n"
         " -x, --xboard       start in engine mode\n"
         " -p, --post   \t   start up showing thinking\n"
         " -e, --easy   \t   disable thinking in opponents time\n"
         " -m, --manual  \t   enable manual mode\n"
         " -n, --nolog   \t   write no log file\n"
         " -s size, --hashsize=size   specify hashtable size in slots\n\n"
         " Options xboard and post are accepted without leading dashes\n"
         " for backward compatibility\n\n"
         " Report bugs to <vexchess-bugs@vexchess.org>.\n\n";
}

// What a terminal shows before the first line is read.
inline std::string console_start() { return console_version() + start_board(); }

// The log, timestamps removed, without the input thread's lines. The second
// "input_status" line of each pass races with the input thread and is written "?".
// Whether the engine thinks on between two lines depends on when the next line arrives,
// so a pondering search and what it logs are left out.
inline std::vector<std::string> main_log(const std::string& log) {
  std::vector<std::string> lines;
  bool pondering = false;
  for (const std::string& line : split_lines(log_without_timestamps(log))) {
    if (line.rfind("IN: ", 0) == 0) continue;
    if (line == "DEBUG: Set   0x2000") pondering = true;
    if (pondering) {
      pondering = line.rfind("DEBUG: Pondering ended", 0) != 0;
      continue;
    }
    if (!lines.empty() && lines.back() == "DEBUG: Waking up input..." &&
        line.rfind("DEBUG: input_status = ", 0) == 0) {
      lines.push_back("DEBUG: input_status = ?");
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

// The input thread's lines of the log, timestamps removed.
inline std::vector<std::string> input_log(const std::string& log) {
  std::vector<std::string> lines;
  for (const std::string& line : split_lines(log_without_timestamps(log)))
    if (line.rfind("IN: ", 0) == 0) lines.push_back(line);
  return lines;
}

// The banner every run starts its log with.
inline std::vector<std::string> banner() {
  return {"DEBUG: ", "DEBUG: ", "DEBUG: OPENING LOGFILE", "DEBUG: ***************", "DEBUG: "};
}

// The main thread's trace for one line (`line` as read, newline included when it had one),
// with `effects` being what its handler logs.
inline std::vector<std::string> pass(const std::string& line,
                                     const std::vector<std::string>& effects = {}) {
  std::vector<std::string> out = {"DEBUG: Waiting for input...", "DEBUG: Parsing input..."};
  std::string echo = "DEBUG: parse_input() called, inputstr = *" + line + "*";
  for (const std::string& l : split_lines(echo)) out.push_back(l.rfind("DEBUG: ", 0) == 0 ? l : "DEBUG: " + l);
  out.insert(out.end(), effects.begin(), effects.end());
  for (const char* l : {"DEBUG: input_status = 1", "DEBUG: Waking up input...",
                        "DEBUG: input_status = ?", "DEBUG: Parsing input..."})
    out.push_back(l);
  return out;
}

// What start-up logs after the banner; `console`: standard output is a terminal.
inline std::vector<std::string> start_log(bool console = false) {
  std::vector<std::string> out = banner();
  out.push_back("OUT: Adjusting HashSize to 2051 slots");
  out.push_back("OUT: Transposition table:  Entries=2K Size=48K");
  out.push_back("OUT: Pawn hash table: Entries=0K Size=32K");
  out.push_back("OUT: Looking for opening book in book.dat...");
  out.push_back("OUT: Read opening book (book.dat)...");
  if (console) out.push_back("OUT: Vex Chess 4.02.118c_QX");
  return out;
}

// The main log of a run with standard settings through pipes: start-up, pondering allowed,
// one pass per line, then the "quit" that end of input turns into.
inline std::vector<std::string> run_log(const std::vector<std::vector<std::string>>& passes,
                                        bool end_of_input = true) {
  std::vector<std::string> out = start_log();
  out.push_back("DEBUG: Set   0x4000");
  for (const auto& p : passes) out.insert(out.end(), p.begin(), p.end());
  if (end_of_input) {
    std::vector<std::string> quit = pass("quit", {"DEBUG: Set   0x1"});
    out.insert(out.end(), quit.begin(), quit.end());
  }
  return out;
}

// What the log shows for a line of the initial position that is no move: the move
// reader's complaint with error number `error` and the board, then the answer.
inline std::vector<std::string> not_a_move(const std::string& line, int error) {
  std::vector<std::string> out = {"OUT: Move parsing error=" + std::to_string(error)};
  for (const std::string& l : split_lines(start_board())) out.push_back("OUT: " + l);
  out.push_back("OUT: Error (unknown command): " + line);
  out.push_back("DEBUG: Clear 0x4");
  return out;
}

// True when every line of the log starts with a timestamp and one of the three prefixes.
inline bool every_line_stamped(const std::string& log) {
  static const std::regex line_head("^[0-9]{10}\\.[0-9]{6}: (DEBUG|IN|OUT): ");
  for (const std::string& line : split_lines(log))
    if (!std::regex_search(line, line_head)) return false;
  return !log.empty();
}

inline RunResult run_lines(const std::string& input, bool pty = false,
                           std::vector<std::string> args = {}) {
  RunOptions o;
  o.input = input;
  o.pty = pty;
  o.args = std::move(args);
  return run_program(o);
}

// The output without the thinking lines an analysis search may print before the next line
// arrives.
inline std::string without_thinking(const std::string& out) {
  std::string kept;
  for (const std::string& line : split_lines(out)) {
    size_t i = 0;
    int numbers = 0;
    while (numbers < 4) {
      if (i < line.size() && line[i] == '-') i++;
      const size_t start = i;
      while (i < line.size() && isdigit(static_cast<unsigned char>(line[i]))) i++;
      if (i == start || i >= line.size() || line[i] != ' ') break;
      i++;
      numbers++;
    }
    if (numbers < 4) kept += line + "\n";
  }
  return kept;
}

// The mode bits set and cleared, in order, apart from the pondering bit of the searches.
inline std::vector<std::string> mode_changes(const std::string& log) {
  std::vector<std::string> out;
  for (const std::string& line : main_log(log))
    if ((line.rfind("DEBUG: Set   0x", 0) == 0 || line.rfind("DEBUG: Clear 0x", 0) == 0) &&
        line.substr(15) != "2000")
      out.push_back(line);
  return out;
}

}  // namespace e2e_game
