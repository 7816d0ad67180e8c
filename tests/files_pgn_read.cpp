// The PGN reader on small texts: tags, movetext tokens, comments and variations, the
// errors and where reading goes on after them, and tokens that cross a buffer refill.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "files/pgn.h"
#include "game/game_flow.h"
#include "tests/files_fixture.h"

namespace {

class PGNRead : public FilesTest {};

}  // namespace

TEST_F(PGNRead, TagsAndMoves) {
  Game& game = TestGame();
  PGNSource source("[Event \"A\"]\n[Site \"B\"]\n\n1. e4 e5 2. Nf3 1-0\n");
  EXPECT_EQ(source.Next(game), PGN_SCAN_COMPLETE);
  EXPECT_STREQ(game.event, "A");
  EXPECT_STREQ(game.site, "B");
  EXPECT_EQ(GameSAN(game), "e4 e5 Nf3");
  EXPECT_EQ(game.end_ply, 3);
  EXPECT_EQ(game.result, GAME_UNFINISHED);  // the token is not stored
  EXPECT_EQ(game.result_text, nullptr);
  EXPECT_EQ(source.Next(game), PGN_SCAN_END);
}

// The cases share one record, so a default also shows that the value of the case before is gone,
// as white_elo 0 after 2147483647. A rating too large for an int stops at that limit, "1-0 " with
// its trailing space is no result, and a backslash before a quote stays in the value. Tags without
// a field of their own go whole into other_tags, in the order read.
TEST_F(PGNRead, TagValues) {
  struct Case {
    const char* tags;
    const char* event;
    const char* other;
    int result;
    int white_elo;
  } cases[] = {
      {"[event \"lower\"]", "lower", nullptr, GAME_UNFINISHED, 0},
      {"[EVENT \"upper\"]", "upper", nullptr, GAME_UNFINISHED, 0},
      {"[Event \"\"]", "Computer Chess Game", nullptr, GAME_UNFINISHED, 0},
      {"[Event x\"]", "x", nullptr, GAME_UNFINISHED, 0},
      {"[Event \"the \\\"Opera\\\" game\"]", "the \\\"Opera\\\" game", nullptr, GAME_UNFINISHED, 0},
      {"[Event\t\"tab\"]", "tab", nullptr, GAME_UNFINISHED, 0},
      {"[Event \"a]b\"]", "a]b", nullptr, GAME_UNFINISHED, 0},
      {"[Event \"one\"]\n[Event \"two\"]", "two", nullptr, GAME_UNFINISHED, 0},
      {"[Result \"1-0\"]", "Computer Chess Game", nullptr, GAME_WHITE_WINS, 0},
      {"[Result \"0-1\"]", "Computer Chess Game", nullptr, GAME_BLACK_WINS, 0},
      {"[result \"1/2-1/2\"]", "Computer Chess Game", nullptr, GAME_DRAWN, 0},
      {"[Result \"1-0 \"]", "Computer Chess Game", nullptr, GAME_UNFINISHED, 0},
      {"[WhiteElo \"2055\"]", "Computer Chess Game", nullptr, GAME_UNFINISHED, 2055},
      {"[WHITEELO \"99999999999999\"]", "Computer Chess Game", nullptr, GAME_UNFINISHED, 2147483647},
      {"[WhiteElo \"\"]", "Computer Chess Game", nullptr, GAME_UNFINISHED, 0},
      {"[EventDate \"2001.01.05\"]\n[ECO \"D12\"]", "Computer Chess Game",
       "[EventDate \"2001.01.05\"]\n[ECO \"D12\"]\n", GAME_UNFINISHED, 0},
      {"[Event_2 \"x\"]", "Computer Chess Game", "[Event_2 \"x\"]\n", GAME_UNFINISHED, 0},
      {"[]\n[ ]\n[\t \t]", "Computer Chess Game", nullptr, GAME_UNFINISHED, 0},
  };
  for (const Case& c : cases) {
    Game& game = TestGame();
    std::string out;
    // The move after the tags shows that the reader leaves the tag section at the right place,
    // whatever the case put there.
    PGNSource source(std::string(c.tags) + "\n\n1. e4 *\n");
    EXPECT_EQ(source.Next(game, out), PGN_SCAN_COMPLETE) << c.tags;
    EXPECT_EQ(out, "") << c.tags;
    EXPECT_STREQ(game.event, c.event) << c.tags;
    EXPECT_EQ(TextOrNone(game.other_tags), TextOrNone(c.other)) << c.tags;
    EXPECT_EQ(game.result, c.result) << c.tags;
    EXPECT_EQ(game.white_elo, c.white_elo) << c.tags;
    EXPECT_EQ(GameSAN(game), "e4") << c.tags;
  }
}

