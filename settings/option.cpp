/*
 * Keeps the engine's settings as named texts in one fixed array, filled from a built-in table and
 * read back as text, truth value or number. OptionInit must run before lookups, since the fatal
 * getters end the program on an unknown name, while the setters only return 0. Rows enter through
 * OptionInsert, and names are resolved by OptionFind, a linear search that ignores letter case.
 * Numbers and truth values are parsed anew at each read, so nothing but the text has to be kept in
 * step.
 */
#include "settings/option.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/log.h"
#include "settings/text.h"

// The given value lands in the default column; the current value stays null until OptionInit
// copies the default into it.
#define OPTION_CHECK(name, value) \
  { name, "check", "0", "0", value, nullptr, 0, {}, 1 }

const OptionRow DefaultOptions[] = {
    {"SettingsFile", "file", "0", "0", "vexchess.ini", nullptr, 0, {}, 1},
    {"SettingsDir", "path", "0", "0", "<empty>", nullptr, 0, {}, 0},
    OPTION_CHECK("Log", "1"),
    {"LogFile", "string", "0", "0", "vexchess.log", nullptr, 0, {}, 1},
    {"GameFile", "string", "0", "0", "vexchess.pgn", nullptr, 0, {}, 1},
    OPTION_CHECK("Book", "1"),
    OPTION_CHECK("BookRandom", "1"),
    {"BookFile", "file", "0", "0", "<empty>", nullptr, 0, {}, 1},
    OPTION_CHECK("NullMovePruning", "1"),
    OPTION_CHECK("NullMoveVerification", "1"),
    OPTION_CHECK("FutilityPruning", "1"),
    OPTION_CHECK("AspirationSearch", "1"),
    OPTION_CHECK("MateDistancePruning", "0"),
    OPTION_CHECK("LMR", "1"),
    OPTION_CHECK("UseTT", "1"),
    OPTION_CHECK("UseTTinPV", "0"),
    OPTION_CHECK("UseMateScoresinPV", "0"),
    {"ClearHash", "button", "0", "0", "0", nullptr, 0, {}, 1},
    {"Save", "save", "0", "0", "0", nullptr, 0, {}, 1},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, {}, 0},
};

#undef OPTION_CHECK

OptionRegistry Option;

namespace {

// A null column leaves the field as it was, so a row that updates an existing entry can change
// some texts and keep the rest.
void copy_if_given(char** field, const char* value) {
  if (value) my_string_set(field, value);
}

// The value as stored: "check" options hold "true" or "false".
const char* stored_value(const OptionEntry& entry, const char* value) {
  // For a "check" option "1" and "TRUE" both become "true"; other texts, null included, become
  // "false".
  if (!value) value = "";
  if (!my_string_case_equal(entry.type, "check")) return value;
  return (strcmp(value, "1") == 0 || my_string_case_equal(value, "true")) ? "true" : "false";
}

// Needs both rows in the registry already, because OptionSet ignores an unknown name. With HOME as
// /home/u the directory becomes /home/u/.vexchess; without HOME it is the current directory.
// SettingsFile keeps its table default, only its current value moves.
void settings_paths(OptionRegistry& registry) {
  char dir[MY_PATH_BUFFER];
  const char* home = getenv("HOME");
  if (home)
    snprintf(dir, sizeof dir, "%s/.vexchess", home);
  else
    snprintf(dir, sizeof dir, ".");
  OptionSet(registry, "SettingsDir", dir);
  OptionSetDefault(registry, "SettingsDir", dir);
  char file[MY_PATH_BUFFER];
  OptionSet(registry, "SettingsFile", my_path_join(file, dir, "vexchess.ini"));
}

}  // namespace

void OptionInit(OptionRegistry& registry) {
  // The texts are freed before the memset wipes the pointers to them; the other order would leak
  // them on a second call.
  OptionClear(registry);
  memset(&registry, 0, sizeof registry);
  for (const OptionRow* row = DefaultOptions; row->name; ++row) OptionInsert(registry, *row);
  for (int i = 0; i < registry.count; ++i) {
    OptionEntry& entry = registry.entries[i];
    // Copied without stored_value, so a "check" option holds "1" or "0" until it is first set;
    // OptionTextIsTrue reads both forms.
    my_string_set(&entry.value, entry.default_value);
  }
  // Comes after the loop, which would otherwise overwrite the paths with the table defaults.
  settings_paths(registry);
}

