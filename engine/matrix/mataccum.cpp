// The cross-product accumulators of the matrix command.  All four read the
// result name and "=", parse the variable list with if, in, weights and
// options, select the observations (in range, satisfying if, no missing
// value among the variables, the weight and the group or score variable),
// accumulate the lower triangle in one pass over the data, and store the
// result as "<mat1>" with its names before moving it to the result name, so
// that a failure leaves the old matrix of that name in place.
#include "engine/matrix/mataccum.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/esample.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matrixcmd.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/xprod.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

enum class Kind { Accum, VecAccum, GlsAccum, OpAccum };

// The parsed command: result name, variables (with operators), weights.
struct AccumLine {
  std::string result;
  int32_t k = 0;  // variables of the list
  bool constant = true;
  uint8_t wtype = 0;  // WGT_* or 0 unweighted
  // Where each element's cell lies in a record, and its storage type.
  std::vector<int32_t> offset;
  std::vector<int> type;
};

bool miss(double x) { return !(x < sys_missing); }

int parse_line(Kind kind, AccumLine *a) {
  a->result = mat_next_word();
  if (a->result.empty() || a->result == "=") return err_report(198);
  if (name_check(a->result.c_str(), true) || name_reserved_check(a->result.c_str())) return 198;
  if (mat_next_word() != "=") return err_report(198);
  cmd_state.varlist_mode = 0;
  cmd_state.tsop_mode = 0;
  cmd_state.options_mode = 0;
  cmd_state.weight_mode = kind == Kind::OpAccum ? 3 : 0;
  cmd_state.weight_types = WGT_AW | WGT_FW | WGT_PW | WGT_IW;
  if (int rc = cmd_parse()) return rc;
  a->k = parsed_varlist.count;
  a->constant = opt_switch("constant", 1, 1) != 0;
  return 0;
}

// The weight of observation i: false when it excludes the observation.
int weight_of(const AccumLine &a, int32_t i, double *w, bool *ok) {
  *ok = true;
  *w = 1.0;
  if (!a.wtype) return 0;
  *w = eval_expr_double(&weight_spec.exp, i);
  if (miss(*w) || (a.wtype == WGT_IW ? *w == 0 : *w <= 0)) {
    *ok = false;
    return 0;
  }
  if (a.wtype == WGT_FW && *w != std::floor(*w)) return err_report(401);
  return 0;
}

// Observation i is used: in range, if, no missing value among the list and
// the extra variables.
bool used(const AccumLine &a, int32_t i, std::vector<double> &x, const int32_t *extra, int nextra) {
  if (!cmd_touse(i)) return false;
  const unsigned char *rec = data_recordptr(i);
  for (int32_t j = 0; j < a.k; ++j) {
    x[(size_t)j] = cell_value(rec + a.offset[(size_t)j], a.type[(size_t)j]);
    if (miss(x[(size_t)j])) return false;
  }
  for (int e = 0; e < nextra; ++e)
    if (extra[e] > 0 && !type_is_str(var_table.types[extra[e] - 1]) &&
        miss(data_getnum(extra[e], i)))
      return false;
  return true;
}

// Moves *i to the next used observation with a usable weight (w), or past
// the range; 0, or the code of a bad weight or a Break.
int next_used(const AccumLine &a, int32_t *i, std::vector<double> &x, const int32_t *extra,
              int nextra, double *w) {
  for (; *i <= obs_range.last; ++*i) {
    if (poll_step()) return 1;
    if (!used(a, *i, x, extra, nextra)) continue;
    bool ok;
    if (int rc = weight_of(a, *i, w, &ok)) return rc;
    if (ok) return 0;
  }
  return 0;
}

// After the options: every element must be numeric (109), a weight given
// without a type is analytic (with the note), and operated variables become
// scratch variables, so that every element is read from its cell.
int prepare(AccumLine *a) {
  if (int rc = varlist_numeric(parsed_varlist.vars.data(), a->k)) return rc;
  a->wtype = 0;
  if (weight_spec.given) {
    (void)weight_assume(WGT_AW);
    a->wtype = weight_spec.type ? weight_spec.type : (uint8_t)WGT_AW;
  }
  if (int rc = ts_make_vars()) return rc;
  const ParsedVarlist &pv = parsed_varlist;
  for (int32_t j = 0; j < a->k; ++j) {
    const int v = pv.vars[(size_t)j];
    a->offset.push_back(v > 0 ? var_table.offsets[v - 1] : 0);
    a->type.push_back(v > 0 ? var_table.types[v - 1] : 0);
  }
  return 0;
}

// Names of the list elements first..end-1 with "_cons" after them.
std::vector<StripeElement> list_names(int32_t first, int32_t end, bool constant) {
  std::vector<StripeElement> s((size_t)(end - first + (constant ? 1 : 0)));
  if (!s.empty()) stripe_from_varlist(s.data(), "", first, end, constant);
  return s;
}

