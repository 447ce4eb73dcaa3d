// The Kalman filter: prediction steps xi <- F xi, P <- F P F' + Q for every
// period up to each observation (gaps get one per missing period), the
// prediction yhat = A x + H'xi with its mean squared error H'PH + R and
// log-likelihood, and the measurement update.  The observed series is one
// variable, so H is n x 1 and R 1 x 1; the caller's Xi and P are written
// back only at the normal end.
#include "engine/tables/kalman.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/tsops.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

struct KMat {
  char name[40] = {};
  int32_t rows = 0, cols = 0;
  std::vector<double> el;  // row-major
};

enum { KF, KM2, KQ, KA, KH, KXI, KM7, KR, KP, KCOUNT };

int kal_var(int *v) {
  const char *word = tok_next(tok_chars_name);
  if (!word[0]) return err_report(198);
  const int k = var_indexchk(word, true);
  if (k == -198) return 198;
  if (k <= 0) return 110;
  *v = k;
  return 0;
}

// The conformability message of a product check; 503.
int kal_product_fail(const char *a, const char *b, bool transposed, const KMat &m1, const KMat &m2) {
  char msg[64];
  snprintf(msg, sizeof msg, transposed ? "(%s')(%s)" : "(%s)(%s)", a, b);
  (void)err_line(msg, 503);
  if (m1.rows == 1 && m1.cols == 1) return err_line("matrix 1 wants to be a scalar", 503);
  if (m2.rows == 1 && m2.cols == 1) return err_line("matrix 2 wants to be a scalar", 503);
  return err_report(503);
}

int kal_checks(const KMat *m) {
  const KMat &F = m[KF], &Q = m[KQ], &H = m[KH], &Xi = m[KXI], &R = m[KR], &P = m[KP];
  if (H.rows != Xi.rows) return kal_product_fail("H", "Xi", true, H, Xi);
  if (P.cols != H.rows) return kal_product_fail("P", "H", false, P, H);
  if (H.rows != P.rows) return kal_product_fail("P", "H", true, H, P);
  if (F.cols != P.rows) return kal_product_fail("F", "P", false, F, P);
  if (F.cols != Xi.rows) return kal_product_fail("F", "Xi", false, F, Xi);
  if (R.rows != H.cols || R.cols != H.cols) return err_line("H + R", 503);
  if (Q.rows != F.cols || Q.cols != F.cols) return err_line("F + Q", 503);
  // One observed series: the filter reads H'xi, the variance and the gain
  // as scalars and vectors, so H must be a column.
  if (H.cols != 1) return err_report(503);
  if (m[KA].rows != 1) return err_report(503);
  return 0;
}

}  // namespace

