// Qtag directives for the look and place of text: style classes, fonts and
// underline, tab stops, columns, blanks, line joins and breaks, and the
// drawn rules and titles.
#include <cstdint>
#include <cstring>

#include "engine/output/layout.h"
#include "engine/output/parafill.h"
#include "engine/output/qtag.h"
#include "w/console.h"
#include "w/pump.h"

static constexpr char BLANKS[256] =
    "                                                                "
    "                                                                "
    "                                                                "
    "                                                               ";

static void put_blanks(qstream *s, int n) {
  if (n > 0) layout_chars(s, BLANKS, (size_t)(n > 255 ? 255 : n));
}

// Sets the bits of `mask` to `value`, for good or (with a colon) for the
// text after it only.
static int set_bits(QtagArgs *cur, unsigned char mask, unsigned char value) {
  bool colon = false;
  if (qtag_arg_colon(cur, &colon)) return 1;
  qstream *s = cur->s;
  unsigned char saved = s->style & mask;
  s->style = (unsigned char)((s->style & ~mask) | value);
  if (colon) {
    qtag_layout_text(s, cur->pos, cur->end);
    s->style = (unsigned char)((s->style & ~mask) | saved);
  }
  return 0;
}

int qtag_dir_style(QtagArgs *cur, int cls) { return set_bits(cur, QS_CLASS, (unsigned char)cls); }
int qtag_dir_font(QtagArgs *cur, int font) { return set_bits(cur, QS_FONT, (unsigned char)font); }

int qtag_dir_ul(QtagArgs *cur, int) {
  qstream *s = cur->s;
  const char *tok = qtag_arg_next(cur, ':');
  if (strcmp(tok, ":") == 0) {
    unsigned char saved = s->style & QS_UNDERLINE;
    s->style |= QS_UNDERLINE;
    qtag_layout_text(s, cur->pos, cur->end);
    s->style = (unsigned char)((s->style & ~QS_UNDERLINE) | saved);
    return 0;
  }
  bool on = strcmp(tok, "on") == 0;
  if ((!on && strcmp(tok, "off") != 0) || qtag_arg_more(cur)) return 1;
  s->style = on ? (unsigned char)(s->style | QS_UNDERLINE) : (unsigned char)(s->style & ~QS_UNDERLINE);
  return 0;
}

int qtag_dir_reset(QtagArgs *cur, int) {
  if (qtag_arg_colon(cur, nullptr)) return 1;
  cur->s->style = 2;
  return 0;
}

int qtag_dir_tab(QtagArgs *cur, int) {
  if (qtag_arg_colon(cur, nullptr)) return 1;
  qstream *s = cur->s;
  if (s->mode == QM_QTAG) put_blanks(s, 8 - s->column % 8);
  return 0;
}

int qtag_dir_col(QtagArgs *cur, int) {
  qstream *s = cur->s;
  if (s->mode != QM_QTAG) return 1;
  const char *tok = qtag_arg_next(cur, ':');
  int target;
  if (tok[0] == '-' && tok[1] && qtag_parse_uint(tok + 1) >= 0) {
    target = 0;
  } else {
    int v = tok[0] ? qtag_parse_uint(tok) : -1;
    if (v < 0) return 1;
    target = v > 0 ? v - 1 : 0;
  }
  if (target >= 255) return 1;
  tok = qtag_arg_next(cur, ':');
  if (!*tok) {
    if (s->column < target) put_blanks(s, target - s->column);
    return 0;
  }
  if (strcmp(tok, ":") != 0 || cur->pos >= cur->end) return 1;
  // Each pass must move the column on, so the repetition always ends.
  while (s->column < target) {
    int before = s->column;
    qtag_layout_text(s, cur->pos, cur->end);
    if (s->column <= before) break;
  }
  return 0;
}

int qtag_dir_space(QtagArgs *cur, int) {
  qstream *s = cur->s;
  int n = qtag_parse_uint(qtag_arg_next(cur, ':'));
  if (n < 0 || n > 255 || qtag_arg_more(cur)) return 1;
  if (n == 0) return 0;
  char buf[255];
  memset(buf, s->mode == QM_PARA ? QFIXED_BLANK : ' ', (size_t)n);
  layout_run(s, buf, buf + n);
  return 0;
}

void qtag_end_line(qstream *s) {
  if (s->mode == QM_PARA && s->word_len > 0) word_finish(s);
  if (!s->line_fresh) line_emit(s);
}

int qtag_dir_break(QtagArgs *cur, int) {
  qstream *s = cur->s;
  if (qtag_arg_colon(cur, nullptr) || s->layout_depth != 1) return 1;
  qtag_end_line(s);
  if (s->mode == QM_PARA) s->par_indent1 = s->par_indent2;
  line_begin(s, false);
  s->newline_ends_line = 1;
  if (s->mode == QM_PARA) s->par_lines = 0;
  return 0;
}

