// The string built-ins: measures, case, trimming and reversal, element by
// element over one string matrix; substrings, searches and substitution
// over conformable arguments; and reals to texts and back.  Each call
// builds its texts in one work buffer, not one allocation per element.
#include "tovi/numeric/strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/checks.h"
#include "engine/expr/strfuncs.h"
#include "engine/output/numfmt.h"
#include "tovi/compiler/vm/vmerror.h"
#include "tovi/numeric/frame.h"

// Implements the string built-ins together with the argument helpers they share. A built-in sets
// its name for error reports, checks its arguments on the stack, finds the common shape, and then
// has a callback compute each element from texts and numbers read at that position. Texts travel
// as a pointer and a byte length, and positions given by callers count from 1. Most of the work is
// in small span and substitution routines that only compute, while the built-ins around them
// handle the stack, the status and the storing of results.
int32_t tovi_clamp_int(double x) {
  // The negated test also catches NaN, so missing, NaN and too large values all become the largest
  // int, which callers treat as "to the end" or "out of range".
  if (!(x < sys_missing) || x > 2147483647.0) return 2147483647;
  if (x < -2147483648.0) return -2147483647;
  // The cast truncates toward zero: 2.9 gives 2 and -1.7 gives -1.
  return (int32_t)x;
}

// A single row or column repeats over the result. The returned text may lie in buf, so texts
// needed at the same time must have separate buffers.
const char *tovi_text_at(const tovi_value *v, int32_t i, int32_t j, char *buf, int32_t *len) {
  return tovi_str_element(v, v->rows == 1 ? 0 : i, v->cols == 1 ? 0 : j, buf, len);
}

double tovi_num_at(const tovi_value *v, int32_t i, int32_t j) {
  const int32_t ii = v->rows == 1 ? 0 : i, jj = v->cols == 1 ? 0 : j;
  // The row offset is computed in 64 bits, because rows times columns can exceed an int32_t.
  return tovi_is_view(v) ? tovi_view_get(v, ii, jj) : tovi_reals(v)[(int64_t)ii * v->cols + jj];
}

// True means that a check failed and the caller must return at once. The first failing check
// decides the status, so the order matters.
bool tovi_string_scalar_arg(const tovi_value *v) {
  return tovi_require_matrix(v) || tovi_require_string(v) || tovi_require_scalar(v) ||
         tovi_require_array(v);
}

bool tovi_real_scalar_arg(const tovi_value *v) {
  return tovi_require_matrix(v) || tovi_require_real(v) || tovi_require_scalar(v) ||
         tovi_require_array(v);
}

// Every argument is tested for being a matrix before any is tested for being a string, so the
// earlier kind of error is reported first. True means failure; otherwise r and c hold the common
// shape.
bool tovi_string_args(tovi_value **a, int n, int32_t *r, int32_t *c) {
  for (int m = 0; m < n; ++m)
    if (tovi_require_matrix(a[m])) return true;
  for (int m = 0; m < n; ++m)
    if (tovi_require_string(a[m])) return true;
  return tovi_conform_all(a, n, r, c);
}

// Returns true on success, the reverse of the checks above and of tovi_str_set. The length test
// comes first so that the cast to int32_t cannot lose bits.
bool tovi_str_put(tovi_value *r, int64_t k, const char *text, size_t len) {
  if (len > (size_t)INT32_MAX - 8) {
    tovi_error_msg(3900, "unable to allocate string");
    return false;
  }
  return !tovi_str_set(tovi_strs(r), k, text, (int32_t)len);
}

// The caller owns the new 1 x 1 value until it hands it to the stack; null means failure with
// nothing left to free.
tovi_value *tovi_new_string(const char *text, size_t len) {
  tovi_value *r = tovi_alloc("", TV_STRING, 1, 1);
  if (!r) return nullptr;
  if (!tovi_str_put(r, 0, text, len)) {
    tovi_free_value(r);
    return nullptr;
  }
  return r;
}

