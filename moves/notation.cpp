// Writing moves in SAN and coordinate notation, and reading typed moves by looking them up
// among the legal moves of the position.
#include "moves/notation.h"

#include <cstdio>
#include <cstring>

#include "board/show.h"
#include "moves/generate.h"
#include "settings/log.h"

namespace {

bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }
int SquareOfText(char file, char rank) { return SquareMake(file - 'a', rank - '1'); }
bool OnBoard(int sq) { return sq >= 0 && sq < 64; }

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

// Piece code of a letter that may start a piece move ("b" is a file, so only "B" is a
// bishop); 0 for any other character.
int PieceOfLetter(char c) {
  switch (c) {
    case 'B': return bishop;
    case 'K': case 'k': return king;
    case 'N': case 'n': return knight;
    case 'P': case 'p': return pawn;
    case 'Q': case 'q': return queen;
    case 'R': case 'r': return rook;
    default: return empty;
  }
}

// ---- Writing ----

char* AppendSquare(char* p, int sq) {
  *p++ = algbr[sq][0];
  *p++ = algbr[sq][1];
  return p;
}

// The origin part of a piece move's SAN: nothing when no other piece of the same kind has a
// pseudo-legal move to the same square, else the from-file, or the from-rank when the file
// does not tell them apart, or both when neither alone does.
char* AppendDisambiguation(Board& b, char* p, int from, int to, int piece) {
  if (bitcount(b.pieceset[b.side][piece]) < 2) return p;
  MoveList list;
  GenPseudoMoves(b, list);
  bool partner = false, shares_file = false, shares_rank = false;
  for (int i = 0; i < list.count; i++) {
    Move other = list.moves[i].move;
    int other_from = MoveFrom(other);
    if (MoveTo(other) != to || other_from == from || b.cboard[other_from] != piece) continue;
    partner = true;
    if (SquareFile(other_from) == SquareFile(from)) shares_file = true;
    if (SquareRank(other_from) == SquareRank(from)) shares_rank = true;
  }
  if (!partner) return p;
  if (!shares_file) {
    *p++ = algbrfile[SquareFile(from)];
  } else if (!shares_rank) {
    *p++ = algbrrank[SquareRank(from)];
  } else {
    p = AppendSquare(p, from);
  }
  return p;
}

// "+" when the move checks, "#" when it mates, nothing otherwise.
char* AppendCheckSign(Board& b, char* p, Move m) {
  UndoRecord undo;
  MoveMakeS(b, m, undo);
  if (b.incheck) {
    MoveList replies;
    GenPseudoCheckEscapes(b, replies);
    // The evasion list is a quick answer; an empty one is confirmed on the full legal list.
    if (replies.count == 0) GenMoves(b, replies);
    *p++ = replies.count > 0 ? '+' : '#';
  }
  MoveUnMakeS(b, undo);
  return p;
}

// Appends `text` and a separating blank (none before the first) within `size` bytes.
void AppendWord(char* out, int& used, int size, const char* text) {
  int room = size - used;
  int n = snprintf(out + used, room > 0 ? room : 0, used ? " %s" : "%s", text);
  if (n > 0) used = (used + n < size) ? used + n : size - 1;
}

// ---- Reading ----

// Characters of a typed move kept for parsing; longer texts keep their full length, which
// is all the parser looks at beyond the first few characters.
constexpr int kWordKeep = 64;

