// Paragraph filling: words are placed whole, one or two blanks apart by
// sentence ends; a word may be built of pieces in several styles; a blank
// source line ends the paragraph.
#include "engine/output/parafill.h"

#include <cstring>

#include "engine/output/layout.h"

static bool ends_sentence(unsigned char c) { return c == '.' || c == '!' || c == '?' || c == ':'; }

bool para_blank_line(const char *text, size_t len) {
  // Text without a line end is not yet a whole source line and does not count as blank; a lone
  // line end does.
  if (len == 0 || text[len - 1] != '\n') return false;
  for (size_t i = 0; i + 1 < len; ++i)
    if (text[i] != ' ' && text[i] != '\t') return false;
  return true;
}

// Returns the gap width plus one. After a sentence end (state 1), two or more blanks give 3, a gap
// of two. In state 2, no blanks give 1, so the text joins on without a gap.
int gap_kind(const qstream *s) {
  if (s->space_state == 2) return s->space_count > 0 ? 2 : 1;
  if (s->space_state == 1 && s->space_count > 1) return 3;
  return 2;
}

void word_place(qstream *s, int width) {
  if (s->line_fresh) return;
  int g = gap_kind(s) - 1;
  // The gap counts towards the width: at column 70 with a gap of 2, a word of 8 just fits a
  // linesize of 80, while one of 9 moves to the next line and its gap is dropped.
  if (s->column + g + width > s->linesize) {
    line_emit(s);
    line_begin(s, false);
    return;
  }
  unsigned char saved = s->style;
  // The gap takes the style in force when its blanks were read, not that of the word after it.
  s->style = s->space_style;
  line_append(s, "  ", (size_t)g);
  s->style = saved;
}

void word_flush(qstream *s) {
  unsigned char saved = s->style;
  int i = 0;
  while (i < s->word_len) {
    int j = i;
    while (j < s->word_len && s->word_attr[j] == s->word_attr[i]) ++j;
    // A pending link is kept only while the pieces are of class 6; another class cancels it before
    // its text goes out.
    if (s->word_link_pending && (s->word_attr[i] & QS_CLASS) != 6) {
      link_cancel(s);
      s->word_link_pending = 0;
    }
    s->style = s->word_attr[i];
    layout_chars(s, reinterpret_cast<const char *>(s->word_text) + i, (size_t)(j - i));
    i = j;
  }
  if (s->word_link_pending) {
    link_cancel(s);
    s->word_link_pending = 0;
  }
  s->style = saved;
  s->word_len = 0;
}

void word_finish(qstream *s) {
  // Must be read before word_flush empties the word; the caller makes sure that word_len is above
  // zero.
  unsigned char last = s->word_text[s->word_len - 1];
  word_place(s, s->word_len);
  word_flush(s);
  s->space_state = ends_sentence(last) ? 1 : 0;
  s->space_count = 0;
}

void word_append(qstream *s, const char *from, const char *to) {
  size_t n = (size_t)(to - from);
  // At most 255 bytes are held: 250 and 5 more still fit, 250 and 6 more do not.
  if ((size_t)s->word_len + n < 256) {
    memcpy(s->word_text + s->word_len, from, n);
    memset(s->word_attr + s->word_len, s->style, n);
    s->word_len += (int32_t)n;
    return;
  }
  // Too long to wait: the word starts a line of its own and wraps there.
  if (!s->line_fresh) {
    line_emit(s);
    line_begin(s, false);
  }
  // The held pieces go out first to keep the text in order.
  word_flush(s);
  layout_chars(s, from, n);
  s->space_state = 2;
}

static const char *next_blank(const char *p, const char *to) {
  return static_cast<const char *>(memchr(p, ' ', (size_t)(to - p)));
}

// A word that reaches the end of the input stays pending, since the next call may continue it,
// perhaps in another style.
void layout_words(qstream *s, const char *from, const char *to) {
  if (from >= to) return;
  if (to[-1] == '\n') {
    if (to - 1 > from) layout_words(s, from, to - 1);
    static const char blanks[] = "  ";
    // A line end counts as two blanks, enough for the wide gap after a sentence; after other words
    // gap_kind still gives one.
    layout_words(s, blanks, blanks + 2);
    return;
  }
  const char *p = from;
  if (s->word_len > 0) {
    if (*p == ' ') {
      word_finish(s);
    } else {
      const char *q = next_blank(p, to);
      if (!q) {
        word_append(s, p, to);
        return;
      }
      unsigned char last = (unsigned char)q[-1];
      // The held part and its continuation are measured together, so "ab" followed by "cd " is
      // placed as one word of 4.
      word_place(s, s->word_len + (int)(q - p));
      word_flush(s);
      layout_chars(s, p, (size_t)(q - p));
      s->space_state = ends_sentence(last) ? 1 : 0;
      p = q;
    }
    s->space_count = 0;
  }
  for (;;) {
    while (p < to && *p == ' ') {
      ++s->space_count;
      ++p;
    }
    s->space_style = s->style;
    if (p >= to) return;
    const char *q = next_blank(p, to);
    if (!q) {
      word_append(s, p, to);
      return;
    }
    word_place(s, (int)(q - p));
    layout_chars(s, p, (size_t)(q - p));
    s->space_state = ends_sentence((unsigned char)q[-1]) ? 1 : 0;
    s->space_count = 0;
    p = q;
  }
}

void layout_end_paragraph(qstream *s) {
  // Held input is laid out first because it may add to the pending word, which is written next.
  if (s->held_len > 0) qstream_layout(s, "\n", 1);
  if (s->word_len > 0) {
    word_place(s, s->word_len);
    word_flush(s);
  }
  if (!s->line_fresh) line_emit(s);
  if (s->par_blank_after == 1) {
    s->par_indent1 = 0;
    s->par_indent2 = 0;
    line_begin(s, false);
    line_emit(s);
  }
  // Puts back the line width saved in par_width.
  s->linesize = s->par_width;
}
