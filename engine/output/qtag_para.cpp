// Qtag paragraph directives: {p} with its indents, right margin and width,
// and {p_end}, which ends a paragraph without the blank line after it.
#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "engine/output/layout.h"
#include "engine/output/parafill.h"
#include "engine/output/qtag.h"

int qtag_para_begin(qstream *s, int first, int later, int right, int width) {
  if (first < 0 || later < 0 || right < 0 || width < 0 || first > 255 || later > 255) return 1;
  // A paragraph inside a paragraph measures against the full width, which
  // ending the first one puts back.
  int cur = s->mode == QM_PARA ? s->par_width : s->linesize;
  int w = width == 0 ? cur : width < 40 ? 40 : width > 255 ? 255 : width;
  if (first > w - 20) first = w - 20;
  if (later > w - 20) later = w - 20;
  int g = w - 20 - (first > later ? first : later);
  if (g < 0) g = 0;
  if (right > g) right = g;
  unsigned char markers[QMARKER_MAX + 1];
  int nmarkers = 0;
  if (s->column == 0 && s->marker_end > 0) {
    nmarkers = s->marker_end;
    memcpy(markers, s->markers, (size_t)nmarkers);
  }
  qstream_set_mode(s, QM_QTAG);
  s->par_indent1 = first;
  s->par_indent2 = later;
  qstream_set_mode(s, QM_PARA);
  if (width != 0) qstream_set_linesize(s, w);
  s->linesize -= right;
  if (nmarkers > 0) {
    memcpy(s->markers, markers, (size_t)nmarkers);
    s->marker_end = nmarkers;
  }
  return 0;
}

int qtag_dir_p(QtagArgs *cur, int) {
  qstream *s = cur->s;
  if (s->layout_depth != 1) return 1;
  int v[4] = {0, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    const char *tok = qtag_arg_next(cur, ':');
    if (!*tok) break;
    if (i == 4) return 1;
    v[i] = qtag_parse_uint(tok);
  }
  return qtag_para_begin(s, v[0], v[1], v[2], v[3]);
}

int qtag_dir_p_end(QtagArgs *cur, int) {
  qstream *s = cur->s;
  if (s->mode != QM_PARA || s->layout_depth != 1) return 1;
  s->par_blank_after = 0;
  qstream_set_mode(s, QM_QTAG);
  return 0;
}

void qtag_link_place(qstream *s, int width) {
  if (s->word_len > 0) {
    word_place(s, s->word_len + width);
    word_flush(s);
  } else {
    word_place(s, width);
  }
  s->space_state = 2;
  s->space_count = 0;
}

// ---- shortcuts and mode directives -------------------------------------

// param = first + 256 * later + 65536 * right.
int qtag_dir_pshort(QtagArgs *cur, int param) {
  qstream *s = cur->s;
  if (s->layout_depth != 1) return 1;
  return qtag_para_begin(s, param & 255, (param >> 8) & 255, param >> 16, 0);
}

int qtag_dir_asis(QtagArgs *cur, int) {
  if (cur->s->layout_depth != 1) return 1;
  qstream_set_mode(cur->s, QM_ASIS);
  return 0;
}

int qtag_dir_n6hlp(QtagArgs *cur, int) {
  qstream *s = cur->s;
  if (s->layout_depth != 1 || qtag_arg_colon(cur, nullptr)) return 1;
  qstream_set_mode(s, QM_OLDHELP);
  s->style = 2;
  return 0;
}

// ---- two-column settings -----------------------------------------------

static void col_settings(qstream *s, int first, int second, int cont, int right, int dent) {
  s->col_first = first;
  s->col_second = second;
  s->col_cont = cont;
  s->col_right = right;
  s->col_dent = dent;
}

// Four plain-digit tokens into v; false on a bad or missing one.
static bool four_numbers(QtagArgs *cur, int v[4]) {
  for (int i = 0; i < 4; ++i) {
    const char *tok = qtag_arg_next(cur, ':');
    v[i] = *tok ? qtag_parse_uint(tok) : -1;
    if (v[i] < 0) return false;
  }
  return true;
}

