// The multivariate tests of a manova fit: hypothesis matrices of term sets
// from the estimable functions, the hypothesis and error SSCP matrices, the
// eigenvalues of E^-1 H with Wilks' lambda, Pillai's trace, the
// Lawley-Hotelling trace and Roy's largest root, and the MANOVA table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/results.h"
#include "engine/interp/varabbrev.h"
#include "engine/matrix/cholwork.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/matrix/matwork.h"
#include "engine/matrix/symeigen.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/anovatermset.h"
#include "engine/multivar/designs.h"
#include "engine/multivar/manova.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// The namespace for matrices passed between steps by name (mL, mH, mH2, AE, ytransform), while B,
// E and xpxinv are opened in RES_EMAT. A function that reads mH therefore depends on which build
// ran last.
constexpr int POSTED = EST_POSTED_OBJTYPE;

// A matsize-strided work array, freed on leaving.
struct Work {
  // Null when the allocation fails, so users test a before the first access and return 909.
  double *a = nullptr;
  Work() : a(mat_work_alloc()) {}
  ~Work() {
    if (a) mat_work_free(a);
  }
  // Copying is disabled because two owners of a would free the same array twice.
  Work(const Work &) = delete;
  Work &operator=(const Work &) = delete;
  // The stride is matsize and not the row length, so a 2 x 2 matrix still has its second row at
  // a[matsize].
  double &at(int64_t i, int64_t j) { return a[i * matsize + j]; }
};

// Leaves mat_cur_type set to type as a side effect. Callers detect an absent matrix by a null hdr.
void open_in(const char *name, int type, MatrixView *v) {
  mat_cur_type = type;
  mat_open(name, v);
}

// The transformation in force: the work matrix "ytransform" with d > 0
// rows and q columns.
bool ytransform_open(int q, MatrixView *a) {
  open_in("ytransform", POSTED, a);
  // False covers both an absent transformation and one with the wrong number of columns, so
  // callers that must tell these apart compare a.cols themselves beforehand.
  return a->hdr && a->rows > 0 && a->cols == q;
}

// out (r x q) = m B, m r x k, B k x q.
void times_b(const MatrixView *m, const MatrixView *b, double *out) {
  for (int32_t i = 0; i < m->rows; ++i)
    for (int32_t j = 0; j < b->cols; ++j) {
      long double s = 0;
      for (int32_t h = 0; h < m->cols; ++h) {
        const double x = mat_el(m, i, h);
        // The sum is kept in long double and rounded once at the end. Zero coefficients are
        // skipped, so a non-finite entry of B under a zero weight cannot spoil the sum.
        if (x != 0) s += (long double)x * mat_el(b, h, j);
      }
      out[(int64_t)i * matsize + j] = (double)s;
    }
}

// Stores the n x n symmetric array under name in the namespace of type ns,
// named after the dependent variables.
int store_named(const char *name, int ns, const double *a, int32_t n) {
  mat_cur_type = ns;
  // A failed store returns 1 if the user pressed break and 950 otherwise; the other stores here
  // follow the same convention.
  if (!mat_store(name, MAT_SYMMETRIC, a, matsize, 0, n - 1, 0, n - 1)) return break_pending ? 1 : 950;
  return manova_name_sq(name, ns, n);
}

// The hypothesis part of a test: Z = mH G mH', RB = mH B, the degrees of
// freedom of Z's generalised inverse, H = RB' Z^- RB (or A H A'), stored as
// hname.  hw gets H (or A H A').
int hypothesis(const ManovaDesign *d, const char *hname, int ns, bool note, int *df, double *hw) {
  *df = 0;
  MatrixView mh, b, g, a;
  open_in("mH", POSTED, &mh);
  open_in("B", RES_EMAT, &b);
  open_in("xpxinv", RES_EMAT, &g);
  // No rows to test is not an error: the result is df 0, and neither hw nor the stored matrix is
  // written. Callers must look at df before using hw.
  if (!mh.hdr || mh.rows == 0) return 0;
  if (!b.hdr || !g.hdr) return 9322;
  const bool tr = ytransform_open(d->q, &a);
  const int32_t r = mh.rows, q = b.cols;
  Work z, rb;
  if (!z.a || !rb.a) return err_report(909);
  if (int rc = mat_quad_lxl(&mh, &g, z.a)) return rc;
  times_b(&mh, &b, rb.a);
  // Z is inverted in place, and a row that depends on others comes back with a zero diagonal. The
  // nonzero diagonals thus count the independent constraints: with three rows, the third being the
  // sum of the first two, one diagonal is zero and df is 2.
  if (int rc = mat_invsym(z.a, 0, r - 1, -1)) return rc;
  for (int32_t i = 0; i < r; ++i) {
    if (z.at(i, i) != 0) {
      ++*df;
    } else if (note) {
      char buf[64];
      snprintf(buf, sizeof buf, " Constraint %d dropped", i + 1);
      out_class = OUT_TEXT;
      out_text(buf);
      out_newline();
    }
  }
  if (*df == 0) return 0;
  if (int rc = mat_quad_rzr(rb.a, r, q, z.a, hw)) return rc;
  int32_t n = q;
  if (tr) {
    // Z^- is no longer needed once H is formed, so its array serves as scratch for A H A'. A 1 x 3
    // transformation shrinks a 3 x 3 H to 1 x 1, which is why n changes to a.rows.
    if (int rc = mat_quad_axa(&a, hw, z.a)) return rc;
    n = a.rows;
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) hw[(int64_t)i * matsize + j] = z.at(i, j);
  }
  return store_named(hname, ns, hw, n);
}

