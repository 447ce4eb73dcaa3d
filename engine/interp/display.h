// The display command: texts and expression values laid out by directives
// (styles, formats, columns, skips, repeats, line ends, a prompt), printed to
// the Results window or written into a text for the display macro function,
// and the format command that sets and lists display formats.
#pragma once

// Runs the directives of the rest of the line.  With out null they are
// printed; with out a line buffer the text goes there instead and the
// printing-only directives are read as expressions.  Returns the pending
// Break status (0 normally) or the error's code: 190 under by, 198 for a
// malformed directive, 120 for an invalid format, 9710 when _request finds
// no line buffer, the expression compiler's codes.
[[nodiscard]] int display_cmd(char *out);
// The table's handler of display: display_cmd(null).
[[nodiscard]] int display_entry();
// di_g: display when the di_g setting is on, else 0 without reading the line.
[[nodiscard]] int di_g_cmd();
// The handler of format: assign a display format to variables, or list them.
[[nodiscard]] int format_cmd();

// Reads a display format after its "%" (the tokenizer has returned the "%"):
// the next blank-delimited token with "%" in front goes to buf (49 bytes).
// -1 when dfmt_parse(text, mode) refuses it, 2 for a string format, else 1.
int tok_fmt(char *buf, int mode);
// An optional "(n)": n read as an integer of at most 400 when "(" comes
// next (198 when it is not one or ")" does not follow), else dflt.
[[nodiscard]] int display_paren_int(int *n, int dflt);
