// The arithmetic, comparison, logical, join and range operators of the
// Tovi machine.  Each takes its operands from the top of the value stack
// (left below right), replaces them by its result, and on failure sets
// vm_status and leaves the stack as it was.
#include "tovi/compiler/vm/operators.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/expr/mathfuncs.h"
#include "tovi/compiler/values/copies.h"
#include "tovi/compiler/values/transfer.h"
#include "tovi/compiler/vm/opsupport.h"
#include "tovi/compiler/vm/strops.h"
#include "tovi/compiler/vm/vm.h"
#include "tovi/compiler/vm/vmerror.h"
#include "w/console.h"

namespace {

constexpr double M = sys_missing;

// The operands stay on the stack while an operator works, so L() and R() are plain reads of the
// top two entries. Neither pointer outlives the pop at the end of an operator.
inline tovi_value *L() { return vm_top[-1]; }
inline tovi_value *R() { return vm_top[0]; }
inline bool is_real(const tovi_value *v) { return v->eltype == TV_REAL; }
inline bool is_cplx(const tovi_value *v) { return v->eltype == TV_COMPLEX; }
inline bool is_str(const tovi_value *v) { return v->eltype == TV_STRING; }
inline bool is_numeric(const tovi_value *v) { return is_real(v) || is_cplx(v); }
inline bool is_ref(const tovi_value *v) { return v->eltype == TV_POINTER || v->eltype == TV_STRUCT; }
inline bool is_scalar(const tovi_value *v) { return v->rows == 1 && v->cols == 1; }
// True when tovi_reals(v)[0] can be read directly as the whole value. A view is excluded because
// its elements have to be fetched through the accessor functions.
inline bool real_scalar_array(const tovi_value *v) {
  return is_real(v) && !tovi_is_view(v) && is_scalar(v);
}
// Sets status 3102 and returns true when an operand is a function, so a caller has to return at
// once. The whole-value operators ask this before they look at shapes or element types, which
// makes 3102 win over the other codes.
inline bool either_function(const tovi_value *l, const tovi_value *r) {
  if (!tovi_is_function(l) && !tovi_is_function(r)) return false;
  vm_status = 3102;
  return true;
}
inline void fail(int code) { vm_status = code; }

// A complex element whose parts came out one missing, one not, is missing.
inline void cfix(double *re, double *im) {
  if (tovi_miss(*re) || tovi_miss(*im)) *re = *im = M;
}

// ---- element-wise kernels -------------------------------------------------------------

// The operand a result may overwrite, in the order of the shape case.
tovi_value *reuse_for(const tovi_shape &s, int16_t eltype) {
  // Returns an operand whose storage can take the result, or null when a new array is needed. In
  // shape case 0 both operands qualify and the left is tried first. Cases 2 to 4 offer the left
  // alone, case 1 and those from 5 up the right alone, and tovi_reusable still has to agree on
  // type and size.
  tovi_value *l = L(), *r = R();
  const bool left_first = s.kase == 0 || (s.kase >= 2 && s.kase <= 4);
  const bool right_ok = s.kase == 0 || s.kase == 1 || s.kase >= 5;
  if (left_first && tovi_reusable(l, eltype, s.rows, s.cols)) return l;
  if (right_ok && tovi_reusable(r, eltype, s.rows, s.cols)) return r;
  return nullptr;
}

// o[j] = f(o[j], other[j]), or f(other[j], o[j]) when o is the right
// operand.
template <class F>
void row_in_place(F f, double *o, const double *other, int32_t n, bool o_right) {
  // The target keeps its place in the call of f, because f need not be commutative. With f as
  // subtraction, o = 5 as the right operand and other = 8, the result is 8 - 5 = 3, not -3.
  if (o_right)
    for (int32_t j = 0; j < n; ++j) o[j] = f(other[j], o[j]);
  else
    for (int32_t j = 0; j < n; ++j) o[j] = f(o[j], other[j]);
}

// The kernel for two real operands, also used by the comparisons and by the element-wise logic. It
// works row by row with one poll step for each row, and writes into an operand when reuse_for
// allows it. Real element types are required here, so callers without a type check of their own
// get 3253 from it.
template <class F>
void colon_real(F f) {
  tovi_value *l = L(), *r = R();
  if (!is_real(l) || !is_real(r)) return fail(3253);
  tovi_shape s;
  if (!tovi_colon_shape(l, r, &s)) return;
  tovi_value *out = reuse_for(s, TV_REAL);
  // Records who owns the result. A fresh array is known to this function alone and must be
  // discarded when a poll stops the loop, while a reused operand still belongs to the stack and
  // must not be freed here.
  const bool fresh = !out;
  if (fresh && !(out = tovi_alloc("", TV_REAL, s.rows, s.cols))) return;
  double *o = tovi_reals(out);
  const bool views = tovi_is_view(l) || tovi_is_view(r);
  for (int32_t i = 0; i < s.rows; ++i) {
    if (vm_poll_step()) {
      if (fresh) tovi_discard(out);
      return;
    }
    double *orow = o + (size_t)i * (size_t)s.cols;
    // With a view on either side the elements are not laid out as a plain row, so both operands go
    // through tovi_real_at and the pointer loops below are skipped for the whole row.
    if (views) {
      for (int32_t j = 0; j < s.cols; ++j)
        orow[j] = f(tovi_real_at(l, s.li(i, j)), tovi_real_at(r, s.ri(i, j)));
      continue;
    }
    // lrs and rrs are the distances from one row to the next. A distance of 0 keeps the pointer on
    // the same row, which is how one row of an operand is repeated for each row of the result.
    const double *lp = tovi_reals(l) + (size_t)(i * s.lrs), *rp = tovi_reals(r) + (size_t)(i * s.rrs);
    // The result in an operand's own row gets a loop of its own: the
    // general loop's overlap test would send it down the scalar path.
    if (s.lcs && s.rcs) {
      if (orow == lp) row_in_place(f, orow, rp, s.cols, false);
      else if (orow == rp) row_in_place(f, orow, lp, s.cols, true);
      else
        for (int32_t j = 0; j < s.cols; ++j) orow[j] = f(lp[j], rp[j]);
    } else if (s.lcs) {
      // When one side supplies a single value for the row, that value is read into a local before
      // the loop starts, so writing the row cannot change it.
      const double b = rp[0];
      if (orow == lp)
        for (int32_t j = 0; j < s.cols; ++j) orow[j] = f(orow[j], b);
      else
        for (int32_t j = 0; j < s.cols; ++j) orow[j] = f(lp[j], b);
    } else if (s.rcs) {
      const double a = lp[0];
      if (orow == rp)
        for (int32_t j = 0; j < s.cols; ++j) orow[j] = f(a, orow[j]);
      else
        for (int32_t j = 0; j < s.cols; ++j) orow[j] = f(a, rp[j]);
    } else {
      const double a = lp[0], b = rp[0];
      for (int32_t j = 0; j < s.cols; ++j) orow[j] = f(a, b);
    }
  }
  // tovi_pop2_keep takes the place of tovi_pop2_push wherever the result may be one of the two
  // operands being popped.
  tovi_pop2_keep(out);
}

// Works for any mix of real and complex operands, since both sides are read through
// tovi_complex_at. The result is complex in any case, even if the imaginary parts all come out
// zero.
template <class G>
void colon_complex(G g) {
  tovi_value *l = L(), *r = R();
  tovi_shape s;
  if (!tovi_colon_shape(l, r, &s)) return;
  tovi_value *out = reuse_for(s, TV_COMPLEX);
  const bool fresh = !out;
  if (fresh && !(out = tovi_alloc("", TV_COMPLEX, s.rows, s.cols))) return;
  double *o = tovi_reals(out);
  const size_t n = (size_t)tovi_count(out);
  for (int32_t i = 0; i < s.rows; ++i) {
    if (vm_poll_step()) {
      if (fresh) tovi_discard(out);
      return;
    }
    for (int32_t j = 0; j < s.cols; ++j) {
      double ar, ai, br, bi;
      tovi_complex_at(l, s.li(i, j), &ar, &ai);
      tovi_complex_at(r, s.ri(i, j), &br, &bi);
      // A complex array holds its real parts first and then its imaginary parts. In a 2 x 3 result
      // n is 6, so element (1, 2) has k = 5 and its parts lie at o[5] and o[11]. Both operands are
      // read into locals before g writes, which permits a result in an operand's own storage.
      const size_t k = (size_t)i * (size_t)s.cols + (size_t)j;
      g(ar, ai, br, bi, &o[k], &o[n + k]);
    }
  }
  tovi_pop2_keep(out);
}

// Real operands to the real kernel, strings refused, everything else that
// is numeric to the complex kernel.  Pointers and structs are refused too:
// their slots are not numbers.
template <class F, class G>
void colon_numeric(F f, G g) {
  const tovi_value *l = L(), *r = R();
  if (is_real(l) && is_real(r)) return colon_real(f);
  if (!is_numeric(l) || !is_numeric(r)) return fail(3251);
  colon_complex(g);
}

// Applies a real rule separately to the two parts, as addition and subtraction allow. Once the
// real parts give a missing value the imaginary rule is not run, and a missing value in either
// part makes both parts missing.
template <double (*F)(double, double)>
void complex_by_parts(double ar, double ai, double br, double bi, double *re, double *im) {
  const double x = F(ar, br);
  const double y = tovi_miss(x) ? M : F(ai, bi);
  if (tovi_miss(y)) {
    *re = *im = M;
    return;
  }
  *re = x;
  *im = y;
}

double rand_(double a, double b) { return a != 0 && b != 0 ? 1 : 0; }
double ror_(double a, double b) { return a != 0 || b != 0 ? 1 : 0; }

// ---- comparisons ----------------------------------------------------------------------

struct Eq {
  // Each relation has two call forms: one takes two numbers, the other takes the signed outcome of
  // a string comparison and tests it against zero. One template can therefore serve both element
  // types.
  bool operator()(double a, double b) const { return a == b; }
  bool operator()(int c) const { return c == 0; }
};
struct Ne {
  bool operator()(double a, double b) const { return a != b; }
  bool operator()(int c) const { return c != 0; }
};
struct Lt {
  bool operator()(double a, double b) const { return a < b; }
  bool operator()(int c) const { return c < 0; }
};
struct Le {
  bool operator()(double a, double b) const { return a <= b; }
  bool operator()(int c) const { return c <= 0; }
};
struct Gt {
  bool operator()(double a, double b) const { return a > b; }
  bool operator()(int c) const { return c > 0; }
};
struct Ge {
  bool operator()(double a, double b) const { return a >= b; }
  bool operator()(int c) const { return c >= 0; }
};

// A new real 0/1 array of the shape of the rule, filled by test(kl, kr).
template <class T>
void colon_fill(T test) {
  tovi_shape s;
  if (!tovi_colon_shape(L(), R(), &s)) return;
  tovi_value *out = tovi_alloc("", TV_REAL, s.rows, s.cols);
  if (!out) return;
  double *o = tovi_reals(out);
  for (int32_t i = 0; i < s.rows; ++i) {
    if (vm_poll_step()) return tovi_discard(out);
    for (int32_t j = 0; j < s.cols; ++j)
      o[(size_t)i * (size_t)s.cols + (size_t)j] = test(s.li(i, j), s.ri(i, j)) ? 1 : 0;
  }
  (void)tovi_pop2_push(out);
}

template <class Rel>
void colon_compare(Rel rel) {
  const tovi_value *l = L(), *r = R();
  if (is_str(l) && is_str(r)) {
    return colon_fill([&](int64_t kl, int64_t kr) {
      // Both texts must be available at once for the comparison, so each side has a buffer of its
      // own.
      tovi_strbuf bl, br;
      return rel(tovi_str_compare(tovi_string_at(l, kl, &bl), tovi_string_at(r, kr, &br)));
    });
  }
  if (!is_real(l) || !is_real(r)) return fail(3253);
  // The truth is turned into 1.0 or 0.0, which lets colon_real treat the comparison like any other
  // real rule and overwrite a temporary operand with it.
  colon_real([rel](double a, double b) { return rel(a, b) ? 1.0 : 0.0; });
}

// Handles the types that have equality but no order, complex numbers and structs, and leaves
// strings and reals to colon_compare. Two pointers also end up there and are refused with 3253.
void colon_equal(bool negate) {
  const tovi_value *l = L(), *r = R();
  if (is_cplx(l) || is_cplx(r)) {
    if (is_str(l) || is_str(r)) return fail(3251);
    if (!is_numeric(l) || !is_numeric(r)) return fail(3253);
    return colon_fill([&](int64_t kl, int64_t kr) {
      double ar, ai, br, bi;
      tovi_complex_at(l, kl, &ar, &ai);
      tovi_complex_at(r, kr, &br, &bi);
      // When the real part is missing the whole element counts as missing, so equal missing real
      // parts are enough and the imaginary parts are not consulted.
      const bool eq = ar == br && (ai == bi || tovi_miss(ar));
      return eq != negate;
    });
  }
  if (l->eltype == TV_STRUCT || r->eltype == TV_STRUCT) {
    // A struct can be compared with a struct only. Any other partner gives 3259, except a complex
    // one, which was already refused above with 3253.
    if (l->eltype != r->eltype) return fail(3259);
    return colon_fill([&](int64_t kl, int64_t kr) {
      return tovi_struct_equal(tovi_slots(l)[kl], tovi_slots(r)[kr]) != negate;
    });
  }
  if (negate) colon_compare(Ne{});
  else colon_compare(Eq{});
}

// ---- whole comparisons ----------------------------------------------------------------

// Real 1 x 1 arrays: the truth written into a temporary operand, or a new
// scalar.
void truth_in_place(bool t) {
  // Whole comparisons leave their outcome in two places, in vm_truth and as a real scalar on the
  // stack. The caller has worked out t before the call, so overwriting an operand here loses
  // nothing.
  vm_truth = t ? 1 : 0;
  tovi_value *out = nullptr;
  if (tovi_reusable(L(), TV_REAL, 1, 1)) out = L();
  else if (tovi_reusable(R(), TV_REAL, 1, 1)) out = R();
  else if (!(out = tovi_alloc_scalar())) return;
  tovi_reals(out)[0] = vm_truth;
  tovi_pop2_keep(out);
}

void truth_new(bool t) {
  vm_truth = t ? 1 : 0;
  if (tovi_value *out = tovi_new_real(vm_truth)) (void)tovi_pop2_push(out);
}

void whole_equal(bool negate) {
  const tovi_value *l = L(), *r = R();
  if (either_function(l, r)) return;
  if (vm_poll_step()) return;
  if (real_scalar_array(l) && real_scalar_array(r))
    return truth_in_place((tovi_reals(l)[0] == tovi_reals(r)[0]) != negate);
  // The general route accepts any two types and shapes: a mismatch makes the values unequal and is
  // not an error, in contrast to the order relations below.
  truth_new(tovi_equal(l, r) != negate);
}

// The magnitude by which whole_order ranks an element when a complex operand is involved. The real
// operand of such a pair is ranked by absolute value as well, so -5 counts as greater than 3+0i.
double modulus_at(const tovi_value *v, int64_t k) {
  double re, im;
  tovi_complex_at(v, k, &re, &im);
  if (!is_cplx(v)) return tovi_miss(re) ? M : std::fabs(re);
  return math_hypot(re, im);
}

// The relation has to hold for every pair of elements, and the loops stop at the first pair that
// fails. So < is not the opposite of >=: for the rows 1 5 and 2 4, the pair 5, 4 defeats < and the
// pair 1, 2 defeats >=, and both are false.
template <class Rel>
void whole_order(Rel rel, bool empty_truth) {
  const tovi_value *l = L(), *r = R();
  if (either_function(l, r)) return;
  if (real_scalar_array(l) && real_scalar_array(r))
    return truth_in_place(rel(tovi_reals(l)[0], tovi_reals(r)[0]));
  if (vm_poll_step()) return;
  if (l->rows != r->rows || l->cols != r->cols) return fail(3200);
  const int64_t n = tovi_count(l);
  bool t = true;
  if (is_real(l) && is_real(r)) {
    for (int64_t k = 0; k < n && t; ++k) t = rel(tovi_real_at(l, k), tovi_real_at(r, k));
  } else if (is_str(l) || is_str(r)) {
    if (!is_str(l) || !is_str(r)) return fail(3250);
    for (int64_t k = 0; k < n && t; ++k) {
      tovi_strbuf bl, br;
      t = rel(tovi_str_compare(tovi_string_at(l, k, &bl), tovi_string_at(r, k, &br)));
    }
  } else if (!is_numeric(l) || !is_numeric(r)) {
    // Two pointers or two structs have matching types but no order, which gives 3012. Mixed types
    // give 3250.
    return fail(is_ref(l) && l->eltype == r->eltype ? 3012 : 3250);
  } else {
    for (int64_t k = 0; k < n && t; ++k) t = rel(modulus_at(l, k), modulus_at(r, k));
  }
  // With no elements t is still true from its initialisation, so the caller's choice replaces it:
  // false for < and >, true for <= and >=.
  truth_new(n == 0 ? empty_truth : t);
}

// ---- + and - --------------------------------------------------------------------------

void add_sub(bool sub) {
  tovi_value *l = L(), *r = R();
  if (either_function(l, r)) return;
  auto rule = sub ? tovi_rsub : tovi_radd;
  if (is_real(l) && is_real(r) && is_scalar(l) && is_scalar(r)) {
    // The result is computed before its place is chosen, since that place may be the storage of
    // either operand.
    const double x = rule(tovi_real_at(l, 0), tovi_real_at(r, 0));
    tovi_value *out = nullptr;
    if (tovi_reusable(l, TV_REAL, 1, 1)) out = l;
    else if (tovi_reusable(r, TV_REAL, 1, 1)) out = r;
    else if (!(out = tovi_alloc_scalar())) return;
    tovi_reals(out)[0] = x;
    return tovi_pop2_keep(out);
  }
  if (vm_poll_step()) return;
  if (l->rows != r->rows || l->cols != r->cols) return fail(3200);
  const int64_t n = tovi_count(l);
  if (is_real(l) && is_real(r)) {
    tovi_value *out = tovi_reusable(l, TV_REAL, l->rows, l->cols)   ? l
                      : tovi_reusable(r, TV_REAL, l->rows, l->cols) ? r
                                                                    : nullptr;
    if (!out && !(out = tovi_alloc("", TV_REAL, l->rows, l->cols))) return;
    double *o = tovi_reals(out);
    if (!tovi_is_view(l) && !tovi_is_view(r)) {
      const double *a = tovi_reals(l), *b = tovi_reals(r);
      // The two loops name their rule directly so that it can be inlined. Only the loop for views
      // calls it through the pointer.
      if (sub)
        for (int64_t k = 0; k < n; ++k) o[k] = tovi_rsub(a[k], b[k]);
      else
        for (int64_t k = 0; k < n; ++k) o[k] = tovi_radd(a[k], b[k]);
    } else {
      for (int64_t k = 0; k < n; ++k) o[k] = rule(tovi_real_at(l, k), tovi_real_at(r, k));
    }
    return tovi_pop2_keep(out);
  }
  if (is_str(l) || is_str(r)) {
    if (!is_str(l) || !is_str(r)) return fail(3250);
    // Strings can be joined by + but have no difference. A string paired with another type has
    // already failed with 3250.
    if (sub) return fail(3253);
    return tovi_str_concat_whole();
  }
  if (!is_numeric(l) || !is_numeric(r)) return fail(3012);
  tovi_value *out = nullptr;
  // Only a complex operand has room for both halves of the result. With one real and one complex
  // operand a new array is made.
  if (is_cplx(l) && is_cplx(r)) {
    if (l->refs == 1) out = l;
    else if (r->refs == 1) out = r;
  }
  const bool fresh = !out;
  if (fresh && !(out = tovi_alloc("", TV_COMPLEX, l->rows, l->cols))) return;
  double *o = tovi_reals(out);
  for (int64_t k = 0; k < n; ++k) {
    double ar, ai, br, bi;
    tovi_complex_at(l, k, &ar, &ai);
    tovi_complex_at(r, k, &br, &bi);
    double re = rule(ar, br), im;
    if (is_cplx(l) && is_cplx(r)) im = rule(ai, bi);
    else if (!sub) im = is_cplx(l) ? ai : bi;
    else im = is_cplx(l) ? ai : -bi;
    cfix(&re, &im);
    o[k] = re;
    o[n + k] = im;
  }
  tovi_pop2_keep(out);
}

// ---- * and # --------------------------------------------------------------------------

// A real array copy of a view operand (the product reads arrays only).
tovi_value *as_array(tovi_value *v, std::vector<tovi_value *> &made) {
  if (!tovi_is_view(v)) return v;
  tovi_value *c = tovi_alloc("", v->eltype, v->rows, v->cols);
  if (!c) return nullptr;
  made.push_back(c);
  if (tovi_copy_rect(c, 0, 0, v, 0, 0, v->rows, v->cols)) return nullptr;
  return c;
}

// s is the 1 x 1 operand and m the other one, whichever side they stood on. Two reals may reuse m
// for the result, while a complex factor on either side leads to a new complex array.
void scalar_times(tovi_value *s, tovi_value *m) {
  const int64_t n = tovi_count(m);
  if (is_real(s) && is_real(m)) {
    tovi_value *out = tovi_reusable(m, TV_REAL, m->rows, m->cols) ? m : nullptr;
    const bool fresh = !out;
    if (fresh && !(out = tovi_alloc("", TV_REAL, m->rows, m->cols))) return;
    const double x = tovi_real_at(s, 0);
    double *o = tovi_reals(out);
    const bool view = tovi_is_view(m);
    // The work is cut into blocks of 4096 elements so that polling stays out of the inner loops.
    // For n = 10000 the blocks have 4096, 4096 and 1808 elements. An array is charged by the
    // element, a view one step for each block.
    for (int64_t k0 = 0; k0 < n; k0 += 4096) {
      const int64_t k1 = std::min(n, k0 + 4096);
      if (tovi_poll_n(view ? 1 : k1 - k0)) {
        if (fresh) tovi_discard(out);
        return;
      }
      if (tovi_miss(x))
        std::fill(o + k0, o + k1, M);
      else if (view)
        for (int64_t k = k0; k < k1; ++k) o[k] = tovi_rmul(x, tovi_view_get_at(m, k));
      else
        for (int64_t k = k0; k < k1; ++k) o[k] = tovi_rmul(x, tovi_reals(m)[k]);
    }
    return tovi_pop2_keep(out);
  }
  tovi_value *out = tovi_alloc("", TV_COMPLEX, m->rows, m->cols);
  if (!out) return;
  double sr, si;
  tovi_complex_at(s, 0, &sr, &si);
  double *o = tovi_reals(out);
  for (int64_t k = 0; k < n; ++k) {
    if ((k & 4095) == 0 && tovi_poll_n(std::min<int64_t>(4096, n - k))) return tovi_discard(out);
    double mr, mi;
    tovi_complex_at(m, k, &mr, &mi);
    tovi_cmul(sr, si, mr, mi, &o[k], &o[n + k]);
  }
  (void)tovi_pop2_push(out);
}

// The product rows listed (rows of A without missing values), each sum
// formed in k order.  Four rows by four columns of P are kept in
// registers while k runs over a panel of B copied into contiguous memory;
// a k where the four elements of A are all zero adds nothing and is
// skipped.  The order of the additions is that of the plain i-k-j loop, so
// no bit of the result depends on the blocking.
constexpr int64_t MR = 4, NR = 8, KC = 256;

// Built for AVX2 as well where the processor has it (chosen at load time):
// wider vectors, the same separate multiplications and additions, so the
// same bits.
__attribute__((target_clones("avx2", "default"))) void kernel_block(const double *__restrict a0, const double *__restrict a1, const double *__restrict a2,
                  const double *__restrict a3, const double *__restrict panel, int64_t kc, bool first,
                  double *__restrict out[4]) {
  double acc[MR][NR];
  // first marks the opening block of k, where the sums start from zero because the result memory
  // has not been set yet. Later blocks pick up the partial sums stored in out by the one before.
  for (int64_t r = 0; r < MR; ++r)
    for (int64_t c = 0; c < NR; ++c) acc[r][c] = first ? 0.0 : out[r][c];
  for (int64_t k = 0; k < kc; ++k) {
    const double x[MR] = {a0[k], a1[k], a2[k], a3[k]};
    if (x[0] == 0 && x[1] == 0 && x[2] == 0 && x[3] == 0) continue;
    const double *b = panel + k * NR;
    for (int64_t r = 0; r < MR; ++r)
      for (int64_t c = 0; c < NR; ++c) acc[r][c] += x[r] * b[c];
  }
  for (int64_t r = 0; r < MR; ++r)
    for (int64_t c = 0; c < NR; ++c) out[r][c] = acc[r][c];
}

// One row of P over columns l0 to l1, the plain way.
void product_row(const double *a, const double *B, double *p, int64_t n, int64_t c2, int64_t l0,
                 int64_t l1) {
  std::fill(p + l0, p + l1, 0.0);
  for (int64_t k = 0; k < n; ++k) {
    const double x = a[k];
    if (x == 0) continue;
    const double *b = B + k * c2;
    for (int64_t l = l0; l < l1; ++l) p[l] += x * b[l];
  }
}

// Fills the listed rows of P and leaves the others untouched. A true return means that a poll
// stopped the work, and the caller then owns a partly unset P which it has to discard.
bool real_product_rows(const double *A, const double *B, double *P, int64_t n, int64_t c2,
                       const std::vector<int64_t> &rows) {
  // Columns covered by full panels: with c2 = 19 this is 16, and the last 3 columns go through
  // product_row at the end.
  const int64_t full = c2 / NR * NR;
  std::vector<double> panel((size_t)(n * NR));
  // The whole product is charged before any of it is computed, one group of rows at a time. With n
  // = 300 and 6 rows the charges are 4 * 301 = 1204 and 2 * 301 = 602 steps.
  for (size_t g = 0; g < rows.size(); g += MR)
    if (tovi_poll_n((int64_t)std::min<size_t>(MR, rows.size() - g) * (1 + n))) return true;
  for (int64_t l0 = 0; l0 < full; l0 += NR) {
    for (int64_t k = 0; k < n; ++k)
      for (int64_t c = 0; c < NR; ++c) panel[(size_t)(k * NR + c)] = B[k * c2 + l0 + c];
    // k in blocks whose part of the panel stays in the first-level cache;
    // each block continues the sums where the last one left them.
    const size_t groups = rows.size() / MR * MR;
    for (int64_t k0 = 0; k0 < n; k0 += KC) {
      // For n = 600 the blocks have 256, 256 and 88 steps, and only the one with k0 = 0 starts its
      // sums from zero.
      const int64_t kc = std::min(KC, n - k0);
      for (size_t g = 0; g < groups; g += MR) {
        double *out[4];
        for (int64_t r = 0; r < MR; ++r) out[r] = P + rows[g + (size_t)r] * c2 + l0;
        kernel_block(A + rows[g] * n + k0, A + rows[g + 1] * n + k0, A + rows[g + 2] * n + k0,
                     A + rows[g + 3] * n + k0, panel.data() + k0 * NR, kc, k0 == 0, out);
      }
    }
    // With an inner dimension of 0 the kernel is not called at all, so the zeros of an empty sum
    // have to be written here.
    if (n == 0)
      for (size_t g = 0; g < groups; ++g) std::fill(P + rows[g] * c2 + l0, P + rows[g] * c2 + l0 + NR, 0.0);
    size_t g = groups;
    for (; g < rows.size(); ++g) product_row(A + rows[g] * n, B, P + rows[g] * c2, n, c2, l0, l0 + NR);
  }
  if (full < c2)
    for (int64_t i : rows) product_row(A + i * n, B, P + i * c2, n, c2, full, c2);
  return false;
}

void real_product(const tovi_value *a, const tovi_value *b) {
  const int64_t r1 = a->rows, n = a->cols, c2 = b->cols;
  const double *A = tovi_reals(a), *B = tovi_reals(b);
  tovi_value *out = tovi_alloc("", TV_REAL, a->rows, b->cols);
  if (!out) return;
  double *P = tovi_reals(out);
  // A row times a column yields one number, which is summed directly without any lists or panels.
  // The first missing value on either side settles the result, and with n = 0 the sum stays 0.
  if (r1 == 1 && c2 == 1) {
    double sum = 0;
    for (int64_t k = 0; k < n; ++k) {
      if (tovi_miss(A[k]) || tovi_miss(B[k])) {
        sum = M;
        break;
      }
      sum += A[k] * B[k];
    }
    P[0] = tovi_fin(sum);
    (void)tovi_pop2_push(out);
    return;
  }
  std::vector<int64_t> rows;
  rows.reserve((size_t)r1);
  for (int64_t i = 0; i < r1; ++i) {
    const double *ai = A + i * n;
    // A row of A with a missing value makes its whole result row missing. It is filled now and
    // left out of the list, so that the missing value does not enter any sum.
    if (std::any_of(ai, ai + n, tovi_miss)) std::fill(P + i * c2, P + (i + 1) * c2, M);
    else rows.push_back(i);
  }
  if (real_product_rows(A, B, P, n, c2, rows)) return tovi_discard(out);
  // Columns of B with a missing value, found row by row for the cache.
  std::vector<char> miss_col((size_t)c2, 0);
  for (int64_t k = 0; k < n; ++k)
    for (int64_t l = 0; l < c2; ++l) miss_col[(size_t)l] |= tovi_miss(B[k * c2 + l]);
  if (tovi_poll_n(c2)) return tovi_discard(out);
  // Missing values in B did take part in the sums, so their columns are overwritten afterwards.
  // This has to follow real_product_rows, which would otherwise write over the marks.
  for (int64_t i = 0; i < r1; ++i)
    for (int64_t l = 0; l < c2; ++l)
      if (miss_col[(size_t)l]) P[i * c2 + l] = M;
  const int64_t total = r1 * c2;
  for (int64_t k = 0; k < total; ++k) P[k] = tovi_fin(P[k]);
  (void)tovi_pop2_push(out);
}

// The product when at least one side is complex. It uses the plain i-k-j loop, and a real operand
// has a null pointer for its imaginary parts, which the branches below do not touch.
void complex_product(const tovi_value *a, const tovi_value *b) {
  const int64_t r1 = a->rows, n = a->cols, c2 = b->cols;
  const int64_t na = tovi_count(a), nb = tovi_count(b);
  const bool ca = is_cplx(a), cb = is_cplx(b);
  const double *Ar = tovi_reals(a), *Ai = ca ? Ar + na : nullptr;
  const double *Br = tovi_reals(b), *Bi = cb ? Br + nb : nullptr;
  tovi_value *out = tovi_alloc("", TV_COMPLEX, a->rows, b->cols);
  if (!out) return;
  const int64_t np = tovi_count(out);
  double *Pr = tovi_reals(out), *Pi = Pr + np;
  for (int64_t i = 0; i < r1; ++i) {
    if (tovi_poll_n(1)) return tovi_discard(out);
    double *pr = Pr + i * c2, *pi = Pi + i * c2;
    // Only the real parts are tested: a missing complex element has both parts missing, so one
    // test is enough. The same holds for the columns of B further down.
    if (std::any_of(Ar + i * n, Ar + (i + 1) * n, tovi_miss)) {
      std::fill(pr, pr + c2, M);
      std::fill(pi, pi + c2, M);
      continue;
    }
    std::fill(pr, pr + c2, 0.0);
    std::fill(pi, pi + c2, 0.0);
    for (int64_t k = 0; k < n; ++k) {
      if (tovi_poll_n(1)) return tovi_discard(out);
      const double xr = Ar[i * n + k], xi = ca ? Ai[i * n + k] : 0;
      if (xr == 0 && xi == 0) continue;
      const double *br = Br + k * c2, *bi = cb ? Bi + k * c2 : nullptr;
      for (int64_t l = 0; l < c2; ++l) {
        if (ca && cb) {
          pr[l] += xr * br[l] - xi * bi[l];
          pi[l] += xi * br[l] + xr * bi[l];
        } else if (ca) {
          pr[l] += xr * br[l];
          pi[l] += xi * br[l];
        } else {
          pr[l] += xr * br[l];
          pi[l] += xr * bi[l];
        }
      }
    }
  }
  for (int64_t l = 0; l < c2; ++l) {
    bool miss = false;
    for (int64_t k = 0; k < n && !miss; ++k) miss = tovi_miss(Br[k * c2 + l]);
    if (tovi_poll_n(n)) return tovi_discard(out);
    if (miss)
      for (int64_t i = 0; i < r1; ++i) Pr[i * c2 + l] = Pi[i * c2 + l] = M;
  }
  // tovi_fin serves purely as a test here. Elements that pass keep their sums, and if either part
  // fails both become missing, so no element is left half missing.
  for (int64_t k = 0; k < np; ++k)
    if (tovi_miss(tovi_fin(Pr[k])) || tovi_miss(tovi_fin(Pi[k]))) Pr[k] = Pi[k] = M;
  (void)tovi_pop2_push(out);
}

}  // namespace

