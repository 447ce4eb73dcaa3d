// Prediction after estimation: one new variable filled, observation by
// observation, with a statistic of the posted coefficients and variance
// (linear prediction, its standard errors, residuals and diagnostics,
// probabilities, relative hazards, differences of equations).
#include "engine/estim/predict.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/datamem.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/estim/eqindex.h"
#include "engine/estim/mlcontrol.h"
#include "engine/estim/mlrules.h"
#include "engine/estim/regsummary.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/matrix/estimation.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/designs.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/output/output.h"
#include "engine/output/numfmt.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// Fills one new variable with a statistic of the last fit, observation by observation. predict_cmd
// reads the options into a PredictState, which the other functions share, and the class of the fit
// picks one of four paths: single_path, multi_path, anova_path or manova_path. Each path copies
// the posted coefficients, then for each observation builds a row x, turns it into a value and
// passes that to store. Order matters: the equations are read before the offset, setup decides
// which of xb, y and V are needed before a path runs, and the row buffers are sized before columns
// are mapped. A row with skip set yields missing.
enum Stat : int {
  ST_XB = 0, ST_RESID = 1, ST_STDP = 2, ST_STDR = 3, ST_HAT = 4, ST_RSTANDARD = 5,
  ST_COOKSD = 6, ST_PR = 7, ST_RSTUDENT = 8, ST_STDF = 9, ST_STDDP = 10,
};

// Not a row of the posted coefficients: an equation whose coefficients are all zero. Its linear
// prediction is 0 and its exponential 1, so multi_path zeroes the row for it and starts both
// numerator and denominator at 1.
constexpr int EQ_BASE = EST_LAST_OUTCOME;  // the base outcome of a multiple-outcome model

// A rule of the fit with its variable already resolved to a number. An observation meets it when
// the variable equals value; otherwise kind and flag decide which way value_of pushes the
// prediction.
struct Rule {
  double value;
  int var;
  uint8_t kind, flag;
};

// ncols is how many entries of b and x enter the sums, eq_cols how many load_row fills. The two
// differ when one row of regressors serves several equations, and the paths reset both, so read
// them only after the path has set them.
struct PredictState {
  int stat = ST_XB, stat_label = ST_XB;
  int cls = 0;
  int32_t ncols = 0;
  int depvar = 0;
  tsop depvar_ts{};
  bool depvar_has_ts = false;
  int offset_var = 0, cons_var = 0;
  int64_t n_missing = 0;
  bool df_ok = false;
  int eq1 = -1, eq2 = -1;
  int32_t eq_cols = 0, n_eq = 1;
  std::vector<double> V, b, x;  // V dense ncoef x ncoef
  // Row stride of V, which may exceed ncols; element (i, j) is V[i * nV + j].
  int32_t nV = 0;
  std::vector<Rule> rules;
  double offset_val = 0, y = 0;
  double s2 = 1, s = 1, k_reg = 0, df1 = 0, s2_adj = 0;
  bool need_xb = false, need_y = false, need_V = false;
  bool skip = false, asif = false, use_rules = false, ln_offset = false, stat_given = false;
  bool has_offset = false;
  const RegressSummary *summary = nullptr;
  RegressSummary sum{};
  // Column map: variable of each coefficient (0 the constant, -1 none) and its operator.
  std::vector<int> map;
  // An entry of ops holds a parsed operator only where has_op is 1; elsewhere it is a blank
  // placeholder.
  std::vector<tsop> ops;
  std::vector<uint8_t> has_op;
};

const char *stat_label_text(int code) {
  switch (code) {
    case ST_XB: return "Linear prediction";
    case ST_RESID: return "Residuals";
    case ST_STDP: return "S.E. of the prediction";
    case ST_STDR: return "S.E. of the residual";
    case ST_HAT: return "Leverage";
    case ST_RSTANDARD: return "Standardized residuals";
    case ST_COOKSD: return "Cook's D";
    // One code covers two labels because value_of returns exp(xb) for kind 5 and a probability for
    // kinds 3 and 4.
    case ST_PR: return est_kind == 5 ? "Relative hazard" : "Probability of positive outcome";
    case ST_RSTUDENT: return "Studentized residuals";
    case ST_STDF: return "S.E. of the forecast";
    case ST_STDDP: return "S.E. of equation difference";
    default: return nullptr;
  }
}

struct StatOption {
  const char *name;
  int minlen, code;
};

// The first statistic option present is taken; a second stays unread for the
// final option check to refuse.
void read_stat(PredictState *ps, const StatOption *opts, int n) {
  // stat_given also ends later calls at once, so the order of the calls in predict_cmd ranks the
  // options as much as the order inside a table.
  for (int i = 0; i < n && !ps->stat_given; ++i)
    if (opt_switch(opts[i].name, opts[i].minlen, 0) == 1) {
      ps->stat = opts[i].code;
      ps->stat_given = true;
    }
}

void read_index_xb(PredictState *ps) {
  const StatOption o[] = {{"index", 1, ST_XB}, {"xb", 2, ST_XB}};
  read_stat(ps, o, 2);
}

// An existing variable by the abbreviation setting; its code on failure.
int lookup_var(const char *name, int *v) {
  const int r = var_lookup(name, VAR_EXISTING, !varabbrev);
  if (r < 0) return -r;
  *v = r;
  return 0;
}