// The eigen part: the rank of H + E, then the eigenvalues of Li H Li' with
// Li the inverse of E's Cholesky factor.  ew is destroyed.
int eigen_part(const double *hw, double *ew, int32_t n, int df, ManovaHyp *h, int eig_rc) {
  // Expects hw and ew to be n x n with stride matsize, already transformed if a transformation is
  // in force.
  Work t, m;
  if (!t.a || !m.a) return err_report(909);
  std::vector<double> vals((size_t)n);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j)
      t.at(i, j) = hw[(int64_t)i * matsize + j] + ew[(int64_t)i * matsize + j];
  if (sym_eigen(n, t.a, vals.data())) return 9329;
  // The rank is recorded before E is factored, so that it is available to manova_tests even when
  // the factorisation fails. The count stops at the first small value and so relies on sym_eigen
  // giving the largest first.
  h->rank = 0;
  while (h->rank < n && vals[(size_t)h->rank] > 1e-10) ++h->rank;
  // With E = L L', the matrix Li H Li' is symmetric and has the same eigenvalues as E^-1 H, which
  // is not symmetric in general. That lets the symmetric solver be used here too.
  if (int rc = chol_lower(ew, 0, n - 1)) return rc;
  if (int rc = tri_lower_inverse(ew, n)) return rc;
  if (int rc = chol_sandwich(ew, hw, m.a, n)) return rc;
  // The caller supplies the code for this failure: 9323 when E is the residual matrix, 9324 when E
  // comes from an error term.
  if (sym_eigen(n, m.a, vals.data())) return eig_rc;
  // So large a root means E is almost singular in some direction compared with H, and the
  // statistics would be meaningless.
  if (vals[0] > 1e13) return err_report(506);
  // E^-1 H has at most min(n, df) nonzero roots, so with n = 3 and df = 2 a third value is
  // rounding noise and is cut off. If no root passes the threshold, s is 0 and eig is empty.
  int s = 0;
  while (s < n && s < df && vals[(size_t)s] > 1e-10) ++s;
  h->s = s;
  h->eig.assign(vals.begin(), vals.begin() + s);
  return 0;
}

void set_name(StripeElement *s, int i, const char *name) { stripe_elem_set_name(&s[i], name); }

// Rows and columns of a matrix named from fixed lists.
int name_stat(const char *name, int ns, const char *const *rows, int nr, const char *const *cols,
              int nc) {
  StripeElement *r = stripe_reuse(name, ns, false, nr);
  StripeElement *c = r ? stripe_reuse(name, ns, true, nc) : nullptr;
  if (!r || !c) return 950;
  for (int i = 0; i < nr; ++i) set_name(r, i, rows[i]);
  for (int j = 0; j < nc; ++j) set_name(c, j, cols[j]);
  return 0;
}

// The row vector of the s eigenvalues under name in e(), default names.
int post_eigvals(const char *name, const ManovaHyp &h) {
  mat_cur_type = RES_EMAT;
  // Without positive roots nothing is stored, and this still counts as success.
  if (h.s == 0) return 0;
  if (!mat_store_rowvec(name, h.eig.data(), 0, h.s - 1)) return break_pending ? 1 : 950;
  return stripe_set_default(name, RES_EMAT);
}

// Prints the two pieces as one error paragraph, restores the output class, and returns 506 so that
// callers can return the call directly.
int error_paragraph(const char *a, const char *b = nullptr) {
  const int cls = out_class;
  out_class = OUT_ERROR;
  out_qtag("{p}");
  out_text(a);
  if (b) out_text(b);
  out_qtag("{p_end}");
  out_newline();
  out_class = (unsigned char)cls;
  return 506;
}

// Leaves the hypothesis matrix of the single term at offset at posted as "mH", replacing the
// previous one. The term set is freed whether or not the build succeeds.
int term_build(const ManovaDesign *d, int32_t at) {
  AnovaTermSet *s = manova_termset_new(d);
  if (!s) return err_report(909);
  manova_termset_of_term(d, at, s);
  const int rc = manova_build_mh(d, s);
  manova_termset_free(s);
  return rc;
}

