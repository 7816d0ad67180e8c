// A growing text with its length: the game files build texts of any length piece by piece
// without copying what is already there.
#pragma once

#include <cstddef>

// `text` is NUL-terminated whenever it is not null; `length` excludes the terminator.
struct TextBuffer {
  char* text;
  size_t length;
  size_t capacity;
};

// Empty, holding no memory.
void TextBufferInit(TextBuffer& buffer);
// Back to the empty text; the memory is kept for the next use.
void TextBufferReset(TextBuffer& buffer);
void TextBufferFree(TextBuffer& buffer);
void TextBufferAppend(TextBuffer& buffer, const char* data, size_t size);
void TextBufferAppendText(TextBuffer& buffer, const char* text);
void TextBufferAppendChar(TextBuffer& buffer, char c);
void TextBufferPrintf(TextBuffer& buffer, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The text, "" when nothing was appended.
const char* TextBufferText(const TextBuffer& buffer);
// Hands the text over to the caller (a heap copy to free) and leaves the buffer empty.
char* TextBufferRelease(TextBuffer& buffer);