int qtag_dir_join(QtagArgs *cur, int) {
  if (qtag_arg_colon(cur, nullptr)) return 1;
  if (cur->s->mode != QM_PARA) cur->s->newline_ends_line = 0;
  return 0;
}

// ---- rules and titles --------------------------------------------------

void qtag_put_rule(qstream *s, int n) {
  static constexpr char DASHES[256] =
      "----------------------------------------------------------------"
      "----------------------------------------------------------------"
      "----------------------------------------------------------------"
      "---------------------------------------------------------------";
  if (n <= 0) return;
  unsigned char saved = s->style & QS_LINES;
  s->style |= QS_LINES;
  layout_run(s, DASHES, DASHES + (n > 255 ? 255 : n));
  s->style = (unsigned char)((s->style & ~QS_LINES) | saved);
}

int qtag_dir_hline(QtagArgs *cur, int) {
  qstream *s = cur->s;
  const char *tok = qtag_arg_next(cur, ':');
  int count;
  if (*tok) {
    bool bad = false;
    int n = qtag_parse_int(tok, &bad);
    if (bad) return 1;
    count = n >= 0 ? n : s->linesize + n - s->column;
  } else {
    if (s->mode != QM_QTAG) return 1;
    count = s->linesize - s->column;
  }
  if (count < 0 || count > 255 || qtag_arg_more(cur)) return 1;
  qtag_put_rule(s, count);
  return 0;
}

int qtag_dir_rule(QtagArgs *cur, int) {
  qstream *s = cur->s;
  if (qtag_arg_colon(cur, nullptr)) return 1;
  qtag_end_line(s);
  line_begin(s, false);
  int n = s->linesize - s->column;
  if (n <= 0) return 1;
  qtag_put_rule(s, n);
  qtag_end_line(s);
  line_begin(s, false);
  s->newline_ends_line = 0;
  return 0;
}

int qtag_dir_title(QtagArgs *cur, int) {
  qstream *s = cur->s;
  bool colon = false;
  if (qtag_arg_colon(cur, &colon) || !colon) return 1;
  const char *text = cur->pos;
  const char *end = cur->end;
  if (text >= end) return 0;
  if (s->mode != QM_QTAG) {
    qtag_layout_text(s, text, end);
    return 0;
  }
  unsigned char saved = s->style;
  if (s->rich) {
    s->style = (unsigned char)((s->style & ~QS_FONT) | QS_BOLD | QS_UNDERLINE);
    qtag_layout_text(s, text, end);
    s->style = saved;
    return 0;
  }
  int c0 = s->column;
  int w = qtag_text_width(s, text, end);
  if (w > s->linesize - s->column) w = s->linesize - s->column;
  s->style = (unsigned char)((s->style & ~QS_FONT) | QS_BOLD);
  qtag_layout_text(s, text, end);
  s->style = saved;
  qtag_end_line(s);
  line_begin(s, false);
  put_blanks(s, c0);
  s->style = (unsigned char)(saved & ~QS_BOLD);
  qtag_put_rule(s, w);
  s->style = saved;
  return 0;
}

// ---- binding and placement ---------------------------------------------

// The text after a required colon; false when there is none.
static bool colon_text(QtagArgs *cur) {
  bool colon = false;
  return !qtag_arg_colon(cur, &colon) && colon;
}

int qtag_dir_bind(QtagArgs *cur, int) {
  qstream *s = cur->s;
  if (!colon_text(cur)) return 1;
  const char *text = cur->pos;
  const char *end = cur->end;
  size_t n = (size_t)(end - text);
  if (s->mode == QM_PARA && n > 0 && !memchr(text, QFIXED_BLANK, n)) {
    // The blanks become blanks that never break, on a copy of the text.
    char buf[QHELD_MAX];
    if (n <= sizeof buf) {
      for (size_t i = 0; i < n; ++i) buf[i] = text[i] == ' ' ? QFIXED_BLANK : text[i];
      qtag_layout_text(s, buf, buf + n);
      return 0;
    }
  }
  qtag_layout_text(s, text, end);
  return 0;
}

// Blanks before and after a text, in Qtag line mode only.
static void place_text(qstream *s, int before, const char *text, const char *end, int after) {
  if (s->mode == QM_QTAG) put_blanks(s, before);
  qtag_layout_text(s, text, end);
  if (s->mode == QM_QTAG) put_blanks(s, after);
}

// {right:text}, {center:text}, {rcenter:text}: the spare room of the line,
// all (0), half rounded down (1) or half rounded up (2) before the text.
static void place_in_line(qstream *s, const char *text, const char *end, int how) {
  if (s->mode != QM_QTAG) {
    qtag_layout_text(s, text, end);
    return;
  }
  int w = qtag_text_width(s, text, end);
  int pad = s->linesize - s->column - w;
  if (pad < 1 && s->column > 0) {
    static const char nl[] = "\n";
    qtag_layout_text(s, nl, nl + 1);
    pad = s->linesize - s->column - w;
  }
  if (pad < 0) pad = 0;
  int before = how == 0 ? pad : how == 1 ? pad / 2 : pad - pad / 2;
  place_text(s, before, text, end, 0);
}