// 0 counts as 1; the columns at most 255 with the first before the second.
static bool columns_ok(int v[4]) {
  for (int i = 0; i < 3; ++i)
    if (v[i] == 0) v[i] = 1;
  return v[0] <= 255 && v[1] <= 255 && v[2] <= 255 && v[0] < v[1];
}

int qtag_dir_p2colset(QtagArgs *cur, int) {
  qstream *s = cur->s;
  int v[4];
  if (!four_numbers(cur, v)) return 1;
  int dent = s->col_dent;
  const char *tok = qtag_arg_next(cur, ':');
  if (*tok) {
    bool bad = false;
    dent = qtag_parse_int(tok, &bad);
    if (bad || qtag_arg_more(cur)) return 1;
  }
  if (!columns_ok(v) || (dent < 0 && -dent >= v[0])) return 1;
  col_settings(s, v[0], v[1], v[2], v[3], dent);
  return 0;
}

int qtag_dir_p2colreset(QtagArgs *cur, int) {
  if (qtag_arg_colon(cur, nullptr)) return 1;
  col_settings(cur->s, 1, 31, 35, 0, 2);
  return 0;
}

// Rows and subheadings start a paragraph, which starts the nesting depth
// again; rows inside rows are bounded here instead.
static int row_nesting = 0;
constexpr int ROW_NESTING_MAX = QTAG_MAX_DEPTH;

struct RowNest {
  bool ok = row_nesting < ROW_NESTING_MAX;
  RowNest() { ++row_nesting; }
  ~RowNest() { --row_nesting; }
};

// One row of a two-column table, its first column at `first` (from 0).
static int p2col_row(QtagArgs *cur, int first, int second, int cont, int right) {
  qstream *s = cur->s;
  RowNest nest;
  if (!nest.ok) return 1;
  // The directive's text is laid out after the mode switch, which may
  // reuse the token buffer: it is kept as the cursor's span.
  const char *text = cur->pos;
  const char *end = cur->end;
  // The mode switch starts the depth again, so the row's text and the
  // {break} below are laid out at the top level.
  if (qtag_para_begin(s, first, cont, right, 0)) return 1;
  qtag_layout_text(s, text, end);
  qtag_link_place(s, 0);
  char buf[24];
  int gap = second - s->column;
  int n = gap > 0 ? snprintf(buf, sizeof buf, "{space %d}", gap) : snprintf(buf, sizeof buf, "{break}");
  qtag_layout_text(s, buf, buf + n);
  return 0;
}

int qtag_dir_p2col(QtagArgs *cur, int) {
  qstream *s = cur->s;
  if (s->layout_depth != 1) return 1;
  const QtagArgs start = *cur;
  if (strcmp(qtag_arg_next(cur, ':'), ":") == 0)
    return p2col_row(cur, s->col_first - 1, s->col_second - 1, s->col_cont - 1, s->col_right);
  *cur = start;
  int v[4];
  if (!four_numbers(cur, v) || !columns_ok(v)) return 1;
  if (strcmp(qtag_arg_next(cur, ':'), ":") != 0) return 1;
  return p2col_row(cur, v[0] - 1, v[1] - 1, v[2] - 1, v[3]);
}

int qtag_dir_p2coldent(QtagArgs *cur, int) {
  qstream *s = cur->s;
  if (s->layout_depth != 1 || cur->pos >= cur->end || *cur->pos != ':') return 1;
  ++cur->pos;
  return p2col_row(cur, s->col_first + s->col_dent - 1, s->col_second - 1, s->col_cont - 1,
                   s->col_right);
}

