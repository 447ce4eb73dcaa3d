// The char command, the listing line of one characteristic, and the text of
// the extended macro function char.
#pragma once

// char define owner[name] [text], owner[name] [text], char list [ref],
// char rename oldvar newvar [, replace].
[[nodiscard]] int char_cmd();
// One listing line: the owner shortened to 12, [name]:, the text from
// column 31 (cut with ".." to the line size).  The output's code.
int char_show_one(const char *owner, const char *name, const char *text);
// owner[name]: its text ("" when absent); owner[]: the names of its
// characteristics joined by blanks.  0 or the parse's code.
[[nodiscard]] int char_macro_text(char *out);
