// Making and taking back moves and null moves, and testing moves from elsewhere.
#include "moves/move.h"

#include <cstddef>
#include <cstring>

#include "board/attack.h"
#include "board/cpu.h"
#include "board/hashkey.h"

namespace {

// Plays moves on a Board, takes them back, and tests whether a move from elsewhere fits the
// position. A make copies the Board's block of keys, rights and check flags into an UndoRecord,
// stores the old key in keyhistory, then updates piece sets, square arrays, material and keys step
// by step. The matching unmake reverses the piece changes by hand and copies the block back, so
// records must be undone in reverse order of making. Boards flagged chess960 take their own path
// for castling and rights. The tests at the end change nothing on the board given; sequences are
// played on a copy.
inline BitBoard Bit(int sq) { return bitboards.SquareBit[sq]; }

// Takes away a castling right, XORing its key only when the right was present.
inline void DropRight(Board& b, int right, uint64_t key) {
  // The test keeps the key right: XORing the key of a right already lost would put it back into
  // hashkey.
  if (b.castling & right) {
    b.castling &= ~right;
    b.hashkey ^= key;
  }
}

// The rook's squares of a castling whose king lands on `to`.
inline void CastleRookSquares(int to, int& rookFrom, int& rookTo) {
  // Bit 2 of the square tells the wings apart on both ranks: g1 is 6 (binary 110), giving rook 7
  // to 5; c1 is 2 (010), giving rook 0 to 3.
  if (to & 4) {
    rookFrom = to + 1;
    rookTo = to - 1;
  } else {
    rookFrom = to - 2;
    rookTo = to + 1;
  }
}

// The block of fields a make saves and its unmake restores lies alike in both records.
constexpr size_t kSavedStart = offsetof(Board, hashkey);
// The block runs to the end of phase, so a field placed between hashkey and phase is saved and
// restored too.
constexpr size_t kSavedBytes = offsetof(Board, phase) + sizeof(int32_t) - kSavedStart;
// Stops the build when a field sits at a different distance from hashkey in Board than in
// UndoRecord. The raw copies below depend on this, so a reordering must be done in both structs.
#define VX_SAME_PLACE(f) static_assert(offsetof(Board, f) - kSavedStart == offsetof(UndoRecord, f), #f)
VX_SAME_PLACE(hashkey);
VX_SAME_PLACE(pawnhashkey);
VX_SAME_PLACE(epsquare);
VX_SAME_PLACE(castling);
VX_SAME_PLACE(irrevply);
VX_SAME_PLACE(incheck);
VX_SAME_PLACE(xincheck);
VX_SAME_PLACE(phase);
#undef VX_SAME_PLACE

inline void SaveBlock(UndoRecord& u, const Board& b) {
  memcpy(&u, reinterpret_cast<const char*>(&b) + kSavedStart, kSavedBytes);
}
inline void RestoreBlock(Board& b, const UndoRecord& u) {
  memcpy(reinterpret_cast<char*>(&b) + kSavedStart, &u, kSavedBytes);
}

// Must run while hashkey still describes the position before the move and before irrevply is
// changed. The slot is the number of plies since the last irreversible move; outside the array
// nothing is written and the mark tells the unmake to leave the array alone.
inline void StoreHistory(Board& b, UndoRecord& u) {
  int i = b.plycount - b.irrevply;
  b.plycount++;
  if (i >= 0 && i < KeyHistorySize) {
    u.keyslot = b.keyhistory[i];
    b.keyhistory[i] = b.hashkey;
  } else {
    u.keyslot = HistoryOverflowMark;
  }
}

// Expects plycount and irrevply to hold their values from before the move, so that the index
// matches the one StoreHistory used.
inline void RestoreHistory(Board& b, const UndoRecord& u) {
  if (u.keyslot == HistoryOverflowMark) return;
  int i = b.plycount - b.irrevply;
  if (i >= 0 && i < KeyHistorySize) b.keyhistory[i] = u.keyslot;
}

// Chess960 castling, whose king may stay put or land where its rook stood: both men leave
// their squares, then both arrive. The rook's start square comes from the right.
inline int Castle960Rook(const Board& b, int side, int kingTo) {
  return b.castlerook[CastleIndex(side, SquareFile(kingTo) == 2)];
}
// The rook lands beside the king on the inner side: king on c (file 2) puts it on d, king on g
// puts it on f.
inline int Castle960RookTo(int kingTo) { return kingTo + (SquareFile(kingTo) == 2 ? 1 : -1); }

__attribute__((noinline)) void MoveMakeCastle960(Board& b, Move& m, UndoRecord& u) {
  const int s = b.side, o = s ^ 1;
  const int kf = MoveFrom(m), kt = MoveTo(m);
  const int rf = Castle960Rook(b, s, kt), rt = Castle960RookTo(kt);
  SaveBlock(u, b);
  u.mvboard = 0;
  StoreHistory(b, u);
  // Read before anything is cleared, since a destination may be the other man's start square.
  const int kingMoves = b.mvboard[kf], rookMoves = b.mvboard[rf];
  // When a man stays put its two bits cancel and the set is unchanged, as with a king already on
  // g1.
  b.pieceset[s][king] ^= Bit(kf) ^ Bit(kt);
  b.pieceset[s][rook] ^= Bit(rf) ^ Bit(rt);
  b.friends[s] = (b.friends[s] & ~(Bit(kf) | Bit(rf))) | Bit(kt) | Bit(rt);
  // Both starts are emptied before either destination is written. With king f1 and rook g1 the men
  // swap squares, and clearing g1 after placing the king there would erase it.
  b.cboard[kf] = b.cboard[rf] = 0;
  b.mvboard[kf] = b.mvboard[rf] = 0;
  b.cboard[kt] = king;
  b.cboard[rt] = rook;
  b.mvboard[kt] = kingMoves + 1;
  b.mvboard[rt] = rookMoves + 1;
  if (b.epsquare >= 0) b.hashkey ^= ephash[b.epsquare];
  b.hashkey ^= hashcode[s][king][kf] ^ hashcode[s][king][kt] ^ hashcode[s][rook][rf] ^ hashcode[s][rook][rt];
  b.kingsq[s] = (int16_t)kt;
  b.castled[s] = 1;
  // StoreHistory has already advanced plycount, so the next position's key goes into slot 0.
  b.irrevply = b.plycount;
  if (s == white) {
    DropRight(b, CastleWK, WKCastlehash);
    DropRight(b, CastleWQ, WQCastlehash);
  } else {
    DropRight(b, CastleBK, BKCastlehash);
    DropRight(b, CastleBQ, BQCastlehash);
  }
  b.epsquare = -1;
  b.side = (int16_t)o;
  b.hashkey ^= Sidehash;
  b.blocker = b.friends[white] | b.friends[black];
  b.incheck = SqAtakd(b, b.kingsq[o], s);
  b.xincheck = SqAtakd(b, b.kingsq[s], o);
  // A castling captures nothing, even when the king lands on the square its rook stood on, so the
  // captured field is left at 0.
  m &= ~MoveCapturedMask;
  u.move = m;
}

void MoveUnMakeCastle960(Board& b, const UndoRecord& u) {
  const int s = b.side ^ 1;
  const int kf = MoveFrom(u.move), kt = MoveTo(u.move);
  // castlerook is not altered by the make, so the same lookup gives the rook's start square again.
  const int rf = Castle960Rook(b, s, kt), rt = Castle960RookTo(kt);
  const int kingMoves = b.mvboard[kt] - 1, rookMoves = b.mvboard[rt] - 1;
  b.pieceset[s][king] ^= Bit(kf) ^ Bit(kt);
  b.pieceset[s][rook] ^= Bit(rf) ^ Bit(rt);
  b.friends[s] = (b.friends[s] & ~(Bit(kt) | Bit(rt))) | Bit(kf) | Bit(rf);
  b.cboard[kt] = b.cboard[rt] = 0;
  b.mvboard[kt] = b.mvboard[rt] = 0;
  b.cboard[kf] = king;
  b.cboard[rf] = rook;
  b.mvboard[kf] = kingMoves;
  b.mvboard[rf] = rookMoves;
  b.kingsq[s] = (int16_t)kf;
  b.castled[s] = 0;
  b.blocker = b.friends[white] | b.friends[black];
  b.side = (int16_t)s;
  b.plycount--;
  RestoreBlock(b, u);
  RestoreHistory(b, u);
}

// Chess960 rights after a move of `p` by `side`: a king move loses both of its side's, and a
// right whose rook no longer stands on its square (moved away or taken) is lost.
__attribute__((noinline)) void DropRights960(Board& b, int p, int side) {
  static const uint64_t* const keys[4] = {&WKCastlehash, &WQCastlehash, &BKCastlehash, &BQCastlehash};
  for (int i = 0; i < 4; i++) {
    // Right bits run white king side, white queen side, black king side, black queen side, the
    // order of the keys above; i >> 1 therefore gives the owner, for example i = 2 gives 1, black.
    if (!(b.castling & (1 << i))) continue;
    const int owner = i >> 1;
    if ((p == king && owner == side) || !(b.pieceset[owner][rook] & Bit(b.castlerook[i])))
      DropRight(b, 1 << i, *keys[i]);
  }
}

// The make of every move; built apart for Chess960 boards (k960), so that normal chess
// runs the same code as without Chess960.
template <bool k960>
inline void MoveMakeBody(Board& b, Move& m, UndoRecord& u) {
  // With k960 false the condition is constant and the compiler drops the branch.
  if (k960 && (m & MoveCastle)) {
    MoveMakeCastle960(b, m, u);
    return;
  }
  const int s = b.side, o = s ^ 1;
  const int f = MoveFrom(m), t = MoveTo(m);
  // Both squares must be read before cboard is written below; c stays 0 for an en passant capture,
  // whose victim is not on t.
  const int p = b.cboard[f], c = b.cboard[t];
  const BitBoard fromTo = Bit(f) | Bit(t);

  b.pieceset[s][p] ^= fromTo;
  b.friends[s] ^= fromTo;
  b.cboard[f] = 0;
  b.cboard[t] = p;

  // The piece sets changed above lie outside the saved block, but the keys, rights and en passant
  // square must still be untouched here.
  SaveBlock(u, b);
  u.mvboard = b.mvboard[t];

  StoreHistory(b, u);
  b.mvboard[t] = b.mvboard[f] + 1;
  b.mvboard[f] = 0;

  const int oldEp = b.epsquare;
  if (oldEp >= 0) b.hashkey ^= ephash[oldEp];
  b.hashkey ^= hashcode[s][p][f] ^ hashcode[s][p][t];
  if (p == king) b.kingsq[s] = (int16_t)t;
  else if (p == pawn) b.pawnhashkey ^= hashcode[s][pawn][f] ^ hashcode[s][pawn][t];

  bool materialChanged = false;
  // Any captured code the caller passed in is discarded; the field is filled from the board,
  // because the unmake relies on it to put the piece back.
  m &= ~MoveCapturedMask;
  if (c) {
    m |= c << 15;
    b.pieceset[o][c] &= bitboards.SquareClear[t];
    b.friends[o] &= bitboards.SquareClear[t];
    b.hashkey ^= hashcode[o][c][t];
    if (c == pawn) {
      b.material[o] -= 100;
      b.pawnhashkey ^= hashcode[o][pawn][t];
    } else {
      b.material[o] -= Value[c];
      b.piecematerial[o] -= Value[c];
    }
    materialChanged = true;
  }

  // The pawn has already been moved to t as a pawn, in the sets and in both keys, so here it is
  // swapped for the new piece. The pawn key merely loses it.
  if (const int q = MovePromotion(m)) {
    b.cboard[t] = q;
    b.pieceset[s][q] |= Bit(t);
    b.pieceset[s][pawn] &= bitboards.SquareClear[t];
    b.hashkey ^= hashcode[s][pawn][t] ^ hashcode[s][q][t];
    b.pawnhashkey ^= hashcode[s][pawn][t];
    b.piecematerial[s] += Value[q];
    b.material[s] += Value[q] - 100;
    materialChanged = true;
  }

  if (m & MoveEnPassant) {
    // The taken pawn stands one rank behind the en passant square: white playing e5xd6 has oldEp
    // 43 (d6), so x is 35 (d5). b.epsquare is reset further down.
    const int x = s == white ? oldEp - 8 : oldEp + 8;
    b.material[o] -= 100;
    b.pieceset[o][pawn] &= bitboards.SquareClear[x];
    b.friends[o] &= bitboards.SquareClear[x];
    b.hashkey ^= hashcode[o][pawn][x];
    b.pawnhashkey ^= hashcode[o][pawn][x];
    b.cboard[x] = 0;
    materialChanged = true;
  }

  // Positions before a capture, pawn move or castling cannot recur, so key history restarts at
  // slot 0 from the next ply.
  if ((m & MoveCastle) || c || p == pawn) b.irrevply = b.plycount;

  if (m & MoveCastle) {
    int rf, rt;
    CastleRookSquares(t, rf, rt);
    const BitBoard rookMove = Bit(rf) | Bit(rt);
    b.pieceset[s][rook] ^= rookMove;
    b.friends[s] ^= rookMove;
    b.cboard[rf] = 0;
    b.mvboard[rf] = 0;
    b.cboard[rt] = rook;
    b.mvboard[rt] = 1;
    b.hashkey ^= hashcode[s][rook][rf] ^ hashcode[s][rook][rt];
    b.castled[s] = 1;
  }

  if (k960 && b.castling) {
    // Must follow the piece updates, since it looks for each rook in the sets as they stand after
    // the move.
    DropRights960(b, p, s);
  } else if (b.castling) {
    if (p == king) {
      if (s == white) {
        DropRight(b, CastleWK, WKCastlehash);
        DropRight(b, CastleWQ, WQCastlehash);
      } else {
        DropRight(b, CastleBK, BKCastlehash);
        DropRight(b, CastleBQ, BQCastlehash);
      }
    } else if (p == rook) {
      if (s == white) {
        if (f == H1) DropRight(b, CastleWK, WKCastlehash);
        else if (f == A1) DropRight(b, CastleWQ, WQCastlehash);
      } else {
        if (f == H8) DropRight(b, CastleBK, BKCastlehash);
        else if (f == A8) DropRight(b, CastleBQ, BQCastlehash);
      }
    }
    // Separate from the tests on the moving piece, because one move can cost both sides a right: a
    // rook going from h1 to h8 to take a rook drops both king-side rights.
    if (c == rook) {
      if (s == white) {
        if (t == H8) DropRight(b, CastleBK, BKCastlehash);
        else if (t == A8) DropRight(b, CastleBQ, BQCastlehash);
      } else {
        if (t == H1) DropRight(b, CastleWK, WKCastlehash);
        else if (t == A1) DropRight(b, CastleWQ, WQCastlehash);
      }
    }
  }

  // A double step covers 16 squares and the skipped one is the mean: e2 (12) to e4 (28) gives e3
  // (20). It is set whether or not an enemy pawn can use it.
  if (p == pawn && (f - t == 16 || t - f == 16)) {
    b.epsquare = (int16_t)((f + t) / 2);
    b.hashkey ^= ephash[b.epsquare];
  } else {
    b.epsquare = -1;
  }

  b.side = (int16_t)o;
  b.hashkey ^= Sidehash;
  b.blocker = b.friends[white] | b.friends[black];
  // Phase is recomputed just when material changed; the unmake gets the old value back with the
  // saved block.
  if (materialChanged) UpdatePhase(b);
  // Seen from the side now to move: incheck is its own king attacked, xincheck is the mover's king
  // left attacked, meaning the move was illegal.
  b.incheck = SqAtakd(b, b.kingsq[o], s);
  b.xincheck = SqAtakd(b, b.kingsq[s], o);
  u.move = m;
}

// Make compiled twice: for any x86 processor, and with the bit-manipulation instructions of
// processors from about 2013 on (shifts of the slide lookups in its attack tests); the build
// is chosen once, at start-up.
__attribute__((flatten)) void MoveMakePlain(Board& b, Move& m, UndoRecord& u) { MoveMakeBody<false>(b, m, u); }

__attribute__((noinline)) void MoveMake960(Board& b, Move& m, UndoRecord& u) { MoveMakeBody<true>(b, m, u); }

#if defined(__x86_64__) || defined(__i386__)
// flatten pulls the called functions whose bodies are visible into this one, so that they too are
// compiled with these instructions. It must not run on a processor lacking them.
__attribute__((target("popcnt,bmi,bmi2,lzcnt"), flatten)) void MoveMakeBmi(Board& b, Move& m, UndoRecord& u) {
  MoveMakeBody<false>(b, m, u);
}

typedef void (*MoveMakeFunction)(Board&, Move&, UndoRecord&);
// Ordered from least to most demanding: the count of runnable builds less one is the index of the
// best, so 2 runnable picks MoveMakeBmi.
const MoveMakeFunction kMoveMakeBuilds[] = {MoveMakePlain, MoveMakeBmi};

// How many of the builds above this processor runs.
int MoveMakeBuildsRunnable() { return cpu_level() == CpuBmi ? 2 : 1; }
#else
typedef void (*MoveMakeFunction)(Board&, Move&, UndoRecord&);
const MoveMakeFunction kMoveMakeBuilds[] = {MoveMakePlain};
int MoveMakeBuildsRunnable() { return 1; }
#endif

MoveMakeFunction MoveMakeChoose() { return kMoveMakeBuilds[MoveMakeBuildsRunnable() - 1]; }

// Chooses on a call before the start-up choice below has been stored.
void MoveMakeChooseAndRun(Board& b, Move& m, UndoRecord& u) { MoveMakeChoose()(b, m, u); }

// Initialised with a constant address, so it is usable before any run-time initialiser, including
// a make called while another file's globals are being set up.
MoveMakeFunction moveMake = MoveMakeChooseAndRun;
// The comma expression stores the choice while this constant is being initialised at start-up.
const bool moveMakeChosen = (moveMake = MoveMakeChoose(), true);

}  // namespace

