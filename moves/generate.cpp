// Move generators in their fixed order, the evasion generator and the legality filter.
#include "moves/generate.h"

#include "moves/attack.h"

namespace {

inline BitBoard Bit(int sq) { return bitboards.SquareBit[sq]; }
inline BitBoard Between(int a, int b) { return bitboards.LineTo[a][b] & bitboards.SquareClear[b]; }

inline void Add(MoveEntry*& cursor, Move m) {
  cursor->move = m;
  cursor->score = 0;
  cursor++;
}

// A pawn move onto `to`: four promotions (Q N R B) on the last rank, else one move.
inline void AddPawnMove(MoveEntry*& cursor, int from, int to, bool lastRank, Move flags = 0) {
  if (lastRank) {
    Add(cursor, MoveBuild(from, to, queen));
    Add(cursor, MoveBuild(from, to, knight));
    Add(cursor, MoveBuild(from, to, rook));
    Add(cursor, MoveBuild(from, to, bishop));
  } else {
    Add(cursor, MoveBuild(from, to, 0, flags));
  }
}

inline bool LastRank(int side, int to) { return side == white ? to > 55 : to < 8; }

// Moves of knights, king, bishops, rooks and queens onto `targets`.
inline void GenPieceMoves(const Board& b, MoveEntry*& cursor, BitBoard targets) {
  const BitBoard* p = b.pieceset[b.side];
  for (BitBoard set = p[knight]; set;) {
    int f = PopFirst(set);
    BitToMove(f, cursor, bitboards.StepTargets[knight][f] & targets);
  }
  for (BitBoard set = p[king]; set;) {
    int f = PopFirst(set);
    BitToMove(f, cursor, bitboards.StepTargets[king][f] & targets);
  }
  for (BitBoard set = p[bishop]; set;) {
    int f = PopFirst(set);
    BitToMove(f, cursor, SlideBishop(b, f) & targets);
  }
  for (BitBoard set = p[rook]; set;) {
    int f = PopFirst(set);
    BitToMove(f, cursor, SlideRook(b, f) & targets);
  }
  for (BitBoard set = p[queen]; set;) {
    int f = PopFirst(set);
    BitToMove(f, cursor, SlideQueen(b, f) & targets);
  }
}

// Squares one step forward of each square of the set (white up, black down).
inline BitBoard Forward(int side, BitBoard set) { return side == white ? set >> 8 : set << 8; }

// Pawn pushes onto empty squares: single pushes whose destination is in `mask`.
inline BitBoard LastRankMask(int side) { return bitboards.RankMask[side == white ? 7 : 0]; }

// Pawn moves onto each square of `set` from the square `back` behind it, in ascending order
// of destination: the four promotions on the last rank, one move elsewhere (with the
// en-passant flag onto `ep`).
inline void AddPawnTargets(MoveEntry*& cursor, int side, BitBoard set, int back, BitBoard ep) {
  const BitBoard promotions = set & LastRankMask(side);
  BitBoard plain = set & ~promotions;
  if (side == black)
    for (BitBoard p = promotions; p;) {
      int t = PopFirst(p);
      AddPawnMove(cursor, t + back, t, true);
    }
  // Filled from the back, as in BitToMove.
  MoveEntry* const end = cursor + bitcount(plain);
  MoveEntry* e = end;
  while (plain) {
    const int t = 63 - __builtin_ctzll(plain);
    const BitBoard bit = plain & (0 - plain);
    plain &= plain - 1;
    --e;
    e->move = MoveBuild(t + back, t, 0, (bit & ep) ? MoveEnPassant : 0);
    e->score = 0;
  }
  cursor = end;
  if (side == white)
    for (BitBoard p = promotions; p;) {
      int t = PopFirst(p);
      AddPawnMove(cursor, t + back, t, true);
    }
}

// Pawn pushes onto empty squares: single pushes whose destination is in `mask`.
inline void GenPawnPushes(const Board& b, MoveEntry*& cursor, BitBoard mask) {
  const int s = b.side;
  AddPawnTargets(cursor, s, Forward(s, b.pieceset[s][pawn]) & ~b.blocker & mask, s == white ? -8 : 8, 0);
}

inline void GenPawnDoublePushes(const Board& b, MoveEntry*& cursor) {
  const int s = b.side;
  const BitBoard start = bitboards.RankMask[s == white ? 1 : 6];
  const BitBoard once = Forward(s, b.pieceset[s][pawn] & start) & ~b.blocker;
  AddPawnTargets(cursor, s, Forward(s, once) & ~b.blocker, s == white ? -16 : 16, 0);
}

// The en-passant target: the square, when it is set, empty, and the opponent's pawn stands
// just beyond it (a position read from text may claim any square).
inline BitBoard EnPassantTarget(const Board& b) {
  const int ep = b.epsquare;
  if (ep < 0) return 0;
  const int x = b.side == white ? ep - 8 : ep + 8;
  if (x < 0 || x > 63 || !(b.pieceset[b.side ^ 1][pawn] & Bit(x))) return 0;
  const BitBoard bit = Bit(ep);
  return (b.blocker & bit) ? 0 : bit;
}

// Pawn captures in both directions, first direction first.
inline void GenPawnCaptures(const Board& b, MoveEntry*& cursor) {
  const int s = b.side;
  const BitBoard pawns = b.pieceset[s][pawn];
  const BitBoard ep = EnPassantTarget(b);
  const BitBoard targets = b.friends[s ^ 1] | ep;
  const BitBoard notA = ~bitboards.FileMask[0], notH = ~bitboards.FileMask[7];
  if (s == white) {
    AddPawnTargets(cursor, s, ((pawns & notA) >> 7) & targets, -7, ep);  // up-left: from + 7
    AddPawnTargets(cursor, s, ((pawns & notH) >> 9) & targets, -9, ep);  // up-right: from + 9
  } else {
    AddPawnTargets(cursor, s, ((pawns & notH) << 7) & targets, 7, ep);   // down-right: from - 7
    AddPawnTargets(cursor, s, ((pawns & notA) << 9) & targets, 9, ep);   // down-left: from - 9
  }
}

inline void GenCastling(const Board& b, MoveEntry*& cursor) {
  const int s = b.side, o = s ^ 1;
  if (s == white) {
    if ((b.castling & CastleWK) && (b.pieceset[white][rook] & Bit(H1)) &&
        !(b.blocker & bitboards.LineTo[E1][G1]) && !SqAtakd(b, E1, o) && !SqAtakd(b, F1, o) &&
        !SqAtakd(b, G1, o))
      Add(cursor, MoveWhiteCastleKing);
    if ((b.castling & CastleWQ) && (b.pieceset[white][rook] & Bit(A1)) &&
        !(b.blocker & bitboards.LineTo[E1][B1]) && !SqAtakd(b, E1, o) && !SqAtakd(b, D1, o) &&
        !SqAtakd(b, C1, o))
      Add(cursor, MoveWhiteCastleQueen);
  } else {
    if ((b.castling & CastleBK) && (b.pieceset[black][rook] & Bit(H8)) &&
        !(b.blocker & bitboards.LineTo[E8][G8]) && !SqAtakd(b, E8, o) && !SqAtakd(b, F8, o) &&
        !SqAtakd(b, G8, o))
      Add(cursor, MoveBlackCastleKing);
    if ((b.castling & CastleBQ) && (b.pieceset[black][rook] & Bit(A8)) &&
        !(b.blocker & bitboards.LineTo[E8][B8]) && !SqAtakd(b, E8, o) && !SqAtakd(b, D8, o) &&
        !SqAtakd(b, C8, o))
      Add(cursor, MoveBlackCastleQueen);
  }
}

// Whether sq is attacked by the pieces of `side` outside `removed`, with occupancy `occ`.
inline bool AttackedAfter(const Board& b, int sq, int side, BitBoard occ, BitBoard removed) {
  const BitBoard* p = b.pieceset[side];
  const BitBoard keep = ~removed;
  if (bitboards.StepTargets[knight][sq] & p[knight] & keep) return true;
  if (bitboards.StepTargets[king][sq] & p[king] & keep) return true;
  if (bitboards.StepTargets[ptype[side ^ 1]][sq] & p[pawn] & keep) return true;
  for (BitBoard c = bitboards.StepTargets[bishop][sq] & (p[bishop] | p[queen]) & keep; c;) {
    int x = PopFirst(c);
    if (!(Between(sq, x) & occ)) return true;
  }
  for (BitBoard c = bitboards.StepTargets[rook][sq] & (p[rook] | p[queen]) & keep; c;) {
    int x = PopFirst(c);
    if (!(Between(sq, x) & occ)) return true;
  }
  return false;
}

// The pieces of `side` that alone stand between its king on k and an enemy slider.
inline BitBoard PinnedPieces(const Board& b, int side, int k) {
  const BitBoard* o = b.pieceset[side ^ 1];
  BitBoard pinners = (bitboards.StepTargets[bishop][k] & (o[bishop] | o[queen])) |
                     (bitboards.StepTargets[rook][k] & (o[rook] | o[queen]));
  BitBoard pinned = 0;
  while (pinners) {
    int x = PopFirst(pinners);
    BitBoard between = Between(k, x) & b.blocker;
    if (between && !(between & (between - 1)) && (between & b.friends[side])) pinned |= between;
  }
  return pinned;
}

// The filter exactly as make, test, unmake.
void FilterByMaking(Board& b, MoveList& list) {
  const int s = b.side, o = s ^ 1, k = b.kingsq[s];
  int n = list.count;
  for (int i = 0; i < n;) {
    MoveEntry& e = list.moves[i];
    const bool kingMoves = b.cboard[MoveFrom(e.move)] == king;
    UndoRecord u;
    MoveMakeS(b, e.move, u);
    const bool attacked = SqAtakd(b, kingMoves ? MoveTo(e.move) : k, o);
    MoveUnMakeS(b, u);
    if (attacked)
      e = list.moves[--n];
    else
      i++;
  }
  list.count = n;
}

// Whether the move leaves the king of the side to move (alone, on k) unattacked.
inline bool LegalMove(const Board& b, Move m, int k, bool inCheck, BitBoard pinned) {
  const int s = b.side, o = s ^ 1;
  const int f = MoveFrom(m), t = MoveTo(m);
  if (f == k) {
    BitBoard occ = (b.blocker & bitboards.SquareClear[k]) | Bit(t);
    if (m & MoveCastle) {
      const int rf = (t & 4) ? t + 1 : t - 2, rt = (t & 4) ? t - 1 : t + 1;
      occ = (occ & bitboards.SquareClear[rf]) | Bit(rt);
    }
    return !AttackedAfter(b, t, o, occ, Bit(t));
  }
  if (m & MoveEnPassant) {
    const int x = s == white ? b.epsquare - 8 : b.epsquare + 8;
    const BitBoard occ = (b.blocker & bitboards.SquareClear[f] & bitboards.SquareClear[x]) | Bit(t);
    return !AttackedAfter(b, k, o, occ, Bit(x) | Bit(t));
  }
  if (!inCheck) return !(pinned & Bit(f)) || directions[k][t] == directions[k][f];
  const BitBoard occ = (b.blocker & bitboards.SquareClear[f]) | Bit(t);
  return !AttackedAfter(b, k, o, occ, Bit(t));
}

}  // namespace

