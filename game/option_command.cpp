// The commands that change options on the running engine: option, null and hash.
#include <cctype>
#include <cstring>

#include "book/book.h"
#include "eval/eval.h"
#include "game/commands.h"
#include "search/alphabeta.h"
#include "search/table.h"
#include "settings/input.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/text.h"

namespace {

// What the registry's "no value" looks like.
constexpr const char* kNoValue = "<empty>";

void option_clear_hash() {
  Log("Clearing transposition table\n");
  TTableZero(TTable);
  PTClear();
}

// Hands a changed option to the part of the engine that acts on it.
void option_apply(const char* name) {
  if (my_string_case_equal(name, "Log"))
    LogSetState(LogDefault, OptionGetBool(Option, "Log"));
  else if (my_string_case_equal(name, "LogFile"))
    LogSetFile(LogDefault, OptionGet(Option, "LogFile"));
  else if (my_string_case_equal(name, "BookFile"))
    BookSetFile(Book, OptionGet(Option, "BookFile"));
  else if (my_string_case_equal(name, "ClearHash"))
    option_clear_hash();
}

bool is_blank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

const char* skip_blanks(const char* p) {
  while (*p && is_blank(*p)) ++p;
  return p;
}

// Copies [begin, end) without its trailing blanks into `out` (INPUT_MAX bytes).
void copy_trimmed(char* out, const char* begin, const char* end) {
  while (end > begin && is_blank(end[-1])) --end;
  size_t len = static_cast<size_t>(end - begin);
  if (len > INPUT_MAX - 1) len = INPUT_MAX - 1;
  memcpy(out, begin, len);
  out[len] = '\0';
}

bool is_button_type(const char* type) {
  return my_string_case_equal(type, "button") || my_string_case_equal(type, "save") ||
         my_string_case_equal(type, "reset");
}

// The xboard options kept outside the registry (MultiPV, Strength) do what their commands
// do; false for any other name.
bool option_set_search_choice(const char* name, const char* value, bool has_value) {
  void (*set)(const char*) = nullptr;
  if (my_string_case_equal(name, "MultiPV")) set = ChoiceSetLines;
  if (my_string_case_equal(name, "Strength")) set = ChoiceSetStrength;
  if (set == nullptr) return false;
  if (!has_value)
    Output("Error (not a button): %s\n", name);
  else
    set(value);
  return true;
}

}  // namespace

void vexchess_set_option(const char* name, const char* value) {
  // The value is cut in the log line so that the line keeps its newline.
  Log("Setting %s to %.*s\n", name, REPLY_ECHO_MAX, value);
  if (OptionSet(Option, name, value)) option_apply(name);
  SearchInit(Option);
}

void cmd_option() {
  // The line from its first word: leading blanks are not part of the command.
  const char* line = token[0];
  const char* blank = line;
  while (*blank && !is_blank(*blank)) ++blank;
  if (!*blank) {
    char shown[INPUT_MAX];
    copy_trimmed(shown, line, line + strlen(line));
    Output("Error (incorrect syntax):%s\n", shown);
    return;
  }
  const char* name_start = skip_blanks(blank);
  const char* equals = strchr(name_start, '=');
  char name[INPUT_MAX];
  char value[INPUT_MAX];
  if (equals) {
    copy_trimmed(name, name_start, equals);
    const char* value_start = skip_blanks(equals + 1);
    copy_trimmed(value, value_start, value_start + strlen(value_start));
  } else {
    copy_trimmed(name, name_start, name_start + strlen(name_start));
    value[0] = '\0';
  }
  bool has_value = value[0] != '\0' && strcmp(value, kNoValue) != 0;
  if (option_set_search_choice(name, value, has_value)) return;
  const OptionEntry* entry = OptionFind(Option, name);
  if (!entry) {
    // A name of any length: the echo is cut so that the reply keeps its newline.
    Output("Error (unknown option): %.*s\n", REPLY_ECHO_MAX, name);
    return;
  }
  if (!is_button_type(entry->type)) {
    if (!has_value)
      Output("Error (not a button): %s\n", name);
    else
      vexchess_set_option(name, value);
  } else {
    if (has_value)
      Output("Error (option is button): %s\n", name);
    else
      vexchess_set_option(name, kNoValue);
  }
}

void cmd_null() {
  if (tokeneq(token[1], "off")) {
    vexchess_set_option("NullMovePruning", "0");
    Output("Null moves %s\n", "off");
  } else if (tokeneq(token[1], "on")) {
    vexchess_set_option("NullMovePruning", "1");
    Output("Null moves %s\n", "on");
  }
}

// Switches the transposition table itself (the registry has no "UseHash").
void cmd_hash() {
  if (tokeneq(token[1], "off")) {
    vexchess_set_option("UseTT", "0");
    Output("Hashing %s\n", "off");
  } else if (tokeneq(token[1], "on")) {
    vexchess_set_option("UseTT", "1");
    Output("Hashing %s\n", "on");
  }
}
