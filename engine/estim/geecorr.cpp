// The working correlation of the GEE program: _GEEUC sums the residual
// moments from which the program estimates the correlation parameters, and
// _GEERC writes the matrix R of a structure from those parameters.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/estim/gee.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/scalars.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// The run of one _GEEUC.
struct GeeUc {
  int mode = 0;  // 0 exchangeable, 1 by lag, 2 by pair of times
  int32_t rvar = 0, wvar = 0, tvar = 0, byvar = 0;
  int32_t b = -1, n = -1;
  bool fixsing = false;
  // Has two uses: the sum of residual products in mode 0, and the total W of the panel weights in
  // mode 2.
  double S = 0;
  std::vector<double> v;  // mode 1: sums by lag
  std::vector<double> M;  // mode 2: sums by pair, n x n lower triangle
  std::vector<double> C;  // mode 2: summed weights by pair
  std::vector<double> u;  // mode 2: the panel's residuals by time
  // The time slot of each row of the panel being read, counted from 0.
  std::vector<int32_t> ti;
};

int gee_uc_panel(GeeUc *g, int32_t s, int32_t e) {
  const int32_t m = e - s + 1;
  // The weight is read from the first observation only, so it must be constant within the panel.
  const double w = data_getnum(g->wvar, s);
  auto r = [&](int32_t i) { return data_getnum(g->rvar, i); };
  if (g->mode == 0) {
    // A single observation forms no pair, and the average below would divide by zero.
    if (m < 2) return 0;
    double P = 0;
    for (int32_t i = s + 1; i <= e; ++i) {
      const double ri = r(i);
      for (int32_t j = s; j < i; ++j) P += ri * r(j);
    }
    // Without fixsing the panel adds the average over its m * (m - 1) / 2 pairs. Residuals 1, 2
    // and 3 give P = 2 + 3 + 6 = 11 over 3 pairs.
    g->S += g->fixsing ? w * P : 2.0 / ((double)m * (m - 1)) * P;
    return 0;
  }
  if (g->mode == 1) {
    // A lag not below the panel's size has no pairs there.
    for (int32_t l = 0; l <= g->b && l < m; ++l) {
      double A = 0;
      // Starting at s + l keeps i - l inside the panel. Residuals 1, 2 and 3 at lag 1 give 2 + 6 =
      // 8 from two pairs; lag 0 sums the squares.
      for (int32_t i = s + l; i <= e; ++i) A += r(i) * r(i - l);
      g->v[(size_t)l] += g->fixsing ? w * A : A / ((double)(m - l) * w);
    }
    return 0;
  }
  const int32_t n = g->n;
  g->S += w;
  // Times the panel lacks must read as 0, otherwise residuals of the previous panel would enter
  // the products below.
  std::fill(g->u.begin(), g->u.end(), 0.0);
  for (int32_t i = 0; i < m; ++i) {
    const double t = data_getnum(g->tvar, s + i);
    if (!(t >= 1 && t < (double)n + 1)) return 9651;
    const int32_t a = (int32_t)t - 1;
    g->ti[(size_t)i] = a;
    g->u[(size_t)a] = r(s + i);
    for (int32_t j = 0; j <= i; ++j) {
      const int32_t b = g->ti[(size_t)j];
      // The larger slot is the row, so the pair lands in the lower triangle whatever the order of
      // the rows. j runs up to i, so the diagonal is counted too, and the slots it needs are
      // already in ti.
      g->C[(size_t)std::max(a, b) * n + std::min(a, b)] += w;
    }
  }
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j <= i; ++j) g->M[(size_t)i * n + j] += w * g->u[(size_t)i] * g->u[(size_t)j];
  return 0;
}

// Mode 2's final scaling: each sum times W over the weight of its pair.
void gee_uc_scale_pairs(double *M, double W, const double *counts, int32_t n) {
  if (W == 0) return;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      const double c = counts[(size_t)i * n + j];
      // Makes up for panels in which a pair was not observed. With a total weight of 10, a pair
      // weight of 8 and a sum of 4, the result is 5. A pair seen in no panel has weight 0 and is
      // divided by 1 instead.
      M[(size_t)i * n + j] *= W / (c == 0 ? 1.0 : c);
    }
}

int gee_uc_store(GeeUc *g, const char *name) {
  const int32_t n = g->n;
  if (g->mode == 0) return scalar_setnum(name, g->S);
  MatrixView mv;
  if (g->mode == 1) {
    // Column l of the row vector is the sum for lag l, beginning with lag 0.
    if (int rc = mat_create_user(&mv, name, MAT_DENSE, 1, n)) return rc;
    mat_cur_type = MAT_USER_TYPE;
    return mat_store_rowvec(name, g->v.data(), 0, n - 1) ? 0 : 950;
  }
  // The scaling needs the totals over the whole dataset, so it is done once, after the last panel.
  gee_uc_scale_pairs(g->M.data(), g->S, g->C.data(), n);
  if (int rc = mat_create_user(&mv, name, MAT_SYMMETRIC, n, n)) return rc;
  mat_cur_type = MAT_USER_TYPE;
  return mat_store(name, MAT_SYMMETRIC, g->M.data(), n, 0, n - 1, 0, n - 1) ? 0 : 950;
}

// As in _GEEBT, a panel is a run of adjacent equal by() values, so the data must be sorted by it.
// The result is stored only if no panel failed and the user did not interrupt.
int gee_uc_loop(GeeUc *g, const char *name) {
  const int32_t N = dataset.N;
  for (int32_t s = 1; s <= N;) {
    const double id = data_getnum(g->byvar, s);
    int32_t e = s;
    while (e < N && data_getnum(g->byvar, e + 1) == id) ++e;
    if (poll_step()) return 1;
    if (int rc = gee_uc_panel(g, s, e)) return rc;
    s = e + 1;
  }
  return gee_uc_store(g, name);
}

