// Texts read as dates: the argument checks of the Tovi functions, then the
// engine's reader of each kind at every conformable position, so that a
// Tovi function and the command language's function of the same name read
// every text alike.
#include "tovi/numeric/strdates.h"

#include <cstring>

#include "engine/expr/clock.h"
#include "engine/expr/dates.h"
#include "engine/expr/strfuncs.h"
#include "tovi/numeric/frame.h"

namespace {

constexpr const char *name_of(char kind) {
  switch (kind) {
    case 'd': case 'X': return "date()";
    case 'c': return "clock()";
    case 'C': return "Clock()";
    case 'y': return "yearly()";
    case 'h': return "halfyearly()";
    case 'q': return "quarterly()";
    case 'm': return "monthly()";
    default: return "weekly()";
  }
}

// The text of a string argument at position (i, j) of an r x c result: a
// single row or column repeats.
const char *text_at(const tovi_value *v, int32_t i, int32_t j, char *buf, int32_t *len) {
  return tovi_str_element(v, v->rows == 1 ? 0 : i, v->cols == 1 ? 0 : j, buf, len);
}

// A Tovi text can be longer than the command language's texts, and hold a
// NUL byte: neither reads as a date (the readers would see only a part).
bool readable(const char *s, int32_t len) {
  return len <= STR_MAX_LEN && (int32_t)strlen(s) == len;
}

double read_one(char kind, const char *text, const char *mask, double topyear) {
  switch (kind) {
    case 'X': return date_parse(text, mask, topyear);
    case 'd': case 'c': case 'C': return clock_parse(text, mask, topyear, kind);
    default: return date_parse_period(kind, text, mask, topyear);
  }
}

}  // namespace

template <char Kind>
void tovi_bi_strdate(int argc) {
  vm_builtin_name = name_of(Kind);
  const int n = argc == 2 ? 2 : 3;
  tovi_value **a = vm_top - (n - 1);
  for (int m = 0; m < n; ++m)
    if (tovi_require_matrix(a[m])) return;
  if (tovi_require_string(a[0]) || tovi_require_string(a[1])) return;
  if (n == 3 && tovi_require_real(a[2])) return;
  int32_t r, c;
  if (tovi_conform_all(a, n, &r, &c)) return;
  tovi_value *res = tovi_alloc("", TV_REAL, r, c);
  if (!res) return;
  double *out = tovi_reals(res);
  char tbuf[TOVI_SVIEW_BUF], mbuf[TOVI_SVIEW_BUF];
  for (int32_t i = 0; i < r; ++i) {
    if (tovi_break_poll()) return tovi_free_value(res);
    for (int32_t j = 0; j < c; ++j) {
      int32_t tlen, mlen;
      const char *text = text_at(a[0], i, j, tbuf, &tlen);
      const char *mask = text_at(a[1], i, j, mbuf, &mlen);
      double top = sys_missing;
      if (n == 3) {
        const tovi_value *t = a[2];
        const int32_t ti = t->rows == 1 ? 0 : i, tj = t->cols == 1 ? 0 : j;
        top = tovi_is_view(t) ? tovi_view_get(t, ti, tj) : tovi_reals(t)[(int64_t)ti * t->cols + tj];
      }
      *out++ = readable(text, tlen) && readable(mask, mlen) ? read_one(Kind, text, mask, top) : sys_missing;
    }
  }
  (void)tovi_return(n, res);
}

template void tovi_bi_strdate<'d'>(int);
template void tovi_bi_strdate<'X'>(int);
template void tovi_bi_strdate<'c'>(int);
template void tovi_bi_strdate<'C'>(int);
template void tovi_bi_strdate<'y'>(int);
template void tovi_bi_strdate<'h'>(int);
template void tovi_bi_strdate<'q'>(int);
template void tovi_bi_strdate<'m'>(int);
template void tovi_bi_strdate<'w'>(int);
