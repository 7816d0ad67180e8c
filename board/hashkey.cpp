// Zobrist keys: the key tables and the full key computation of a position.
#include "board/hashkey.h"

uint64_t hashcode[2][7][64];
uint64_t ephash[64];
uint64_t WKCastlehash, WQCastlehash, BKCastlehash, BQCastlehash;
uint64_t Sidehash;

void HashKeyInit() {
  for (int side = 0; side < 2; side++) {
    for (int sq = 0; sq < 64; sq++) hashcode[side][0][sq] = 0;
    for (int code = 1; code <= 6; code++) {
      // Kinds: black pawn 0, white pawn 1, black knight 2, ... white king 11.
      int kind = 2 * (code - 1) + (side == white ? 1 : 0);
      for (int sq = 0; sq < 64; sq++) hashcode[side][code][sq] = RandomPiece[64 * kind + sq];
    }
  }
  WKCastlehash = RandomCastle[0];
  WQCastlehash = RandomCastle[1];
  BKCastlehash = RandomCastle[2];
  BQCastlehash = RandomCastle[3];
  for (int sq = 0; sq < 64; sq++) ephash[sq] = RandomEnPassant[SquareFile(sq)];
  Sidehash = RandomTurn[0];
}

void HashKeyUpdate(Board& b) {
  uint64_t key = 0, pawnkey = 0;
  for (int side = 0; side < 2; side++) {
    for (int code = pawn; code <= king; code++) {
      for (BitBoard set = b.pieceset[side][code]; set; set &= set - 1) {
        // set & (set - 1) clears the lowest bit, i.e. the highest-numbered square; order
        // does not matter for a XOR.
        int sq = 63 - __builtin_ctzll(set);
        key ^= hashcode[side][code][sq];
        if (code == pawn) pawnkey ^= hashcode[side][code][sq];
      }
    }
  }
  if (b.epsquare >= 0 && b.epsquare < 64) key ^= ephash[b.epsquare];
  if (b.castling & CastleWK) key ^= WKCastlehash;
  if (b.castling & CastleWQ) key ^= WQCastlehash;
  if (b.castling & CastleBK) key ^= BKCastlehash;
  if (b.castling & CastleBQ) key ^= BQCastlehash;
  if (b.side == white) key ^= Sidehash;
  b.hashkey = key;
  b.pawnhashkey = pawnkey;
}
