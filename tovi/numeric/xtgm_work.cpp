// Mixed-model working quantities.  Row ranges, components, levels and the
// pointed-to matrices are checked against their sizes first (3200, 3300
// for a component or level number outside its range, 3010 for a null
// pointer); missing values are not tested and go through the arithmetic.
#include "tovi/numeric/xtgm_work.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/core/cells.h"
#include "engine/expr/mathfuncs.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/kernargs.h"
#include "tovi/numeric/svydesign.h"

namespace {

// Computes working quantities for models whose mean is logistic or, for any other family name,
// exponential. One built-in rescales a design and its residuals in place, one returns a penalized
// log-likelihood contribution, and one builds a coefficient vector from linked factor matrices.
// The first two read the family the same way: a missing first denominator selects the Bernoulli
// form. The argument helpers chain so that the first failure sets the status and later tests are
// skipped.
bool with_cols1(bool ok, const tovi_value *v) {
  if (ok && v->cols != 1) vm_status = 3203;
  return ok && v->cols == 1;
}
// ok carries the result of the type check, and the shape is looked at only when that passed, so an
// earlier status is not overwritten.
bool with_rows1(bool ok, const tovi_value *v) {
  if (ok && v->rows != 1) vm_status = 3202;
  return ok && v->rows == 1;
}
// A family name: value, array, string, 1 x 1.
bool family_arg(const tovi_value *v) {
  return !tovi_require_matrix(v) && !tovi_require_array(v) && !tovi_require_string(v) &&
         !tovi_require_scalar(v);
}
// The length is compared first, so memcmp never reads beyond a shorter name. The match is exact,
// including case.
bool is_logistic(const tovi_value *v) {
  const tovi_cstr *s = tovi_strs(v)[0];
  return tovi_cstr_len(s) == 8 && memcmp(s->text, "logistic", 8) == 0;
}
bool pointer_col(const tovi_value *v) {
  if (tovi_require_matrix(v)) return false;
  if (v->eltype != TV_POINTER) return vm_status = 3257, false;
  if (v->cols != 1) return vm_status = 3203, false;
  return true;
}

inline double get(const tovi_value *v, int64_t i, int64_t j) {
  return tovi_is_view(v) ? tovi_view_get(v, (int32_t)i, (int32_t)j) : tovi_reals(v)[i * v->cols + j];
}
inline double at(const tovi_value *v, int64_t i, int64_t j) { return tovi_reals(v)[i * v->cols + j]; }

// Data rows r0 .. r1 (from 1) lie in every matrix of `rows` rows.
inline bool range_fits(int64_t r0, int64_t r1, int64_t rows) { return r1 < r0 || (r0 >= 1 && r1 <= rows); }

// The mean and the square root of the variance function.
struct family_kind {
  // bernoulli is set only together with logistic; logistic without it means binomial counts with a
  // denominator for each row.
  bool logistic, bernoulli;
};
// The exponential mean equals its variance. For the logistic forms the variance is mu * (1 - mu /
// n), with n = 1 for Bernoulli: eta = 0 and n = 10 give mu = 5 and sd = sqrt(2.5). n is not read
// outside the binomial case.
void mu_and_sd(const family_kind &f, double eta, double n, double *mu, double *sd) {
  if (!f.logistic) {
    *mu = math_exp(eta);
    *sd = math_sqrt(*mu);
  } else if (f.bernoulli) {
    *mu = math_invlogit(eta);
    *sd = math_sqrt(*mu * (1 - *mu));
  } else {
    *mu = math_invlogit(eta) * n;
    *sd = math_sqrt(*mu * (1 - *mu / n));
  }
}

}  // namespace

