// _GEEBT: one pass over the panels at the caller's coefficients.  In
// estimation mode the linear predictor becomes the fitted mean and the
// normal equations of the next reweighted least-squares step are summed; in
// variance mode (phi() given) the model-based and robust sums, the
// dispersion and the scores.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/estim/gee.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "engine/interp/scalars.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matwork.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// The values are one more than the positions in the name table of gee_link_code, so the two lists
// must keep the same order.
enum Link { L_LOG = 1, L_LOGIT, L_RECIP, L_PROBIT, L_IDENT, L_CLOGLOG, L_NBINOM, L_POWER, L_OPOWER };
// These values follow the name table of gee_family_code in the same way; 0 is left free there to
// mean an unknown family.
enum Family { F_POISS = 1, F_BINOM, F_GAMMA, F_GAUSS, F_NBINOM, F_IGAUSS };

// A column read per cell: its offset in the record and storage type, looked
// up once per run instead of once per cell.
struct GeeCell {
  size_t off = 0;
  int type = 0;
};

// Variable numbers start at 1, hence the v - 1. Number 0 means an option that was not given and
// yields an empty cell, which must not be read: of the cells prepared in gee_run only tcell can be
// one, and gee_rinv_for_pattern tests tvar before using it.
GeeCell gee_cell(int32_t v) {
  return v ? GeeCell{(size_t)var_table.offsets[v - 1], var_table.types[v - 1]} : GeeCell{};
}

inline double gee_get(const unsigned char *rec, GeeCell c) { return cell_value(rec + c.off, c.type); }

// The sum of a[i] * b[i], added from i = 0 up starting at 0.  Panels are
// short: the common lengths are unrolled, with the same additions in the
// same order.
template <int M>
inline double gee_dot_n(const double *a, const double *b) {
  // M is a compile-time constant, so the compiler can unroll the loop without changing the order
  // of the additions. That order matters because floating-point sums depend on it.
  double sum = 0;
  for (int i = 0; i < M; ++i) sum += a[i] * b[i];
  return sum;
}

inline double gee_dot(const double *a, const double *b, int32_t m) {
  switch (m) {
    case 1: return gee_dot_n<1>(a, b);
    case 2: return gee_dot_n<2>(a, b);
    case 3: return gee_dot_n<3>(a, b);
    case 4: return gee_dot_n<4>(a, b);
    case 5: return gee_dot_n<5>(a, b);
    case 6: return gee_dot_n<6>(a, b);
    case 7: return gee_dot_n<7>(a, b);
    case 8: return gee_dot_n<8>(a, b);
    default: {
      double sum = 0;
      for (int32_t i = 0; i < m; ++i) sum += a[i] * b[i];
      return sum;
    }
  }
}

// The run of one _GEEBT.
struct GeeRun {
  // Numbers of dataset variables, starting at 1. Only scorevar and tvar may stay 0, since the
  // option table of geebt_cmd marks the others as required.
  int32_t muvar = 0, nvar = 0, byvar = 0, wvar = 0, depvar = 0, scorevar = 0, tvar = 0;
  bool robust = false, fwt = false, variance = false;
  char phi[33] = {}, xx[33] = {}, xy[33] = {}, b1[33] = {}, R[33] = {};
  // n is the order of R and the largest panel size accepted. k is the number of coefficients: nreg
  // regressors plus one when there is a constant, whose column comes last.
  int32_t n = 0, k = 0, nreg = 0;
  bool constant = true;
  int link = L_IDENT, family = 0, corr = 0;
  double nba = 0, pow = 0;
  bool limit = false;  // power links at p = 0: the log and logit forms
  const int32_t *regs = nullptr;
  std::vector<GeeCell> regcells;
  GeeCell mucell, ncell, bycell, wcell, depcell, tcell;
  // A copy of matsize, used as the row stride of X, A, B and work. Z, Rm, rinv and rinvt use
  // stride n instead, so the two must not be mixed when indexing.
  int32_t ms = 0;
  double *block = nullptr;  // r, V, c, s, then the strided rows X
  double *r = nullptr, *V = nullptr, *c = nullptr, *s = nullptr, *X = nullptr;
  double *work = nullptr;   // the sweep of R for the current time pattern
  double *rinv = nullptr;   // its m x m inverse, stride n
  double *rinvt = nullptr;  // the same transposed, so that Z reads its rows in order
  double *Z = nullptr;      // X'R^-1 of the panel, k x n
  double *A = nullptr;      // xx, lower triangle, stride matsize
  double *B = nullptr;      // xy: k x 1, or k x k lower triangle, stride matsize
  double *b = nullptr;      // b1
  double *Rm = nullptr;     // R, n x n
  uint8_t *pattern = nullptr, *cache = nullptr;
  bool have_pattern = false;
  // Starts from the value the phi() scalar already holds and grows by one term per panel.
  double dispersion = 0;
  bool diverged = false;
};

