// Factor analysis estimation: the correlation (or covariance) matrix of the
// shared accumulation, principal components and principal, iterated and
// maximum-likelihood factors, the saved results and the replay.
#include "engine/multivar/factor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlmax.h"
#include "engine/expr/random.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdfv.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/shuffle.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matwork.h"
#include "engine/matrix/symeigen.h"
#include "engine/multivar/factorshow.h"
#include "engine/multivar/xprod.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// A mineigen() value below this is ignored by factor_options, which leaves the bound already in
// the record.
constexpr double MINEIGEN_FLOOR = 0.000005;

// A matsize-strided work array, freed with the record.
struct Work {
  // The allocation can fail, so whoever creates a Work tests a for null before indexing it.
  double *a = mat_work_alloc();
  ~Work() { mat_work_free(a); }
  Work() = default;
  // Copying is barred because two owners would free the same array.
  Work(const Work &) = delete;
  Work &operator=(const Work &) = delete;
  // Indices are 0-based and the row stride is matsize, whatever the size of the matrix held.
  // matsize is read at each access, so it must not change while a Work is in use.
  double &operator()(int i, int j) const { return a[(size_t)i * (size_t)matsize + (size_t)j]; }
};

// The state of one maximum-likelihood fit, kept outside the stored records
// (the evaluator reaches it through the control record's model_data).
struct MlFit {
  FactorResults *res;
  const Work *co;   // the analysed matrix
  Work *s;          // scaled matrix, then its eigenvectors
  Work *inv;        // the inverse of the information matrix
  // theta holds the eigenvalues of the scaled matrix and has matsize elements. root (square roots
  // of the uniquenesses) and step have one element per variable.
  std::vector<double> theta, root, step;
  int state = 1;
};

// The record is stored as raw bytes and factor_results_load copies it back with memcpy, so
// FactorResults must stay plain data without owning members.
bool results_store(const FactorResults *r) {
  return obj_create_copy("factor", FACTOR_OBJTYPE, r->n_vars, 8, r, sizeof *r) != nullptr;
}

// ---- the correlation matrix ----------------------------------------------------