// ---- whole and deep equality ----------------------------------------------------------

bool tovi_equal(const tovi_value *x, const tovi_value *y) {
  if (x->rows != y->rows || x->cols != y->cols) return false;
  const int64_t n = tovi_count(x);
  if (is_real(x) && is_real(y)) {
    if (!tovi_is_view(x) && !tovi_is_view(y))
      return std::equal(tovi_reals(x), tovi_reals(x) + n, tovi_reals(y));
    for (int64_t k = 0; k < n; ++k)
      if (tovi_real_at(x, k) != tovi_real_at(y, k)) return false;
    return true;
  }
  if (is_numeric(x) && is_numeric(y)) {
    for (int64_t k = 0; k < n; ++k) {
      double ar, ai, br, bi;
      tovi_complex_at(x, k, &ar, &ai);
      tovi_complex_at(y, k, &br, &bi);
      if (ar != br) return false;
      if (is_cplx(x) && is_cplx(y)) {
        if (ai != bi) return false;
      } else {
        // A complex element equals a real one when its imaginary part is zero, so 3+0i equals 3. A
        // missing imaginary part is accepted as well, since the real parts were found equal just
        // before.
        const double im = is_cplx(x) ? ai : bi;
        if (im != 0 && !tovi_miss(im)) return false;
      }
    }
    return true;
  }
  if (x->eltype != y->eltype) return false;
  if (is_str(x)) {
    for (int64_t k = 0; k < n; ++k) {
      tovi_strbuf bx, by;
      if (tovi_str_compare(tovi_string_at(x, k, &bx), tovi_string_at(y, k, &by)) != 0) return false;
    }
    return true;
  }
  // Pointers are equal when they point to the same object. The contents of two different targets
  // are not compared, unlike those of structs.
  if (x->eltype == TV_POINTER) return std::equal(tovi_slots(x), tovi_slots(x) + n, tovi_slots(y));
  if (x->eltype == TV_STRUCT) {
    for (int64_t k = 0; k < n; ++k)
      if (!tovi_struct_equal(tovi_slots(x)[k], tovi_slots(y)[k])) return false;
    return true;
  }
  return false;
}

