// Typed moves of any shape on positions of the perft suite (and a few moves into them):
// the reader must stay inside the text, leave the board as it was, and give either 0 or a
// legal move whose SAN reads back as itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "moves/generate.h"
#include "moves/move.h"
#include "moves/notation.h"

namespace {

const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "1k6/8/8/5pP1/4K1P1/8/8/8 w - f6 0 1",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
    "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1",
};
constexpr int kPositionCount = sizeof kPositions / sizeof kPositions[0];

void Check(bool ok, const char* what, const char* text) {
  if (ok) return;
  fprintf(stderr, "fuzz_move: %s\n  text: %s\n", what, text);
  abort();
}

bool IsLegal(Board& b, Move m) {
  MoveList legal;
  GenMoves(b, legal);
  for (int i = 0; i < legal.count; i++)
    if (legal.moves[i].move == m) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BoardInitTables();
  // Error reports and ambiguity messages print; keep the fuzzer's own report readable.
  if (!freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

// Byte 0 picks the position, byte 1 how many moves (0..7) are played into it, the next bytes
// pick those moves; the rest is the typed text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Board b;
  if (BoardFromFen(b, kPositions[data[0] % kPositionCount]) != 0) abort();
  size_t used = 2;
  for (int plies = data[1] % 8; plies > 0 && used < size; plies--, used++) {
    MoveList legal;
    GenMoves(b, legal);
    if (legal.count == 0) break;
    MoveMake(b, legal.moves[data[used] % legal.count].move);
  }
  std::string text(reinterpret_cast<const char*>(data + used), size - used);
  const char* t = text.c_str();

  MoveLookAlike(t);
  Board before;
  BoardCopy(before, b);
  Move m = -1;
  int error = MoveFromString(b, m, t);
  Check(BoardIsEqual(before, b) == 0, "the reader changed the board", t);
  Check((error == 0) == (m != 0), "error number and move disagree", t);
  if (m == 0) return 0;
  Check(IsLegal(b, m), "the move read is not legal", t);
  char san[MoveSANSize];
  MoveToSAN(b, m, san);
  Move back = 0;
  MoveFromString(b, back, san);
  Check(back == m, "SAN of the move read does not read back", t);
  return 0;
}