// Fills Co (0-based, k x k), the means and standard deviations and the
// start uniquenesses; 0, a code, or 2000 after N was stored.
int factor_corr(FactorResults *r, Work &co, Work &m, std::vector<double> &psi) {
  // The caller's work array serves twice, and factor_principal or factor_ml overwrites it later.
  // Whatever is needed from the accumulation is therefore copied out in this function.
  Work &w = m;  // the accumulation, then the matrix of the first pass
  const bool center = r->demean != 0, cov = r->covariance != 0;
  int rc = corr_matrix_make(w.a, r->means != 0, r->format != 0, center, cov, true);
  if (rc && rc != 2000) return rc;
  eret_clear();
  // N is set even when the code is 2000, because factor_cmd8 returns it as a result after a failed
  // run too.
  r->N = rc == 2000 ? 0 : (int64_t)w(0, 0);
  if (rc == 2000) return rc;
  // With a covariance matrix there are no scale exponents. exps then stays all 0 and the ldexp
  // below changes nothing.
  const int *ex = cov ? nullptr : xprod_col_exps();
  const int k0 = cmd_varlist_ncols();
  std::vector<int> exps((size_t)k0 + 1, 0);
  if (ex)
    for (int i = 0; i <= k0; ++i) exps[(size_t)i] = ex[i];
  // Zero-variance columns go, and with them their scale exponents.
  std::vector<char> names((size_t)(k0 > 0 ? k0 : 1) * FACTOR_NAME_BYTES, 0);
  // This must run before the columns are dropped, while w still has its first numbering. If column
  // 2 of 3 has no variance, kept_exp becomes {exps[1], exps[3]}, which matches columns 1 and 2 of
  // the compacted matrix.
  std::vector<int> kept_exp;
  for (int i = 1; i <= k0; ++i)
    if (w(i, i) != 0) kept_exp.push_back(exps[(size_t)i]);
  if (varlist_to_result()) return err_report(103);
  // The cast takes the buffer as rows of 33 bytes, so FACTOR_NAME_BYTES must be 33 for the names
  // to be found again by factor_name.
  const int k = var_drop_zero_variance(w.a, reinterpret_cast<char(*)[33]>(names.data()));
  r->n_vars = k;
  // Not an error here: factor_estimate sees n_vars = 0 and ends the run with 498.
  if (k == 0) return 0;
  // The mat_store calls take no object type, so it is put into this global before them.
  mat_cur_type = FACTOR_OBJTYPE;
  void *nam = obj_create_copy("Nam", FACTOR_OBJTYPE, k, 9, names.data(),
                              (uint32_t)((size_t)k * FACTOR_NAME_BYTES));
  if (!nam) return 950;
  const double N = w(0, 0);
  std::vector<double> mean((size_t)k, 0), sd((size_t)k, 0);
  for (int j = 0; j < k; ++j) {
    // Row 0 holds column sums scaled by a power of two, which is undone before dividing by N. A
    // stored sum of 96 with exponent 3 and N = 4 gives 96 / 8 / 4 = 3.
    mean[(size_t)j] = center ? std::ldexp(w(0, j + 1), -kept_exp[(size_t)j]) / N : 0;
    // The diagonal holds variances for a covariance matrix but the standard deviations themselves
    // for a correlation matrix.
    sd[(size_t)j] = cov ? std::sqrt(w(j + 1, j + 1)) : w(j + 1, j + 1);
  }
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) co(i, j) = w(i + 1, j + 1);
  // The diagonal carried the standard deviations, so the ones of a correlation matrix are put in
  // only after sd has been taken.
  if (!cov)
    for (int i = 0; i < k; ++i) co(i, i) = 1;
  if (!mat_store_rowvec("Mean", mean.data(), 0, k - 1) ||
      !mat_store_rowvec("SD", sd.data(), 0, k - 1) || !mat_store_sym("Co", co.a, 0, k - 1))
    return 950;
  psi.assign((size_t)k, 0);
  // Principal components and principal-component factors analyse the matrix with its own diagonal
  // and need no starting uniquenesses.
  if (r->method == 0 || r->method == 1) return 0;
  // Uniqueness start values: 1 - the squared multiple correlations.
  Work inv;
  if (!inv.a) return 909;
  // The inversion works in place, so it gets a copy and co stays intact for the estimation. A 0
  // left on the diagonal of the inverse marks a collinear variable.
  auto invert_diag = [&](std::vector<double> &d) -> int {
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) inv(i, j) = co(i, j);
    if (int irc = mat_invsym(inv.a, 0, k - 1, -1)) return irc;
    d.assign((size_t)k, 0);
    for (int i = 0; i < k; ++i) d[(size_t)i] = inv(i, i);
    return 0;
  };
  std::vector<double> d;
  if (int irc = invert_diag(d)) return irc;
  bool collinear = false;
  for (int i = 0; i < k; ++i) {
    // The squared multiple correlation is 1 - 1/d, so the uniqueness is 1/d. Two variables
    // correlated 0.6 have d = 1 / (1 - 0.36) = 1.5625 and start at 0.64.
    psi[(size_t)i] = d[(size_t)i] != 0 ? 1 / d[(size_t)i] : 0;
    collinear = collinear || d[(size_t)i] == 0;
  }
  if (collinear) {
    // Maximum likelihood divides by the square roots of the uniquenesses, so it stops here where
    // the other methods go on with a uniqueness of 0.
    if (r->method == 3) {
      out_line_in(OUT_ERROR, {"collinear variables specified"});
      eret_clear();
      return 459;
    }
    out_class = OUT_TEXT;
    out_text("(collinear variables specified)\n");
    // A small ridge on the dropped variables lets the second inversion succeed. "Co" is already
    // stored and doesn't include it.
    for (int i = 0; i < k; ++i)
      if (d[(size_t)i] == 0) co(i, i) += 1e-05;
    if (int irc = invert_diag(d)) return irc;
    for (int i = 0; i < k; ++i) {
      // A diagonal above 100 means a uniqueness below 0.01, which is taken as 0. The other
      // variables keep the value of the first inversion.
      if (d[(size_t)i] > 100) psi[(size_t)i] = 0;
      co(i, i) = r->covariance ? co(i, i) : 1;
    }
    for (int i = 0; i < k; ++i)
      if (psi[(size_t)i] == 0) co(i, i) = 1;
  }
  // Both start equal. "Psibest" is replaced only by random starts or by a better start found in
  // factor_protect.
  if (!mat_store_rowvec("Psi", psi.data(), 0, k - 1) ||
      !mat_store_rowvec("Psibest", psi.data(), 0, k - 1))
    return 950;
  return 0;
}

// ---- principal components and principal factors -------------------------------