int gee_uc_init(GeeUc *g, const char *name) {
  const size_t n = (size_t)g->n;
  g->S = 0;
  if (g->mode == 1) g->v.assign((size_t)matsize, 0.0);
  // Modes 0 and 1 need no tables by pair and are finished here.
  if (g->mode != 2) return gee_uc_loop(g, name);
  g->M.assign(n * n, 0.0);
  g->C.assign(n * n, 0.0);
  g->u.assign(n, 0.0);
  g->ti.assign((size_t)matsize, 0);
  // The summed weights by pair live in a scratch matrix for the call.
  MatrixView mv;
  if (mat_create_user(&mv, "1MOBS", MAT_SYMMETRIC, g->n, g->n)) return 950;
  const int rc = gee_uc_loop(g, name);
  mat_drop_ns("1MOBS", MAT_USER_TYPE);
  return rc;
}

}  // namespace

int geeuc_cmd() {
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  GeeUc g;
  int32_t lvar = 0;  // accepted and not used
  char aname[33], ty[33];
  const GeeNameOpt names[] = {{"a", aname, true}, {"ty", ty, true}};
  if (int rc = gee_name_options(names, 2)) return rc;
  const GeeVarOpt vars[] = {{"t", 1, &g.tvar, false}, {"l", 1, &lvar, true}, {"by", 2, &g.byvar, true}};
  if (int rc = gee_var_options(vars, 3)) return rc;
  g.b = opt_int("b", 1, -1);
  g.n = opt_int("n", 1, -1);
  g.fixsing = opt_switch("fixsing", 7, 0) == 1;
  if (int rc = opt_finish()) return rc;
  // Exactly two variables are expected, the residual first and the weight second.
  const int count = parsed_varlist.given ? parsed_varlist.count : 0;
  if (count < 2) return err_report(102);
  if (count > 2) return err_report(103);
  g.rvar = parsed_varlist.vars[0];
  g.wvar = parsed_varlist.vars[1];
  const int code = gee_corr_code(ty);
  // Independence, a fixed matrix and unknown text need no moments, so the command succeeds without
  // touching the a() result.
  if (code == 0 || code == 1 || code == 7) return 0;
  // Both limits are checked for the structures that remain, so b() must be given even for the
  // exchangeable one, which does not use it.
  if (int rc = chk_intrange("b()", g.b, 0, matsize)) return rc;
  if (int rc = chk_intrange("n()", g.n, 1, matsize)) return rc;
  // Code 2 sums over pairs, codes 3 and 4 (statm, arm) by lag, and codes 5 and 6 (nonst, unstr) by
  // pair of times.
  g.mode = code == 2 ? 0 : code <= 4 ? 1 : 2;
  if (g.mode == 2 && !g.tvar) return err_line("t() required with this structure", 198);
  return gee_uc_init(&g, aname);
}

int geerc_cmd() {
  cmd_state.options_mode = 0;
  cmd_state.varlist_mode = 3;
  if (int rc = cmd_parse()) return rc;
  char cname[33], aname[33], rname[33];
  const GeeNameOpt names[] = {{"c", cname, true}, {"a", aname, true}, {"r", rname, true}};
  if (int rc = gee_name_options(names, 3)) return rc;
  const int32_t n = opt_int("n", 1, -1), b = opt_int("b", 1, -1);
  if (int rc = opt_finish()) return rc;
  const int code = gee_corr_code(cname);
  // For a fixed matrix or unknown text the matrix r() is left exactly as the caller made it.
  if (code == 0 || code == 7) return 0;
  MatrixView R, s;
  if (int rc = mat_open_dims(rname, &R, 0, 0)) return rc;
  double alpha = 0;
  if (code == 2) {
    // A scalar that cannot be read counts as a correlation of 0, which makes R the identity.
    if (scalar_getnum(aname, &alpha, false)) alpha = 0;
  } else if (code >= 3) {
    if (int rc = mat_open_dims(aname, &s, 0, 0)) return rc;
    mat_open(rname, &R);
    // The structures by lag read a row vector indexed by lag; the structures by pair read a full n
    // x n matrix.
    const int32_t rows = code <= 4 ? 1 : n;
    if (n > 0 && (s.rows < rows || s.cols < n)) return err_report(503);
  }
  if (n > 0 && (R.rows < n || R.cols < n || R.kind == MAT_SPARSE)) return err_report(503);
  auto clamp = [](double x) { return x < -1 ? -1.0 : x > 1 ? 1.0 : x; };
  for (int32_t i = 0; i < n; ++i) {
    mat_set_el(&R, i, i, 1.0);
    for (int32_t j = i + 1; j < n; ++j) {
      const int32_t lag = j - i;
      double x = 0;
      switch (code) {
        case 2: x = alpha; break;
        // Correlations are kept for lags below b and are 0 from there on: with b = 2, only lag 1
        // survives off the diagonal.
        case 3: x = lag < b ? mat_el(&s, 0, lag) : 0.0; break;
        case 4: x = mat_el(&s, 0, lag); break;
        // Banded as for statm, but read by pair of times and held within -1 and 1, as the
        // estimated moments can fall outside that range.
        case 5: x = lag < b ? clamp(mat_el(&s, i, j)) : 0.0; break;
        case 6: x = clamp(mat_el(&s, i, j)); break;
        // Independence arrives here and keeps x at 0, so R becomes the identity.
        default: break;
      }
      mat_set_el(&R, i, j, x);
      // Only pairs above the diagonal are computed; writing the mirrored element keeps R
      // symmetric.
      mat_set_el(&R, j, i, x);
    }
  }
  return 0;
}
