#include "moves/perft.h"

#include "moves/generate.h"
#include "moves/move.h"

namespace {

// The stop rule of Perft: never; the test vanishes in the compiled count.
struct NeverStop {
  bool operator()() { return false; }
};

// The stop rule of PerftUntil: the caller's question, asked at every 4096th move.
struct AskedStop {
  bool (*ask)();
  unsigned moves;
  bool stopped;
  bool operator()() {
    if (!stopped && (++moves & 4095) == 0) stopped = ask();
    return stopped;
  }
};

template <typename Stop>
uint64_t PerftCount(Board& b, int depth, Stop& stop) {
  if (depth <= 0) return 1;
  MoveList list;
  GenMoves(b, list);
  if (depth == 1) return (uint64_t)list.count;
  uint64_t nodes = 0;
  for (int i = 0; i < list.count && !stop(); i++) {
    UndoRecord u;
    MoveMakeS(b, list.moves[i].move, u);
    nodes += PerftCount(b, depth - 1, stop);
    MoveUnMakeS(b, u);
  }
  return nodes;
}

}  // namespace

uint64_t Perft(Board& b, int depth) {
  NeverStop never;
  return PerftCount(b, depth, never);
}

uint64_t PerftUntil(Board& b, int depth, bool (*stop)(), bool* stopped) {
  AskedStop asked{stop, 0, false};
  const uint64_t nodes = PerftCount(b, depth, asked);
  *stopped = asked.stopped;
  return nodes;
}
