// Input lines of any shape through the command interpreter, option lines included. The
// input is read with the input thread's own reader (at most INPUT_MAX - 1 bytes, up to and
// including a newline; a NUL byte ends the text of its line, a longer line is read past and
// refused whole) and each line runs
// the way the main loop runs it, until a line asks to quit. After each line the words
// must lie inside the line, the line must be emptied, every reply must end its line, and
// the registry must keep its entries. The fuzzer works in a fresh temporary directory, logs to /dev/null, and no
// line may point the log at a file of its own.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/hashkey.h"
#include "book/book.h"
#include "eval/eval.h"
#include "game/commands.h"
#include "game/game_flow.h"
#include "records/protocol.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/text.h"

namespace {

constexpr const char* kLogPath = "/dev/null";

char work_dir[] = "/tmp/fuzz_command.XXXXXX";
int option_count = 0;
std::vector<std::string> option_baseline;  // every option's value after start-up
std::string current_line;                  // for the reports

// Standard output of one input, caught in memory: every reply must end its line.
FILE* null_stdout = nullptr;
FILE* real_stdin = nullptr;
char* output = nullptr;
size_t output_size = 0;
size_t output_checked = 0;

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "fuzz_command: %s\n  line: %s\n", what, current_line.c_str());
  abort();
}

bool IsBlank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

// Words point into the input line or into the main loop's copy of the command.
bool InLine(const char* p) {
  return (p >= inputstr && p < inputstr + INPUT_MAX) ||
         (p >= command_text && p < command_text + INPUT_MAX);
}

// Options whose value names a file, and the log switch: they go back after every line.
bool NamesAFile(const OptionEntry& entry) {
  return my_string_case_equal(entry.type, "file") || my_string_case_equal(entry.type, "path") ||
         my_string_case_equal(entry.type, "string") || my_string_case_equal(entry.name, "Log");
}

void LogToNowhere() {
  if (!my_string_equal(LogDefault.path, kLogPath)) LogSetFile(LogDefault, kLogPath);
  if (LogDefault.state != 1) LogSetState(LogDefault, 1);
  LogSetNewlinePrefix(LogDefault, "DEBUG: ");
}

void RestoreFileOptions() {
  for (int i = 0; i < Option.count; i++) {
    OptionEntry& entry = Option.entries[i];
    if (NamesAFile(entry) && !my_string_equal(entry.value, option_baseline[i].c_str()))
      OptionSet(Option, entry.name, option_baseline[i].c_str());
  }
  LogToNowhere();
}

void RestoreAll() {
  OptionInit(Option);
  OptionSet(Option, "LogFile", kLogPath);
  OptionSet(Option, "Log", "1");
  LogToNowhere();
  flags = 0;
  preanalyze_flags = 0;
  Protocol.console = 0;
  Protocol.computer_side = 1;
  my_string_set(&Protocol.user_name, "Unknown");
  BookSetFile(Book, nullptr);
}

bool MentionsLogFile(const char* line) {
  const char* word = "logfile";
  size_t n = strlen(word);
  for (const char* p = line; *p; p++)
    if (strncasecmp(p, word, n) == 0) return true;
  return false;
}


// Cutting on its own: the words start at non-blanks (or at the end), only blanks lie before
// them, and what is left of the line is its start without the trailing blanks.
void CheckSplit() {
  char original[INPUT_MAX];
  memcpy(original, inputstr, INPUT_MAX);
  size_t length = strlen(original);
  split_input();
  for (int i = 0; i < 3; i++) {
    Check(token[i] >= inputstr && token[i] <= inputstr + length, "word outside the line");
    Check(i == 0 || token[i] >= token[i - 1], "words out of order");
    Check(*token[i] == '\0' || !IsBlank(*token[i]), "word starts with a blank");
    Check(tokeneq(token[i], token[i]) == 1, "word differs from itself");
  }
  for (const char* p = inputstr; p < token[0]; p++) Check(IsBlank(original[p - inputstr]),
                                                          "text before the first word");
  Check(tokeneq(token[0], token[1]) == tokeneq(token[1], token[0]), "comparison not symmetric");
  size_t cut = strlen(inputstr);
  Check(cut <= length && memcmp(inputstr, original, cut) == 0, "cut changed the line");
  if (cut > 0 && IsBlank(inputstr[cut - 1])) {
    bool all_blank = true;
    for (size_t i = 0; i < length; i++) all_blank = all_blank && IsBlank(original[i]);
    Check(cut == 1 && all_blank, "trailing blanks left");
  }
  memcpy(inputstr, original, INPUT_MAX);
}

// The table's size is the user's to choose, up to what the machine has; the fuzzer runs
// in little memory, so lines that ask for more than a few megabytes are left out.
bool AsksForALargeTable(const char* line) {
  char word[16];
  long long size = 0;
  if (sscanf(line, " %15s %lld", word, &size) != 2) return false;
  if (strcmp(word, "memory") == 0) return size > 16;
  if (strcmp(word, "hashsize") == 0) return size > (1 << 20);
  return false;
}

// Files the commands write on purpose, removed after each input: the game file and the
// results file of result, and the book of book add, with the lock files of the last two.
const char* const kWrittenFiles[] = {"vexchess.pgn", "players.dat", "players.dat.lock", "book.dat",
                                     "book.dat.lock"};

void RemoveWrittenFiles() {
  for (const char* name : kWrittenFiles) unlink(name);
}

// The names in the work directory.
std::vector<std::string> WorkDirFiles() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(work_dir)) {
    while (dirent* e = readdir(dir))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(dir);
  }
  return names;
}