void MoveMakeS(Board& b, Move& m, UndoRecord& u) {
  if (b.chess960)
    MoveMake960(b, m, u);
  else
    moveMake(b, m, u);
}

int MoveMakeBuildCount() { return MoveMakeBuildsRunnable(); }

// An index out of range falls back to build 0. On a chess960 board `which` has no effect, as that
// make has a single build.
void MoveMakeSWithBuild(int which, Board& b, Move& m, UndoRecord& u) {
  if (which < 0 || which >= MoveMakeBuildsRunnable()) which = 0;
  if (b.chess960)
    MoveMake960(b, m, u);
  else
    kMoveMakeBuilds[which](b, m, u);
}

void MoveUnMakeS(Board& b, const UndoRecord& u) {
  if ((u.move & MoveCastle) && b.chess960) {
    MoveUnMakeCastle960(b, u);
    return;
  }
  const int o = b.side, s = o ^ 1;
  const Move m = u.move;
  const int f = MoveFrom(m), t = MoveTo(m);
  const int c = MoveCaptured(m), q = MovePromotion(m);
  // After a promotion this is the new piece, which first goes back to f as it is and is turned
  // into a pawn further down.
  const int p = b.cboard[t];
  const BitBoard fromTo = Bit(f) | Bit(t);

  b.pieceset[s][p] ^= fromTo;
  b.friends[s] ^= fromTo;
  b.cboard[f] = p;
  b.cboard[t] = 0;
  // Must read t before the next line overwrites it with the count saved for the captured piece.
  b.mvboard[f] = b.mvboard[t] - 1;
  b.mvboard[t] = u.mvboard;
  if (p == king) b.kingsq[s] = (int16_t)f;

  if (c) {
    b.pieceset[o][c] |= Bit(t);
    b.friends[o] |= Bit(t);
    b.cboard[t] = c;
    // The make took off 100 for a pawn, so material balances as long as Value[pawn] is 100.
    b.material[o] += Value[c];
    if (c != pawn) b.piecematerial[o] += Value[c];
  }

  if (q) {
    b.pieceset[s][q] &= bitboards.SquareClear[f];
    b.pieceset[s][pawn] |= Bit(f);
    b.cboard[f] = pawn;
    b.piecematerial[s] -= Value[q];
    b.material[s] += 100 - Value[q];
  }

  if (m & MoveEnPassant) {
    // Uses the recorded square, since b.epsquare still holds the value after the move until the
    // block is restored.
    const int x = s == black ? u.epsquare + 8 : u.epsquare - 8;
    b.cboard[x] = pawn;
    b.material[o] += 100;
    b.pieceset[o][pawn] |= Bit(x);
    b.friends[o] |= Bit(x);
  }

  if (m & MoveCastle) {
    int rf, rt;
    CastleRookSquares(t, rf, rt);
    const BitBoard rookMove = Bit(rf) | Bit(rt);
    b.castled[s] = 0;
    b.pieceset[s][rook] ^= rookMove;
    b.friends[s] ^= rookMove;
    b.cboard[rf] = rook;
    b.cboard[rt] = 0;
    // The rook's earlier count is not recorded; a rook that may still castle is taken to have made
    // no moves.
    b.mvboard[rf] = 0;
    b.mvboard[rt] = 0;
  }

  b.blocker = b.friends[white] | b.friends[black];
  b.side = (int16_t)s;
  b.plycount--;
  // The block must come back before the history. A capture at ply 10 with irrevply 4 used slot 6
  // and set irrevply to 11; with 11 still in place the index would be -1 and the slot would stay
  // overwritten.
  RestoreBlock(b, u);
  RestoreHistory(b, u);
}

