// The manual page: it renders without a warning, it names the program's version as the
// program does, and it has an entry for every command-line option and every console
// command the program knows.
// Needs groff; skipped without it unless VEX_REQUIRE_MAN is set.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/command_line.h"
#include "game/commands.h"
#include "records/version.h"
#include "tests/support/e2e.h"

namespace {

const std::string kPage = std::string(VEX_SOURCE_DIR) + "/doc/vexchess.6";

#define VEX_NEED_GROFF(var)                                                   \
  std::string var = program_in_path("groff");                                 \
  if (var.empty()) {                                                          \
    if (getenv("VEX_REQUIRE_MAN")) FAIL() << "groff is not installed";        \
    GTEST_SKIP() << "groff is not installed";                                 \
  }

// The page as plain text: no bold or underline, no hyphenation, so that every name
// stands whole on its line.
std::string render_plain(const std::string& groff) {
  RunOptions o;
  o.program = groff;
  o.args = {"-man", "-Tutf8", "-P-cbou", "-rHY=0", kPage};
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// The lines of section `heading`, up to the next section heading.
std::vector<std::string> section(const std::string& text, const std::string& heading) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& line : split_lines(text)) {
    const bool is_heading = !line.empty() && line[0] != ' ';
    if (is_heading) inside = line == heading;
    else if (inside) lines.push_back(line);
  }
  return lines;
}

// The words of the entry tags in `lines`: the lines that start at the tag indentation.
// A tag shorter than that indentation shares its line with the first words of its text,
// which land in the set as well and do no harm.
std::set<std::string> tag_words(const std::vector<std::string>& lines) {
  const std::string indent(7, ' ');
  std::set<std::string> words;
  for (const std::string& line : lines) {
    if (line.compare(0, indent.size(), indent) != 0 || line[indent.size()] == ' ') continue;
    std::string word;
    for (char c : line.substr(indent.size()) + " ") {
      if (c == ' ' || c == ',' || c == '=') {
        if (!word.empty()) words.insert(word);
        word.clear();
      } else {
        word += c;
      }
    }
  }
  return words;
}

}  // namespace

TEST(ManualPage, RendersWithoutWarnings) {
  VEX_NEED_GROFF(groff);
  RunOptions o;
  o.program = groff;
  o.args = {"-man", "-Tutf8", "-ww", "-z", kPage};
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// The footer carries the name and version the program announces, and wherever the page
// quotes the name, the same version follows it.
TEST(ManualPage, GivesTheProgramsOwnVersion) {
  VEX_NEED_GROFF(groff);
  const std::vector<std::string> lines = split_lines(render_plain(groff));
  ASSERT_FALSE(lines.empty());
  const std::string name = std::string(VEX_PROGRAM_NAME) + " ";
  const std::string version = name + VEX_PROGRAM_VERSION;
  EXPECT_EQ(lines.back().compare(0, version.size() + 1, version + " "), 0) << lines.back();
  for (const std::string& line : lines)
    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1))
      EXPECT_EQ(line.compare(at, version.size(), version), 0) << line;
}

TEST(ManualPage, HasAnEntryForEveryCommandLineOption) {
  VEX_NEED_GROFF(groff);
  std::set<std::string> tags = tag_words(section(render_plain(groff), "OPTIONS"));
  for (const char* c = CommandLineLetters; *c; c++) {
    if (*c != ':') {
      EXPECT_TRUE(tags.count(std::string("-") + *c)) << "-" << *c;
    }
  }
  for (const option* o = CommandLineLongOptions; o->name; o++)
    EXPECT_TRUE(tags.count(std::string("--") + o->name)) << "--" << o->name;
  for (const char* const* w = CommandLineWords; *w; w++)
    EXPECT_TRUE(tags.count(*w)) << *w;
}

TEST(ManualPage, HasAnEntryForEveryConsoleCommand) {
  VEX_NEED_GROFF(groff);
  std::set<std::string> tags = tag_words(section(render_plain(groff), "CONSOLE COMMANDS"));
  for (const CommandRow* row = commands; row->word; row++)
    EXPECT_TRUE(tags.count(row->word)) << row->word;
}

// The page says what "go mate N" does when there is no such mate, and the program does it:
// the search goes on until "stop".
TEST(ManualPage, GoMateWithoutAMateRunsUntilStop) {
  VEX_NEED_GROFF(groff);
  std::string text;
  for (const std::string& line : split_lines(render_plain(groff))) {
    // Words apart by single blanks: justified lines have more.
    for (char c : line + " ")
      if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
  }
  EXPECT_TRUE(contains(text, "mate N (ends when it finds a mate in at most N moves; a search that "
                             "finds none runs until stop)"))
      << text;
  Session s;
  ASSERT_TRUE(session_uci_start(s, RunOptions()));
  session_send(s, "position startpos\ngo mate 1\n");
  ASSERT_TRUE(session_wait_for(s, "info depth 6 "));
  EXPECT_FALSE(contains(s.out, "bestmove")) << s.out;
  session_send(s, "stop\n");
  EXPECT_TRUE(session_wait_for(s, "bestmove "));
  session_send(s, "quit\n");
  session_finish(s);
}