// An equation of a manova fit: "#k" the k-th response, else the last
// response of that exact name in the stripe "_bn"; -1 when none.
int manova_equation(const char *text) {
  int32_t n = 0;
  const auto *bn = static_cast<const StripeElement *>(obj_find("_bn", EST_STRIPE_OBJTYPE, &n));
  if (!bn) return -1;
  if (text[0] == '#') {
    char *end = nullptr;
    const long k = strtol(text + 1, &end, 10);
    // The number counts from 1 and the result from 0: "#2" gives 1, while "#0" or a number above n
    // gives -1. Text such as "#2a" is not wholly numeric and falls through to the search by name.
    if (end != text + 1 && !*end) return k >= 1 && k <= n ? (int)k - 1 : -1;
  }
  int found = -1;
  for (int32_t i = 0; i < n; ++i) {
    char buf[48];
    if (!strcmp(stripe_name(bn, i, buf), text)) found = i;
  }
  return found;
}

// outcome()/equation(): the first equation, and with stddp the second after
// a comma, each resolved by resolve.
int read_equations(PredictState *ps, int (*resolve)(const char *) = est_outcome_index) {
  // stddp is looked for only when no other statistic was chosen; otherwise it stays unread and is
  // left to the final option check.
  if (!ps->stat_given && opt_switch("stddp", 4, 0) == 1) {
    ps->stat = ST_STDDP;
    ps->stat_given = true;
  }
  char text[96] = "";
  if (!opt_string("outcome", 1, text, 81, 80)) return 9701;
  // equation() is read only when outcome() gave nothing, so giving both leaves the second unread.
  // With neither, the first equation is taken.
  if (!text[0] && !opt_string("equation", 1, text, 81, 80)) return 9701;
  if (!text[0]) strcpy(text, "#1");
  std::string all(text), first = all, second;
  const size_t comma = all.find(',');
  if (comma != std::string::npos) {
    first = all.substr(0, comma);
    second = all.substr(comma + 1);
  }
  // Drops blanks at both ends, so "a , b" resolves as "a" and "b". Text of blanks alone becomes
  // empty and goes to resolve as such.
  auto trim = [](std::string s) {
    const size_t a = s.find_first_not_of(' '), z = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, z - a + 1);
  };
  first = trim(first);
  second = trim(second);
  ps->eq1 = resolve(first.c_str());
  if (ps->eq1 < 0) return err_eqnotfound(first.c_str());
  // A comma and stddp go together: a second equation without stddp is refused with 198, and so is
  // stddp with a single equation.
  if (ps->stat != ST_STDDP) {
    if (comma != std::string::npos) return err_report(198);
    return 0;
  }
  if (comma == std::string::npos) return err_report(198);
  ps->eq2 = resolve(second.c_str());
  if (ps->eq2 < 0) return err_eqnotfound(second.c_str());
  return 0;
}

int read_offset(PredictState *ps) {
  // With version 600 or above the offset is applied unless switched off; below that it must be
  // asked for.
  if (opt_switch("offset", 3, version >= 600 ? 1 : 0) != 1) return 0;
  char text[256] = "";
  (void)eret_getstr("offset", text, 245);
  if (!text[0]) {
    char name[32];
    // The fallback name counts equations from 1: eq1 of 1 reads "offset2". The base outcome, and
    // fits where no equation was read and eq1 is still -1, use "offset1".
    snprintf(name, sizeof name, "offset%d", ps->eq1 >= 0 && ps->eq1 != EQ_BASE ? ps->eq1 + 1 : 1);
    (void)eret_getstr(name, text, 245);
  }
  std::string t(text);
  const size_t a = t.find_first_not_of(' '), z = t.find_last_not_of(' ');
  if (a == std::string::npos) return 0;
  t = t.substr(a, z - a + 1);
  // An exposure is recorded as the logarithm of a variable. "ln( pop )" is cut to " pop )", then
  // "pop )", "pop " and finally "pop"; load_offset then takes the logarithm for each observation.
  if (t.rfind("ln(", 0) == 0) {
    ps->ln_offset = true;
    t = t.substr(3);
    const size_t b = t.find_first_not_of(' ');
    t = b == std::string::npos ? std::string() : t.substr(b);
    const size_t close = t.find(')');
    if (close != std::string::npos) t = t.substr(0, close);
    while (!t.empty() && t.back() == ' ') t.pop_back();
  }
  if (int rc = lookup_var(t.c_str(), &ps->offset_var)) return rc;
  ps->has_offset = true;
  return 0;
}

// The rules of a binary fit, each with its variable; a rule whose variable
// was dropped since is announced and left out.
int load_rules(PredictState *ps) {
  int32_t n = 0;
  const void *p = obj_find("rules", RULES_OBJTYPE, &n);
  // With asif no rule is loaded, so value_of computes xb even for observations the rules would
  // have set apart.
  if (!p || ps->asif) return 0;
  const MlRule *r = static_cast<const MlRule *>(p);
  for (int32_t i = 0; i < n; ++i) {
    MlRule rule;
    memcpy(&rule, r + i, sizeof rule);
    // A rule for collinearity says nothing about the outcome, so it does not restrict which
    // observations get a prediction.
    if (rule.kind == RULE_COLLINEAR) continue;
    if (rule.op[0]) return 9777;
    const int v = var_index(rule.name);
    if (v <= 0) {
      char num[64];
      numfmt_number_to_n(num, sizeof num, "%9.0g", rule.value);
      out_class = OUT_TEXT;
      out_text("(note: assuming ");
      out_text(rule.name);
      out_text(" == ");
      out_text(num);
      out_text(")\n");
      continue;
    }
    ps->rules.push_back({rule.value, v, rule.kind, rule.flag});
  }
  return 0;
}