// Compares two struct instances slot by slot. The same instance, or two nulls, is equal without
// looking inside. A single null, in the instances or in a pair of slots, makes them unequal, while
// two empty slots match.
bool tovi_struct_equal(const tovi_value *s, const tovi_value *t) {
  if (s == t) return true;
  if (!s || !t) return false;
  const int64_t n = tovi_count(s);
  if (n != tovi_count(t)) return false;
  for (int64_t k = 0; k < n; ++k) {
    const tovi_value *a = tovi_slots(s)[k], *b = tovi_slots(t)[k];
    if (!a && !b) continue;
    if (!a || !b || !tovi_equal(a, b)) return false;
  }
  return true;
}

// ---- the instructions -----------------------------------------------------------------

// A scalar rule as a lambda, so that the kernels inline it (a function
// pointer would keep their loops from being vectorised).
#define L2(f) [](double a, double b) { return f(a, b); }

void op_colon_add() {
  // Concatenation needs strings on both sides. A single string goes on to colon_numeric, which
  // refuses it with 3251.
  if (is_str(L()) && is_str(R())) return tovi_str_concat_colon();
  colon_numeric(L2(tovi_radd), complex_by_parts<tovi_radd>);
}
void op_colon_sub() { colon_numeric(L2(tovi_rsub), complex_by_parts<tovi_rsub>); }
void op_colon_mul() {
  if (is_str(L()) || is_str(R())) return tovi_str_repeat_colon();
  colon_numeric(L2(tovi_rmul), [](double a, double b, double c, double d, double *re, double *im) {
    tovi_cmul(a, b, c, d, re, im);
  });
}
void op_colon_div() {
  colon_numeric(L2(tovi_rdiv), [](double a, double b, double c, double d, double *re, double *im) {
    tovi_cdiv(a, b, c, d, re, im);
  });
}
void op_colon_pow() {
  colon_numeric(L2(tovi_rpow), [](double a, double b, double c, double d, double *re, double *im) {
    tovi_cpow(a, b, c, d, re, im);
  });
}
void op_colon_and() { colon_real(L2(rand_)); }
void op_colon_or() { colon_real(L2(ror_)); }

