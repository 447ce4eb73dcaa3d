// Cutting a text into pieces of at most a given width at blanks, as the
// tables and descriptions print long labels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Scanner state: the start of the text's current piece and its length.
struct TextWrap {
  const char *start;
  int32_t len;
};

// Steps to the next piece: skips the blanks after the previous piece and
// sets len (0 when the rest is empty).  A rest of at most width characters
// is one piece; otherwise the piece ends at the last non-blank before a
// blank at or before position width; a first word longer than width is cut
// at width when cut is set, else kept whole.
void text_wrap_next(TextWrap *state, int width, bool cut);
// The text wrapped greedily at blanks into lines of at most width
// characters (runs of blanks inside a line collapse to one; a word longer
// than the width is cut); no line for an empty text.
std::vector<std::string> text_wrap_lines(const char *text, int width);