// Coefficient names to variables for columns from..to-1.
int map_columns(PredictState *ps, const StripeElement *names, int32_t from, int32_t to) {
  // Columns outside from..to keep the -1 that predict_cmd put in the map, and load_row reads those
  // as 0. This is how one equation is picked out of a coefficient vector that holds several.
  for (int32_t j = from; j < to; ++j) {
    int32_t kind = 0;
    const char *eq = nullptr, *op = nullptr, *name = nullptr;
    if (int rc = stripe_get_parts(names, j, &kind, &eq, &op, &name)) return rc;
    if (strcmp(name, "_cons") == 0) {
      ps->map[(size_t)j] = 0;
      ps->has_op[(size_t)j] = 0;
      continue;
    }
    int v = 0;
    if (int rc = lookup_var(name, &v)) return rc;
    ps->map[(size_t)j] = v;
    ps->has_op[(size_t)j] = op && op[0] ? 1 : 0;
    if (op && op[0]) {
      // The stripe keeps the operator without its dot, and the parser is given it with one: "L"
      // becomes "L.".
      std::string t = std::string(op) + ".";
      if (int rc = tsop_parse(&ps->ops[(size_t)j], t.c_str())) return rc;
    }
  }
  return 0;
}

// The offset of observation obs (ln of it for an exposure); false when it is
// missing, or the exposure is not positive.
bool load_offset(PredictState *ps, int32_t obs) {
  ps->offset_val = 0;
  if (!ps->has_offset) return true;
  double o = data_getnum(ps->offset_var, obs);
  if (!is_missing(o) && ps->ln_offset) o = math_ln(o);
  if (is_missing(o)) return false;
  ps->offset_val = o;
  return true;
}

// The row of observation obs: the offset, the first eq_cols regressors and y;
// skip stays set when any of them is missing or obs fails `if`.
void load_row(PredictState *ps, int32_t obs) {
  // Set first and cleared on the last line, so each early return leaves the row marked unusable. x
  // may then be half filled with the new observation, and callers must test skip before they use
  // it.
  ps->skip = true;
  if (!cmd_touse(obs) || !load_offset(ps, obs)) return;
  for (int32_t j = 0; j < ps->eq_cols; ++j) {
    const int m = ps->map[(size_t)j];
    double v;
    if (m < 0) {
      v = 0;
    } else if (m == 0) {
      // A variable given in constant() stands in for the column of ones, and a missing value in it
      // skips the observation like any regressor.
      v = ps->cons_var ? data_getnum(ps->cons_var, obs) : 1;
    } else {
      v = ps->has_op[(size_t)j] ? ts_getnum(&ps->ops[(size_t)j], m, obs) : data_getnum(m, obs);
    }
    if (is_missing(v)) return;
    ps->x[(size_t)j] = v;
  }
  if (ps->need_y) {
    const double y = ps->depvar_has_ts ? ts_getnum(&ps->depvar_ts, ps->depvar, obs)
                                       : data_getnum(ps->depvar, obs);
    if (is_missing(y)) return;
    ps->y = y;
  }
  ps->skip = false;
}

// Sums over ncols, not eq_cols. When x spans several equation blocks, the blocks not wanted must
// therefore be zero.
double xb_of(const PredictState *ps) {
  double xb = 0;
  for (int32_t j = 0; j < ps->ncols; ++j) xb += ps->b[(size_t)j] * ps->x[(size_t)j];
  return ps->has_offset ? xb + ps->offset_val : xb;
}

// x'Vx over the first ncols entries of x.
double quad_of(const PredictState *ps) {
  // Uses the symmetry of V: only the upper triangle is read and off-diagonal terms count twice.
  // With V = (2 1; 1 3) and x = (1, 2) the first row adds (2 + 2*1*2)*1 = 6 and the second (3*2)*2
  // = 12, so h is 18. Zero entries skip their whole row, which pays off when most equation blocks
  // are empty.
  double h = 0;
  const int32_t n = ps->ncols;
  for (int32_t i = 0; i < n; ++i) {
    const double xi = ps->x[(size_t)i];
    if (xi == 0) continue;
    const double *Vi = ps->V.data() + (size_t)i * ps->nV;
    double t = Vi[i] * xi;
    for (int32_t j = i + 1; j < n; ++j) t += 2 * Vi[j] * ps->x[(size_t)j];
    h += t * xi;
  }
  return h;
}