void OptionInsert(OptionRegistry& registry, const OptionRow& row) {
  if (!row.name) return;
  OptionEntry* entry = OptionFind(registry, row.name);
  if (!entry) {
    entry = &registry.entries[registry.count];
    ++registry.count;
    // The 255th entry brings count to 255 and passes; the 256th ends the program before its slot
    // is written.
    if (registry.count > OPTION_MAX - 1) {
      Output("tellusererror OptionInsert(): option list overflow");
      exit(1);
    }
  }
  copy_if_given(&entry->name, row.name);
  copy_if_given(&entry->value, row.value);
  copy_if_given(&entry->min, row.min);
  copy_if_given(&entry->max, row.max);
  copy_if_given(&entry->default_value, row.default_value);
  copy_if_given(&entry->type, row.type);
  int combos = row.combo_count;
  if (combos < 0) combos = 0;
  if (combos > OPTION_COMBO_MAX) combos = OPTION_COMBO_MAX;
  entry->combo_count = combos;
  for (int i = 0; i < combos; ++i) my_string_set(&entry->combo_values[i], row.combo_values[i]);
  entry->visible = row.visible;
}

OptionEntry* OptionFind(OptionRegistry& registry, const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < registry.count; ++i)
    if (my_string_case_equal(registry.entries[i].name, name)) return &registry.entries[i];
  return nullptr;
}

int OptionSet(OptionRegistry& registry, const char* name, const char* value) {
  OptionEntry* entry = OptionFind(registry, name);
  if (!entry) return 0;
  my_string_set(&entry->value, stored_value(*entry, value));
  return 1;
}

int OptionSetDefault(OptionRegistry& registry, const char* name, const char* value) {
  OptionEntry* entry = OptionFind(registry, name);
  if (!entry) return 0;
  my_string_set(&entry->default_value, stored_value(*entry, value));
  return 1;
}

const char* OptionGet(OptionRegistry& registry, const char* name) {
  OptionEntry* entry = OptionFind(registry, name);
  if (!entry) {
    Output("tellusererror OptionGet(): unknown option \"%s\"\n", name ? name : "");
    exit(1);
  }
  // The caller gets the entry's own text, not a copy, so it should not be held across a later
  // change of the option.
  return entry->value ? entry->value : "";
}

const char* OptionGetString(OptionRegistry& registry, const char* name) {
  return OptionGet(registry, name);
}

int OptionTextIsTrue(const char* value) {
  if (!value) return 0;
  return my_string_case_equal(value, "true") || my_string_case_equal(value, "yes") ||
         strcmp(value, "1") == 0;
}

int OptionGetBool(OptionRegistry& registry, const char* name) {
  return OptionTextIsTrue(OptionGet(registry, name));
}

int OptionGetInt(OptionRegistry& registry, const char* name) {
  // Text without leading digits gives 0, so "true" reads as 0 here; "12ab" gives 12.
  long value = strtol(OptionGet(registry, name), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double OptionGetDouble(OptionRegistry& registry, const char* name) {
  return strtod(OptionGet(registry, name), nullptr);
}

const char* OptionGetDefault(OptionRegistry& registry, const char* name) {
  OptionEntry* entry = OptionFind(registry, name);
  if (!entry) {
    Output("tellusererror OptionGetDefault(): unknown option \"%s\"", name ? name : "");
    exit(1);
  }
  return entry->default_value ? entry->default_value : "";
}

int OptionValidate(OptionRegistry& registry) { return registry.count < OPTION_MAX; }

void OptionStartIter(OptionRegistry& registry) { registry.iterator = 0; }

// The position lives in the registry, so a second walk started inside a first one disturbs it.
OptionEntry* OptionNext(OptionRegistry& registry) {
  if (registry.iterator < 0 || registry.iterator >= registry.count) return nullptr;
  return &registry.entries[registry.iterator++];
}

void OptionFree(OptionEntry& entry) {
  my_string_clear(&entry.name);
  my_string_clear(&entry.type);
  my_string_clear(&entry.min);
  my_string_clear(&entry.max);
  my_string_clear(&entry.default_value);
  my_string_clear(&entry.value);
  // Goes through all slots, not just combo_count, as an update with fewer choices leaves the old
  // ones behind.
  for (char*& choice : entry.combo_values) my_string_clear(&choice);
  entry.combo_count = 0;
}

void OptionClear(OptionRegistry& registry) {
  for (int i = 0; i < registry.count && i < OPTION_MAX; ++i) OptionFree(registry.entries[i]);
  registry.count = 0;
}
