// Helpers for the book tests: book files as bytes, position keys after moves, games made
// from move texts.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/fen.h"
#include "game/protocol.h"
#include "moves/move.h"
#include "moves/notation.h"
#include "tests/temp_dir.h"

namespace book_test {

using namespace temp_dir;

struct Record {
  uint16_t wins, losses, draws;
  uint64_t key;
};

inline void put_be(std::string& out, uint64_t v, int n) {
  for (int i = n - 1; i >= 0; i--) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A book file: the magic, the header count and the records.
inline std::string book_bytes(uint32_t count, const std::vector<Record>& records) {
  std::string out = "VexCB";
  put_be(out, count, 4);
  for (const Record& r : records) {
    put_be(out, r.wins, 2);
    put_be(out, r.losses, 2);
    put_be(out, r.draws, 2);
    put_be(out, r.key, 8);
  }
  return out;
}

inline std::vector<Record> parse_records(const std::string& bytes) {
  std::vector<Record> out;
  auto get = [&](size_t at, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; i++) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  for (size_t at = 9; at + 14 <= bytes.size(); at += 14)
    out.push_back({static_cast<uint16_t>(get(at, 2)), static_cast<uint16_t>(get(at + 2, 2)),
                   static_cast<uint16_t>(get(at + 4, 2)), get(at + 6, 8)});
  return out;
}

// Plays the blank-separated moves (SAN or coordinates) from `fen`; false at the first that
// is not legal.
inline bool play(Board& board, const std::string& fen, const std::string& moves,
                 std::vector<Move>* played = nullptr) {
  if (BoardFromFen(board, fen.c_str()) != 0) return false;
  std::istringstream in(moves);
  std::string text;
  while (in >> text) {
    Move m = 0;
    if (MoveFromString(board, m, text.c_str()) != 0) return false;
    if (played) played->push_back(m);
    MoveMake(board, m);
  }
  return true;
}

// The key of the position after `moves` from the initial position.
inline uint64_t key_after(const std::string& moves) {
  Board board;
  EXPECT_TRUE(play(board, GAME_START_FEN, moves)) << moves;
  return board.hashkey;
}

}  // namespace book_test
