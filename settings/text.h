// Owned texts (NUL-terminated heap copies; none is a null pointer) and small helpers
// shared by the whole program.
#pragma once

// Size of the buffer my_path_join writes into.
constexpr int MY_PATH_BUFFER = 4096;

// Frees the old text, stores a fresh copy of `value` (none when `value` is null), returns it.
char* my_string_set(char** text, const char* value);
// Frees the text and makes it none.
void my_string_clear(char** text);
// Replaces the text by a fresh copy of the old text followed by `value`; returns it.
char* my_string_append(char** text, const char* value);
// 1 when equal, else 0; two nones are equal, a none differs from every text.
int my_string_equal(const char* a, const char* b);
// The same ignoring letter case.
int my_string_case_equal(const char* a, const char* b);
// Writes directory "/" name into `buffer` of MY_PATH_BUFFER bytes, cut to fit and always
// terminated; returns `buffer`.
char* my_path_join(char* buffer, const char* directory, const char* name);
void my_sleep(long milliseconds);