int factor_principal(FactorResults *r, const Work &co, Work &m, std::vector<double> &psi,
                     std::vector<double> &ev) {
  const int k = r->n_vars;
  int passes = 0, retained = 0;
  // Methods 0, 1 and 2 make one pass. Method 4 repeats, each pass putting the communalities of the
  // last one on the diagonal.
  for (;;) {
    // sym_eigen replaces m by the eigenvectors, so each pass starts again from co.
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) m(i, j) = co(i, j);
    // For principal factors the diagonal holds the communalities, 1 minus the uniquenesses, so
    // that only shared variance is factored.
    if (r->method != 0 && r->method != 1)
      for (int i = 0; i < k; ++i) m(i, i) = 1 - psi[(size_t)i];
    pump_pending();
    if (break_pending) return 1;
    // Code 1 means a Break to the callers, so the solver's own 1 is turned into 430.
    if (int rc = sym_eigen(k, m.a, ev.data())) return rc == 1 ? 430 : rc;
    int n = 0;
    // The eigenvalues are in descending order, so the scan from the small end finds how many
    // exceed the bound. With 2.5, 1.2, 0.3 and a bound of 1 it stops at c = 1 and n is 2. The
    // requested number of factors can only lower that.
    for (int c = k - 1; c >= 0; --c)
      if (ev[(size_t)c] > r->mineigen) {
        n = c + 1;
        break;
      }
    retained = std::min(n, r->n_factors);
    double d = 0;
    // Principal components keep their eigenvectors unscaled and their uniquenesses at 0. The other
    // methods scale each column by the root of its eigenvalue to get loadings.
    if (r->method != 0) {
      for (int c = 0; c < retained; ++c) {
        const double s = std::sqrt(ev[(size_t)c]);
        for (int i = 0; i < k; ++i) m(i, c) *= s;
      }
      for (int i = 0; i < k; ++i) {
        double h = 0;
        for (int c = 0; c < retained && ev[(size_t)c] >= 0; ++c) h += m(i, c) * m(i, c);
        // d sums the squared changes of the communalities since the last pass. It needs the old
        // uniqueness, so it comes before the assignment below.
        if (r->method != 1) d += (1 - psi[(size_t)i] - h) * (1 - psi[(size_t)i] - h);
        psi[(size_t)i] = 1 - h;
      }
      mat_cur_type = FACTOR_OBJTYPE;
      if (!mat_store_rowvec("Psi", psi.data(), 0, k - 1)) return 950;
    }
    ++passes;
    if (r->method != 4) break;
    // With citerate = -1 the passes go on until d falls below 1e-8. Otherwise citerate counts the
    // repeats after the first pass: 2 gives three passes, and 0 gives one, as for method 2.
    if (!((d >= 1e-8 && r->citerate == -1) || passes <= r->citerate)) break;
    // A negative uniqueness would put a communality above 1 on the next diagonal. The clamp runs
    // only when another pass follows, so the stored "Psi" of the last pass is as computed.
    for (int i = 0; i < k; ++i)
      if (psi[(size_t)i] < 0) psi[(size_t)i] = 0;
  }
  // The count actually kept replaces the requested one. It can be 0, and then no "Ld" is stored.
  r->n_factors = r->n_rotate = retained;
  mat_cur_type = FACTOR_OBJTYPE;
  if (retained > 0 && !mat_store_block("Ld", MAT_DENSE, m.a, 0, k - 1, 0, retained - 1))
    return 950;
  if (!mat_store_rowvec("Ev", ev.data(), 0, k - 1)) return 950;
  return 0;
}

// ---- maximum likelihood ---------------------------------------------------------