namespace {

// The text of element k of a string array or view (row-major); buf as for
// tovi_text_at.
const char *text_k(const tovi_value *v, int64_t k, char *buf, int32_t *len) {
  // With 3 columns, k = 7 is row 2, column 1. There must be at least one column; loops over the
  // element count never get here for an empty matrix.
  return tovi_str_element(v, (int32_t)(k / v->cols), (int32_t)(k % v->cols), buf, len);
}

// One string argument, a real result of its shape.
template <class Measure>
void measure(const char *name, Measure m) {
  vm_builtin_name = name;
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_string(x)) return;
  char buf[TOVI_SVIEW_BUF];
  // The callback's true means the element was stored and filling can go on.
  tovi_fill_positions(1, TV_REAL, x->rows, x->cols, [&](tovi_value *res, int32_t i, int32_t j, int64_t k) {
    int32_t len;
    const char *s = tovi_str_element(x, i, j, buf, &len);
    tovi_reals(res)[k] = m(s, len);
    return true;
  });
}

}  // namespace

void tovi_bi_strlen(int) {
  measure("strlen()", [](const char *, int32_t len) { return (double)len; });
}

void tovi_bi_fmtwidth(int) {
  measure("fmtwidth()", [](const char *s, int32_t len) {
    // A format that is too long or holds a NUL byte is turned down before dfmt_width, which takes
    // no length and would see only the part before the NUL. The result is then missing.
    const int w = len < DFMT_SIZE && (int32_t)strlen(s) == len ? dfmt_width(s) : -1;
    return w < 0 ? sys_missing : (double)w;
  });
}

void tovi_bi_ascii(int) {
  vm_builtin_name = "ascii()";
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_string(x) || tovi_require_scalar(x)) return;
  char buf[TOVI_SVIEW_BUF];
  int32_t len;
  const char *s = tovi_str_element(x, 0, 0, buf, &len);
  // One column for each byte, so an empty text gives a 1 x 0 matrix.
  tovi_value *r = tovi_alloc("", TV_REAL, 1, len);
  if (!r) return;
  // Without the unsigned cast, bytes from 128 up could come out negative where char is signed.
  for (int32_t k = 0; k < len; ++k) tovi_reals(r)[k] = (unsigned char)s[k];
  (void)tovi_return(1, r);
}

void tovi_bi_char(int) {
  vm_builtin_name = "char()";
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_array(x) || tovi_require_real(x)) return;
  if (x->rows != 1) {
    vm_status = 3202;
    return;
  }
  // The leading codes 0 to 255, up to the first one outside.
  const double *v = tovi_reals(x);
  // The codes 72, 105, 300, 33 give "Hi": 300 ends the text and 33 is not looked at. Missing codes
  // end it too, and fractions are truncated.
  int32_t n = 0;
  while (n < x->cols && v[n] >= 0 && v[n] <= 255) ++n;
  std::string work((size_t)n, '\0');
  for (int32_t k = 0; k < n; ++k) work[(size_t)k] = (char)(unsigned char)v[k];
  tovi_value *r = tovi_new_string(work.data(), work.size());
  if (r) (void)tovi_return(1, r);
}

namespace {

// The part of s[0, n) a trim keeps: [*from, *from + *len).
void trim_span(int edit, const char *s, int32_t n, int32_t *from, int32_t *len) {
  // For "  ab " lead is 2 and end is 4, so a full trim keeps 2 bytes from 2, a left trim 3 bytes
  // from 2, and a right trim 4 bytes from 0.
  int32_t lead = 0, end = n;
  while (lead < n && s[lead] == ' ') ++lead;
  // A text of blanks alone is left out here: with no other byte to stop at, the backward loop
  // would run past its start. It ends as an empty span.
  if (lead < n)
    while (s[end - 1] == ' ') --end;
  if (edit == TOVI_EDIT_LTRIM && lead < n) end = n;
  if (edit == TOVI_EDIT_RTRIM && lead < n) lead = 0;
  *from = lead < n ? lead : 0;
  *len = lead < n ? end - lead : 0;
}

void change_case(int edit, char *s, int32_t n) {
  // txt_proper gets no length and relies on the terminating NUL; the loop below goes by n and
  // changes only the 26 unaccented letters.
  if (edit == TOVI_EDIT_PROPER) return txt_proper(s);
  const char lo = edit == TOVI_EDIT_LOWER ? 'A' : 'a';
  const int shift = edit == TOVI_EDIT_LOWER ? 'a' - 'A' : 'A' - 'a';
  for (int32_t k = 0; k < n; ++k)
    if (s[k] >= lo && s[k] <= lo + 25) s[k] = (char)(s[k] + shift);
}

constexpr const char *edit_name(int edit) {
  switch (edit) {
    case TOVI_EDIT_LOWER: return "strlower()";
    case TOVI_EDIT_UPPER: return "strupper()";
    case TOVI_EDIT_PROPER: return "strproper()";
    case TOVI_EDIT_LTRIM: return "strltrim()";
    case TOVI_EDIT_RTRIM: return "strrtrim()";
    case TOVI_EDIT_TRIM: return "strtrim()";
    default: return "stritrim()";
  }
}

}  // namespace