void BitToMove(int from, MoveEntry*& cursor, BitBoard targets) {
  // Filled from the back with the highest-numbered square first, so that the list is in
  // ascending order while each step only clears the lowest bit.
  const Move base = from << 6;
  MoveEntry* const end = cursor + bitcount(targets);
  MoveEntry* p = end;
  while (targets) {
    const int t = 63 - __builtin_ctzll(targets);
    targets &= targets - 1;
    --p;
    p->move = base | t;
    p->score = 0;
  }
  cursor = end;
}

void GenPseudoMoves(Board& b, MoveList& list) {
  MoveEntry* cursor = list.moves;
  GenPieceMoves(b, cursor, ~b.friends[b.side]);
  GenPawnPushes(b, cursor, ~0ULL);
  GenPawnDoublePushes(b, cursor);
  GenPawnCaptures(b, cursor);
  GenCastling(b, cursor);
  list.count = (int32_t)(cursor - list.moves);
}

void GenPseudoCaptures(Board& b, MoveList& list) {
  MoveEntry* cursor = list.moves;
  GenPieceMoves(b, cursor, b.friends[b.side ^ 1]);
  GenPawnPushes(b, cursor, LastRankMask(b.side));
  GenPawnCaptures(b, cursor);
  list.count = (int32_t)(cursor - list.moves);
}