// The discrepancy at the uniquenesses b: f = (N/2) sum over the k - m
// smallest eigenvalues theta of Psi^-1/2 Co Psi^-1/2 of (theta - ln theta -
// 1), its gradient and the approximate information matrix, with the
// uniquenesses at their bounds held and the step kept inside (0, 1).
int factor_ml_eval(MlControl *ctl, double *b, double *f, double *g, double *H, int need) {
  MlFit *fit = static_cast<MlFit *>(ctl->model_data);
  FactorResults *r = fit->res;
  const int k = r->n_vars, m = r->n_factors;
  const size_t ms = (size_t)matsize;
  // Callers set this to 0 before each fit, so that the first evaluation resets best_crit below.
  ++r->eval_count;
  bool outside = false;
  for (int i = 0; i < k; ++i) outside = outside || b[i] < 0 || b[i] > 1;
  // Turns down a trial point without failing the run. Each term theta - ln theta - 1 is at least
  // 0, so twice the best criterion is never better than the best. The zero gradient and identity
  // matrix leave defined values in g and H.
  auto refuse = [&]() {
    *f = 2 * r->best_crit;
    if (need) {
      for (int i = 0; i < k; ++i) {
        g[i] = 0;
        for (int j = 0; j < k; ++j) H[(size_t)i * ms + (size_t)j] = i == j ? 1 : 0;
      }
    }
    return 0;
  };
  if (outside) return refuse();
  Work &S = *fit->s;
  const Work &co = *fit->co;
  for (int i = 0; i < k; ++i) fit->root[(size_t)i] = std::sqrt(b[i]);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) S(i, j) = co(i, j) / (fit->root[(size_t)i] * fit->root[(size_t)j]);
  // From here on column c of S is the eigenvector belonging to theta[c]. factor_ml relies on both
  // being left behind by the last evaluation.
  if (int rc = sym_eigen(k, S.a, fit->theta.data())) return rc == 1 ? 430 : rc;
  double F = 0;
  for (int c = m; c < k; ++c) {
    const double t = fit->theta[(size_t)c];
    // Written so that a NaN is refused as well as a value whose logarithm doesn't exist.
    if (!(t > 0)) return refuse();
    // An eigenvalue of 1 adds nothing. Residual eigenvalues 2 and 0.5 add 0.3069 and 0.1931, so
    // with N = 100 the criterion is 0.5 * 50 = 25.
    F += t - std::log(t) - 1;
  }
  F *= (double)r->N / 2;
  if (r->eval_count == 1 || F < r->best_crit) r->best_crit = F;
  *f = F;
  // factor_ml passes null for g and H when need is 0, so nothing below may run then.
  if (!need) return 0;
  for (int i = 0; i < k; ++i) {
    double s = 0;
    // Neither the gradient nor H carries the factor N/2. It would cancel in inv(H) g, so the step
    // is the same.
    for (int c = m; c < k; ++c) s += (1 - fit->theta[(size_t)c]) * S(i, c) * S(i, c);
    g[i] = s / b[i];
  }
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      double bij = 0;
      for (int c = 0; c < m; ++c) bij += S(i, c) * S(j, c);
      // The identity minus the products of the first m eigenvectors is the projection on the
      // remaining k - m. Its scaled elements are squared one by one to approximate the second
      // derivatives.
      const double a = ((i == j ? 1 : 0) - bij) / (fit->root[(size_t)i] * fit->root[(size_t)j]);
      H[(size_t)i * ms + (size_t)j] = a * a;
    }
  // The Newton direction, with the bounds held and the step kept inside.
  std::vector<double> delta((size_t)k), held((size_t)k, 0);
  Work &inv = *fit->inv;
  // State 1 tries the step from the information matrix, 2 asks for the fallback, and 3 means that
  // the diagonal fallback is in H. State 3 never goes back, so the loop ends.
  int state = 1;
  for (;;) {
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) inv(i, j) = H[(size_t)i * ms + (size_t)j];
    if (int rc = mat_invsym(inv.a, 0, k - 1, -1)) return rc;
    for (int i = 0; i < k; ++i) {
      double s = 0;
      for (int j = 0; j < k; ++j) s += inv(i, j) * g[j];
      // The step is subtracted from b, so a positive delta lowers the uniqueness.
      delta[(size_t)i] = s;
    }
    bool again = false;
    for (int i = 0; i < k; ++i) {
      // A uniqueness within 0.00002 of a bound is held there if the step would push it further
      // out.
      const bool low = b[i] < 0.00002 && delta[(size_t)i] > 0;
      const bool high = 1 - b[i] < 0.00002 && delta[(size_t)i] < 0;
      if (!(low || high)) continue;
      r->heywood = 1;
      held[(size_t)i] = 1;
      // A cleared diagonal marks a variable as held. Only one newly held asks for another round,
      // since the step of the others changes without it; otherwise the loop would not end.
      if (H[(size_t)i * ms + (size_t)i] > 0) again = true;
      for (int j = 0; j < k; ++j) H[(size_t)i * ms + (size_t)j] = H[(size_t)j * ms + (size_t)i] = 0;
    }
    if (again) continue;
    // Uniquenesses lie between 0 and 1, so a move of more than 2 shows that the matrix gives no
    // usable step.
    if (state == 1)
      for (int i = 0; i < k; ++i)
        if (std::fabs(delta[(size_t)i]) > 2.0) state = 2;
    double t = 1;
    for (int i = 0; i < k; ++i) {
      if (!(H[(size_t)i * ms + (size_t)i] > 0)) continue;
      const double di = delta[(size_t)i];
      // The largest share of the step that stays within the bounds. With b = 0.3 and delta = 0.6
      // it is 0.5; with b = 0.9 and delta = -0.4 it is 0.1 / 0.4 = 0.25. The smallest share
      // applies to the whole step.
      const double lim = di > 0 ? b[i] / di : di < 0 ? (1 - b[i]) / -di : 0;
      if (di != 0) t = std::min(t, lim);
    }
    double e = 0;
    for (int i = 0; i < k; ++i) {
      fit->step[(size_t)i] = H[(size_t)i * ms + (size_t)i] > 0 ? t * delta[(size_t)i] : 0;
      e += g[i] * fit->step[(size_t)i];
    }
    // The fallback is also taken when the step isn't downhill (e <= 0) or when the bounds leave
    // less than a hundredth of it.
    if (state == 2 || (state == 1 && (e <= 0 || t < 0.01))) {
      double gAg = 0, gg = 0;
      for (int i = 0; i < k; ++i) {
        gg += g[i] * g[i];
        for (int j = 0; j < k; ++j) gAg += g[i] * H[(size_t)i * ms + (size_t)j] * g[j];
      }
      // The curvature of H along the gradient. Put on the diagonal, it makes the step g / q, along
      // the gradient; q is 1 where the ratio can't be formed.
      const double q = gg > 0 && gAg > 0 ? gAg / gg : 1;
      for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
          H[(size_t)i * ms + (size_t)j] = i == j && !held[(size_t)i] ? q : 0;
      state = 3;
      continue;
    }
    if (t < 1)
      for (int i = 0; i < k; ++i) g[i] *= t * (1 - 1e-05);
    break;
  }
  return poll_step();
}