struct MoveWord {
  char c[kWordKeep + 8];  // the first characters, zero padded so c[0..kWordKeep+7] can be read
  int len;                // characters in the whole word
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsTrailingMark(char c) { return c == '#' || c == '!' || c == '?'; }

// The text without "x", "+", "=" and white space, and without trailing "#", "!" and "?".
void MoveWordRead(MoveWord& w, const char* text) {
  memset(w.c, 0, sizeof w.c);
  int kept = 0, end = 0;
  for (const char* t = text; *t; t++) {
    char c = *t;
    if (c == 'x' || c == '+' || c == '=' || IsBlank(c)) continue;
    if (kept < kWordKeep) w.c[kept] = c;
    kept++;
    if (!IsTrailingMark(c)) end = kept;
  }
  w.len = end;
  if (end < kWordKeep) memset(w.c + end, 0, sizeof w.c - end);
}

const MoveEntry* Find(const MoveList& legal, int from, int to, char promotion) {
  if (!OnBoard(from) || !OnBoard(to)) return nullptr;
  return IsInMoveList(legal, from, to, promotion);
}

int Found(const MoveEntry* e, Move& m, int error) {
  if (!e) return error;
  m = e->move;
  return MoveParseOk;
}

void ReportAmbiguous(const char* text, const MoveWord& w) {
  Output("Ambiguous move: %s %s\n", text, w.c);
}

// The one legal move among `found` candidates (the last one seen is `hit`), or the error
// for none or for several.
int FoundOne(int found, const MoveEntry* hit, int none, int ambiguous, const char* text,
             const MoveWord& w, Move& m) {
  if (found == 0) return none;
  if (found > 1) {
    ReportAmbiguous(text, w);
    return ambiguous;
  }
  return Found(hit, m, MoveParseOk);
}

// The legal castling of the wing whose king lands on file g (king side) or c, if any.
const MoveEntry* FindCastle(const MoveList& legal, bool queenSide) {
  for (int i = 0; i < legal.count && i < MoveListSize; i++) {
    const Move m = legal.moves[i].move;
    if (MoveIsCastle(m) && (SquareFile(MoveTo(m)) == 2) == queenSide) return &legal.moves[i];
  }
  return nullptr;
}

int ParseCastling(const Board& b, const MoveList& legal, const MoveWord& w, Move& m) {
  if (b.chess960)
    return Found(FindCastle(legal, w.len != 3), m, w.len == 3 ? MoveParseCastleKing : MoveParseCastleQueen);
  int from = b.side == white ? E1 : E8;
  if (w.len == 3) return Found(Find(legal, from, from + 2, ' '), m, MoveParseCastleKing);
  return Found(Find(legal, from, from - 2, ' '), m, MoveParseCastleQueen);
}

bool IsCastlingWord(const MoveWord& w) {
  static const char* const kWords[] = {"O-O", "o-o", "0-0", "O-O-O", "o-o-o", "0-0-0"};
  for (const char* word : kWords)
    if (w.len == (int)strlen(word) && strcmp(w.c, word) == 0) return true;
  return false;
}

bool HasPawn(const Board& b, int side, int sq) {
  return sq >= 1 && sq <= 63 && (b.pieceset[side][pawn] & bitboards.SquareBit[sq]);
}

// A pawn push to w[0..1]: a single step (with w[2] as promotion letter) or a double step.
int ParsePawnPush(const Board& b, const MoveList& legal, const MoveWord& w, Move& m) {
  int to = SquareOfText(w.c[0], w.c[1]);
  int back = b.side == white ? -8 : 8;
  if (HasPawn(b, b.side, to + back)) {
    if (w.len == 2) return Found(Find(legal, to + back, to, ' '), m, MoveParsePush);
    return Found(Find(legal, to + back, to, w.c[2]), m, MoveParsePushPromotion);
  }
  if (HasPawn(b, b.side, to + 2 * back))
    return Found(Find(legal, to + 2 * back, to, ' '), m, MoveParseDoubleStep);
  return MoveParseUnknown;
}

// A pawn capture from file w[0] onto the square w[1..2].
int ParsePawnCapture(const Board& b, const MoveList& legal, const MoveWord& w, Move& m) {
  int to = SquareOfText(w.c[1], w.c[2]);
  int from_rank = SquareRank(to) + (b.side == white ? -1 : 1);
  if (from_rank < 0 || from_rank > 7) return MoveParseCapture;
  int from = SquareMake(w.c[0] - 'a', from_rank);
  char promotion = w.len == 4 ? w.c[3] : ' ';
  return Found(Find(legal, from, to, promotion), m, MoveParseCapture);
}

// A pawn capture given by two files only ("ed"): the one capture a pawn of file w[0] can
// make one file towards w[1].
int ParsePawnFiles(const Board& b, const MoveList& legal, const MoveWord& w, const char* text,
                   Move& m) {
  int s = b.side, o = s ^ 1;
  int from_file = w.c[0] - 'a', to_file_letter = w.c[1] - 'a';
  int file_step, rank_step;
  if (s == white) {
    file_step = to_file_letter >= from_file ? 1 : -1;
    rank_step = 1;
  } else {
    file_step = to_file_letter < from_file ? -1 : 1;
    rank_step = -1;
  }
  int to_file = from_file + file_step;
  if (to_file < 0 || to_file > 7) return MoveParseFilesNoCapture;
  int targets = 0, from = -1, to = -1;
  BitBoard pawns = b.pieceset[s][pawn] & bitboards.FileMask[from_file];
  while (pawns) {
    int sq = leadz(pawns);
    pawns &= bitboards.SquareClear[sq];
    int rank = SquareRank(sq) + rank_step;
    if (rank < 0 || rank > 7) continue;
    int target = SquareMake(to_file, rank);
    if ((b.friends[o] & bitboards.SquareBit[target]) || target == b.epsquare) {
      targets++;
      from = sq;
      to = target;
    }
  }
  if (targets == 0) return MoveParseFilesNoCapture;
  if (targets > 1) {
    ReportAmbiguous(text, w);
    return MoveParseFilesAmbiguous;
  }
  char promotion = w.len == 3 ? w.c[2] : ' ';
  return Found(Find(legal, from, to, promotion), m, MoveParseFilesIllegal);
}

// Piece takes piece ("NB" from "NxB"): the one capture of a piece of the second kind by a
// piece of the first.
int ParsePieceTakesPiece(const Board& b, const MoveList& legal, const MoveWord& w,
                         const char* text, Move& m) {
  if (w.c[2] != '\0' && (PieceOfLetter(w.c[2]) == empty || w.c[3] != '\0'))
    return MoveParseUnknown;
  int s = b.side, o = s ^ 1;
  BitBoard movers = b.pieceset[s][PieceOfLetter(w.c[0])];
  BitBoard victims = b.pieceset[o][PieceOfLetter(w.c[1])];
  if (!movers) return MoveParseTakesNone;
  int found = 0;
  const MoveEntry* hit = nullptr;
  for (BitBoard f = movers; f; f &= bitboards.SquareClear[leadz(f)]) {
    for (BitBoard t = victims; t; t &= bitboards.SquareClear[leadz(t)]) {
      const MoveEntry* e = Find(legal, leadz(f), leadz(t), ' ');
      Output("%s", e ? "Y  " : "N  ");
      if (e) {
        found++;
        hit = e;
      }
    }
  }
  // A failure is reported on the same line; a move found ends the line here, so that the
  // reply that follows it (an engine's move, say) starts a line of its own.
  if (found == 1) Output("\n");
  return FoundOne(found, hit, MoveParseTakesNone, MoveParseTakesAmbiguous, text, w, m);
}

// A piece move: letter, optional origin file, rank or square, destination.
int ParsePieceMove(const Board& b, const MoveList& legal, const MoveWord& w, const char* text,
                   Move& m) {
  BitBoard pieces = b.pieceset[b.side][PieceOfLetter(w.c[0])];
  const char* c = w.c;
  int to = -1;
  if (IsRankDigit(c[1])) {
    pieces &= bitboards.RankMask[c[1] - '1'];
    if (IsFileLetter(c[2]) && IsRankDigit(c[3])) to = SquareOfText(c[2], c[3]);
  } else if (IsFileLetter(c[1]) && IsFileLetter(c[2])) {
    pieces &= bitboards.FileMask[c[1] - 'a'];
    if (IsRankDigit(c[3])) to = SquareOfText(c[2], c[3]);
  } else if (IsFileLetter(c[1]) && IsRankDigit(c[2])) {
    if (IsFileLetter(c[3]) && IsRankDigit(c[4])) {
      // Full origin square, then the destination.
      pieces &= bitboards.SquareBit[SquareOfText(c[1], c[2])];
      to = SquareOfText(c[3], c[4]);
    } else {
      to = SquareOfText(c[1], c[2]);
    }
  }
  if (!pieces) return MoveParsePieceNone;
  int found = 0;
  const MoveEntry* hit = nullptr;
  for (BitBoard f = pieces; f; f &= bitboards.SquareClear[leadz(f)]) {
    const MoveEntry* e = Find(legal, leadz(f), to, ' ');
    if (e) {
      found++;
      hit = e;
    }
  }
  return FoundOne(found, hit, MoveParsePieceNone, MoveParsePieceAmbiguous, text, w, m);
}

int ParseMoveWord(const Board& b, const MoveList& legal, const MoveWord& w, const char* text,
                  Move& m) {
  const char* c = w.c;
  if (IsCastlingWord(w)) return ParseCastling(b, legal, w, m);
  if (IsFileLetter(c[0])) {
    if (IsRankDigit(c[1])) {
      if (IsFileLetter(c[2]) && IsRankDigit(c[3])) {
        char promotion = w.len == 5 ? c[4] : ' ';
        const int from = SquareOfText(c[0], c[1]), to = SquareOfText(c[2], c[3]);
        // Chess960 castling as the king taking its own rook.
        if (b.chess960 && w.len == 4 && from == b.kingsq[b.side] && (b.pieceset[b.side][rook] & bitboards.SquareBit[to]))
          return Found(FindCastle(legal, SquareFile(to) < SquareFile(from)), m, MoveParseCoordinate);
        return Found(Find(legal, SquareOfText(c[0], c[1]), SquareOfText(c[2], c[3]), promotion),
                     m, MoveParseCoordinate);
      }
      return ParsePawnPush(b, legal, w, m);
    }
    if (IsFileLetter(c[1])) {
      if (IsRankDigit(c[2])) return ParsePawnCapture(b, legal, w, m);
      return ParsePawnFiles(b, legal, w, text, m);
    }
    return MoveParseUnknown;
  }
  if (PieceOfLetter(c[0]) == empty) return MoveParseUnknown;
  if (PieceOfLetter(c[1]) != empty) return ParsePieceTakesPiece(b, legal, w, text, m);
  return ParsePieceMove(b, legal, w, text, m);
}

}  // namespace

