// The option registry: the built-in options, setting and reading values, insertion,
// iteration and the fatal errors.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "settings/option.h"

namespace {

// Checks the option registry through its functions: built-in entries, setting and reading,
// insertion, iteration and freeing. Each test gets a new registry, built by OptionInit under a
// fixed HOME so that the settings paths are predictable, and emptied by OptionClear before it is
// deleted. Names are found regardless of case. Setting an unknown name returns 0, whereas reading
// one ends the program, so those cases run in a child process.
struct Expected {
  const char* name;
  const char* type;
  const char* value;
  int visible;
};

// Every built-in option in registry order, with its start-up value (HOME=/home/tester).
const Expected kBuiltIn[] = {
    {"SettingsFile", "file", "/home/tester/.vexchess/vexchess.ini", 1},
    {"SettingsDir", "path", "/home/tester/.vexchess", 0},
    {"Log", "check", "1", 1},
    {"LogFile", "string", "vexchess.log", 1},
    {"GameFile", "string", "vexchess.pgn", 1},
    {"Book", "check", "1", 1},
    {"BookRandom", "check", "1", 1},
    {"BookFile", "file", "<empty>", 1},
    {"NullMovePruning", "check", "1", 1},
    {"NullMoveVerification", "check", "1", 1},
    {"FutilityPruning", "check", "1", 1},
    {"AspirationSearch", "check", "1", 1},
    {"MateDistancePruning", "check", "0", 1},
    {"LMR", "check", "1", 1},
    {"UseTT", "check", "1", 1},
    {"UseTTinPV", "check", "0", 1},
    {"UseMateScoresinPV", "check", "0", 1},
    {"ClearHash", "button", "0", 1},
    {"Save", "save", "0", 1},
};

class OptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* home = getenv("HOME");
    // Kept apart from the text so that TearDown can tell a HOME that was not set from one that was
    // empty.
    had_home_ = home != nullptr;
    // The value is copied because setenv below may invalidate the pointer that getenv returned.
    if (home) saved_home_ = home;
    // HOME must be set before OptionInit, which builds the settings paths from it.
    setenv("HOME", "/home/tester", 1);
    registry_ = new OptionRegistry();
    OptionInit(*registry_);
  }
  void TearDown() override {
    // The entries' texts are freed first, as the registry must still exist for that. This also has
    // to work when a test has cleared the registry already.
    OptionClear(*registry_);
    delete registry_;
    if (had_home_)
      setenv("HOME", saved_home_.c_str(), 1);
    else
      unsetenv("HOME");
  }
  OptionRegistry& reg() { return *registry_; }

  OptionRegistry* registry_ = nullptr;
  bool had_home_ = false;
  std::string saved_home_;
};

TEST_F(OptionTest, BuiltInOptionsInOrder) {
  const int n = sizeof kBuiltIn / sizeof kBuiltIn[0];
  // A different count stops the test here, before the loop compares entries by position.
  ASSERT_EQ(reg().count, n);
  OptionStartIter(reg());
  for (int i = 0; i < n; ++i) {
    const OptionEntry* e = OptionNext(reg());
    ASSERT_NE(e, nullptr) << i;
    EXPECT_STREQ(e->name, kBuiltIn[i].name);
    EXPECT_STREQ(e->type, kBuiltIn[i].type) << e->name;
    EXPECT_STREQ(e->value, kBuiltIn[i].value) << e->name;
    EXPECT_EQ(e->visible, kBuiltIn[i].visible) << e->name;
    // The limits are texts too, and "0" stands there even for options that are not numbers.
    EXPECT_STREQ(e->min, "0") << e->name;
    EXPECT_STREQ(e->max, "0") << e->name;
    EXPECT_EQ(e->combo_count, 0) << e->name;
  }
  EXPECT_EQ(OptionNext(reg()), nullptr);
  // Once past the end, the iterator stays there until OptionStartIter sets it back.
  EXPECT_EQ(OptionNext(reg()), nullptr);
  OptionStartIter(reg());
  EXPECT_STREQ(OptionNext(reg())->name, "SettingsFile");
}

