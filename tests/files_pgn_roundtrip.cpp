// Every game of the shared PGN collections and format fixtures, and of texts that are read
// leniently, written with GameToString and read back, gives the same moves, tags and
// comments.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/pgn.h"
#include "files/pgn_write.h"
#include "tests/files_fixture.h"
#include "tests/support/e2e.h"

namespace {

class PGNRoundTrip : public FilesTest {};

// What a game read from a file holds; the date and players only where `first` has them.
std::string Summary(const Game& game, const Game& first) {
  std::string s = "moves: " + GameSAN(game) + "\nfen: " + TextOrNone(game.fen) +
                  "\nstart: " + std::to_string(game.start_ply) +
                  "\nevent: " + TextOrNone(game.event) + "\nsite: " + TextOrNone(game.site) +
                  "\nround: " + TextOrNone(game.round) + "\nresult: " + std::to_string(game.result) +
                  "\nelo: " + std::to_string(game.white_elo) + " " + std::to_string(game.black_elo) +
                  "\ntitles: " + TextOrNone(game.white_title) + " " + TextOrNone(game.black_title) +
                  "\nother: " + TextOrNone(game.other_tags) + "\ncomment: " + TextOrNone(game.comment);
  // Absent dates and players are written as today's date and the engine and user.
  if (first.date) s += "\ndate: " + TextOrNone(game.date);
  if (first.white) s += "\nwhite: " + TextOrNone(game.white);
  if (first.black) s += "\nblack: " + TextOrNone(game.black);
  for (int i = 0; i < game.end_ply - game.start_ply; i++)
    if (game.moves[i].comment) s += "\nmove " + std::to_string(i) + ": " + game.moves[i].comment;
  return s;
}

struct FileCheck {
  const char* name;
  int games;
  bool plain;  // no comments or variations: every line is the writer's own
};

// Longest written line that was cut at a space, and at the end of the movetext.
struct LineLengths {
  size_t wrapped = 0;
  size_t last = 0;
};

void CheckLines(const std::string& text, LineLengths& lengths) {
  std::vector<std::string> lines = split_lines(text);
  for (size_t i = 0; i < lines.size(); i++) {
    if (lines[i].empty() || lines[i][0] == '[') continue;
    const bool last = i + 1 == lines.size() || lines[i + 1].empty();
    size_t& longest = last ? lengths.last : lengths.wrapped;
    if (lines[i].size() > longest) longest = lines[i].size();
  }
}

void RoundTrip(const FileCheck& check) {
  VEX_NEED_TESTDATA(path, check.name);
  PGNIterRecord iter;
  PGNIterInit(iter);
  ASSERT_EQ(PGNIterStart(iter, path.c_str()), 1) << path;
  Game& game = TestGame(0);
  Game& again = TestGame(1);
  int games = 0;
  LineLengths lengths;
  testing::internal::CaptureStdout();
  while (PGNIterNext(iter, game)) {
    games++;
    char* text = GameToString(game);
    PGNSource source(text);
    // Every game is written with its termination, an unfinished one too, so each reads as
    // complete.
    EXPECT_EQ(source.Next(again), PGN_SCAN_COMPLETE) << check.name << " game " << games;
    EXPECT_EQ(Summary(again, game), Summary(game, game)) << check.name << " game " << games;
    if (check.plain) CheckLines(text, lengths);
    free(text);
  }
  std::string out = testing::internal::GetCapturedStdout();
  PGNIterClose(iter);
  EXPECT_EQ(games, check.games) << check.name;
  EXPECT_EQ(out, "") << check.name;
  if (check.plain) {
    // Lines cut at a space hold at most 79 characters; the last line of a game may hold up
    // to 80 (its moves end with a space) and the result token after them.
    EXPECT_LE(lengths.wrapped, 79u) << check.name;
    EXPECT_LE(lengths.last, 80u + 7u) << check.name;
  }
}

}  // namespace

TEST_F(PGNRoundTrip, Collections) {
  RoundTrip({"pgn/twic0920.pgn", 2245, true});
  RoundTrip({"pgn/carlsen.pgn", 1782, true});
}

TEST_F(PGNRoundTrip, FormatFixtures) {
  RoundTrip({"pgn/format/edge-cases-crlf.pgn", 3, false});
  RoundTrip({"pgn/format/variations-nags-and-comments.pgn", 1, false});
  RoundTrip({"pgn/format/notnil-0003.pgn", 1, false});
  RoundTrip({"pgn/format/notnil-0013.pgn", 3, false});
  RoundTrip({"pgn/format/notnil-0014.pgn", 5, false});
}

// Texts that are no clean PGN, read leniently: what is written reads back as what was read.
TEST_F(PGNRoundTrip, LenientlyReadTexts) {
  const std::string texts[] = {
      // A backslash before a NUL byte and a line break: nothing to escape.
      Bytes("[F \\\0\r\n2["),
      Bytes("[F \"x\\\0\"]\n[Site \"\\\0\n[Round \"R\"]\n\n1. e4 *"),
      "[Event x\\\n[White \"W\"]\n\n1. e4 *\n",
      "[Event \"C:\\\"]\n[Site \"a\\\\\"]\n[ECO \"A\\\"B\"]\n\n1. e4 *\n",
      // A ; comment of a lone CR, and ones ending in CRs.
      ";\r\r\n[",
      "1. e4 ; a\r\r\ne5 ;\r\r\r\n2. Nf3 ; b\rc\n*",
      // Variations left open at the next game's tags, before the first move and after it.
      "(1. d4 (1. c4\n[White \"W\"]",
      "1. e4 (1. d4 {x} ; (\n[Event \"E\"]\n[White \"W\"]",
      // NUL bytes in a variation, where they would hide the start of the next game.
      Bytes("1. e4 (1. d4\n[Whi\0te d5) *"),
      Bytes("1. e4 (1. d4\n\0[White d5) *"),
  };
  for (const std::string& text : texts) {
    Game& game = TestGame(0);
    Game& again = TestGame(1);
    std::string out;
    PGNSource source(text);
    ASSERT_NE(source.Next(game, out), PGN_SCAN_END) << text;
    char* written = GameToString(game);
    PGNSource back(written);
    back.Next(again, out);
    EXPECT_EQ(Summary(again, game), Summary(game, game)) << text << "\nwritten as\n" << written;
    free(written);
  }
}

// A game whose input ends inside a variation or a comment is written closed: a game saved
// after it in the same file stays a game of its own.
TEST_F(PGNRoundTrip, GameEndingInsideAVariationLeavesTheNextGameApart) {
  for (const std::string text : {"1. e4 (1. d4 d5\n", "1. e4 (1. d4 {open\n", "1. e4 (1. d4 ((\n"}) {
    Game& game = TestGame(0);
    Game& next = TestGame(1);
    std::string out;
    PGNSource source(text);
    ASSERT_NE(source.Next(game, out), PGN_SCAN_END) << text;
    PGNSource second("[Event \"Next\"]\n\n1. d4 d5 *\n");
    ASSERT_EQ(second.Next(next, out), PGN_SCAN_COMPLETE);
    char* first_text = GameToString(game);
    char* next_text = GameToString(next);
    const std::string file = std::string(first_text) + "\n" + next_text;
    free(first_text);
    free(next_text);
    PGNSource back(file);
    Game& again = TestGame(2);
    back.Next(again, out);
    EXPECT_EQ(Summary(again, game), Summary(game, game)) << text << "\nwritten as\n" << file;
    ASSERT_NE(back.Next(again, out), PGN_SCAN_END) << file;
    EXPECT_EQ(Summary(again, next), Summary(next, next)) << file;
  }
}