// Fills in just part of the record, so it must be undone by NullMoveUnMakeS. incheck and xincheck
// are not recomputed although the side changes, so they stay correct only if both kings have the
// same status, as when neither is attacked.
void NullMoveMakeS(Board& b, UndoRecord& u) {
  u.move = MoveNull;
  u.hashkey = b.hashkey;
  u.epsquare = b.epsquare;
  u.castling = b.castling;
  // irrevply is left alone, so the keys stored before the null move keep their slots.
  StoreHistory(b, u);
  if (b.epsquare >= 0) {
    b.hashkey ^= ephash[b.epsquare];
    b.epsquare = -1;
  }
  b.hashkey ^= Sidehash;
  b.side ^= 1;
}

void NullMoveUnMakeS(Board& b, const UndoRecord& u) {
  b.side ^= 1;
  b.plycount--;
  b.epsquare = u.epsquare;
  b.hashkey = u.hashkey;
  b.castling = u.castling;
  RestoreHistory(b, u);
}

void MoveMake(Board& b, Move m) {
  UndoRecord u;
  MoveMakeS(b, m, u);
}

namespace {

// The squares from a to b, both included.
inline BitBoard Span(int a, int b) { return Bit(a) | bitboards.LineTo[a][b]; }

// Whether a piece of `side` attacks sq when the board's occupancy is `occ`.
bool AttackedWithOccupancy(const Board& b, int sq, int side, BitBoard occ) {
  const BitBoard* p = b.pieceset[side];
  // Looks outward from sq: a pawn of `side` attacks it from the squares where a pawn of the other
  // colour on sq could capture.
  if ((bitboards.StepTargets[knight][sq] & p[knight]) | (bitboards.StepTargets[king][sq] & p[king]) |
      (bitboards.StepTargets[ptype[side ^ 1]][sq] & p[pawn]))
    return true;
  for (BitBoard c = bitboards.StepTargets[bishop][sq] & (p[bishop] | p[queen]); c;) {
    const int x = PopFirst(c);
    // The slider's own square is taken off the line, so only men standing between it and sq block.
    if (!(bitboards.LineTo[sq][x] & bitboards.SquareClear[x] & occ)) return true;
  }
  for (BitBoard c = bitboards.StepTargets[rook][sq] & (p[rook] | p[queen]); c;) {
    const int x = PopFirst(c);
    if (!(bitboards.LineTo[sq][x] & bitboards.SquareClear[x] & occ)) return true;
  }
  return false;
}

}  // namespace