// One fit from the uniquenesses in psi; -1 when the factor count was
// lowered and the fit must be repeated.
int factor_ml_fit(bool log, FactorResults *r, MlControl *ctl, std::vector<double> &psi,
                  MlArrays &arr, int limit) {
  const int k = r->n_vars;
  const int saved_limit = ctl->iterate;
  // When the user gave no factor count, a fit with several factors gets 25 iterations. If it
  // doesn't converge, the count drops by one and the caller repeats. A single factor gets the full
  // limit.
  const bool limited = r->factors_not_given && r->n_factors > 1 && limit == 0;
  if (limited) ctl->iterate = 25;
  if (limit > 0) ctl->iterate = limit;
  ctl->show_log = log;
  for (int i = 0; i < k; ++i) arr.b[i] = psi[(size_t)i];
  const int rc = nr_maximize(1, ctl, factor_ml_eval, arr.b, arr.g, arr.H);
  // Restored before the code is tested, so that an error doesn't leave the temporary limit in the
  // control record.
  ctl->iterate = saved_limit;
  if (rc) return rc;
  for (int i = 0; i < k; ++i) psi[(size_t)i] = arr.b[i];
  if (ctl->state == ML_STATE_ITER_LIMIT) {
    if (limited) {
      out_newline();
      --r->n_factors;
      out_class = OUT_TEXT;
      out_text("number of factors adjusted to ");
      out_class = OUT_RESULT;
      factor_out_int("%d", r->n_factors);
      if (log) out_newline();
      return -1;
    }
    if (!log) out_text(", ");
    // Reaching the limit is only reported. The function still returns 0, and callers that care
    // look at ctl->state.
    out_line_in(OUT_ERROR, {"convergence not achieved"});
    out_flush();
  }
  return 0;
}

int factor_random_psi(const char *name, std::vector<double> &psi, int k) {
  if (version < 900) {
    // Under older versions the starts are multiples of 1/4096 below 1, so a draw of 1024 gives
    // 0.25.
    rand_range_set(1, 4095);
    for (int i = 0; i < k; ++i) psi[(size_t)i] = (double)(rand_range_draw() & 4095) / 4096;
  } else {
    for (int i = 0; i < k; ++i) psi[(size_t)i] = rng_uniform();
  }
  mat_cur_type = FACTOR_OBJTYPE;
  return mat_store_rowvec(name, psi.data(), 0, k - 1) ? 0 : 950;
}

