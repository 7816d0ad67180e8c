// The per-side pawn score with its cache of structural terms. Inline, so that each build of
// the evaluation driver (evaluate.cpp) compiles it into itself; pawns.cpp gives it its public
// name and keeps the tables.
#pragma once

#include "eval/bits.h"
#include "eval/eval.h"

namespace {
// The squares one rank ahead of (towards the promotion rank of `side`) and one rank behind
// the squares of x.
inline BitBoard Ahead(int side, BitBoard x) { return side == 0 ? x >> 8 : x << 8; }
inline BitBoard Behind(int side, BitBoard x) { return side == 0 ? x << 8 : x >> 8; }

// The squares of x and every square ahead of them on their files, for `side`.
inline BitBoard FillAhead(int side, BitBoard x) {
  if (side == 0) {
    x |= x >> 8;
    x |= x >> 16;
    return x | x >> 32;
  }
  x |= x << 8;
  x |= x << 16;
  return x | x << 32;
}
// The squares behind those of x on their files, for `side`.
inline BitBoard FillBehind(int side, BitBoard x) { return FillAhead(side ^ 1, Behind(side, x)); }

// The squares on the neighbouring files of those of x, on the same ranks.
inline BitBoard Sideways(BitBoard x) { return ((x & ~kFileH) >> 1) | ((x & ~kFileA) << 1); }

// The files a set of squares touches: bit 7 - f for file f.
inline unsigned FilesOf(BitBoard set) {
  set |= set >> 32;
  set |= set >> 16;
  set |= set >> 8;
  return (unsigned)(set & 0xFF);
}

// Doubled and isolated pawns, and the pawn formation of the side to move at the root: the
// terms of whole files. Isolated pawns are added to `weak`.
int PawnFileTerms(const Board& b, const SearchParams& params, int S, BitBoard& weak) {
  const int X = S ^ 1;
  const BitBoard P = b.pieceset[S][1];
  const BitBoard E = b.pieceset[X][1];
  const int phase = b.phase;
  int s = 0;
  // Doubled: once per file holding two or more pawns (a pawn above another).
  BitBoard above = P >> 8;  // the squares above a pawn of S on its file
  above |= above >> 8;
  above |= above >> 16;
  above |= above >> 32;
  s -= (8 + phase) * bitcount(FilesOf(P & above));
  // Isolated: every pawn of a file whose neighbouring files hold none.
  const unsigned files = FilesOf(P);
  for (unsigned isolated = files & ~((files << 1) | (files >> 1)) & 0xFF; isolated;
       isolated &= isolated - 1) {
    const int f = 7 - __builtin_ctz(isolated);
    const BitBoard on_file = P & bitboards.FileMask[f];
    weak |= on_file;
    s -= bitcount(on_file) * ((E & bitboards.FileMask[f]) ? IsolaniEnemy[f] : IsolaniOpen[f]);
  }

  if (S == params.root_side) {
    if (bitcount(P) == 8) s -= 10;
    const BitBoard wall = bitboards.StonewallMask[X];
    if ((E & wall) == wall) s -= 10;
    const BitBoard stops = S == 0 ? (P >> 8) : (P << 8);
    const int rams = bitcount(E & stops & bitboards.RingMask[5]);
    if (rams > 1) s -= 10 * rams;
  }
  return s;
}

// Steps 3 to 5 of the pawn score: the part kept in the pawn hash table.
int PawnStructure(const Board& b, const SearchParams& params, int S, BitBoard& pass,
                  BitBoard& weak) {
  const int X = S ^ 1;
  const BitBoard P = b.pieceset[S][1];
  const BitBoard E = b.pieceset[X][1];
  const int phase = b.phase;
  int s = 0;
  for (BitBoard set = P; set;) s += PawnSq[S][PopLast(set)];

  // Passed: no enemy pawn ahead on its own or a neighbouring file, no own pawn ahead on its
  // own file.
  const BitBoard enemy_behind = FillBehind(S, E);
  pass = P & ~(enemy_behind | Sideways(enemy_behind) | FillBehind(S, P));
  for (BitBoard set = pass; set;) s += Passed[S][SquareRank(PopLast(set))] * phase / 12;

  // Weak: an enemy pawn attacks the empty square ahead of the pawn, and no own pawn on a
  // neighbouring file stands level with it or behind; or, for a pawn on its first rank, an
  // enemy pawn attacks the square two ahead and no own pawn on a neighbouring file stands
  // level with the square between.
  const BitBoard hit = PawnAttacks(X, E);
  const BitBoard supported = Sideways(FillAhead(S, P));  // level with or ahead of an own pawn
  const BitBoard stopped = Behind(S, Ahead(S, P) & ~(P | E) & hit);
  weak = P & stopped & ~supported;
  const BitBoard first = P & ~weak & brank7[X];
  weak |= first & Behind(S, ~supported) & Behind(S, Behind(S, hit));
  s -= (8 + phase) * bitcount(weak);

  // Attacking an enemy pawn while defending an own one.
  s -= 18 * bitcount(P & PawnAttacks(X, E) & PawnAttacks(X, P));

  return s + PawnFileTerms(b, params, S, weak);
}

// Pawns of S on f6 or c6 (black: f3, c3) wedged next to the enemy king on its first ranks.
int PawnWedge(const Board& b, int S, int K) {
  if (!b.pieceset[S][5]) return 0;
  const BitBoard P = b.pieceset[S][1];
  const bool king_home = S == 0 ? SquareRank(K) >= 6 : SquareRank(K) <= 1;
  if (!king_home) return 0;
  int s = 0;
  const int f_pawn = S == 0 ? 45 : 21, f_corner = S == 0 ? 54 : 14;  // f6/g7, f3/g2
  const int c_pawn = S == 0 ? 42 : 18, c_corner = S == 0 ? 49 : 9;   // c6/b7, c3/b2
  if ((P & sqbit(f_pawn)) && distance[K][f_corner] == 1) s += 40;
  if ((P & sqbit(c_pawn)) && distance[K][c_corner] == 1) s += 40;
  return s;
}

// Connected passers on the sixth and seventh ranks against a lone rook or knight.
int ConnectedPassers(const Board& b, int S, int K) {
  const int X = S ^ 1;
  const BitBoard A = passed[S] & brank67[S];
  if (!A) return 0;
  const int pm = b.piecematerial[X];
  if (!(pm == 550 || (pm == 350 && pieces[X] == b.pieceset[X][2]))) return 0;
  const bool king_behind = S == 0 ? SquareRank(K) <= 3 : SquareRank(K) >= 4;
  const int kf = SquareFile(K);
  int s = 0;
  for (int f = 0; f < 7; f++) {
    if (!(A & bitboards.FileMask[f]) || !(A & bitboards.FileMask[f + 1])) continue;
    if (king_behind || kf < f - 1 || kf > f + 1) s += 50;
  }
  return s;
}

// A centre pawn on its second rank with its stop square occupied.
int BlockedCentre(const Board& b, int S) {
  const BitBoard home = b.pieceset[S][1] & (S == 0 ? sqbit(D2) | sqbit(E2) : sqbit(D7) | sqbit(E7));
  const BitBoard stops = S == 0 ? home >> 8 : home << 8;
  return (stops & b.blocker) ? -48 : 0;
}

// Passed pawns that the enemy king cannot catch when the enemy has no pieces.
int PawnRace(const Board& b, int S, int K) {
  if (!passed[S] || b.piecematerial[S ^ 1] != 0) return 0;
  const bool to_move = S == b.side;
  int s = 0;
  for (BitBoard set = passed[S]; set;) {
    const int q = PopLast(set);
    const BitBoard zone = bitboards.PawnSquareZone[S][q];
    const bool outside =
        to_move ? !(zone & sqbit(K)) : !(zone & bitboards.StepTargets[6][K]);
    if (outside) s += 2 * Passed[S][SquareRank(q)];
  }
  return s;
}

// Pawns near the enemy king when the kings stand on opposite wings.
int PawnStorm(const Board& b, int S, int K) {
  const int df = SquareFile(b.kingsq[0]) - SquareFile(b.kingsq[1]);
  if ((df > 3 || df < -3) && b.phase <= 5) {
    const int kf = SquareFile(K);
    BitBoard files = bitboards.FileMask[kf] | bitboards.NeighbourFiles[kf];
    int s = 0;
    for (BitBoard set = b.pieceset[S][1] & files; set;) {
      const int q = PopLast(set);
      s += 10 * (5 - distance[q][K]);
    }
    return s;
  }
  return 0;
}

inline int PawnTerm(const Board& b, const SearchParams& params, int S) {
  if (!b.pieceset[S][1]) {
    passed[S] = weaked[S] = 0;
    return 0;
  }
  const uint32_t key = (uint32_t)(b.pawnhashkey >> 32);
  PawnHashEntry* entry = PawnTab[S] ? &PawnTab[S][b.pawnhashkey & PHashMask] : nullptr;
  int s;
  if (entry && entry->key == key && entry->phase == b.phase) {
    s = entry->score;
    passed[S] = entry->passed;
    weaked[S] = entry->weak;
  } else {
    s = PawnStructure(b, params, S, passed[S], weaked[S]);
    if (entry) {
      entry->key = key;
      entry->passed = passed[S];
      entry->weak = weaked[S];
      entry->score = s;
      entry->phase = b.phase;
    }
  }
  const int K = b.kingsq[S ^ 1];
  s += PawnWedge(b, S, K);
  s += ConnectedPassers(b, S, K);
  s += BlockedCentre(b, S);
  s += PawnRace(b, S, K);
  s += PawnStorm(b, S, K);
  return s;
}

}  // namespace
