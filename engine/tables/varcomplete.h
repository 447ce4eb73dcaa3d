// Tab completion of variable names: the characters still to type of the
// word that ends at the caret, from the names of the dataset's variables.
#pragma once

constexpr int VARNAME_COMPLETE_OUT = 34;  // size of the out buffers below

// The insertion for the word before caret (characters) of text into out
// (possibly empty).  A word of 32 or more characters rings the bell.
void varname_complete(const char *text, char *out, int caret);
// The longest common prefix of the names that begin with word (byte
// comparison); the one matching name and a blank; empty for no match.
void varname_prefix_match(const char *word, char *out);