// Moves the posted "mH" to "mH2" (replacing it).
void mh_to_mh2() {
  mat_cur_type = POSTED;
  // The old "mH2" goes first, so if there is no "mH" to move, none is left behind;
  // manova_hyp_test_err then returns 506 instead of using rows from an earlier term.
  mat_drop_ns("mH2", POSTED);
  if (obj_lookup("mH", POSTED)) (void)mat_rename("mH", "mH2");
}

void text(const char *s) {
  out_class = OUT_TEXT;
  out_qtag(s);
}

}  // namespace

// ---- names ----------------------------------------------------------------

namespace {

// Name i of a stored stripe, else of dataset variable v.
const char *stored_name(const char *stripe, int i, int v, char *buf) {
  // The index i counts from 0 and the variable number v from 1. The buffer must hold 48 bytes, and
  // the result may point into it, so the name lives no longer than buf. A variable number outside
  // the dataset gives "?".
  int32_t n = 0;
  const auto *s = static_cast<const StripeElement *>(obj_find(stripe, EST_STRIPE_OBJTYPE, &n));
  if (s && i < n) return stripe_name(s, i, buf);
  snprintf(buf, 48, "%s", v >= 1 && v <= var_table.count ? var_table.names[v - 1] : "?");
  return buf;
}

}  // namespace

const char *manova_var_name(const ManovaDesign *d, int i, char *buf) {
  return stored_name("mvn", i, d->varnum[i], buf);
}

const char *manova_dep_name(const ManovaDesign *d, int i, char *buf) {
  return stored_name("_bn", i, d->depvars[i], buf);
}

std::string manova_term_text(const ManovaDesign *d, const unsigned char *t) {
  std::string s;
  for (int i = 0; i < term_n(t); ++i) {
    char buf[48];
    s += manova_var_name(d, term_var(t, i), buf);
    // The operator is written between factors and not after the last, so factors a and b give
    // "a|b" with AOP_BAR and "a*b" otherwise.
    if (i + 1 < term_n(t)) s += term_op(t, i) == AOP_BAR ? "|" : "*";
  }
  return s;
}

std::vector<std::string> manova_term_label(const ManovaDesign *d, const unsigned char *t) {
  return anova_term_label_of(t, [d](int i, char *buf) { return manova_var_name(d, i, buf); });
}

std::vector<std::string> manova_termset_label(const ManovaDesign *d, const AnovaTermSet *s) {
  return anova_termset_label_of(s, [d](int i, char *buf) { return manova_var_name(d, i, buf); });
}

int manova_name_sq(const char *name, int ns, int32_t n) {
  const auto *bn = static_cast<StripeElement *>(obj_lookup("_bn", EST_STRIPE_OBJTYPE));
  // The number of stored names can differ from n when a transformation is in force. A matrix with
  // fewer rows takes the leading names, and rows beyond the stored ones get "?".
  int32_t have = bn ? obj_head(const_cast<StripeElement *>(bn))->attr1 : 0;
  StripeElement *r = stripe_reuse(name, ns, false, n);
  StripeElement *c = r ? stripe_reuse(name, ns, true, n) : nullptr;
  if (!r || !c) return 950;
  for (int32_t i = 0; i < n; ++i) {
    char buf[48];
    const char *nm = bn && i < have ? stripe_name(bn, i, buf) : "?";
    set_name(r, i, nm);
    set_name(c, i, nm);
  }
  return 0;
}

// ---- hypotheses -------------------------------------------------------------

int manova_build_mh(const ManovaDesign *d, const AnovaTermSet *s) {
  // The old "mH" is dropped before anything can fail, so a failed build cannot leave another
  // term's hypothesis to be tested by mistake.
  mat_cur_type = POSTED;
  mat_drop_ns("mH", POSTED);
  MatrixView ml;
  open_in("mL", POSTED, &ml);
  if (!ml.hdr) return 9332;
  if (ml.rows > matsize || ml.cols > matsize) return err_report(908);
  // Both lists have room for each row of mL; the extra element keeps the arrays non-empty when mL
  // has no rows. They are cut to the counts filled in before anova_hyp_rows sees them.
  std::vector<int32_t> tested((size_t)ml.rows + 1), containing((size_t)ml.rows + 1);
  int32_t nt = 0, nc = 0;
  if (int rc = manova_termset_columns(d, s, tested.data(), &nt, containing.data(), &nc)) return rc;
  tested.resize((size_t)nt);
  containing.resize((size_t)nc);
  return anova_hyp_rows(&ml, tested, containing, "mH", nullptr);
}

