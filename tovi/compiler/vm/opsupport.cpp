// The endings, complex scalars and shape rule shared by the operators.
#include "tovi/compiler/vm/opsupport.h"

#include <climits>
#include <cstdio>

#include "engine/expr/mathfuncs.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi/compiler/vm/vmerror.h"
#include "w/console.h"

int tovi_pop2_push(tovi_value *result) {
  ++result->refs;  // first, in case it is held by an operand
  tovi_value *r = *vm_top--, *l = *vm_top;
  *vm_top = result;
  tovi_unref(r);
  tovi_unref(l);
  return result->refs;
}

void tovi_pop2_keep(tovi_value *result) {
  if (result == vm_top[-1]) {
    vm_drop();
  } else if (result == vm_top[0]) {
    tovi_value *l = vm_top[-1];
    vm_top[-1] = result;
    --vm_top;
    tovi_unref(l);
  } else {
    (void)tovi_pop2_push(result);
  }
}

// ---- complex scalars ------------------------------------------------------------------

static constexpr double PI = 3.141592653589793;

static void both_missing(double *re, double *im) { *re = *im = sys_missing; }

static void finish(double x, double y, double *re, double *im) {
  if (tovi_miss(tovi_fin(x)) || tovi_miss(tovi_fin(y))) return both_missing(re, im);
  *re = x;
  *im = y;
}

void tovi_cmul(double a, double b, double c, double d, double *re, double *im) {
  if (tovi_miss(a) || tovi_miss(b) || tovi_miss(c) || tovi_miss(d)) return both_missing(re, im);
  finish(a * c - b * d, a * d + b * c, re, im);
}

void tovi_cdiv(double a, double b, double c, double d, double *re, double *im) {
  if (tovi_miss(a) || tovi_miss(b) || tovi_miss(c) || tovi_miss(d)) return both_missing(re, im);
  const double s = std::fabs(c) + std::fabs(d);
  if (s == 0) return both_missing(re, im);
  const double cs = c / s, ds = d / s, as = a / s, bs = b / s, m = cs * cs + ds * ds;
  finish((cs * as + ds * bs) / m, (cs * bs - as * ds) / m, re, im);
}

// e^(x + yi), exact on the axes where the angle is a multiple of pi / 2.
static void cexp(double x, double y, double *re, double *im) {
  const double e = math_exp(x);
  if (tovi_miss(e) || tovi_miss(y)) return both_missing(re, im);
  const double turns = y / (2 * PI), halves = y / PI, quarters = 2 * y / PI;
  if (turns == std::floor(turns)) return finish(e, 0, re, im);
  if (halves == std::floor(halves)) return finish(-e, 0, re, im);
  if (quarters == std::floor(quarters)) {
    const double q = (quarters - 1) / 4;
    return finish(0, q == std::floor(q) ? e : -e, re, im);
  }
  const double c = safe_cos(y), s = safe_sin(y);
  if (tovi_miss(c) || tovi_miss(s)) return both_missing(re, im);
  finish(e * c, e * s, re, im);
}

// The principal logarithm; the modulus from whichever of sine and cosine
// is the larger, which keeps it accurate near the axes.
static void clog(double x, double y, double *re, double *im) {
  if (tovi_miss(x) || tovi_miss(y)) return both_missing(re, im);
  if (y == 0) {
    const double l = math_ln(x);
    if (!tovi_miss(l)) return finish(l, 0, re, im);
  }
  const double t = math_atan2(y, x);
  if (tovi_miss(t)) return both_missing(re, im);
  const double s = safe_sin(t), c = safe_cos(t);
  if (tovi_miss(s) || tovi_miss(c)) return both_missing(re, im);
  const double mod = std::fabs(s) > 0.3 ? y / s : x / c;
  const double l = math_ln(mod);
  if (tovi_miss(l)) return both_missing(re, im);
  finish(l, t, re, im);
}

void tovi_cpow(double a, double b, double c, double d, double *re, double *im) {
  if (tovi_miss(a) || tovi_miss(b) || tovi_miss(c) || tovi_miss(d)) return both_missing(re, im);
  if (b == 0 && d == 0) {
    const double p = math_pow(a, c);
    if (!tovi_miss(p)) return finish(p, 0, re, im);
  }
  if (c == 0 && d == 0) return finish(1, 0, re, im);
  if (a == 0 && b == 0) return finish(0, 0, re, im);
  double lr, li;
  clog(a, b, &lr, &li);
  if (tovi_miss(lr)) return both_missing(re, im);
  double zr, zi;
  tovi_cmul(c, d, lr, li, &zr, &zi);
  if (tovi_miss(zr)) return both_missing(re, im);
  cexp(zr, zi, re, im);
}

// ---- shapes, allocation, polls --------------------------------------------------------

bool tovi_colon_shape(const tovi_value *l, const tovi_value *r, tovi_shape *s) {
  const int32_t r1 = l->rows, c1 = l->cols, r2 = r->rows, c2 = r->cols;
  auto set = [s](int kase, int32_t rows, int32_t cols, int64_t lrs, int64_t lcs, int64_t rrs,
                 int64_t rcs) {
    *s = {rows, cols, lrs, lcs, rrs, rcs, kase};
    return true;
  };
  if (r1 == r2 && c1 == c2) return set(0, r1, c1, c1, 1, c2, 1);
  if (r1 == 1 && c1 == 1) return set(1, r2, c2, 0, 0, c2, 1);
  if (r2 == 1 && c2 == 1) return set(2, r1, c1, c1, 1, 0, 0);
  if (c2 == c1 && r2 == 1) return set(3, r1, c1, c1, 1, 0, 1);
  if (r2 == r1 && c2 == 1) return set(4, r1, c1, c1, 1, 1, 0);
  if (r1 == 1 && c1 == c2) return set(5, r2, c2, 0, 1, c2, 1);
  if (c1 == 1 && r1 == r2) return set(6, r2, c2, 1, 0, c2, 1);
  vm_status = 3200;
  return false;
}

tovi_value *tovi_alloc_shape(int16_t eltype, int64_t rows, int64_t cols) {
  if (rows < 0 || cols < 0 || rows > INT32_MAX || cols > INT32_MAX) {
    char msg[120];
    snprintf(msg, sizeof msg, "unable to allocate %s <tmp>[%lld,%lld]", tovi_eltype_name(eltype),
             (long long)rows, (long long)cols);
    tovi_error_msg(3900, msg);
    return nullptr;
  }
  return tovi_alloc("", eltype, (int32_t)rows, (int32_t)cols);
}

bool tovi_poll_n(int64_t n) {
  if (n <= 0) return false;
  // All but the last step go to the counter at once; the last one polls.
  const int64_t room = (int64_t)pollrate - poll_counter - 1;
  poll_counter += (int)std::min<int64_t>(n - 1, room > 0 ? room : 0);
  return vm_poll_step();
}