TEST_F(PGNRead, NamedTagsSetTheirFields) {
  Game& game = TestGame();
  // None of these tags may also land in other_tags. The lone * completes a game without moves.
  PGNSource source(
      "[Event \"E\"]\n[Site \"S\"]\n[Date \"2012.02.11\"]\n[Round \"3.1\"]\n[White \"W\"]\n"
      "[Black \"B\"]\n[WhiteElo \"2700\"]\n[BlackElo \"2650\"]\n[WhiteTitle \"GM\"]\n"
      "[BlackTitle \"IM\"]\n\n*\n");
  EXPECT_EQ(source.Next(game), PGN_SCAN_COMPLETE);
  EXPECT_STREQ(game.event, "E");
  EXPECT_STREQ(game.site, "S");
  EXPECT_STREQ(game.date, "2012.02.11");
  EXPECT_STREQ(game.round, "3.1");
  EXPECT_STREQ(game.white, "W");
  EXPECT_STREQ(game.black, "B");
  EXPECT_EQ(game.white_elo, 2700);
  EXPECT_EQ(game.black_elo, 2650);
  EXPECT_STREQ(game.white_title, "GM");
  EXPECT_STREQ(game.black_title, "IM");
  EXPECT_EQ(game.other_tags, nullptr);
}

// A value without its closing quote: the line break goes to standard output and the
// whole next line is skipped.
TEST_F(PGNRead, BrokenTagLine) {
  Game& game = TestGame();
  std::string out;
  PGNSource source("[Event \"abc\n[Site \"B\"]\n[Round \"7\"]\n\n1. e4 *\n");
  EXPECT_EQ(source.Next(game, out), PGN_SCAN_COMPLETE);
  EXPECT_EQ(out, "\n");
  EXPECT_STREQ(game.event, "abc");
  // The Site line is the one lost to the missing quote; Round, a line further on, is read again.
  EXPECT_STRNE(game.site, "B");
  EXPECT_STREQ(game.round, "7");
  EXPECT_EQ(GameSAN(game), "e4");
}