// A temporary array held only by its stack slot is changed in place, and
// only the elements with something to change are rebuilt; any other
// argument is copied element by element into a new matrix first.
template <int Edit>
void tovi_bi_stredit(int) {
  vm_builtin_name = edit_name(Edit);
  tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_string(x)) return;
  // When reuse holds, r and x are the same value, so no error path may free r: the stack slot
  // still holds it.
  const bool reuse = tovi_reusable(x, TV_STRING, x->rows, x->cols);
  tovi_value *r = reuse ? x : tovi_alloc("", TV_STRING, x->rows, x->cols);
  if (!r) return;
  tovi_cstr **slots = tovi_strs(r);
  const int64_t n = tovi_count(x);
  std::string work;
  char buf[TOVI_SVIEW_BUF];
  for (int64_t k = 0; k < n; ++k) {
    // Polls once at the start of each row. An interrupted edit in place leaves the earlier
    // elements already changed.
    if (k % x->cols == 0 && tovi_break_poll()) {
      if (!reuse) tovi_free_value(r);
      return;
    }
    int32_t len;
    const char *s = text_k(x, k, buf, &len);
    bool ok = true;
    if constexpr (Edit == TOVI_EDIT_LOWER || Edit == TOVI_EDIT_UPPER || Edit == TOVI_EDIT_PROPER) {
      // The text is copied unchanged first and then edited in r's own copy, which leaves x as it
      // was. A null slot has no bytes to change.
      if (!reuse) ok = tovi_str_put(r, k, s, (size_t)len);
      if (ok && slots[k]) change_case(Edit, slots[k]->text, len);
    } else if constexpr (Edit == TOVI_EDIT_ITRIM) {
      // Inner trimming happens in a copy and can shorten the text, so its length is measured
      // again. In place, an equal length means there is nothing to store.
      work.assign(s, (size_t)len);
      txt_itrim(work.data());
      const size_t kept = strlen(work.c_str());
      if (!reuse || kept != (size_t)len) ok = tovi_str_put(r, k, work.data(), kept);
    } else {
      int32_t from, kept;
      trim_span(Edit, s, len, &from, &kept);
      // In place, s + from points into the text that slot k itself holds and that this call
      // replaces.
      if (!reuse || kept != len) ok = tovi_str_put(r, k, s + from, (size_t)kept);
    }
    if (!ok) {
      if (!reuse) tovi_free_value(r);
      return;
    }
  }
  // After an edit in place the result already sits in its stack slot, so only the name is cleared.
  if (reuse) vm_builtin_name = nullptr;
  else (void)tovi_return(1, r);
}

// The template's body is in this file, so each edit used elsewhere has to be instantiated here.
template void tovi_bi_stredit<TOVI_EDIT_LOWER>(int);
template void tovi_bi_stredit<TOVI_EDIT_UPPER>(int);
template void tovi_bi_stredit<TOVI_EDIT_PROPER>(int);
template void tovi_bi_stredit<TOVI_EDIT_LTRIM>(int);
template void tovi_bi_stredit<TOVI_EDIT_RTRIM>(int);
template void tovi_bi_stredit<TOVI_EDIT_TRIM>(int);
template void tovi_bi_stredit<TOVI_EDIT_ITRIM>(int);

void tovi_bi_strreverse(int) {
  vm_builtin_name = "strreverse()";
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_string(x)) return;
  std::string work;
  char buf[TOVI_SVIEW_BUF];
  tovi_fill_positions(1, TV_STRING, x->rows, x->cols, [&](tovi_value *res, int32_t i, int32_t j, int64_t k) {
    int32_t len;
    const char *s = tovi_str_element(x, i, j, buf, &len);
    // The reversal works on bytes, and the length is carried along, so a NUL byte inside the text
    // is kept.
    work.assign(s, (size_t)len);
    std::reverse(work.begin(), work.end());
    return tovi_str_put(res, k, work.data(), work.size());
  });
}