// True (after the message, once) when x has overflowed.
bool gee_check_finite(GeeRun *g, double x) {
  // A NaN fails the first comparison and either infinity fails the second, so both count as
  // overflow along with values at or above the missing code.
  if (x < sys_missing && std::isfinite(x)) return false;
  if (!g->diverged) {
    out_class = OUT_ERROR;
    out_text("estimates diverging");
    out_newline();
  }
  g->diverged = true;
  return true;
}

// Turns a row x of the design into d * x, the derivative of the mean with respect to the
// coefficients. The constant's column held 1, so it is simply set to d.
void gee_row_scale(double *X, int32_t ms, double d, int32_t row, int32_t nreg, bool constant) {
  double *x = X + (size_t)row * (size_t)ms;
  for (int32_t j = 0; j < nreg; ++j) x[j] *= d;
  if (constant) x[nreg] = d;
}

constexpr double SQRT_2PI = 2.506628274631000502415765;

// The mean and row factor of one observation; 430 when a value overflows.
int gee_link_step(GeeRun *g, double eta, double N, double *mu_out, double *d_out, double *s_out,
                  bool want_score) {
  // The starting values are those of the identity link: the mean is eta itself and its derivative
  // d is 1.
  double mu = eta, d = 1, e = 0, P = 0, ph = 0, u = 0, Q = 0;
  const double k = g->nba, p = g->pow;
  int form = g->link;
  // With a power near 0 the exponent 1 / p is unusable, so the limiting link is computed instead.
  // g->link keeps its own value, which is why the log branch can still tell that it stands in for
  // a power link.
  if (form == L_POWER && g->limit) form = L_LOG;
  if (form == L_OPOWER && g->limit) form = L_LOGIT;
  switch (form) {
    case L_LOG:
      mu = math_exp(eta);
      d = mu;
      if (gee_check_finite(g, mu)) return 430;
      if (g->link == L_POWER && gee_check_finite(g, mu / N)) return 430;
      break;
    case L_LOGIT:
      e = math_exp(eta);
      // N is the binomial denominator. With N = 10 and eta = 0, e is 1, mu is 5 and d is (1 - 0.5)
      // * 5 = 2.5.
      mu = N * e / (e + 1);
      d = (1 - mu / N) * mu;
      if (gee_check_finite(g, mu) || gee_check_finite(g, d)) return 430;
      break;
    case L_RECIP:
      mu = 1 / eta;
      d = -mu * mu;
      // An eta of 0 makes mu infinite, and a mu of 0 makes 1 / mu infinite; both end the run with
      // 430.
      if (gee_check_finite(g, mu) || gee_check_finite(g, d) || gee_check_finite(g, 1 / mu))
        return 430;
      break;
    case L_PROBIT:
      P = fn_normal(eta);
      ph = std::exp(-eta * eta / 2) / SQRT_2PI;
      mu = N * P;
      d = N * ph;
      if (gee_check_finite(g, P) || gee_check_finite(g, ph) || gee_check_finite(g, mu) ||
          gee_check_finite(g, d))
        return 430;
      break;
    case L_CLOGLOG:
      e = math_exp(eta);
      if (gee_check_finite(g, e)) return 430;
      mu = N * (1 - math_exp(-e));
      d = math_exp(eta - e);
      if (gee_check_finite(g, mu) || gee_check_finite(g, d)) return 430;
      break;
    case L_NBINOM:
      e = math_exp(eta);
      if (gee_check_finite(g, e)) return 430;
      mu = k * e / (1 - e);
      d = mu / (1 - e);
      if (gee_check_finite(g, mu)) return 430;
      break;
    case L_POWER:
      if (gee_check_finite(g, eta)) return 430;
      mu = math_pow(eta, 1 / p);
      // The derivative of eta^(1/p) written in terms of mu. With p = 0.5 and eta = 3, mu is 9 and
      // d is 9 / 1.5 = 6, the slope of eta squared at 3.
      d = mu / (p * eta);
      if (gee_check_finite(g, mu) || gee_check_finite(g, d)) return 430;
      break;
    case L_OPOWER:
      u = 1 + p * eta;
      // Q is the odds, and its derivative in eta is Q / u, which gives the form of d below. With p
      // = 1, eta = 1 and N = 1, u and Q are 2, mu is 2/3 and d is 2 / (2 * 9) = 1/9.
      Q = math_pow(u, 1 / p);
      if (gee_check_finite(g, Q)) return 430;
      mu = N * Q / (1 + Q);
      d = N * Q / (u * (1 + Q) * (1 + Q));
      if (gee_check_finite(g, d) || gee_check_finite(g, mu)) return 430;
      break;
    default: break;  // identity
  }
  *mu_out = mu;
  *d_out = d;
  // *s_out is left untouched here, so the caller must have set it to 1 beforehand. For the
  // identity link gee_panel does not use the factor in the score at all.
  if (!want_score || g->link == L_IDENT) return 0;
  // The score factor by link and family.
  double sf = 1;
  const int fam = g->family;
  switch (form) {
    case L_LOG:
      switch (fam) {
        case F_GAUSS: sf = mu; break;
        // For this family the factor is d over the variance: d is mu and the variance is mu, which
        // leaves 1. The binomial line below follows likewise, mu / (mu * (1 - mu / N)) being 1 /
        // (1 - mu / N).
        case F_POISS: sf = 1; break;
        case F_BINOM: sf = 1 / (1 - mu / N); break;
        case F_GAMMA: sf = 1 / mu; break;
        case F_NBINOM: sf = 1 / (1 + k * mu); break;
        default: sf = 1 / (mu * mu); break;
      }
      break;
    case L_RECIP:
      switch (fam) {
        case F_GAUSS: sf = -mu * mu; break;
        case F_POISS: sf = -mu; break;
        case F_BINOM: sf = -N * mu / (N - mu); break;
        case F_GAMMA: sf = -1; break;
        case F_NBINOM: sf = -1 / (1 / mu + k); break;
        default: sf = -1 / mu; break;
      }
      break;
    // The family is not consulted for this link: the factor is the binomial one, N * ph over N * P
    // * (1 - P), with N cancelled.
    case L_PROBIT: sf = ph / ((1 - P) * P); break;
    case L_CLOGLOG: sf = N * e / mu; break;
    case L_POWER: {
      const double pe = p * eta;
      switch (fam) {
        case F_GAUSS: sf = mu / pe; break;
        case F_POISS: sf = 1 / pe; break;
        case F_BINOM: sf = 1 / ((1 - mu / N) * pe); break;
        case F_GAMMA: sf = 1 / (pe * mu); break;
        case F_NBINOM: sf = 1 / (pe * (1 + k * eta * eta)); break;
        default: sf = 1 / (pe * mu * mu); break;
      }
      break;
    }
    case L_OPOWER: sf = (N / u) / (N * (1 + Q) - Q); break;
    default: sf = 1; break;  // logit, nbinom and the logit limit
  }
  if (gee_check_finite(g, sf)) return 430;
  *s_out = sf;
  return 0;
}