// pgnsave, save and epdsave write the file they are given (each reads its name its own way).
// A line that could name a path outside the work directory is left out (the fuzzer would
// append to any file it can name). A line too long is refused whole, whatever it names.
enum SaveKind { SaveNone, SaveInside, SaveOutside };

SaveKind SaveLine() {
  if (input_line_too_long()) return SaveInside;  // refused: it must write nothing
  char copy[INPUT_MAX];
  memcpy(copy, inputstr, INPUT_MAX);
  split_input();
  SaveKind kind = SaveNone;
  if (tokeneq(token[0], "pgnsave") || tokeneq(token[0], "save") || tokeneq(token[0], "epdsave"))
    kind = strchr(token[1], '/') != nullptr ? SaveOutside : SaveInside;
  memcpy(inputstr, copy, INPUT_MAX);
  return kind;
}

// Removes what a save line added to the work directory.
void RemoveSavedFiles(const std::vector<std::string>& before) {
  for (const std::string& name : WorkDirFiles())
    if (std::find(before.begin(), before.end(), name) == before.end()) unlink(name.c_str());
}

void RunLine() {
  current_line = inputstr;
  const SaveKind save = SaveLine();
  if (AsksForALargeTable(inputstr) || save == SaveOutside) return;
  const std::vector<std::string> before = save == SaveInside ? WorkDirFiles()
                                                             : std::vector<std::string>();
  // A line that names the log file runs with the log off, so no file of that name is made.
  if (MentionsLogFile(inputstr)) LogSetState(LogDefault, 0);
  CheckSplit();
  parse_input();
  if (save == SaveInside) RemoveSavedFiles(before);
  Check(inputstr[0] == '\0', "line not emptied");
  for (char* word : token) Check(InLine(word), "word pointer outside the line buffers");
  Check(Option.count == option_count, "the registry changed its entries");
  for (int i = 0; i < Option.count; i++)
    Check(Option.entries[i].name && Option.entries[i].value, "option without name or value");
  Check(Protocol.console == 0, "console output switched on");
  fflush(stdout);
  if (output_size > output_checked && output[output_size - 1] != '\n') {
    fprintf(stderr, "fuzz_command: the reply: [%.*s]\n", static_cast<int>(output_size - output_checked),
            output + output_checked);
    Check(false, "reply without its newline");
  }
  output_checked = output_size;
  RestoreFileOptions();
}

bool WorkDirEmpty() { return WorkDirFiles().empty(); }

void RemoveWorkDir() { rmdir(work_dir); }

// Paths on the command line are made absolute before the fuzzer leaves the directory it was
// started in; findings are written there unless a place is given.
void AbsolutePaths(int* argc, char*** argv, const std::string& start) {
  static std::vector<std::string> texts;
  static std::vector<char*> args;
  const char* path_flags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict="};
  bool has_prefix = false;
  texts.push_back((*argv)[0]);
  for (int i = 1; i < *argc; i++) {
    std::string arg = (*argv)[i];
    if (arg[0] != '-') {
      if (arg[0] != '/') arg = start + "/" + arg;
    } else {
      for (const char* flag : path_flags) {
        size_t n = strlen(flag);
        if (arg.compare(0, n, flag) != 0) continue;
        if (arg.size() > n && arg[n] != '/') arg = flag + start + "/" + arg.substr(n);
        if (strcmp(flag, "-artifact_prefix=") == 0) has_prefix = true;
      }
    }
    texts.push_back(arg);
  }
  if (!has_prefix) texts.push_back("-artifact_prefix=" + start + "/");
  for (std::string& text : texts) args.push_back(&text[0]);
  args.push_back(nullptr);
  *argc = static_cast<int>(texts.size());
  *argv = args.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  char start[4096];
  if (!getcwd(start, sizeof start) || !mkdtemp(work_dir) || chdir(work_dir) != 0) {
    perror("fuzz_command: work directory");
    exit(1);
  }
  atexit(RemoveWorkDir);
  AbsolutePaths(argc, argv, start);
  // Help and replies print; keep the fuzzer's own report readable.
  if (!freopen("/dev/null", "w", stdout)) exit(1);
  null_stdout = stdout;
  real_stdin = stdin;

  // Start-up without the input thread: tables, options, log, run state.
  flags = 0;
  InitLzArray();
  BitBoardInit();
  HashKeyInit();
  OptionInit(Option);
  OptionSet(Option, "LogFile", kLogPath);
  OptionSet(Option, "Log", "1");
  LogInit(LogDefault);
  LogSetFile(LogDefault, OptionGet(Option, "LogFile"));
  LogSetState(LogDefault, OptionGetBool(Option, "Log"));
  LogSetTimeStamp(LogDefault, 1);
  LogSetNewlinePrefix(LogDefault, "DEBUG: ");
  ProtocolInit(Protocol);
  Protocol.console = 0;
  InitHashTable();
  GameNew(Protocol.game);

  option_count = Option.count;
  for (int i = 0; i < Option.count; i++) option_baseline.push_back(Option.entries[i].value);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RestoreAll();
  stdout = open_memstream(&output, &output_size);
  if (!stdout) abort();
  output_checked = 0;
  // The lines are read from the input as the input thread reads them.
  FILE* input = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r") : nullptr;
  if (input != nullptr) {
    stdin = input;
    for (;;) {
      input_read_line("");
      if (input_at_end() || FlagIsSet(FLAG_QUIT)) break;
      RunLine();
    }
    fclose(input);
    stdin = real_stdin;
  }
  fclose(stdout);
  stdout = null_stdout;
  free(output);
  output = nullptr;
  RemoveWrittenFiles();
  Check(WorkDirEmpty(), "a file was made in the work directory");
  return 0;
}
