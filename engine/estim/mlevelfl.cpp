// _vuduze_fl: the per-observation log likelihood of generalised-linear
// responses at one quadrature point (links, composite means, families),
// _vuduze_nom, and the "HG_" macro and matrix element lookups that the
// multilevel steps share.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/text.h"
#include "engine/core/variables.h"
#include "engine/estim/gee.h"
#include "engine/estim/mlevel.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

// Turns linear predictors into means, and means into log likelihoods, for one quadrature point.
// The command checks its options into one run record, which the steps then share. The link step
// writes the means, the optional composite step replaces them with cluster sums, and the family
// step reads them and writes the likelihoods, so this order must hold. Matrix reads outside the
// bounds or on an unopened view give the system missing value, which the integer lookup turns into
// an error. Variable lookups return a positive index or a negated return code, so callers must
// test the sign before using the result.
double mat_el_or_missing(const MatrixView *view, int32_t row, int32_t col) {
  if (!view->hdr || row < 0 || col < 0 || row >= view->rows || col >= view->cols) return sys_missing;
  return mat_el(view, row, col);
}

// The range test is written so that a NaN fails it too. The output is left untouched on failure,
// and fractions are rounded, not refused: 2.9 is read as 3.
int mlevel_el_int(const MatrixView *view, const char *name, int32_t row, int32_t col, int32_t *out) {
  const double x = std::nearbyint(mat_el_or_missing(view, row, col));
  if (!(x >= -2147483647.0 && x <= 2147483647.0)) return err_invalid(name);
  *out = (int32_t)x;
  return 0;
}

int gl_var_from_macro(const char *name) {
  char text[64];
  macro_get(name, text, sizeof text);
  if (!text[0]) {
    out_class = OUT_ERROR;
    out_text("Global macro ");
    out_text(name);
    out_text(" missing");
    out_newline();
    return -198;
  }
  return var_lookup(text, VAR_EXISTING, !varabbrev);
}

// The numbers are joined without separators, so HG_V with 2, 1 and 3 names the macro HG_V213, and
// HG_co with 2, -1, -1 names HG_co2.
int gl_var_indexed(const char *prefix, int a, int b, int c) {
  char name[64];
  int len = snprintf(name, sizeof name, "%s", prefix);
  for (int x : {a, b, c})
    if (x >= 0) len += snprintf(name + len, sizeof name - (size_t)len, "%d", x);
  return gl_var_from_macro(name);
}

std::vector<std::string> mlevel_words(const char *text) { return txt_words(text, " ,\t"); }