// The variance of an observation as a function of its mean, before the dispersion. The Gaussian
// family falls to the default of 1, which lets gee_panel skip its rescaling.
double gee_variance(const GeeRun *g, double mu, double N) {
  switch (g->family) {
    case F_POISS: return mu;
    case F_BINOM: {
      const double v = (1 - mu / N) * (mu / N);
      // The floor keeps the variance positive when the mean reaches 0 or N, because gee_panel
      // divides by its square root. With N = 10 and mu = 10, v is 0 and the result is 10 * 1e-24.
      return N * (v > 1e-24 ? v : 1e-24);
    }
    case F_GAMMA: return mu * mu;
    case F_NBINOM: return mu * (1 + mu / g->nba);
    case F_IGAUSS: return mu * mu * mu;
    default: return 1;
  }
}

// The inverse of R for the panel's present times, kept while the pattern
// repeats.  The i-th observation pairs with the i-th present time.
int gee_rinv_for_pattern(GeeRun *g, int32_t a, int32_t m) {
  const int32_t n = g->n;
  memset(g->pattern, 0, (size_t)n);
  for (int32_t i = 0; i < m; ++i) {
    // Without t() the observations take the first m times in order, so panels of equal size share
    // one pattern.
    int32_t q = i;
    if (g->tvar) {
      const double t = gee_get(data_recordptr(a + i), g->tcell);
      // The condition is written as a negation so that a NaN is refused too. A fractional time is
      // cut down: with n = 4, a time of 3.7 uses slot 2, the third.
      if (!(t >= 1 && t < (double)n + 1)) return err_invalid("t()");
      q = (int32_t)t - 1;
      // Two observations of a panel in one slot are refused. Otherwise fewer than m slots would be
      // marked, and the inverse would be smaller than the panel.
      if (g->pattern[q]) return err_invalid("t()");
    }
    g->pattern[q] = 1;
  }
  // pattern and cache both start as zeros, so have_pattern is what tells that an inverse has
  // really been computed. Neighbouring panels with the same times then cost only this comparison.
  if (g->have_pattern && memcmp(g->pattern, g->cache, (size_t)n) == 0) return 0;
  memcpy(g->cache, g->pattern, (size_t)n);
  g->have_pattern = true;
  // Filled with slot numbers below n, which geebt_cmd limits to matsize. This array and the other
  // stack arrays of 800 entries therefore need a matsize of at most 800.
  int32_t q[800];
  int32_t J = 0;
  // Slots are gathered in ascending order, not in the order of the rows, so with t() the rows of a
  // panel must be sorted by time. For times 1 and 3 with n = 4, q is 0, 2 and work receives rows
  // and columns 0 and 2 of R.
  for (int32_t i = 0; i < n; ++i)
    if (g->pattern[i]) q[J++] = i;
  const size_t ms = (size_t)g->ms;
  for (int32_t i = 0; i < J; ++i)
    for (int32_t j = 0; j < J; ++j) g->work[i * ms + j] = g->Rm[(size_t)q[i] * n + q[j]];
  if (int rc = mat_invsym(g->work, 0, J - 1, -1)) return rc == 909 ? err_report(909) : rc;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      // Entries outside the J x J block are set to 0, so nothing remains from an earlier panel
      // with more times and the stored matrix always has order n.
      const double x = i < J && j < J ? g->work[i * ms + j] : 0.0;
      g->rinv[(size_t)i * n + j] = x;
      g->rinvt[(size_t)j * n + i] = x;
    }
  // The scratch copy of the inverse, as the stored form of this pattern.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) g->work[i * ms + j] = g->rinv[(size_t)i * n + j];
  mat_cur_type = MAT_USER_TYPE;
  if (!mat_store_sym("12rinv", g->work, 0, n - 1)) return 950;
  return 0;
}

