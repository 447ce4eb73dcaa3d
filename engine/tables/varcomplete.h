// Completion of a variable name typed before the caret (the Command
// window's Tab key).
#pragma once
#include <string>

// The characters that complete the last word of the text before caret:
// with no word and one variable, its name; otherwise the longest common
// continuation of the names that begin with the word, and a blank when one
// name alone does; empty when none does.  A word over 31 characters beeps
// ten times and completes nothing.
void varname_complete(const char *text, int caret, std::string *completion);
