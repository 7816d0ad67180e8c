// Move generators in their fixed order, the evasion generator and the legality filter.
#include "moves/generate.h"

#include "board/attack.h"
#include "board/cpu.h"

namespace {

inline BitBoard Bit(int sq) { return bitboards.SquareBit[sq]; }
inline BitBoard Between(int a, int b) { return bitboards.LineTo[a][b] & bitboards.SquareClear[b]; }

// Writes the move and a zero score. (Two stores: one 64-bit store made perft slower.)
inline void PutEntry(MoveEntry* e, Move m) {
  e->move = m;
  e->score = 0;
}

// Highest-numbered square of a non-empty set (63 - the count of trailing zero bits).
inline unsigned LastSquare(BitBoard set) { return (unsigned)__builtin_ctzll(set) ^ 63; }

inline void Add(MoveEntry*& cursor, Move m) {
  PutEntry(cursor, m);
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

constexpr int kPromotionOrder[4] = {queen, knight, rook, bishop};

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
  while (plain) {
    const int t = PopFirst(plain);
    PutEntry(cursor++, MoveBuild(t + back, t, 0, (Bit(t) & ep) ? MoveEnPassant : 0));
  }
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

// Chess960 castling, king side then queen side, each tested in full.
__attribute__((noinline)) void GenCastling960(const Board& b, MoveEntry*& cursor) {
  if (const Move m = Castle960Move(b, false)) Add(cursor, m);
  if (const Move m = Castle960Move(b, true)) Add(cursor, m);
}

typedef void (*GenFunction)(Board&, MoveList&);

// A generator on a Chess960 board with castling rights: the generator runs as on a board
// without rights, and the Chess960 castlings, which every generator puts last, follow. The
// generators of normal chess stay as they are.
__attribute__((noinline)) void GenWithCastling960(GenFunction gen, Board& b, MoveList& list) {
  const uint16_t rights = b.castling;
  b.castling = 0;
  gen(b, list);
  b.castling = rights;
  MoveEntry* cursor = list.moves + list.count;
  GenCastling960(b, cursor);
  list.count = (int32_t)(cursor - list.moves);
}

inline bool Castling960(const Board& b) { return b.chess960 && b.castling; }

// Castling king side, then queen side. `homeAttacked` is whether the king's home square is
// attacked when the caller knows it (0 or 1), else -1.
inline void GenCastling(const Board& b, MoveEntry*& cursor, int homeAttacked = -1) {
  const int s = b.side, o = s ^ 1;
  const int home = s == white ? E1 : E8;
  const int kingSide = s == white ? CastleWK : CastleBK, queenSide = s == white ? CastleWQ : CastleBQ;
  if (!(b.castling & (kingSide | queenSide))) return;
  const BitBoard rooks = b.pieceset[s][rook];
  const bool ks = (b.castling & kingSide) && (rooks & Bit(home + 3)) &&
                  !(b.blocker & bitboards.LineTo[home][home + 2]);
  const bool qs = (b.castling & queenSide) && (rooks & Bit(home - 4)) &&
                  !(b.blocker & bitboards.LineTo[home][home - 3]);
  if (!ks && !qs) return;
  if (homeAttacked < 0) homeAttacked = SqAtakd(b, home, o);
  if (homeAttacked) return;
  if (ks && !SqAtakd(b, home + 1, o) && !SqAtakd(b, home + 2, o))
    Add(cursor, s == white ? MoveWhiteCastleKing : MoveBlackCastleKing);
  if (qs && !SqAtakd(b, home - 1, o) && !SqAtakd(b, home - 2, o))
    Add(cursor, s == white ? MoveWhiteCastleQueen : MoveBlackCastleQueen);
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
      if (b.chess960) return true;  // its generator tested all of it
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
  // In ascending order of square, lowest-numbered first: no count of the set is needed.
  const Move base = from << 6;
  while (targets) {
    const int t = PopFirst(targets);
    PutEntry(cursor++, base | t);
  }
}

namespace {

void GenPseudoMovesBody(Board& b, MoveList& list) {
  MoveEntry* cursor = list.moves;
  GenPieceMoves(b, cursor, ~b.friends[b.side]);
  GenPawnPushes(b, cursor, ~0ULL);
  GenPawnDoublePushes(b, cursor);
  GenPawnCaptures(b, cursor);
  GenCastling(b, cursor);
  list.count = (int32_t)(cursor - list.moves);
}

}  // namespace

void GenPseudoMoves(Board& b, MoveList& list) {
  if (Castling960(b))
    GenWithCastling960(GenPseudoMovesBody, b, list);
  else
    GenPseudoMovesBody(b, list);
}

namespace {

inline void GenCapturesBody(Board& b, MoveList& list) {
  MoveEntry* cursor = list.moves;
  GenPieceMoves(b, cursor, b.friends[b.side ^ 1]);
  GenPawnPushes(b, cursor, LastRankMask(b.side));
  GenPawnCaptures(b, cursor);
  list.count = (int32_t)(cursor - list.moves);
}

inline void GenNonCapturesBody(Board& b, MoveList& list) {
  MoveEntry* cursor = list.moves;
  GenPieceMoves(b, cursor, ~b.blocker);
  GenPawnPushes(b, cursor, ~LastRankMask(b.side));
  GenPawnDoublePushes(b, cursor);
  GenCastling(b, cursor);
  list.count = (int32_t)(cursor - list.moves);
}

inline void GenCheckEscapesBody(Board& b, MoveList& list) {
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

// The generators of the search compiled twice, every helper inlined: for any x86 processor,
// and with the bit-manipulation instructions of processors from about 2013 on (the square
// scans and the shifts of the slide lookups); the build is chosen once, at start-up.
struct GenSearchBuild {
  GenFunction captures, nonCaptures, checkEscapes;
};

__attribute__((flatten)) void GenCapturesPlain(Board& b, MoveList& list) { GenCapturesBody(b, list); }
__attribute__((flatten)) void GenNonCapturesPlain(Board& b, MoveList& list) { GenNonCapturesBody(b, list); }
__attribute__((flatten)) void GenCheckEscapesPlain(Board& b, MoveList& list) { GenCheckEscapesBody(b, list); }

#if defined(__x86_64__) || defined(__i386__)
#define VX_BMI __attribute__((target("popcnt,bmi,bmi2,lzcnt"), flatten))
VX_BMI void GenCapturesBmi(Board& b, MoveList& list) { GenCapturesBody(b, list); }
VX_BMI void GenNonCapturesBmi(Board& b, MoveList& list) { GenNonCapturesBody(b, list); }
VX_BMI void GenCheckEscapesBmi(Board& b, MoveList& list) { GenCheckEscapesBody(b, list); }
#undef VX_BMI

constexpr GenSearchBuild kGenSearchBuilds[] = {
    {GenCapturesPlain, GenNonCapturesPlain, GenCheckEscapesPlain},
    {GenCapturesBmi, GenNonCapturesBmi, GenCheckEscapesBmi},
};
int GenSearchBuildsRunnable() { return cpu_level() == CpuBmi ? 2 : 1; }
#else
constexpr GenSearchBuild kGenSearchBuilds[] = {{GenCapturesPlain, GenNonCapturesPlain, GenCheckEscapesPlain}};
int GenSearchBuildsRunnable() { return 1; }
#endif

// Build 0 from the start (constant initialisation), the best build once chosen.
GenSearchBuild genSearch = kGenSearchBuilds[0];
const bool genSearchChosen = (genSearch = kGenSearchBuilds[GenSearchBuildsRunnable() - 1], true);

}  // namespace

void GenPseudoCaptures(Board& b, MoveList& list) { genSearch.captures(b, list); }
void GenPseudoNonCaptures(Board& b, MoveList& list) {
  if (Castling960(b))
    GenWithCastling960(genSearch.nonCaptures, b, list);
  else
    genSearch.nonCaptures(b, list);
}
void GenPseudoCheckEscapes(Board& b, MoveList& list) { genSearch.checkEscapes(b, list); }

int GenSearchBuildCount() { return GenSearchBuildsRunnable(); }

void GenSearchWithBuild(int which, int kind, Board& b, MoveList& list) {
  if (which < 0 || which >= GenSearchBuildsRunnable()) which = 0;
  const GenSearchBuild& build = kGenSearchBuilds[which];
  const GenFunction gen = kind == 0 ? build.captures : kind == 1 ? build.nonCaptures : build.checkEscapes;
  if (kind == 1 && Castling960(b))
    GenWithCastling960(gen, b, list);
  else
    gen(b, list);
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
    // A Chess960 castling may end on its own rook's square: it captures nothing.
    const Move m = (e.move & ~MoveCapturedMask) | ((e.move & MoveCastle) ? 0 : b.cboard[MoveTo(e.move)] << 15);
    e.move = m;
    bool legal;
    if ((m & MoveCastle) && MoveFrom(m) != k && !b.chess960) {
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

namespace {

// Squares in a set: the processor's instruction in the build for processors that have it.
template <bool kPopcnt>
inline int GenCount(BitBoard set) {
  if constexpr (kPopcnt)
    return __builtin_popcountll(set);
  else
    return bitcount(set);
}

// What the fused legal generator knows about the side to move: the king, the pieces
// pinned to it, and the squares a non-king move must reach when in check.
struct LegalState {
  int k;
  bool inCheck;
  BitBoard pinned;
  BitBoard checkMask;   // every square when not in check; none in double check
  BitBoard restricted;  // origins whose targets need narrowing: the pinned, or all in check
  MoveEntry* first;
  int16_t* illegal;     // list indices of illegal entries, ascending
  int nIllegal;
};

// The targets of the non-king piece on f that keep its king safe.
inline BitBoard LegalTargets(const LegalState& ls, int f, BitBoard targets) {
  if (ls.pinned & Bit(f))
    targets = ls.inCheck ? 0 : targets & bitboards.RayMask[ls.k][directions[ls.k][f]];
  return targets & ls.checkMask;
}

// One entry: the move with its captured piece filled in and a zero score.
inline void PutLegal(const Board& b, MoveEntry* e, Move m) {
  PutEntry(e, m | (b.cboard[MoveTo(m)] << 15));
}

inline void PutMarked(const Board& b, LegalState& ls, MoveEntry*& cursor, Move m, bool legal) {
  if (!legal) ls.illegal[ls.nIllegal++] = (int16_t)(cursor - ls.first);
  PutLegal(b, cursor++, m);
}

// BitToMove with captured pieces; the squares outside `legal` are noted as illegal.
template <bool kPopcnt>
inline void AddTargets(const Board& b, LegalState& ls, int from, MoveEntry*& cursor, BitBoard targets,
                       BitBoard legal) {
  const Move base = from << 6;
  if (legal == targets) {
    MoveEntry* const end = cursor + GenCount<kPopcnt>(targets);
    MoveEntry* p = end;
    while (targets) {
      const unsigned t = LastSquare(targets);
      targets &= targets - 1;
      --p;
      PutEntry(p, base | t | (b.cboard[t] << 15));
    }
    cursor = end;
    return;
  }
  while (targets) {
    const int t = PopFirst(targets);
    PutMarked(b, ls, cursor, base | t, (legal & Bit(t)) != 0);
  }
}

template <bool kPopcnt>
inline void AddLegalPieceMoves(const Board& b, LegalState& ls, MoveEntry*& cursor, int f, BitBoard targets) {
  const BitBoard legal = (ls.restricted & Bit(f)) ? LegalTargets(ls, f, targets) : targets;
  AddTargets<kPopcnt>(b, ls, f, cursor, targets, legal);
}

template <bool kPopcnt>
inline void GenLegalPieceMoves(const Board& b, LegalState& ls, MoveEntry*& cursor) {
  const int s = b.side, o = s ^ 1, k = ls.k;
  const BitBoard* p = b.pieceset[s];
  const BitBoard targets = ~b.friends[s];
  for (BitBoard set = p[knight]; set;) {
    int f = PopFirst(set);
    AddLegalPieceMoves<kPopcnt>(b, ls, cursor, f, bitboards.StepTargets[knight][f] & targets);
  }
  {
    const BitBoard kt = bitboards.StepTargets[king][k] & targets;
    const BitBoard occ = b.blocker & bitboards.SquareClear[k];
    BitBoard legal = 0;
    for (BitBoard set = kt; set;) {
      int t = PopFirst(set);
      if (!AttackedAfter(b, t, o, occ | Bit(t), Bit(t))) legal |= Bit(t);
    }
    AddTargets<kPopcnt>(b, ls, k, cursor, kt, legal);
  }
  for (BitBoard set = p[bishop]; set;) {
    int f = PopFirst(set);
    AddLegalPieceMoves<kPopcnt>(b, ls, cursor, f, SlideBishop(b, f) & targets);
  }
  for (BitBoard set = p[rook]; set;) {
    int f = PopFirst(set);
    AddLegalPieceMoves<kPopcnt>(b, ls, cursor, f, SlideRook(b, f) & targets);
  }
  for (BitBoard set = p[queen]; set;) {
    int f = PopFirst(set);
    AddLegalPieceMoves<kPopcnt>(b, ls, cursor, f, SlideQueen(b, f) & targets);
  }
}

// Whether the en-passant capture from f onto t leaves the king unattacked.
inline bool EnPassantLegal(const Board& b, const LegalState& ls, int f, int t) {
  const int s = b.side;
  const int x = s == white ? b.epsquare - 8 : b.epsquare + 8;
  const BitBoard occ = (b.blocker & bitboards.SquareClear[f] & bitboards.SquareClear[x]) | Bit(t);
  return !AttackedAfter(b, ls.k, s ^ 1, occ, Bit(x) | Bit(t));
}

// AddPawnTargets with legality: pawn moves onto each square of `set` from `back` behind it.
template <bool kPopcnt>
inline void AddLegalPawnTargets(const Board& b, LegalState& ls, MoveEntry*& cursor, BitBoard set, int back,
                                BitBoard ep) {
  const int s = b.side;
  const BitBoard fromSet = back < 0 ? set << -back : set >> back;  // square t + back for each t
  if (!(fromSet & ls.restricted) && !(set & ep)) {
    const BitBoard promotions = set & LastRankMask(s);
    BitBoard plain = set & ~promotions;
    if (s == black)
      for (BitBoard p = promotions; p;) {
        int t = PopFirst(p);
        for (int q : kPromotionOrder) PutLegal(b, cursor++, MoveBuild(t + back, t, q));
      }
    MoveEntry* const end = cursor + GenCount<kPopcnt>(plain);
    MoveEntry* e = end;
    while (plain) {
      const unsigned t = LastSquare(plain);
      plain &= plain - 1;
      --e;
      PutEntry(e, MoveBuild((int)t + back, (int)t) | (b.cboard[t] << 15));
    }
    cursor = end;
    if (s == white)
      for (BitBoard p = promotions; p;) {
        int t = PopFirst(p);
        for (int q : kPromotionOrder) PutLegal(b, cursor++, MoveBuild(t + back, t, q));
      }
    return;
  }
  // Ascending destinations, with promotions last for white and first for black as above.
  const BitBoard promotions = set & LastRankMask(s);
  auto promote = [&](BitBoard p) {
    while (p) {
      int t = PopFirst(p);
      const int f = t + back;
      const bool legal = ((ls.restricted & Bit(f)) ? LegalTargets(ls, f, Bit(t)) : Bit(t)) != 0;
      for (int q : kPromotionOrder) PutMarked(b, ls, cursor, MoveBuild(f, t, q), legal);
    }
  };
  if (s == black) promote(promotions);
  for (BitBoard plain = set & ~promotions; plain;) {
    int t = PopFirst(plain);
    const int f = t + back;
    if (ep & Bit(t)) {
      PutMarked(b, ls, cursor, MoveBuild(f, t, 0, MoveEnPassant), EnPassantLegal(b, ls, f, t));
    } else {
      const bool legal = ((ls.restricted & Bit(f)) ? LegalTargets(ls, f, Bit(t)) : Bit(t)) != 0;
      PutMarked(b, ls, cursor, MoveBuild(f, t), legal);
    }
  }
  if (s == white) promote(promotions);
}

template <bool kPopcnt>
inline void GenLegalPawnMoves(const Board& b, LegalState& ls, MoveEntry*& cursor) {
  const int s = b.side;
  const BitBoard pawns = b.pieceset[s][pawn];
  const BitBoard empty = ~b.blocker;
  AddLegalPawnTargets<kPopcnt>(b, ls, cursor, Forward(s, pawns) & empty, s == white ? -8 : 8, 0);
  const BitBoard once = Forward(s, pawns & bitboards.RankMask[s == white ? 1 : 6]) & empty;
  AddLegalPawnTargets<kPopcnt>(b, ls, cursor, Forward(s, once) & empty, s == white ? -16 : 16, 0);
  const BitBoard ep = EnPassantTarget(b);
  const BitBoard targets = b.friends[s ^ 1] | ep;
  const BitBoard notA = ~bitboards.FileMask[0], notH = ~bitboards.FileMask[7];
  if (s == white) {
    AddLegalPawnTargets<kPopcnt>(b, ls, cursor, ((pawns & notA) >> 7) & targets, -7, ep);
    AddLegalPawnTargets<kPopcnt>(b, ls, cursor, ((pawns & notH) >> 9) & targets, -9, ep);
  } else {
    AddLegalPawnTargets<kPopcnt>(b, ls, cursor, ((pawns & notH) << 7) & targets, 7, ep);
    AddLegalPawnTargets<kPopcnt>(b, ls, cursor, ((pawns & notA) << 9) & targets, 9, ep);
  }
}

// Castling with a right but the king away from home: decided as a real make would.
__attribute__((noinline)) bool CastleLegalByMaking(Board& b, const MoveEntry& e) {
  MoveList one;
  one.moves[0] = e;
  one.count = 1;
  FilterByMaking(b, one);
  return one.count == 1;
}

// Removes the noted entries the way MoveListFilter does: each removed entry is replaced by
// the last one, which is examined in its place.
inline int DropIllegal(MoveEntry* moves, int n, const int16_t* illegal, int count) {
  int lo = 0, hi = count;
  while (lo < hi) {
    const int i = illegal[lo];
    --n;
    if (illegal[hi - 1] == n) {
      hi--;
      moves[i] = moves[n];
    } else {
      moves[i] = moves[n];
      lo++;
    }
  }
  return n;
}

// The legal moves of a position with exactly one king of the side to move, on kingsq.
template <bool kPopcnt>
inline void GenLegalMoves(Board& b, MoveList& list) {
  const int s = b.side, o = s ^ 1, k = b.kingsq[s];
  int16_t illegal[MoveListSize];
  LegalState ls;
  ls.k = k;
  const BitBoard checkers = AttackTo(b, k, o);
  ls.inCheck = checkers != 0;
  ls.pinned = PinnedPieces(b, s, k);
  if (!checkers)
    ls.checkMask = ~0ULL;
  else if (checkers & (checkers - 1))
    ls.checkMask = 0;
  else
    ls.checkMask = checkers | Between(k, leadz(checkers));
  ls.restricted = ls.inCheck ? ~0ULL : ls.pinned;
  ls.first = list.moves;
  ls.illegal = illegal;
  ls.nIllegal = 0;

  MoveEntry* cursor = list.moves;
  GenLegalPieceMoves<kPopcnt>(b, ls, cursor);
  GenLegalPawnMoves<kPopcnt>(b, ls, cursor);
  MoveEntry* const castles = cursor;
  GenCastling(b, cursor, k == (s == white ? E1 : E8) ? (int)ls.inCheck : -1);
  // With the king at home, the tests in GenCastling decide: the squares it passes and lands
  // on are seen with the king still at home, and neither the king nor the rook stands on a
  // line through the landing square once they have moved.
  if (k != (s == white ? E1 : E8))
    for (MoveEntry* e = castles; e < cursor; e++)
      if (!CastleLegalByMaking(b, *e)) illegal[ls.nIllegal++] = (int16_t)(e - list.moves);
  list.count = DropIllegal(list.moves, (int)(cursor - list.moves), illegal, ls.nIllegal);
}

// The generator compiled three times, every helper inlined: for any x86 processor, with
// the bit-count instruction, and with the bit-manipulation instructions of processors from
// about 2013 on as well; the best build the processor runs is chosen once, at start-up.
__attribute__((flatten)) void GenLegalMovesPlain(Board& b, MoveList& list) { GenLegalMoves<false>(b, list); }

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("popcnt"), flatten)) void GenLegalMovesPopcnt(Board& b, MoveList& list) {
  GenLegalMoves<true>(b, list);
}
__attribute__((target("popcnt,bmi,bmi2,lzcnt"), flatten)) void GenLegalMovesBmi(Board& b, MoveList& list) {
  GenLegalMoves<true>(b, list);
}

typedef void (*GenLegalFunction)(Board&, MoveList&);
const GenLegalFunction kGenLegalBuilds[] = {GenLegalMovesPlain, GenLegalMovesPopcnt, GenLegalMovesBmi};

// How many of the builds above this processor runs.
int GenLegalBuildsRunnable() { return cpu_level() + 1; }
#else
typedef void (*GenLegalFunction)(Board&, MoveList&);
const GenLegalFunction kGenLegalBuilds[] = {GenLegalMovesPlain};
int GenLegalBuildsRunnable() { return 1; }
#endif

GenLegalFunction GenLegalChoose() { return kGenLegalBuilds[GenLegalBuildsRunnable() - 1]; }

// Chooses on a call before the start-up choice below has been stored.
void GenLegalChooseAndRun(Board& b, MoveList& list) { GenLegalChoose()(b, list); }

GenLegalFunction genLegal = GenLegalChooseAndRun;
const bool genLegalChosen = (genLegal = GenLegalChoose(), true);

// Positions without exactly one king of the side to move, on kingsq.
__attribute__((noinline)) void GenMovesByFilter(Board& b, MoveList& list) {
  GenPseudoMoves(b, list);
  MoveListFilter(b, list);
}

}  // namespace

void GenMoves(Board& b, MoveList& list) {
  if (b.pieceset[b.side][king] != Bit(b.kingsq[b.side]))
    GenMovesByFilter(b, list);
  else if (Castling960(b))
    GenWithCastling960(genLegal, b, list);
  else
    genLegal(b, list);
}

int GenMovesBuildCount() { return GenLegalBuildsRunnable(); }

void GenMovesWithBuild(int which, Board& b, MoveList& list) {
  if (which < 0 || which >= GenLegalBuildsRunnable()) which = 0;
  if (b.pieceset[b.side][king] != Bit(b.kingsq[b.side]))
    GenMovesByFilter(b, list);
  else if (Castling960(b))
    GenWithCastling960(kGenLegalBuilds[which], b, list);
  else
    kGenLegalBuilds[which](b, list);
}
