// The kernel density engines: for every observation the weighted sum of a
// kernel of (x - a) / h over the sample, stored in the caller's variable.
// No binning: the cost is the observations times the sample size.
#include "engine/tables/kde.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/varlist.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

constexpr double KDE_SQRT5 = 2.23606797749979;

double k_epan(double u) {
  return std::fabs(u) < KDE_SQRT5 ? 0.75 * (1 - u * u / 5) / KDE_SQRT5 : 0;
}
double k_epan2(double u) { return std::fabs(u) < 1 ? 0.75 * (1 - u * u) : 0; }
double k_biweight(double u) {
  if (!(std::fabs(u) < 1)) return 0;
  const double t = 1 - u * u;
  return 0.9375 * t * t;
}
double k_cosine(double u) { return std::fabs(u) < 0.5 ? 1 + std::cos(2 * M_PI * u) : 0; }
double k_gaussian(double u) { return std::exp(-u * u / 2) / 2.5066282746310002; }
double k_parzen(double u) {
  const double a = std::fabs(u);
  if (a < 0.5) return 1.3333333333333333 - 8 * u * u * (1 - a);
  if (a < 1) return 2.6666666666666665 * (1 - a) * (1 - a) * (1 - a);
  return 0;
}
double k_rectangle(double u) { return std::fabs(math_round(u, 1e-8)) < 1 ? 0.5 : 0; }
double k_triangle(double u) { return std::fabs(u) < 1 ? 1 - std::fabs(u) : 0; }

// The kernel sum at one point a over the sample's values x (weights w, or
// none), of K or of K squared; instantiated per kernel so that the kernel
// is inlined into the N x n loop.
template <double (*K)(double)>
double kde_sum(const double *x, const double *w, size_t n, double a, double h, bool squared) {
  double sum = 0;
  if (squared) {
    for (size_t k = 0; k < n; ++k) {
      const double kv = K((x[k] - a) / h);
      sum += (w ? w[k] : 1.0) * kv * kv;
    }
  } else if (w) {
    for (size_t k = 0; k < n; ++k) sum += w[k] * K((x[k] - a) / h);
  } else {
    for (size_t k = 0; k < n; ++k) sum += K((x[k] - a) / h);
  }
  return sum;
}

struct KernelRow {
  const char *name;
  int minlen;
  double (*sum)(const double *, const double *, size_t, double, double, bool);
};
// In the order the options are tested; the first is the default.
const KernelRow kde_kernels[] = {
    {"epanechnikov", 2, kde_sum<k_epan>}, {"biweight", 2, kde_sum<k_biweight>},
    {"cosine", 3, kde_sum<k_cosine>},     {"gaussian", 3, kde_sum<k_gaussian>},
    {"parzen", 3, kde_sum<k_parzen>},     {"rectangle", 3, kde_sum<k_rectangle>},
    {"triangle", 3, kde_sum<k_triangle>}, {"epan2", 5, kde_sum<k_epan2>},
};

bool var_is_string(int v) { return type_is_str(var_table.types[v - 1]); }

// One variable of a numeric option, or err_invalid with its label.
int one_numvar(const char *name, int minlen, const char *label, int *out) {
  int32_t list[2] = {0, 0};
  if (opt_varlist(name, minlen, list, 2) != 1 || var_is_string(list[0])) return err_invalid(label);
  *out = list[0];
  return 0;
}

int kde_run(bool squared) {
  cmd_state.varlist_mode = 1;
  cmd_state.weight_mode = 0;
  cmd_state.weight_types = WGT_AW | WGT_FW | WGT_IW;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  const ParsedVarlist &pv = parsed_varlist;
  if (pv.count > 1) return err_report(103);
  if (pv.count < 1) return err_report(102);
  const int xv = pv.vars[0];
  if (var_is_string(xv)) return err_numvar_expected(var_table.names[xv - 1]);
  (void)weight_assume(WGT_FW);
  accum_nocheck = true;
  const int mrc = mark_sample(0, 0, 0, 0, 0);
  accum_nocheck = false;
  if (mrc) return est_rc_byok(mrc);

  auto kern = kde_kernels[0].sum;
  int chosen = 0;
  for (const KernelRow &k : kde_kernels)
    if (opt_switch(k.name, k.minlen, 0) == 1) {
      kern = k.sum;
      ++chosen;
    }
  if (chosen > 1) return err_line("only one kernel may be specified", 198);
  int av = 0, rv = 0;
  if (int rc = one_numvar("at", 2, "at()", &av)) return rc;
  if (int rc = one_numvar("kde", 3, "kde()", &rv)) return rc;
  double h = 0;
  if (opt_numlist("width", 1, &h, 1, false) != 1 || is_missing(h)) return err_invalid("width()");
  if (int rc = opt_finish()) return rc;

  const int m = sample_marker_var, wv = sample_weight_var;
  const int32_t first = sample_first, last = sample_last;
  // The sample's values and weights, taken once into dense arrays.
  double W = 0;
  std::vector<double> xs, ws;
  for (int32_t k = first; k <= last; ++k) {
    if (poll_step()) return 1;
    if (!data_getbyte(m, k)) continue;
    const double w = wv ? data_getnum(wv, k) : 1.0;
    xs.push_back(data_getnum(xv, k));
    if (wv) ws.push_back(w);
    W += w;
  }
  const size_t count = xs.size();
  if (count == 0) {
    (void)err_report(2000);
    return 2000;
  }
  if (weight_spec.given && weight_spec.type == WGT_IW) W = 1;
  if (h < 0) return err_line("option width() requires positive values", 198);
  if (h > 0) W *= squared ? h * h : h;

  for (int32_t i = 1; i <= dataset.N; ++i) {
    const double a = data_getnum(av, i);
    if (is_missing(a)) {
      data_putnum(rv, i, sys_missing);
      continue;
    }
    double sum = 0;
    if (h > 0) {
      // One count per observation of the range, as a step per pair would.
      poll_steps(last - first + 1);
      if (break_pending) return 1;
      sum = kern(xs.data(), wv ? ws.data() : nullptr, count, a, h, squared);
    }
    data_putnum(rv, i, sum / W);
  }
  return 0;
}

}  // namespace

int kde_cmd() { return kde_run(false); }
int kde2_cmd() { return kde_run(true); }