int put_stripe(const char *name, bool columns, const std::vector<StripeElement> &s) {
  StripeElement *d = stripe_reuse(name, MAT_USER_TYPE, columns, (int32_t)s.size());
  if (!d) return 950;
  if (!s.empty()) memcpy(d, s.data(), sizeof(StripeElement) * s.size());
  return 0;
}

// Stores the p x p lower triangle (constant at index 0 of the accumulation,
// moved to the end) as the result.
int store_square(const AccumLine &a, const double *S, int32_t stride, int32_t n) {
  const int32_t p = a.constant ? n : n - 1, off = a.constant ? 0 : 1;
  // Accumulation index of output position q: variables 1..k, then 0.
  auto src = [&](int32_t q) { return a.constant ? (q == p - 1 ? 0 : q + 1) : q + off; };
  std::vector<double> out((size_t)p * p);
  for (int32_t r = 0; r < p; ++r)
    for (int32_t c = 0; c < p; ++c) {
      int32_t i = src(r), j = src(c);
      if (j > i) std::swap(i, j);
      out[(size_t)r * p + c] = S[(size_t)i * stride + j];
    }
  mat_cur_type = MAT_USER_TYPE;
  if (!mat_store("<mat1>", MAT_SYMMETRIC, out.data(), p, 0, p - 1, 0, p - 1)) return 950;
  const std::vector<StripeElement> names = list_names(0, a.k, a.constant);
  if (put_stripe("<mat1>", false, names) || put_stripe("<mat1>", true, names)) return 950;
  return 0;
}

int finish(const AccumLine &a, double N, double sum_w, bool with_sum_w) {
  ret_clear_slots();
  const SlotResult res[] = {{"N", 1, N}, {"sum_w", 2, sum_w}};
  if (int rc = ret_post_slots(res, with_sum_w ? 2 : 1)) return rc;
  mat_move_user(a.result.c_str(), "<mat1>");
  return 0;
}

int need_size(int64_t k) { return k > matsize ? err_report(908) : 0; }

// ---- groups ------------------------------------------------------------------------

struct Group {
  int v = 0;
  bool str = false;
  double num = 0;
  char text[EVAL_STR_SIZE + 8] = {};
  bool same(int32_t i) const {
    if (!str) return data_getnum(v, i) == num;
    char buf[EVAL_STR_SIZE + 8];
    data_getstr(v, i, buf);
    return strcmp(buf, text) == 0;
  }
  void take(int32_t i) {
    if (str) data_getstr(v, i, text);
    else num = data_getnum(v, i);
  }
};

int group_option(Group *g) {
  int32_t gv = 0;
  if (opt_varlist("group", 2, &gv, 1) != 1) return err_required("group");
  g->v = gv;
  g->str = type_is_str(var_table.types[gv - 1]);
  return 0;
}

// Observations of a group must be consecutive: the data sorted by the group
// variable first.
int group_sorted(const Group &g) {
  if (!var_table.sort_list || var_table.sort_list[0] != g.v) {
    out_class = OUT_ERROR;
    out_text("not sorted");
    out_newline();
    return 5;
  }
  return 0;
}

}  // namespace

// ---- matrix accum ------------------------------------------------------------------

int mat_accum_cmd() {
  AccumLine a;
  if (int rc = parse_line(Kind::Accum, &a)) return rc;
  const bool dev = opt_switch("deviations", 1, 0) == 1;
  char means[64] = "";
  opt_string("means", 1, means, sizeof means, 1);
  if (means[0] && (name_check(means, true) || name_reserved_check(means))) return 198;
  if (int rc = opt_finish()) return rc;
  if (a.k == 0 && !a.constant) return err_report(198);
  if (a.k >= matsize) return err_report(908);
  if (int rc = prepare(&a)) return rc;
  double *work = mat_work_alloc();
  if (!work) return err_report(909);
  struct Free {
    double *p;
    ~Free() { mat_work_free(p); }
  } guard{work};
  // The shared accumulation: row and column 0 the constant, N at (0, 0).
  // A count of 1 or less is "no observations" here, one observation too.
  // The empty-sample allowance ends with the accumulation, so that it
  // reaches no later command's sample.
  accum_nocheck = true;
  cmd_state.few_obs_none = 1;
  const int rc_acc = corr_compute(false, work, true, false, false, &dev, 0);
  accum_nocheck = false;
  if (rc_acc) return rc_acc;
  if (int rc = xprod_unscale(work, a.k)) return rc;
  const double N = work[0];
  const int32_t n = a.k + 1;
  if (int rc = store_square(a, work, matsize, n)) return rc;
  if (means[0]) {
    const int32_t p = a.constant ? n : n - 1;
    std::vector<double> m((size_t)p);
    for (int32_t q = 0; q < p; ++q) {
      const int32_t src = a.constant ? (q == p - 1 ? 0 : q + 1) : q + 1;
      m[(size_t)q] = N == 0 ? 0 : work[(size_t)src * matsize] / N;
    }
    mat_cur_type = MAT_USER_TYPE;
    if (!mat_store("<mat2>", MAT_DENSE, m.data(), p, 0, 0, 0, p - 1)) return 950;
    std::vector<StripeElement> rn(1);
    memset(rn.data(), 0, sizeof(StripeElement));
    snprintf(rn[0].name, sizeof rn[0].name, "_cons");
    if (put_stripe("<mat2>", false, rn) || put_stripe("<mat2>", true, list_names(0, a.k, a.constant)))
      return 950;
  }
  if (int rc = finish(a, N, N, false)) return rc;
  if (means[0]) mat_move_user(means, "<mat2>");
  return 0;
}

