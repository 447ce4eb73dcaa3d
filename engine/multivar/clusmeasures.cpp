// The computemeasures engine of _cluster: for every selected observation,
// one measure against a single comparison observation over the command's
// variables, stored in the result variable ("." for the others).  Missing
// values are not tested: they take part with the value they are stored as.
#include <cmath>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/varlist.h"
#include "engine/multivar/cluster.h"
#include "engine/multivar/dissim.h"
#include "engine/multivar/measure.h"
#include "w/console.h"

namespace {

// One run: the variables, the comparison observation and the selection
// index (a long scratch variable: its row i holds the i-th selected
// observation's number).
struct Run {
  int result, compare, index;
  int32_t n = 0;
  int32_t p = 0;
  const int32_t *vars = nullptr;
};

double comp(const Run &r, int32_t k) { return data_getnum(r.vars[k], r.compare); }
int32_t row_obs(const Run &r, int32_t i) { return data_getlong(r.index, i); }

// Runs f(observation) for every selected row, with the poll.
template <class F>
int each_row(const Run &r, F f) {
  for (int32_t i = 1; i <= r.n; ++i) {
    if (poll_step()) return 1;
    const int32_t obs = row_obs(r, i);
    data_putnum(r.result, obs, f(obs));
  }
  return 0;
}

// The sum over the variables of term(x, y), x the comparison's value.
template <class Term>
int sum_kernel(const Run &r, Term term) {
  return each_row(r, [&](int32_t obs) {
    double s = 0;
    for (int32_t k = 0; k < r.p; ++k) term(s, comp(r, k), data_getnum(r.vars[k], obs));
    return s;
  });
}

// The L family: the sum (or maximum) of term(x, y) over the variables, its
// root for L2 and L(#); a sum that reached the missing values (the double
// range left on large values) is worked out again from the pair's values,
// or ends the run with 1400.
template <class Term>
int lfamily_kernel(const Run &r, int code, double power, Term term) {
  if ((code == MEAS_LMINKOWSKI || code == MEAS_LPOWER) && power < 1.0)
    return err_line("L() argument must be >= 1", 198);
  const double inv = code == MEAS_LMINKOWSKI ? 1.0 / power : 0;
  for (int32_t i = 1; i <= r.n; ++i) {
    if (poll_step()) return 1;
    const int32_t obs = row_obs(r, i);
    double s = 0;
    for (int32_t k = 0; k < r.p; ++k) term(s, comp(r, k), data_getnum(r.vars[k], obs));
    double v = s;
    if (s < sys_missing) {
      if (code == MEAS_L2) v = math_sqrt(s);
      else if (code == MEAS_LMINKOWSKI) v = math_pow(s, inv);
    } else {
      auto pair = [&](int32_t k, double &x, double &y) {
        x = comp(r, k), y = data_getnum(r.vars[k], obs);
      };
      if (int rc = meas_l_overflow(code, power, r.p, pair, &v)) return rc;
    }
    data_putnum(r.result, obs, v);
  }
  return 0;
}

// Pearson correlation across the variables: the mean of every selected row
// first, kept in a double scratch variable, then the centred sums.
int correlation_kernel(const Run &r) {
  const int mean = var_add_delete(TYPE_DOUBLE, true);
  if (mean < 0) return -mean;
  for (int32_t i = 1; i <= r.n; ++i) {
    if (poll_step()) return 1;
    const int32_t obs = row_obs(r, i);
    double s = 0;
    for (int32_t k = 0; k < r.p; ++k) s += data_getnum(r.vars[k], obs);
    data_putnum(mean, obs, s / r.p);
  }
  double mc = 0;
  for (int32_t k = 0; k < r.p; ++k) mc += comp(r, k);
  mc /= r.p;
  double scc = 0;
  for (int32_t k = 0; k < r.p; ++k) scc += (comp(r, k) - mc) * (comp(r, k) - mc);
  return each_row(r, [&](int32_t obs) {
    const double mi = data_getnum(mean, obs);
    double sii = 0, sic = 0;
    for (int32_t k = 0; k < r.p; ++k) {
      const double y = data_getnum(r.vars[k], obs) - mi;
      sii += y * y;
      sic += y * (comp(r, k) - mc);
    }
    if (sii == 0 && scc == 0) return 1.0;
    if (sii * scc == 0) return 0.0;
    return sic / math_sqrt(sii * scc);
  });
}

int angular_kernel(const Run &r) {
  double sxx = 0;
  for (int32_t k = 0; k < r.p; ++k) sxx += comp(r, k) * comp(r, k);
  return each_row(r, [&](int32_t obs) {
    double syy = 0, sxy = 0;
    for (int32_t k = 0; k < r.p; ++k) {
      const double y = data_getnum(r.vars[k], obs);
      syy += y * y;
      sxy += comp(r, k) * y;
    }
    if (syy == 0 && sxx == 0) return 1.0;
    if (sxx * syy == 0) return 0.0;
    return sxy / math_sqrt(sxx * syy);
  });
}

// The counts of a row against the comparison (x) under the switches:
// propvars reads the observations as proportions, propcompares the
// comparison, both the two.
DissimCounts binary_counts(const Run &r, int32_t obs, bool propcompares, bool propvars) {
  DissimCounts t;
  for (int32_t k = 0; k < r.p; ++k) {
    const double x = comp(r, k), y = data_getnum(r.vars[k], obs);
    if (propvars && propcompares) {
      t.a += x * y;
      t.b += y * (1 - x);
      t.c += x * (1 - y);
      t.d += (1 - x) * (1 - y);
    } else if (propvars) {
      if (x == 0) t.d += 1 - y, t.b += y;
      else t.a += y, t.c += 1 - y;
    } else if (propcompares) {
      if (y == 0) t.d += 1 - x, t.c += x;
      else t.a += x, t.b += 1 - x;
    } else {
      const bool px = x != 0, py = y != 0;
      t.a += py && px;
      t.b += py && !px;
      t.c += !py && px;
      t.d += !py && !px;
    }
  }
  t.P = t.a + t.b;
  t.Q = t.a + t.c;
  t.M = t.a + t.d;
  return t;
}

int binary_kernel(const Run &r, int code, bool propcompares, bool propvars) {
  // Hamann is 2 x matching - 1 row by row.
  const int base = code == MEAS_HAMANN ? MEAS_MATCHING : code;
  if (int rc = each_row(r, [&](int32_t obs) {
        return dissim_coefficient(base, binary_counts(r, obs, propcompares, propvars), r.p);
      }))
    return rc;
  if (code == MEAS_HAMANN)
    for (int32_t i = 1; i <= r.n; ++i) {
      if (poll_step()) return 1;
      const int32_t obs = row_obs(r, i);
      data_putnum(r.result, obs, 2 * data_getnum(r.result, obs) - 1);
    }
  return 0;
}

bool in_unit(double x) { return x >= 0 && x <= 1; }

}  // namespace

