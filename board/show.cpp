// Board display: the full position picture and the small single-table displays.
#include "board/show.h"

#include <cstdio>

#include "board/fen.h"
#include "settings/log.h"

namespace {

// Prints a position, or one of its tables, as rows of text with rank 8 at the top. The side line
// and the diagram take the print function as a parameter, so BoardShow sends them to OutputConsole
// and ShowSmallBoard sends the same picture to Output. The diagram reads the piece sets, while
// ShowCBoard and ShowMvboard read their own arrays, so comparing the displays can reveal fields
// that disagree. The board is only read.
typedef void (*Printer)(const char* format, ...);

// The two-character cell of a square: the first piece set holding it, white before black.
const char* ShowCell(const Board& b, int sq) {
  static const char* const kCells[2][7] = {
      {". ", "P ", "N ", "B ", "R ", "Q ", "K "},
      {". ", "p ", "n ", "b ", "r ", "q ", "k "}};
  BitBoard bit = bitboards.SquareBit[sq];
  for (int side = white; side <= black; side++)
    for (int code = pawn; code <= king; code++)
      if (b.pieceset[side][code] & bit) return kCells[side][code];
  return kCells[white][empty];
}

// "white  KQkq  e3": the side to move, the castling rights present and the en-passant square.
void ShowSideLine(const Board& b, Printer print) {
  char line[32];
  int n = snprintf(line, sizeof line, "%s", b.side == white ? "white  " : "black  ");
  static const char kRights[] = "KQkq";
  // The letters stand in the bit order of the Castling values 1, 2, 4, 8, so castling 5 prints
  // "Kk".
  for (int i = 0; i < 4; i++)
    if (b.castling & (1 << i)) line[n++] = kRights[i];
  line[n] = '\0';
  if (b.epsquare >= 0 && b.epsquare < 64)
    snprintf(line + n, sizeof line - n, "  %s", algbr[b.epsquare]);
  print("%s\n", line);
}

// The 8 x 8 diagram, rank 8 first, then an empty line.
void ShowDiagram(const Board& b, Printer print) {
  for (int rank = 7; rank >= 0; rank--) {
    // Eight cells of two characters each, plus the terminator.
    char line[17];
    for (int file = 0; file < 8; file++) {
      const char* cell = ShowCell(b, SquareMake(file, rank));
      line[2 * file] = cell[0];
      line[2 * file + 1] = cell[1];
    }
    line[16] = '\0';
    print("%s\n", line);
  }
  print("\n");
}

}  // namespace

void BoardShow(const Board& b) {
  // Counts the keys of the plies before the current one: plycount 12 with irrevply 9 lists
  // stack[0] to stack[2]. The cap keeps the loop inside keyhistory when the run of reversible
  // moves is longer than the array.
  int stored = b.plycount - b.irrevply;
  if (stored > KeyHistorySize) stored = KeyHistorySize;
  for (int i = 0; i < stored; i++)
    OutputConsole("stack[%d]=%0llx\n", i, (unsigned long long)b.keyhistory[i]);
  OutputConsole("HashKey=%0llx\n", (unsigned long long)b.hashkey);
  OutputConsole("Repeat=%d\n", BoardRepeat(b));
  char fen[FenBufferSize];
  BoardToFen(b, fen);
  OutputConsole("FEN=%s\n", fen);
  ShowSideLine(b, OutputConsole);
  ShowDiagram(b, OutputConsole);
}

void ShowSmallBoard(const Board& b) {
  Output("\n");
  ShowSideLine(b, Output);
  ShowDiagram(b, Output);
}

void ShowBitBoard(const BitBoard* set) {
  Output("\n");
  for (int rank = 7; rank >= 0; rank--) {
    char line[17];
    for (int file = 0; file < 8; file++) {
      // Going through SquareBit hides the reversed bit order: a1, the most significant bit,
      // appears at the lower left.
      bool in = (*set & bitboards.SquareBit[SquareMake(file, rank)]) != 0;
      line[2 * file] = in ? '1' : '.';
      line[2 * file + 1] = ' ';
    }
    line[16] = '\0';
    Output("%s\n", line);
  }
  Output("\n");
}

void ShowCBoard(const Board& b) {
  for (int rank = 7; rank >= 0; rank--) {
    char line[8 * 4 + 1];
    int n = 0;
    for (int file = 0; file < 8; file++) {
      int code = b.cboard[SquareMake(file, rank)];
      // A code outside 0..6 shows as '?' and never indexes notation. Letters are upper case for
      // both sides, since cboard holds no colour.
      char letter = code == empty ? '.' : (code > empty && code <= king ? notation[code] : '?');
      n += snprintf(line + n, sizeof line - n, "%2c ", letter);
    }
    Output("%s\n", line);
  }
  Output("\n");
}

void ShowMvboard(const Board& b) {
  for (int rank = 7; rank >= 0; rank--) {
    // An int takes at most 11 characters and the format adds a space, so 13 per cell holds any
    // value.
    char line[8 * 13 + 1];
    int n = 0;
    for (int file = 0; file < 8; file++)
      n += snprintf(line + n, sizeof line - n, "%2d ", (int)b.mvboard[SquareMake(file, rank)]);
    Output("%s\n", line);
  }
  Output("\n");
}

void HashKeyShow(uint64_t key) {
  Output("Hashkey = %lx%lx\n", (unsigned long)(key >> 32), (unsigned long)(key & 0xFFFFFFFFu));
}
