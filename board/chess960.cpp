// The Chess960 start positions: the men of the first rank placed by the digits of the number.
#include "board/chess960.h"

#include <cstdio>

#include "board/fen.h"

namespace {

// The file of the `index`-th empty square of the rank, counting from the a-file.
int NthEmpty(const char* rank, int index) {
  for (int file = 0; file < 8; file++)
    if (rank[file] == ' ' && index-- == 0) return file;
  return -1;
}

}  // namespace

bool Chess960StartFen(int n, char* out) {
  if (n < 0 || n >= Chess960Positions) return false;
  // The two knights' places among the five squares left after the bishops and the queen.
  static const int kKnights[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                      {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  char rank[9] = "        ";
  rank[2 * (n % 4) + 1] = 'B';  // the light-squared bishop on b, d, f or h
  n /= 4;
  rank[2 * (n % 4)] = 'B';      // the dark-squared bishop on a, c, e or g
  n /= 4;
  rank[NthEmpty(rank, n % 6)] = 'Q';
  n /= 6;
  // The second knight's index counts the squares left once the first is placed.
  rank[NthEmpty(rank, kKnights[n][0])] = 'N';
  rank[NthEmpty(rank, kKnights[n][1] - 1)] = 'N';
  // Rook, king, rook on the three squares left.
  const int queenRook = NthEmpty(rank, 0), kingFile = NthEmpty(rank, 1), kingRook = NthEmpty(rank, 2);
  rank[queenRook] = 'R';
  rank[kingFile] = 'K';
  rank[kingRook] = 'R';
  char black[9];
  for (int i = 0; i < 9; i++) black[i] = rank[i] ? (char)(rank[i] | 0x20) : '\0';
  snprintf(out, FenBufferSize, "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w %c%c%c%c - 0 1", black, rank,
           'A' + kingRook, 'A' + queenRook, 'a' + kingRook, 'a' + queenRook);
  return true;
}