void MoveToLAN(Move m, char* out) {
  if (m & MoveNull) {
    strcpy(out, "null");
    return;
  }
  if (m == 0) {
    strcpy(out, "nomove");
    return;
  }
  char* p = AppendSquare(out, MoveFrom(m));
  p = AppendSquare(p, MoveTo(m));
  int promotion = MovePromotion(m);
  if (promotion > empty && promotion <= king) *p++ = lnotation[promotion];
  *p = '\0';
}

void MoveToCoordinate(const Board& b, Move m, char* out) {
  MoveToLAN(m, out);
  if (!b.chess960 || !MoveIsCastle(m) || (m & MoveNull)) return;
  // Without Chess960 notation a king castling from its usual square makes its two-square
  // move; from any other square only the rook it takes names the castling.
  if (!chess960_mode && MoveFrom(m) == (b.side == white ? E1 : E8)) return;
  const int rookSq = b.castlerook[CastleIndex(b.side, SquareFile(MoveTo(m)) == 2)];
  AppendSquare(out + 2, rookSq);
}

const char* AlgbrMove(Move m) {
  static char text[MoveLANSize];
  MoveToLAN(m, text);
  return text;
}

void MoveToSAN(Board& b, Move m, char* out) {
  if (m & MoveNull) {
    strcpy(out, "null");
    return;
  }
  if (m == 0) {
    strcpy(out, "nomove");
    return;
  }
  int from = MoveFrom(m), to = MoveTo(m);
  if (MoveIsCastle(m)) {
    strcpy(out, SquareFile(to) == 6 ? "O-O" : "O-O-O");
    return;
  }
  int piece = b.cboard[from];
  if (piece < empty || piece > king) piece = empty;
  bool occupied = b.cboard[to] != empty;
  char* p = out;
  if (piece == pawn) {
    if (occupied || to == b.epsquare) {
      *p++ = algbrfile[SquareFile(from)];
      *p++ = 'x';
    }
    p = AppendSquare(p, to);
    int promotion = MovePromotion(m);
    if (promotion > empty && promotion <= king) {
      *p++ = '=';
      *p++ = notation[promotion];
    }
  } else {
    *p++ = notation[piece];
    p = AppendDisambiguation(b, p, from, to, piece);
    if (occupied) *p++ = 'x';
    p = AppendSquare(p, to);
  }
  p = AppendCheckSign(b, p, m & ~MoveCapturedMask);
  *p = '\0';
}