// Several fits from different starts; "Psibest" ends as the start of the
// best maximum.  The count of differing maxima in *differ.
int factor_protect(FactorResults *r, MlControl *ctl, std::vector<double> &best,
                   MlArrays &arr, int *differ) {
  const int k = r->n_vars;
  // Lower than any attainable maximum, so the first fit compared becomes the best.
  double best_ll = -sys_missing;
  std::vector<double> start((size_t)k), fitpsi((size_t)k);
  const int m0 = r->n_factors;
  const uint8_t fng = r->factors_not_given;
  *differ = 0;
  // Trial 0 uses the given start and the others random ones, so protect(#) makes # + 1 fits.
  for (int trial = 0; trial <= r->protect; ++trial) {
    out_class = OUT_TEXT;
    out_text("Likelihood verification ");
    out_class = OUT_RESULT;
    factor_out_int("%d", trial);
    if (ctl->trace) out_newline();
    out_flush();
    if (trial == 0) {
      // Kept above 0 because the evaluator divides by the square roots of the uniquenesses.
      for (int i = 0; i < k; ++i) start[(size_t)i] = std::max(best[(size_t)i], 0.0005);
      mat_cur_type = FACTOR_OBJTYPE;
      if (!mat_store_rowvec("Psitry", start.data(), 0, k - 1)) return 950;
    } else {
      r->factors_not_given = 0;
      if (int rc = factor_random_psi("Psitry", start, k)) return rc;
    }
    int rc;
    do {
      fitpsi = start;
      r->eval_count = 0;
      rc = factor_ml_fit(ctl->trace != 0, r, ctl, fitpsi, arr, 1000);
    } while (rc == -1);
    r->factors_not_given = fng;
    if (rc) return rc;
    pump_pending();
    if (break_pending) return 1;
    const bool converged = ctl->state != ML_STATE_ITER_LIMIT;
    if (!ctl->trace) {
      if (!converged) {
        out_newline();
        continue;
      }
      out_class = OUT_TEXT;
      out_text(", maximum = ");
      out_class = OUT_RESULT;
      out_number("%9.4f", ctl->crit);
      out_newline();
      out_flush();
    }
    // Maxima within 0.0001 of the best count as the same one. With a best of -12.5000, -12.49995
    // changes nothing, while -12.4 counts as differing and becomes the new best.
    if (ctl->crit > best_ll + 0.0001) {
      if (trial > 0) ++*differ;
      best_ll = ctl->crit;
      // The start is kept, not the estimates, because factor_ml runs the final fit again from it.
      best = start;
      mat_cur_type = FACTOR_OBJTYPE;
      if (!mat_store_rowvec("Psibest", best.data(), 0, k - 1)) return 950;
    } else if (ctl->crit < best_ll - 0.0001) {
      ++*differ;
    }
  }
  r->n_factors = m0;
  return 0;
}

int factor_ml(FactorResults *r, MlControl *ctl, const Work &co, Work &m, std::vector<double> &psi,
              std::vector<double> &ev, bool *differing) {
  const int k = r->n_vars;
  Work S, inv;
  MlArrays arr;
  if (!S.a || !inv.a || !arr.b) return 909;
  MlFit fit{r, &co, &S, &inv, std::vector<double>((size_t)matsize), std::vector<double>((size_t)k),
            std::vector<double>((size_t)k)};
  // The link lives only while this fit runs.
  struct Unlink {
    MlControl *c;
    ~Unlink() { c->model_data = nullptr; }
  } unlink{ctl};
  ctl->model_data = &fit;
  ctl->k = k;
  const double f = std::min((double)k, (double)r->N - 1);
  // The largest m for which (f - m)^2 >= f + m, so that the degrees of freedom aren't negative.
  // With 6 variables and enough observations it is floor(6.5 - 3.5) = 3; with 5 it is floor(5.5 -
  // 3.20) = 2.
  const int mmax = (int)std::floor(f + 0.5 - std::sqrt(2 * f + 0.25));
  if (mmax < r->n_factors) {
    r->n_factors = mmax;
    factor_note_adjusted(mmax);
    out_newline();
  }
  if (r->n_factors < 1) return err_report(2001);
  std::vector<double> best = psi;
  int differ = 0;
  // A protect of -1 stands for the random option: one fit from a random start.
  if (r->protect == -1)
    if (int rc = factor_random_psi("Psibest", best, k)) return rc;
  if (r->protect > 0)
    if (int rc = factor_protect(r, ctl, best, arr, &differ)) return rc;
  pump_pending();
  if (break_pending) return 1;
  *differing = differ > 1;
  if (differ > 1) {
    out_class = OUT_TEXT;
    out_newline();
    out_text("Differing maxima obtained.\n");
    out_newline();
  }
  int rc;
  do {
    // factor_ml_fit overwrites psi, so each repeat with fewer factors begins from the same start.
    psi = best;
    r->eval_count = 0;
    rc = factor_ml_fit(ctl->show_log != 0, r, ctl, psi, arr, 0);
  } while (rc == -1);
  if (rc) return rc;
  // The last evaluation at the estimates gives the eigensystem of the
  // loadings and the criterion.
  double F = 0;
  for (int i = 0; i < k; ++i) arr.b[i] = psi[(size_t)i];
  if (int erc = factor_ml_eval(ctl, arr.b, &F, nullptr, nullptr, 0)) return erc;
  ctl->crit = -F;
  const int nf = r->n_factors;
  mat_cur_type = FACTOR_OBJTYPE;
  if (!mat_store_rowvec("M2", fit.theta.data(), 0, k - 1) ||
      !mat_store_strided("W", S.a, k, k))
    return 950;
  for (int c = 0; c < nf; ++c) {
    // Loadings are root(psi) * eigenvector * root(theta - 1). With theta = 5, psi = 0.25 and an
    // element of 0.6 this is 0.6 * 2 * 0.5 = 0.6. An eigenvalue below 1 gives zero loadings.
    const double a = std::sqrt(std::max(fit.theta[(size_t)c] - 1, 0.0));
    for (int i = 0; i < k; ++i) m(i, c) = S(i, c) * a * std::sqrt(psi[(size_t)i]);
  }
  for (int c = 0; c < k; ++c) {
    double s = 0;
    for (int i = 0; i < k && c < nf; ++i) s += m(i, c) * m(i, c);
    // "Ev" holds the sums of squared loadings of the factors, not theta, and is missing beyond the
    // last factor.
    ev[(size_t)c] = c < nf ? s : sys_missing;
  }
  r->n_rotate = nf;
  if (!mat_store_block("Ld", MAT_DENSE, m.a, 0, k - 1, 0, nf - 1) ||
      !mat_store_rowvec("Ev", ev.data(), 0, k - 1) ||
      !mat_store_rowvec("Psi", psi.data(), 0, k - 1))
    return 950;
  return 0;
}