Move Castle960Move(const Board& b, bool queenSide) {
  const int s = b.side, o = s ^ 1;
  const int i = CastleIndex(s, queenSide);
  if (!(b.castling & (1 << i))) return 0;
  const int k = b.kingsq[s], rs = b.castlerook[i], rank = s == white ? 0 : 7;
  // A right alone is not enough: king and rook must really stand on the squares it refers to.
  if (SquareRank(k) != rank || !(b.pieceset[s][king] & Bit(k)) || !(b.pieceset[s][rook] & Bit(rs))) return 0;
  const int kt = SquareMake(queenSide ? 2 : 6, rank), rt = SquareMake(queenSide ? 3 : 5, rank);
  const BitBoard movers = Bit(k) | Bit(rs);
  // Covers both men's ways. Queen side with king b1 and rook a1, the king needs b1 to c1 and the
  // rook a1 to d1, so a1 to d1 must hold nobody else.
  if (b.blocker & ~movers & (Span(k, kt) | Span(rs, rt))) return 0;
  // The rook may shield a square of the king's path until it moves: it counts as gone.
  const BitBoard occ = b.blocker & ~movers;
  for (BitBoard path = Span(k, kt); path;)
    if (AttackedWithOccupancy(b, PopFirst(path), o, occ)) return 0;
  return MoveBuild(k, kt, 0, MoveCastle);
}

