// The option lines of the protover announcement, by option type.
#include <string>

#include <gtest/gtest.h>

#include "game/xboard.h"

namespace {

// Checks the text that format_xboard_option_line writes for one option. The tests build an option
// with entry, render it through line_of and compare the full line, except for the over-long value,
// where the length and the opening text are compared. An entry borrows its strings, so they must
// outlive the formatting call.
std::string line_of(OptionEntry option) {
  char buffer[XBOARD_LINE_MAX];
  format_xboard_option_line(buffer, option);
  return buffer;
}

// The range is fixed at 0 to 9 and shows up only for types that print one: a spin of 4 ends in "4
// 0 9", while a string or button line carries no range.
OptionEntry entry(const char* name, const char* type, const char* value) {
  OptionEntry e = {};
  e.name = const_cast<char*>(name);
  e.type = const_cast<char*>(type);
  e.value = const_cast<char*>(value);
  e.min = const_cast<char*>("0");
  e.max = const_cast<char*>("9");
  e.visible = 1;
  return e;
}

}  // namespace

TEST(XboardOptionLine, ByType) {
  struct Case {
    OptionEntry option;
    const char* line;
  } cases[] = {
      {entry("Log", "check", "true"), "feature option=\"Log -check 1\""},
      {entry("Log", "check", "TRUE"), "feature option=\"Log -check 1\""},
      {entry("Log", "check", "1"), "feature option=\"Log -check 1\""},
      {entry("Log", "check", "yes"), "feature option=\"Log -check 0\""},
      {entry("Log", "check", "false"), "feature option=\"Log -check 0\""},
      // Only the exact word check is shown as a check box value.
      {entry("Log", "Check", "true"), "feature option=\"Log -Check true\""},
      {entry("Depth", "spin", "4"), "feature option=\"Depth -spin 4 0 9\""},
      {entry("Depth", "SLIDER", "4"), "feature option=\"Depth -SLIDER 4 0 9\""},
      {entry("LogFile", "string", "a b.log"), "feature option=\"LogFile -string a b.log\""},
      {entry("BookFile", "file", "<empty>"), "feature option=\"BookFile -file <empty>\""},
      {entry("ClearHash", "button", "0"), "feature option=\"ClearHash -button\""},
      {entry("Save", "save", "0"), "feature option=\"Save -save\""},
      {entry("Reset", "Reset", "0"), "feature option=\"Reset -Reset\""},
  };
  for (const Case& c : cases) EXPECT_EQ(line_of(c.option), c.line) << c.line;
}

TEST(XboardOptionLine, ChoicesMarkTheCurrentOne) {
  OptionEntry combo = entry("Style", "combo", "solid");
  combo.combo_count = 3;
  combo.combo_values[0] = const_cast<char*>("wild");
  combo.combo_values[1] = const_cast<char*>("solid");
  // Differs from the current value only in case and stays unstarred, so choices are matched
  // exactly, whereas a check value of TRUE counts like true.
  combo.combo_values[2] = const_cast<char*>("Solid");
  EXPECT_EQ(line_of(combo), "feature option=\"Style -combo wild /// *solid /// Solid\"");
}

TEST(XboardOptionLine, LongValueIsCutInsideTheBuffer) {
  std::string value(6000, 'v');
  std::string line = line_of(entry("GameFile", "string", value.c_str()));
  // The value has to be longer than the buffer for the cut to happen; a full line then leaves one
  // byte for the terminator.
  EXPECT_EQ(line.size(), static_cast<size_t>(XBOARD_LINE_MAX - 1));
  EXPECT_EQ(line.rfind("feature option=\"GameFile -string vvv", 0), 0u);
}
