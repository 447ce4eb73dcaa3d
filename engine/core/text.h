// Bounded copies and blank trimming of NUL-terminated byte strings, used
// throughout the engine wherever a text goes into a fixed-size buffer.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Pointer past leading blanks (" " only).  Inline: the command loop passes
// over each line's indentation with it.
inline const char *txt_skip_spaces(const char *text) {
  while (*text == ' ') ++text;
  return text;
}
inline char *txt_skip_spaces(char *text) {
  return const_cast<char *>(txt_skip_spaces(static_cast<const char *>(text)));
}
// Removes trailing blanks in place; returns the pointer past leading blanks.
char *txt_trim(char *text);

// Pointer past leading blanks, carriage returns, tabs and line feeds.
const char *txt_skip_white(const char *text);
inline char *txt_skip_white(char *text) {
  return const_cast<char *>(txt_skip_white(static_cast<const char *>(text)));
}
// Removes trailing blanks, carriage returns, tabs and line feeds in place;
// returns the pointer past the leading ones.
char *txt_trim_white(char *text);

// Copies at most n - 1 characters of source (fewer when it ends earlier) and
// a NUL into destination.  The source is only read.  Nothing is written when
// n is 0 or less.
void txt_copyhead(char *destination, const char *source, int n);

// Copies at most size - 1 characters and always writes a NUL (only the NUL
// when size is 1 or less); returns the address of that NUL.
char *txt_lcopy(char *destination, const char *source, int size);

// source followed by k in decimal, cut to size - 1 characters as
// snprintf(destination, size, "%s%d", source, k) would write it (size >= 1);
// returns destination.
char *txt_lcopy_int(char *destination, const char *source, int k, int size);

// Appends name to the blank-separated list in buffer (a line buffer), *pos
// being the list's length, while the list stays within the line capacity;
// once a name does not fit *pos becomes -1 and nothing more is appended.
void namelist_append(char *buffer, int *pos, const char *name);

// The words of text: runs of characters none of which is in seps.
std::vector<std::string> txt_words(const char *text, const char *seps);
