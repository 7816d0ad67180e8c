// Reading FEN/EPD text into a Board and writing a Board as FEN.
#include <cstdio>
#include <cstring>

#include "board/attack.h"
#include "board/fen.h"
#include "board/hashkey.h"
#include "settings/log.h"

namespace {

// Move counters beyond this are read as this value, so the ply arithmetic never overflows.
constexpr long kCounterMax = 99999999;

// Returns 0 for anything but a piece letter, which sends ReadPlacement on to its tests for '/' and
// digits.
int PieceCode(char c) {
  switch (c) {
    case 'P': case 'p': return pawn;
    case 'N': case 'n': return knight;
    case 'B': case 'b': return bishop;
    case 'R': case 'r': return rook;
    case 'Q': case 'q': return queen;
    case 'K': case 'k': return king;
    default: return 0;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads the placement field; *p is left on the space that ends it.
int ReadPlacement(Board& b, const char*& p) {
  if (*p == ' ') return 0;
  // n is the first square of the current rank, starting at a8 = 56, and a is the number of files
  // already filled on it.
  int n = 56, a = 0;
  for (; *p != ' '; p++) {
    char c = *p;
    if (c == '\0') return 1;
    int code = PieceCode(c);
    if (code) {
      int side = (c >= 'a') ? black : white;
      int sq = n + a;
      b.pieceset[side][code] |= bitboards.SquareBit[sq];
      // The king is left out, so material holds only pawns and pieces.
      if (code != king) b.material[side] += Value[code];
      a++;
    } else if (c == '/') {
      n -= 8;
      a = 0;
    } else if (IsDigit(c)) {
      a += c - '0';
    } else {
      a++;
    }
    char next = p[1];
    // A '/' after the last rank brings n to -8; it is accepted only when the field ends there.
    if (n == -8) {
      if (next != ' ') return 1;
      n = 0;
    }
    // These two tests keep n + a on the board: once a rank is full, no further piece can be placed
    // before '/' resets a. A rank with fewer than eight files passes, its remaining squares
    // staying empty.
    if (a > 8) return 1;
    if (a == 8 && next != '/' && next != ' ') return 2;
  }
  return 0;
}

// King, castling or rook test for one castling letter.
bool CastlePiecesThere(const Board& b, int side, int kingSq, int rookSq) {
  return (b.pieceset[side][king] & bitboards.SquareBit[kingSq]) &&
         (b.pieceset[side][rook] & bitboards.SquareBit[rookSq]);
}

// The square of the rook a Chess960 castling letter names, or -1: a file letter (capital for
// White) names its rook directly; K, Q, k and q the outermost rook on that side of the king.
// The king must stand on its first rank and the rook on that rank too.
int Castle960RookSquare(const Board& b, char c, int& side) {
  side = (c >= 'a') ? black : white;
  const int rank = side == white ? 0 : 7;
  const int k = b.kingsq[side];
  if (bitcount(b.pieceset[side][king]) != 1 || SquareRank(k) != rank) return -1;
  const char lower = (char)(c | 0x20);
  if (lower >= 'a' && lower <= 'h') {
    const int sq = SquareMake(lower - 'a', rank);
    return sq != k && (b.pieceset[side][rook] & bitboards.SquareBit[sq]) ? sq : -1;
  }
  const bool kingSide = lower == 'k';
  int found = -1;
  for (int file = SquareFile(k) + (kingSide ? 1 : -1); file >= 0 && file < 8; file += kingSide ? 1 : -1)
    if (b.pieceset[side][rook] & bitboards.SquareBit[SquareMake(file, rank)]) found = SquareMake(file, rank);
  return found;
}

// One Chess960 castling letter: the right of the wing its rook stands on, with that rook.
bool ReadCastle960Letter(Board& b, char c) {
  int side;
  const int sq = Castle960RookSquare(b, c, side);
  if (sq < 0) return false;
  const bool queenSide = SquareFile(sq) < SquareFile(b.kingsq[side]);
  const int i = CastleIndex(side, queenSide);
  if (b.castling & (1 << i)) return false;  // a second rook on the same wing
  b.castling |= 1 << i;
  b.castlerook[i] = (int8_t)sq;
  b.chess960 = 1;
  return true;
}

bool IsFileLetter(char c) { return (c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h'); }

// Reads the castling field letter by letter; *p is left on the space that ends it. In
// normal chess KQkq name the corner rooks; file letters (Shredder and X-FEN form) and, in a
// Chess960 game, KQkq too give Chess960 castling.
int ReadCastling(Board& b, const char*& p) {
  static const int8_t kCorner[4] = {H1, A1, H8, A8};
  // A file letter anywhere in the field makes the whole field Chess960: read by one rule, it is
  // written in Shredder form and reads back the same.
  bool files = false;
  for (const char* q = p; *q != '\0' && *q != ' '; q++) files = files || IsFileLetter(*q);
  const bool as960 = chess960_mode || files;
  for (; *p != ' '; p++) {
    int right = 0;
    bool there = false;
    const char c = *p;
    if (c == '-') {
      if (p[1] != ' ') return 6;
      continue;
    }
    if (IsFileLetter(c)) b.chess960 = 1;
    if (IsFileLetter(c) || (as960 && (c == 'K' || c == 'Q' || c == 'k' || c == 'q'))) {
      if (!ReadCastle960Letter(b, c)) OutputConsole("Correcting invalid castling rights '%c'!\n", c);
      continue;
    }
    switch (c) {
      case 'K': right = CastleWK; there = CastlePiecesThere(b, white, E1, H1); break;
      case 'Q': right = CastleWQ; there = CastlePiecesThere(b, white, E1, A1); break;
      case 'k': right = CastleBK; there = CastlePiecesThere(b, black, E8, H8); break;
      case 'q': right = CastleBQ; there = CastlePiecesThere(b, black, E8, A8); break;
      default: return 5;
    }
    if (there) {
      b.castling |= right;
      b.castlerook[__builtin_ctz(right)] = kCorner[__builtin_ctz(right)];
    } else {
      OutputConsole("Correcting invalid castling rights '%c'!\n", c);
    }
  }
  if (chess960_mode) b.chess960 = 1;
  return 0;
}

// Reads decimal digits with saturation.
long ReadNumber(const char*& p) {
  long value = 0;
  for (; IsDigit(*p); p++) {
    value = value * 10 + (*p - '0');
    // Capping after each digit keeps the next step at 999999999 or less, which fits even a 32-bit
    // long.
    if (value > kCounterMax) value = kCounterMax;
  }
  return value;
}

// The widths 63 and 31 leave room for the terminator in buffers of EPDBestMoveSize and EPDIdSize.
// An operation that is absent leaves its buffer as the caller set it, which is empty.
void ReadOperations(const char* ops, char* bm, char* id) {
  if (const char* at = strstr(ops, "bm")) sscanf(at, "bm %63[^;];", bm);
  if (const char* at = strstr(ops, "id")) sscanf(at, "id %31[^;];", id);
}

int KingSquare(const Board& b, int side) {
  BitBoard kings = b.pieceset[side][king];
  // leadz is undefined for an empty set, so a side without a king gets square 0.
  return kings ? leadz(kings) : 0;
}

}  // namespace

int ParseEPDCode(Board& b, const char* text, char* bm, char* id) {
  memset(&b, 0, sizeof b);
  b.epsquare = -1;
  const bool withOps = bm != nullptr && id != nullptr;
  if (withOps) bm[0] = id[0] = '\0';
  const char* p = text;

  if (int error = ReadPlacement(b, p)) return error;
  for (int side = 0; side < 2; side++) {
    b.piecematerial[side] = (int16_t)(b.material[side] - 100 * bitcount(b.pieceset[side][pawn]));
    b.kingsq[side] = (int16_t)KingSquare(b, side);
  }
  UpdateFriends(b);
  UpdateCBoard(b);
  UpdateMvboard(b);

  p++;  // the space after the placement
  if (*p == 'w')
    b.side = white;
  else if (*p == 'b')
    b.side = black;
  else
    return 3;
  p++;
  if (*p != ' ') return 4;
  p++;

  if (int error = ReadCastling(b, p)) return error;
  p++;  // the space after the castling field
  // A Chess960 start puts the pieces anywhere on the first rank: there they count as unmoved.
  if (b.chess960)
    for (int sq = 0; sq < 64; sq++)
      if (b.cboard[sq] > pawn && (b.friends[SquareRank(sq) == 0 ? white : black] & bitboards.SquareBit[sq]) &&
          (SquareRank(sq) == 0 || SquareRank(sq) == 7))
        b.mvboard[sq] = 0;

  if (*p == '-') {
    p++;
  } else if (*p >= 'a' && *p <= 'h' && (p[1] == '3' || p[1] == '6')) {
    b.epsquare = (int16_t)((*p - 'a') + 8 * (p[1] - '1'));
    p += 2;
  } else {
    return 7;
  }

  const int me = b.side, other = me ^ 1;
  b.incheck = b.pieceset[me][king] ? SqAtakd(b, b.kingsq[me], other) : 0;
  b.xincheck = b.pieceset[other][king] ? SqAtakd(b, b.kingsq[other], me) : 0;

  long halfmove = 0, fullmove = 1;
  const char* ops = p;
  if (p[0] == ' ' && IsDigit(p[1])) {
    p++;
    halfmove = ReadNumber(p);
    if (*p == '\0') return 10;
    if (*p != ' ') return 9;
    p++;
    const char* start = p;
    fullmove = ReadNumber(p);
    if (*p != '\0' && !IsSpace(*p)) return 11;
    if (p == start || fullmove == 0) fullmove = 1;
    ops = p;
  }
  b.plycount = (int32_t)(2 * fullmove - (me == white ? 2 : 1));
  b.irrevply = (int32_t)(b.plycount - halfmove);

  HashKeyUpdate(b);
  b.phase = PhaseOfMaterial(b.material[white] + b.material[black]);

  if (withOps) ReadOperations(ops, bm, id);
  return 0;
}

int ParseEPD(Board& b, const char* text, char* bm, char* id) {
  int error = ParseEPDCode(b, text, bm, id);
  if (error == 0) return 0;
  Log("ParseEPD(): Error %d\n", error);
  return 1;
}

int BoardFromFen(Board& b, const char* text) { return ParseEPD(b, text, nullptr, nullptr); }

void BoardToFen(const Board& b, char* out) {
  char* p = out;
  for (int rank = 7; rank >= 0; rank--) {
    int run = 0;
    for (int file = 0; file < 8; file++) {
      int sq = SquareMake(file, rank);
      int code = b.cboard[sq];
      if (code <= 0 || code > king) {
        run++;
        continue;
      }
      if (run) *p++ = (char)('0' + run);
      run = 0;
      char c = notation[code];
      if (b.friends[black] & bitboards.SquareBit[sq]) c = (char)(c - 'A' + 'a');
      *p++ = c;
    }
    if (run) *p++ = (char)('0' + run);
    if (rank) *p++ = '/';
  }
  p += sprintf(p, " %c ", b.side == white ? 'w' : 'b');
  if ((b.castling & (CastleWK | CastleWQ | CastleBK | CastleBQ)) && b.chess960) {
    // Shredder form: the rooks' files, capitals for White.
    for (int i = 0; i < 4; i++)
      if (b.castling & (1 << i)) *p++ = (char)((i < 2 ? 'A' : 'a') + SquareFile(b.castlerook[i]));
  } else if (b.castling & (CastleWK | CastleWQ | CastleBK | CastleBQ)) {
    if (b.castling & CastleWK) *p++ = 'K';
    if (b.castling & CastleWQ) *p++ = 'Q';
    if (b.castling & CastleBK) *p++ = 'k';
    if (b.castling & CastleBQ) *p++ = 'q';
  } else {
    *p++ = '-';
  }
  const char* ep = (b.epsquare >= 0 && b.epsquare < 64) ? algbr[b.epsquare] : "-";
  snprintf(p, FenBufferSize - (p - out), " %s %d %d", ep, b.plycount - b.irrevply,
           (b.plycount + 2) / 2);
}
