// Word cutting and word comparison for input lines.
#include "settings/words.h"

#include <cctype>
#include <cstring>

#include "settings/input.h"

char* token[3] = {inputstr, inputstr, inputstr};
char command_text[INPUT_MAX];

static bool is_blank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }
static bool is_word_char(char c) { return c != '\0' && !is_blank(c); }

// Fills token from `text` and cuts off its trailing whitespace.
static void split_text(char* text) {
  char* p = text;
  // Past the last word p stays on the terminating NUL, so missing words come out empty: "go" gives
  // "go", "", "".
  for (char*& word : token) {
    while (is_blank(*p)) p++;
    word = p;
    while (is_word_char(*p)) p++;
  }
  // Cut the trailing whitespace; the words themselves stay as they are.
  size_t length = strlen(text);
  size_t end = length;
  while (end > 0 && is_blank(text[end - 1])) end--;
  // A line of blanks alone keeps its first character, so "  \n" becomes " " and not an empty text.
  if (end == 0 && length > 0) end = 1;
  text[end] = '\0';
}

void split_input() { split_text(inputstr); }

// Call this while the main thread still owns inputstr; afterwards token points into the copy and
// outlives the line's release.
void split_command() {
  input_copy(command_text);
  split_text(command_text);
}

int split_words(char* text, char** words, int max_words) {
  int count = 0;
  char* p = text;
  for (;;) {
    while (is_blank(*p)) *p++ = '\0';
    if (*p == '\0') return count;
    // Words beyond max_words are still cut and counted, so the result can exceed the entries
    // stored: "a b c" with room for 2 returns 3.
    if (count < max_words) words[count] = p;
    count++;
    while (is_word_char(*p)) p++;
  }
}

int tokeneq(const char* text, const char* word) {
  if (text == nullptr) text = "";
  if (word == nullptr) word = "";
  while (is_word_char(*text) && is_word_char(*word)) {
    if (*text != *word) return 0;
    text++;
    word++;
  }
  // Both words must end together: "go 5" matches "go", "gone" does not. Two empty words match.
  return !is_word_char(*text) && !is_word_char(*word);
}

const CommandRow* command_find(const CommandRow* table, const char* word) {
  for (const CommandRow* row = table; row->word != nullptr; row++)
    if (tokeneq(word, row->word)) return row;
  return nullptr;
}
