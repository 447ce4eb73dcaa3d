// Paragraph filling: inside a Qtag paragraph source line ends become gaps,
// words are placed whole on the line or moved to the next, and a blank
// source line ends the paragraph.
#pragma once
#include <cstddef>

#include "engine/output/qstream.h"

// The blank that does not break words.
constexpr char QFIXED_BLANK = 19;

void layout_words(qstream *s, const char *from, const char *to);
void word_place(qstream *s, int width);
int gap_kind(const qstream *s);
void word_append(qstream *s, const char *from, const char *to);
void word_flush(qstream *s);
void layout_end_paragraph(qstream *s);
// Writes the pending word out, sets the gap state from its last character.
void word_finish(qstream *s);
// True when the text ends a source line that holds only blanks and tabs.
bool para_blank_line(const char *text, size_t len);