// ---- matrix vecaccum -----------------------------------------------------------------

int mat_vecaccum_cmd() {
  AccumLine a;
  if (int rc = parse_line(Kind::VecAccum, &a)) return rc;
  if (int rc = opt_finish()) return rc;
  if (a.k == 0) return err_report(a.constant ? 100 : 198);
  if (int rc = need_size(a.k)) return rc;
  if (int rc = prepare(&a)) return rc;
  const int32_t m = a.k - 1 + (a.constant ? 1 : 0);
  if (m == 0) return err_report(198);
  std::vector<double> s((size_t)m, 0.0), x((size_t)a.k);
  double count = 0, W = 0;
  for (int32_t i = obs_range.first;; ++i) {
    double w;
    if (int rc = next_used(a, &i, x, nullptr, 0, &w)) return rc;
    if (i > obs_range.last) break;
    count += 1;
    W += w;
    const double wy = w * x[0];
    for (int32_t j = 1; j < a.k; ++j) s[(size_t)j - 1] += wy * x[(size_t)j];
    if (a.constant) s[(size_t)m - 1] += wy;
  }
  double N = count;
  if (a.wtype == WGT_FW || a.wtype == WGT_PW || a.wtype == WGT_IW) N = W;
  if (a.wtype == WGT_AW && W != 0)
    for (double &v : s) v /= W / count;
  mat_cur_type = MAT_USER_TYPE;
  if (!mat_store("<mat1>", MAT_DENSE, s.data(), m, 0, 0, 0, m - 1)) return 950;
  if (put_stripe("<mat1>", false, list_names(0, 1, false)) ||
      put_stripe("<mat1>", true, list_names(1, a.k, a.constant)))
    return 950;
  return finish(a, N, a.wtype ? W : count, true);
}

// ---- matrix glsaccum -------------------------------------------------------------------