void op_colon_eq() { colon_equal(false); }
void op_colon_ne() { colon_equal(true); }
void op_colon_lt() { colon_compare(Lt{}); }
void op_colon_le() { colon_compare(Le{}); }
void op_colon_gt() { colon_compare(Gt{}); }
void op_colon_ge() { colon_compare(Ge{}); }

void op_eq() { whole_equal(false); }
void op_ne() { whole_equal(true); }
void op_lt() { whole_order(Lt{}, false); }
void op_le() { whole_order(Le{}, true); }
void op_gt() { whole_order(Gt{}, false); }
void op_ge() { whole_order(Ge{}, true); }

void op_add() { add_sub(false); }
void op_sub() { add_sub(true); }

void op_mul() {
  // The operator's name is in vm_builtin_name while the work runs. Success clears it at the end,
  // and an error leaves it set next to vm_status.
  vm_builtin_name = "*";
  tovi_value *a = L(), *b = R();
  if (either_function(a, b)) return;
  if (real_scalar_array(a) && real_scalar_array(b)) {
    tovi_value *out = tovi_new_real(tovi_rmul(tovi_reals(a)[0], tovi_reals(b)[0]));
    if (!out) return;
    (void)tovi_pop2_push(out);
  } else if (is_str(a) || is_str(b)) {
    if (!is_real(a) && !is_real(b)) return fail(3251);
    if (!tovi_str_repeat_whole()) return;
  } else if (!is_numeric(a) || !is_numeric(b)) {
    return fail(3251);
  } else if (is_scalar(a) || is_scalar(b)) {
    scalar_times(is_scalar(a) ? a : b, is_scalar(a) ? b : a);
  } else if (a->cols != b->rows) {
    return fail(3200);
  } else {
    std::vector<tovi_value *> made;
    const tovi_value *aa = as_array(a, made), *bb = aa ? as_array(b, made) : nullptr;
    if (bb) {
      if (is_real(aa) && is_real(bb)) real_product(aa, bb);
      else complex_product(aa, bb);
    }
    // The products read the copies but do not put them on the stack, so they are freed here
    // whether the product succeeded or not.
    for (tovi_value *c : made) tovi_free_value(c);
  }
  if (vm_status == 0) vm_builtin_name = nullptr;
}

