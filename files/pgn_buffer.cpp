// The scanner's input: a fixed buffer refilled from the file, so that files of any size
// stream through in the same memory.
#include <cstdio>
#include <cstring>

#include "files/pgn_scan.h"
#include "settings/input.h"
#include "settings/log.h"

void PGNScannerInit(PGNScanner& scanner, FILE* file) {
  scanner.file = file;
  scanner.base = 0;
  scanner.places = nullptr;
  scanner.mode = PGN_MOVETEXT;
  scanner.start = 0;
  scanner.end = 0;
  scanner.at_end = file == nullptr;
  scanner.line_start = 1;
  scanner.started = 0;
  scanner.stopped = 0;
  TextBufferInit(scanner.comment);
  TextBufferInit(scanner.tags);
  TextBufferInit(scanner.value);
}

void PGNScannerFree(PGNScanner& scanner) {
  TextBufferFree(scanner.comment);
  TextBufferFree(scanner.tags);
  TextBufferFree(scanner.value);
  PGNScannerInit(scanner, nullptr);
}

void PGNRefill(PGNScanner& s, int wanted) {
  while (!s.at_end && s.end - s.start < wanted) {
    if (s.start > 0) {
      s.base += s.start;
      memmove(s.buffer, s.buffer + s.start, static_cast<size_t>(s.end - s.start));
      s.end -= s.start;
      s.start = 0;
    }
    size_t room = sizeof s.buffer - static_cast<size_t>(s.end);
    if (room > static_cast<size_t>(PGN_READ_SIZE)) room = PGN_READ_SIZE;
    // A typed "quit" ends the input as the end of the file would: a file may grow without
    // end. The game it cuts is not one of the file's games.
    if (input_quit_waiting()) {
      s.at_end = 1;
      s.stopped = 1;
      break;
    }
    size_t got = s.file ? fread(s.buffer + s.end, 1, room, s.file) : 0;
    // A read error ends the input like the end of the file.
    if (got == 0) s.at_end = 1;
    s.end += static_cast<int>(got);
  }
}

void PGNAppendText(TextBuffer& text, const char* data, size_t size) {
  while (size > 0) {
    const char* nul = static_cast<const char*>(memchr(data, '\0', size));
    const size_t part = nul ? static_cast<size_t>(nul - data) : size;
    TextBufferAppend(text, data, part);
    if (!nul) return;
    data += part + 1;
    size -= part + 1;
  }
}

long PGNTakeRun(PGNScanner& s, unsigned mask, TextBuffer* text, char* keep, int keep_max) {
  long length = 0;
  int kept = 0;
  for (;;) {
    if (PGNPeek(s, 0) < 0) break;
    int from = s.start;
    int at = from;
    while (at < s.end && (PGNClasses.bits[static_cast<unsigned char>(s.buffer[at])] & mask) != 0) at++;
    const int count = at - from;
    if (count > 0) {
      if (text) PGNAppendText(*text, s.buffer + from, static_cast<size_t>(count));
      for (int i = 0; keep && i < count && kept < keep_max; i++) keep[kept++] = s.buffer[from + i];
      length += count;
      if (length > PGN_RUN_COUNT_MAX) length = PGN_RUN_COUNT_MAX;
      PGNSkip(s, count);
    }
    if (at < s.end) break;  // the run ended inside the buffer
  }
  if (keep) keep[kept] = '\0';
  return length;
}

void PGNReportByte(const char* message, int c) {
  char shown[5];
  if (c >= 0x20 && c < 0x7f) {
    shown[0] = static_cast<char>(c);
    shown[1] = '\0';
  } else {
    snprintf(shown, sizeof shown, "\\x%02x", c & 0xff);
  }
  Output(message, shown);
}

PGNStep PGNRefuseByte(PGNScanner& s, const char* message, int c) {
  PGNSkip(s, 1);
  PGNReportByte(message, c);
  return PGN_STEP_ERROR;
}
