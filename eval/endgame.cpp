// Endgame recognisers: king and pawn against king, a lone king, bishop and knight mates,
// bishop with the wrong rook pawn, and the recognised draws.
#include "eval/bits.h"
#include "eval/eval.h"

namespace {
// Rank of sq counted from `side`'s first rank.
inline int RelRank(int side, int sq) { return side == 0 ? SquareRank(sq) : 7 - SquareRank(sq); }

inline int Pawns(const Board& b, int c) { return bitcount(b.pieceset[c][1]); }

// Clearing the lowest bit leaves nothing exactly when the set had one member; the first test rules
// out the empty set.
inline bool Single(BitBoard set) { return set && !(set & (set - 1)); }

// Needs exactly one pawn on the board, belonging to A; S is the side to move. The tests run from
// the pawn race to the kings' placing, and each relies on the earlier ones having failed.
int KPKRules(const Board& b, int S, int A) {
  const int D = A ^ 1;
  const int fwd = A == 0 ? 8 : -8;
  const int P = leadz(b.pieceset[A][1]);
  const int K = b.kingsq[A], Dk = b.kingsq[D];
  const int pr = RelRank(A, P), kr = RelRank(A, K);
  const bool a_to_move = S == A;
  const int win = 1;  // result codes: 1 win for A, 0 draw
  const BitBoard zone = bitboards.PawnSquareZone[A][P];

  // A defending king outside the zone that cannot step into it loses whoever moves. If it can step
  // in, it still loses when A has the move; otherwise the king placement below decides.
  if (!(zone & sqbit(Dk))) {
    if (!(bitboards.StepTargets[6][Dk] & zone)) return win;
    if (a_to_move) return win;
  }
  const int pf = SquareFile(P);
  // With the defender in reach, a rook pawn is scored as a draw, and so is a king more than one
  // file from its pawn.
  if (pf == 0 || pf == 7) return 0;
  const int df = SquareFile(K) - pf;
  if (df > 1 || df < -1) return 0;
  if (kr == pr + 2) return win;
  // The defender stands two ranks straight ahead of A's king: for White on e4 (28) that is e6
  // (44).
  const bool opposition = Dk == K + 2 * fwd;
  if (kr == pr + 1) {
    if (kr == 5) return win;
    if (kr < 5) {
      // Below the sixth rank the opposition decides: A wins if the defender lacks it or has to
      // move and give way.
      if (!opposition) return win;
      return a_to_move ? 0 : win;
    }
    return 0;
  }
  if (kr == pr) {
    // Ranks by which the defending king is ahead of the pawn, negative when it is behind. With the
    // pawn on relative rank 3 and that king on 5, t is 2, so neither test below claims a win.
    const int t = RelRank(A, Dk) - pr;
    if ((t < 2 || t > 4) && a_to_move) return win;
    if ((t < 1 || t > 5) && !a_to_move) return win;
    if (pr == 5) {
      if (opposition) return 0;
      return a_to_move ? win : 0;
    }
    return 0;
  }
  if (pr == 6 && kr == 5) {
    if (Dk == P + fwd && !opposition) return 0;
    return a_to_move ? win : 0;
  }
  return 0;
}
}  // namespace

int KPK(const Board& b, int S) {
  const int A = b.pieceset[0][1] ? 0 : 1;
  if (!KPKRules(b, S, A)) return 0;
  // Relative ranks let the white row of Passed serve both colours. The rank terms make pawn and
  // king advances raise a winning score.
  const int v = 100 + 2 * Passed[0][RelRank(A, leadz(b.pieceset[A][1]))] +
                4 * RelRank(A, b.kingsq[A]);
  return S == A ? v : -v;
}

// L has the bare king and W the mating material; S only sets the sign.
int LoneKing(const Board& b, int S, int L) {
  const int W = L ^ 1;
  const int mat = b.material[W];
  // At 700, bishop and knight need their own corner scoring and two knights cannot force mate; two
  // bishops fall through to the general score.
  if (mat == 700) {
    const int bishops = bitcount(b.pieceset[W][3]), knights = bitcount(b.pieceset[W][2]);
    if (bishops == 1 && knights == 1) return ScoreKBNK(b, S, L);
    if (knights == 2) return 0;
  } else if (mat < 550) {
    return 0;
  }
  const int kl = b.kingsq[L];
  // Driving the lone king to squares of low EndingKing value and bringing the kings together both
  // raise v: a taxicab distance of 3 costs 18, one of 8 costs 48.
  const int v = 150 - EndingKing[kl] - 6 * taxicab[kl][b.kingsq[W]];
  // The material difference is already from S's view, so only v changes sign.
  return (S == L ? -v : v) + b.material[S] - b.material[S ^ 1];
}

// W must have a bishop and a knight, as their squares are read without a test for an empty set.
int ScoreKBNK(const Board& b, int S, int L) {
  const int W = L ^ 1;
  const int B = leadz(b.pieceset[W][3]), N = leadz(b.pieceset[W][2]);
  const int k = b.kingsq[L], kw = b.kingsq[W];
  // Mirroring the file makes the corners of the bishop's colour score 0.
  const int c = (bitboards.DarkSquares & sqbit(B)) ? KBNK[k] : KBNK[k ^ 7];
  int v = 300 - EndingKing[k] - 6 * taxicab[kw][k] - taxicab[B][k] - taxicab[N][k] - c;
  if (bitboards.RingMask[4] & sqbit(kw)) v += 20;
  return (S == L ? -v : v) + b.material[S] - b.material[S ^ 1];
}