void op_kron() {
  vm_builtin_name = "#";
  const tovi_value *a = L(), *b = R();
  if (either_function(a, b)) return;
  if (tovi_is_view(a) || tovi_is_view(b)) return fail(3103);
  if (!is_numeric(a) || !is_numeric(b)) return fail(3251);
  const bool cplx = is_cplx(a) || is_cplx(b);
  const int64_t r1 = a->rows, c1 = a->cols, r2 = b->rows, c2 = b->cols;
  tovi_value *out = tovi_alloc_shape(cplx ? TV_COMPLEX : TV_REAL, r1 * r2, c1 * c2);
  if (!out) return;
  double *o = tovi_reals(out);
  const int64_t np = tovi_count(out), width = c1 * c2;
  for (int64_t i = 0; i < r1; ++i)
    for (int64_t j = 0; j < c1; ++j) {
      double ar, ai;
      tovi_complex_at(a, i * c1 + j, &ar, &ai);
      for (int64_t k = 0; k < r2; ++k)
        for (int64_t l = 0; l < c2; ++l) {
          // Each element of a is replaced by a block the size of b. For a 2 x 2 and a 3 x 3
          // operand width is 6, and i = 1, j = 0, k = 2, l = 1 gives (3 + 2) * 6 + 0 + 1 = 31,
          // that is row 5, column 1.
          const int64_t at = (i * r2 + k) * width + j * c2 + l;
          double br, bi;
          tovi_complex_at(b, k * c2 + l, &br, &bi);
          if (cplx) tovi_cmul(ar, ai, br, bi, &o[at], &o[np + at]);
          else o[at] = tovi_rmul(ar, br);
        }
    }
  (void)tovi_pop2_push(out);
  vm_builtin_name = nullptr;
}