// Tests the posted "mH" against the residual matrix E, so a build must come first. With test false
// it stops after storing H and setting df, which is what untested terms need.
int manova_hyp_test(const ManovaDesign *d, ManovaHyp *h, const char *hname, int ns, bool test,
                    bool note) {
  *h = ManovaHyp{};
  MatrixView mh, b, e, a;
  open_in("mH", POSTED, &mh);
  // Returns success with df 0; callers must treat that as nothing tested.
  if (!mh.hdr || mh.rows == 0) return 0;
  open_in("B", RES_EMAT, &b);
  open_in("E", RES_EMAT, &e);
  if (!b.hdr || !e.hdr || e.rows != e.cols || e.cols != b.cols || mh.cols != b.rows) return 9322;
  // A transformation with the wrong width is rejected here, because ytransform_open would report
  // it as absent and the test would silently run on the untransformed responses.
  open_in("ytransform", POSTED, &a);
  if (a.hdr && a.cols != b.cols) return 9322;
  const bool tr = ytransform_open(d->q, &a);
  Work hw, ew;
  if (!hw.a || !ew.a) return err_report(909);
  if (int rc = hypothesis(d, hname, ns, note, &h->df, hw.a)) return rc;
  if (h->df == 0 || !test) return 0;
  const int32_t q = e.rows;
  // E is copied out because eigen_part destroys its argument and the stored matrix must survive
  // for later terms.
  for (int32_t i = 0; i < q; ++i)
    for (int32_t j = 0; j < q; ++j) ew.at(i, j) = mat_el(&e, i, j);
  int32_t n = q;
  if (tr) {
    Work ae;
    if (!ae.a) return err_report(909);
    if (int rc = mat_quad_axa(&a, ew.a, ae.a)) return rc;
    n = a.rows;
    mat_cur_type = POSTED;
    if (!mat_store("AE", MAT_SYMMETRIC, ae.a, matsize, 0, n - 1, 0, n - 1)) return break_pending ? 1 : 950;
    // The product goes back into ew because ae is freed at the end of this block.
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j) ew.at(i, j) = ae.at(i, j);
  }
  return eigen_part(hw.a, ew.a, n, h->df, h, 9323);
}

// Tests "mH" against an error matrix built from the rows in "mH2", in place of the residual E. It
// mirrors manova_hyp_test but also sets dfe, the degrees of freedom of the error term.
int manova_hyp_test_err(const ManovaDesign *d, ManovaHyp *h, const char *hname, const char *ename,
                        int ns) {
  *h = ManovaHyp{};
  MatrixView mh2, mh, b, g, a;
  open_in("mH2", POSTED, &mh2);
  open_in("mH", POSTED, &mh);
  open_in("B", RES_EMAT, &b);
  open_in("xpxinv", RES_EMAT, &g);
  if (!mh2.hdr || !mh.hdr || !b.hdr || !g.hdr) return 506;
  open_in("ytransform", POSTED, &a);
  if (a.hdr && a.cols != d->q) return 9330;
  const bool tr = ytransform_open(d->q, &a);
  const int32_t q = b.cols, nq = tr ? a.rows : q, r2 = mh2.rows;
  // The error matrix has rank at most r2, so with 3 responses and 2 error rows it would be
  // singular and could not be factored.
  if (r2 < nq) return err_report(506);
  if (mh2.cols != mh.cols || mh.cols != b.rows) return 9320;
  Work z2, r2b, ew, hw;
  if (!z2.a || !r2b.a || !ew.a || !hw.a) return err_report(909);
  if (int rc = mat_quad_lxl(&mh2, &g, z2.a)) return rc;
  times_b(&mh2, &b, r2b.a);
  if (int rc = mat_invsym(z2.a, 0, r2 - 1, -1)) return rc;
  // The same diagonal count as in hypothesis(), here giving the error degrees of freedom.
  for (int32_t i = 0; i < r2; ++i)
    if (z2.at(i, i) != 0) ++h->dfe;
  if (h->dfe == 0) return 506;
  if (int rc = mat_quad_rzr(r2b.a, r2, q, z2.a, ew.a)) return rc;
  if (tr) {
    if (int rc = mat_quad_axa(&a, ew.a, z2.a)) return rc;
    for (int32_t i = 0; i < nq; ++i)
      for (int32_t j = 0; j < nq; ++j) ew.at(i, j) = z2.at(i, j);
  }
  if (ename)
    if (int rc = store_named(ename, ns, ew.a, nq)) return rc;
  if (int rc = hypothesis(d, hname, ns, false, &h->df, hw.a)) return rc;
  if (h->df == 0) {
    // Both degrees of freedom are cleared, so a term without a testable hypothesis does not look
    // half tested.
    h->dfe = 0;
    return 0;
  }
  return eigen_part(hw.a, ew.a, nq, h->df, h, 9324);
}

// ---- statistics ---------------------------------------------------------------