TEST_F(PGNRead, MovetextTokens) {
  // Numbers and dots before a move are skipped without checking them: "12 e4" opens with e4. A
  // token starting with 0 may be castling or a result, as in "4. 0-0 0-1". GameSAN writes each
  // move afresh from the position, so "0-0" comes back as O-O and the unfounded check sign of Nf3+
  // is gone.
  struct Case {
    const char* text;
    const char* moves;
  } cases[] = {
      {"1.e4 e5 2.Nf3 *", "e4 e5 Nf3"},
      {"1. e4 1... e5 2. Nf3 2... Nc6 *", "e4 e5 Nf3 Nc6"},
      {"1. e4 1. ... e5 *", "e4 e5"},
      {"12 e4 *", "e4"},
      {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 0-1", "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O"},
      {"1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O 1-0", "e4 e5 Nf3 Nc6 Bc4 Bc5 O-O"},
      {"1. e4 1/2-1/2", "e4"},
      {"1. e4 0-1", "e4"},          // a result at the very end of the text
      {"1. e4! e5?! 2. Nf3+ *", "e4 e5 Nf3"},
      {"% an escape line\n1. e4 *", "e4"},
      {"1. e4\r\n\f\te5 *", "e4 e5"},
      {"\xef\xbb\xbf[Event \"x\"]\r\n\r\n1. e4 e5 *", "e4 e5"},  // a byte order mark
  };
  for (const Case& c : cases) {
    Game& game = TestGame();
    std::string out;
    PGNSource source(c.text);
    EXPECT_EQ(source.Next(game, out), PGN_SCAN_COMPLETE) << c.text;
    EXPECT_EQ(out, "") << c.text;
    EXPECT_EQ(GameSAN(game), c.moves) << c.text;
    EXPECT_EQ(source.Next(game), PGN_SCAN_END) << c.text;
  }
}

// Comments, glyphs and variations are stored as text with their delimiters: before the
// first move with the game, afterwards with the last move read.
TEST_F(PGNRead, CommentsGlyphsAndVariations) {
  struct Case {
    const char* text;
    const char* game_comment;
    const char* first;   // comment of the first move
    const char* second;  // comment of the second move
  } cases[] = {
      {"{start} 1. e4 e5 *", "{start}", nullptr, nullptr},
      {"1. e4 {a\r\nb} e5 *", nullptr, "{a\nb}", nullptr},
      {"1. e4 {a\rb\n\rc\n\nd} e5 *", nullptr, "{a\nb\nc\n\nd}", nullptr},
      {"1. e4 ; good move\r\ne5 ;x\n*", nullptr, "; good move\n", ";x\n"},
      {"1. e4 $1 e5 $14 $DEF *", nullptr, "$1", "$14$DEF"},
      {"1. e4 {one} {two} e5 *", nullptr, "{one}{two}", nullptr},
      {"1. e4 (1. d4 (1. c4) d5) e5 *", nullptr, "(1. d4 (1. c4) d5)", nullptr},
      {"1. e4 (1. d4 [%clk 0:01]) e5 *", nullptr, "(1. d4 [%clk 0:01])", nullptr},
      // Brackets inside a comment of a variation do not count.
      {"1. e4 (1. d4 {unmatched (} d5) e5 *", nullptr, "(1. d4 {unmatched (} d5)", nullptr},
      {"1. e4 (1. d4 ; a (\n d5) e5 *", nullptr, "(1. d4 ; a (\n d5)", nullptr},
      {"1. e4 (1. d4\r\nd5) e5 *", nullptr, "(1. d4\r\nd5)", nullptr},
      // Every CR before the line break of a ; comment goes with it; a CR inside stays.
      {"1. e4 ;\r\r\ne5 ; a\rb\r\r\r\n*", nullptr, ";\n", "; a\rb\n"},
  };
  for (const Case& c : cases) {
    Game& game = TestGame();
    std::string out;
    PGNSource source(c.text);
    EXPECT_EQ(source.Next(game, out), PGN_SCAN_COMPLETE) << c.text;
    EXPECT_EQ(out, "") << c.text;
    EXPECT_EQ(GameSAN(game), "e4 e5") << c.text;
    EXPECT_EQ(TextOrNone(game.comment), TextOrNone(c.game_comment)) << c.text;
    EXPECT_EQ(TextOrNone(game.moves[0].comment), TextOrNone(c.first)) << c.text;
    EXPECT_EQ(TextOrNone(game.moves[1].comment), TextOrNone(c.second)) << c.text;
  }
}

// Stored texts are C strings: NUL bytes in them are left out, and the comment keeps its end.
TEST_F(PGNRead, NulBytesInTexts) {
  Game& game = TestGame();
  static const char kText[] = "[Event \"a\0b\"]\n\n1. e4 ; x\0y\ne5 {p\0q} *";
  // The explicit length keeps the inner NULs, where a plain const char* would end at the first
  // one; the - 1 drops only the literal's own terminator.
  PGNSource source(std::string(kText, sizeof kText - 1));
  EXPECT_EQ(source.Next(game), PGN_SCAN_COMPLETE);
  EXPECT_STREQ(game.event, "ab");
  EXPECT_STREQ(game.moves[0].comment, "; xy\n");
  EXPECT_STREQ(game.moves[1].comment, "{pq}");

  // Values left empty once their NUL bytes are gone store nothing, as an empty value does:
  // a game written out and read again keeps its tags.
  static const char kEmpty[] = "[ECO \0\"x\"]\n[Opening \"\0\"]\n[Site \"\0\"]\n\n1. e4 *";
  PGNSource empty(std::string(kEmpty, sizeof kEmpty - 1));
  Game& other = TestGame();
  EXPECT_EQ(empty.Next(other), PGN_SCAN_COMPLETE);
  EXPECT_EQ(other.other_tags, nullptr);
}

// A backslash escapes the next byte that is no NUL, but never a line break: one with
// nothing to escape on its line is left out, and the line break ends the value as it
// does without the backslash.
TEST_F(PGNRead, BackslashesInTagValues) {
  struct Case {
    std::string tags;
    const char* event;
    const char* site;
    const char* other;
    const char* out;
  } cases[] = {
      {"[Event \"a\\\\b\"]", "a\\\\b", nullptr, nullptr, ""},
      // An escaped quote: the line has no closing quote, and the next line is skipped.
      {"[Event \"C:\\\"]\n[Site \"S\"]", "C:\\\"]", nullptr, nullptr, "\n"},
      {Bytes("[Event \"x\\\0\0y\"]"), "x\\y", nullptr, nullptr, ""},
      {Bytes("[Event \"x\\\0\"]\n[Site \"S\"]"), "x\\\"]", nullptr, nullptr, "\n"},
      {Bytes("[F \\\0\r\n"), "Computer Chess Game", nullptr, nullptr, ""},
      {"[Event x\\\n[Site \"S\"]\n[ECO \"E\"]", "x", nullptr, "[ECO \"E\"]\n", "\n"},
      {"[Event \"x\\\r\n[Site \"S\"]", "x", "S", nullptr, ""},
      {"[ECO \"E\\\n[Site \"S\"]\n[Round \"R\"]", "Computer Chess Game", nullptr,
       "[ECO \"E\"]\n", "\n"},
  };
  for (const Case& c : cases) {
    Game& game = TestGame();
    std::string out;
    PGNSource source(c.tags + "\n\n1. e4 *\n");
    EXPECT_EQ(source.Next(game, out), PGN_SCAN_COMPLETE) << c.tags;
    EXPECT_EQ(out, c.out) << c.tags;
    EXPECT_STREQ(game.event, c.event) << c.tags;
    if (c.site) {
      EXPECT_STREQ(game.site, c.site) << c.tags;
    }
    EXPECT_EQ(TextOrNone(game.other_tags), TextOrNone(c.other)) << c.tags;
    EXPECT_EQ(GameSAN(game), "e4") << c.tags;
  }
}

// NUL bytes are left out of a variation's text, and they do not hide or make the start of
// the next game either: read back, the text kept ends the variation at the same place.
TEST_F(PGNRead, NulBytesInAVariation) {
  const std::string next_game[] = {
      Bytes("1. e4 (1. d4\n[Whi\0\0te \"W\"]\n\n1. c4 *"),
      Bytes("1. e4 (1. d4\n\0\0[White \"W\"]\n\n1. c4 *"),
      Bytes("1. e4 (1. d4\n\0[\0W\0h\0i\0t\0e \"W\"]\n\n1. c4 *"),
  };
  for (const std::string& text : next_game) {
    Game& game = TestGame();
    PGNSource source(text);
    EXPECT_EQ(source.Next(game), PGN_SCAN_COMPLETE) << text;
    EXPECT_EQ(GameSAN(game), "e4") << text;
    EXPECT_STREQ(game.moves[0].comment, "(1. d4\n)") << text;
    EXPECT_EQ(source.Next(game), PGN_SCAN_COMPLETE) << text;
    EXPECT_STREQ(game.white, "W") << text;
    EXPECT_EQ(GameSAN(game), "c4") << text;
  }
  Game& game = TestGame();
  PGNSource source(Bytes("1. e4 (1. d4 \0[White x\n\0) e5 *"));
  EXPECT_EQ(source.Next(game), PGN_SCAN_COMPLETE);
  EXPECT_EQ(GameSAN(game), "e4 e5");
  EXPECT_STREQ(game.moves[0].comment, "(1. d4 [White x\n)");
}

// The message of each bad token; the game ends in error.
TEST_F(PGNRead, BadTokens) {
  // One character over the limit: LongestAcceptedTokens reads a name of 78. The FEN below has 56
  // characters, and 27 spaces bring it to 83.
  const std::string long_name(79, 'n');
  const std::string fen83 = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" + std::string(27, ' ');
  struct Case {
    // Characters that cannot be printed appear as \x and two hex digits. Eight characters are too
    // long for a move, though O-O-O!? with seven is read in the next test. The length is tested
    // before the move is looked up: Nbxd7+!? is illegal here as well but reported as too long. The
    // explicit 9 keeps the NUL inside that text.
    std::string text;
    std::string out;
  } cases[] = {
      {"1. e4 ) *", "Illegal character ) in input stream.\n"},
      {"1. e4 } *", "Illegal character } in input stream.\n"},
      {"1. e4 . e5 *", "Illegal character . in input stream.\n"},
      {"1. e4 $ *", "Illegal character $ in input stream.\n"},
      {std::string("1. e4 \0 *", 9), "Illegal character \\x00 in input stream.\n"},
      {"1. e4 \x1b *", "Illegal character \\x1b in input stream.\n"},
      {"1. e5 *", "Illegal move: e5\n"},
      {"1. Nbxd7+!? *", "Error: move too long: Nbxd7+!?\n"},
      {"1. exd8=Q+! *", "Error: move too long: exd8=Q+!\n"},
      {"[" + long_name + " \"x\"]\n*", "Error, tagname too long: " + long_name + "\n"},
      {"[@Event \"x\"]\n*", "Bad character as tag name: @\n"},
      {"[x]\n*", "Bad character as tag separator: ]\n"},
      {"[Event\"x\"]\n*", "Bad character as tag separator: \"\n"},
      {"[Event\r\n*", "Bad character as tag separator: \\x0d\n"},
      {"[FEN \"" + fen83 + "\"]\n*", "Error: FEN too long: " + fen83 + "\n"},
  };
  for (const Case& c : cases) {
    Game& game = TestGame();
    std::string out;
    PGNSource source(c.text);
    EXPECT_EQ(source.Next(game, out), PGN_SCAN_ERROR) << c.text;
    EXPECT_EQ(out, c.out) << c.text;
  }
}

TEST_F(PGNRead, LongestAcceptedTokens) {
  const std::string name(78, 'n');
  Game& game = TestGame();
  std::string out;
  PGNSource source("[" + name + " \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. d4 "
                   "exd4 6. Qxd4 Qxd4 7. Nxd4 Bd7 8. Nc3 O-O-O!? *");
  EXPECT_EQ(source.Next(game, out), PGN_SCAN_COMPLETE);
  EXPECT_EQ(out, "");
  EXPECT_STREQ(game.other_tags, ("[" + name + " \"x\"]\n").c_str());
  // Eight moves by each side from ply 0, the last one O-O-O!? with seven characters.
  EXPECT_EQ(game.end_ply, 16);
}

// After an error the reader goes on just after the bad token, with a new game from the
// start position, until it comes to the next game.
TEST_F(PGNRead, IllegalMoveThenGoodGame) {
  Game& game = TestGame();
  std::string out;
  PGNSource source(
      "[Event \"bad\"]\n\n1. e4 e5 2. Ke3 Nf6 3. d4 1-0\n\n"
      "[Event \"good\"]\n\n1. d4 d5 *\n");
  // Four scans for two games. The first stops at Ke3 and keeps e4 e5; the second starts a new game
  // at Nf6, which White cannot play; the third reads "3. d4 1-0" as a game of one move; the fourth
  // gets the good game with its own tags.
  EXPECT_EQ(source.Next(game, out), PGN_SCAN_ERROR);
  EXPECT_EQ(out, "Illegal move: Ke3\n");
  EXPECT_STREQ(game.event, "bad");
  EXPECT_EQ(GameSAN(game), "e4 e5");
  EXPECT_EQ(source.Next(game, out), PGN_SCAN_ERROR);
  EXPECT_EQ(out, "Illegal move: Nf6\n");
  EXPECT_EQ(source.Next(game, out), PGN_SCAN_COMPLETE);  // "3. d4 1-0" from the start
  EXPECT_EQ(GameSAN(game), "d4");
  EXPECT_EQ(source.Next(game, out), PGN_SCAN_COMPLETE);
  EXPECT_STREQ(game.event, "good");
  EXPECT_EQ(GameSAN(game), "d4 d5");
  EXPECT_EQ(source.Next(game), PGN_SCAN_END);
}

TEST_F(PGNRead, GameEndsAtTheNextTagsWithoutAResult) {
  Game& game = TestGame();
  // A tag after moves ends the game as well as a result does, and the bracket is not lost: the
  // second scan still reads Event.
  PGNSource source("1. e4 e5\n[Event \"x\"]\n1. d4 *");
  EXPECT_EQ(source.Next(game), PGN_SCAN_COMPLETE);
  EXPECT_EQ(GameSAN(game), "e4 e5");
  EXPECT_EQ(source.Next(game), PGN_SCAN_COMPLETE);
  EXPECT_STREQ(game.event, "x");
  EXPECT_EQ(GameSAN(game), "d4");
}

// A variation never closed runs up to a "[White" that starts a line: the next game. The
// text kept closes it, and every variation open inside it, so that the game written out
// reads back the same.
TEST_F(PGNRead, VariationLeftOpen) {
  Game& game = TestGame();
  PGNSource source(
      "[White \"A\"]\n\n1. e4 (1. d4 d5 (1... e5\n\n[Event \"lost\"]\n[white \"B\"]\n"
      "[Black \"C\"]\n\n1. c4 *\n");
  EXPECT_EQ(source.Next(game), PGN_SCAN_COMPLETE);
  EXPECT_STREQ(game.white, "A");
  EXPECT_EQ(GameSAN(game), "e4");
  EXPECT_STREQ(game.moves[0].comment, "(1. d4 d5 (1... e5\n\n[Event \"lost\"]\n))");
  EXPECT_EQ(source.Next(game), PGN_SCAN_COMPLETE);
  EXPECT_STREQ(game.white, "B");
  EXPECT_STREQ(game.black, "C");
  EXPECT_EQ(GameSAN(game), "c4");
}

TEST_F(PGNRead, FenTagWithBlackToMove) {
  Game& game = TestGame();
  PGNSource source(
      "[FEN \"rnbqkbnr/pp2pppp/2p5/3p4/3PP3/5P2/PPP3PP/RNBQKBNR b KQkq - 0 3\"]\n"
      "[SetUp \"1\"]\n\n3... dxe4 4. fxe4 e5 *\n");
  EXPECT_EQ(source.Next(game), PGN_SCAN_COMPLETE);
  EXPECT_STREQ(game.fen, "rnbqkbnr/pp2pppp/2p5/3p4/3PP3/5P2/PPP3PP/RNBQKBNR b KQkq - 0 3");
  // Move 3 with Black to move is ply 2 * (3 - 1) + 1 = 5, and three moves bring the end to 8.
  EXPECT_EQ(game.start_ply, 5);
  EXPECT_EQ(game.end_ply, 8);
  EXPECT_EQ(GameSAN(game), "dxe4 fxe4 e5");
  EXPECT_STREQ(game.other_tags, "[SetUp \"1\"]\n");
}

TEST_F(PGNRead, EndOfInput) {
  // PGN_SCAN_END means that no part of a game was found: blanks and escape lines do not count.
  // Once a tag or move has been read, running out of text before a termination is an error, but
  // the moves read so far stay in the record.
  struct Case {
    const char* text;
    PGNScanResult first;
    const char* moves;
  } cases[] = {
      {"", PGN_SCAN_END, ""},
      {"\n\n  % only an escape line\n\t\n", PGN_SCAN_END, ""},
      {"1. d4 d5 2. c4 e6", PGN_SCAN_ERROR, "d4 d5 c4 e6"},
      {"[Event \"x\"]\n", PGN_SCAN_ERROR, ""},
      {"1. d4 {never closed", PGN_SCAN_ERROR, "d4"},
      {"1. d4 (1. e4", PGN_SCAN_ERROR, "d4"},
  };
  for (const Case& c : cases) {
    Game& game = TestGame();
    // A fresh game with a marked event: a scan that finds nothing must leave the record as it is.
    GameNew(game);
    my_string_set(&game.event, "kept");
    PGNSource source(c.text);
    EXPECT_EQ(source.Next(game), c.first) << c.text;
    EXPECT_EQ(GameSAN(game), c.moves) << c.text;
    if (c.first == PGN_SCAN_END) {
      EXPECT_STREQ(game.event, "kept") << c.text;  // untouched
    }
    // Input that ended in an error also gives PGN_SCAN_END next, so a loop over the games
    // terminates.
    EXPECT_EQ(source.Next(game), PGN_SCAN_END) << c.text;
  }
}

// 700 legal plies: the record takes 600, the game is reported and the rest of it read
// past, so the next game is read as it stands.
TEST_F(PGNRead, GameLongerThanTheRecord) {
  std::string text = "[Event \"long\"]\n\n";
  // Four plies return the knights to their start, so each round is legal again: 175 * 4 = 700
  // plies. No move numbers are needed.
  for (int i = 0; i < 175; i++) text += "Nf3 Nf6 Ng1 Ng8 ";
  text += "{end} 1/2-1/2\n\n[Event \"next\"]\n\n1. e4 *\n";
  Game& game = TestGame();
  std::string out;
  PGNSource source(text);
  EXPECT_EQ(source.Next(game, out), PGN_SCAN_ERROR);
  EXPECT_EQ(out, "Error: game too long: more than 600 half-moves\n");
  EXPECT_EQ(game.end_ply - game.start_ply, GAME_MAX_MOVES);
  // The plies left over, {end} and the result are all gone by now; otherwise they would come back
  // as another game.
  EXPECT_EQ(source.Next(game, out), PGN_SCAN_COMPLETE);
  EXPECT_EQ(out, "");
  EXPECT_STREQ(game.event, "next");
  EXPECT_EQ(GameSAN(game), "e4");
}

// The same games with every token in turn across the end of the first buffer fill.
TEST_F(PGNRead, TokensAcrossARefill) {
  const std::string games =
      "1. e4 e5 1/2-1/2\n[White \"W\"]\n[Event \"0123456789\"]\n\n1. d4 (1. c4 {x}\n"
      "[White \"X\"]\n\n1. Nf3 $12 {a\r\nb} ; c\r\n0-1\n";
  for (int shift = 0; shift < static_cast<int>(games.size()) + 2; shift++) {
    std::string text = "{" + std::string(PGN_READ_SIZE - shift, 'x') + "}\n" + games;
    Game& game = TestGame();
    PGNSource source(text);
    ASSERT_EQ(source.Next(game), PGN_SCAN_COMPLETE) << shift;
    EXPECT_EQ(GameSAN(game), "e4 e5") << shift;
    EXPECT_EQ(strlen(game.comment), PGN_READ_SIZE - shift + 2u) << shift;
    ASSERT_EQ(source.Next(game), PGN_SCAN_COMPLETE) << shift;
    EXPECT_STREQ(game.white, "W") << shift;
    EXPECT_STREQ(game.event, "0123456789") << shift;
    EXPECT_STREQ(game.moves[0].comment, "(1. c4 {x}\n)") << shift;
    ASSERT_EQ(source.Next(game), PGN_SCAN_COMPLETE) << shift;
    EXPECT_STREQ(game.white, "X") << shift;
    EXPECT_EQ(GameSAN(game), "Nf3") << shift;
    EXPECT_STREQ(game.moves[0].comment, "$12{a\nb}; c\n") << shift;
    EXPECT_EQ(source.Next(game), PGN_SCAN_END) << shift;
  }
}
