// The words of an input line: the line in inputstr cut into its first three words, word
// comparison, and the row type of the tables that map a first word to its handler.
#pragma once

// One row of a command table; a table ends with a row whose word is null.
struct CommandRow {
  const char* word;
  void (*handler)();
};

// The line's first three words, pointing into inputstr or, for a command of the main loop,
// into command_text. A missing word points at the terminating NUL. Words are not cut apart:
// token[1] reads as the rest of the line from the second word on.
extern char* token[3];
// The main loop's own copy of the command being carried out: the input thread may read the
// next line into inputstr while a long command still reads its words.
extern char command_text[];

// Fills token from inputstr and cuts off the trailing whitespace of the line.
void split_input();
// Copies the line in inputstr into command_text, then cuts it into words as split_input does.
void split_command();
// Cuts `text` into its blank-separated words in place (blanks become NULs) and stores up to
// `max_words` of them in `words`; returns how many words the text has in all.
int split_words(char* text, char** words, int max_words);
// 1 when the words at the start of `text` and `word` are equal; a word ends at its first
// whitespace character or at its end.
int tokeneq(const char* text, const char* word);
// The row of `table` whose word equals `word`, or null.
const CommandRow* command_find(const CommandRow* table, const char* word);
