// A growing text that doubles its room as it fills.
#include "files/text_buffer.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Room for `extra` more characters and the terminator.
void TextBufferReserve(TextBuffer& buffer, size_t extra) {
  // The terminator counts too: at length 60, 3 more characters need 64 bytes and fit a first block
  // of 64, while 4 more need 65 and double it to 128.
  size_t needed = buffer.length + extra + 1;
  if (needed <= buffer.capacity) return;
  size_t capacity = buffer.capacity ? buffer.capacity : 64;
  while (capacity < needed) capacity *= 2;
  char* grown = static_cast<char*>(realloc(buffer.text, capacity));
  // Running out of memory ends the process, so callers write straight after reserving, without a
  // check.
  if (!grown) {
    fputs("Out of memory\n", stderr);
    exit(1);
  }
  buffer.text = grown;
  buffer.capacity = capacity;
}

}  // namespace

void TextBufferInit(TextBuffer& buffer) {
  buffer.text = nullptr;
  buffer.length = 0;
  buffer.capacity = 0;
}

void TextBufferReset(TextBuffer& buffer) {
  buffer.length = 0;
  if (buffer.text) buffer.text[0] = '\0';
}

void TextBufferFree(TextBuffer& buffer) {
  free(buffer.text);
  TextBufferInit(buffer);
}

// `data` must not point into this buffer's own text, since reserving may move the block before the
// copy reads it.
void TextBufferAppend(TextBuffer& buffer, const char* data, size_t size) {
  TextBufferReserve(buffer, size);
  memcpy(buffer.text + buffer.length, data, size);
  buffer.length += size;
  buffer.text[buffer.length] = '\0';
}

void TextBufferAppendText(TextBuffer& buffer, const char* text) {
  TextBufferAppend(buffer, text, strlen(text));
}

void TextBufferAppendChar(TextBuffer& buffer, char c) { TextBufferAppend(buffer, &c, 1); }

void TextBufferPrintf(TextBuffer& buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The arguments are read twice, to measure and then to write, and the first vsnprintf uses up
  // its list; hence the copy.
  va_list again;
  va_copy(again, args);
  int size = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (size > 0) {
    TextBufferReserve(buffer, static_cast<size_t>(size));
    vsnprintf(buffer.text + buffer.length, static_cast<size_t>(size) + 1, format, again);
    buffer.length += static_cast<size_t>(size);
  }
  va_end(again);
}

const char* TextBufferText(const TextBuffer& buffer) { return buffer.text ? buffer.text : ""; }

char* TextBufferRelease(TextBuffer& buffer) {
  // Reserving nothing still allocates room for the terminator, so an unused buffer hands over an
  // empty heap string, never null.
  TextBufferReserve(buffer, 0);
  buffer.text[buffer.length] = '\0';
  char* text = buffer.text;
  TextBufferInit(buffer);
  return text;
}