int manova_stats(const char *stat, const char *aux, int ns, int h, const std::vector<double> &eig,
                 int s, int p, double nu) {
  // Here h is the hypothesis degrees of freedom, p the rank of H + E and nu the error degrees of
  // freedom. The eigenvalues must be in descending order, as eig[0] is taken as the largest.
  if (s < 1 || eig.empty() || eig[0] <= 0) return 9327;
  double W = 1, P = 0, L = 0;
  for (int i = 0; i < s; ++i) {
    const double l = eig[(size_t)i];
    // Roots 3 and 1 give W = 1/4 * 1/2 = 0.125, P = 0.75 + 0.5 = 1.25, L = 4 and R = 3.
    W *= 1 / (1 + l);
    P += l / (1 + l);
    L += l;
  }
  const double R = eig[0];
  // With p = 2, h = 3 and nu = 20 these are S = 2, m = 0 and n = 8.5. The examples below continue
  // with these numbers and the roots 3 and 1.
  const double S = std::min(p, h), m = (std::abs(p - h) - 1) / 2.0, n = (nu - p - 1) / 2.0;
  const double ph = (double)p * h;
  // One row per test; the columns are statistic, F, df1, df2, p-value and exact flag. The stored
  // names below and the indices in manova_table_row depend on this order.
  double st[4][6];
  // Wilks
  const double wr = nu - (p - h + 1) / 2.0, wu = (ph - 2) / 4;
  const double den = (double)p * p + (double)h * h - 5;
  // Here den = 8, so wt = sqrt(32 / 8) = 2, and wr = 20 and wu = 1 give df2 = 38. F is 38 (1 - y)
  // / (6 y) with y = sqrt(0.125), about 11.58. For p = 1 and h = 2 den is 0, and for p = h = 1 it
  // is negative; wt is then 1.
  const double wt = den > 0 && ph * ph - 4 != 0 ? std::sqrt((ph * ph - 4) / den) : 1;
  const double wdf2 = wr * wt - 2 * wu;
  const double y = math_pow(W, 1 / wt);
  st[0][0] = W;
  st[0][2] = ph;
  st[0][3] = wdf2;
  st[0][1] = wdf2 * (1 - y) / (ph * y);
  // Pillai
  st[1][0] = P;
  // S (2m + S + 1) reduces to p h, so df1 agrees with Wilks' at 6. Here df2 is 2 * 20 = 40 and F =
  // 1.25 * 20 / (0.75 * 3), about 11.11.
  st[1][2] = S * (2 * m + S + 1);
  st[1][3] = S * (2 * n + S + 1);
  st[1][1] = P * (2 * n + S + 1) / ((S - P) * (S + 2 * m + 1));
  // Lawley-Hotelling
  st[2][0] = L;
  st[2][2] = S * (2 * m + S + 1);
  // In the example df2 = 2 (17 + 1) = 36 and F = 4 * 36 / (6 * 2) = 12.
  st[2][3] = 2 * (S * n + 1);
  st[2][1] = L * st[2][3] / (st[2][2] * S);
  // Roy
  st[3][0] = R;
  // In the example df1 = 3 and df2 = 20 - 3 + 3 = 20, so F = 20 * 3 / 3 = 20. Unless h or p is 1
  // this F is an upper bound, which the table marks with u.
  if (h != 1) {
    st[3][2] = std::max(p, h);
    st[3][3] = nu - std::max(p, h) + h;
  } else {
    st[3][2] = p;
    st[3][3] = nu - p + 1;
  }
  st[3][1] = st[3][3] * R / st[3][2];
  const bool wexact = p <= 2 || h <= 2;
  for (int i = 0; i < 4; ++i) {
    // A zero divisor, such as P reaching S, yields a non-finite F; it is stored as missing, and
    // the p-value then becomes missing too.
    for (int j : {0, 1})
      if (!std::isfinite(st[i][j])) st[i][j] = sys_missing;
    st[i][4] = is_missing(st[i][1]) ? sys_missing : fn_Ftail(st[i][1], st[i][2], st[i][3]);
  }
  st[0][5] = wexact ? 1 : 0;
  // Pillai and Lawley-Hotelling are exact when their F has the same degrees of freedom as an exact
  // Wilks F. With df2 of 40 and 36 against 38 neither is; with p = 2, h = 1 and nu = 20 df2 is 19
  // for all three, and both are.
  for (int i : {1, 2})
    st[i][5] = wexact && st[i][2] == st[0][2] && st[i][3] == st[0][3] ? 1 : 0;
  st[3][5] = h == 1 || p == 1 ? 1 : 0;
  const double ax[3] = {S, m, n};
  mat_cur_type = ns;
  // Results of the same name from an earlier call are removed before storing.
  mat_drop_ns(stat, ns);
  mat_drop_ns(aux, ns);
  if (!mat_store(stat, MAT_DENSE, &st[0][0], 6, 0, 3, 0, 5) ||
      !mat_store(aux, MAT_DENSE, ax, 1, 0, 2, 0, 0))
    return break_pending ? 1 : 950;
  static const char *const rows[] = {"Wilks", "Pillai", "Lawley", "Roy"};
  static const char *const cols[] = {"statistic", "F", "df1", "df2", "pvalue", "exact"};
  static const char *const arows[] = {"s", "m", "n"};
  static const char *const acols[] = {"value"};
  if (int rc = name_stat(stat, ns, rows, 4, cols, 6)) return rc;
  if (int rc = name_stat(aux, ns, arows, 3, acols, 1)) return rc;
  pump_pending();
  return 0;
}

