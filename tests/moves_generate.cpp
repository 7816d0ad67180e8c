// Move generators: order, special moves, the legality filter and the staged generators.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "board/attack.h"
#include "tests/moves_perft.h"
#include "tests/support/e2e.h"

namespace {

const char* const kInitial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const kStandard[] = {
    kInitial,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
};

Board Read(const char* fen) {
  Board b;
  EXPECT_EQ(BoardFromFen(b, fen), 0) << fen;
  return b;
}

std::vector<std::string> Gen(void (*gen)(Board&, MoveList&), const char* fen) {
  Board b = Read(fen);
  MoveList list;
  gen(b, list);
  return MoveTexts(list);
}

bool Has(const std::vector<std::string>& moves, const std::string& m) {
  return std::find(moves.begin(), moves.end(), m) != moves.end();
}

TEST(Generate, InitialPositionOrder) {
  const std::vector<std::string> expected = {
      "b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3",
      "g2g3", "h2h3", "a2a4", "b2b4", "c2c4", "d2d4", "e2e4", "f2f4", "g2g4", "h2h4"};
  EXPECT_EQ(Gen(GenPseudoMoves, kInitial), expected);
  EXPECT_EQ(Gen(GenMoves, kInitial), expected);
  EXPECT_EQ(Gen(GenPseudoNonCaptures, kInitial), expected);
  EXPECT_TRUE(Gen(GenPseudoCaptures, kInitial).empty());
  EXPECT_TRUE(Gen(GenPseudoCheckEscapes, kInitial).empty());
}

TEST(Generate, PieceOrderThenPawnsThenCastling) {
  // Knights, king, bishops, rooks, queens; pushes, double pushes, captures left, right; castling.
  std::vector<std::string> moves = Gen(GenPseudoMoves, "4k3/8/8/2p1p3/3P4/8/1P6/R3K1NR w KQ - 0 1");
  const std::vector<std::string> want = {
      "g1e2", "g1f3", "g1h3", "e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "a1b1", "a1c1", "a1d1",
      "a1a2", "a1a3", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8", "h1h2", "h1h3", "h1h4",
      "h1h5", "h1h6", "h1h7", "h1h8", "b2b3", "d4d5", "b2b4", "d4c5", "d4e5", "e1c1/castle"};
  EXPECT_EQ(moves, want);
}

TEST(Generate, PromotionsComeQueenKnightRookBishop) {
  std::vector<std::string> moves = Gen(GenPseudoMoves, "r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  std::vector<std::string> pawn;
  for (const std::string& m : moves)
    if (m.compare(0, 2, "b7") == 0) pawn.push_back(m);
  const std::vector<std::string> expected = {"b7b8q", "b7b8n", "b7b8r", "b7b8b", "b7a8q", "b7a8n",
                                             "b7a8r", "b7a8b", "b7c8q", "b7c8n", "b7c8r", "b7c8b"};
  EXPECT_EQ(pawn, expected);
  // Black promotes downwards the same way; the non-capturing ones are captures' stage too.
  std::vector<std::string> captures = Gen(GenPseudoCaptures, "4k3/8/8/8/8/8/6p1/4K2R b - - 0 1");
  const std::vector<std::string> black = {"g2g1q", "g2g1n", "g2g1r", "g2g1b",
                                          "g2h1q", "g2h1n", "g2h1r", "g2h1b"};
  EXPECT_EQ(captures, black);
}

TEST(Generate, CastlingConditions) {
  // f1 attacked: no king-side castling; b1 attacked but c1, d1, e1 safe: queen side allowed.
  std::vector<std::string> moves = Gen(GenMoves, "1r3rk1/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  EXPECT_FALSE(Has(moves, "e1g1/castle"));
  EXPECT_TRUE(Has(moves, "e1c1/castle"));
  EXPECT_FALSE(Has(Gen(GenPseudoMoves, "2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1"), "e1c1/castle"));
  EXPECT_FALSE(Has(Gen(GenPseudoMoves, "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1"), "e1c1/castle"));
  EXPECT_FALSE(Has(Gen(GenPseudoMoves, "4k3/8/8/8/8/8/8/R3K2R w - - 0 1"), "e1g1/castle"));
  // In check: no castling at all.
  EXPECT_FALSE(Has(Gen(GenPseudoMoves, "4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1"), "e1g1/castle"));
  std::vector<std::string> black = Gen(GenPseudoMoves, "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
  EXPECT_EQ(std::vector<std::string>(black.end() - 2, black.end()),
            (std::vector<std::string>{"e8g8/castle", "e8c8/castle"}));
}

TEST(Generate, EnPassant) {
  const char* fen = "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3";
  EXPECT_TRUE(Has(Gen(GenMoves, fen), "e5f6/ep"));
  EXPECT_TRUE(Has(Gen(GenPseudoCaptures, fen), "e5f6/ep"));
  EXPECT_FALSE(Has(Gen(GenMoves, fen), "e5d6/ep"));
  // The en-passant capture that would uncover the king along the rank is filtered out.
  EXPECT_FALSE(Has(Gen(GenMoves, "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1"), "e5d6/ep"));
  // An occupied en-passant square is not a target.
  EXPECT_FALSE(Has(Gen(GenPseudoMoves, "4k3/8/3N4/3pP3/8/8/8/4K3 w - d6 0 1"), "e5d6/ep"));
}

TEST(Generate, CheckEscapes) {
  // Double check: king moves only.
  std::vector<std::string> moves = Gen(GenPseudoCheckEscapes, "4r1k1/8/8/8/8/R2n4/8/4K3 w - - 0 1");
  ASSERT_FALSE(moves.empty());
  for (const std::string& m : moves) EXPECT_EQ(m.substr(0, 2), "e1") << m;
  // A king checked along the rank may not step away along it.
  for (auto gen : {GenPseudoCheckEscapes, GenMoves}) {
    moves = Gen(gen, "4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    EXPECT_FALSE(Has(moves, "e1f1"));
    EXPECT_FALSE(Has(moves, "e1d1"));
    EXPECT_TRUE(Has(moves, "e1e2"));
  }
  // Single check by a slider: captures of the checker, blocks, king moves.
  moves = Gen(GenPseudoCheckEscapes, "4k3/8/8/8/1b6/3N4/4N3/R3K3 w Q - 0 1");
  EXPECT_EQ(moves, (std::vector<std::string>{"d3b4", "e2c3", "e1d1", "e1f1", "e1f2"}));
  // A pinned piece may not capture the checker; a knight's check cannot be blocked.
  moves = Gen(GenPseudoCheckEscapes, "7k/8/8/8/7b/3n4/4PN2/4K3 w - - 0 1");
  EXPECT_EQ(moves, (std::vector<std::string>{"e2d3", "e1d1", "e1f1", "e1d2"}));
  // Blocks by pushes and double pushes, with promotion on the last rank.
  moves = Gen(GenPseudoCheckEscapes, "K5rk/1P6/8/8/8/8/8/8 w - - 0 1");
  EXPECT_EQ(moves, (std::vector<std::string>{"b7b8q", "b7b8n", "b7b8r", "b7b8b", "a8a7"}));
  moves = Gen(GenPseudoCheckEscapes, "8/8/8/8/K6r/4P3/2P5/7k w - - 0 1");
  EXPECT_EQ(moves, (std::vector<std::string>{"c2c4", "e3e4", "a4a3", "a4b3", "a4a5", "a4b5"}));
  // The en-passant capture of a checking pawn.
  moves = Gen(GenPseudoCheckEscapes, "1k6/8/8/5pP1/4K1P1/8/8/8 w - f6 0 1");
  EXPECT_TRUE(Has(moves, "g5f6/ep"));
  // Not in check: nothing.
  EXPECT_TRUE(Gen(GenPseudoCheckEscapes, "4k3/8/8/8/8/8/8/4K3 w - - 0 1").empty());
}

TEST(Generate, MostLegalMovesFitTheList) {
  Board b = Read("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
  MoveList list;
  GenMoves(b, list);
  EXPECT_EQ(list.count, 218);
  // A position the reader accepts with more pseudo-legal moves than any legal one.
  b = Read("QQQQQQQB/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQQ w - - 0 1");
  GenPseudoMoves(b, list);
  EXPECT_EQ(list.count, 288);
  EXPECT_LE(list.count, MoveListSize);
}

TEST(Generate, LegalMovesCarryTheirCapturedPiece) {
  Board b = Read(kStandard[1]);
  MoveList list;
  GenMoves(b, list);
  int captures = 0;
  for (int i = 0; i < list.count; i++) {
    Move m = list.moves[i].move;
    EXPECT_EQ(MoveCaptured(m), b.cboard[MoveTo(m)]) << MoveText(m);
    if (MoveCaptured(m)) captures++;
  }
  EXPECT_EQ(captures, 8);
  GenPseudoMoves(b, list);
  for (int i = 0; i < list.count; i++) EXPECT_EQ(MoveCaptured(list.moves[i].move), 0);
}

// The filter done the plain way: make each move, test the king, unmake.
void ReferenceFilter(Board& b, MoveList& list) {
  const int s = b.side, k = b.kingsq[s];
  int n = list.count;
  for (int i = 0; i < n;) {
    MoveEntry& e = list.moves[i];
    const bool kingMoves = b.cboard[MoveFrom(e.move)] == king;
    UndoRecord u;
    MoveMakeS(b, e.move, u);
    const bool attacked = SqAtakd(b, kingMoves ? MoveTo(e.move) : k, s ^ 1);
    MoveUnMakeS(b, u);
    if (attacked)
      e = list.moves[--n];
    else
      i++;
  }
  list.count = n;
}

std::vector<Move> Moves(const MoveList& list, Move mask = ~0) {
  std::vector<Move> moves;
  for (int i = 0; i < list.count; i++) moves.push_back(list.moves[i].move & mask);
  return moves;
}

std::vector<Move> Sorted(std::vector<Move> moves) {
  std::sort(moves.begin(), moves.end());
  return moves;
}

// Compares the generators with each other at one position; returns a failure text or "".
std::string CompareGenerators(Board& b) {
  MoveList pseudo, legal, reference, captures, quiet, escapes;
  GenPseudoMoves(b, pseudo);
  GenMoves(b, legal);
  reference = pseudo;
  ReferenceFilter(b, reference);
  if (Moves(legal) != Moves(reference)) return "filter differs from make and test";
  MoveList filtered = pseudo;
  MoveListFilter(b, filtered);
  if (Moves(filtered) != Moves(legal)) return "GenMoves differs from GenPseudoMoves + MoveListFilter";
  for (int i = 0; i < legal.count; i++)
    if (legal.moves[i].score != 0) return "GenMoves leaves a score";
  GenPseudoCaptures(b, captures);
  GenPseudoNonCaptures(b, quiet);
  std::vector<Move> staged = Moves(captures);
  std::vector<Move> rest = Moves(quiet);
  staged.insert(staged.end(), rest.begin(), rest.end());
  if (Sorted(staged) != Sorted(Moves(pseudo))) return "captures + non-captures differ";
  for (int i = 0; i < captures.count; i++) {
    Move m = captures.moves[i].move;
    if (!b.cboard[MoveTo(m)] && !MovePromotion(m) && !(m & MoveEnPassant)) return "quiet move among captures";
  }
  GenPseudoCheckEscapes(b, escapes);
  if (SqAtakd(b, b.kingsq[b.side], b.side ^ 1)) {
    if (Sorted(Moves(escapes)) != Sorted(Moves(legal, MoveIdentityMask))) return "escapes differ";
  } else if (escapes.count) {
    return "escapes when not in check";
  }
  return "";
}

// Walks the legal tree to the given depth, comparing the generators at every node.
void CompareTree(Board& b, int depth, std::string& failure) {
  if (!failure.empty()) return;
  std::string why = CompareGenerators(b);
  if (!why.empty()) {
    char fen[FenBufferSize];
    BoardToFen(b, fen);
    failure = why + " at " + fen;
    return;
  }
  if (depth == 0) return;
  MoveList list;
  GenMoves(b, list);
  for (int i = 0; i < list.count; i++) {
    UndoRecord u;
    MoveMakeS(b, list.moves[i].move, u);
    CompareTree(b, depth - 1, failure);
    MoveUnMakeS(b, u);
  }
}

TEST(Generate, GeneratorsAgreeOnTheStandardTrees) {
  for (const char* fen : kStandard) {
    Board b = Read(fen);
    std::string failure;
    CompareTree(b, 3, failure);
    EXPECT_EQ(failure, "") << fen;
  }
}

TEST(Generate, GeneratorsAgreeOnTheSuite) {
  VEX_NEED_TESTDATA(path, "perft.epd");
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::string fen = line.substr(0, line.find(" ;"));
    Board b = Read(fen.c_str());
    std::string failure;
    CompareTree(b, 2, failure);
    EXPECT_EQ(failure, "") << fen;
  }
}

// Positions the reader accepts although they are not legal chess.
const char* const kOdd[] = {
    "8/8/8/8/8/8/8/8 w - - 0 1",                                   // empty board
    "8/8/8/3q4/8/8/8/8 w - - 0 1",                                 // no kings
    "4k3/8/8/8/8/8/8/8 b - - 0 1",                                 // one king
    "PPPPPPPP/8/8/3k4/8/8/8/pppppppp w - - 0 1",                   // pawns on the last ranks
    "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",                             // side not to move in check
    "K6K/8/8/8/8/8/8/k6k w - - 0 1",                               // two kings each
    "QQQQQQQB/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/QQQQQQQQ w - - 0 1",          // many queens
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1",   // impossible en passant
    "qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ w - - 0 1",
    "k7/PPPPPPPP/8/8/8/8/pppppppp/K7 w - - 0 1",
};

TEST(Generate, OddPositionsAreHandledSafely) {
  for (const char* fen : kOdd) {
    Board b = Read(fen);
    MoveList list;
    for (auto gen : {GenPseudoMoves, GenPseudoCaptures, GenPseudoNonCaptures, GenPseudoCheckEscapes, GenMoves}) {
      gen(b, list);
      EXPECT_LE(list.count, MoveListSize) << fen;
    }
    // Three plies of make and unmake come back to the same record (with several kings of a
    // side the king square follows the king that moved last).
    Board before;
    BoardCopy(before, b);
    Perft(b, 3);
    if (bitcount(b.pieceset[white][king]) <= 1 && bitcount(b.pieceset[black][king]) <= 1) {
      EXPECT_EQ(BoardIsEqual(before, b), 0) << fen;
    }
  }
}

}  // namespace
