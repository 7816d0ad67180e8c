// Position text of any shape: the reader must stay inside the text and its buffers; every
// accepted position is written back, validated, re-read, and handed to the generators,
// make/unmake, the notation and the displays, however odd it is.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "board/show.h"
#include "moves/generate.h"
#include "moves/move.h"
#include "moves/notation.h"

namespace {

void Check(bool ok, const char* what, const char* text) {
  if (ok) return;
  fprintf(stderr, "fuzz_fen: %s\n  text: %s\n", what, text);
  abort();
}

bool PawnsOnEdgeRanks(const Board& b) {
  BitBoard edge = bitboards.RankMask[0] | bitboards.RankMask[7];
  return ((b.pieceset[white][pawn] | b.pieceset[black][pawn]) & edge) != 0;
}

// Every generator, and make/unmake of every pseudo-legal move, on the accepted position.
void Exercise(Board& b, const char* text) {
  Board before;
  BoardCopy(before, b);
  MoveList all, part;
  GenPseudoMoves(b, all);
  Check(all.count >= 0 && all.count <= MoveListSize, "pseudo-legal count", text);
  GenPseudoCaptures(b, part);
  int captures = part.count;
  GenPseudoNonCaptures(b, part);
  Check(captures + part.count == all.count, "captures + non-captures != all", text);
  GenPseudoCheckEscapes(b, part);
  // Make/unmake restores only records that validate: with several kings the king square
  // after an unmake is the one that moved, and an en-passant square without the pawn that
  // made the double step gives a capture of a pawn that is not there. Elsewhere the board
  // is only put back.
  bool valid = BoardValidate(b) == 0;
  for (int i = 0; i < all.count; i++) {
    Move m = all.moves[i].move;
    UndoRecord undo;
    MoveMakeS(b, m, undo);
    MoveUnMakeS(b, undo);
    if (valid) Check(BoardIsEqual(before, b) == 0, "make/unmake changed the board", text);
    BoardCopy(b, before);
  }
  MoveList legal;
  GenMoves(b, legal);
  if (valid) Check(BoardIsEqual(before, b) == 0, "GenMoves changed the board", text);
  BoardCopy(b, before);
  // Reading back SAN is only promised for positions that could arise in a game.
  bool sound = valid && !b.xincheck && !PawnsOnEdgeRanks(b);
  for (int i = 0; i < legal.count; i++) {
    Move m = legal.moves[i].move;
    char san[MoveSANSize], lan[MoveLANSize];
    MoveToSAN(b, m, san);
    // Coordinates as the protocols write them: in Chess960 castling is the king taking its
    // rook, as the king's own square pair may also be a plain king move.
    MoveToCoordinate(b, m, lan);
    Check(strlen(san) < MoveSANSize && strlen(lan) < MoveLANSize, "move text too long", text);
    if (valid) Check(BoardIsEqual(before, b) == 0, "MoveToSAN changed the board", text);
    BoardCopy(b, before);
    if (!sound) continue;
    Move back = 0;
    MoveFromString(b, back, san);
    Check(back == m, "SAN does not read back", text);
    MoveFromString(b, back, lan);
    Check(back == m, "coordinates do not read back", text);
  }
  MoveListShow(b, legal);
  BoardShow(b);
  ShowSmallBoard(b);
  ShowCBoard(b);
  ShowMvboard(b);
  ShowBitBoard(&b.blocker);
  HashKeyShow(b.hashkey);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BoardInitTables();
  // The displays print; keep the fuzzer's own report readable.
  if (!freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const char* t = text.c_str();  // stops at the first NUL byte, as any C text does
  Board b;
  char bm[EPDBestMoveSize], id[EPDIdSize];
  memset(bm, 'B', sizeof bm);
  memset(id, 'I', sizeof id);
  int with_ops = ParseEPD(b, t, bm, id);
  if (with_ops == 0) {
    Check(memchr(bm, 0, sizeof bm) != nullptr && memchr(id, 0, sizeof id) != nullptr,
          "bm or id not terminated", t);
  }
  Board plain;
  int result = BoardFromFen(plain, t);
  Check(result == with_ops, "BoardFromFen and ParseEPD disagree", t);
  if (result != 0) return 0;

  char fen[FenBufferSize];
  memset(fen, 0, sizeof fen);
  BoardToFen(plain, fen);
  Check(memchr(fen, 0, sizeof fen) != nullptr, "FEN not terminated", t);
  BoardValidate(plain);
  Board again;
  Check(BoardFromFen(again, fen) == 0, "written FEN not accepted", fen);
  char fen2[FenBufferSize];
  BoardToFen(again, fen2);
  Check(strcmp(fen, fen2) == 0, "written FEN does not read back the same", fen);
  Check(again.hashkey == plain.hashkey && again.phase == plain.phase, "keys or phase differ", fen);
  Exercise(plain, t);
  return 0;
}