namespace {

// A data value's nearest integer tested against a code, as doubles.
inline bool near_is(double x, int32_t code) { return std::nearbyint(x) == (double)code; }

// A NaN fails the comparison as well, so it comes out as the system missing value, as does
// anything at or above that value.
inline double or_missing(double x) { return x < sys_missing ? x : sys_missing; }

constexpr double LN_2PI = 1.8378770664093454836;

// The run of one _vuduze_fl.
struct FlRun {
  int32_t llvar = 0, muvar = 0, yvar = 0, xbvar = 0, zuvar = 0, denvar = 0, stvar = 0;
  int32_t fvvar = 0, lvvar = 0;
  // Number of composites; 0 skips the composite step and leaves indvar unset.
  int32_t comp = 0;
  int32_t cluster[10] = {};
  int32_t ncluster = 0;
  std::vector<std::string> links, families;
  std::vector<int32_t> codes;  // lv() code of each link word
  // Holds, for each observation, the number of the composite whose sum it receives; a value that
  // rounds to 0 or less keeps the observation out of the likelihood.
  int32_t indvar = 0;
};

// The order must match the names in fl_link_code, which returns the position plus one; 0 is left
// free to mean an unknown word.
enum { FL_LOGIT = 1, FL_PROBIT, FL_SPROBIT, FL_LOG, FL_RECIP, FL_CLL, FL_LL, FL_IDENT };

int fl_link_code(const std::string &w) {
  static const char *const names[] = {"logit", "probit", "sprobit", "log", "recip", "cll", "ll", "ident"};
  for (int i = 0; i < 8; ++i)
    if (w == names[i]) return i + 1;
  return 0;
}

double fl_mean(int code, double eta, double s) {
  if (eta >= sys_missing || std::isnan(eta)) return sys_missing;
  switch (code) {
    case FL_LOGIT: {
      const double e = math_exp(-eta);
      return e >= sys_missing ? sys_missing : 1 / (1 + e);
    }
    case FL_PROBIT: return fn_normal(eta);
    case FL_SPROBIT: return s == 0 || s >= sys_missing ? sys_missing : fn_normal(eta / s);
    case FL_LOG: return math_exp(eta);
    case FL_RECIP: return eta == 0 ? sys_missing : 1 / eta;
    // The mean is 1 - exp(-exp(eta)), so eta = 0 gives about 0.632. When the inner exponential
    // overflows, the outer one is taken as 0 and the mean is 1; the ll link is the complement and
    // gives 0 there.
    case FL_CLL: {
      const double e = math_exp(eta);
      const double x = e >= sys_missing ? 0.0 : math_exp(-e);
      return 1 - x;
    }
    case FL_LL: {
      const double e = math_exp(eta);
      return e >= sys_missing ? 0.0 : math_exp(-e);
    }
    default: return eta;
  }
}

int fl_link_step(FlRun *r) {
  const int32_t first = obs_range.first, last = obs_range.last;
  for (size_t l = 0; l < r->links.size(); ++l) {
    const int code = fl_link_code(r->links[l]);
    if (!code) return err_line("invalid link", 198);
    // With lv() each link applies only to the observations holding its code: a first row of 1, 3
    // in the oth() matrix gives the first link to code 1 and the second to code 3. Without lv()
    // each link writes the whole range, so the last one stands.
    const int32_t want = r->codes.empty() ? 0 : r->codes[l];
    for (int32_t i = first; i <= last; ++i) {
      if (poll_step()) return 1;
      if (r->lvvar && !near_is(data_getnum(r->lvvar, i), want)) continue;
      const double eta = data_getnum(r->xbvar, i) + data_getnum(r->zuvar, i);
      const double s = r->stvar ? data_getnum(r->stvar, i) : 1.0;
      data_putnum(r->muvar, i, fl_mean(code, eta, s));
    }
  }
  return 0;
}

// Composite means: sums of mean x coefficient within clusters.
int fl_composite_step(FlRun *r) {
  const int T = var_add_delete(TYPE_DOUBLE, false);
  if (T < 0) return -T;
  // The scratch variable stays for the calling program to drop.
  if (cmd_state.nvars_visible < T) cmd_state.nvars_visible = T;
  const int32_t first = obs_range.first, last = obs_range.last;
  // Starting from missing means that an observation whose indicator matches no composite ends with
  // a missing mean.
  for (int32_t i = 1; i <= dataset.N; ++i) data_putnum(T, i, sys_missing);
  for (int32_t c = 1; c <= r->comp; ++c) {
    const int co = gl_var_indexed("HG_co", c, -1, -1);
    if (co < 0) return -co;
    int32_t a = first;
    while (a <= last) {
      int32_t b = a;
      // A cluster is a run of neighbours equal on the cluster variables, so the data must be
      // sorted by them. With no cluster variables the whole range is one run.
      while (b < last) {
        bool same = true;
        for (int32_t k = 0; k < r->ncluster && same; ++k)
          same = data_getnum(r->cluster[k], b + 1) == data_getnum(r->cluster[k], b);
        if (!same) break;
        ++b;
      }
      double sum = 0;
      for (int32_t i = a; i <= b; ++i) {
        if (poll_step()) return 1;
        const double mu = data_getnum(r->muvar, i), w = data_getnum(co, i);
        // Terms with a missing mean or coefficient are left out of the sum. Means 0.2 and 0.5 with
        // coefficients 1 and -1 give -0.3, which goes to the observations of the run marked with
        // c.
        if (mu < sys_missing && w < sys_missing) sum += mu * w;
      }
      for (int32_t i = a; i <= b; ++i)
        if (near_is(data_getnum(r->indvar, i), c)) data_putnum(T, i, sum);
      a = b + 1;
    }
  }
  // The means are replaced only after all composites are summed, because each composite needs the
  // original means.
  for (int32_t i = first; i <= last; ++i)
    if (cmd_touse(i)) data_putnum(r->muvar, i, data_getnum(T, i));
  return 0;
}

double fl_family_ll(int f, FlRun *r, int32_t i) {
  const double y = data_getnum(r->yvar, i);
  double mu = data_getnum(r->muvar, i);
  switch (f) {
    case 1: {  // binom
      const double N = data_getnum(r->denvar, i);
      // Each logarithm is taken only when its count is positive, so a mean of 0 with y = 0 adds
      // nothing. If a needed logarithm is missing, the outcome gets a log likelihood of -100
      // instead of a missing value.
      const double a = y > 0 ? math_ln(mu) : 0.0;
      const double b = N - y > 0 ? math_ln(1 - mu) : 0.0;
      if (a >= sys_missing || b >= sys_missing || mu >= sys_missing) return -100;
      // For N of 1 or less the binomial coefficient is taken as 1, whose log is 0, and the gamma
      // functions are skipped.
      const double c = N > 1 ? fn_lngamma(N + 1) - fn_lngamma(y + 1) - fn_lngamma(N - y + 1) : 0.0;
      return y * a + (N - y) * b + c;
    }
    case 2: return y * math_ln(mu) - mu - fn_lngamma(y + 1);  // poiss
    case 3: {  // gauss
      const double s = data_getnum(r->stvar, i);
      if (s == 0) return sys_missing;
      const double z = (y - mu) / s;
      return -(z * z + LN_2PI + 2 * math_ln(std::fabs(s))) / 2;
    }
    default: {  // gamma
      // A negative mean is raised to a small positive value, and that value is also written back,
      // so the caller's mean variable changes.
      if (mu < 0) {
        mu = 0.0001;
        data_putnum(r->muvar, i, mu);
      }
      if (mu == 0) return sys_missing;
      const double s = data_getnum(r->stvar, i);
      // The shape is the inverse square of s, which makes s the coefficient of variation: s = 0.5
      // gives nu = 4.
      const double nu = 1 / (s * s);
      return nu * (math_ln(nu) - math_ln(mu)) - fn_lngamma(nu) + (nu - 1) * math_ln(y) - y * nu / mu;
    }
  }
}

int fl_family_step(FlRun *r) {
  static const char *const names[] = {"binom", "poiss", "gauss", "gamma"};
  const int32_t first = obs_range.first, last = obs_range.last;
  for (size_t fw = 0; fw < r->families.size(); ++fw) {
    int f = 0;
    for (int q = 0; q < 4; ++q)
      if (r->families[fw] == names[q]) f = q + 1;
    if (!f) return err_line("invalid family", 198);
    for (int32_t i = first; i <= last; ++i) {
      if (poll_step()) return 1;
      if (!cmd_touse(i)) continue;
      if (r->comp > 0 && !(std::nearbyint(data_getnum(r->indvar, i)) > 0)) continue;
      // fv() holds the position in the family list, counted from 1. Without it each family covers
      // the same observations and the last one stands.
      if (r->fvvar && !near_is(data_getnum(r->fvvar, i), (int32_t)fw + 1)) continue;
      const double v = fl_family_ll(f, r, i);
      data_putnum(r->llvar, i, std::isnan(v) ? sys_missing : or_missing(v));
    }
  }
  return 0;
}

}  // namespace