double value_of(PredictState *ps, int32_t obs) {
  if (ps->skip) return sys_missing;
  double xb = 0, e = sys_missing;
  if (ps->need_xb) {
    bool ruled = false;
    // The first rule the observation breaks settles the matter. Without the rules option the
    // result is missing; with it xb is set to a huge value of the sign the rule implies, and the
    // coefficients are not used.
    for (const Rule &r : ps->rules) {
      const double v = data_getnum(r.var, obs);
      if (v == r.value) continue;
      if (!ps->use_rules) return sys_missing;
      const bool pos = r.kind == RULE_PREDICTS ? r.flag != 0
                       : r.kind == RULE_ABOVE  ? v > r.value
                                               : v < r.value;
      xb = pos ? 1e37 : -1e37;
      ruled = true;
      break;
    }
    if (!ruled) xb = xb_of(ps);
    if (ps->need_y) e = ps->y - xb;
  }
  const double h = ps->need_V ? quad_of(ps) : 0;
  switch (ps->stat) {
    case ST_XB: return xb;
    case ST_RESID: return e;
    case ST_STDP: return ps->s * math_sqrt(h);
    case ST_STDR: return ps->s * math_sqrt(1 - h);
    case ST_HAT: return h;
    case ST_RSTANDARD: {
      const double r = ps->s * math_sqrt(1 - h);
      // At leverage 1 the standard error of the residual is 0, and the ratio has no value.
      return r == 0 || is_missing(r) ? sys_missing : e / r;
    }
    case ST_COOKSD: {
      // Squared residual times leverage, over k_reg * s2 * (1 - h)^2. The divisor is 0 at leverage
      // 1 or for a perfect fit, and the result is then missing.
      const double q = ps->k_reg * ps->s2 * (1 - h) * (1 - h);
      return q == 0 ? sys_missing : e * e * h / q;
    }
    case ST_PR:
      if (est_kind == 3) return fn_normal(xb);
      if (est_kind == 4) {
        // From 18 on the probability is within 1.6e-8 of 1. Returning 1 here also keeps exp(xb)
        // from overflowing, in particular for the 1e37 that a broken rule puts into xb.
        if (xb >= 18) return 1;
        const double p = math_exp(xb);
        return p / (1 + p);
      }
      // Reached by kinds other than 3 and 4. The probabilities of several outcomes never come
      // here, because multi_path forms them itself.
      return math_exp(xb);
    case ST_RSTUDENT: {
      if (!ps->df_ok || h == 1) return sys_missing;
      // The residual variance with this observation left out, got without refitting. With s2 = 4,
      // 11 degrees of freedom, e = 3 and h = 0.1, s2_adj is 4.4 and t is 4.4 - 9 / (0.9 * 10) =
      // 3.4, so the result is 3 / sqrt(0.9 * 3.4), about 1.715.
      const double t = ps->s2_adj - e * e / ((1 - h) * ps->df1);
      // t below 0 can only come from rounding: no sound value then.
      if (t <= 0) return sys_missing;
      return e / std::sqrt((1 - h) * t);
    }
    case ST_STDF: return ps->s * math_sqrt(1 + h);
    default: return sys_missing;
  }
}

// Values go into the new variable through here, so that n_missing, reported at the end of the
// command, also counts observations outside the range.
void store(PredictState *ps, int nv, int32_t obs, double v) {
  if (is_missing(v)) ++ps->n_missing;
  data_putnum(nv, obs, v);
}

int setup(PredictState *ps) {
  const int c = ps->stat;
  // The standard errors are listed too although their formulas do not use xb: value_of consults
  // the rules only under need_xb, and an observation that breaks a rule must get a missing
  // standard error as well.
  ps->need_xb = c == 0 || c == 7 || c == 1 || c == 5 || c == 6 || c == 8 || c == 2 || c == 3 ||
                c == 9 || c == 10;
  ps->need_y = c == 1 || c == 5 || c == 6 || c == 8;
  ps->need_V = c == 4 || c == 5 || c == 6 || c == 8 || c == 2 || c == 3 || c == 9 || c == 10;
  if (ps->need_V) {
    MatrixView V;
    mat_cur_type = EST_POSTED_OBJTYPE;
    mat_open("VCE", &V);
    if (!V.hdr) return err_report(321);
    ps->nV = V.rows;
    ps->V.assign((size_t)V.rows * V.rows, 0.0);
    for (int32_t i = 0; i < V.rows; ++i)
      for (int32_t j = 0; j < V.cols && j < V.rows; ++j)
        ps->V[(size_t)i * V.rows + j] = mat_el(&V, i, j);
    // value_of multiplies the square root of h by s, so 1 leaves V on the scale it was posted in.
    // Fits with a summary, class 8 apart, get the root mean squared error further down.
    ps->s = 1;
  }
  const RegressSummary *r = ps->summary;
  if (r && (ps->cls == 1 || ps->cls == 2 || ps->cls == 5)) {
    // For a weighted fit, stdp and leverage are the only statistics built on V that are allowed.
    // Plain residuals do not need V and pass.
    if (ps->need_V && r->weighted && c != ST_STDP && c != ST_HAT) return err_report(135);
  }
  if (r && ps->need_y && (ps->cls == 1 || ps->cls == 2 || ps->cls == 5 || ps->cls == 8)) {
    const int v = var_indexchk(r->depvar, true);
    if (v <= 0) return -v;
    ps->depvar = v;
    if (r->depvar_ops[0]) {
      std::string t = std::string(r->depvar_ops) + ".";
      if (int rc = tsop_parse(&ps->depvar_ts, t.c_str())) return rc;
      ps->depvar_has_ts = true;
    }
  }
  if (r && ps->cls != 8) {
    ps->s2 = r->mse;
    ps->s = math_sqrt(r->mse);
    ps->k_reg = r->k_nz;
    // The left-out variance divides by df_r - 1, so with one residual degree of freedom or none
    // df_ok stays false and studentized residuals are missing.
    ps->df_ok = r->df_r > 1;
    if (ps->df_ok) {
      ps->df1 = r->df_r - 1.0;
      ps->s2_adj = ps->s2 * r->df_r / ps->df1;
    }
  }
  return 0;
}

// The posted coefficients as a dense rows x cols copy.
int load_b(PredictState *ps, int32_t *rows, int32_t *cols) {
  MatrixView b;
  mat_cur_type = EST_POSTED_OBJTYPE;
  mat_open("_b", &b);
  if (!b.hdr) return err_report(321);
  *rows = b.rows;
  *cols = b.cols;
  // Stored row by row, so entry (i, j) is b[i * cols + j]. In a class 4 fit a row is one equation,
  // which puts its coefficients in one block, matching the blocks that multi_path lays out in x.
  ps->b.assign((size_t)b.rows * b.cols, 0.0);
  for (int32_t i = 0; i < b.rows; ++i)
    for (int32_t j = 0; j < b.cols; ++j) ps->b[(size_t)i * b.cols + j] = mat_el(&b, i, j);
  return 0;
}