void GenPseudoNonCaptures(Board& b, MoveList& list) {
  MoveEntry* cursor = list.moves;
  GenPieceMoves(b, cursor, ~b.blocker);
  GenPawnPushes(b, cursor, ~LastRankMask(b.side));
  GenPawnDoublePushes(b, cursor);
  GenCastling(b, cursor);
  list.count = (int32_t)(cursor - list.moves);
}

void GenPseudoCheckEscapes(Board& b, MoveList& list) {
  MoveEntry* cursor = list.moves;
  const int s = b.side, o = s ^ 1, k = b.kingsq[s];
  const BitBoard* mine = b.pieceset[s];
  list.count = 0;
  if (!(mine[king] & Bit(k))) return;
  const BitBoard checkers = AttackTo(b, k, o);
  if (!checkers) return;

  if (!(checkers & (checkers - 1))) {
    const int c = leadz(checkers);
    const bool promotes = LastRank(s, c);
    for (BitBoard set = AttackTo(b, c, s) & ~mine[king]; set;) {
      int f = PopFirst(set);
      if (PinnedOnKing(b, f, s)) continue;
      if (mine[pawn] & Bit(f))
        AddPawnMove(cursor, f, c, promotes);
      else
        Add(cursor, MoveBuild(f, c));
    }

    const BitBoard ep = EnPassantTarget(b);
    if (ep && c == (s == white ? b.epsquare - 8 : b.epsquare + 8)) {
      const int e = b.epsquare;
      for (BitBoard set = bitboards.StepTargets[ptype[o]][e] & mine[pawn]; set;) {
        int f = PopFirst(set);
        if (PinnedOnKing(b, f, s)) continue;
        // The capture may still uncover the king along the rank the two pawns leave.
        const BitBoard occ = (b.blocker & bitboards.SquareClear[f] & bitboards.SquareClear[c]) | ep;
        if (AttackedAfter(b, k, o, occ, checkers)) continue;
        Add(cursor, MoveBuild(f, e, 0, MoveEnPassant));
      }
    }

    if (slider[b.cboard[c]]) {
      const BitBoard diagonal = mine[bishop] | mine[queen], straight = mine[rook] | mine[queen];
      for (BitBoard between = Between(k, c); between;) {
        const int sq = PopFirst(between);
        BitBoard movers = (bitboards.StepTargets[knight][sq] & mine[knight]) |
                          (SlideBishop(b, sq) & diagonal) | (SlideRook(b, sq) & straight);
        while (movers) {
          int f = PopFirst(movers);
          if (!PinnedOnKing(b, f, s)) Add(cursor, MoveBuild(f, sq));
        }
        const int push = s == white ? sq - 8 : sq + 8;
        if (push >= 0 && push < 64 && (mine[pawn] & Bit(push)) && !PinnedOnKing(b, push, s))
          AddPawnMove(cursor, push, sq, LastRank(s, sq));
        const int doubleRank = s == white ? 3 : 4;
        if (SquareRank(sq) == doubleRank && !(b.blocker & Bit(push))) {
          const int from = s == white ? sq - 16 : sq + 16;
          if ((mine[pawn] & Bit(from)) && !PinnedOnKing(b, from, s)) Add(cursor, MoveBuild(from, sq));
        }
      }
    }
  }

  BitBoard targets = bitboards.StepTargets[king][k] & ~b.friends[s];
  for (BitBoard set = checkers; set;) {
    int c = PopFirst(set);
    if (slider[b.cboard[c]]) targets &= ~bitboards.RayMask[c][directions[c][k]];
  }
  while (targets) {
    int t = PopFirst(targets);
    if (!SqAtakd(b, t, o)) Add(cursor, MoveBuild(k, t));
  }
  list.count = (int32_t)(cursor - list.moves);
}

