// The EPD file iterator and appending positions to EPD files.
#include "files/epd.h"

#include <cctype>
#include <cstring>

#include "board/fen.h"
#include "files/file_io.h"
#include "settings/input.h"
#include "settings/log.h"

EPDIterRecord EPDIter = {nullptr};

void EPDIterInit(EPDIterRecord& iter) { iter.file = nullptr; }

void EPDIterClose(EPDIterRecord& iter) {
  if (iter.file) fclose(iter.file);
  iter.file = nullptr;
}

void EPDIterStartFile(EPDIterRecord& iter, FILE* file) {
  EPDIterClose(iter);
  iter.file = file;
}

int EPDIterStart(EPDIterRecord& iter, const char* path) {
  EPDIterClose(iter);
  iter.file = FileOpenRead(path);
  return iter.file != nullptr;
}

int EPDIterNext(EPDIterRecord& iter, Board& board, char* id, char* bm) {
  char line[EPD_LINE_MAX + 2];
  char own_id[EPDIdSize], own_bm[EPDBestMoveSize];
  while (iter.file) {
    // "quit" ends the reading as the end of the file would: a file may grow without end.
    if (input_quit_waiting()) {
      EPDIterClose(iter);
      return 0;
    }
    const bool read = fgets(line, EPD_LINE_MAX + 1, iter.file) != nullptr;
    // A line cut off by the end of the file counts as no line.
    if (!read || feof(iter.file) || ferror(iter.file)) {
      EPDIterClose(iter);
      return 0;
    }
    if (ParseEPD(board, line, bm ? bm : own_bm, id ? id : own_id) == 0) return 1;
  }
  return 0;
}

int SaveEPD(const Board& board, const char* text) {
  char path[4096];
  size_t length = 0;
  while (text[length] && !isspace(static_cast<unsigned char>(text[length])) && length < sizeof path - 1)
    length++;
  memcpy(path, text, length);
  path[length] = '\0';
  char fen[FenBufferSize];
  BoardToFen(board, fen);
  char entry[FenBufferSize + 32];
  const int size = snprintf(entry, sizeof entry, "%s bm 1; id 1;\n", fen);
  if (FileAppend(path, entry, static_cast<size_t>(size)) == 0) return 0;
  Output("Cannot write to file %s\n", path);
  return 1;
}