// Must run after setup and map_columns, which set the flags it looks at, and before the first row
// is loaded. Without operators the setup is skipped.
int prepare_ts(const PredictState *ps) {
  bool any = ps->depvar_has_ts;
  for (uint8_t h : ps->has_op) any = any || h;
  return any ? ts_setup() : 0;
}

int single_path(PredictState *ps, const StripeElement *names, int nv) {
  int32_t rows = 0, cols = 0;
  if (int rc = load_b(ps, &rows, &cols)) return rc;
  // The posted vector may be longer than ncols, for instance by the cut points of an ordered fit;
  // the extra entries are ignored. A shorter one would be read past its end, hence the refusal.
  if ((int64_t)rows * cols < ps->ncols) return err_report(503);
  if (int rc = map_columns(ps, names, 0, ps->ncols)) return rc;
  if (int rc = prepare_ts(ps)) return rc;
  ps->eq_cols = ps->ncols;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    load_row(ps, i);
    store(ps, nv, i, value_of(ps, i));
  }
  return 0;
}

// Moves the regressor block of x from equation block a to block c (clearing a).
void move_block(PredictState *ps, int32_t a, int32_t c) {
  // With blocks of 3, moving 0 to 2 copies entries 0..2 to 6..8 and zeroes 0..2. Source and target
  // must differ, or the clearing would wipe the block just written.
  if (a == c) return;
  const int32_t m = ps->eq_cols;
  for (int32_t j = 0; j < m; ++j) {
    ps->x[(size_t)(c * m + j)] = ps->x[(size_t)(a * m + j)];
    ps->x[(size_t)(a * m + j)] = 0;
  }
}

int multi_path(PredictState *ps, const StripeElement *names, int nv) {
  const int user = ps->stat;
  int32_t from = 0, to = ps->ncols;
  // The two classes store equations differently. In class 7 an equation is a range of columns
  // within one long vector; in class 4 each is a row of the coefficient matrix, and they share the
  // same regressors.
  if (ps->cls == 7) {
    if (est_eq_cols(ps->eq1, &from, &to)) return err_eqnotfound("#1");
  }
  if (int rc = map_columns(ps, names, from, to)) return rc;
  if (ps->cls == 7 && user == ST_STDDP) {
    int32_t f2 = 0, t2 = 0;
    if (est_eq_cols(ps->eq2, &f2, &t2)) return err_eqnotfound("#2");
    if (int rc = map_columns(ps, names, f2, t2)) return rc;
  }
  int32_t rows = 0, cols = 0;
  if (int rc = load_b(ps, &rows, &cols)) return rc;
  if (ps->cls == 4) {
    ps->eq_cols = cols;
    ps->n_eq = rows;
  } else {
    ps->eq_cols = cols;
    ps->n_eq = 1;
  }
  ps->ncols = rows * cols;
  if (ps->ncols > (int32_t)ps->map.size()) return err_report(503);
  if (ps->cls == 4 && ps->nV < ps->ncols && ps->need_V) return err_report(503);
  if (int rc = prepare_ts(ps)) return rc;
  // The probability loop below and the label, saved earlier, do not depend on ps->stat, so
  // value_of is left with statistics it can compute from the row alone.
  if (ps->stat == ST_PR) ps->stat = ST_XB;
  int e1 = ps->eq1, e2 = ps->eq2;
  if (user == ST_STDDP) {
    // The variance of a difference does not depend on its sign, so the two equations can be put in
    // order. value_of then sees an ordinary standard error of a row holding the contrast.
    if (e1 > e2) std::swap(e1, e2);
    ps->stat = ST_STDP;
  }
  const int32_t m = ps->eq_cols;
  // The entries of class 7 past eq_cols come from the second equation's map.
  const int32_t load_cols = ps->eq_cols;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    // load_row writes only the first eq_cols entries, so whatever the previous observation left in
    // later blocks would enter the sums.
    std::fill(ps->x.begin(), ps->x.end(), 0.0);
    if (ps->cls == 7) {
      ps->eq_cols = ps->ncols;
      load_row(ps, i);
      ps->eq_cols = load_cols;
      double v;
      if (user == ST_STDDP && !ps->skip) {
        int32_t f2 = 0, t2 = 0;
        (void)est_eq_cols(ps->eq2, &f2, &t2);
        // Negating the second equation's regressors turns x'Vx into the variance of the first
        // prediction less the second, covariances included.
        for (int32_t j = f2; j < t2; ++j) ps->x[(size_t)j] = -ps->x[(size_t)j];
      }
      v = value_of(ps, i);
      // For one and the same equation the negation only flips the sign of the whole row, which
      // leaves x'Vx unchanged. The difference is exactly 0 and has to be set by hand.
      if (user == ST_STDDP && ps->eq1 == ps->eq2 && !is_missing(v)) v = 0;
      store(ps, nv, i, v);
      continue;
    }
    load_row(ps, i);
    double v;
    if (user == ST_PR) {
      v = sys_missing;
      if (!ps->skip) {
        // The 1 in den is the base outcome, exp(0), and num keeps its 1 when the base is asked
        // for. With two equations predicting 0 and ln 2, den becomes 1 + 1 + 2 = 4, and the
        // probabilities are 0.25, 0.5 and 0.25 for the base.
        double num = 1, den = 1;
        bool bad = false;
        for (int32_t e = 0; e < ps->n_eq && !bad; ++e) {
          const double ev = math_exp(xb_of(ps));
          if (is_missing(ev)) bad = true;
          if (e == ps->eq1) num = ev;
          den += ev;
          // Carries the regressors on to the next equation's block, so that each call of xb_of
          // meets exactly one filled block.
          if (e + 1 < ps->n_eq) move_block(ps, e, e + 1);
        }
        if (!bad && den != 0) v = num / den;
      }
    } else {
      if (!ps->skip) {
        // load_row has put the regressors in block 0, where they belong to the first equation.
        // They are cleared for the base outcome, and otherwise moved to the block of the equation
        // wanted, before the second block is derived from them.
        if (e1 == EQ_BASE) {
          for (int32_t j = 0; j < m; ++j) ps->x[(size_t)j] = 0;
        } else if (e1 < ps->n_eq) {
          move_block(ps, 0, e1);
        }
        // Block e2 less block e1: x'b is the difference of the two
        // linear predictions and x'Vx its variance.
        if (user == ST_STDDP && e2 != EQ_BASE && e2 < ps->n_eq && e1 != EQ_BASE)
          for (int32_t j = 0; j < m; ++j)
            ps->x[(size_t)(e2 * m + j)] -= ps->x[(size_t)(e1 * m + j)];
      }
      v = value_of(ps, i);
    }
    store(ps, nv, i, v);
  }
  return 0;
}