// Callers must read flag before the value, since KBPK_NONE comes with a meaningless -100000. UPPER
// and LOWER make the value a bound on the score of the side to move; EXACT makes it the score
// itself.
int ScoreKBPK(const Board& b, int& flag) {
  const int S = b.side, X = S ^ 1;
  // Both cases below need a side with exactly one bishop, at least one pawn and one other
  // man, against one man besides pawns.
  bool candidate = false;
  for (int c = 0; c < 2; c++) {
    const BitBoard bishops = b.pieceset[c][3];
    if (Single(bishops) && b.pieceset[c][1] &&
        Single(b.friends[c] ^ b.pieceset[c][1] ^ bishops) &&
        Single(b.friends[c ^ 1] ^ b.pieceset[c ^ 1][1]))
      candidate = true;
  }
  if (!candidate) {
    flag = KBPK_NONE;
    return -100000;
  }
  int n[2], p[2], bs[2];
  for (int c = 0; c < 2; c++) {
    n[c] = bitcount(b.friends[c]);
    p[c] = Pawns(b, c);
    bs[c] = bitcount(b.pieceset[c][3]);
  }
  int V, D;
  // The counts include the king: a bishop and two pawns give 4 == 2 + 1 + 1. The side to move
  // holding the bishop gets an upper bound, the side facing it a lower one.
  if (n[S] == p[S] + bs[S] + 1 && bs[S] == 1 && p[S] > 0 && n[X] == p[X] + 1) {
    flag = KBPK_UPPER;
    V = S;
    D = X;
  } else if (n[X] == p[X] + bs[X] + 1 && bs[X] == 1 && p[X] > 0 && n[S] == p[S] + 1) {
    flag = KBPK_LOWER;
    V = X;
    D = S;
  } else {
    flag = KBPK_NONE;
    return -100000;
  }
  // A defender without pawns has nothing else to play with, so the bound becomes the score.
  if (n[D] == 1) flag = KBPK_EXACT;

  const BitBoard vp = b.pieceset[V][1];
  const int file = SquareFile(leadz(vp));
  // Every pawn must stand on the same rook file.
  if ((file != 0 && file != 7) || (vp & ~bitboards.FileMask[file])) {
    flag = KBPK_NONE;
    return -100000;
  }
  // The promotion corner: file 7 gives 63 (h8) for White and 7 (h1) for Black.
  const int Q = (V == 0 ? 56 : 0) + file;
  const bool q_light = (bitboards.LightSquares & sqbit(Q)) != 0;
  const bool b_light = (bitboards.LightSquares & b.pieceset[V][3]) != 0;
  // A bishop of the corner's colour can drive the defender out, so the ending is left to the
  // normal evaluation.
  if (q_light == b_light) {
    flag = KBPK_NONE;
    return -100000;
  }
  const int dK = distance[Q][b.kingsq[D]];
  // A king on or beside the corner holds the draw. EvaluateDraw relies on this exact 0.
  if (dK < 2) return 0;
  // The most advanced pawn: highest square for White, lowest for Black.
  const int front = V == 0 ? lastsq(vp) : leadz(vp);
  const int dP = distance[Q][front];
  const int tempo = D == S ? 1 : 0;
  int r;
  // The defender gets there in time if neither the pawn nor V's king is nearer, its own move
  // counting as one step. With dK 3, dP 2 and the defender to move, 2 + 1 >= 3 passes the pawn
  // test.
  if (dP + tempo >= dK && distance[Q][b.kingsq[V]] + tempo >= dK)
    r = 5 * dK;
  else
    r = b.material[V] - b.material[D] - 10 * dP;
  return S == V ? r : -r;
}

int EvaluateDraw(const Board& b) {
  if (b.phase <= 5) return 0;
  int flag = KBPK_NONE;
  if (ScoreKBPK(b, flag) == 0 && flag == KBPK_EXACT) return 1;
  if (b.pieceset[0][1] | b.pieceset[1][1]) return 0;
  bool weak[2];
  for (int c = 0; c < 2; c++) {
    const int mat = b.material[c];
    // Too little to force mate without pawns, which is why positions with pawns have already
    // returned.
    weak[c] = mat < 550 || (mat == 700 && bitcount(b.pieceset[c][2]) == 2);
  }
  if (weak[0] && weak[1]) return 1;
  for (int c = 0; c < 2; c++) {
    const int o = c ^ 1;
    // Against a side below 550, a 700 side that is not two knights draws only if both its men are
    // bishops on one square colour.
    if (weak[c] && !weak[o] && b.material[c] < 550 && b.material[o] == 700) {
      const BitBoard bishops = b.pieceset[o][3];
      return bitcount(bishops & bitboards.LightSquares) >= 2 ||
             bitcount(bishops & bitboards.DarkSquares) >= 2;
    }
  }
  return 0;
}