// ---- substrings ------------------------------------------------------------------------

namespace {

// The bytes of s[0, n) that substr() takes from b for l bytes (l missing:
// the rest), as [*from, *from + *len).
void substr_span(int32_t n, double bx, double lx, bool has_l, int32_t *from, int32_t *len) {
  *from = 0;
  *len = 0;
  // Held in 64 bits so that -b and n - b + 1 cannot overflow, even at the ends of the int range.
  const int64_t b = tovi_clamp_int(bx);
  const int64_t l = has_l ? tovi_clamp_int(lx) : INT64_MAX;
  if (b == 0 || l <= 0) return;
  int64_t start, most;
  // A negative b counts from the end. In "abcdef", b = -3 with l = 2 gives start 4 and most 3,
  // hence "de"; b = 5 with no length gives "ef".
  if (b < 0) {
    start = n + b + 1;
    most = -b;
  } else {
    start = b;
    most = n - b + 1;
  }
  // A start outside the text gives an empty result and is not moved to the nearest end: b = -5 in
  // "abc" gives start -1.
  if (start < 1 || start > n) return;
  *from = (int32_t)(start - 1);
  *len = (int32_t)std::min(l, most);
}

}  // namespace

void tovi_bi_substr(int argc) {
  vm_builtin_name = "substr()";
  const int n = argc == 3 ? 3 : 2;
  tovi_value **a = vm_top - (n - 1);
  for (int m = 0; m < n; ++m)
    if (tovi_require_matrix(a[m])) return;
  for (int m = 1; m < n; ++m)
    if (tovi_require_array(a[m])) return;
  if (tovi_require_string(a[0])) return;
  for (int m = 1; m < n; ++m)
    if (tovi_require_real(a[m])) return;
  int32_t r, c;
  if (tovi_conform_all(a, n, &r, &c)) return;
  char buf[TOVI_SVIEW_BUF];
  tovi_fill_positions(n, TV_STRING, r, c, [&](tovi_value *res, int32_t i, int32_t j, int64_t k) {
    int32_t len, from, take;
    const char *s = tovi_text_at(a[0], i, j, buf, &len);
    // Without a third argument the 0 is only a filler; has_l tells substr_span to ignore it.
    substr_span(len, tovi_num_at(a[1], i, j), n == 3 ? tovi_num_at(a[2], i, j) : 0, n == 3, &from,
                &take);
    return tovi_str_put(res, k, s + from, (size_t)take);
  });
}

namespace {

// The bytes of the string scalar s, to be overwritten in place.
char *scalar_bytes(tovi_value *s, int32_t *len) {
  // An empty text may have no storage at all. The pointer is then null and the length 0, so
  // callers test the length before they use it.
  tovi_cstr *c = tovi_strs(s)[0];
  *len = tovi_cstr_len(c);
  return c ? c->text : nullptr;
}

}  // namespace

void tovi_bi__substr(int) {
  vm_builtin_name = "_substr()";
  tovi_value **a = vm_top - 2;
  if (tovi_string_scalar_arg(a[0]) || tovi_string_scalar_arg(a[1])) return;
  if (tovi_require_matrix(a[2]) || tovi_require_real(a[2]) || tovi_require_scalar(a[2])) return;
  int32_t n, m;
  char *s = scalar_bytes(a[0], &n);
  const char *t = scalar_bytes(a[1], &m);
  // An empty replacement succeeds without its position being checked.
  if (m > 0) {
    const int64_t p = tovi_clamp_int(tovi_num_at(a[2], 0, 0));
    // The whole replacement must fit, as the text never grows. With n = 5 and m = 2, position 4 is
    // accepted and position 5 gives 3300.
    if (p <= 0 || n < p || n - p + 1 < m) {
      vm_status = 3300;
      return;
    }
    // memmove, because both arguments may be the same string.
    memmove(s + p - 1, t, (size_t)m);
  }
  (void)tovi_return_void(3);
}

