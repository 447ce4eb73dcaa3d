// Extended macro functions: the `local name : fcn ...` and `` `:fcn ...' ``
// forms.  The function keyword is read from the parse string and the
// function writes its text into the caller's line buffer.
#pragma once
#include <cstdint>

// Reads the keyword (next token of the parse string) and runs the function;
// out (a line buffer) receives the text.  A nonzero rc, after the
// function's message, means nothing is to be stored: 198 for syntax, 101
// for a word not allowed, 100 and 125 from regexsubexp, 110 from permname,
// 111 for a missing variable or program, 134 and 601 from dir, 136 from
// regexreplace, 909 for a pattern that does not compile, 1000 from
// subinstr, the list functions' and the lookups' codes.
[[nodiscard]] int macro_extfn(char *out);

// Patterns compiled by regexmatch and regexreplace since start-up: the
// cache of the last pattern makes a pattern used again cost nothing.
int64_t macro_regex_compiles();
// Empties the regular-expression cache (the compiled pattern and the
// string kept for regexsubexp).
void macro_regex_release();
