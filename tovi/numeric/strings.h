// The string built-ins of Tovi: lengths, format widths, codes, case,
// trimming and reversal; substrings, searches, substitution and the
// conversions between reals and texts.  Texts are bytes: a letter is A-Z or
// a-z, a blank is the space character only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/builtins.h"
#include "tovi/numeric/frame.h"

// An integer argument: truncated toward zero; below -2147483648 it becomes
// -2147483647, above 2147483647 (missing values included) 2147483647.
int32_t tovi_clamp_int(double x);

// Element (i, j) of an r x c element-wise operation of a string (real)
// argument: a single row or column repeats.  The text is NUL-ended; buf
// holds TOVI_SVIEW_BUF bytes for a view's cell.
const char *tovi_text_at(const tovi_value *v, int32_t i, int32_t j, char *buf, int32_t *len);
double tovi_num_at(const tovi_value *v, int32_t i, int32_t j);

// The checks of a string (real) scalar argument in the order named value
// (3102), type (3254 or 3253), 1 x 1 (3204), not a view (3103); true with
// the status set on failure.
bool tovi_string_scalar_arg(const tovi_value *v);
bool tovi_real_scalar_arg(const tovi_value *v);

// n string arguments on top of the stack, views allowed: all tested as
// values (3102), then as strings (3254), then for conformability (3200),
// giving the result's shape.  True with the status set on failure.
bool tovi_string_args(tovi_value **a, int n, int32_t *r, int32_t *c);

// The r x c result of an element-wise built-in over its n arguments,
// filled position by position by fill(res, i, j, k) (k row-major), which
// returns false, the status set, to give up.  One poll step per row.
template <class Fill>
void tovi_fill_positions(int n, int16_t eltype, int32_t r, int32_t c, Fill fill) {
  tovi_value *res = tovi_alloc("", eltype, r, c);
  if (!res) return;
  int64_t k = 0;
  for (int32_t i = 0; i < r; ++i) {
    if (tovi_break_poll()) return tovi_free_value(res);
    for (int32_t j = 0; j < c; ++j, ++k)
      if (!fill(res, i, j, k)) return tovi_free_value(res);
  }
  (void)tovi_return(n, res);
}

// A built-in of two string arguments, views allowed, with a real result of
// their conformable shape: f(first, second) of the texts at each position
// (each NUL-ended just past its view).
template <class F>
void tovi_pair_to_real(const char *name, F f) {
  vm_builtin_name = name;
  tovi_value **a = vm_top - 1;
  int32_t r, c;
  if (tovi_string_args(a, 2, &r, &c)) return;
  char b0[TOVI_SVIEW_BUF], b1[TOVI_SVIEW_BUF];
  tovi_fill_positions(2, TV_REAL, r, c, [&](tovi_value *res, int32_t i, int32_t j, int64_t k) {
    int32_t l0, l1;
    const char *t0 = tovi_text_at(a[0], i, j, b0, &l0);
    const char *t1 = tovi_text_at(a[1], i, j, b1, &l1);
    tovi_reals(res)[k] = f(std::string_view(t0, (size_t)l0), std::string_view(t1, (size_t)l1));
    return true;
  });
}

// Stores text into slot k of a string array; false with the status set
// (3900) when it cannot be had.
bool tovi_str_put(tovi_value *r, int64_t k, const char *text, size_t len);

// A one-line text into a new 1 x 1 string; null with the status set.
tovi_value *tovi_new_string(const char *text, size_t len);

void tovi_bi_strlen(int argc);
void tovi_bi_fmtwidth(int argc);
void tovi_bi_ascii(int argc);
void tovi_bi_char(int argc);
template <int Edit>
void tovi_bi_stredit(int argc);
void tovi_bi_strreverse(int argc);
void tovi_bi_substr(int argc);
void tovi_bi__substr(int argc);
void tovi_bi_bufsub(int argc);
void tovi_bi_strpos(int argc);
void tovi_bi_indexnot(int argc);
void tovi_bi_subinstr(int argc);
void tovi_bi_subinword(int argc);
void tovi_bi_strofreal(int argc);
void tovi_bi__strtoreal(int argc);

// Kinds of tovi_bi_stredit.
enum : int {
  TOVI_EDIT_LOWER, TOVI_EDIT_UPPER, TOVI_EDIT_PROPER, TOVI_EDIT_LTRIM,
  TOVI_EDIT_RTRIM, TOVI_EDIT_TRIM, TOVI_EDIT_ITRIM,
};

inline constexpr tovi_builtin_reg tovi_strings_builtins[] = {
    {89, tovi_bi_strlen},
    {382, tovi_bi_fmtwidth},
    {91, tovi_bi_ascii},
    {92, tovi_bi_char},
    {95, tovi_bi_stredit<TOVI_EDIT_LOWER>},
    {96, tovi_bi_stredit<TOVI_EDIT_UPPER>},
    {101, tovi_bi_stredit<TOVI_EDIT_PROPER>},
    {97, tovi_bi_stredit<TOVI_EDIT_LTRIM>},
    {98, tovi_bi_stredit<TOVI_EDIT_RTRIM>},
    {99, tovi_bi_stredit<TOVI_EDIT_TRIM>},
    {314, tovi_bi_stredit<TOVI_EDIT_ITRIM>},
    {54, tovi_bi_strreverse},
    {90, tovi_bi_substr},
    {403, tovi_bi__substr},
    {102, tovi_bi_bufsub},
    {93, tovi_bi_strpos},
    {94, tovi_bi_indexnot},
    {303, tovi_bi_subinstr},
    {304, tovi_bi_subinword},
    {305, tovi_bi_strofreal},
    {309, tovi_bi__strtoreal},
};