void MoveSeqToSAN(const Board& b, const MoveSeq& seq, char* out) {
  Board line;
  BoardCopy(line, b);
  int used = 0;
  out[0] = '\0';
  int count = seq.count < MoveSeqSize ? seq.count : MoveSeqSize;
  for (int i = 0; i < count; i++) {
    Move m = seq.moves[i] & MoveIdentityMask;
    if (!MoveIsPseudoLegal(line, m)) break;
    char san[MoveSANSize];
    MoveToSAN(line, m, san);
    AppendWord(out, used, MoveSeqTextSize, san);
    MoveMake(line, m);
  }
}

void MoveSeqToLAN(const MoveSeq& seq, char* out) {
  int used = 0;
  out[0] = '\0';
  int count = seq.count < MoveSeqSize ? seq.count : MoveSeqSize;
  for (int i = 0; i < count; i++) {
    char lan[MoveLANSize];
    MoveToLAN(seq.moves[i], lan);
    AppendWord(out, used, MoveSeqTextSize, lan);
  }
}

void MoveSeqToLegalLAN(const Board& b, const MoveSeq& seq, char* out) {
  Board line;
  BoardCopy(line, b);
  int used = 0;
  out[0] = '\0';
  int count = seq.count < MoveSeqSize ? seq.count : MoveSeqSize;
  for (int i = 0; i < count; i++) {
    const Move m = seq.moves[i] & MoveIdentityMask;
    MoveList legal;
    GenMoves(line, legal);
    const MoveEntry* e = legal.moves;
    while (e < legal.moves + legal.count && (e->move & MoveIdentityMask) != m) e++;
    if (e == legal.moves + legal.count) break;
    char lan[MoveLANSize];
    MoveToCoordinate(line, e->move, lan);
    AppendWord(out, used, MoveSeqTextSize, lan);
    MoveMake(line, e->move);
  }
}