int kalman_cmd() {
  if (int rc = ts_setup()) return rc;
  int yhatv = 0, msev = 0, llv = 0, yv = 0;
  if (int rc = kal_var(&yhatv)) return rc;
  if (int rc = kal_var(&msev)) return rc;
  if (int rc = kal_var(&llv)) return rc;
  if (int rc = tok_expect(':')) return rc;
  if (int rc = kal_var(&yv)) return rc;
  KMat m[KCOUNT];
  for (KMat &k : m) {
    MatrixView view;
    mat_cur_type = MAT_USER_TYPE;
    if (int rc = mat_parse_existing(k.name, &view)) return rc;
    k.rows = view.rows;
    k.cols = view.cols;
    k.el.resize((size_t)k.rows * (size_t)k.cols);
    mat_copy_view(&view, k.el.data());
  }
  cmd_state.varlist_mode = 3;
  cmd_state.weight_mode = 3;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  const bool stateonly = opt_switch("stateonly", 1, 0) == 1;
  const bool p0 = opt_switch("p0", 1, 0) == 1;
  const int prime = opt_int("primeiter", 5, 0);
  if (int rc = opt_finish()) return rc;
  if (int rc = kal_checks(m)) return rc;

  // The exogenous terms: A's column names, each a variable or _cons (0).
  const KMat &A = m[KA];
  int32_t k = 0;
  const StripeElement *names = stripe_of(A.name, MAT_USER_TYPE, true, &k);
  std::vector<int> xvar((size_t)A.cols, 0);
  for (int32_t j = 0; j < A.cols; ++j) {
    char nbuf[48];
    std::string nm = names && j < k ? stripe_name(names, j, nbuf) : "c" + std::to_string(j + 1);
    if (nm == "_cons") continue;
    const int v = var_index(nm.c_str());
    if (v <= 0) return err_varnotfound(nm.c_str());
    xvar[(size_t)j] = v;
  }

  const size_t n = (size_t)m[KQ].rows;
  const std::vector<double> &F = m[KF].el, &Q = m[KQ].el, &H = m[KH].el;
  std::vector<double> xi = m[KXI].el, P = m[KP].el, FP(n * n), PH(n), t1(n);
  const double R = m[KR].el[0];
  const double two_pi = 2 * M_PI;
  auto predict = [&]() {
    for (size_t i = 0; i < n; ++i) {
      double s = 0;
      for (size_t j = 0; j < n; ++j) s += F[i * n + j] * xi[j];
      t1[i] = s;
    }
    xi = t1;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) {
        double s = 0;
        for (size_t l = 0; l < n; ++l) s += F[i * n + l] * P[l * n + j];
        FP[i * n + j] = s;
      }
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) {
        double s = 0;
        for (size_t l = 0; l < n; ++l) s += FP[i * n + l] * F[j * n + l];
        P[i * n + j] = s + Q[i * n + j];
      }
  };

  bool started = false;
  double tau = 0;
  int counts = 0;
  for (int32_t t = obs_range.first; t <= obs_range.last; ++t) {
    if (!cmd_touse(t)) continue;
    if (++counts >= 5) {
      counts = 0;
      pump_pending();
      if (break_pending) return 1;
    }
    const double time = data_getnum(ts_timevar, t);
    if (!started) {
      tau = time - prime - (p0 ? 0 : 1);
      started = true;
    }
    while (time > tau) {
      if (poll_step()) return 1;
      predict();
      const double next = tau + 1;
      if (next == tau) return err_report(451);
      tau = next;
    }
    tau = time;
    double yhat = 0;
    for (int32_t j = 0; j < A.cols; ++j) {
      const int v = xvar[(size_t)j];
      const double x = v ? data_getnum(v, t) : 1.0;
      yhat = is_missing(x) || is_missing(yhat) ? sys_missing : yhat + A.el[(size_t)j] * x;
    }
    double hx = 0;
    for (size_t i = 0; i < n; ++i) hx += H[i] * xi[i];
    if (!is_missing(yhat)) yhat += hx;
    data_putnum(yhatv, t, yhat);
    for (size_t i = 0; i < n; ++i) {
      double s = 0;
      for (size_t j = 0; j < n; ++j) s += P[i * n + j] * H[j];
      PH[i] = s;
    }
    double sigma = R;
    for (size_t i = 0; i < n; ++i) sigma += H[i] * PH[i];
    data_putnum(msev, t, sigma);
    const double y = data_getnum(yv, t);
    if (is_missing(yhat) || is_missing(y)) {
      data_putnum(llv, t, 0);
      continue;
    }
    const double e = y - yhat;
    data_putnum(llv, t, -(std::log(sigma) + std::log(two_pi) + e * e / sigma) / 2);
    if (stateonly) continue;
    // K = P H / sigma; xi += K e; P -= K H'P (H'P is PH' for symmetric P,
    // taken from P as stored).
    std::vector<double> HP(n);
    for (size_t j = 0; j < n; ++j) {
      double s = 0;
      for (size_t i = 0; i < n; ++i) s += H[i] * P[i * n + j];
      HP[j] = s;
    }
    for (size_t i = 0; i < n; ++i) {
      const double K = PH[i] / sigma;
      xi[i] += K * e;
      for (size_t j = 0; j < n; ++j) P[i * n + j] -= K * HP[j];
    }
  }
  MatrixView view;
  mat_cur_type = MAT_USER_TYPE;
  mat_open(m[KXI].name, &view);
  if (!view.hdr) return 950;
  for (size_t i = 0; i < n; ++i) mat_set_el(&view, (int32_t)i, 0, xi[i]);
  mat_cur_type = MAT_USER_TYPE;
  mat_open(m[KP].name, &view);
  if (!view.hdr) return 950;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) mat_set_el(&view, (int32_t)i, (int32_t)j, P[i * n + j]);
  return break_pending ? 1 : 0;
}