// Z = X'R^-1 (times scale) for the m rows of the panel.
void gee_form_z(GeeRun *g, int32_t m, bool use_rinv, double scale) {
  const int32_t k = g->k, n = g->n;
  const size_t ms = (size_t)g->ms;
  double xj[800];
  for (int32_t j = 0; j < k; ++j) {
    // Row j of Z holds the panel's values for coefficient j next to each other, the layout gee_dot
    // needs.
    double *z = g->Z + (size_t)j * n;
    // Under independence the callers ask to skip the product, since the inverse of an identity
    // matrix would change nothing.
    if (!use_rinv) {
      for (int32_t i = 0; i < m; ++i) z[i] = scale * g->X[i * ms + j];
      continue;
    }
    // The rows of X are matsize apart, so column j is first copied into adjacent entries and then
    // used for all m products.
    for (int32_t l = 0; l < m; ++l) xj[l] = g->X[l * ms + j];
    for (int32_t i = 0; i < m; ++i) {
      z[i] = scale * gee_dot(g->rinvt + (size_t)i * n, xj, m);
    }
  }
}

// Handles observations a to b, both included and counted from 1. The order of steps is fixed: the
// rows are loaded and multiplied by d, then divided by the standard deviation, and only then
// combined with the inverse of R into Z and the sums.
int gee_panel(GeeRun *g, int32_t a, int32_t b) {
  const int32_t m = b - a + 1, k = g->k, n = g->n, nreg = g->nreg;
  const size_t ms = (size_t)g->ms;
  if (poll_step()) return 1;
  // A panel longer than n has no room in R, and Z has only n columns.
  if (m > n) return err_report(134);
  if (int rc = gee_rinv_for_pattern(g, a, m)) return rc;
  const bool want_score = g->scorevar != 0;
  const GeeCell *cells = g->regcells.data();
  double wi[800];
  for (int32_t i = 0; i < m; ++i) {
    const int32_t obs = a + i;
    unsigned char *rec = data_recordptr(obs);
    // The records lie in the order of the map: ask for a later one early.
    if (obs + 8 <= dataset.N) __builtin_prefetch(data_recordptr(obs + 8));
    double *x = g->X + (size_t)i * ms;
    for (int32_t j = 0; j < nreg; ++j) x[j] = gee_get(rec, cells[j]);
    if (g->constant) x[nreg] = 1;
    // The mui() variable holds the linear predictor on entry. For links other than the identity it
    // is overwritten with the mean below, so the caller must fill it again before another pass.
    const double eta = gee_get(rec, g->mucell);
    const double N = gee_get(rec, g->ncell);
    wi[i] = gee_get(rec, g->wcell);
    double mu = eta, d = 1, sf = 1;
    if (int rc = gee_link_step(g, eta, N, &mu, &d, &sf, want_score)) return rc;
    if (g->link != L_IDENT) {
      // A double column is written straight into the record; other storage types go through
      // data_putnum.
      if (g->mucell.type == TYPE_DOUBLE) memcpy(rec + g->mucell.off, &mu, 8);
      else data_putnum(g->muvar, obs, mu);
      gee_row_scale(g->X, g->ms, d, i, nreg, g->constant);
    }
    g->s[i] = sf;
    const double y = gee_get(rec, g->depcell);
    if (g->variance) {
      g->r[i] = y - mu;
    } else {
      double fit = 0;
      for (int32_t j = 0; j < k; ++j) fit += g->b[j] * x[j];
      // Adding the linearised fit to the residual makes the solution of the normal equations the
      // new coefficients, not a change to the old ones. With the identity link and an eta that is
      // exactly the fit, fit and mu cancel and r is just y.
      g->r[i] = y + fit - mu;
    }
    g->V[i] = gee_variance(g, mu, N);
  }
  if (poll_step()) return 1;
  if (g->family != F_GAUSS) {
    for (int32_t i = 0; i < m; ++i) {
      // Rows and residuals are divided by the standard deviation of the observation, which leaves
      // R as the only covariance still to be applied.
      const double ci = 1 / std::sqrt(g->V[i]);
      g->c[i] = ci;
      double *x = g->X + (size_t)i * ms;
      for (int32_t j = 0; j < k; ++j) x[j] *= ci;
      g->r[i] *= ci;
    }
  } else {
    // For the Gaussian family the scaling would be by 1, so X and r stay as they are. V and c must
    // still be set because the score formula reads them.
    for (int32_t i = 0; i < m; ++i) g->V[i] = g->c[i] = 1;
  }
  const double w0 = wi[0];
  if (g->variance) {
    double ss = 0;
    for (int32_t i = 0; i < m; ++i) ss += g->r[i] * g->r[i];
    // Adds the panel's mean squared standardised residual times its weight. Residuals 1 and 2 with
    // weight 1 add 5 / 2 = 2.5.
    g->dispersion += w0 * ss / m;
  }
  if (poll_step()) return 1;
  double *A = g->A, *B = g->B;
  if (!g->variance) {
    // The estimating sums: Z becomes X'R^-1, is weighted by observation, and then gives Z r for xy
    // and Z X for xx.
    gee_form_z(g, m, g->corr != 1, 1.0);
    // Z scaled by the weights once: every product below starts with wi * z.
    for (int32_t j = 0; j < k; ++j) {
      double *zj = g->Z + (size_t)j * n;
      for (int32_t i = 0; i < m; ++i) zj[i] = wi[i] * zj[i];
    }
    double xj[800];
    for (int32_t j = 0; j < k; ++j) {
      B[j] += gee_dot(g->Z + (size_t)j * n, g->r, m);
      for (int32_t i = 0; i < m; ++i) xj[i] = g->X[i * ms + j];
      // Only the lower triangle is summed, row j2 at or below column j, since mat_store_sym is
      // given the matrix as symmetric.
      for (int32_t j2 = j; j2 < k; ++j2) A[(size_t)j2 * ms + j] += gee_dot(g->Z + (size_t)j2 * n, xj, m);
    }
    return 0;
  }
  // Variance mode: the panel's weight is its first observation's.
  double pw = w0;
  // With the weight inside Z, the sum in A carries w0 once but the product of two u values in B
  // carries it squared, so pw must be 1. With fwt the weight enters through pw and both sums carry
  // it once. For w0 = 3 and a raw product u[j] * u[j2] of 2, B grows by 18 here and by 6 with fwt.
  if (g->robust && !g->fwt) {
    gee_form_z(g, m, true, w0);
    pw = 1;
  } else if (g->robust) {
    gee_form_z(g, m, true, 1.0);
  } else {
    gee_form_z(g, m, g->corr != 1, 1.0);
  }
  double u[800];
  for (int32_t j = 0; j < k; ++j) {
    const double *zj = g->Z + (size_t)j * n;
    double sum = 0;
    for (int32_t i = 0; i < m; ++i) sum += zj[i] * g->r[i];
    // u is the panel's contribution to the estimating equations, X'R^-1 r in scaled units.
    u[j] = sum;
  }
  for (int32_t j = 0; j < k; ++j)
    for (int32_t j2 = j; j2 < k; ++j2) {
      const double *z2 = g->Z + (size_t)j2 * n;
      double t = 0;
      for (int32_t i = 0; i < m; ++i) t += z2[i] * g->X[i * ms + j];
      // A collects the model-based sum X'R^-1 X, while B on the next line collects the outer
      // product of u with itself, the middle part of the robust variance.
      A[(size_t)j2 * ms + j] += pw * t;
      B[(size_t)j2 * ms + j] += pw * u[j] * u[j2];
    }
  if (want_score) {
    for (int32_t i = 0; i < m; ++i) {
      double sum = 0;
      for (int32_t l = 0; l < m; ++l) sum += g->rinv[(size_t)i * n + l] * g->r[l];
      // s * V recovers the derivative d when s is d over the variance, so the score is d * c times
      // row i of R^-1 r. With the identity link d is 1 and c alone remains.
      const double f = g->link == L_IDENT ? g->c[i] : g->s[i] * g->V[i] * g->c[i];
      data_putnum(g->scorevar, a + i, f * sum);
    }
  }
  return 0;
}