int mat_glsaccum_cmd() {
  AccumLine a;
  if (int rc = parse_line(Kind::GlsAccum, &a)) return rc;
  Group g;
  if (int rc = group_option(&g)) return rc;
  char wname[64] = "";
  if (!opt_string("glsmat", 2, wname, sizeof wname, 1) || !wname[0])
    return err_required("glsmat");
  int32_t rowv = 0;
  if (opt_varlist("row", 1, &rowv, 1) != 1) return err_required("row");
  if (int rc = opt_finish()) return rc;
  if (int rc = group_sorted(g)) return rc;
  if (a.k == 0 && !a.constant) return err_report(198);
  if (int rc = need_size((int64_t)a.k + 1)) return rc;
  // glsmat: a string variable naming each group's matrix, or one matrix.
  int wvar = var_index(wname);
  if (wvar) {
    const int t = var_table.types[wvar - 1];
    if (!type_is_str(t) || t > 32) return err_report(198);
  } else {
    if (name_check(wname, true)) return 198;
    mat_cur_type = MAT_USER_TYPE;
    if (!obj_lookup(wname, MAT_USER_TYPE)) return err_matnotfound(wname);
    if (!mat_is_symmetric(wname, MAT_USER_TYPE)) return err_report(505);
  }
  if (int rc = prepare(&a)) return rc;
  if (int rc = varlist_numeric(&rowv, 1)) return rc;
  const int32_t n = a.k + 1;
  std::vector<double> x((size_t)a.k);
  const int32_t extra[2] = {g.v, rowv};
  double count = 0, W = 0;
  if (a.wtype) {
    for (int32_t i = obs_range.first;; ++i) {
      double w;
      if (int rc = next_used(a, &i, x, extra, 2, &w)) return rc;
      if (i > obs_range.last) break;
      count += 1;
      W += w;
    }
  }
  const double mean_w = count > 0 ? W / count : 1;
  std::vector<double> S((size_t)n * n, 0.0);
  // The used observations of the current group: rows (constant first),
  // square roots of the weights, row values.
  std::vector<std::vector<double>> rows;
  std::vector<double> root;
  std::vector<double> rowval;
  MatrixView Wm;
  std::string wcur;
  bool started = false;
  count = 0;
  double Wsum = 0;
  for (int32_t i = obs_range.first;; ++i) {
    double w;
    if (int rc = next_used(a, &i, x, extra, 2, &w)) return rc;
    if (i > obs_range.last) break;
    count += 1;
    Wsum += w;
    if (a.wtype == WGT_AW) w /= mean_w;
    if (!started || !g.same(i)) {
      started = true;
      g.take(i);
      rows.clear();
      root.clear();
      rowval.clear();
      if (wvar) {
        char buf[EVAL_STR_SIZE + 8];
        data_getstr(wvar, i, buf);
        wcur = buf;
        if (name_check(wcur.c_str(), false) || !obj_lookup(wcur.c_str(), MAT_USER_TYPE))
          return err_matnotfound(wcur.c_str());
        if (!mat_is_symmetric(wcur.c_str(), MAT_USER_TYPE)) return err_report(505);
      } else {
        wcur = wname;
      }
      mat_cur_type = MAT_USER_TYPE;
      mat_open(wcur.c_str(), &Wm);
    }
    std::vector<double> xi((size_t)n);
    xi[0] = 1;
    for (int32_t j = 0; j < a.k; ++j) xi[(size_t)j + 1] = x[(size_t)j];
    const double rv = std::trunc(data_getnum(rowv, i));
    rows.push_back(xi);
    root.push_back(a.wtype ? std::sqrt(w) : 1.0);
    rowval.push_back(rv);
    const size_t me = rows.size() - 1;
    auto clamp = [](double v, int32_t hi) {
      return (int32_t)(v < 1 ? 1 : v > hi ? hi : v) - 1;
    };
    const int32_t ri = clamp(rv, Wm.rows);
    for (size_t j = 0; j <= me; ++j) {
      const int32_t cj = clamp(rowval[j], Wm.cols);
      double f = mat_el(&Wm, ri, cj);
      if (a.wtype) f *= root[me] * root[j];
      if (f == 0) continue;
      const std::vector<double> &u = rows[me], &v = rows[j];
      for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c <= r; ++c)
          S[(size_t)r * n + c] += j == me ? f * u[r] * u[c] : f * (u[r] * v[c] + v[r] * u[c]);
    }
  }
  if (int rc = store_square(a, S.data(), n, n)) return rc;
  double N = a.wtype == WGT_FW || a.wtype == WGT_PW || a.wtype == WGT_IW ? Wsum : count;
  return finish(a, N, Wsum, a.wtype != 0);
}

// ---- matrix opaccum ----------------------------------------------------------------------

int mat_opaccum_cmd() {
  AccumLine a;
  if (int rc = parse_line(Kind::OpAccum, &a)) return rc;
  Group g;
  if (int rc = group_option(&g)) return rc;
  int32_t ev = 0;
  if (opt_varlist("opvar", 2, &ev, 1) != 1) {
    out_class = OUT_ERROR;
    out_text("option opvar() required");
    out_newline();
    return 100;
  }
  if (int rc = opt_finish()) return rc;
  if (int rc = group_sorted(g)) {
    ret_clear_slots();
    return rc;
  }
  if (a.k == 0 && !a.constant) return err_report(198);
  if (int rc = need_size((int64_t)a.k + 1)) return rc;
  if (int rc = prepare(&a)) return rc;
  if (int rc = varlist_numeric(&ev, 1)) return rc;
  const int32_t n = a.k + 1;
  std::vector<double> S((size_t)n * n, 0.0), x((size_t)a.k), v((size_t)n, 0.0);
  const int32_t extra[2] = {g.v, ev};
  double count = 0;
  bool started = false, any = false;
  // The sum over groups of (sum e x)(sum e x)': each group's sum is added
  // in when the next group starts.
  auto flush = [&]() {
    if (!any) return;
    for (int32_t r = 0; r < n; ++r)
      for (int32_t c = 0; c <= r; ++c) S[(size_t)r * n + c] += v[r] * v[c];
    std::fill(v.begin(), v.end(), 0.0);
    any = false;
  };
  for (int32_t i = obs_range.first;; ++i) {
    double w;
    if (int rc = next_used(a, &i, x, extra, 2, &w)) return rc;
    if (i > obs_range.last) break;
    if (!started || !g.same(i)) {
      flush();
      started = true;
      g.take(i);
    }
    count += 1;
    const double e = data_getnum(ev, i);
    v[0] += e;
    for (int32_t j = 0; j < a.k; ++j) v[(size_t)j + 1] += e * x[(size_t)j];
    any = true;
  }
  flush();
  if (int rc = store_square(a, S.data(), n, n)) return rc;
  return finish(a, count, count, false);
}
