// The annotate command run through the built program: its answers to bad input (with nothing
// written), a run from a pipe that does all its work before the quit after it, and a run at a
// terminal that a typed quit stops after the game in hand with every game kept.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

const char* kGame =
    "[Event \"Club\"]\n[White \"Anna\"]\n[Black \"Ben\"]\n[Result \"1-0\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6\n"
    "8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 1-0\n";

std::string games(int count) {
  std::string text;
  for (int i = 0; i < count; i++) text += std::string(i ? "\n" : "") + kGame;
  return text;
}

int count_of(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) n++;
  return n;
}

// OUT with the annotations taken out again: what IN held.
std::string without_notes(const std::string& text) {
  static const std::regex kAdded(R"(( \$[246])? \{\[%eval [^\]{}]*\]\}( \([^(){}]*\))?)");
  static const std::regex kAnnotator("\n\\[Annotator \"[^\"]*\"\\]");
  return std::regex_replace(std::regex_replace(text, kAdded, ""), kAnnotator, "");
}

RunResult run_annotate(const std::string& input, const std::string& in_text = kGame) {
  RunOptions o;
  o.input = input;
  o.files = {{"in.pgn", in_text}};
  return run_program(o);
}

// Only IN, the book and the log: nothing half-written is left.
void expect_nothing_written(const RunResult& r) {
  for (const auto& file : r.files)
    EXPECT_TRUE(file.first == "in.pgn" || file.first == "book.dat" || file.first == "vexchess.log")
        << "left behind: " << file.first;
}

}  // namespace

TEST(E2eAnnotate, BadInputIsNamedAndWritesNothing) {
  struct Case {
    const char* command;
    const char* answer;
  };
  const Case cases[] = {
      {"annotate", "Usage: annotate IN.pgn OUT.pgn"},
      {"annotate in.pgn", "Usage: annotate IN.pgn OUT.pgn"},
      {"annotate missing.pgn out.pgn", "annotate: cannot read missing.pgn: No such file or directory\n"},
      {"annotate . out.pgn", "annotate: cannot read .: a directory\n"},
      {"annotate /dev/null out.pgn", "annotate: cannot read /dev/null: not a regular file\n"},
      {"annotate in.pgn in.pgn", "annotate: OUT must be another file than IN (in.pgn)\n"},
      {"annotate in.pgn ./in.pgn", "annotate: OUT must be another file than IN (in.pgn)\n"},
      {"annotate in.pgn .", "annotate: cannot write .: Is a directory\n"},
      {"annotate in.pgn nodir/out.pgn", "annotate: cannot write nodir/out.pgn: No such file or directory\n"},
      {"annotate in.pgn out.pgn moves ten", "annotate: move range ten is no range"},
      {"annotate in.pgn out.pgn moves 5-x", "annotate: move range 5-x is no range"},
      {"annotate in.pgn out.pgn moves 9-3", "annotate: move range 9-3 is no range"},
      {"annotate in.pgn out.pgn margin 1e2", "annotate: margin 1e2 is no number of centipawns"},
      {"annotate in.pgn out.pgn margin -5", "annotate: margin -5 is no number of centipawns"},
      {"annotate in.pgn out.pgn depth deep", "annotate: depth deep is no number of plies"},
      {"annotate in.pgn out.pgn time soon", "annotate: time soon is no number of seconds"},
      {"annotate in.pgn out.pgn margin", "annotate: margin needs a value"},
      {"annotate in.pgn out.pgn colour white", "annotate: unknown word colour"},
  };
  for (const Case& c : cases) {
    RunResult r = run_annotate(std::string(c.command) + "\nquit\n");
    EXPECT_EQ(r.status, 0) << c.command;
    EXPECT_TRUE(contains(r.out, c.answer)) << c.command << "\n" << r.out;
    EXPECT_FALSE(contains(r.out, "games annotated")) << c.command;
    expect_nothing_written(r);
  }
}