void MoveListFilter(Board& b, MoveList& list) {
  const int s = b.side, o = s ^ 1, k = b.kingsq[s];
  // The quick test below assumes exactly one king, standing on kingsq.
  if (b.pieceset[s][king] != Bit(k)) {
    FilterByMaking(b, list);
    return;
  }
  const bool inCheck = SqAtakd(b, k, o) != 0;
  const BitBoard pinned = inCheck ? 0 : PinnedPieces(b, s, k);
  int n = list.count;
  for (int i = 0; i < n;) {
    MoveEntry& e = list.moves[i];
    const Move m = (e.move & ~MoveCapturedMask) | (b.cboard[MoveTo(e.move)] << 15);
    e.move = m;
    bool legal;
    if ((m & MoveCastle) && MoveFrom(m) != k) {
      // A castling right without the king at home: decide as a real make would.
      MoveList one;
      one.moves[0] = e;
      one.count = 1;
      FilterByMaking(b, one);
      legal = one.count == 1;
    } else {
      legal = LegalMove(b, m, k, inCheck, pinned);
    }
    if (legal)
      i++;
    else
      e = list.moves[--n];
  }
  list.count = n;
}

void GenMoves(Board& b, MoveList& list) {
  GenPseudoMoves(b, list);
  MoveListFilter(b, list);
}