// ---- / and ^ --------------------------------------------------------------------------

namespace {

// A new scalar result of / or ^, with its one poll step.
void push_scalar_result(bool cplx, double re, double im) {
  tovi_value *out = cplx ? tovi_alloc("", TV_COMPLEX, 1, 1) : tovi_alloc_scalar();
  if (!out) return;
  tovi_reals(out)[0] = re;
  if (cplx) tovi_reals(out)[1] = im;
  // The operands are still on the stack at this point, so if the poll stops the run it is enough
  // to discard the new scalar. The name then stays set.
  if (vm_poll_step()) return tovi_discard(out);
  (void)tovi_pop2_push(out);
  vm_builtin_name = nullptr;
}

}  // namespace

void op_div() {
  vm_builtin_name = "/";
  const tovi_value *a = L(), *b = R();
  if (either_function(a, b)) return;
  // The shape of the divisor is checked before its type, so a 2 x 1 string gives 3204 and not
  // 3251.
  if (!is_scalar(b)) return fail(3204);
  if (!is_numeric(a) || !is_numeric(b)) return fail(3251);
  if (is_scalar(a)) {
    if (is_real(a) && is_real(b)) return push_scalar_result(false, tovi_rdiv(tovi_real_at(a, 0), tovi_real_at(b, 0)), 0);
    double ar, ai, br, bi, re, im;
    tovi_complex_at(a, 0, &ar, &ai);
    tovi_complex_at(b, 0, &br, &bi);
    tovi_cdiv(ar, ai, br, bi, &re, &im);
    return push_scalar_result(true, re, im);
  }
  // An array divided by a scalar is the element-wise division. The name is cleared while that runs
  // and set again only if it failed, so success ends with no name, as on the scalar route.
  vm_builtin_name = nullptr;
  op_colon_div();
  if (vm_status != 0) vm_builtin_name = "/";
}

