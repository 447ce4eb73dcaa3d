// _huber u h: replaces the variance of the regression in force by the
// sandwich A^-1 B A^-1, A the sum of w h x x', B the sum over clusters of
// the outer products of the sums of w u x, and shows the table again.
// Everything is computed before anything is posted, so an interrupted pass
// leaves the results in force as they were.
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
#include "engine/estim/regress.h"
#include "engine/estim/regsummary.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/matrix/matwork.h"
#include "engine/multivar/xprod.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// Replaces the variance of a fitted regression with one built from clusters of observations, or
// only shows the table again when no variables are named. One pass over the data sums the cross
// products A and the cluster products B in lower triangles; A is then inverted in the matrix work
// area and multiplied out around B. Clusters are found by comparing neighbouring observations, so
// the data must already be ordered by the grouping variable. Errors found before the first store
// leave the posted results untouched, while a failed store clears the estimates. The work area is
// freed on each path once it has been obtained.
constexpr int POSTED = EST_POSTED_OBJTYPE;

// With no grouping variable the observation numbers are compared, so each observation is a cluster
// of its own. Numeric values are tested as !(x == y), which makes a NaN differ even from itself.
bool cluster_differs(int g, int32_t a, int32_t b) {
  if (!g) return a != b;
  if (type_is_str(var_table.types[g - 1]))
    return strncmp((const char *)data_cellptr(g, a), (const char *)data_cellptr(g, b), (size_t)var_table.types[g - 1]) != 0;
  const double x = data_getnum(g, a), y = data_getnum(g, b);
  return !(x == y);
}

// Only a numeric grouping variable can exclude an observation here; a string value counts as a
// cluster whatever it holds.
bool cluster_missing(int g, int32_t i) {
  if (!g) return false;
  if (type_is_str(var_table.types[g - 1])) return false;
  return is_missing(data_getnum(g, i));
}

int huber_display(int group, const char *eform) {
  if (out_threshold >= 3) return 0;
  if (group) {
    out_class = OUT_TEXT;
    out_text("Grouping variable: ");
    out_text(var_table.names[group - 1]);
    out_newline();
  }
  return regress_display(nullptr, false, false, eform && eform[0] ? eform : nullptr, false);
}

}  // namespace

