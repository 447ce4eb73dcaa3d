// Qtag link directives: each records a link kind and target over the
// columns of its text, continued across wrapped lines; and the line markers
// {marker} and {newpage}.
#include <cstdio>
#include <cstring>

#include "engine/output/layout.h"
#include "engine/output/qtag.h"

// Checks a link directive's target and text, opens the link, and lays the text out in style class
// 6. Only one link can be open at a time, which link_state guards; the pending fields keep a copy
// of the kind and target beyond the opening call. Markers take a separate path and only add a name
// to the current line.
int qtag_link_begin(qstream *s, int kind, const char *target) {
  if (s->link_state != 1 || link_add_run(s, kind, target)) return 1;
  s->link_state = 2;
  s->link_kind_pending = (unsigned char)kind;
  snprintf(s->link_data_pending, sizeof s->link_data_pending, "%s", target);
  return 0;
}

int qtag_link_directive(QtagArgs *cur, int kind, int rule) {
  qstream *s = cur->s;
  if (s->link_state == 2) return 1;
  // Copied out because the next qtag_arg_next call reuses the token buffer.
  snprintf(s->link_target, sizeof s->link_target, "%s", qtag_arg_target(cur));
  bool has_target = s->link_target[0] != 0;
  if ((rule == QLINK_TARGET_REQUIRED && !has_target) || (rule == QLINK_TARGET_NONE && has_target))
    return 1;
  char own[256];
  const char *from;
  const char *to;
  const char *tok = qtag_arg_next(cur, ':');
  if (strcmp(tok, ":") == 0) {
    from = cur->pos;
    to = cur->end;
  } else if (!*tok && has_target) {
    snprintf(own, sizeof own, "%s", s->link_target);
    from = own;
    to = own + strlen(own);
  } else {
    return 1;
  }
  const char *p = from;
  while (p < to && *p == ' ') ++p;
  if (p == to) return 1;
  // Room for the first word is settled before the link opens, so that its run starts on the line
  // where that word will stand.
  if (s->mode == QM_PARA) qtag_link_place(s, qtag_first_word_width(s, from, to));
  bool bold = kind == QLINK_KIND_HELPB;
  if (bold) kind = 12;
  if (qtag_link_begin(s, kind, s->link_target)) return 1;
  unsigned char saved = s->style & (QS_CLASS | QS_FONT);
  s->style = (unsigned char)((s->style & ~QS_CLASS) | 6);
  if (bold) s->style = (unsigned char)((s->style & ~QS_FONT) | QS_BOLD);
  qtag_layout_text(s, from, to);
  s->style = (unsigned char)((s->style & ~(QS_CLASS | QS_FONT)) | saved);
  // A last word still held has not been placed yet, so closing the link is left to the word's own
  // placement.
  if (s->mode == QM_PARA && s->word_len > 0)
    s->word_link_pending = 1;
  else
    link_cancel(s);
  return 0;
}

int qtag_dir_link(QtagArgs *cur, int param) {
  // A parameter of 712 is 200 + 256 * 2: the stream's command link kind with an optional target.
  int kind = param % 256;
  if (kind == QLINK_KIND_CMD) kind = cur->s->cmd_link_kind;
  if (kind == QLINK_KIND_TOVI) kind = cur->s->tovi_link_kind;
  return qtag_link_directive(cur, kind, param / 256);
}

int qtag_dir_marker(QtagArgs *cur, int) {
  const char *tok = qtag_arg_next(cur, ' ');
  if (!*tok || qtag_arg_more(cur)) return 1;
  return qtag_marker_add(cur->s, tok) ? 1 : 0;
}

int qtag_dir_newpage(QtagArgs *cur, int) {
  if (qtag_arg_colon(cur, nullptr)) return 1;
  return qtag_marker_add(cur->s, "\f") ? 1 : 0;
}