// ---- the tests of a fit ------------------------------------------------------------

int manova_tests(ManovaDesign *d) {
  const int cons = d->constant ? 1 : 0;
  const double df_r = d->N - d->rank;
  const int df_m = d->rank - cons;
  // These scalars are posted ahead of the checks below, so they are set even if the tests then
  // fail. manova_table reads N, df_m and df_r back from here.
  if (int rc = eret_replacenum("N", d->N)) return rc;
  if (int rc = eret_replacenum("df_m", df_m)) return rc;
  if (int rc = eret_replacenum("df_r", df_r)) return rc;
  if (int rc = eret_replacenum("k_eq", d->q)) return rc;
  if (d->version != 1) return 9325;
  if (d->q >= df_r) {
    (void)err_report(506);
    return error_paragraph("insufficient residual degrees of freedom ", "for this multivariate model");
  }
  // The overall model: every row of mL that does not vanish.
  {
    MatrixView ml;
    open_in("mL", POSTED, &ml);
    if (!ml.hdr) return 9332;
    std::vector<double> rows;
    int32_t nr = 0;
    for (int32_t i = 0; i < ml.rows; ++i) {
      bool zero = true;
      for (int32_t j = 0; j < ml.cols && zero; ++j) zero = mat_el(&ml, i, j) == 0;
      if (zero) continue;
      for (int32_t j = 0; j < ml.cols; ++j) rows.push_back(mat_el(&ml, i, j));
      ++nr;
    }
    mat_cur_type = POSTED;
    // If mL has no nonzero row, "mH" stays absent, manova_hyp_test returns df 0, and the fit ends
    // in the overall model failure below.
    mat_drop_ns("mH", POSTED);
    if (nr > 0 && !mat_store("mH", MAT_DENSE, rows.data(), ml.cols, 0, nr - 1, 0, ml.cols - 1))
      return break_pending ? 1 : 950;
  }
  ManovaHyp h;
  const int rc = manova_hyp_test(d, &h, "H_m", RES_EMAT, true, false);
  // Code 506 is held back so that the rank in h can decide which message fits.
  if (rc && rc != 506) return rc;
  // Collinear responses leave H + E short of full rank; the factor of E
  // may then fail, or its eigenvalues explode, and that is the cause to
  // report (the failure's message has been printed).
  if (rc == 506 && h.df > 0 && h.rank > 0 && h.rank < d->q)
    return error_paragraph("dependent variables are collinear");
  // A model of no degrees of freedom (every term with one level in the
  // sample) has nothing to test.
  if (rc == 506 || h.df == 0 || df_m == 0 || h.s == 0)
    return error_paragraph("failure for overall model");
  // Here the eigenvalues were obtained, yet H + E is short of full rank, so the cause is the same
  // as above but no message has been printed so far.
  if (h.rank < d->q) {
    (void)err_report(506);
    return error_paragraph("dependent variables are collinear");
  }
  if (int rc2 = manova_stats("stat_m", "aux_m", RES_EMAT, df_m, h.eig, h.s, h.rank, df_r)) return rc2;
  if (int rc2 = post_eigvals("eigvals_m", h)) return rc2;
  int pos = 0;
  // Results are numbered from 1 in term list order. manova_table walks the list the same way and
  // finds them by number, so the two loops must stay in step.
  for (int32_t at = termlist_next(d, -1); at >= 0; at = termlist_next(d, at), ++pos) {
    if (poll_step()) return 1;
    const unsigned char *t = d->terms.data + at;
    const std::string txt = manova_term_text(d, t);
    char name[32], sname[32], aname[32], ename[32];
    snprintf(name, sizeof name, "H_%d", pos + 1);
    snprintf(sname, sizeof sname, "stat_%d", pos + 1);
    snprintf(aname, sizeof aname, "aux_%d", pos + 1);
    snprintf(ename, sizeof ename, "eigvals_%d", pos + 1);
    char tname[32];
    snprintf(tname, sizeof tname, "term_%d", pos + 1);
    if (int rc2 = eret_replacestr(tname, txt.c_str())) return rc2;
    const int32_t link = term_link(t);
    ManovaHyp th;
    // An untested term gets H and its degrees of freedom but no statistics or eigenvalues; the
    // table prints it as a plain row.
    if (link == ANOVA_LINK_UNTESTED) {
      if (int rc2 = term_build(d, at)) return rc2;
      if (int rc2 = manova_hyp_test(d, &th, name, RES_EMAT, false, false)) return rc2;
    } else {
      double nu = df_r;
      int code = 0;
      bool short_df = false;
      if (link == ANOVA_LINK_RESIDUAL) {
        code = term_build(d, at);
        if (!code) code = manova_hyp_test(d, &th, name, RES_EMAT, true, false);
      } else {
        const int32_t eat = termlist_nth(d, link);
        if (eat < 0) return 9320;
        const std::string etxt = manova_term_text(d, d->terms.data + eat);
        snprintf(tname, sizeof tname, "errorterm_%d", pos + 1);
        if (int rc2 = eret_replacestr(tname, etxt.c_str())) return rc2;
        // Both builds write to "mH", so the error term is built first and moved to "mH2" before
        // the term's own rows are built.
        code = term_build(d, eat);
        if (!code) {
          mh_to_mh2();
          code = term_build(d, at);
        }
        if (!code) code = manova_hyp_test_err(d, &th, name, nullptr, RES_EMAT);
        nu = th.dfe;
        // If the test failed before dfe was counted, dfe is still 0 and this is true, so the
        // message about denominator degrees of freedom follows as well.
        short_df = d->q >= th.dfe;
      }
      // Code 506 is a failure of the data and is reported with the term's name; other codes are
      // passed up unchanged.
      if (code && code != 506) return code;
      if (code || th.df == 0 || short_df || th.s == 0 || th.rank == 0) {
        error_paragraph("failure for model term ", (txt + "\n").c_str());
        if (short_df) error_paragraph("insufficient denominator ", "degrees of freedom");
        return 506;
      }
      if (int rc2 = manova_stats(sname, aname, RES_EMAT, th.df, th.eig, th.s, th.rank, nu)) return rc2;
    }
    snprintf(tname, sizeof tname, "df_%d", pos + 1);
    if (int rc2 = eret_replacenum(tname, th.df)) return rc2;
    if (link != ANOVA_LINK_UNTESTED)
      if (int rc2 = post_eigvals(ename, th)) return rc2;
  }
  return 0;
}

