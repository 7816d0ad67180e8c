// EPD files: positions one a line, read in order, and positions appended as EPD lines.
#pragma once

#include <cstdio>

#include "board/board.h"

// Longest line piece read at once; a longer line is read in several pieces.
constexpr int EPD_LINE_MAX = 4094;

struct EPDIterRecord {
  FILE* file;  // open input stream, or null
};

// The one the load command reads.
extern EPDIterRecord EPDIter;

void EPDIterInit(EPDIterRecord& iter);
// Closes the file open before and opens path. 1 when opened, else 0.
int EPDIterStart(EPDIterRecord& iter, const char* path);
// The same for a stream opened elsewhere, which the iterator closes.
void EPDIterStartFile(EPDIterRecord& iter, FILE* file);
// The next position of the file into board, with the texts of its id (EPDIdSize) and bm
// (EPDBestMoveSize) operations when the buffers are given. Lines that do not parse are
// skipped; a last line without a line break is not used. 0 when the file is exhausted
// (it is then closed) or none is open.
int EPDIterNext(EPDIterRecord& iter, Board& board, char* id, char* bm);
void EPDIterClose(EPDIterRecord& iter);

// Appends the position, as FEN followed by " bm 1; id 1;", to the file named by the first
// word of text. 0 on success; otherwise prints "Cannot write to file PATH" and returns 1.
int SaveEPD(const Board& board, const char* text);

// The commands load (epdload), save (epdsave) and setboard.
void cmd_load();
void cmd_save();
void cmd_setboard();