void tovi_bi_bufsub(int) {
  vm_builtin_name = "bufsub()";
  tovi_value **a = vm_top - 2;
  for (int m = 0; m < 3; ++m)
    if (tovi_require_matrix(a[m])) return;
  for (int m = 0; m < 3; ++m)
    if (tovi_require_array(a[m])) return;
  if (tovi_require_string(a[0]) || tovi_require_real(a[1]) || tovi_require_string(a[2])) return;
  for (int m = 0; m < 3; ++m)
    if (tovi_require_scalar(a[m])) return;
  int32_t n, m;
  char *s = scalar_bytes(a[0], &n);
  const char *t = scalar_bytes(a[2], &m);
  const int64_t p = tovi_clamp_int(tovi_reals(a[1])[0]);
  // Unlike _substr(), this copies only what fits and ignores a bad position without an error: n =
  // 5, p = 4, m = 4 writes 2 bytes.
  if (p > 0 && n >= p && m > 0) memmove(s + p - 1, t, (size_t)std::min<int64_t>(n - p + 1, m));
  (void)tovi_return_void(3);
}

// ---- searches --------------------------------------------------------------------------

void tovi_bi_strpos(int) {
  tovi_pair_to_real("strpos()", [](std::string_view h, std::string_view n) {
    // Without this test an empty text searched for an empty one would give 1, since find() reports
    // a match at 0.
    if (h.empty()) return 0.0;
    const size_t at = h.find(n);
    return at == std::string_view::npos ? 0.0 : (double)at + 1;
  });
}

void tovi_bi_indexnot(int) {
  tovi_pair_to_real("indexnot()", [](std::string_view h, std::string_view n) {
    // n is a set of bytes, not a sequence: "aab" with "a" gives 3. The result is 0 when every byte
    // of h is in the set.
    const size_t at = h.find_first_not_of(n);
    return at == std::string_view::npos ? 0.0 : (double)at + 1;
  });
}

// ---- substitution ----------------------------------------------------------------------

namespace {

// s with at most limit occurrences of old replaced by repl, into out.  With
// words, an occurrence is replaced only where it begins a word (the start
// of s, after a blank, or after a replacement whose text ends in a blank)
// and is followed by a blank or the end of s.
void substitute(std::string_view s, std::string_view old, std::string_view repl, int64_t limit,
                bool words, std::string &out) {
  out.clear();
  // An empty old would match everywhere without moving pos forward, so the text is returned
  // unchanged.
  if (old.empty()) {
    out.assign(s);
    return;
  }
  int64_t made = 0;
  bool word_start = true;
  size_t pos = 0;
  // With words, replacing "a" by "b" in "a aa a" gives "b aa b": the second word matches at its
  // start but is followed by another "a".
  while (pos < s.size()) {
    if (made < limit && (word_start || !words) && s.compare(pos, old.size(), old) == 0) {
      const size_t after = pos + old.size();
      if (!words || after == s.size() || s[after] == ' ') {
        out.append(repl);
        ++made;
        // The scan goes on after the replaced bytes, so inserted text is not searched again: "aaa"
        // with "aa" replaced by "a" gives "aa".
        pos = after;
        word_start = !repl.empty() && repl.back() == ' ';
        continue;
      }
    }
    word_start = s[pos] == ' ';
    out.push_back(s[pos++]);
  }
}

void subin(const char *name, int argc, bool words) {
  vm_builtin_name = name;
  const int n = argc == 4 ? 4 : 3;
  tovi_value **a = vm_top - (n - 1);
  for (int m = 0; m < n; ++m)
    if (tovi_require_matrix(a[m])) return;
  for (int m = 0; m < 3; ++m)
    if (tovi_require_string(a[m])) return;
  if (n == 4 && tovi_require_real(a[3])) return;
  int32_t r, c;
  if (tovi_conform_all(a, n, &r, &c)) return;
  // Three buffers, because the three texts of a position are in use together.
  char sb[TOVI_SVIEW_BUF], ob[TOVI_SVIEW_BUF], nb[TOVI_SVIEW_BUF];
  std::string work;
  tovi_fill_positions(n, TV_STRING, r, c, [&](tovi_value *res, int32_t i, int32_t j, int64_t k) {
    int32_t sl, ol, nl;
    const char *s = tovi_text_at(a[0], i, j, sb, &sl);
    const char *o = tovi_text_at(a[1], i, j, ob, &ol);
    const char *nw = tovi_text_at(a[2], i, j, nb, &nl);
    // A count beyond any number of occurrences is no limit, as a missing one.
    int64_t limit = INT64_MAX;
    if (n == 4) {
      const double cnt = tovi_num_at(a[3], i, j);
      // Missing codes are above 4e18 and leave the limit at its maximum; the bound also keeps the
      // cast within int64_t. A count of 2.9 allows 2 replacements.
      if (cnt < 0) limit = 0;
      else if (cnt < 4e18) limit = (int64_t)cnt;
    }
    substitute({s, (size_t)sl}, {o, (size_t)ol}, {nw, (size_t)nl}, limit, words, work);
    return tovi_str_put(res, k, work.data(), work.size());
  });
}

}  // namespace

