// Qtag paragraph directives: {p} with its indents, right margin and width,
// and {p_end}, which ends a paragraph without the blank line after it.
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