// The product of the eigenvalues of Co.
double factor_logdet(const Work &co, int k) {
  // The result is the determinant itself; factor_estimate takes its logarithm. The solver works in
  // place, so co is copied first.
  Work w;
  std::vector<double> ev((size_t)matsize);
  if (!w.a) return sys_missing;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) w(i, j) = co(i, j);
  if (sym_eigen(k, w.a, ev.data())) return sys_missing;
  double p = 1;
  for (int i = 0; i < k; ++i) p *= ev[(size_t)i];
  return p;
}

int factor_estimate(FactorResults *r, MlControl *ctl, bool notable) {
  Work co, m;
  if (!co.a || !m.a) return err_report(909);
  std::vector<double> psi, ev((size_t)matsize, 0);
  if (int rc = factor_corr(r, co, m, psi)) return rc;
  const int k = r->n_vars;
  if (k == 0) {
    out_line_in(OUT_ERROR, {"all variables dropped because of zero variance"});
    return 498;
  }
  // The count set by factor_options included variables that factor_corr may since have dropped, so
  // it is set again from those left.
  if (r->factors_not_given) r->n_factors = k;
  if (r->n_factors > k) r->n_factors = k;
  bool differing = false;
  int rc = r->method == 3 ? factor_ml(r, ctl, co, m, psi, ev, &differing)
                          : factor_principal(r, co, m, psi, ev);
  if (rc) {
    // Some matrices may already be stored, so a failed fit clears them.
    eret_clear();
    return rc;
  }
  if (int vrc = factor_show_variance(r, notable)) return vrc;
  if (r->method == 3) {
    // The log likelihood with no factors, on the same scale as ctl->crit. With N = 100 and a
    // determinant of 0.5 it is 50 * ln 0.5 = -34.66.
    r->ll_0 = (double)r->N / 2 * std::log(factor_logdet(co, k));
    MlControl saved = *ctl;
    // The stored copy outlives the fit, so it must hold no pointer to it.
    saved.model_data = nullptr;
    if (!obj_create_copy("facml", FACTOR_OBJTYPE, k, 3, &saved, sizeof saved)) rc = 950;
    if (!rc) rc = factor_show_tests(r, ctl, notable);
    if (!rc) rc = rret_setnum("ll_0", r->ll_0);
    if (!rc) rc = rret_setnum("ll", ctl->crit);
    if (!rc && r->protect > 0) rc = rret_setnum("protect_multiple", differing ? 1 : 0);
    if (rc) return rc;
  }
  if (!notable)
    if (int lrc = factor_show_loadings(r, 0)) return lrc;
  // Stored only now, when the factor count and ll_0 are final.
  if (!results_store(r)) {
    eret_clear();
    return break_pending ? 1 : 950;
  }
  // factor_replay accepts results only under this kind, so it is set after the record is stored.
  est_kind = FACTOR_KIND;
  est_tsop = 0;
  poll_messages();
  return break_pending ? 1 : 0;
}

int factor_replay() {
  if (int rc = opt_finish()) return rc;
  FactorResults r;
  if (est_kind != FACTOR_KIND || !factor_results_load(&r)) return err_report(301);
  out_class = OUT_TEXT;
  char buf[64];
  snprintf(buf, sizeof buf, "(obs=%lld)\n", (long long)r.N);
  out_text(buf);
  if (int rc = factor_show_variance(&r)) return rc;
  if (r.method == 3) {
    MlControl ctl{};
    if (!obj_fetch("facml", FACTOR_OBJTYPE, nullptr, &ctl, (int32_t)sizeof ctl))
      return err_report(301);
    ctl.model_data = nullptr;
    if (int rc = factor_show_tests(&r, &ctl, false)) return rc;
  }
  return factor_show_loadings(&r, 0);
}