// A panel is a run of adjacent observations with equal by() values, so the data must already be
// sorted by that variable: an id that returns later would count as a new panel. With no
// observations the sums stay zero.
int gee_panel_loop(GeeRun *g) {
  const int32_t N = dataset.N;
  int32_t a = 1;
  while (a <= N) {
    const double id = gee_get(data_recordptr(a), g->bycell);
    int32_t b = a;
    while (b < N && gee_get(data_recordptr(b + 1), g->bycell) == id) ++b;
    if (int rc = gee_panel(g, a, b)) return rc;
    a = b + 1;
  }
  return 0;
}

// The accumulated sums into xx and xy.
int gee_store_results(GeeRun *g) {
  mat_cur_type = MAT_USER_TYPE;
  const int32_t k = g->k;
  if (!mat_store_sym(g->xx, g->A, 0, k - 1)) return 950;
  // In variance mode B is a k x k triangle with stride matsize. In estimation mode it is k
  // adjacent numbers, stored as one column, hence the stride of 1.
  void *p = g->variance ? mat_store_sym(g->xy, g->B, 0, k - 1)
                        : mat_store(g->xy, MAT_DENSE, g->B, 1, 0, k - 1, 0, 0);
  return p ? 0 : 950;
}

// Position plus one is the link code: "cloglog" at position 5 gives 6. The slot of the identity
// link has no name and is skipped, and text that matches no name falls back to the identity.
int gee_link_code(const char *s) {
  static const char *const names[] = {"log",     "logit",  "recip", "probit", "",
                                      "cloglog", "nbinom", "power", "opower"};
  for (int i = 0; i < 9; ++i)
    if (i != 4 && !strcmp(s, names[i])) return i + 1;
  return L_IDENT;
}