// The row of a design: the constant (or constant()), then for each term the
// column of the level combination the observation falls in, holding the
// product of the term's continuous variables.  A combination the fit never
// saw leaves the row skipped.
// The design as rows are built from it: its term list, the continuous flags
// of its variables, its constant and the design column of coefficient 0.
struct DesignRows {
  const RecordList *terms;
  const uint8_t *kind;
  bool constant;
  int base;
};

void load_design_row(PredictState *ps, const DesignRows &d, const std::vector<int> &vars,
                     int32_t obs) {
  ps->skip = true;
  if (!cmd_touse(obs) || !load_offset(ps, obs)) return;
  // At most one column per term is written below, so the columns set for the previous observation
  // must be cleared first.
  std::fill(ps->x.begin(), ps->x.begin() + ps->ncols, 0.0);
  const int base = d.base;
  if (d.constant) {
    const double c = ps->cons_var ? data_getnum(ps->cons_var, obs) : 1;
    if (is_missing(c)) return;
    ps->x[0] = c;
  }
  float level[ANOVA_TERM_MAXVARS];
  for (int32_t ta = reclist_next(d.terms, -1); ta >= 0; ta = reclist_next(d.terms, ta)) {
    const unsigned char *t = d.terms->data + ta;
    const int n = term_n(t);
    double product = 1;
    for (int v = 0; v < n; ++v) {
      const int dv = term_var(t, v);
      const double value = data_getnum(vars[(size_t)dv], obs);
      if (is_missing(value)) return;
      if (d.kind[dv] == AV_CONTINUOUS) product *= value;
      // Levels are stored as floats, and the value must be narrowed the same way to match. A
      // double 0.1 is not equal to the float 0.1, so comparing unconverted values would miss the
      // level.
      level[v] = (float)value;
    }
    int col = -1;
    for (int l = 0; l < term_L(t) && col < 0; ++l) {
      const unsigned char *lv = term_level(t, l);
      bool match = true;
      for (int v = 0; v < n && match; ++v) {
        const float stored = level_val(lv, v);
        // A stored missing value works as a wildcard: it matches whatever the observation holds in
        // that position.
        match = stored >= flt_missing || stored == level[v];
      }
      if (match) col = level_col(lv);
    }
    if (col < 0) return;
    // Design columns are shifted to coefficient positions. In an anova fit, column 4 lands in x[3]
    // when there is a constant (base 1) and in x[2] when there is none (base 2). Columns outside
    // the coefficients are dropped.
    const int at = col - base;
    if (at >= 0 && at < ps->ncols) ps->x[(size_t)at] = product;
  }
  if (ps->need_y) {
    const double y = data_getnum(ps->depvar, obs);
    if (is_missing(y)) return;
    ps->y = y;
  }
  ps->skip = false;
}

int anova_path(PredictState *ps, int nv) {
  int32_t rows = 0, cols = 0;
  if (int rc = load_b(ps, &rows, &cols)) return rc;
  // From here on errors are kept in rc instead of returned, so that the design is freed on the way
  // out.
  AnovaDesign *d = anova_design_load();
  if (!d) return err_report(909);
  int32_t nvn = 0;
  const auto *vn = static_cast<const StripeElement *>(obj_find("vn", EST_STRIPE_OBJTYPE, &nvn));
  int rc = 0;
  std::vector<int> vars((size_t)d->h.nvars + 1, 0);
  if (!vn || nvn < d->h.nvars) rc = err_report(301);
  for (int j = 0; j < d->h.nvars && !rc; ++j) {
    char buf[48];
    const int v = var_indexchk(stripe_name(vn, j, buf), true);
    if (v <= 0) rc = -v;
    else vars[(size_t)j] = v;
  }
  // Both the clearing of x and the sums run to ncols, so it may not exceed the number of
  // coefficients posted.
  ps->ncols = std::min<int32_t>(ps->ncols, rows * cols);
  for (int32_t i = obs_range.first; i <= obs_range.last && !rc; ++i) {
    if (poll_step()) rc = 1;
    else {
      load_design_row(ps, {&d->terms, d->kind, d->h.constant != 0, d->h.constant ? 1 : 2}, vars, i);
      store(ps, nv, i, value_of(ps, i));
    }
  }
  anova_design_free(d);
  return rc;
}