void MoveSeqShow(const MoveSeq& seq) {
  char text[MoveSeqTextSize];
  MoveSeqToLAN(seq, text);
  Output("%s\n", text);
}

void MoveListShow(Board& b, const MoveList& list) {
  int count = list.count < MoveListSize ? list.count : MoveListSize;
  for (int i = 0; i < count; i++) {
    char san[MoveSANSize];
    MoveToSAN(b, list.moves[i].move, san);
    Output("%5s %6d\t", san, (int)list.moves[i].score);
    if (i % 5 == 4) Output("\n");
  }
  Output("\n");
}

const MoveEntry* IsInMoveList(const MoveList& list, int from, int to, char promotion) {
  char wanted = UpperCase(promotion);
  int count = list.count < MoveListSize ? list.count : MoveListSize;
  for (int i = 0; i < count; i++) {
    Move m = list.moves[i].move;
    if (MoveFrom(m) == from && MoveTo(m) == to && notation[MovePromotion(m)] == wanted)
      return &list.moves[i];
  }
  return nullptr;
}

int MoveFromString(Board& b, Move& m, const char* text) {
  if (!text) text = "";
  MoveList legal;
  GenMoves(b, legal);
  MoveWord w;
  MoveWordRead(w, text);
  Move found = 0;
  int error = ParseMoveWord(b, legal, w, text, found);
  if (error != MoveParseOk) {
    OutputConsole("Move parsing error=%d\n", error);
    BoardShow(b);
    m = 0;
    return error;
  }
  m = found;
  return MoveParseOk;
}

int MoveLookAlike(const char* text) {
  if (!text || text[0] == '\0') return 0;
  char c0 = text[0], c1 = text[1];
  if (IsFileLetter(c0) && IsRankDigit(c1)) return 1;
  if (strchr("RBNQK", c0) && (c1 == 'x' || IsFileLetter(c1) || IsRankDigit(c1))) return 1;
  if (IsFileLetter(c0) && c1 == 'x') return 1;
  if (c0 == 'O' || c0 == 'o' || c0 == '0') return c1 == '-';
  return 0;
}
