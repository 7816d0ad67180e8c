// Reading FEN/EPD text, writing FEN, and the consistency check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fstream>
#include <memory>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "board/hashkey.h"
#include "settings/log.h"
#include "tests/support/e2e.h"

namespace {

const char* const kInitial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

std::string Fen(const Board& b) {
  char out[FenBufferSize];
  BoardToFen(b, out);
  return out;
}

TEST(Fen, InitialPosition) {
  Board b;
  ASSERT_EQ(ParseEPD(b, kInitial, nullptr, nullptr), 0);
  EXPECT_EQ(b.plycount, 0);
  EXPECT_EQ(b.irrevply, 0);
  EXPECT_EQ(b.phase, 1);
  EXPECT_EQ(b.castling, CastleWK | CastleWQ | CastleBK | CastleBQ);
  EXPECT_EQ(b.epsquare, -1);
  EXPECT_EQ(b.side, white);
  EXPECT_EQ(b.kingsq[white], E1);
  EXPECT_EQ(b.kingsq[black], E8);
  EXPECT_EQ(b.material[white], 8 * 100 + 4 * 350 + 2 * 550 + 1100);
  EXPECT_EQ(b.piecematerial[black], 4 * 350 + 2 * 550 + 1100);
  for (int sq = 0; sq < 64; sq++) {
    EXPECT_EQ(b.cboard[sq], OrigCboard[sq]);
    EXPECT_EQ(b.mvboard[sq], 0);
  }
  EXPECT_EQ(b.incheck, 0);
  EXPECT_EQ(BoardValidate(b), 0);
  EXPECT_EQ(Fen(b), kInitial);
}

TEST(Fen, MovedPiecesAndCounters) {
  Board b;
  // The knight on f3 and the king on e2 are not on their starting squares.
  ASSERT_EQ(BoardFromFen(b, "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPKPPP/RNBQ1B1R b kq - 5 40"), 0);
  EXPECT_EQ(b.mvboard[F3], 1);
  EXPECT_EQ(b.mvboard[E2], 1);
  EXPECT_EQ(b.mvboard[G1], 0);
  EXPECT_EQ(b.mvboard[A1], 0);
  EXPECT_EQ(b.plycount, 79);
  EXPECT_EQ(b.irrevply, 74);
  EXPECT_EQ(Fen(b), "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPKPPP/RNBQ1B1R b kq - 5 40");
  // Four fields only: default counters.
  ASSERT_EQ(BoardFromFen(b, "4k3/8/8/8/8/8/8/4K3 b - -"), 0);
  EXPECT_EQ(b.plycount, 1);
  EXPECT_EQ(b.irrevply, 1);
  EXPECT_EQ(Fen(b), "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
  // An empty or zero full-move number counts as 1.
  ASSERT_EQ(BoardFromFen(b, "4k3/8/8/8/8/8/8/4K3 w - - 7 0"), 0);
  EXPECT_EQ(b.plycount, 0);
  EXPECT_EQ(b.irrevply, -7);
  ASSERT_EQ(BoardFromFen(b, "4k3/8/8/8/8/8/8/4K3 w - - 7 "), 0);
  EXPECT_EQ(b.plycount, 0);
  // Absurdly long counters are held within range.
  ASSERT_EQ(BoardFromFen(b, "4k3/8/8/8/8/8/8/4K3 w - - 123456789012345 999999999999999"), 0);
  EXPECT_GT(b.plycount, 0);
  EXPECT_LE(b.plycount - b.irrevply, 99999999);
  EXPECT_LT(Fen(b).size(), (size_t)FenBufferSize);
}

TEST(Fen, PlacementForms) {
  Board b;
  // Eight empty ranks and a trailing slash: an empty board.
  ASSERT_EQ(ParseEPDCode(b, "8/8/8/8/8/8/8/8/ w - - 0 1", nullptr, nullptr), 0);
  EXPECT_EQ(b.blocker, 0u);
  // A leading space is an empty placement.
  ASSERT_EQ(ParseEPDCode(b, " w - - 0 1", nullptr, nullptr), 0);
  EXPECT_EQ(b.blocker, 0u);
  // Short ranks and fewer than eight ranks leave the rest empty.
  ASSERT_EQ(ParseEPDCode(b, "k/K w - - 0 1", nullptr, nullptr), 0);
  EXPECT_EQ(b.kingsq[black], A8);
  EXPECT_EQ(b.kingsq[white], A7);
  // Unknown characters count as one empty square each.
  ASSERT_EQ(ParseEPDCode(b, "xxxxk3/8/8/8/8/8/8/4K3 w - - 0 1", nullptr, nullptr), 0);
  EXPECT_EQ(b.kingsq[black], E8);
  // Several kings: the lowest square is the king square; no king gives square 0.
  ASSERT_EQ(ParseEPDCode(b, "8/8/8/8/8/8/8/K6K w - - 0 1", nullptr, nullptr), 0);
  EXPECT_EQ(b.kingsq[white], A1);
  EXPECT_EQ(b.kingsq[black], 0);
  EXPECT_EQ(BoardValidate(b), ValidateWhiteKings);
}

TEST(Fen, ErrorNumbers) {
  struct Case {
    const char* text;
    int error;
  };
  const Case cases[] = {
      {"8/8/8/8/8/8/8/8/8 w - - 0 1", 1},        // a ninth rank
      {"8/8/8/8/8/8/8/8/ w - - 0 1x", 11},       // trailing slash accepted; bad full-move
      {"9/8/8/8/8/8/8/8 w - - 0 1", 1},          // rank overrun
      {"7kk/8/8/8/8/8/8/K7 w - - 0 1", 2},       // full rank followed by a piece
      {"8P/8/8/8/8/8/8/8 w - - 0 1", 2},
      {"", 1},                                   // the text ends in the placement
      {"rnbqkbnr/ppp", 1},
      {"rnbqkbnr/pppppppp", 2},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 2},
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", 3},
      {"4k3/8/8/8/8/8/8/4K3 ", 3},
      {"4k3/8/8/8/8/8/8/4K3 w", 4},
      {"4k3/8/8/8/8/8/8/4K3 wb - - 0 1", 4},
      {"4k3/8/8/8/8/8/8/4K3 w KX - 0 1", 5},
      {"4k3/8/8/8/8/8/8/4K3 w K", 5},
      {"4k3/8/8/8/8/8/8/4K3 w ", 5},
      {"4k3/8/8/8/8/8/8/4K3 w -", 6},
      {"4k3/8/8/8/8/8/8/4K3 w -K - 0 1", 6},
      {"4k3/8/8/8/8/8/8/4K3 w K-Q - 0 1", 6},
      {"4k3/8/8/8/8/8/8/4K3 w - e4 0 1", 7},
      {"4k3/8/8/8/8/8/8/4K3 w - i3 0 1", 7},
      {"4k3/8/8/8/8/8/8/4K3 w - ", 7},
      {"4k3/8/8/8/8/8/8/4K3 w - e", 7},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0a 1", 9},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0", 10},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 x", 11},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1x", 11},
  };
  for (const Case& c : cases) {
    Board b;
    EXPECT_EQ(ParseEPDCode(b, c.text, nullptr, nullptr), c.error) << '"' << c.text << '"';
    EXPECT_EQ(ParseEPD(b, c.text, nullptr, nullptr), 1) << '"' << c.text << '"';
  }
}