// The lines after the command wait until it has done all its work, then quit ends the program.
TEST(E2eAnnotate, PipedRunDoesAllItsWorkBeforeTheQuit) {
  const std::string in = games(3);
  RunResult r = run_annotate("annotate in.pgn out.pgn depth 3 side black moves 2-5\nquit\n", in);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.out, "annotate: 3 games annotated, 0 unreadable, 0 without moves to annotate, 12 moves,")) << r.out;
  const std::string out = r.file("out.pgn");
  EXPECT_EQ(count_of(out, "[Annotator \""), 3);
  EXPECT_EQ(count_of(out, "[%eval "), 12);  // Black's moves 2 to 5 of each game
  EXPECT_EQ(without_notes(out), in);
  for (const char* chart : {"out-1.svg", "out-2.svg", "out-3.svg"})
    EXPECT_TRUE(contains(r.file(chart), "</svg>\n")) << chart;
  EXPECT_FALSE(contains(r.out, "game 1 of")) << "progress shown through a pipe";
}

// A player's name picks the side in each game; a game without that player gets no notes.
TEST(E2eAnnotate, PlayerNamePicksTheSide) {
  const std::string in = std::string(kGame) + "\n" +
                         std::regex_replace(kGame, std::regex("Anna"), "Ben Zed");
  RunResult r = run_annotate("annotate in.pgn out.pgn depth 2 side \"Ben Zed\"\nquit\n", in);
  const std::string out = r.file("out.pgn");
  const size_t second = out.find("[Event", 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(out.substr(0, second), std::string(kGame) + "\n");  // not Ben Zed's game: as it was
  EXPECT_FALSE(r.has_file("out-1.svg"));
  EXPECT_TRUE(r.has_file("out-2.svg"));
  EXPECT_TRUE(contains(r.out, "annotate: 1 games annotated, 0 unreadable, 1 without moves to annotate, 10 moves,"))
      << r.out;
  EXPECT_EQ(count_of(out.substr(second), "[%eval "), 10);  // White's ten moves
  EXPECT_EQ(without_notes(out), in);
}

// The game's first moves that the opening book holds get no notes; the rest do.
TEST(E2eAnnotate, BookMovesGetNoNotes) {
  RunOptions o;
  o.files = {{"in.pgn", kGame},
             {"book.pgn",
              "[Event \"Book\"]\n[White \"A\"]\n[Black \"B\"]\n[WhiteTitle \"GM\"]\n"
              "[BlackTitle \"GM\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 Nf6 1-0\n"}};
  o.input = "book add book.pgn\nannotate in.pgn out.pgn depth 2\nquit\n";
  RunResult r = run_program(o);
  const std::string out = r.file("out.pgn");
  EXPECT_TRUE(contains(out, "\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 ")) << out;  // a6 leaves the book
  EXPECT_EQ(count_of(out, "[%eval "), 15);
  EXPECT_EQ(without_notes(out), kGame);
}

// At a terminal the progress is shown; a quit typed meanwhile ends the run after the game in
// hand, the games after it are copied as they were, and the program ends.
TEST(E2eAnnotate, TypedQuitStopsAfterTheGameInHand) {
  const int total = 30;
  const std::string in = games(total);
  RunOptions o;
  o.pty = true;
  o.close_input = false;  // only the quit line ends it
  o.timeout_ms = 240000;
  o.files = {{"in.pgn", in}};
  Session s;
  ASSERT_TRUE(session_start(s, o));
  session_send(s, "annotate in.pgn out.pgn depth 8\n");
  ASSERT_TRUE(session_wait_for(s, "game 2 of 30, move"));
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.timed_out);
  EXPECT_TRUE(contains(r.out, "annotate: stopped by quit after game ")) << r.out;
  const std::string out = r.file("out.pgn");
  const int annotated = count_of(out, "[Annotator \"");
  EXPECT_GE(annotated, 2);
  EXPECT_LT(annotated, total);
  EXPECT_EQ(count_of(out, "[Event \""), total);
  EXPECT_EQ(without_notes(out), in);
  // Every game annotated is whole: each of its twenty moves has its score.
  EXPECT_EQ(count_of(out, "[%eval "), 20 * annotated);
  EXPECT_TRUE(contains(r.out, "annotate: " + std::to_string(annotated) + " games annotated")) << r.out;
}