int vuduze_fl_cmd() {
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  FlRun r;
  const GeeVarOpt vars[] = {{"y", 1, &r.yvar, true},      {"xb", 2, &r.xbvar, true},
                            {"zu", 2, &r.zuvar, true},     {"denom", 3, &r.denvar, false},
                            {"st", 2, &r.stvar, false},    {"fv", 2, &r.fvvar, false},
                            {"lv", 2, &r.lvvar, false}};
  if (int rc = gee_var_options(vars, 7)) return rc;
  r.comp = opt_int("comp", 4, 0);
  char fam[1024], lnk[1024], oth[128];
  if (!opt_string("family", 6, fam, sizeof fam, 50) || !opt_string("link", 4, lnk, sizeof lnk, 50))
    return 9701;
  r.ncluster = opt_varlist("cluster", 5, r.cluster, 10);
  const int got_oth = gee_name_option("oth", oth);
  if (got_oth < 0) return -got_oth;
  if (int rc = opt_finish()) return rc;
  if (!fam[0]) return err_invalid("family()");
  if (!lnk[0]) return err_invalid("link()");
  const int count = parsed_varlist.given ? parsed_varlist.count : 0;
  if (count < 2) return err_report(102);
  if (count > 2) return err_report(103);
  r.llvar = parsed_varlist.vars[0];
  r.muvar = parsed_varlist.vars[1];
  if (r.lvvar && !got_oth) return err_line("matrix oth() required when lv() specified", 198);
  r.links = mlevel_words(lnk);
  r.families = mlevel_words(fam);
  // This must be caught here because the link step takes s as 1 when no variable is given, which
  // would quietly turn sprobit into probit.
  for (const std::string &w : r.links)
    if (w == "sprobit" && !r.stvar) return err_line("st() required with this link", 198);
  for (const std::string &w : r.families) {
    if (w == "binom" && !r.denvar) return err_line("denom() required with this family", 198);
    if ((w == "gauss" || w == "gamma") && !r.stvar)
      return err_line("st() required with this family", 198);
  }
  if (got_oth) {
    MatrixView mv;
    if (int rc = mat_open_dims(oth, &mv, 0, 0)) return rc;
    if (mv.cols < (int32_t)r.links.size()) return err_line("dimension of matrix insufficient", 503);
    r.codes.assign(r.links.size(), 0);
    for (size_t l = 0; l < r.links.size(); ++l)
      if (int rc = mlevel_el_int(&mv, oth, 0, (int32_t)l, &r.codes[l])) return rc;
  }
  if (r.comp > 0) {
    r.indvar = gl_var_from_macro("HG_ind");
    if (r.indvar < 0) return -r.indvar;
  }
  if (int rc = fl_link_step(&r)) return rc;
  if (r.comp > 0)
    if (int rc = fl_composite_step(&r)) return rc;
  return fl_family_step(&r);
}

int vuduze_nom_cmd() { return poll_step(); }