int clus_measures(int result, int compare, int code, double param, bool propcompares,
                  bool propvars) {
  // A comparison outside the data would be read from a record that does not exist.
  if (compare < 1 || compare > dataset.N) return err_line("compare() out of range", 198);
  Run r{result, compare, 0};
  r.p = parsed_varlist.count;
  r.vars = parsed_varlist.vars.data();
  r.index = var_add_delete(TYPE_LONG, true);
  if (r.index < 0) return -r.index;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (cmd_touse(i)) data_putlong(r.index, ++r.n, i);
  }
  for (int32_t i = 1; i <= dataset.N; ++i) {
    if (poll_step()) return 1;
    data_putnum(result, i, sys_missing);
  }
  if (propcompares)
    for (int32_t k = 0; k < r.p; ++k)
      if (!in_unit(comp(r, k)))
        return err_line("comparison observation values must be between 0 and 1 inclusive", 198);
  if (propvars)
    for (int32_t i = 1; i <= r.n; ++i) {
      if (poll_step()) return 1;
      for (int32_t k = 0; k < r.p; ++k)
        if (!in_unit(data_getnum(r.vars[k], row_obs(r, i))))
          return err_line("values must be between 0 and 1 inclusive", 198);
    }
  int rc;
  switch (code) {
    case MEAS_L1:
      rc = lfamily_kernel(r, code, param,
                          [](double &s, double x, double y) { s += math_abs(x - y); });
      break;
    case MEAS_L2:
    case MEAS_L2SQUARED:
      rc = lfamily_kernel(r, code, param,
                          [](double &s, double x, double y) { s += math_pow(x - y, 2); });
      break;
    case MEAS_LMINKOWSKI:
    case MEAS_LPOWER:
      rc = lfamily_kernel(r, code, param, [param](double &s, double x, double y) {
        s += math_pow(math_abs(x - y), param);
      });
      break;
    case MEAS_LINFINITY:
      rc = lfamily_kernel(r, code, param, [](double &s, double x, double y) {
        if (math_abs(x - y) > s) s = math_abs(x - y);
      });
      break;
    case MEAS_CANBERRA:
      rc = sum_kernel(r, [](double &s, double x, double y) {
        if (x != y) s += math_abs(x - y) / (math_abs(x) + math_abs(y));
      });
      break;
    case MEAS_CORRELATION: rc = correlation_kernel(r); break;
    case MEAS_ANGULAR: rc = angular_kernel(r); break;
    default:
      if (!meas_is_binary(code)) return 9388;  // Gower has no kernel here
      rc = binary_kernel(r, code, propcompares, propvars);
  }
  if (rc) return rc;
  return break_pending ? 1 : 0;
}
