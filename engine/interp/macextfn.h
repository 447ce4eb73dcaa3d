// Extended macro functions: the `local name : fcn ...` and `` `:fcn ...' ``
// forms.  The function keyword is read from the parse string and the
// function writes its text into the caller's line buffer.
#pragma once

// Reads the keyword (next token of the parse string) and runs the function;
// out (a line buffer) receives the text.  A nonzero rc, after the
// function's message, means nothing is to be stored.
[[nodiscard]] int macro_extfn(char *out);