TEST_F(OptionTest, DefaultsAndSettingsPaths) {
  EXPECT_STREQ(OptionGetDefault(reg(), "SettingsDir"), "/home/tester/.vexchess");
  // The default is the bare file name, while the current value is the full path with the directory
  // in front.
  EXPECT_STREQ(OptionGetDefault(reg(), "SettingsFile"), "vexchess.ini");
  EXPECT_STREQ(OptionGetDefault(reg(), "log"), "1");
  // Without HOME the directory becomes ".", which makes the file "./vexchess.ini".
  unsetenv("HOME");
  OptionInit(reg());  // rebuilding frees the earlier texts
  EXPECT_STREQ(OptionGet(reg(), "SettingsDir"), ".");
  EXPECT_STREQ(OptionGet(reg(), "SettingsFile"), "./vexchess.ini");
  // A second OptionInit replaces the entries; adding to them would give 38.
  EXPECT_EQ(reg().count, 19);
}

// Only "1" and "true" in any case are stored as "true". Everything else becomes "false", even
// "yes" and " 1" with its space. The start-up values do not pass through this conversion and stay
// "1" or "0".
TEST_F(OptionTest, CheckValuesAreStoredAsTrueOrFalse) {
  struct Case {
    const char* given;
    const char* stored;
  } cases[] = {{"1", "true"},  {"true", "true"},   {"TRUE", "true"},  {"TrUe", "true"},
               {"0", "false"}, {"yes", "false"},   {"on", "false"},   {"01", "false"},
               {"", "false"},  {" 1", "false"},    {"false", "false"}};
  for (const Case& c : cases) {
    ASSERT_EQ(OptionSet(reg(), "book", c.given), 1);
    EXPECT_STREQ(OptionGet(reg(), "Book"), c.stored) << c.given;
    ASSERT_EQ(OptionSetDefault(reg(), "Book", c.given), 1);
    EXPECT_STREQ(OptionGetDefault(reg(), "Book"), c.stored) << c.given;
  }
  // Other types keep the text as given.
  ASSERT_EQ(OptionSet(reg(), "LOGFILE", "TRUE"), 1);
  EXPECT_STREQ(OptionGetString(reg(), "LogFile"), "TRUE");
  EXPECT_EQ(OptionSet(reg(), "NoSuchOption", "1"), 0);
  EXPECT_EQ(OptionSetDefault(reg(), "NoSuchOption", "1"), 0);
  EXPECT_EQ(OptionFind(reg(), "NoSuchOption"), nullptr);
}

// Reading accepts more than storing does: "yes" counts as true in a text option, though a check
// option would have stored it as "false".
TEST_F(OptionTest, ReadAsBoolIntAndReal) {
  struct Case {
    const char* value;
    int as_bool;
  } cases[] = {{"true", 1}, {"TRUE", 1}, {"yes", 1}, {"Yes", 1}, {"1", 1},
               {"false", 0}, {"0", 0},   {"01", 0},  {"on", 0},  {"", 0}};
  for (const Case& c : cases) {
    OptionSet(reg(), "GameFile", c.value);  // a text option keeps the value unconverted
    EXPECT_EQ(OptionGetBool(reg(), "GameFile"), c.as_bool) << c.value;
  }
  EXPECT_EQ(OptionGetBool(reg(), "MateDistancePruning"), 0);
  EXPECT_EQ(OptionGetBool(reg(), "UseTT"), 1);
  OptionSet(reg(), "GameFile", "-42abc");
  // The number ends at the first character that does not belong to it.
  EXPECT_EQ(OptionGetInt(reg(), "GameFile"), -42);
  OptionSet(reg(), "GameFile", "2.5");
  EXPECT_DOUBLE_EQ(OptionGetDouble(reg(), "GameFile"), 2.5);
  OptionSet(reg(), "GameFile", "99999999999999999999");
  // A number too large for an int gives the largest int instead of wrapping round.
  EXPECT_EQ(OptionGetInt(reg(), "GameFile"), INT_MAX);
  OptionSet(reg(), "GameFile", "none");
  // Text without a number reads as 0, so it cannot be told from a real "0".
  EXPECT_EQ(OptionGetInt(reg(), "GameFile"), 0);
}