int gee_family_code(const char *s) {
  static const char *const names[] = {"poiss", "binom", "gamma", "gauss", "nbinom", "igauss"};
  for (int i = 0; i < 6; ++i)
    if (!strcmp(s, names[i])) return i + 1;
  return 0;
}

double macro_double(const char *name) {
  char buf[40];
  macro_get(name, buf, sizeof buf);
  double x = 0;
  // Text that does not start with a number counts as 0. For S_X_pow this selects the limiting
  // forms of the power links.
  if (sscanf(buf, "%lf", &x) != 1) x = 0;
  return x;
}

// Allocation, the pass and the results; the caller frees.
int gee_run(GeeRun *g) {
  // Sizes are computed in 64 bits because mem_alloc is given a 32-bit count. The block is the
  // largest of the matrix sizes, as n and k are at most matsize, so testing it covers the others.
  const uint64_t ms = (uint64_t)matsize;
  g->ms = matsize;
  const uint64_t block = ms * (ms + 4) * sizeof(double);
  const uint64_t square = ms * ms * sizeof(double);
  const uint64_t nn = (uint64_t)g->n * (uint64_t)g->n * sizeof(double);
  const uint64_t kn = (uint64_t)g->k * (uint64_t)g->n * sizeof(double);
  if (block > UINT32_MAX) return err_report(909);
  // An allocation is tried only if the one before it succeeded, so testing the last pointer tests
  // the whole chain. Pointers that were not reached stay null, and gee_free skips them.
  g->block = static_cast<double *>(mem_alloc((uint32_t)block));
  g->work = g->block ? mat_work_alloc() : nullptr;
  g->A = g->work ? static_cast<double *>(mem_alloc((uint32_t)square)) : nullptr;
  g->B = g->A ? static_cast<double *>(mem_alloc((uint32_t)square)) : nullptr;
  g->rinv = g->B ? static_cast<double *>(mem_alloc((uint32_t)nn)) : nullptr;
  g->rinvt = g->rinv ? static_cast<double *>(mem_alloc((uint32_t)nn)) : nullptr;
  g->Rm = g->rinvt ? static_cast<double *>(mem_alloc((uint32_t)nn)) : nullptr;
  g->Z = g->Rm ? static_cast<double *>(mem_alloc((uint32_t)kn)) : nullptr;
  g->b = g->Z ? static_cast<double *>(mem_alloc((uint32_t)(g->k * sizeof(double)))) : nullptr;
  g->pattern = g->b ? static_cast<uint8_t *>(mem_alloc((uint32_t)(2 * g->n))) : nullptr;
  if (!g->pattern) return err_report(909);
  g->cache = g->pattern + g->n;
  // The block holds four vectors of ms numbers followed by ms rows of ms, which is why its size is
  // ms * (ms + 4).
  g->r = g->block;
  g->V = g->r + ms;
  g->c = g->V + ms;
  g->s = g->c + ms;
  g->X = g->s + ms;
  memset(g->A, 0, (size_t)square);
  memset(g->B, 0, (size_t)square);
  memset(g->pattern, 0, (size_t)(2 * g->n));

  const int32_t k = g->k, n = g->n;
  MatrixView v;
  if (int rc = mat_create_user(&v, g->xx, MAT_SYMMETRIC, k, k)) return rc;
  // A symmetric matrix keeps only its triangle of k * (k + 1) / 2 elements, 6 of them for k = 3.
  std::fill(v.el, v.el + (size_t)k * (k + 1) / 2, 0.0);
  if (int rc = mat_create_user(&v, g->xy, g->variance ? MAT_SYMMETRIC : MAT_DENSE, k,
                               g->variance ? k : 1))
    return rc;
  std::fill(v.el, v.el + (g->variance ? (size_t)k * (k + 1) / 2 : (size_t)k), 0.0);
  if (mat_create_user(&v, "12rinv", MAT_SYMMETRIC, n, n) || mat_create_user(&v, "0", MAT_DENSE, k, n))
    return 950;
  if (int rc = mat_open_dims(g->b1, &v, 1, k)) return rc;
  for (int32_t j = 0; j < k; ++j) g->b[j] = mat_el(&v, 0, j);
  if (int rc = mat_open_dims(g->R, &v, n, n)) return rc;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) g->Rm[(size_t)i * n + j] = mat_el(&v, i, j);
  if (g->variance)
    if (int rc = scalar_getnum(g->phi, &g->dispersion, true)) return rc;
  g->regcells.resize((size_t)g->nreg);
  for (int32_t j = 0; j < g->nreg; ++j) g->regcells[(size_t)j] = gee_cell(g->regs[j]);
  g->mucell = gee_cell(g->muvar), g->ncell = gee_cell(g->nvar), g->bycell = gee_cell(g->byvar);
  g->wcell = gee_cell(g->wvar), g->depcell = gee_cell(g->depvar), g->tcell = gee_cell(g->tvar);
  int rc = gee_panel_loop(g);
  // The sums are stored even when the pass stopped early, but the pass's own error code takes
  // precedence. The phi() scalar is written only after full success.
  if (int rs = gee_store_results(g)) rc = rc ? rc : rs;
  if (rc) return rc;
  if (g->variance) return scalar_setnum(g->phi, g->dispersion);
  return 0;
}

