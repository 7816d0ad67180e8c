// EPD files of any shape through the EPD iterator: each call reads on, its id and bm texts
// stay inside their buffers, and every position it gives writes back as FEN that reads again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "files/epd.h"
#include "settings/log.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "fuzz_epd: %s\n", what);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BoardInitTables();
  LogInit(LogDefault);  // logging off
  if (!freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  FILE* file = fmemopen(&text[0], size, "r");
  if (!file) return 0;
  EPDIterRecord iter;
  EPDIterInit(iter);
  EPDIterStartFile(iter, file);
  Board board;
  char id[EPDIdSize + 8], bm[EPDBestMoveSize + 8];
  size_t positions = 0;
  while (true) {
    memset(id, 'I', sizeof id);
    memset(bm, 'B', sizeof bm);
    if (!EPDIterNext(iter, board, id, bm)) break;
    Check(++positions <= size, "more positions than bytes");
    Check(memchr(id, 0, EPDIdSize) && memchr(bm, 0, EPDBestMoveSize), "id or bm overrun");
    char fen[FenBufferSize];
    BoardToFen(board, fen);
    Board again;
    Check(BoardFromFen(again, fen) == 0, "written FEN not read back");
  }
  Check(iter.file == nullptr, "file left open");
  return 0;
}
