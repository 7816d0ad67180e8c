// Owned-text helpers: copies, appends, comparisons and the bounded path join.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "settings/text.h"

TEST(SettingsText, SetCopiesAndReplaces) {
  char* text = nullptr;
  // A writable array rather than a literal, so that the test can change it after the copy and see
  // that the owned text stays "alpha".
  char source[] = "alpha";
  EXPECT_STREQ(my_string_set(&text, source), "alpha");
  EXPECT_NE(text, source);
  source[0] = 'X';
  EXPECT_STREQ(text, "alpha");
  my_string_set(&text, "beta");
  EXPECT_STREQ(text, "beta");
  my_string_set(&text, text);  // a copy of itself survives the free of the old text
  EXPECT_STREQ(text, "beta");
  EXPECT_EQ(my_string_set(&text, nullptr), nullptr);
  EXPECT_EQ(text, nullptr);
  // The text is already none here, so this checks that clearing twice does no harm.
  my_string_clear(&text);
  EXPECT_EQ(text, nullptr);
}

TEST(SettingsText, AppendStartsFromNoneAndJoins) {
  char* text = nullptr;
  my_string_append(&text, "1. ");
  my_string_append(&text, "e4");
  my_string_append(&text, nullptr);
  my_string_append(&text, "");
  EXPECT_STREQ(text, "1. e4");
  // Source and destination are the same buffer, so an append that grows the buffer must not go on
  // reading from the old place. "1. e4" has to come out doubled.
  my_string_append(&text, text);
  EXPECT_STREQ(text, "1. e41. e4");
  my_string_clear(&text);
  EXPECT_EQ(text, nullptr);
}

// None equals none but differs from "". The last pair is one letter in both cases in Latin-1, and
// it must still differ: only ASCII letters are folded.
TEST(SettingsText, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    int equal;
    int case_equal;
  } cases[] = {
      {"Book", "Book", 1, 1},   {"Book", "book", 0, 1},   {"LOGFILE", "logFile", 0, 1},
      {"Log", "LogFile", 0, 0}, {"LogFile", "Log", 0, 0}, {"", "", 1, 1},
      {"a", "", 0, 0},          {nullptr, nullptr, 1, 1}, {nullptr, "", 0, 0},
      {"x", nullptr, 0, 0},     {"\xc4", "\xe4", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(my_string_equal(c.a, c.b), c.equal) << (c.a ? c.a : "(none)") << " / "
                                                   << (c.b ? c.b : "(none)");
    EXPECT_EQ(my_string_case_equal(c.a, c.b), c.case_equal)
        << (c.a ? c.a : "(none)") << " / " << (c.b ? c.b : "(none)");
  }
}

TEST(SettingsText, PathJoinIsBoundedAndTerminated) {
  // The 16 bytes past the limit are a guard: filled with '#' below, they show any write beyond
  // MY_PATH_BUFFER.
  char buffer[MY_PATH_BUFFER + 16];
  EXPECT_STREQ(my_path_join(buffer, "/home/me/.vexchess", "vexchess.ini"),
               "/home/me/.vexchess/vexchess.ini");
  EXPECT_STREQ(my_path_join(buffer, ".", "x"), "./x");

  memset(buffer, '#', sizeof buffer);
  std::string long_dir(5000, 'd');
  my_path_join(buffer, long_dir.c_str(), "name");
  EXPECT_EQ(strlen(buffer), static_cast<size_t>(MY_PATH_BUFFER - 1));
  for (size_t i = MY_PATH_BUFFER; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;

  std::string dir(MY_PATH_BUFFER - 3, 'd');  // room for "/" and one more character
  // The directory takes MY_PATH_BUFFER - 3 bytes, and "/", "n" and the terminator take the last
  // three, so "name" is cut to "n".
  my_path_join(buffer, dir.c_str(), "name");
  EXPECT_EQ(std::string(buffer), dir + "/n");
}

TEST(SettingsText, SleepWithNothingToWaitReturns) {
  my_sleep(0);
  my_sleep(-5);
  my_sleep(1);
}