// Called after success and failure alike. cache lies inside the allocation of pattern, and r, V,
// c, s and X lie inside block, so freeing them separately would be an error.
void gee_free(GeeRun *g) {
  for (void *p : {(void *)g->pattern, (void *)g->b, (void *)g->Z, (void *)g->Rm, (void *)g->rinv, (void *)g->rinvt,
                  (void *)g->B, (void *)g->A, (void *)g->block})
    if (p) mem_free(p);
  if (g->work) mat_work_free(g->work);
  mat_drop_ns("0", MAT_USER_TYPE);
  mat_drop_ns("12rinv", MAT_USER_TYPE);
}

}  // namespace

int gee_corr_code(const char *name) {
  static const char *const names[] = {"indep", "exchan", "statm", "arm", "nonst", "unstr", "fixed"};
  for (int i = 0; i < 7; ++i)
    if (!strcmp(name, names[i])) return i + 1;
  return 0;
}

int mat_open_dims(const char *name, MatrixView *view, int32_t rows, int32_t cols) {
  mat_cur_type = MAT_USER_TYPE;
  mat_open(name, view);
  if (!view->hdr) return err_matnotfound(name);
  if ((rows && view->rows != rows) || (cols && view->cols != cols)) return err_report(503);
  return 0;
}

int gee_name_option(const char *name, char *dst) {
  char buf[128], what[40];
  // The name is emptied first, so an absent option leaves "" behind; geebt_cmd relies on this to
  // tell the two modes apart by phi().
  dst[0] = 0;
  if (!opt_string(name, (int)strlen(name), buf, sizeof buf, 1) || !buf[0]) return 0;
  if (strlen(buf) > 32) {
    snprintf(what, sizeof what, "%s()", name);
    // The error code is returned negated to keep it apart from 1 and 0; gee_name_options turns it
    // back.
    return -err_invalid(what);
  }
  memcpy(dst, buf, strlen(buf) + 1);
  return 1;
}

