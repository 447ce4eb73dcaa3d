// Macro expansion: every `$name`, `${name}` and local reference of a
// command line is replaced in place by its text (inner references first,
// inserted text rescanned), before the line is tokenized and dispatched.
#pragma once

// Expands the command-line buffer (cmd_line) as macro_expand_line does.
[[nodiscard]] int macro_expand();

// Expands the line in place and makes it the parse string.  line holds a
// full line buffer (line_bufsize bytes).  While lines are skipped
// (executing off) nothing is done.  Returns 0, or 920 after "too many
// macros" when the line would reach line_bufsize characters, when one
// position expands more than 20 times or references nest too deeply; every
// other failure inside a reference gives the empty text after its own
// message.
[[nodiscard]] int macro_expand_line(char *line);

// The current local time "hh:mm:ss" (time true) or date "dd Mon yyyy" with
// the day right-justified in two columns.  buf holds at least 12 bytes.
char *now_text(char *buf, bool time);

// References nested inside one another deeper than this fail with 920.
constexpr int MACEXP_DEPTH_MAX = 200;
