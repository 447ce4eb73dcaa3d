// Date and time literals of expressions (td(), tc(), tq(), ... and the older
// d() ... y()) and the time-range tests tin() and twithin(): each is read when
// the expression is compiled and becomes constants and comparisons.
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/variables.h"
#include "engine/expr/clock.h"
#include "engine/expr/compile.h"
#include "engine/expr/dates.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

constexpr int DATELIT_TEXT_MAX = 245;

// A clock text by the literal rules: the colons say whether a date stands
// before the time and whether seconds follow.
static double read_clock_literal(const char *text, char kind) {
  const char *colon = strchr(text, ':');
  if (!colon) return sys_missing;
  const bool seconds = strchr(colon + 1, ':') != nullptr;
  if (colon == text) return clock_parse(text + 1, seconds ? "ms" : "m", sys_missing, kind);
  const char *mask = colon - text > 2 ? (seconds ? "DMYhms" : "DMYhm") : (seconds ? "hms" : "hm");
  return clock_parse(text, mask, sys_missing, kind);
}

// A literal's text by the kind letter of its form (d, w, m, q, h, y, c, C).
static double read_literal(char kind, const char *text, bool old_daily) {
  switch (kind) {
    case 'c': case 'C': return read_clock_literal(text, kind);
    case 'd':
      return old_daily ? date_parse(text, "dmy", sys_missing) : date_parse_by_letter('d', text);
    default: return date_parse_by_letter(kind, text);
  }
}

static void copy_text(const char *s, const char *e, char *out) {
  size_t n = (size_t)(e - s);
  if (n > DATELIT_TEXT_MAX) expr_fail_report(198);
  memcpy(out, s, n);
  out[n] = 0;
}

void expr_gen_date_literal(const char *name, const char *open, const char *close) {
  char text[DATELIT_TEXT_MAX + 1];
  copy_text(open + 1, close, text);
  const bool t_form = name[0] == 't' && name[1];
  const char kind = t_form ? name[1] : name[0];
  const double v = read_literal(kind, text, !t_form && version < 1000);
  if (is_missing(v)) {
    const unsigned char saved = out_class;
    out_class = OUT_ERROR;
    char msg[DATELIT_TEXT_MAX + 40];
    snprintf(msg, sizeof msg, "%s(%s) invalid", name, text);
    out_text(msg);
    out_newline();
    out_class = saved;
    expr_fail(198);
  }
  expr_const_num(v);
}

// The kind letter of the time variable's display format: the letter after
// %t (or a justification and %t), 'd' for an old %d format, 0 for a plain
// number.
static char format_kind(const char *fmt) {
  if (fmt[0] != '%') return 0;
  const char *p = fmt + 1;
  if (*p == '-' || *p == '~') p++;
  if (p[0] == 't' && p[1]) return p[1];
  if (p[0] == 'd') return 'd';
  return 0;
}

static void emit_compare(bool within) {
  (void)expr_pop_kind();
  (void)expr_pop_kind();
  expr_emit(within ? 7 : 6, KIND_NUM);  // < or <=
}

void expr_gen_tin(bool within, const char *open, const char *close) {
  char tvar[256];  // longer than any name: a cut text stays an invalid one
  char_get_n("_dta", "_TStvar", tvar, sizeof tvar);
  if (!tvar[0]) expr_fail_report(6101);
  const int v = var_lookup(tvar, VAR_EXISTING, true);
  if (v < 0) expr_fail(-v);
  if (v == 0) expr_fail_report(111);
  if (type_is_str(var_table.types[v - 1])) expr_fail_report(109);

  char text[DATELIT_TEXT_MAX + 1];
  copy_text(open + 1, close, text);
  if (!text[0]) {
    expr_const_num(1);
    return;
  }
  char *comma = strchr(text, ',');
  if (!comma) expr_fail_report(198);
  *comma = 0;
  const char *from = text, *to = comma + 1;
  const char kind = format_kind(var_table.formats[v - 1]);
  double lo = 0, hi = 0;
  if (*from && is_missing(lo = read_literal(kind, from, false))) expr_fail_report(198);
  if (*to && is_missing(hi = read_literal(kind, to, false))) expr_fail_report(198);
  if (!*from && !*to) {
    expr_const_num(1);
    return;
  }
  if (*from) {
    expr_const_num(lo);
    expr_emit1(74, v, KIND_NUM);
    emit_compare(within);
  }
  if (*to) {
    expr_emit1(74, v, KIND_NUM);
    expr_const_num(hi);
    emit_compare(within);
  }
  if (*from && *to) {
    (void)expr_pop_kind();
    (void)expr_pop_kind();
    expr_emit(2, KIND_NUM);  // &
  }
}
