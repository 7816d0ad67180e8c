// Move notation: SAN and coordinate writing, reading typed moves with every error number,
// the move-shape test, and the round trip of every legal move through both notations.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/fen.h"
#include "moves/generate.h"
#include "moves/move.h"
#include "moves/notation.h"
#include "settings/log.h"
#include "tests/support/e2e.h"

namespace {

// Tests writing moves as SAN and as coordinates and reading typed moves back. The broad check is a
// round trip: moves from the legal list are written in both notations, read again and compared
// with the list entry, in a position and one move deeper. Tables of fixed cases then pin down
// exact texts and error numbers, and further tests cover messages, the log, odd input, list lookup
// and sequences. San, Lan and Parse wrap the calls under test. Writing and reading must leave the
// board unchanged, as the loops go on using it.
constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The six usual perft positions.
const char* const kPerftPositions[] = {
    kStart,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
};

class Notation : public ::testing::Test {
 protected:
  // GoogleTest runs this once before the first test of the class, so the shared tables are filled
  // before a position is read.
  static void SetUpTestSuite() { BoardInitTables(); }

  Board Read(const char* fen) {
    Board b;
    EXPECT_EQ(BoardFromFen(b, fen), 0) << fen;
    return b;
  }
};

// The legal move with this coordinate text; 0 when there is none.
Move LegalMove(Board& b, const char* lan) {
  MoveList list;
  GenMoves(b, list);
  for (int i = 0; i < list.count; i++) {
    char text[MoveLANSize];
    MoveToLAN(list.moves[i].move, text);
    // The whole text has to match, so "e7e8" does not find e7e8q. The entry is returned as
    // generated, captured piece included, which MoveBuild alone would not give.
    if (strcmp(text, lan) == 0) return list.moves[i].move;
  }
  return 0;
}

std::string San(Board& b, Move m) {
  char text[MoveSANSize];
  // The board must be the position before the move: the other pieces that reach the square decide
  // whether the origin is named.
  MoveToSAN(b, m, text);
  return text;
}

std::string Lan(Move m) {
  char text[MoveLANSize];
  MoveToLAN(m, text);
  return text;
}

// Parses without printing anything to the test's output.
int Parse(Board& b, Move& m, const char* text, std::string* printed = nullptr) {
  // Standard output is caught only between these two calls. GoogleTest allows one capture at a
  // time, so Parse must not run inside another.
  testing::internal::CaptureStdout();
  int error = MoveFromString(b, m, text);
  std::string out = testing::internal::GetCapturedStdout();
  if (printed) *printed = out;
  return error;
}

// Every legal move written in SAN and in coordinates reads back as itself, and writing
// leaves the board as it was.
void ExpectMovesReadBack(Board& b, const std::string& where) {
  Board before;
  BoardCopy(before, b);
  MoveList list;
  GenMoves(b, list);
  for (int i = 0; i < list.count; i++) {
    Move m = list.moves[i].move;
    std::string san = San(b, m), lan = Lan(m);
    ASSERT_EQ(BoardIsEqual(before, b), 0) << where << " after writing " << san;
    // No legal move has this value, so a reader that reports success without setting the move is
    // noticed.
    Move got = -1;
    // A failed ASSERT leaves only this function; the callers test HasFatalFailure to stop their
    // own loops.
    ASSERT_EQ(Parse(b, got, san.c_str()), 0) << where << " SAN " << san << " of " << lan;
    EXPECT_EQ(got, m) << where << " SAN " << san;
    got = -1;
    ASSERT_EQ(Parse(b, got, lan.c_str()), 0) << where << " coordinates " << lan;
    EXPECT_EQ(got, m) << where << " coordinates " << lan;
  }
}

// The moves of the position and of every position one legal move later.
void ExpectTreeReadsBack(const std::string& fen) {
  Board b;
  ASSERT_EQ(BoardFromFen(b, fen.c_str()), 0) << fen;
  ExpectMovesReadBack(b, fen);
  MoveList list;
  GenMoves(b, list);
  for (int i = 0; i < list.count; i++) {
    Move m = list.moves[i].move;
    UndoRecord undo;
    MoveMakeS(b, m, undo);
    ExpectMovesReadBack(b, fen + " after " + Lan(m));
    // The list belongs to the position as it was read, so the move is undone before the next one
    // is played.
    MoveUnMakeS(b, undo);
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST_F(Notation, EveryMoveOfTheUsualPerftPositionsReadsBack) {
  for (const char* fen : kPerftPositions) {
    ExpectTreeReadsBack(fen);
    if (HasFatalFailure()) return;
  }
}

TEST_F(Notation, EveryMoveOfThePerftSuiteReadsBack) {
  VEX_NEED_TESTDATA(path, "perft.epd");
  std::ifstream in(path);
  std::string line;
  int positions = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // What follows the first semicolon is not part of the position; a line without one is used
    // whole, since find then returns npos.
    ExpectTreeReadsBack(line.substr(0, line.find(';')));
    if (HasFatalFailure()) return;
    positions++;
  }
  // With a missing or empty file the loop would not run and nothing would fail, so a minimum is
  // asked for.
  EXPECT_GT(positions, 100);
}

struct SanCase {
  const char* fen;
  const char* lan;
  const char* san;
};

TEST_F(Notation, SanOfMoves) {
  // Queens on a1, a3 and c1 all reach c3. The one on a1 shares its file with a3 and its rank with
  // c1 and needs both, Qa1c3; c1 is alone on its file, Qcc3; a3 shares the file but not the rank,
  // Q3c3. Castling long against a king on d8 puts the rook on d1 with check, and the text is still
  // O-O-O.
  const SanCase cases[] = {
      {kStart, "g1f3", "Nf3"},
      {kStart, "e2e4", "e4"},
      // Origin file, origin rank, and both when three pieces reach the square.
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1c3", "Qa1c3"},
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1c3", "Qcc3"},
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a3c3", "Q3c3"},
      // A pinned knight still makes the other one name its file.
      {"4r2k/8/8/8/8/8/2N1N3/4K3 w - - 0 1", "c2d4", "Ncd4"},
      // Captures, en passant, promotions.
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4d5", "exd5"},
      {"rnbqkbnr/ppp2ppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", "e5d6", "exd6"},
      {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q+"},
      {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e8=N"},
      {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8r", "exd8=R+"},
      {"4k3/8/8/8/8/8/5p2/3K2N1 b - - 0 1", "f2g1b", "fxg1=B"},
      {"4k3/8/8/8/8/8/5p2/3K2N1 b - - 0 1", "f2f1q", "f1=Q+"},
      {"r3k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d1", "Kd1"},
      // Check and mate signs; castling never carries one.
      {"6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1", "a1a8", "Ra8#"},
      {"6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1", "a1a7", "Ra7"},
      {"6k1/5pp1/8/8/8/8/8/R3K3 w Q - 0 1", "a1a8", "Ra8+"},
      {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O"},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O"},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8", "O-O-O"},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8", "O-O"},
      {"rnbqkbnr/ppppp2p/8/5pp1/4P3/8/PPPP1PPP/RNBQKBNR w KQkq g6 0 3", "d1h5", "Qh5#"},
      {"8/8/8/8/2pP4/8/4K3/k7 b - d3 0 1", "c4d3", "cxd3+"},
  };
  for (const SanCase& c : cases) {
    Board b = Read(c.fen);
    Move m = LegalMove(b, c.lan);
    ASSERT_NE(m, 0) << c.fen << " " << c.lan;
    EXPECT_EQ(San(b, m), c.san) << c.fen << " " << c.lan;
  }
  Board b = Read(kStart);
  EXPECT_EQ(San(b, 0), "nomove");
  EXPECT_EQ(San(b, MoveNull), "null");
}

TEST_F(Notation, CoordinateText) {
  EXPECT_EQ(Lan(0), "nomove");
  EXPECT_EQ(Lan(MoveNull), "null");
  EXPECT_EQ(Lan(MoveBuild(E2, E4)), "e2e4");
  EXPECT_EQ(Lan(MoveBuild(E7, D8, knight)), "e7d8n");
  EXPECT_EQ(Lan(MoveWhiteCastleKing), "e1g1");
  EXPECT_EQ(Lan(MoveBlackCastleQueen), "e8c8");
  EXPECT_STREQ(AlgbrMove(MoveBuild(A7, A8, queen)), "a7a8q");
}

// lan is looked up in the legal list of the same position, which gives the expected value in full.
// With a null lan, the error number must match and the move must come back as 0.
struct ParseCase {
  const char* fen;
  const char* text;
  const char* lan;  // expected move, or null for an error
  int error;
};

TEST_F(Notation, ReadingTypedMoves) {
  const char* two_knights = "rnbqkbnr/pppppppp/8/8/8/5N2/PPP1PPPP/RNBQKB1R w KQkq - 0 1";
  // Here e4xd5 and e6xd7 are both captures from the e-file to the d-file.
  const char* d_pawns = "4k3/3p4/4P3/3p4/4P3/8/8/4K3 w - - 0 1";
  const char* promote = "3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1";
  const char* e4d5 = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
  const char* castles = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
  // Errors 1 and 2 are for pawn captures given by files alone, with none or several that fit; 4
  // and 3 say the same of piece moves, 6 and 5 of captures given by piece types, such as NxP. 9
  // and 10 are castling short and long when it is not possible, 11 a coordinate move that is not
  // legal, 12 a promotion letter on a move that does not promote, and 14 a promoting push that
  // lacks one.
  const ParseCase cases[] = {
      // Forms that all name the same move.
      {kStart, "Nf3", "g1f3", 0},
      {kStart, "g1f3", "g1f3", 0},
      {kStart, "Ngf3", "g1f3", 0},
      {kStart, "N1f3", "g1f3", 0},
      {kStart, "Ng1f3", "g1f3", 0},
      {kStart, "nf3", "g1f3", 0},
      {kStart, "Nf3+!?", "g1f3", 0},
      {kStart, " N f 3 ", "g1f3", 0},
      {kStart, "e4", "e2e4", 0},
      {kStart, "e2e4", "e2e4", 0},
      {kStart, "e3", "e2e3", 0},
      {kStart, "Pe4", "e2e4", 0},
      {kStart, "e4!", "e2e4", 0},
      {e4d5, "exd5", "e4d5", 0},
      {e4d5, "exd", "e4d5", 0},
      {e4d5, "ed5", "e4d5", 0},
      {e4d5, "ed", "e4d5", 0},
      {e4d5, "PxP", "e4d5", 0},
      {"rnbqkbnr/ppp2ppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", "ed", "e5d6", 0},
      {"rnbqkbnr/ppp2ppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", "exd6", "e5d6", 0},
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=Q", "e7e8q", 0},
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8Q", "e7e8q", 0},
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8n", "e7e8n", 0},
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e7e8q", 0},
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8Q", "e7e8q", 0},
      {promote, "exd8=R+", "e7d8r", 0},
      {promote, "edq", "e7d8q", 0},
      {castles, "O-O", "e1g1", 0},
      {castles, "o-o", "e1g1", 0},
      {castles, "0-0", "e1g1", 0},
      {castles, "O-O-O", "e1c1", 0},
      {castles, "0-0-0+", "e1c1", 0},
      {castles, "Kg1", "e1g1", 0},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", "O-O-O", "e8c8", 0},
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "Qa1c3", "a1c3", 0},
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "Q3c3", "a3c3", 0},
      {"6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1", "Ra8#", "a1a8", 0},
      // Every error.
      {kStart, "ed", nullptr, 1},
      {kStart, "hg", nullptr, 1},
      {d_pawns, "ed", nullptr, 2},
      {two_knights, "Nd2", nullptr, 3},
      {kStart, "Nd4", nullptr, 4},
      {kStart, "N", nullptr, 4},
      {kStart, "Nhf3", nullptr, 4},
      {"4k3/8/8/1p1p4/8/2N5/8/4K3 w - - 0 1", "NxP", nullptr, 5},
      {kStart, "NxP", nullptr, 6},
      {"4k3/8/8/1p1p4/8/2N5/8/4K3 w - - 0 1", "QxP", nullptr, 6},
      {kStart, "NxBe", nullptr, 7},
      {kStart, "NPQQ", nullptr, 7},
      {kStart, "e2-e4", nullptr, 7},
      {kStart, "e5", nullptr, 7},
      {kStart, "", nullptr, 7},
      {kStart, "a", nullptr, 7},
      {kStart, "Z9", nullptr, 7},
      {kStart, "O-O-O-O", nullptr, 7},
      {promote, "ed", nullptr, 8},
      {promote, "edk", nullptr, 8},
      {kStart, "O-O", nullptr, 9},
      {kStart, "O-O-O", nullptr, 10},
      {kStart, "e2e5", nullptr, 11},
      {kStart, "e7e5", nullptr, 11},
      {kStart, "e3q", nullptr, 12},
      {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8", nullptr, 14},
      {"rnbqkbnr/pppppppp/8/8/8/4n3/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4", nullptr, 15},
      {kStart, "ed3", nullptr, 16},
      {kStart, "ab1", nullptr, 16},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "ab8", nullptr, 16},
  };
  for (const ParseCase& c : cases) {
    Board b = Read(c.fen);
    Board before;
    BoardCopy(before, b);
    // Preset to a value that is neither a move nor 0, so the 0 expected after an error has to come
    // from the reader.
    Move m = -1;
    int error = Parse(b, m, c.text);
    EXPECT_EQ(error, c.error) << c.fen << " \"" << c.text << "\"";
    if (c.lan) {
      EXPECT_EQ(Lan(m), c.lan) << c.fen << " \"" << c.text << "\"";
      EXPECT_EQ(m, LegalMove(b, c.lan)) << "the legal-list entry itself, captured piece included";
    } else {
      EXPECT_EQ(m, 0) << c.text;
    }
    EXPECT_EQ(BoardIsEqual(before, b), 0) << c.text;
  }
}

TEST_F(Notation, AmbiguityAndCaptureSearchMessages) {
  Board b = Read("rnbqkbnr/pppppppp/8/8/8/5N2/PPP1PPPP/RNBQKB1R w KQkq - 0 1");
  Move m;
  std::string printed;
  EXPECT_EQ(Parse(b, m, "N d2", &printed), 3);
  // The text appears twice, as typed and as the reader has stripped it: the space goes here, the x
  // in the next case.
  EXPECT_EQ(printed, "Ambiguous move: N d2 Nd2\n");

  b = Read("4k3/3p4/4P3/3p4/4P3/8/8/4K3 w - - 0 1");
  EXPECT_EQ(Parse(b, m, "exd", &printed), 2);
  EXPECT_EQ(printed, "Ambiguous move: exd ed\n");

  b = Read("4k3/8/8/1p1p4/8/2N5/8/4K3 w - - 0 1");
  EXPECT_EQ(Parse(b, m, "NxP", &printed), 5);
  // One mark is printed for each capture tried: the c3 knight can take on b5 and on d5, giving two
  // Y, and two make the text ambiguous.
  EXPECT_EQ(printed, "Y  Y  Ambiguous move: NxP NP\n");
  // Knights h1 and c3 (in that order) against the pawn d5: one of the two captures exists.
  b = Read("4k3/8/8/3p4/8/2N5/8/4K2N w - - 0 1");
  EXPECT_EQ(Parse(b, m, "NP", &printed), 0);
  EXPECT_EQ(printed, "N  Y  \n");  // the line ends: the next reply must not be glued to it
  EXPECT_EQ(Lan(m), "c3d5");
}

// Console output is off in these tests, so the error report and the board are in the log.
TEST_F(Notation, ErrorReportGoesToTheLogWithTheBoard) {
  // mkdtemp writes the generated name over the X characters, so this has to be an array that can
  // be changed, not a pointer to a literal.
  char dir[] = "/tmp/vexchess-notation-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/log";
  LogSetFile(LogDefault, path.c_str());
  LogSetState(LogDefault, 1);
  Board b = Read(kStart);
  Move m;
  std::string printed;
  EXPECT_EQ(Parse(b, m, "O-O", &printed), 9);
  LogSetState(LogDefault, 0);
  std::ifstream in(path);
  std::stringstream log;
  log << in.rdbuf();
  EXPECT_EQ(printed, "");
  EXPECT_TRUE(contains(log.str(), "Move parsing error=9\n")) << log.str();
  EXPECT_TRUE(contains(log.str(), "FEN=" + std::string(kStart) + "\n")) << log.str();
  EXPECT_TRUE(contains(log.str(), "r n b q k b n r \n")) << log.str();
  remove(path.c_str());
  rmdir(dir);
}

// No text, however long or odd, is read past its end or makes the reader write past its
// own buffers; long texts are judged by their whole length.
TEST_F(Notation, LongAndOddTextsAreHandled) {
  Board b = Read(kStart);
  Move m;
  std::string trailing = "Nf3" + std::string(5000, '!');
  EXPECT_EQ(Parse(b, m, trailing.c_str()), 0);
  EXPECT_EQ(Lan(m), "g1f3");
  std::string spaced = "e" + std::string(3000, ' ') + "4";
  EXPECT_EQ(Parse(b, m, spaced.c_str()), 0);
  EXPECT_EQ(Lan(m), "e2e4");
  // Only a five-character coordinate move carries a promotion letter.
  std::string longer = "e2e4" + std::string(200, 'q');
  EXPECT_EQ(Parse(b, m, longer.c_str()), 0);
  EXPECT_EQ(Lan(m), "e2e4");
  std::string castle = "O-O" + std::string(100, '-');
  EXPECT_EQ(Parse(b, m, castle.c_str()), 7);
  std::string ambiguous = "ed" + std::string(300, 'z');
  Board pawns = Read("4k3/3p4/4P3/3p4/4P3/8/8/4K3 w - - 0 1");
  std::string printed;
  EXPECT_EQ(Parse(pawns, m, ambiguous.c_str(), &printed), 2);
  // The typed text has 302 characters, so the limit is 402. A message with two full copies of it
  // would be longer than that.
  EXPECT_LT(printed.size(), ambiguous.size() + 100);
  // Where char is signed, \x80 is a negative value, which the C character functions are not
  // defined for unless it is converted to unsigned char first.
  const char odd[] = {'\x80', '\xff', 'e', '\x01', '4', '\0'};
  EXPECT_EQ(Parse(b, m, odd), 7);
  EXPECT_EQ(Parse(b, m, nullptr), 7);
  EXPECT_EQ(m, 0);
}

TEST_F(Notation, ShapeOfAMove) {
  // No board is given, so only the shape counts: R1 and Kx pass though they name no complete move.
  // Piece letters must be capitals here, while the reader also takes nf3.
  struct {
    const char* text;
    int like;
  } cases[] = {
      {"e4", 1},   {"h8", 1},    {"Nf3", 1},  {"Nxe5", 1}, {"R1", 1},  {"Kx", 1},
      {"Bb5", 1},  {"exd5", 1},  {"O-O", 1},  {"o-o", 1},  {"0-0", 1}, {"O", 0},
      {"OO", 0},   {"nf3", 0},   {"Pe4", 0},  {"help", 0}, {"", 0},    {"e", 0},
      {"a9", 0},   {"i4", 0},    {"N", 0},    {"Ny", 0},   {"quit", 0}, {"new", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MoveLookAlike(c.text), c.like) << c.text;
  EXPECT_EQ(MoveLookAlike(nullptr), 0);
}

TEST_F(Notation, LookingUpInAList) {
  Board b = Read("3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1");
  MoveList list;
  GenMoves(b, list);
  const MoveEntry* q = IsInMoveList(list, E7, E8, 'q');
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(MovePromotion(q->move), queen);
  EXPECT_EQ(IsInMoveList(list, E7, E8, 'Q'), q);
  EXPECT_EQ(MovePromotion(IsInMoveList(list, E7, D8, 'b')->move), bishop);
  // A space stands for no promotion, and that does not match a pawn move that promotes.
  EXPECT_EQ(IsInMoveList(list, E7, E8, ' '), nullptr);
  EXPECT_EQ(IsInMoveList(list, E7, E8, 'k'), nullptr);
  const MoveEntry* k = IsInMoveList(list, E1, E2, ' ');
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(IsInMoveList(list, E1, E2, 'q'), nullptr);
}

TEST_F(Notation, SequencesAndListsAsText) {
  Board b = Read(kStart);
  MoveSeq seq;
  seq.count = 0;
  for (const char* lan : {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}) {
    Board line;
    BoardCopy(line, b);
    // LegalMove needs the position in which the move is played, so the moves collected so far are
    // replayed from the start for each new one.
    for (int i = 0; i < seq.count; i++) MoveMake(line, seq.moves[i]);
    seq.moves[seq.count++] = LegalMove(line, lan);
  }
  char text[MoveSeqTextSize];
  MoveSeqToSAN(b, seq, text);
  EXPECT_STREQ(text, "e4 e5 Nf3 Nc6 Bb5");
  MoveSeqToLAN(seq, text);
  EXPECT_STREQ(text, "e2e4 e7e5 g1f3 b8c6 f1b5");
  // A move that cannot be played where it stands ends the SAN text.
  seq.moves[2] = MoveBuild(G1, G3);
  // No knight goes from g1 to g3, so writing stops after two moves and the two behind it are
  // dropped, though seq.count is still 5.
  MoveSeqToSAN(b, seq, text);
  EXPECT_STREQ(text, "e4 e5");
  seq.count = 0;
  MoveSeqToSAN(b, seq, text);
  EXPECT_STREQ(text, "");

  testing::internal::CaptureStdout();
  seq.count = 2;
  MoveSeqShow(seq);
  MoveList list;
  GenMoves(b, list);
  // Cutting the list to six shows the line break: five entries fill a row, each ending in a tab,
  // and the sixth starts a new one.
  list.count = 6;
  for (int i = 0; i < list.count; i++) list.moves[i].score = i * 10;
  MoveListShow(b, list);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "e2e4 e7e5\n"
            "  Na3      0\t  Nc3     10\t  Nf3     20\t  Nh3     30\t   a3     40\t\n"
            "   b3     50\t\n");
}

}  // namespace