void op_pow() {
  vm_builtin_name = "^";
  const tovi_value *a = L(), *b = R();
  if (either_function(a, b)) return;
  // Unlike division, the power has no element-wise route for arrays: both operands must be 1 x 1.
  if (!is_scalar(a) || !is_scalar(b)) return fail(3204);
  if (!is_numeric(a) || !is_numeric(b)) return fail(3251);
  if (is_real(a) && is_real(b)) return push_scalar_result(false, tovi_rpow(tovi_real_at(a, 0), tovi_real_at(b, 0)), 0);
  double ar, ai, br, bi, re, im;
  tovi_complex_at(a, 0, &ar, &ai);
  tovi_complex_at(b, 0, &br, &bi);
  tovi_cpow(ar, ai, br, bi, &re, &im);
  push_scalar_result(true, re, im);
}

// ---- logic and the one-operand operators ----------------------------------------------

namespace {

// The truth of a scalar operand of & and |, or -1 (3250) for a type
// without one.
int scalar_truth(const tovi_value *v) {
  if (is_real(v)) return tovi_real_at(v, 0) != 0;
  if (is_ref(v) && !tovi_is_view(v)) return tovi_slots(v)[0] != nullptr;
  vm_status = 3250;
  return -1;
}

void logic(bool is_and) {
  vm_builtin_name = is_and ? "&" : "|";
  tovi_value *l = L(), *r = R();
  if (either_function(l, r)) return;
  if (!is_scalar(l) || !is_scalar(r)) return fail(3204);
  const int a = scalar_truth(l);
  if (a < 0) return;
  // There is no short cut: the right operand is examined even when the left one decides the
  // result, so a zero & a string still fails with 3250.
  const int b = scalar_truth(r);
  if (b < 0) return;
  const double t = is_and ? (a && b) : (a || b);
  tovi_value *out = nullptr;
  if (tovi_reusable(l, TV_REAL, 1, 1)) out = l;
  else if (tovi_reusable(r, TV_REAL, 1, 1)) out = r;
  else if (!(out = tovi_alloc_scalar())) return;
  tovi_reals(out)[0] = t;
  tovi_pop2_keep(out);
  vm_builtin_name = nullptr;
}

// Puts a one-operand result on the top in place of its operand.
void replace_top(tovi_value *out) {
  // An operator that worked in place hands back the operand itself, which is already where it
  // belongs. Replacing it by itself is avoided.
  if (out != *vm_top) vm_replace(1, out);
}

}  // namespace

void op_and() { logic(true); }
void op_or() { logic(false); }

void op_not() {
  tovi_value *v = *vm_top;
  if (tovi_is_function(v)) return fail(3102);
  if (!is_real(v)) return fail(3253);
  tovi_value *out = tovi_reusable(v, TV_REAL, v->rows, v->cols) ? v : tovi_alloc("", TV_REAL, v->rows, v->cols);
  if (!out) return;
  const int64_t n = tovi_count(v);
  double *o = tovi_reals(out);
  for (int64_t k = 0; k < n; ++k) o[k] = tovi_real_at(v, k) == 0 ? 1 : 0;
  replace_top(out);
  (void)vm_poll_step();
}

void op_neg() {
  tovi_value *v = *vm_top;
  if (tovi_is_function(v)) return fail(3102);
  if (!is_numeric(v)) return fail(3251);
  tovi_value *out = tovi_reusable(v, v->eltype, v->rows, v->cols) ? v : tovi_alloc("", v->eltype, v->rows, v->cols);
  if (!out) return;
  // A complex array has two doubles for each element, and one loop negates both halves.
  const int64_t n = tovi_count(v) * (is_cplx(v) ? 2 : 1);
  double *o = tovi_reals(out);
  for (int64_t k = 0; k < n; ++k) {
    const double x = tovi_is_view(v) ? tovi_view_get_at(v, k) : tovi_reals(v)[k];
    // Missing values are passed on as they are, because a change of sign would turn the marker
    // into a different number.
    o[k] = tovi_miss(x) ? M : -x;
  }
  replace_top(out);
  (void)vm_poll_step();
}

