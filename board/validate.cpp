// Consistency check of a Board: kings, rights, counters and every derived field.
#include "board/attack.h"
#include "board/fen.h"
#include "board/hashkey.h"

namespace {

// Tests a Board record and returns 0 or the code of the first fault found. BoardValidate makes the
// cheap tests first and ends with ValidateDerived, which recomputes the derived fields in a copy
// and compares them. The order matters: the check tests look up a single king square, so the king
// counts come before them. The record itself is only read.
bool Has(const Board& b, int side, int code, int sq) {
  return (b.pieceset[side][code] & bitboards.SquareBit[sq]) != 0;
}

// A negative square means none. Otherwise the pawn that has just advanced two squares must stand
// beyond it: with white to move and e6 (44), a black pawn on e5 (36).
int ValidateEnPassantSquare(const Board& b) {
  if (b.epsquare < 0) return 0;
  int beyond = b.side == white ? b.epsquare - 8 : b.epsquare + 8;
  // Both squares must be on the board before Has uses one as an index.
  if (b.epsquare > 63 || beyond < 0 || beyond > 63) return ValidateEnPassant;
  return Has(b, b.side ^ 1, pawn, beyond) ? 0 : ValidateEnPassant;
}

int ValidateCastling(const Board& b) {
  struct Right {
    int flag, side, kingSq, rookSq, kingCode, rookCode;
  };
  static const Right rights[4] = {
      {CastleWK, white, E1, H1, ValidateWKKing, ValidateWKRook},
      {CastleWQ, white, E1, A1, ValidateWQKing, ValidateWQRook},
      {CastleBK, black, E8, H8, ValidateBKKing, ValidateBKRook},
      {CastleBQ, black, E8, A8, ValidateBQKing, ValidateBQRook}};
  for (const Right& r : rights) {
    if (!(b.castling & r.flag)) continue;
    if (b.chess960) {
      // The king anywhere on its first rank, the rook on the right's own square.
      const int k = b.kingsq[r.side], rookSq = b.castlerook[__builtin_ctz(r.flag)];
      if (SquareRank(k) != SquareRank(r.kingSq) || !Has(b, r.side, king, k)) return r.kingCode;
      if (rookSq < 0 || rookSq > 63 || !Has(b, r.side, rook, rookSq)) return r.rookCode;
      continue;
    }
    if (!Has(b, r.side, king, r.kingSq)) return r.kingCode;
    if (!Has(b, r.side, rook, r.rookSq)) return r.rookCode;
  }
  return 0;
}

// Whether the king of `side` (exactly one by now) is attacked.
int InCheckOf(const Board& b, int side) {
  return SqAtakd(b, leadz(b.pieceset[side][king]), side ^ 1);
}

// Compares the record with a copy whose derived fields were recomputed.
int ValidateDerived(const Board& b) {
  Board fresh;
  BoardCopy(fresh, b);
  UpdateFriends(fresh);
  UpdateCBoard(fresh);
  HashKeyUpdate(fresh);
  for (int sq = 0; sq < 64; sq++) {
    if (fresh.cboard[sq] != b.cboard[sq]) return ValidateCBoard;
    // The copy's mvboard is not recomputed here, so only the sign is tested.
    if (b.mvboard[sq] < 0) return ValidateMvboard;
  }
  if (fresh.hashkey != b.hashkey) return ValidateHashKey;
  if (fresh.friends[white] != b.friends[white]) return ValidateFriendsWhite;
  if (fresh.friends[black] != b.friends[black]) return ValidateFriendsBlack;
  if (fresh.blocker != b.blocker) return ValidateBlocker;
  // Uses the record's own material sums, not recomputed ones.
  if (PhaseOfMaterial(b.material[white] + b.material[black]) != b.phase) return ValidatePhase;
  // The attack tests read the recomputed occupancy.
  if (InCheckOf(fresh, b.side) != b.incheck) return ValidateInCheck;
  if (InCheckOf(fresh, b.side ^ 1) != b.xincheck) return ValidateXInCheck;
  return 0;
}

}  // namespace

int BoardValidate(const Board& b) {
  if (bitcount(b.pieceset[white][king]) != 1) return ValidateWhiteKings;
  if (bitcount(b.pieceset[black][king]) != 1) return ValidateBlackKings;
  // A side that is neither colour cannot be examined further.
  if (b.side != white && b.side != black) return ValidateInCheck;
  if (int code = ValidateEnPassantSquare(b)) return code;
  if (int code = ValidateCastling(b)) return code;
  if (bitcount(b.pieceset[white][pawn]) > 8) return ValidateWhitePawns;
  if (bitcount(b.pieceset[black][pawn]) > 8) return ValidateBlackPawns;
  // Equal counts pass; only an irrevply later than plycount is refused.
  if (b.plycount < b.irrevply) return ValidatePlyCount;
  return ValidateDerived(b);
}

int BoardPlayable(const Board& b) {
  if (int code = BoardValidate(b)) return code;
  const BitBoard edges = 0xFF000000000000FFULL;
  if ((b.pieceset[white][pawn] | b.pieceset[black][pawn]) & edges) return ValidatePawnOnEdge;
  if (b.xincheck) return ValidateKingTakable;
  return 0;
}
