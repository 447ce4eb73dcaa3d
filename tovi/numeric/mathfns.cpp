// Element-wise mathematical built-ins: thin handlers that name themselves
// and hand the function library's kernel, with the command language's rule
// for missing arguments, to one of the frame's helpers.
#include "tovi/numeric/mathfns.h"

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/numfuncs.h"
#include "engine/interp/shuffle.h"
#include "tovi/numeric/complex.h"
#include "tovi/numeric/frame.h"

namespace {

// Fixes the second argument of math_round at 1, so that one-argument round() fits tovi_apply1,
// which takes a function of one number.
double round1(double x) { return math_round(x, 1); }

}  // namespace

// Handlers of this form pass their name, a real kernel and a complex one to tovi_apply_numeric;
// nullptr stands where there is no complex kernel.
void tovi_bi_sqrt(int) { tovi_apply_numeric("sqrt()", tovi_miss_dot<math_sqrt>, tovi_csqrt); }
void tovi_bi_exp(int) { tovi_apply_numeric("exp()", tovi_miss_dot<math_exp>, tovi_cexp); }
void tovi_bi_ln(int) { tovi_apply_numeric("ln()", tovi_miss_dot<math_ln>, tovi_clog); }
// The kernel goes in without the tovi_miss_dot wrapper its neighbours use, so a missing argument
// is left to math_factorial itself.
void tovi_bi_factorial(int) { tovi_apply_numeric("factorial()", math_factorial, nullptr); }
void tovi_bi_lnfactorial(int) {
  tovi_apply_numeric("lnfactorial()", tovi_miss_dot<math_lnfactorial>, nullptr);
}
void tovi_bi_sin(int) { tovi_apply_numeric("sin()", tovi_miss_dot<safe_sin>, tovi_csin); }
void tovi_bi_cos(int) { tovi_apply_numeric("cos()", tovi_miss_dot<safe_cos>, tovi_ccos); }
void tovi_bi_tan(int) { tovi_apply_numeric("tan()", tovi_miss_dot<safe_tan>, tovi_ctan); }
void tovi_bi_asinr(int) { tovi_apply_numeric("asinr()", tovi_miss_dot<math_asin>, nullptr); }
void tovi_bi_acosr(int) { tovi_apply_numeric("acosr()", tovi_miss_dot<math_acos>, nullptr); }
void tovi_bi_atanr(int) { tovi_apply_numeric("atanr()", tovi_miss_dot<math_atan>, nullptr); }
void tovi_bi_lngamma(int) { tovi_apply_numeric("lngamma()", tovi_miss_dot<fn_lngamma>, tovi_clngamma); }

// The tovi_apply1 and tovi_apply2 helpers take no name, so vm_builtin_name is set first.
void tovi_bi_trunc(int) {
  vm_builtin_name = "trunc()";
  tovi_apply1(math_trunc);
}

void tovi_bi_floor(int) {
  vm_builtin_name = "floor()";
  tovi_apply1(math_floor);
}

void tovi_bi_ceil(int) {
  vm_builtin_name = "ceil()";
  tovi_apply1(math_ceil);
}

// Chooses by argument count: one rounds with unit 1 through round1, two hand the second to
// math_round, and other counts give 3001.
void tovi_bi_round(int argc) {
  vm_builtin_name = "round()";
  if (argc == 1) tovi_apply1(round1);
  else if (argc == 2) tovi_apply2(math_round);
  else vm_status = 3001;
}

void tovi_bi_floatround(int) {
  vm_builtin_name = "floatround()";
  tovi_apply1(fn_float);
}

void tovi_bi_mod(int) {
  vm_builtin_name = "mod()";
  tovi_apply2(fn_mod);
}

// tovi_miss_dot2 is the wrapper for two-argument kernels, where mod() passes its kernel bare.
void tovi_bi_comb(int) {
  vm_builtin_name = "comb()";
  tovi_apply2(tovi_miss_dot2<math_comb>);
}

void tovi_bi_digamma(int) {
  vm_builtin_name = "digamma()";
  tovi_apply1(tovi_miss_dot<fn_digamma>);
}

void tovi_bi_trigamma(int) {
  vm_builtin_name = "trigamma()";
  tovi_apply1(tovi_miss_dot<fn_trigamma>);
}

void tovi_bi_atan2(int) {
  vm_builtin_name = "atan2()";
  tovi_apply2r(math_atan2);
}

// Takes only complex arrays, giving 3252 for other element types, and returns a real matrix of the
// same shape.
void tovi_bi_arg(int) {
  vm_builtin_name = "arg()";
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_array(x)) return;
  if (x->eltype != TV_COMPLEX) {
    vm_status = 3252;
    return;
  }
  // The only poll, made before the allocation, so that a Break leaves no result to free.
  if (tovi_break_poll()) return;
  tovi_value *r = tovi_alloc("", TV_REAL, x->rows, x->cols);
  if (!r) return;
  const int64_t n = tovi_count(x);
  // A Tovi complex array holds all its real parts and then all its imaginary ones, so for a 2 x 3
  // matrix im starts at re[6]. This differs from LAPACK's side-by-side pairs.
  const double *re = tovi_reals(x), *im = re + n;
  double *out = tovi_reals(r);
  // The imaginary part comes first, as y does in atan2(y, x).
  for (int64_t k = 0; k < n; ++k) out[k] = math_atan2(im[k], re[k]);
  (void)tovi_return(1, r);
}