int qtag_rule_between(qstream *s, int left, int right) {
  int start = left + s->col_first - 1;
  int margin = right + s->col_right;
  if (start > 255 || margin > 255) return 1;
  if (start < 0) start = 0;
  if (margin < 0) margin = 0;
  char buf[24];
  if (start > 0) {
    int n = snprintf(buf, sizeof buf, "{space %d}", start);
    qtag_layout_text(s, buf, buf + n);
  }
  int n = s->linesize - s->column - margin;
  if (n > 0) {
    int k = snprintf(buf, sizeof buf, "{hline %d}", n);
    qtag_layout_text(s, buf, buf + k);
  }
  return 0;
}

int qtag_dir_p2line(QtagArgs *cur, int) {
  qstream *s = cur->s;
  int v[2] = {0, 0};
  const char *tok = qtag_arg_next(cur, ':');
  if (*tok) {
    bool bad = false;
    v[0] = qtag_parse_int(tok, &bad);
    tok = qtag_arg_next(cur, ':');
    if (!*tok) return 1;
    v[1] = qtag_parse_int(tok, &bad);
    if (bad || qtag_arg_more(cur)) return 1;
  }
  if (s->mode != QM_QTAG) return 0;
  return qtag_rule_between(s, v[0], v[1]);
}

int qtag_dir_p2linedent(QtagArgs *cur, int) {
  qstream *s = cur->s;
  if (qtag_arg_more(cur)) return 1;
  if (s->mode != QM_QTAG) return 0;
  return qtag_rule_between(s, s->col_dent, 0);
}

int qtag_dir_synoptset(QtagArgs *cur, int) {
  qstream *s = cur->s;
  int width = 20;
  bool tabbed = false, notes = false;
  for (int i = 0; i < 3; ++i) {
    const char *tok = qtag_arg_next(cur, ':');
    if (!*tok) break;
    if (i == 2) return 1;
    if (strcmp(tok, "tabbed") == 0) {
      tabbed = true;
    } else if (strcmp(tok, "notes") == 0) {
      notes = true;
    } else {
      bool bad = false;
      if (i != 0) return 1;
      width = qtag_parse_int(tok, &bad);
      if (bad) return 1;
    }
  }
  int first = 5, second = width + 7, cont = width + 9, dent = 0;
  if (tabbed) {
    first = 7;
    dent = -2;
  } else if (notes) {
    first = 9;
    second = width + 9;
    cont = width + 11;
    dent = -4;
  }
  for (int v : {first, second, cont})
    if (v < 0 || v > 255) return 1;
  col_settings(s, first, second, cont, 2, dent);
  return 0;
}

int qtag_dir_synopthdr(QtagArgs *cur, int) {
  qstream *s = cur->s;
  if (s->layout_depth != 1) return 1;
  const char *text = "options";
  size_t len = 7;
  const char *tok = qtag_arg_next(cur, ':');
  if (strcmp(tok, ":") == 0) {
    text = cur->pos;
    len = (size_t)(cur->end - cur->pos);
  } else if (*tok) {
    return 1;
  }
  int gap = s->col_second - s->col_dent - s->col_first - (int)len;
  if (gap < 0) gap = 1;
  char head[32];
  int n = snprintf(head, sizeof head, "{space %3d}{it}", s->col_first + s->col_dent - 1);
  qtag_layout_text(s, head, head + n);
  qtag_layout_text(s, text, text + len);
  n = snprintf(head, sizeof head, "{sf}{space %3d}description", gap);
  qtag_layout_text(s, head, head + n);
  return 0;
}

int qtag_dir_syntab(QtagArgs *cur, int) {
  qstream *s = cur->s;
  if (s->layout_depth != 1 || cur->pos >= cur->end || *cur->pos != ':') return 1;
  const char *text = cur->pos + 1;
  const char *end = cur->end;
  RowNest nest;
  if (!nest.ok) return 1;
  int indent = s->col_first + s->col_dent - 1;
  if (qtag_para_begin(s, indent, indent, s->col_right, 0)) return 1;
  qtag_layout_text(s, text, end);
  // Ended as {p_end} ends a paragraph: the line end after the directive is
  // dropped, and the next input line starts a line of its own.
  s->par_blank_after = 0;
  qstream_set_mode(s, QM_QTAG);
  return 0;
}