TEST(Fen, EnPassantFieldIsNotTestedAgainstThePawns) {
  Board b;
  ASSERT_EQ(BoardFromFen(b, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1"), 0);
  EXPECT_EQ(b.epsquare, E3);
  EXPECT_EQ(BoardValidate(b), ValidateEnPassant);
  // The en-passant field at the end of the text: default counters.
  ASSERT_EQ(BoardFromFen(b, "4k3/8/8/3pP3/8/8/8/4K3 w - d6"), 0);
  EXPECT_EQ(b.epsquare, D6);
  EXPECT_EQ(b.plycount, 0);
  EXPECT_EQ(b.irrevply, 0);
  EXPECT_EQ(BoardValidate(b), 0);
}

TEST(Fen, CastlingRightsAreCorrectedNotRejected) {
  Board b;
  ASSERT_EQ(BoardFromFen(b, "r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1"), 0);
  EXPECT_EQ(b.castling, CastleBK | CastleBQ);
  ASSERT_EQ(BoardFromFen(b, "r3k3/8/8/8/8/8/8/R3K2R w qkKqQ - 0 1"), 0);
  EXPECT_EQ(b.castling, CastleWK | CastleWQ | CastleBQ);
  // A minus sign after letters is read like any other character of the field.
  ASSERT_EQ(BoardFromFen(b, "4k3/8/8/8/8/8/8/4K2R w K- - 0 1"), 0);
  EXPECT_EQ(b.castling, CastleWK);
  // An empty castling field is accepted.
  ASSERT_EQ(BoardFromFen(b, "4k3/8/8/8/8/8/8/4K3 w  - 0 1"), 0);
  EXPECT_EQ(b.castling, 0);
}

// Chess960 castling fields: Shredder form always, X-FEN's KQkq in a Chess960 game; written
// back in Shredder form. A letter without its king or rook is dropped as in normal chess.
TEST(Fen, Chess960CastlingFields) {
  struct Case {
    const char* text;
    int mode;
    const char* written;  // castling field written back
    int rooks[4];         // castlerook of each right present, else -1
  };
  const Case cases[] = {
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", 0, "HFhf", {H1, F1, H8, F8}},
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9", 1, "HFhf", {H1, F1, H8, F8}},
      {"2r1kr2/8/8/8/8/8/8/1R2K1R1 w GBfc - 0 1", 0, "GBfc", {G1, B1, F8, C8}},
      // X-FEN: KQ name the outermost rooks; a file letter names an inner one.
      {"rr2k2r/8/8/8/8/8/8/RR2K1RR w KQkb - 0 1", 1, "HAhb", {H1, A1, H8, B8}},
      {"rr2k2r/8/8/8/8/8/8/RR2K1RR w GBkq - 0 1", 1, "GBha", {G1, B1, H8, A8}},
      // Dropped: no rook on the file, the king off its first rank, the king's own file, a
      // second right on one wing.
      {"4k3/8/8/8/8/8/8/R3K3 w Hh - 0 1", 0, "-", {-1, -1, -1, -1}},
      {"1r2k3/8/8/8/8/8/K7/R6R w HAe - 0 1", 0, "-", {-1, -1, -1, -1}},
      {"4k3/8/8/8/8/8/8/R3K1RR w HG - 0 1", 0, "H", {H1, -1, -1, -1}},
      {"1r2k3/8/8/8/8/8/8/4K3 w q - 0 1", 1, "b", {-1, -1, -1, B8}},
  };
  for (const Case& c : cases) {
    chess960_mode = c.mode;
    Board b;
    EXPECT_EQ(BoardFromFen(b, c.text), 0) << c.text;
    chess960_mode = 0;
    EXPECT_EQ(b.chess960, 1) << c.text;
    for (int i = 0; i < 4; i++)
      EXPECT_EQ((b.castling >> i) & 1 ? b.castlerook[i] : -1, c.rooks[i]) << c.text << " right " << i;
    std::string fen = Fen(b);
    EXPECT_EQ(fen.substr(fen.find(' ', fen.find(' ') + 1) + 1, strlen(c.written) + 1), std::string(c.written) + " ")
        << c.text;
    EXPECT_EQ(BoardValidate(b), 0) << c.text;
    // A Chess960 game reads its positions back in Chess960 mode.
    chess960_mode = 1;
    Board again;
    EXPECT_EQ(BoardFromFen(again, fen.c_str()), 0) << fen;
    chess960_mode = 0;
    EXPECT_EQ(BoardIsEqual(b, again), 0) << fen;
  }
  // A field with a file letter is read by the Chess960 rule from its first letter on, so that
  // what is written reads back the same, on a board with two kings too.
  for (const char* odd : {"r3k2r/8/8/8/4K3/8/8/R3K2R w BKQkq - 0 1",
                          "r3k2r/8/8/8/4K3/8/8/R3K2R w KQkqB - 0 1"}) {
    Board first;
    ASSERT_EQ(BoardFromFen(first, odd), 0) << odd;
    const std::string written = Fen(first);
    Board again;
    ASSERT_EQ(BoardFromFen(again, written.c_str()), 0) << written;
    EXPECT_EQ(Fen(again), written) << odd;
  }
  // Normal chess reads KQkq as before and writes them back; no Chess960 castling.
  Board b;
  ASSERT_EQ(BoardFromFen(b, kInitial), 0);
  EXPECT_EQ(b.chess960, 0);
  EXPECT_EQ(Fen(b), kInitial);
}

TEST(Fen, FailuresAndCorrectionsAreLogged) {
  char dir[] = "/tmp/vexchess-fentest-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/fen.log";
  LogSetFile(LogDefault, path.c_str());
  LogSetState(LogDefault, 1);
  Board b;
  EXPECT_EQ(BoardFromFen(b, "4k3/8/8/8/8/8/8/4K3 w - e4 0 1"), 1);
  EXPECT_EQ(BoardFromFen(b, "4k3/8/8/8/8/8/8/5K1R w K - 0 1"), 0);
  EXPECT_EQ(b.castling, 0);
  LogSetState(LogDefault, 0);
  std::ifstream in(path);
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("ParseEPD(): Error 7\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Correcting invalid castling rights 'K'!\n"), std::string::npos) << log;
  unlink(path.c_str());
  rmdir(dir);
}

TEST(Fen, EpdOperations) {
  Board b;
  char bm[EPDBestMoveSize], id[EPDIdSize];
  ASSERT_EQ(ParseEPD(b, "4k3/8/8/8/8/8/8/4K1N1 w - - bm Nf3; id \"test.1\";", bm, id), 0);
  EXPECT_STREQ(bm, "Nf3");
  EXPECT_STREQ(id, "\"test.1\"");
  ASSERT_EQ(ParseEPD(b, "4k3/8/8/8/8/8/8/4K1N1 w - - id \"x\"; bm Nf3 Ne2;", bm, id), 0);
  EXPECT_STREQ(bm, "Nf3 Ne2");
  EXPECT_STREQ(id, "\"x\"");
  // With counters the operations follow them.
  ASSERT_EQ(ParseEPD(b, "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1 bm Ng1e2;", bm, id), 0);
  EXPECT_STREQ(bm, "Ng1e2");
  EXPECT_STREQ(id, "");
  // No operations: both buffers emptied.
  strcpy(bm, "old");
  strcpy(id, "old");
  ASSERT_EQ(ParseEPD(b, "4k3/8/8/8/8/8/8/4K1N1 w - -", bm, id), 0);
  EXPECT_STREQ(bm, "");
  EXPECT_STREQ(id, "");
  // Over-long operations fill the buffers to their limits and no further.
  std::string text = "4k3/8/8/8/8/8/8/4K1N1 w - - bm " + std::string(200, 'a') + "; id " +
                     std::string(200, 'b') + ";";
  ASSERT_EQ(ParseEPD(b, text.c_str(), bm, id), 0);
  EXPECT_EQ(strlen(bm), 63u);
  EXPECT_EQ(strlen(id), 31u);
}

TEST(Fen, TruncatedAndMangledTextsAreRejectedOrReadSafely) {
  // Every prefix and every one-character change of a full EPD line: the reader must stay
  // inside the text (the sanitizer builds check this) and a success gives a writable board.
  const std::string line = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq e3 10 20 bm e5; id \"k\";";
  const char replacements[] = {' ', '/', '9', '0', 'K', 'x', '-', '\t', ';', 'b'};
  for (size_t n = 0; n <= line.size(); n++) {
    std::string prefix = line.substr(0, n);
    for (int variant = -1; variant < (int)sizeof replacements; variant++) {
      std::string text = prefix;
      if (variant >= 0) {
        if (n == 0) continue;
        text[n - 1] = replacements[variant];
      }
      // Copy to a buffer of exactly the text's size so that a read past its end is caught.
      std::unique_ptr<char[]> exact(new char[text.size() + 1]);
      memcpy(exact.get(), text.c_str(), text.size() + 1);
      Board b;
      char bm[EPDBestMoveSize], id[EPDIdSize];
      if (ParseEPD(b, exact.get(), bm, id) == 0) {
        char out[FenBufferSize];
        BoardToFen(b, out);
        EXPECT_LT(strlen(out), (size_t)FenBufferSize);
        BoardValidate(b);
      }
    }
  }
}

TEST(BoardValidate, EveryCode) {
  struct Case {
    const char* fen;
    void (*change)(Board&);
    int code;
  };
  auto none = [](Board&) {};
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", none, ValidateOk},
      {"4k3/8/8/8/8/8/8/8 w - - 0 1", none, ValidateWhiteKings},
      {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", none, ValidateWhiteKings},
      {"8/8/8/8/8/8/8/4K3 w - - 0 1", none, ValidateBlackKings},
      {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", none, ValidateEnPassant},
      {"4k3/8/8/8/4p3/8/8/4K3 b - e3 0 1", none, ValidateEnPassant},
      {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", none, ValidateOk},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", [](Board& b) { b.castling |= CastleWQ; }, ValidateWQRook},
      {"3k4/8/8/8/8/8/8/4K2R w K - 0 1", [](Board& b) { b.castling |= CastleBK; }, ValidateBKKing},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", [](Board& b) { b.castling |= CastleWK; }, ValidateWKRook},
      {"4k3/8/8/8/8/8/8/3K3R w - - 0 1", [](Board& b) { b.castling |= CastleWK; }, ValidateWKKing},
      {"4k3/8/8/8/8/8/8/R2K4 w - - 0 1", [](Board& b) { b.castling |= CastleWQ; }, ValidateWQKing},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.castling |= CastleBK; }, ValidateBKRook},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.castling |= CastleBQ; }, ValidateBQRook},
      {"3k4/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.castling |= CastleBQ; }, ValidateBQKing},
      {"4k3/8/8/8/8/8/PPPPPPPP/4KP2 w - - 0 1", none, ValidateWhitePawns},
      {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", none, ValidateBlackPawns},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.irrevply = b.plycount + 1; }, ValidatePlyCount},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.cboard[A1] = rook; }, ValidateCBoard},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.mvboard[A1] = -1; }, ValidateMvboard},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.hashkey ^= 1; }, ValidateHashKey},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.friends[white] = 0; }, ValidateFriendsWhite},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.friends[black] = 0; }, ValidateFriendsBlack},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.blocker = 0; }, ValidateBlocker},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.phase = 3; }, ValidatePhase},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.incheck = 1; }, ValidateInCheck},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", [](Board& b) { b.xincheck = 1; }, ValidateXInCheck},
      // The side not to move in check is accepted and recorded in xincheck.
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", none, ValidateOk},
      {"4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", none, ValidateOk},
  };
  for (const Case& c : cases) {
    Board b;
    ASSERT_EQ(BoardFromFen(b, c.fen), 0) << c.fen;
    c.change(b);
    EXPECT_EQ(BoardValidate(b), c.code) << c.fen;
  }
  Board b;
  ASSERT_EQ(BoardFromFen(b, "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1"), 0);
  EXPECT_EQ(b.xincheck, 1);
  EXPECT_EQ(b.incheck, 0);
}

TEST(Fen, SuiteRoundTrip) {
  VEX_NEED_TESTDATA(path, "perft.epd");
  std::ifstream in(path);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    std::string fen = line.substr(0, line.find(" ;"));
    Board b;
    ASSERT_EQ(BoardFromFen(b, fen.c_str()), 0) << fen;
    EXPECT_EQ(Fen(b), fen);
    Board again;
    ASSERT_EQ(BoardFromFen(again, Fen(b).c_str()), 0);
    EXPECT_EQ(BoardIsEqual(b, again), 0) << fen;
    lines++;
  }
  EXPECT_GE(lines, 170);
}

}  // namespace