void op_transpose() {
  tovi_value *v = *vm_top;
  if (tovi_is_function(v)) return fail(3102);
  const int64_t n = tovi_count(v);
  const bool cplx = is_cplx(v);
  // The transpose of a complex matrix is the conjugate one: each of the three complex routes moves
  // the elements and then turns the sign of the imaginary parts, leaving missing ones alone.
  auto conj = [](double *im, int64_t count) {
    for (int64_t k = 0; k < count; ++k)
      if (!tovi_miss(im[k])) im[k] = -im[k];
  };
  // A single row and a single column have the same order in memory, so exchanging the dimensions
  // is enough. This changes the value itself and therefore requires that nothing else refers to
  // it.
  if (v->refs == 1 && !tovi_is_view(v) && (v->rows == 1 || v->cols == 1)) {
    std::swap(v->rows, v->cols);
    if (cplx) conj(tovi_reals(v) + n, n);
    return;
  }
  if (v->refs == 1 && !tovi_is_view(v) && v->rows == v->cols) {
    const int64_t d = v->rows;
    if (!cplx && vm_poll_step()) return;
    const int planes = cplx ? 2 : 1;
    for (int p = 0; p < planes; ++p) {
      // Elements are exchanged as raw 64-bit words, so numbers, strings and pointers can share
      // this loop, and moving them within the array changes no ownership. Each pair is swapped
      // once, from below the diagonal: with d = 3, i = 2 and j = 0 exchange words 6 and 2.
      uint64_t *x = static_cast<uint64_t *>(v->data) + p * n;
      for (int64_t i = 1; i < d; ++i)
        for (int64_t j = 0; j < i; ++j) std::swap(x[i * d + j], x[j * d + i]);
    }
    if (cplx) conj(tovi_reals(v) + n, n);
    return;
  }
  tovi_value *out = tovi_alloc("", v->eltype, v->cols, v->rows);
  if (!out) return;
  const int64_t r = v->rows, c = v->cols;
  if (tovi_is_view(v)) {
    for (int32_t i = 0; i < v->rows; ++i)
      for (int32_t j = 0; j < v->cols; ++j)
        if (tovi_elem_copy(out, j, i, v, i, j)) return tovi_discard(out);
  } else if (is_numeric(v)) {
    const double *x = tovi_reals(v);
    double *o = tovi_reals(out);
    for (int p = 0; p < (cplx ? 2 : 1); ++p)
      for (int64_t i = 0; i < r; ++i)
        for (int64_t j = 0; j < c; ++j) o[p * n + j * r + i] = x[p * n + i * c + j];
    if (cplx) conj(o + n, n);
  } else if (is_str(v)) {
    for (int64_t i = 0; i < r; ++i)
      for (int64_t j = 0; j < c; ++j) {
        const tovi_cstr *s = tovi_strs(v)[i * c + j];
        // The operand keeps its strings, so the result gets its own through tovi_str_set. A null
        // entry stands for the empty string.
        if (tovi_str_set(tovi_strs(out), j * r + i, s ? s->text : "", tovi_cstr_len(s)))
          return tovi_discard(out);
      }
  } else if (is_ref(v)) {
    for (int64_t i = 0; i < r; ++i)
      for (int64_t j = 0; j < c; ++j) tovi_ptr_set(tovi_slots(out), j * r + i, tovi_slots(v)[i * c + j]);
  } else {
    tovi_discard(out);
    return fail(3999);
  }
  vm_replace(1, out);
}

// ---- joins and ranges -----------------------------------------------------------------

namespace {

// The element type of a join, or -99 with status 3250.
int16_t join_type(const tovi_value *l, const tovi_value *r) {
  // Joining real with complex widens the result to complex. Other types have to be the same on
  // both sides, and -99 tells join that the status is already set.
  if (is_numeric(l) && is_numeric(r)) return is_cplx(l) || is_cplx(r) ? TV_COMPLEX : TV_REAL;
  if (l->eltype == r->eltype && (is_str(l) || is_ref(l))) return l->eltype;
  vm_status = 3250;
  return -99;
}

// One operand into the block of the result at (dr, dc).  Struct elements
// are shared, not copied: the joined matrix holds the same instances.
bool join_copy(tovi_value *out, int32_t dr, int32_t dc, const tovi_value *src) {
  if (is_ref(out)) return tovi_copy_pointer_rect(out, dr, dc, src, 0, 0, src->rows, src->cols);
  // A real block as wide as the result is contiguous in it and is copied in one go: at dr = 2 in a
  // result with 3 columns it begins at element 6. Empty blocks skip the memcpy.
  if (out->eltype == TV_REAL && !tovi_is_view(src) && dc == 0 && src->cols == out->cols) {
    if (tovi_count(src) > 0)
      memcpy(tovi_reals(out) + (size_t)dr * (size_t)out->cols, src->data, (size_t)tovi_count(src) * 8);
    return false;
  }
  return tovi_copy_rect(out, dr, dc, src, 0, 0, src->rows, src->cols);
}

void join(bool rows_join) {
  const tovi_value *l = L(), *r = R();
  if (tovi_is_function(l) || tovi_is_function(r)) return fail(3102);
  // The side along which the operands meet must match even if one of them is empty, so joining 0 x
  // 0 to 2 x 2 fails with 3200.
  if (rows_join ? l->rows != r->rows : l->cols != r->cols) return fail(3200);
  const int16_t t = join_type(l, r);
  if (t == -99) return;
  const int64_t rows = rows_join ? l->rows : (int64_t)l->rows + r->rows;
  const int64_t cols = rows_join ? (int64_t)l->cols + r->cols : l->cols;
  tovi_value *out = tovi_alloc_shape(t, rows, cols);
  if (!out) return;
  if (join_copy(out, 0, 0, l) ||
      join_copy(out, rows_join ? 0 : l->rows, rows_join ? l->cols : 0, r))
    return tovi_discard(out);
  (void)tovi_pop2_push(out);
}

void range(bool as_row) {
  vm_builtin_name = as_row ? ".." : "::";
  const tovi_value *l = L(), *r = R();
  if (vm_poll_step()) return;
  if (either_function(l, r)) return;
  if (!is_real(l) || !is_real(r)) return fail(3253);
  if (!is_scalar(l) || !is_scalar(r)) return fail(3204);
  // Both bounds are copied out before the operands are dropped, because l and r must not be used
  // after that.
  const double a = tovi_real_at(l, 0), b = tovi_real_at(r, 0);
  vm_drop_n(2);
  if (tovi_miss(a) || tovi_miss(b) || a == b) {
    if (tovi_push_real(tovi_miss(a) || tovi_miss(b) ? M : b)) vm_builtin_name = nullptr;
    return;
  }
  const double d = b - a;
  // Keeps the difference within what the conversion to an integer and the change of sign below can
  // represent.
  if (d > 2147483647.0 || d <= -2147483648.0) return fail(3300);
  // The conversion cuts off the fraction, so the range stops before passing b: from 1 to 3.5 d is
  // 2.5, n is 2, and the elements are 1, 2, 3. Downwards from 5 to 2, n becomes 3 with step -1 and
  // gives 5, 4, 3, 2.
  int64_t n = (int64_t)d;
  double step = 1;
  if (n < 0) {
    n = -n;
    step = -1;
  }
  tovi_value *out = as_row ? tovi_alloc_shape(TV_REAL, 1, n + 1) : tovi_alloc_shape(TV_REAL, n + 1, 1);
  if (!out) return;
  double *o = tovi_reals(out), x = a;
  for (int64_t k = 0; k <= n; ++k, x += step) o[k] = x;
  if (vm_push(out)) vm_builtin_name = nullptr;
}

}  // namespace

void op_row_join() { join(true); }
void op_col_join() { join(false); }
void op_range_row() { range(true); }
void op_range_col() { range(false); }