// ---- the table ------------------------------------------------------------------

void manova_table_head(int w) {
  out_newline();
  out_class = OUT_TEXT;
  out_spaces(27);
  out_text("W = Wilks' lambda");
  out_spaces(6);
  out_text("L = Lawley-Hotelling trace");
  out_newline();
  out_spaces(27);
  out_text("P = Pillai's trace");
  out_spaces(5);
  out_text("R = Roy's largest root");
  out_newline();
  out_newline();
  // The vertical bar belongs in column 26: 18 spaces plus "Source " make 25, as do the label
  // format "%24s " in the rows and the spaces and dashes in manova_table_line.
  out_spaces(18);
  text("Source {c |}  Statistic     df   F(df1,    df2) =   F   Prob>F");
  out_newline();
  manova_table_line(w, 0);
}

// Kind 1 draws a rule to the right of the bar, kind 0 a full rule with a crossing, and other kinds
// the closing rule. With w = 11 there are 14 spaces and 11 dashes, so the junction falls under the
// bar.
void manova_table_line(int w, int kind) {
  out_class = OUT_TEXT;
  char buf[80];
  if (kind == 1) {
    out_spaces(25);
    out_qtag("{c LT}{hline 50}");
  } else {
    out_spaces(25 - w);
    snprintf(buf, sizeof buf, "{hline %d}{c %s}{hline 50}", w, kind == 0 ? "+" : "BT");
    out_qtag(buf);
  }
  out_newline();
}

void manova_table_foot() {
  out_class = OUT_TEXT;
  out_spaces(27);
  out_text("e = exact, a = approximate, u = upper bound on F");
  out_newline();
}