// The options in their order; 0 or the code.
int factor_options(FactorResults *r, MlControl *ctl, bool *notable) {
  r->format = opt_switch("format", 1, 1) != 0;
  r->means = opt_switch("means", 2, 0) != 0;
  r->aweights = wgt_default_scale(WGT_AW, 1) ? 1 : 0;
  const int k = parsed_varlist.count;
  // The methods become numbers: 0 pc, 1 pcf, 2 pf, 3 ml, 4 ipf. The first one found wins, and with
  // none the record's default stays.
  if (opt_switch("pf", 2, 0) == 1) {
    r->method = 2;
  } else if (opt_switch("ml", 2, 0) == 1) {
    r->method = 3;
  } else if (opt_switch("ipf", 2, 0) == 1) {
    r->method = 4;
    r->citerate = opt_int("citerate", 3, -1);
    if (r->citerate < -1) {
      out_line_in(OUT_ERROR, {"ipfiterate() must be nonnegative"});
      return 198;
    }
  } else if (opt_switch("pc", 2, 0) == 1) {
    r->method = 0;
    r->demean = opt_switch("constant", 3, 1) != 0;
    r->covariance = opt_switch("covariance", 3, 0) != 0;
  } else if (opt_switch("pcf", 3, 0) == 1) {
    r->method = 1;
    // Only a default, so it must come before mineigen() is read, which may replace it.
    r->mineigen = 1.0;
  }
  const int f = opt_int("factors", 2, 0);
  // 0 means that the option is absent. The count then starts at the number of variables, and
  // factors_not_given lets factor_ml_fit lower it.
  if (f == 0) {
    r->factors_not_given = 1;
    r->n_factors = k;
  } else {
    if (int rc = chk_intrange("factors", f, 1, k)) return rc;
    r->n_factors = f;
  }
  double mineigen = 0;
  if (opt_reals("mineigen", 4, &mineigen, 1, false) == 1 && mineigen >= MINEIGEN_FLOOR &&
      mineigen < sys_missing)
    r->mineigen = mineigen;
  if (r->method == 3) {
    // With two variables the factor limit in factor_ml would be floor(2.5 - 2.06) = 0.
    if (k < 3) return err_report(102);
    r->protect = opt_int("protect", 2, 0);
    if (opt_switch("random", 1, 0) == 1) r->protect = -1;
    ctl->show_log = 1;
    if (int rc = ml_maximize_options(ctl, 2, 3, 4, 2, 3, 0)) return rc;
  }
  *notable = opt_switch("notableout", 10, 0) == 1;
  return opt_finish();
}

}  // namespace

bool factor_results_load(FactorResults *r) {
  int32_t attr = 0;
  void *p = obj_find("factor", FACTOR_OBJTYPE, &attr);
  // An object shorter than the record is refused, so the copy never reads past its end.
  if (!p || obj_head(p)->size < sizeof *r) return false;
  memcpy(r, p, sizeof *r);
  return true;
}

bool factor_results_save(const FactorResults *r) { return results_store(r); }

// Copies the name of the i-th kept variable (0-based). buf must have room for FACTOR_NAME_BYTES
// bytes, and the last is always set to 0.
bool factor_name(int i, char *buf) {
  void *p = obj_lookup("Nam", FACTOR_OBJTYPE);
  if (!p || i < 0 || (size_t)(i + 1) * FACTOR_NAME_BYTES > obj_head(p)->size) return false;
  const char *src = static_cast<const char *>(p) + (size_t)i * FACTOR_NAME_BYTES;
  memcpy(buf, src, FACTOR_NAME_BYTES);
  buf[FACTOR_NAME_BYTES - 1] = 0;
  return true;
}

int factor_cmd8() {
  bool have_list = false;
  if (int rc = est_parse_start(WGT_AW | WGT_FW, false, &have_list)) return rc;
  // Without a variable list the command shows the stored results again.
  if (!have_list) return factor_replay();
  if (parsed_varlist.count < 2) return err_report(102);
  FactorResults r;
  MlControl ctl{};
  ctl.tol = 1e-4;
  ctl.iterate = maxiter;
  bool notable = false;
  if (int rc = factor_options(&r, &ctl, &notable)) return rc;
  int rc = factor_estimate(&r, &ctl, notable);
  // N and the factor count are returned even when the estimation failed, but its code takes
  // precedence over theirs.
  const int rc2 = rret_setnum("N", (double)r.N);
  const int rc3 = rret_setnum("k_f", r.n_factors);
  ret_result_slots[1] = (double)r.N;
  ret_result_slots[2] = r.n_factors;
  if (!rc) rc = rc2 ? rc2 : rc3;
  return est_rc_byok(rc);
}