namespace {

// Expects the caller to have checked that f holds a pawn of side s and t none of its men. A
// diagonal move onto an empty square without the en passant flag falls through to the push tests
// and fails there.
int PawnMoveIsPseudoLegal(const Board& b, Move m, int s, int f, int t) {
  const int o = s ^ 1;
  const BitBoard target = Bit(t);
  const bool capture = (bitboards.StepTargets[ptype[s]][f] & target) != 0;
  bool ok;
  if (m & MoveEnPassant) {
    // t is the en-passant square (tested by the caller): empty, with the pawn beyond it.
    const int x = s == white ? t - 8 : t + 8;
    ok = capture && !(b.blocker & target) && x >= 0 && x < 64 && (b.pieceset[o][pawn] & Bit(x));
  } else if (capture && (b.friends[o] & target)) {
    ok = true;
  } else {
    const int ahead = s == white ? f + 8 : f - 8;
    const int twoAhead = s == white ? f + 16 : f - 16;
    const int startRank = s == white ? 1 : 6;
    if (t == ahead)
      ok = !(b.blocker & target);
    else if (t == twoAhead && SquareRank(f) == startRank)
      ok = !(b.blocker & (target | Bit(ahead)));
    else
      ok = false;
  }
  if (!ok) return 0;
  const bool lastRank = s == white ? t > 55 : t < 8;
  // Refuses both a move to the last rank without a promotion and a promotion anywhere else.
  return (MovePromotion(m) != 0) == lastRank ? 1 : 0;
}

int CastleIsPseudoLegal(const Board& b, int s, int f, int t) {
  if (b.chess960) {
    // Works out the one possible castling on that wing and compares squares, so the rules live in
    // Castle960Move alone.
    const Move m = Castle960Move(b, SquareFile(t) == 2);
    return m && MoveFrom(m) == f && MoveTo(m) == t;
  }
  const int o = s ^ 1;
  const int home = s == white ? E1 : E8;
  if (f != home) return 0;
  int right, rookSq;
  BitBoard between;
  int pass;
  if (t == home + 2) {
    right = s == white ? CastleWK : CastleBK;
    rookSq = home + 3;
    between = Bit(home + 1) | Bit(home + 2);
    pass = home + 1;
  } else if (t == home - 2) {
    right = s == white ? CastleWQ : CastleBQ;
    rookSq = home - 4;
    // The b-file square must be empty for the rook to pass, although the king does not cross it
    // and attacks on it do not matter.
    between = Bit(home - 1) | Bit(home - 2) | Bit(home - 3);
    pass = home - 1;
  } else {
    return 0;
  }
  if (!(b.castling & right)) return 0;
  if (!(b.pieceset[s][rook] & Bit(rookSq))) return 0;
  if (b.blocker & between) return 0;
  // The landing square is not tested here; a king attacked there shows up as xincheck once the
  // move is made.
  if (SqAtakd(b, home, o) || SqAtakd(b, pass, o)) return 0;
  return 1;
}

}  // namespace