// The width of the "# :" forms: 0 to 255, then the colon; -1 when bad.
static int field_width(QtagArgs *cur, const char *tok) {
  int n = qtag_parse_uint(tok);
  if (!*tok || n < 0 || n > 255 || !colon_text(cur)) return -1;
  return n;
}

// param 1 center, 2 rcenter.
int qtag_dir_center(QtagArgs *cur, int param) {
  qstream *s = cur->s;
  const char *tok = qtag_arg_next(cur, ':');
  if (!*tok) return 1;
  if (strcmp(tok, ":") == 0) {
    place_in_line(s, cur->pos, cur->end, param);
    return 0;
  }
  int n = field_width(cur, tok);
  if (n < 0) return 1;
  int extra = n - qtag_text_width(s, cur->pos, cur->end);
  if (extra <= 0) extra = 0;
  int small = extra / 2;
  if (param == 1)
    place_text(s, small, cur->pos, cur->end, extra - small);
  else
    place_text(s, extra - small, cur->pos, cur->end, small);
  return 0;
}

int qtag_dir_right(QtagArgs *cur, int) {
  if (!colon_text(cur)) return 1;
  place_in_line(cur->s, cur->pos, cur->end, 0);
  return 0;
}

// param 0 lalign, 1 ralign.
int qtag_dir_align(QtagArgs *cur, int param) {
  qstream *s = cur->s;
  int n = field_width(cur, qtag_arg_next(cur, ':'));
  if (n < 0) return 1;
  int extra = n - qtag_text_width(s, cur->pos, cur->end);
  if (extra < 0) extra = 0;
  if (param == 1)
    place_text(s, extra, cur->pos, cur->end, 0);
  else
    place_text(s, 0, cur->pos, cur->end, extra);
  return 0;
}

// Repetitions inside repetitions multiply: a few nested {dup 999:} would
// lay out billions of copies, so the product is bounded.  Side by side
// under an outer one they still add up to much text from a short markup
// (a help file of a few kilobytes could take hours), so every pass counts
// its text towards the poll, and a Break ends the repetition: the command
// that writes ends with the Break, as a long computation would.
static int64_t dup_product = 1;
constexpr int64_t DUP_PRODUCT_MAX = 1000000;

int qtag_dir_dup(QtagArgs *cur, int) {
  const char *tok = qtag_arg_next(cur, ':');
  int n = qtag_parse_uint(tok);
  if (!*tok || n < 0 || n > 999 || !colon_text(cur)) return 1;
  if (n > 0 && dup_product * n > DUP_PRODUCT_MAX) return 1;
  const int64_t saved = dup_product;
  if (n > 0) dup_product *= n;
  for (int i = 0; i < n; ++i) {
    if (poll_inner_steps(cur->end - cur->pos + 1)) {
      // A termination request ends the program here, as at a poll.
      break_term_check();
      break;
    }
    qtag_layout_text(cur->s, cur->pos, cur->end);
  }
  dup_product = saved;
  return 0;
}

// ---- dialog tabs -------------------------------------------------------

int qtag_dir_dlgtab(QtagArgs *cur, int) {
  qstream *s = cur->s;
  int num[2] = {4, 2};
  bool colon = false;
  for (int i = 0; i < 3 && !colon; ++i) {
    const char *tok = qtag_arg_next(cur, ':');
    if (strcmp(tok, ":") == 0) {
      colon = true;
    } else {
      int v = qtag_parse_uint(tok);
      if (i == 2 || !*tok || v < 0) return 1;
      num[i] = v > 255 ? 255 : v;
    }
  }
  if (!colon) return 1;
  const char *text = cur->pos;
  const char *end = cur->end;
  if (s->mode != QM_QTAG) {
    qtag_layout_text(s, text, end);
    return 0;
  }
  int indent = num[0];
  int after = num[1];
  int c0 = s->column;
  int w = qtag_text_width(s, text, end);
  int avail = s->linesize - s->column;
  if (indent + w + after + 8 > avail) after = 0;
  if (indent + w + 8 > avail) indent = avail - w - 8 > 0 ? avail - w - 8 : 0;
  int rest = avail - indent - w - after - 8;
  if (rest < 0) rest = 0;
  put_blanks(s, indent + 4);
  qtag_put_box_char(s, 8);
  qtag_put_rule(s, w + 2);
  qtag_put_box_char(s, 7);
  qtag_end_line(s);
  line_begin(s, false);
  s->newline_ends_line = 1;
  put_blanks(s, c0);
  put_blanks(s, indent);
  qtag_put_rule(s, 4);
  qtag_put_box_char(s, 5);
  put_blanks(s, 1);
  qtag_layout_text(s, text, end);
  put_blanks(s, 1);
  qtag_put_box_char(s, 6);
  qtag_put_rule(s, rest);
  return 0;
}