// The statistic of a manova row: equation eq1's block of b and V (for the
// standard error of a difference, also eq2's and their covariance).
double manova_value(const PredictState *ps, int32_t m) {
  if (ps->skip) return sys_missing;
  if (ps->stat == ST_STDDP && ps->eq1 == ps->eq2) return 0;
  // x holds the regressors of a single equation, and the equations are told apart by where their
  // blocks start in b and V. With m = 5, the third equation starts at 10.
  const int32_t o1 = ps->eq1 * m, o2 = ps->eq2 * m;
  double xb = 0;
  for (int32_t i = 0; i < m; ++i) xb += ps->b[(size_t)(o1 + i)] * ps->x[(size_t)i];
  if (ps->has_offset) xb += ps->offset_val;
  const double e = ps->y - xb;
  auto v = [&](int32_t i, int32_t j) { return ps->V[(size_t)i * ps->nV + j]; };
  double h = 0;
  if (ps->need_V) {
    for (int32_t i = 0; i < m; ++i) {
      const double xi = ps->x[(size_t)i];
      if (xi == 0) continue;
      double t = v(o1 + i, o1 + i) * xi;
      for (int32_t j = i + 1; j < m; ++j) t += 2 * v(o1 + i, o1 + j) * ps->x[(size_t)j];
      if (ps->stat == ST_STDDP) {
        // Adds the second equation's own variance and takes off twice the covariance: x'V11x +
        // x'V22x - 2x'V12x. The covariance block is not symmetric in general, so its loop runs
        // over all j, unlike the two halved sums.
        t += v(o2 + i, o2 + i) * xi;
        for (int32_t j = i + 1; j < m; ++j) t += 2 * v(o2 + i, o2 + j) * ps->x[(size_t)j];
        for (int32_t j = 0; j < m; ++j) t -= 2 * v(o1 + i, o2 + j) * ps->x[(size_t)j];
      }
      h += t * xi;
    }
  }
  switch (ps->stat) {
    case ST_XB: return xb;
    case ST_RESID: return e;
    case ST_HAT: return h;
    case ST_STDP:
    case ST_STDDP: return ps->s * math_sqrt(h);
    default: return sys_missing;
  }
}

int manova_path(PredictState *ps, int nv) {
  int32_t rows = 0, cols = 0;
  if (int rc = load_b(ps, &rows, &cols)) return rc;
  ManovaDesign *d = manova_design_load();
  if (!d) return err_report(909);
  int32_t nmvn = 0, nbn = 0;
  const auto *mvn = static_cast<const StripeElement *>(obj_find("mvn", EST_STRIPE_OBJTYPE, &nmvn));
  const auto *bn = static_cast<const StripeElement *>(obj_find("_bn", EST_STRIPE_OBJTYPE, &nbn));
  int rc = 0;
  std::vector<int> vars((size_t)d->p + 1, 0);
  if (!mvn || !bn || nmvn < d->p || nbn < d->q || d->q < 1) rc = err_report(301);
  for (int j = 0; j < d->p && !rc; ++j) {
    char buf[48];
    const int v = var_indexchk(stripe_name(mvn, j, buf), true);
    if (v <= 0) rc = -v;
    else vars[(size_t)j] = v;
  }
  if (!rc) {
    char buf[48];
    // The response is that of the first equation, so residuals are taken from the variable whose
    // coefficients are used.
    const int v = var_indexchk(stripe_name(bn, ps->eq1, buf), true);
    if (v <= 0) rc = -v;
    else ps->depvar = v;
  }
  // m coefficients per equation; the row holds one equation's.
  const int32_t m = (int32_t)std::min<int64_t>((int64_t)rows * cols, ps->ncols) / std::max<int>(d->q, 1);
  if (!rc && (ps->need_V && ps->nV < m * d->q)) rc = err_report(503);
  const int32_t saved = ps->ncols;
  // load_design_row clears and bounds the row by ncols, which must therefore be the size of one
  // equation while rows are built.
  ps->ncols = m;
  const DesignRows rowsof{&d->terms, d->kind, d->constant != 0, d->constant ? d->q : d->q + 1};
  for (int32_t i = obs_range.first; i <= obs_range.last && !rc; ++i) {
    if (poll_step()) rc = 1;
    else {
      load_design_row(ps, rowsof, vars, i);
      store(ps, nv, i, manova_value(ps, m));
    }
  }
  ps->ncols = saved;
  manova_design_free(d);
  return rc;
}

}  // namespace