// Does not test whether the mover's king is left attacked, so a caller that needs legality must
// look at xincheck after the make. The captured field of m is ignored.
int MoveIsPseudoLegal(const Board& b, Move m) {
  if (m == 0 || (m & MoveNull)) return 0;
  const int s = b.side, f = MoveFrom(m), t = MoveTo(m);
  const int p = b.cboard[f], q = MovePromotion(m);
  // Chess960 castling may end on the rook's square or the king's own.
  if ((m & MoveCastle) && b.chess960)
    return !q && !(m & MoveEnPassant) && p == king && CastleIsPseudoLegal(b, s, f, t);
  if (p <= 0 || p > king || !(b.friends[s] & Bit(f)) || (b.friends[s] & Bit(t))) return 0;
  if (q == 1 || q > queen) return 0;
  if ((q || (m & MoveEnPassant)) && p != pawn) return 0;
  // With no en passant square epsquare is -1, which no target equals, so flagged moves are
  // refused.
  if ((m & MoveEnPassant) && t != b.epsquare) return 0;
  if ((m & MoveCastle) && p != king) return 0;
  switch (p) {
    case pawn:
      return PawnMoveIsPseudoLegal(b, m, s, f, t);
    case knight:
      return (bitboards.StepTargets[knight][f] & Bit(t)) ? 1 : 0;
    case bishop:
    case rook:
    case queen:
      if (!(bitboards.StepTargets[p][f] & Bit(t))) return 0;
      // The target is left out of the test: an enemy there is a capture, and an own man was
      // refused above.
      return (bitboards.LineTo[f][t] & bitboards.SquareClear[t] & b.blocker) ? 0 : 1;
    default:  // king
      if (m & MoveCastle) return CastleIsPseudoLegal(b, s, f, t);
      return (bitboards.StepTargets[king][f] & Bit(t)) ? 1 : 0;
  }
}

// An empty sequence passes, and a count above MoveSeqSize is cut to it. A move that leaves its own
// king attacked does not fail the sequence.
int MoveSeqValidate(const Board& b, const MoveSeq& seq) {
  Board copy;
  BoardCopy(copy, b);
  const int n = seq.count < MoveSeqSize ? seq.count : MoveSeqSize;
  for (int i = 0; i < n; i++) {
    if (!MoveIsPseudoLegal(copy, seq.moves[i])) return 0;
    MoveMake(copy, seq.moves[i]);
  }
  return 1;
}