int gee_var_option(const char *name, int minlen, int32_t *var) {
  // Room for two variables is enough to tell exactly one from several.
  int32_t list[2] = {0, 0};
  const int cnt = opt_varlist(name, minlen, list, 2);
  if (cnt == 0) return 0;  // absent, or refused later by opt_finish
  if (cnt == 1) {
    *var = list[0];
    return 1;
  }
  char what[40];
  snprintf(what, sizeof what, "%s()", name);
  return -err_invalid(what);
}

// 198 after "invalid name()" for a required option that is absent.
static int gee_absent(const char *name) {
  char what[40];
  snprintf(what, sizeof what, "%s()", name);
  return err_invalid(what);
}

int gee_var_options(const GeeVarOpt *opts, int n) {
  for (int i = 0; i < n; ++i) {
    const int got = gee_var_option(opts[i].name, opts[i].minlen, opts[i].var);
    if (got < 0) return -got;
    if (!got && opts[i].required) return gee_absent(opts[i].name);
  }
  return 0;
}

int gee_name_options(const GeeNameOpt *opts, int n) {
  for (int i = 0; i < n; ++i) {
    const int got = gee_name_option(opts[i].name, opts[i].dst);
    if (got < 0) return -got;
    if (!got && opts[i].required) return gee_absent(opts[i].name);
  }
  return 0;
}

int geebt_cmd() {
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  mat_cur_type = MAT_USER_TYPE;
  GeeRun g;
  const GeeVarOpt vars[] = {{"mui", 3, &g.muvar, true},   {"N", 1, &g.nvar, true},
                            {"by", 2, &g.byvar, true},    {"wvar", 4, &g.wvar, true},
                            {"depv", 4, &g.depvar, true}, {"score", 5, &g.scorevar, false},
                            {"t", 1, &g.tvar, false}};
  if (int rc = gee_var_options(vars, 7)) return rc;
  g.robust = opt_switch("robust", 6, 0) == 1;
  g.fwt = opt_switch("fwt", 3, 0) == 1;
  const GeeNameOpt names[] = {{"phi", g.phi, false}, {"xx", g.xx, true}, {"xy", g.xy, true},
                              {"b1", g.b1, true},    {"R", g.R, true}};
  if (int rc = gee_name_options(names, 5)) return rc;
  // Giving phi() is what selects variance mode; there is no separate switch.
  g.variance = g.phi[0] != 0;
  // The default of -1 makes an absent n() fail the range check below.
  g.n = opt_int("n", 1, -1);
  if (int rc = opt_finish()) return rc;
  if (int rc = chk_intrange("n()", g.n, 1, matsize)) return rc;

  char buf[40];
  // buf is reused by the macro reads that follow, so a value must be decoded before the next read.
  g.link = gee_link_code(macro_get("S_X_link", buf, 33));
  g.family = gee_family_code(macro_get("S_X_mvar", buf, 33));
  g.corr = gee_corr_code(macro_get("S_X_corr", buf, 33));
  // Only the exact text "0" turns the constant off.
  g.constant = strcmp(macro_get("S_X_con", buf, 33), "0") != 0;
  g.nba = macro_double("S_X_nba");
  g.pow = macro_double("S_X_pow");
  g.limit = std::fabs(g.pow) <= 1e-15;
  g.nreg = parsed_varlist.given ? parsed_varlist.count : 0;
  g.regs = parsed_varlist.vars.data();
  g.k = g.nreg + (g.constant ? 1 : 0);
  if (g.family == 0) return err_line("unknown variance family", 198);
  if (g.k == 0) return err_line("no regressors", 198);
  // X, A and B have rows of matsize numbers, so a larger k would run over the end of a row.
  if (g.k > matsize) return err_report(908);
  const int rc = gee_run(&g);
  gee_free(&g);
  return rc;
}