int predict_cmd() {
  // cmd_parse adds the new variable to the table; the count before it tells how many were added
  // and what number the new one has.
  const int32_t count_before = var_table.count;
  cmd_state.varlist_mode = 1;
  cmd_state.existing_vars = 0;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  const int nnew = var_table.count - count_before;
  PredictState ps;
  int32_t ncols = 0;
  const auto *names =
      static_cast<const StripeElement *>(obj_find("colnames", EST_STRIPE_OBJTYPE, &ncols));
  ps.ncols = ncols;
  char cname[64] = "";
  if (!opt_string("constant", 3, cname, sizeof cname, 1)) return 9701;
  if (cname[0])
    if (int rc = lookup_var(cname, &ps.cons_var)) return rc;
  const bool label = opt_switch("label", 3, 1) == 1;
  ps.cls = est_kind_class();
  if (ps.cls < 1 || ps.cls > 9) return err_report(301);
  const void *rp = obj_lookup("regress", EST_POSTED_OBJTYPE);
  if (rp) memcpy(&ps.sum, rp, sizeof ps.sum);
  // Class 5 is not offered stdp, so a request for it stays unread and is refused by the option
  // check.
  if (ps.cls == 5) {
    read_index_xb(&ps);
    const StatOption o[] = {{"residuals", 1, ST_RESID}};
    read_stat(&ps, o, 1);
  } else {
    const StatOption o[] = {{"index", 1, ST_XB}, {"xb", 2, ST_XB}, {"stdp", 4, ST_STDP}};
    read_stat(&ps, o, 3);
  }
  switch (ps.cls) {
    case 1:
    case 2: {
      const StatOption o[] = {{"residuals", 1, ST_RESID},   {"stdf", 4, ST_STDF},
                              {"stdr", 4, ST_STDR},         {"rstandard", 3, ST_RSTANDARD},
                              {"rstudent", 3, ST_RSTUDENT}, {"cooksd", 1, ST_COOKSD},
                              {"hat", 1, ST_HAT}};
      read_stat(&ps, o, 7);
      if (rp) {
        ps.summary = &ps.sum;
        ps.ncols = obj_head(const_cast<void *>(rp))->attr1;
      }
      break;
    }
    case 3: {
      const void *pp = obj_lookup("probit", EST_POSTED_OBJTYPE);
      if (pp) {
        MlControl ctl;
        memcpy(&ctl, pp, sizeof ctl);
        // The cut points are among the named columns but have no regressor, so they are left out
        // of the linear prediction.
        ps.ncols -= ctl.n_cut;
      }
      if (est_kind == 3 || est_kind == 4) {
        // Sets the default without marking a statistic as given. The later test for rules looks at
        // stat itself, so it treats this default like any choice other than stdp.
        if (!ps.stat_given) ps.stat = ST_PR;
        ps.asif = opt_switch("asif", 1, 0) == 1;
        // The rules option is read only where it can apply; together with asif or stdp it stays
        // unread. With stdp, observations that break a rule thus remain missing.
        if (!ps.asif && ps.stat != ST_STDP) ps.use_rules = opt_switch("rules", 2, 0) == 1;
        if (int rc = load_rules(&ps)) return rc;
      } else if (est_kind == 5 && !ps.stat_given) {
        ps.stat = ST_PR;
      }
      break;
    }
    case 4:
    case 7:
      if (int rc = read_equations(&ps)) return rc;
      if (ps.cls == 4 && !ps.stat_given) ps.stat = ST_PR;
      break;
    case 5:
      if (!rp) return err_report(301);
      ps.summary = &ps.sum;
      ps.ncols = obj_head(const_cast<void *>(rp))->attr1;
      break;
    case 8: {
      const StatOption o[] = {{"residuals", 1, ST_RESID}};
      read_stat(&ps, o, 1);
      if (rp) ps.summary = &ps.sum;
      break;
    }
    case 9: {
      const StatOption o[] = {{"residuals", 1, ST_RESID}};
      read_stat(&ps, o, 1);
      if (!obj_find("_bn", EST_STRIPE_OBJTYPE, nullptr)) return err_report(301);
      if (int rc = read_equations(&ps, manova_equation)) return rc;
      break;
    }
    default:
      break;
  }
  // Has to follow read_equations, because the name of a stored offset can depend on eq1.
  if (int rc = read_offset(&ps)) return rc;
  if (int rc = opt_finish()) return rc;
  if (!est_posted_b()) return err_report(321);
  if (nnew != 1 || !names) return err_report(nnew != 1 ? 103 : 301);
  // Saved now because multi_path overwrites stat with the code it hands to value_of.
  ps.stat_label = ps.stat;
  if (int rc = setup(&ps)) return rc;
  // Sized for the larger of the two counts, since ncols may have been replaced by the number kept
  // with the fit, and map_columns and the rows index up to either.
  const size_t room = (size_t)std::max<int32_t>(ncols, ps.ncols) + 1;
  ps.map.assign(room, -1);
  ps.ops.assign(room, tsop{});
  ps.has_op.assign(room, 0);
  ps.x.assign(room, 0.0);
  const int nv = count_before + 1;
  const int rc = ps.cls == 2                  ? anova_path(&ps, nv)
                 : ps.cls == 9                ? manova_path(&ps, nv)
                 : ps.cls == 4 || ps.cls == 7 ? multi_path(&ps, names, nv)
                                              : single_path(&ps, names, nv);
  // A refusal leaves no variable; a Break keeps the observations done.
  if (rc == 0 || break_pending) cmd_state.nvars_visible = var_table.count;
  if (rc) return rc;
  const int32_t nobs = dataset.N;
  // Observations before and after the range were not visited by the path, so they are set to
  // missing here and counted with the rest.
  for (int32_t i = 1; i < obs_range.first && i <= nobs; ++i) store(&ps, nv, i, sys_missing);
  for (int32_t i = std::max(obs_range.last + 1, 1); i <= nobs; ++i) store(&ps, nv, i, sys_missing);
  data_touchvar(nv);
  if (label)
    if (const char *t = stat_label_text(ps.stat_label))
      if (int lrc = varlab_set(nv, t)) return lrc;
  note_missing_gen(ps.n_missing, true);
  data_touchnewvars(var_table.count);
  return 0;
}