TEST_F(OptionTest, InsertUpdatesAnEntryOfTheSameName) {
  OptionRow row = {"NEW", "combo", "1", "9", "b", nullptr, 2, {"a", "b"}, 1};
  OptionInsert(reg(), row);
  EXPECT_EQ(reg().count, 20);
  // The pointer is used again after the update below, which therefore has to change the entry in
  // place.
  OptionEntry* e = OptionFind(reg(), "new");
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->min, "1");
  EXPECT_STREQ(e->max, "9");
  EXPECT_EQ(e->combo_count, 2);
  EXPECT_STREQ(e->combo_values[1], "b");
  EXPECT_EQ(e->value, nullptr);  // inserted rows carry no current value

  OptionRow update = {"new", nullptr, nullptr, "7", nullptr, "a", 1, {"z"}, 0};
  OptionInsert(reg(), update);
  EXPECT_EQ(reg().count, 20);
  // The entry takes over the spelling of the updating row, and the last check shows that "NEW"
  // still finds it.
  EXPECT_STREQ(e->name, "new");
  EXPECT_STREQ(e->type, "combo");  // fields the row does not have are kept
  EXPECT_STREQ(e->max, "7");
  EXPECT_STREQ(e->value, "a");
  // The list of choices is replaced as a whole: "a" and "b" are gone, not joined by "z".
  EXPECT_EQ(e->combo_count, 1);
  EXPECT_STREQ(e->combo_values[0], "z");
  EXPECT_EQ(e->visible, 0);
  EXPECT_STREQ(OptionGet(reg(), "NEW"), "a");
}

TEST_F(OptionTest, RegistryHoldsAtMost255Options) {
  EXPECT_EQ(OptionValidate(reg()), 1);
  char name[32];
  // Starting at the 19 built-in options, the loop adds 236 entries, Extra19 to Extra254.
  for (int i = reg().count; i < 255; ++i) {
    snprintf(name, sizeof name, "Extra%d", i);
    // The name buffer is overwritten on each pass, so the registry has to keep a copy. With the
    // bare pointer, all the new entries would share one name.
    OptionRow row = {name, "string", "0", "0", "x", nullptr, 0, {}, 1};
    OptionInsert(reg(), row);
  }
  EXPECT_EQ(reg().count, 255);
  EXPECT_EQ(OptionValidate(reg()), 1);
  // Extra100 is among the names added by the loop, so this row updates an entry of the full
  // registry.
  OptionRow same = {"Extra100", "string", "0", "0", "y", nullptr, 0, {}, 1};
  OptionInsert(reg(), same);  // an update needs no room
  EXPECT_EQ(reg().count, 255);
  OptionRow one_more = {"OneTooMany", "string", "0", "0", "x", nullptr, 0, {}, 1};
  // The insertion runs in a child process, so the exit with code 1 does not end the test program.
  EXPECT_EXIT((dup2(2, 1), OptionInsert(reg(), one_more)), ::testing::ExitedWithCode(1),
              "tellusererror OptionInsert\\(\\): option list overflow");
}

// The fatal messages go to standard output; the child sends it to the error output that the
// death test reads.
TEST_F(OptionTest, UnknownNamesEndTheProgram) {
  EXPECT_EXIT((dup2(2, 1), OptionGet(reg(), "UseHash")), ::testing::ExitedWithCode(1),
              "tellusererror OptionGet\\(\\): unknown option \"UseHash\"");
  // The typed getter stops at an unknown name as well, instead of returning 0 for it.
  EXPECT_EXIT((dup2(2, 1), OptionGetBool(reg(), "UseHash")), ::testing::ExitedWithCode(1),
              "unknown option");
  EXPECT_EXIT((dup2(2, 1), OptionGetDefault(reg(), "UseHash")), ::testing::ExitedWithCode(1),
              "tellusererror OptionGetDefault\\(\\): unknown option \"UseHash\"");
}

TEST_F(OptionTest, ClearFreesEverything) {
  OptionEntry* e = OptionFind(reg(), "Book");
  // Freeing one entry sets its texts to null. The search by name must then pass over an entry
  // without a name.
  OptionFree(*e);
  EXPECT_EQ(e->name, nullptr);
  EXPECT_EQ(e->value, nullptr);
  EXPECT_EQ(OptionFind(reg(), "Book"), nullptr);
  // Clearing has to cope with the entry freed above, whose texts are already null.
  OptionClear(reg());
  EXPECT_EQ(reg().count, 0);
  OptionStartIter(reg());
  // An empty registry ends the iteration at the first step.
  EXPECT_EQ(OptionNext(reg()), nullptr);
}

}  // namespace
