// The legal moves of a position in generation order, in coordinate notation and SAN.
#include <cstdio>
#include <string>

#include "bench/bench.h"
#include "board/board.h"
#include "board/fen.h"
#include "moves/generate.h"
#include "moves/notation.h"

// vexchess-bench moves FEN: the FEN may be one word or its fields as separate words.
int MovesBenchCommand(int argc, char** argv) {
  if (argc < 1) return bench_fail("usage: moves FEN");
  std::string fen = argv[0];
  for (int i = 1; i < argc; i++) fen += std::string(" ") + argv[i];
  BoardInitTables();
  Board b;
  if (BoardFromFen(b, fen.c_str()) != 0) return bench_fail("malformed FEN: %s", fen.c_str());
  MoveList list;
  GenMoves(b, list);
  for (int i = 0; i < list.count; i++) {
    char lan[MoveLANSize], san[MoveSANSize];
    MoveToLAN(list.moves[i].move, lan);
    MoveToSAN(b, list.moves[i].move, san);
    printf("%s %s\n", lan, san);
  }
  return 0;
}
