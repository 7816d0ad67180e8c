// Helpers for the book tests: book files as bytes, position keys after moves, games made
// from move texts, Polyglot books.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/fen.h"
#include "moves/move.h"
#include "moves/notation.h"
#include "records/protocol.h"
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

// One entry of a Polyglot book; the move in coordinates as Polyglot writes it ("e2e4",
// "e1h1" for castling short, "a7a8q").
struct PolyEntry {
  uint64_t key;
  std::string move;
  uint16_t weight;
};

// The published Polyglot keys of the initial position and of the position after 1. e4.
constexpr uint64_t kPolyStartKey = 0x463B96181691FC9CULL;
constexpr uint64_t kPolyE4Key = 0x823C9B50FD114196ULL;

inline uint16_t poly_move_code(const std::string& text) {
  const int promotion = text.size() > 4 ? int(std::string(" nbrq").find(text[4])) : 0;
  return static_cast<uint16_t>((text[2] - 'a') | (text[3] - '1') << 3 | (text[0] - 'a') << 6 |
                               (text[1] - '1') << 9 | promotion << 12);
}

// A Polyglot book: the entries sorted by key (in the given order among equal keys) unless
// `sorted` is false.
inline std::string poly_bytes(std::vector<PolyEntry> entries, bool sorted = true) {
  if (sorted)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PolyEntry& a, const PolyEntry& b) { return a.key < b.key; });
  std::string out;
  for (const PolyEntry& e : entries) {
    put_be(out, e.key, 8);
    put_be(out, poly_move_code(e.move), 2);
    put_be(out, e.weight, 2);
    put_be(out, 0, 4);
  }
  return out;
}

// The key of `fen`, which has no en-passant square, in our keys and Polyglot's alike.
inline uint64_t key_of(const std::string& fen) {
  Board board;
  EXPECT_EQ(BoardFromFen(board, fen.c_str()), 0) << fen;
  return board.hashkey;
}

// Castling both ways for either side, promotions, and the first moves of a game.
constexpr const char* kCastleWhite = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* kCastleBlack = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
constexpr const char* kPromotion = "1n5k/P7/8/8/8/8/8/K7 w - - 0 1";

inline std::vector<PolyEntry> poly_small_book() {
  return {
      {kPolyStartKey, "e2e4", 30},
      {kPolyStartKey, "d2d4", 10},
      {kPolyStartKey, "g1f3", 0},
      {kPolyStartKey, "e2e5", 50},  // no legal move
      {kPolyE4Key, "c7c5", 6},
      {kPolyE4Key, "e7e5", 2},
      {key_of(kCastleWhite), "e1h1", 4},
      {key_of(kCastleWhite), "e1a1", 1},
      {key_of(kCastleBlack), "e8a8", 3},
      {key_of(kCastleBlack), "e8h8", 3},
      {key_of(kPromotion), "a7a8q", 8},
      {key_of(kPromotion), "a7b8n", 2},
      {key_of(kPromotion), "a7a8", 9},  // a promotion needs its piece
  };
}

}  // namespace book_test
