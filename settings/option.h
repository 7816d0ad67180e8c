// The registry of named options with text values: built-in defaults, changed by commands,
// read by the parts of the engine that act on the switches.
#pragma once

constexpr int OPTION_MAX = 256;        // entries in the registry (at most 255 are used)
constexpr int OPTION_COMBO_MAX = 16;   // choice values of a "combo" option

// One option; every text is an owned copy or null.
struct OptionEntry {
  char* name;            // looked up ignoring letter case
  char* type;            // "check", "spin", "slider", "combo", "string", "file", "path",
                         // "button", "save" or "reset"
  char* min;
  char* max;
  char* default_value;
  char* value;
  int combo_count;
  char* combo_values[OPTION_COMBO_MAX];
  int visible;           // nonzero when announced to a graphical interface
};

// A row of a built-in table: the same layout with borrowed texts (null: not given).
struct OptionRow {
  const char* name;
  const char* type;
  const char* min;
  const char* max;
  const char* default_value;
  const char* value;
  int combo_count;
  const char* combo_values[OPTION_COMBO_MAX];
  int visible;
};

struct OptionRegistry {
  OptionEntry entries[OPTION_MAX];
  int count;     // entries in use, from the first on
  int iterator;  // position of the registry's single iterator
};

// The built-in options in registry order, ended by a row whose name is null.
extern const OptionRow DefaultOptions[];
// The engine's registry.
extern OptionRegistry Option;

void OptionInit(OptionRegistry& registry);
// Adds the row, or updates the entry of the same name. Ends the program on overflow.
void OptionInsert(OptionRegistry& registry, const OptionRow& row);
OptionEntry* OptionFind(OptionRegistry& registry, const char* name);
// Store the current (default) value, "check" values turned into "true"/"false";
// 1 when the option exists, else 0.
int OptionSet(OptionRegistry& registry, const char* name, const char* value);
int OptionSetDefault(OptionRegistry& registry, const char* name, const char* value);
// Getters of the current value; an unknown name ends the program.
const char* OptionGet(OptionRegistry& registry, const char* name);
const char* OptionGetString(OptionRegistry& registry, const char* name);
int OptionGetBool(OptionRegistry& registry, const char* name);
int OptionGetInt(OptionRegistry& registry, const char* name);
double OptionGetDouble(OptionRegistry& registry, const char* name);
const char* OptionGetDefault(OptionRegistry& registry, const char* name);
// 1 while the registry has room.
int OptionValidate(OptionRegistry& registry);
void OptionStartIter(OptionRegistry& registry);
OptionEntry* OptionNext(OptionRegistry& registry);
void OptionFree(OptionEntry& entry);
void OptionClear(OptionRegistry& registry);

// True for "true" or "yes" in any letter case, or exactly "1".
int OptionTextIsTrue(const char* value);
