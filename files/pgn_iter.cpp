// The PGN iterator: a file of games handed out one game at a time.
#include "files/file_io.h"
#include "files/pgn.h"
#include "settings/log.h"

// Hands out successive games from one open file; the record owns the handle from PGNIterStart
// until PGNIterClose.
PGNIterRecord PGNIter = {nullptr, {}};

void PGNIterInit(PGNIterRecord& iter) {
  iter.file = nullptr;
  PGNScannerInit(iter.scanner, nullptr);
}

void PGNIterClose(PGNIterRecord& iter) {
  if (iter.file) fclose(iter.file);
  iter.file = nullptr;
  PGNScannerFree(iter.scanner);
}

void PGNIterStartFile(PGNIterRecord& iter, FILE* file) {
  PGNIterClose(iter);
  iter.file = file;
  PGNScannerInit(iter.scanner, file);
}

int PGNIterStart(PGNIterRecord& iter, const char* path) {
  // Closing first means a failed open leaves no file, so PGNIterNext then returns 0.
  PGNIterClose(iter);
  FILE* file = FileOpenRead(path);
  if (!file) return 0;
  PGNIterStartFile(iter, file);
  return 1;
}

int PGNIterNext(PGNIterRecord& iter, Game& game) {
  if (!iter.file) return 0;
  iter.scanner.file = iter.file;
  const PGNScanResult result = PGNScanGame(iter.scanner, game);
  // A stopped scan yields no game, though the record was already reset.
  if (result == PGN_SCAN_END || iter.scanner.stopped) return 0;
  // A faulty game still counts as one read.
  if (result == PGN_SCAN_ERROR) Log("Game has errors.\n");
  return 1;
}