void tovi_bi_subinstr(int argc) { subin("subinstr()", argc, false); }
void tovi_bi_subinword(int argc) { subin("subinword()", argc, true); }

// ---- numbers and texts -----------------------------------------------------------------

void tovi_bi_strofreal(int argc) {
  vm_builtin_name = "strofreal()";
  const int n = argc == 2 ? 2 : 1;
  tovi_value **a = vm_top - (n - 1);
  for (int m = 0; m < n; ++m)
    if (tovi_require_matrix(a[m])) return;
  if (tovi_require_real(a[0]) || (n == 2 && tovi_require_string(a[1]))) return;
  int32_t r, c;
  if (tovi_conform_all(a, n, &r, &c)) return;
  char fb[TOVI_SVIEW_BUF], text[512];
  tovi_fill_positions(n, TV_STRING, r, c, [&](tovi_value *res, int32_t i, int32_t j, int64_t k) {
    const char *fmt = "%9.0g";
    if (n == 2) {
      int32_t fl;
      fmt = tovi_text_at(a[1], i, j, fb, &fl);
      // An unusable format is no error: the element stays as tovi_alloc made it, and true lets the
      // remaining ones be filled.
      if (fl >= DFMT_SIZE || (int32_t)strlen(fmt) != fl || dfmt_parse(fmt, 1, nullptr)) return true;
    }
    // The number is padded to the format's width, so leading blanks are skipped before it is
    // stored.
    numfmt_number_to(text, fmt, tovi_num_at(a[0], i, j));
    const char *t = text;
    while (*t == ' ') ++t;
    return tovi_str_put(res, k, t, strlen(t));
  });
}

void tovi_bi__strtoreal(int) {
  vm_builtin_name = "_strtoreal()";
  tovi_value *s = vm_top[-1], *x = vm_top[0];
  if (tovi_require_matrix(s) || tovi_require_matrix(x) || tovi_require_string(s)) return;
  // The values first, so that x may be s itself.
  const int64_t count = tovi_count(s);
  std::vector<double> values((size_t)count);
  std::string work;
  char buf[TOVI_SVIEW_BUF];
  int64_t failures = 0;
  for (int64_t k = 0; k < count; ++k) {
    // x has not been touched yet, so a break here leaves it with its old contents.
    if (k % s->cols == 0 && tovi_break_poll()) return;
    int32_t len, from, kept;
    const char *t = text_k(s, k, buf, &len);
    trim_span(TOVI_EDIT_TRIM, t, len, &from, &kept);
    double v = sys_missing;
    // parse_real reads up to the first NUL, so a text with one inside is refused and not read in
    // part. Blank texts fail as well.
    bool ok = kept >= 1 && kept <= 500 && !memchr(t + from, 0, (size_t)kept);
    if (ok) {
      work.assign(t + from, (size_t)kept);
      ok = !parse_real(work.c_str(), &v, true);
    }
    if (!ok) {
      // Reset, so that nothing a failed parse may have stored in v reaches the result.
      v = sys_missing;
      ++failures;
    }
    values[(size_t)k] = v;
  }
  // Copied before the resize, since s and x may be the same value. The texts "1.5", "abc" and ""
  // store 1.5 and two missing values in x, and the call itself returns 2, the number of failures.
  const int32_t rows = s->rows, cols = s->cols;
  tovi_resize(x, TV_REAL, TV_ARRAY, rows, cols);
  if (vm_status) return;
  std::copy(values.begin(), values.end(), tovi_reals(x));
  (void)tovi_return_real(2, (double)failures);
}