// Takes the first count rows of Zaug as the design for data rows r0 to r1, multiplies their
// columns but the last by sd, and puts the standardized residual in the last. The scaling is in
// place, so a second call on the same rows would scale them again. Rows below count are untouched.
void tovi_bi_i_xtgm_get_mu_and_V(int) {
  vm_builtin_name = "i_xtgm_get_mu_and_V()";
  tovi_value *Zaug = tovi_arg(8, 0);
  const tovi_value *y = tovi_arg(8, 3), *XB = tovi_arg(8, 4), *off = tovi_arg(8, 5), *fam = tovi_arg(8, 6),
                   *den = tovi_arg(8, 7);
  if (!kern_real_array(Zaug) || !kern_real_scalar(tovi_arg(8, 1)) || !kern_real_scalar(tovi_arg(8, 2)) || !kern_real_value(y) ||
      !kern_real_array(XB) || !with_cols1(kern_real_array(off), off) || !family_arg(fam) ||
      !with_cols1(kern_real_array(den), den))
    return;
  const int64_t r0 = kern_scalar_of(tovi_arg(8, 1)), r1 = kern_scalar_of(tovi_arg(8, 2));
  if (r0 == INT64_MIN || r1 == INT64_MIN) return (void)(vm_status = 3300);
  const int64_t count = r1 >= r0 ? r1 - r0 + 1 : 0, n = Zaug->cols;
  family_kind f{is_logistic(fam), false};
  // Checked before the family form is settled, which depends on the first denominator.
  if (f.logistic && den->rows == 0 && count > 0) return (void)(vm_status = 3200);
  f.bernoulli = f.logistic && den->rows > 0 && tovi_reals(den)[0] >= sys_missing;
  // off and Zaug are indexed from the start of the range and need count rows; y, XB and the
  // binomial denominators are indexed by data row and must reach r1.
  if (count > 0 && (!range_fits(r0, r1, y->rows) || !range_fits(r0, r1, XB->rows) || y->cols < 1 ||
                    XB->cols < 1 || off->rows < count || Zaug->rows < count || n < 1 ||
                    (f.logistic && !f.bernoulli && den->rows < r1)))
    return (void)(vm_status = 3200);
  double *z = tovi_reals(Zaug);
  for (int64_t i = 0; i < count; ++i) {
    const int64_t t = r0 - 1 + i;
    const double eta = at(XB, t, 0) + tovi_reals(off)[i];
    double mu, sd;
    mu_and_sd(f, eta, f.logistic && !f.bernoulli ? tovi_reals(den)[t] : 1, &mu, &sd);
    double *row = z + i * n;
    for (int64_t j = 0; j + 1 < n; ++j) row[j] *= sd;
    // With eta = 0, y = 1 and the Bernoulli form, mu and sd are both 0.5, so the design cells are
    // halved and this cell becomes 1.
    row[n - 1] = (get(y, t, 0) - mu) / sd;
  }
  (void)tovi_return_void(8);
}

// Returns component k's share of a log-likelihood, less half the squared length of A times u. The
// share is y times the component's part of the linear predictor; the term that needs the whole
// predictor is taken off only when k == n.
void tovi_bi_i_xtgm_get_G(int) {
  vm_builtin_name = "i_xtgm_get_G()";
  const tovi_value *y = tovi_arg(11, 0), *off = tovi_arg(11, 1), *XB = tovi_arg(11, 2), *u = tovi_arg(11, 3);
  const tovi_value *A = tovi_arg(11, 8), *fam = tovi_arg(11, 9), *den = tovi_arg(11, 10);
  if (!with_cols1(kern_real_value(y), y) || !with_cols1(kern_real_array(off), off) || !kern_real_array(XB) ||
      !with_cols1(kern_real_array(u), u))
    return;
  for (int a : {4, 5, 6, 7})
    if (!kern_real_scalar(tovi_arg(11, a))) return;
  if (!family_arg(fam) || !with_cols1(kern_real_array(den), den)) return;
  // The factor is read as a square matrix over u.
  if (!kern_real_array(A)) return;
  // A may be smaller than u is long; the leading entries of u are then used.
  if (A->rows != A->cols || A->cols > u->rows) return (void)(vm_status = 3200);
  const int64_t r0 = kern_scalar_of(tovi_arg(11, 4)), r1 = kern_scalar_of(tovi_arg(11, 5));
  const int64_t n = kern_scalar_of(tovi_arg(11, 6)), k = kern_scalar_of(tovi_arg(11, 7));
  if (r0 == INT64_MIN || r1 == INT64_MIN || n == INT64_MIN || k < 1 || k > n) return (void)(vm_status = 3300);
  family_kind f{is_logistic(fam), false};
  const bool rows = r1 >= r0;
  // Denominators matter only for the last component, so earlier ones accept an empty den.
  if (f.logistic && den->rows == 0 && rows && k == n) return (void)(vm_status = 3200);
  f.bernoulli = f.logistic && den->rows > 0 && tovi_reals(den)[0] >= sys_missing;
  if (rows && (n > XB->cols || !range_fits(r0, r1, y->rows) || !range_fits(r0, r1, off->rows) ||
               !range_fits(r0, r1, XB->rows) || (k == n && f.logistic && !f.bernoulli && den->rows < r1)))
    return (void)(vm_status = 3200);
  double G = 0;
  for (int64_t t = r0 - 1; t < r1; ++t) {
    // The offset joins component 1 alone, so it is counted once over the components. With n = 2, k
    // = 1 gives y * (x1 + off) and k = 2 gives y * x2, which together make y * eta.
    const double h = at(XB, t, k - 1) + (k == 1 ? tovi_reals(off)[t] : 0);
    G += get(y, t, 0) * h;
    if (k != n) continue;
    double eta = at(XB, t, 0);
    for (int64_t j = 1; j < n; ++j) eta += at(XB, t, j);
    eta += tovi_reals(off)[t];
    const double o = math_exp(eta);
    // Subtracts exp(eta) for the exponential mean and ln(1 + exp(eta)) for the logistic one, the
    // latter times the denominator for binomial data.
    G -= !f.logistic ? o : f.bernoulli ? math_ln(1 + o) : math_ln(1 + o) * tovi_reals(den)[t];
  }
  // The penalty does not depend on the rows, so it applies to an empty range too.
  double P = 0;
  for (int64_t i = 0; i < A->cols; ++i) {
    double s = 0;
    for (int64_t j = 0; j < A->cols; ++j) s += at(A, i, j) * tovi_reals(u)[j];
    P += s * s;
  }
  (void)tovi_return_real(11, G - P / 2);
}

