// Macro expansion: every `$name`, `${name}` and local reference of a
// command line is replaced in place by its text (inner references first,
// inserted text rescanned), before the line is tokenized and dispatched.
#pragma once
#include <cstdint>

#include "engine/expr/compile.h"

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

// The value of a compiled expression at observation obs as macro text into
// out (a line buffer): a string as it is; a number by the display format fmt
// with a decimal point whatever the decimal-comma setting, no blanks around
// it.  Returns out.
char *macro_value_text(CompiledExpr *rec, int32_t obs, const char *fmt, char *out);

// The current local time "hh:mm:ss" (time true) or date "dd Mon yyyy" with
// the day right-justified in two columns.  buf holds at least 12 bytes.
char *now_text(char *buf, bool time);

// References nested inside one another deeper than this fail with 920.
constexpr int MACEXP_DEPTH_MAX = 200;