int huber_cmd() {
  const void *rp = obj_lookup("regress", POSTED);
  RegressSummary r{};
  if (rp) memcpy(&r, rp, sizeof r);
  // Kind 12 is what this command sets when it finishes, so it can be run again on its own results.
  // The record is read into a local copy that is written back only after the new matrices are
  // stored.
  if ((est_kind != 1 && est_kind != 12) || est_tsop || !rp || r.depvar_ops[0])
    return err_report(301);
  cmd_state.weight_types = WGT_AW | WGT_FW | WGT_PW | WGT_IW;
  cmd_state.weight_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  (void)weight_assume(WGT_PW);
  if (int rc = opt_level(1)) return rc;
  char eform[256];
  if (!opt_string("eform", 2, eform, sizeof eform, 10)) return 9701;
  // There is room for two names so that a second one can be counted and refused with 103 below;
  // group stays 0 unless exactly one was given.
  int32_t gl[2] = {0, 0};
  const int ng = opt_varlist("group", 1, gl, 2);
  const int group = ng == 1 ? gl[0] : 0;
  char depname[64];
  if (!opt_string("depname", 3, depname, sizeof depname, 1)) return 9701;
  if (ng > 1) return err_report(103);
  if (int rc = opt_finish()) return rc;
  const bool have_list = parsed_varlist.given && parsed_varlist.count > 0;
  // Without variables this is a redisplay, possible only after an earlier run of this command. The
  // grouping line comes from the option on the present command, as the group is not kept with the
  // results.
  if (!have_list) {
    if (est_kind != 12) return 950;
    return huber_display(group, eform);
  }
  if (parsed_varlist.count == 1) return err_report(102);
  if (parsed_varlist.count > 2) return err_report(103);
  const int uvar = parsed_varlist.vars[0], hvar = parsed_varlist.vars[1];
  const int yvar = var_indexchk(depname[0] ? depname : r.depvar, true);
  if (yvar <= 0) return yvar < 0 ? -yvar : 111;

  MatrixView V, b;
  mat_cur_type = POSTED;
  mat_open("VCE", &V);
  mat_open("_b", &b);
  if (!V.hdr || !b.hdr) return err_report(301);
  int32_t k = 0;
  const StripeElement *names = stripe_of("colnames", EST_STRIPE_OBJTYPE, true, &k);
  if (!names) {
    names = static_cast<const StripeElement *>(obj_lookup("colnames", EST_STRIPE_OBJTYPE));
    k = b.cols;
  }
  if (!names || k != b.cols || k > matsize) return err_report(301);
  // Each coefficient gets -1 for the constant, 0 for a zero diagonal in the posted variance, or
  // else its variable index. Coefficients y, x dropped and _cons would give {v, 0, -1}, with v the
  // index of the first.
  std::vector<int> code((size_t)k);
  for (int32_t j = 0; j < k; ++j) {
    char nbuf[48];
    const char *name = stripe_name(names, j, nbuf);
    if (!strcmp(name, "_cons")) code[(size_t)j] = -1;
    else if (mat_el(&V, j, j) == 0) code[(size_t)j] = 0;
    else {
      const int v = var_index(name);
      if (v <= 0) return err_varnotfound(name);
      code[(size_t)j] = v;
    }
  }
  const size_t kk = (size_t)k;
  std::vector<long double> A(kk * kk, 0.0L), B(kk * kk, 0.0L), g(kk, 0.0L), m(kk, 0.0L);
  std::vector<double> x(kk), big(kk, 0.0);
  long double Sw = 0, D = 0, sum_y = 0;
  const bool weighted = weight_spec.given != 0;
  // A frequency weight w without groups stands for w identical observations, each its own cluster.
  // The product of the sums holds w squared, so it is divided by D = w. With w = 3, u = 2, x = 1
  // the sum is 6 and 36 / 3 = 12, which is three times 2 squared.
  const bool fw_nogroup = weighted && weight_spec.type == WGT_FW && !group;
  const int32_t first = obs_range.first, last = obs_range.last;
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    if (i == first || cluster_differs(group, i - 1, i)) {
      std::fill(g.begin(), g.end(), 0.0L);
      D = 0;
    }
    const double y = data_getnum(yvar, i), u = data_getnum(uvar, i), h = data_getnum(hvar, i);
    const double w = weighted ? eval_expr_double(&weight_spec.exp, i) : 1.0;
    bool used = !is_missing(y) && !is_missing(w) && !is_missing(u) && !is_missing(h) &&
                !cluster_missing(group, i) && w > 0 && cmd_touse(i);
    for (int32_t j = 0; j < k && used; ++j) {
      // A dropped regressor is entered as 0 without reading its data, so a missing value there
      // does not cost the observation.
      x[(size_t)j] = code[(size_t)j] == -1 ? 1.0 : code[(size_t)j] == 0 ? 0.0
                                                   : data_getnum(code[(size_t)j], i);
      used = !is_missing(x[(size_t)j]);
    }
    if (used) {
      for (size_t j = 0; j < kk; ++j) {
        big[j] = std::max(big[j], std::fabs(x[j]));
        g[j] += (long double)x[j] * w * u;
        m[j] += (long double)w * x[j];
        for (size_t l = 0; l <= j; ++l) A[j * kk + l] += (long double)x[j] * x[l] * w * h;
      }
      Sw += w;
      D += w;
      sum_y += (long double)w * y;
    }
    // The cluster is closed outside the test of used, because its last observation may itself be
    // skipped. D is 0 when a frequency-weighted observation was skipped, and the test below then
    // avoids dividing 0 by 0.
    if (i == last || cluster_differs(group, i, i + 1)) {
      if (!fw_nogroup) D = 1;
      if (D != 0)
        for (size_t j = 0; j < kk; ++j)
          for (size_t l = 0; l <= j; ++l) B[j * kk + l] += g[l] * g[j] / D;
    }
  }
  // A^-1 by the sweep, then A^-1 B A^-1.
  double *work = mat_work_alloc();
  if (!work) return err_report(909);
  // Rows of the work area are matsize apart, not k, while Ai, Bs and T are packed k by k. The
  // 64-bit index keeps the product of row and stride from overflowing.
  const int32_t ms = matsize;
  for (size_t j = 0; j < kk; ++j)
    for (size_t l = 0; l <= j; ++l)
      work[(int64_t)j * ms + (int64_t)l] = work[(int64_t)l * ms + (int64_t)j] = (double)A[j * kk + l];
  // Regressors far from the range of 1 are swept at a scale of their own;
  // what no double can hold is refused.
  std::vector<int> ex(kk);
  for (size_t j = 0; j < kk; ++j) ex[j] = xprod_scale_exp(big[j]);
  int rc = mat_finite(work, k, matsize) ? mat_invsym_scaled(work, 0, k - 1, r.hascons ? k - 1 : -1, ex.data())
                                 : err_report(1400);
  if (rc) {
    mat_work_free(work);
    return rc;
  }
  // The inverse is copied out because work is overwritten with the final product. B was summed in
  // its lower triangle only and is mirrored here, so that the plain products below can read all of
  // it.
  std::vector<double> Ai(kk * kk), Bs(kk * kk), T(kk * kk);
  for (size_t j = 0; j < kk; ++j)
    for (size_t l = 0; l < kk; ++l) {
      Ai[j * kk + l] = work[(int64_t)j * ms + (int64_t)l];
      Bs[j * kk + l] = (double)(l <= j ? B[j * kk + l] : B[l * kk + j]);
    }
  for (size_t j = 0; j < kk; ++j)
    for (size_t l = 0; l < kk; ++l) {
      long double t = 0;
      for (size_t h = 0; h < kk; ++h) t += (long double)Ai[j * kk + h] * Bs[h * kk + l];
      T[j * kk + l] = (double)t;
    }
  for (size_t j = 0; j < kk; ++j)
    for (size_t l = 0; l < kk; ++l) {
      long double t = 0;
      for (size_t h = 0; h < kk; ++h) t += (long double)T[j * kk + h] * Ai[h * kk + l];
      work[(int64_t)j * ms + (int64_t)l] = (double)t;
    }
  // Rounding in the two products can leave mirrored elements slightly apart, so each pair is
  // replaced by its mean before the matrix is stored as symmetric.
  for (size_t j = 0; j < kk; ++j)
    for (size_t l = 0; l < j; ++l) {
      const double s = (work[(int64_t)j * ms + (int64_t)l] + work[(int64_t)l * ms + (int64_t)j]) / 2;
      work[(int64_t)j * ms + (int64_t)l] = work[(int64_t)l * ms + (int64_t)j] = s;
    }
  if (!mat_finite(work, k, matsize) || !mat_finite(Bs.data(), k, k)) {
    mat_work_free(work);
    return err_report(1400);
  }
  // From here on the results change.
  mat_cur_type = POSTED;
  const bool stored = mat_store("r1", MAT_SYMMETRIC, Bs.data(), k, 0, k - 1, 0, k - 1) &&
                      mat_store("ir2", MAT_SYMMETRIC, Ai.data(), k, 0, k - 1, 0, k - 1) &&
                      mat_store("r2ir1r2i", MAT_DENSE, T.data(), k, 0, k - 1, 0, k - 1) &&
                      mat_store_sym("VCE", work, 0, k - 1);
  mat_work_free(work);
  // The chain of stores stops at the first failure, which may leave new matrices beside old ones;
  // the estimates are therefore cleared instead of being left half replaced.
  if (!stored) return est_clear(false);
  r.mse = 1;
  // The residual sum is set to agree with a mean square of 1: with N = 74 and k_nz = 3 it becomes
  // 71, and 71 / (74 - 3) = 1.
  r.rss = r.N - r.k_nz;
  r.sum_y = (double)sum_y;
  // The record is looked up again since the stores above may have changed the object store, and
  // the pointer taken at the start is not relied on.
  void *reg = obj_lookup("regress", POSTED);
  if (!reg) return est_clear(false);
  memcpy(reg, &r, sizeof r);
  std::vector<double> mn(kk);
  for (size_t j = 0; j < kk; ++j) mn[j] = Sw != 0 ? (double)(m[j] / Sw) : 0.0;
  mat_cur_type = POSTED;
  if (!mat_store_rowvec("mns", mn.data(), 0, k - 1)) return est_clear(false);
  eret_clear_values();
  macro_drop("S_E_depv");
  macro_drop("S_E_cmd");
  if (int rc2 = est_set_cmd("_huber", depname[0] ? depname : r.depvar)) return rc2;
  est_kind = 12;
  est_tsop = 0;
  return huber_display(group, eform);
}