// Returns a copy of g0 whose first x entries, x being the size of level k, are raised by level k's
// factor block times a residual. The residual is level k's vector less the contributions of levels
// k - 1 down to 1.
void tovi_bi_i_xtgm_get_gamma(int) {
  vm_builtin_name = "i_xtgm_get_gamma()";
  const tovi_value *g0 = tovi_arg(7, 0), *R0 = tovi_arg(7, 1), *R1 = tovi_arg(7, 2), *V = tovi_arg(7, 4),
                   *s = tovi_arg(7, 5), *F = tovi_arg(7, 6);
  if (!with_cols1(kern_real_array(g0), g0) || !with_rows1(kern_real_array(R0), R0) || !with_rows1(kern_real_array(R1), R1) ||
      !kern_real_scalar(tovi_arg(7, 3)) || !pointer_col(V) || !with_rows1(kern_real_array(s), s) || !pointer_col(F))
    return;
  const int64_t k = kern_scalar_of(tovi_arg(7, 3));
  if (k < 1 || k > s->cols) return (void)(vm_status = 3300);
  if (k > V->rows || k > F->rows || k > R0->cols || k > R1->cols) return (void)(vm_status = 3200);
  // Every level's vector, factor rows and columns before any arithmetic.
  const tovi_value *bk = nullptr, *Mk = nullptr;
  int64_t cols = 0;
  // cols adds up the sizes of levels k to 1, the width that level k's factor must have.
  for (int64_t l = k; l >= 1; --l) {
    const int64_t w = kern_whole(tovi_reals(s)[l - 1]), r = kern_whole(tovi_reals(R0)[l - 1]);
    if (w < 0) return (void)(vm_status = 3300);
    const tovi_value *bl = tovi_slots(V)[l - 1], *Ml = tovi_slots(F)[l - 1];
    if (!bl || !Ml) return (void)(vm_status = 3010);
    if (tovi_is_function(bl) || tovi_is_function(Ml) || tovi_is_view(bl) || tovi_is_view(Ml) ||
        bl->eltype != TV_REAL || Ml->eltype != TV_REAL)
      return (void)(vm_status = 3253);
    const int64_t x = kern_whole(tovi_reals(s)[k - 1]);
    // Level l's rows of its own factor: w of them from r0[l] (x for level k).
    const int64_t need = l == k ? x : w;
    // A level of size 0 needs no factor rows, so its row number may then be missing.
    if (tovi_count(bl) < w || (need > 0 && (r < 1 || r - 1 + need > Ml->rows)) || Ml->cols < w)
      return (void)(vm_status = 3200);
    cols += w;
    if (l == k) bk = bl, Mk = Ml;
  }
  const int64_t x = kern_whole(tovi_reals(s)[k - 1]), rk = kern_whole(tovi_reals(R0)[k - 1]) - 1;
  if (Mk->cols < cols || x > g0->rows) return (void)(vm_status = 3200);
  svy_block work;
  if (!work.take(x)) return;
  double *R = work.d();
  for (int64_t i = 0; i < x; ++i) R[i] = tovi_reals(bk)[i];
  // In level k's factor the first x columns belong to level k itself, followed by those of level k
  // - 1 and so on down to 1; c marks where level l starts. With s = (1, 2) and k = 2, columns 1
  // and 2 are level 2 and column 3 is level 1.
  int64_t c = x;
  for (int64_t l = k - 1; l >= 1; --l) {
    const int64_t w = kern_whole(tovi_reals(s)[l - 1]), rl = kern_whole(tovi_reals(R0)[l - 1]) - 1;
    const tovi_value *bl = tovi_slots(V)[l - 1], *Ml = tovi_slots(F)[l - 1];
    for (int64_t i = 0; i < x; ++i) {
      double S = 0;
      for (int64_t j = 0; j < w; ++j) {
        double q = 0;
        // Stopping at p = j uses only the upper triangle of level l's block; entries below its
        // diagonal are not read.
        for (int64_t p = 0; p <= j; ++p) q += at(Mk, rk + i, c + p) * at(Ml, rl + p, j);
        S += q * tovi_reals(bl)[j];
      }
      // With a single row and column per level, factor row (2, 0.5), lower factor 4 and vectors 3
      // and 1, q is 2 and R becomes 3 - 2 = 1; the result is g0 + 2 * 1.
      R[i] -= S;
    }
    c += w;
  }
  tovi_value *res = tovi_alloc("", TV_REAL, g0->rows, 1);
  if (!res) return;
  double *out = tovi_reals(res);
  // Entries past x keep their g0 values; the loop after this one replaces the first x.
  for (int64_t i = 0; i < g0->rows; ++i) out[i] = tovi_reals(g0)[i];
  for (int64_t i = 0; i < x; ++i) {
    double S = 0;
    for (int64_t j = 0; j < x; ++j) S += at(Mk, rk + i, j) * R[j];
    out[i] = tovi_reals(g0)[i] + S;
  }
  (void)tovi_return(7, res);
}
