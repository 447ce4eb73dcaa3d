// String concatenation and repetition.  Lengths are computed in 64 bits
// and refused (3492) before any allocation when a result would pass the
// 32-bit count of a string.
#include "tovi/compiler/vm/strops.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "tovi/compiler/vm/opsupport.h"
#include "tovi/compiler/vm/vm.h"

namespace {

inline const char *text_of(const tovi_cstr *s) { return s ? s->text : ""; }

// Result slot k holds a followed by b; false on failure (status set).
bool concat_into(tovi_value *out, int64_t k, const tovi_cstr *a, const tovi_cstr *b) {
  const int64_t la = tovi_cstr_len(a), lb = tovi_cstr_len(b), len = la + lb;
  if (len > INT32_MAX) {
    vm_status = 3492;
    return false;
  }
  tovi_cstr **slots = tovi_strs(out);
  if (tovi_str_alloc(slots, k, (int32_t)len)) return false;
  if (len == 0) return true;
  char *t = slots[k]->text;
  memcpy(t, text_of(a), (size_t)la);
  memcpy(t + la, text_of(b), (size_t)lb);
  t[len] = 0;
  return true;
}

// Result slot k holds s n times; false on failure (status set).
bool repeat_into(tovi_value *out, int64_t k, const tovi_cstr *s, int64_t n) {
  const int64_t m = tovi_cstr_len(s);
  if (m > 0 && n > INT32_MAX / m) {
    vm_status = 3492;
    return false;
  }
  const int64_t len = m * n;
  tovi_cstr **slots = tovi_strs(out);
  if (tovi_str_alloc(slots, k, (int32_t)len)) return false;
  if (len == 0) return true;
  char *t = slots[k]->text;
  if (m == 1) memset(t, s->text[0], (size_t)len);
  else
    for (int64_t i = 0; i < n; ++i) memcpy(t + i * m, s->text, (size_t)m);
  t[len] = 0;
  return true;
}

// The count of an element-wise repetition: negative or missing is 0.
int64_t colon_count(double x) {
  if (tovi_miss(x) || x < 0) return 0;
  return x >= 9.2e18 ? INT64_MAX / 2 : (int64_t)x;
}

}  // namespace

// A new string array of the shape rule's result, element (i, j) made by
// fill(out, k, left position, right position); false ends the instruction.
template <class F>
static void colon_strings(F fill) {
  tovi_shape s;
  if (!tovi_colon_shape(vm_top[-1], vm_top[0], &s)) return;
  tovi_value *out = tovi_alloc("", TV_STRING, s.rows, s.cols);
  if (!out) return;
  for (int32_t i = 0; i < s.rows; ++i) {
    if (vm_poll_step()) return tovi_discard(out);
    for (int32_t j = 0; j < s.cols; ++j)
      if (!fill(out, (int64_t)i * s.cols + j, s.li(i, j), s.ri(i, j))) return tovi_discard(out);
  }
  (void)tovi_pop2_push(out);
}

void tovi_str_concat_colon() {
  const tovi_value *l = vm_top[-1], *r = vm_top[0];
  colon_strings([l, r](tovi_value *out, int64_t k, int64_t kl, int64_t kr) {
    tovi_strbuf bl, br;
    return concat_into(out, k, tovi_string_at(l, kl, &bl), tovi_string_at(r, kr, &br));
  });
}

void tovi_str_concat_whole() {
  const tovi_value *l = vm_top[-1], *r = vm_top[0];
  tovi_value *out = tovi_alloc("", TV_STRING, l->rows, l->cols);
  if (!out) return;
  const int64_t n = tovi_count(l);
  for (int64_t k = 0; k < n; ++k) {
    tovi_strbuf bl, br;
    if (vm_poll_step() || !concat_into(out, k, tovi_string_at(l, k, &bl), tovi_string_at(r, k, &br)))
      return tovi_discard(out);
  }
  (void)tovi_pop2_push(out);
}

void tovi_str_repeat_colon() {
  const tovi_value *l = vm_top[-1], *r = vm_top[0];
  const bool left_text = l->eltype == TV_STRING;
  const tovi_value *count = left_text ? r : l;
  if (count->eltype != TV_REAL) {
    vm_status = 3253;
    return;
  }
  const tovi_value *text = left_text ? l : r;
  colon_strings([=](tovi_value *out, int64_t k, int64_t kl, int64_t kr) {
    tovi_strbuf b;
    const tovi_cstr *t = tovi_string_at(text, left_text ? kl : kr, &b);
    return repeat_into(out, k, t, colon_count(tovi_real_at(count, left_text ? kr : kl)));
  });
}

bool tovi_str_repeat_whole() {
  const tovi_value *l = vm_top[-1], *r = vm_top[0];
  const tovi_value *text = l->eltype == TV_STRING ? l : r, *count = text == l ? r : l;
  if (count->rows != 1 || count->cols != 1) {
    vm_status = 3204;
    return false;
  }
  const double x = tovi_real_at(count, 0);
  const int64_t n = tovi_miss(x) || x < 0 || x > INT32_MAX ? 0 : (int64_t)x;
  tovi_value *out = tovi_alloc("", TV_STRING, text->rows, text->cols);
  if (!out) return false;
  const int64_t total = tovi_count(text);
  for (int64_t k = 0; k < total; ++k) {
    const bool poll = !tovi_is_view(text) || k % text->cols == 0;
    tovi_strbuf b;
    if ((poll && vm_poll_step()) || !repeat_into(out, k, tovi_string_at(text, k, &b), n)) {
      tovi_discard(out);
      return false;
    }
  }
  (void)tovi_pop2_push(out);
  return true;
}