void manova_table_row(const char *stat, int ns, const std::vector<std::string> &label, int df,
                      bool stats) {
  char buf[96];
  // Without statistics a row is the label and its degrees of freedom, which go on the first
  // non-empty label line. The 10 + 1 spaces match the letter, the statistic and the blank that
  // precede df in a row with tests.
  if (!stats) {
    bool first = true;
    for (const std::string &l : label) {
      if (l.empty()) continue;
      if (!first) out_newline();
      snprintf(buf, sizeof buf, "%24s ", l.c_str());
      text(buf);
      out_qtag("{c |} ");
      out_spaces(10);
      if (first) {
        out_space();
        out_class = OUT_RESULT;
        snprintf(buf, sizeof buf, "%6d", df);
        out_text(buf);
      }
      first = false;
    }
    out_newline();
    pump_pending();
    return;
  }
  MatrixView m;
  open_in(stat, ns, &m);
  static const char letters[] = "WPLR";
  for (int i = 0; i < 4; ++i) {
    if (i) out_newline();
    // The label lines run down beside the four tests, and tests without a label line get a blank
    // one.
    const std::string l = i < (int)label.size() ? label[(size_t)i] : "";
    snprintf(buf, sizeof buf, "%24s ", l.c_str());
    text(buf);
    out_qtag("{c |} ");
    snprintf(buf, sizeof buf, "%c ", letters[i]);
    out_text(buf);
    // An absent matrix shows as missing values instead of stopping the table.
    auto el = [&](int j) { return m.hdr ? mat_el(&m, i, j) : sys_missing; };
    out_class = OUT_RESULT;
    out_number("%8.4f", el(0));
    // The hypothesis degrees of freedom are shown beside Wilks' lambda; the other rows pad the
    // same 8 characters.
    if (i == 0) {
      snprintf(buf, sizeof buf, " %6d ", df);
      out_text(buf);
    } else {
      out_spaces(8);
    }
    out_number("%7.1f", el(2));
    out_space();
    out_number("%7.1f", el(3));
    out_space();
    out_number("%8.2f", el(1));
    out_number("%7.4f", el(4));
    out_space();
    const char code = el(5) == 1 ? 'e' : i == 3 ? 'u' : 'a';
    snprintf(buf, sizeof buf, "%c", code);
    out_text(buf);
    out_class = OUT_TEXT;
  }
  out_newline();
  pump_pending();
}

int manova_table(const ManovaDesign *d) {
  if (d->version != 1) return 9325;
  const int df_r = (int)eret_getnum("df_r"), df_m = (int)eret_getnum("df_m");
  // The rule left of the bar is at least 10 wide and grows with the longest label line.
  size_t w = 10;
  std::vector<const unsigned char *> terms;
  for (int32_t at = termlist_next(d, -1); at >= 0; at = termlist_next(d, at))
    terms.push_back(d->terms.data + at);
  for (const unsigned char *t : terms)
    for (const std::string &l : manova_term_label(d, t)) w = std::max(w, l.size());
  const int wi = (int)w + 1;
  out_newline();
  out_class = OUT_TEXT;
  out_spaces(27);
  out_text("Number of obs =");
  out_class = OUT_RESULT;
  char buf[64];
  snprintf(buf, sizeof buf, "%8d", (int)eret_getnum("N"));
  out_text(buf);
  out_newline();
  manova_table_head(wi);
  // The overall model block is shown when there is more than one term.
  const bool several = terms.size() > 1;
  if (several) {
    manova_table_row("stat_m", RES_EMAT, {"Model"}, df_m, true);
    manova_table_line(wi, 1);
    manova_table_row(nullptr, RES_EMAT, {"Residual"}, df_r, false);
    manova_table_line(wi, 0);
  }
  bool pending = false;
  for (size_t pos = 0; pos < terms.size(); ++pos) {
    const unsigned char *t = terms[pos];
    const std::vector<std::string> label = manova_term_label(d, t);
    snprintf(buf, sizeof buf, "df_%d", (int)pos + 1);
    const int df = (int)eret_getnum(buf);
    snprintf(buf, sizeof buf, "stat_%d", (int)pos + 1);
    const int32_t link = term_link(t);
    if (link == ANOVA_LINK_UNTESTED) {
      manova_table_row(nullptr, RES_EMAT, label, df, false);
      manova_table_line(wi, 0);
      pending = false;
      continue;
    }
    // The preceding term was tested against this one, so this term first appears as a plain row
    // closing that block, and then again with its own tests.
    if (pending) {
      manova_table_row(nullptr, RES_EMAT, label, df, false);
      manova_table_line(wi, 0);
    }
    manova_table_row(buf, RES_EMAT, label, df, true);
    if (link == ANOVA_LINK_RESIDUAL) {
      // With a single term this rule is left to the one drawn after the loop, which would
      // otherwise double it.
      if (several) manova_table_line(wi, 1);
      pending = false;
    } else {
      manova_table_line(wi, 1);
      // Remembers for the next pass whether the error term is the one that follows.
      pending = link == (int32_t)pos + 1;
    }
    if (poll_step()) return 1;
  }
  if (!several) manova_table_line(wi, 1);
  manova_table_row(nullptr, RES_EMAT, {"Residual"}, df_r, false);
  manova_table_line(wi, 0);
  // df_m + df_r comes to N less 1 for the constant, so 50 observations with a constant give 49.
  manova_table_row(nullptr, RES_EMAT, {"Total"}, df_m + df_r, false);
  manova_table_line(wi, 2);
  manova_table_foot();
  return 0;
}
