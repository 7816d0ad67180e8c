// Leaf counting over the legal-move tree, with optional checks at every node.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/fen.h"
#include "board/hashkey.h"
#include "moves/generate.h"
#include "moves/move.h"
#include "moves/perft.h"

// The first failure seen by a checked run, or empty.
struct PerftCheck {
  std::string failure;
  void Fail(const Board& b, const std::string& what) {
    if (!failure.empty()) return;
    char fen[FenBufferSize];
    BoardToFen(b, fen);
    failure = what + " at " + fen;
  }
};

// Perft that also checks, at every node: make then unmake restores the board exactly, the
// incremental keys equal a full recomputation, and the position is consistent.
inline uint64_t PerftChecked(Board& b, int depth, PerftCheck& check) {
  Board fresh;
  BoardCopy(fresh, b);
  HashKeyUpdate(fresh);
  if (fresh.hashkey != b.hashkey || fresh.pawnhashkey != b.pawnhashkey) check.Fail(b, "keys differ");
  if (int code = BoardValidate(b)) check.Fail(b, "BoardValidate " + std::to_string(code));
  if (depth == 0) return 1;
  MoveList list;
  GenMoves(b, list);
  uint64_t nodes = 0;
  for (int i = 0; i < list.count; i++) {
    Board before;
    BoardCopy(before, b);
    UndoRecord u;
    MoveMakeS(b, list.moves[i].move, u);
    if (b.xincheck) check.Fail(b, "move leaves king attacked");
    nodes += PerftChecked(b, depth - 1, check);
    MoveUnMakeS(b, u);
    if (int code = BoardIsEqual(before, b)) check.Fail(b, "unmake differs " + std::to_string(code));
  }
  return nodes;
}

// Coordinate text of a move, e.g. e7e8q, with "/ep" and "/castle" marks for the flags.
inline std::string MoveText(Move m) {
  std::string text = std::string(algbr[MoveFrom(m)]) + algbr[MoveTo(m)];
  if (MovePromotion(m)) text += lnotation[MovePromotion(m)];
  if (m & MoveEnPassant) text += "/ep";
  if (m & MoveCastle) text += "/castle";
  return text;
}

// The moves of a list as texts, in list order.
inline std::vector<std::string> MoveTexts(const MoveList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count; i++) texts.push_back(MoveText(list.moves[i].move));
  return texts;
}
