// strmatch(), regexm(), regexr() and regexs(): the shapes, argument rules
// and buffers around the engine's wildcard matcher and regular-expression
// front, so that Tovi and the command language answer alike.
#include "tovi/numeric/patterns.h"

#include <cstring>
#include <string>

#include "engine/expr/regex.h"
#include "engine/expr/strfuncs.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"

void tovi_bi_strmatch(int) {
  tovi_pair_to_real("strmatch()", [](std::string_view s, std::string_view p) {
    return txt_match_wild(s.data(), (int)s.size(), p.data(), (int)p.size()) ? 1.0 : 0.0;
  });
}

void tovi_bi_regexm(int) {
  // The pattern is NUL-ended; the subject goes to the matcher as a copy.
  std::string work;
  tovi_pair_to_real("regexm()", [&work](std::string_view s, std::string_view p) {
    work.assign(s);
    return fn_regex(work.data(), p.data(), nullptr, RX_MODE_MATCH);
  });
}

void tovi_bi_regexr(int) {
  vm_builtin_name = "regexr()";
  tovi_value **a = vm_top - 2;
  int32_t r, c;
  if (tovi_string_args(a, 3, &r, &c)) return;
  char sb[TOVI_SVIEW_BUF], pb[TOVI_SVIEW_BUF], rb[TOVI_SVIEW_BUF];
  std::string work;
  tovi_fill_positions(3, TV_STRING, r, c, [&](tovi_value *res, int32_t i, int32_t j, int64_t k) {
    int32_t sl, pl, rl;
    const char *s = tovi_text_at(a[0], i, j, sb, &sl);
    const char *p = tovi_text_at(a[1], i, j, pb, &pl);
    const char *rp = tovi_text_at(a[2], i, j, rb, &rl);
    // Room for the text with any one replacement, an empty match's
    // included, and the NUL.
    const size_t cap = (size_t)sl + (size_t)rl + 1;
    work.assign(cap, '\0');
    memcpy(work.data(), s, (size_t)sl);
    (void)fn_regex(work.data(), p, rp, (double)cap);
    const size_t len = strlen(work.c_str());
    return tovi_str_put(res, k, work.data(), len);
  });
}

void tovi_bi_regexs(int argc) {
  vm_builtin_name = "regexs()";
  int32_t count = 1, first = 0;
  if (argc == 1) {
    const tovi_value *n = *vm_top;
    if (tovi_require_matrix(n) || tovi_require_real(n) || tovi_require_scalar(n)) return;
    first = tovi_clamp_int(tovi_is_view(n) ? tovi_view_get(n, 0, 0) : tovi_reals(n)[0]);
  } else {
    count = std::max(1, (int)fn_regex(nullptr, nullptr, nullptr, RX_MODE_COUNT));
  }
  tovi_value *res = tovi_alloc("", TV_STRING, 1, count);
  if (!res) return;
  // One buffer as long as the longest span.
  std::string work((size_t)fn_regex(nullptr, nullptr, nullptr, RX_MODE_LONGEST) + 1, '\0');
  for (int32_t k = 0; k < count; ++k) {
    const int64_t sub = (int64_t)first + k;
    // Any number outside 0 to 9 takes the range message.
    rx_subexpression(work.data(), work.size(), sub >= 0 && sub <= 9 ? -(double)sub : 1);
    if (!tovi_str_put(res, k, work.data(), strlen(work.c_str())))
      return tovi_free_value(res);
  }
  (void)tovi_return(argc == 1 ? 1 : 0, res);
}
