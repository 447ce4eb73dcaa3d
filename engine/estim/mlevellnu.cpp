// _vuduze_lnu: one quadrature point's step of the recursive integration of
// the multilevel likelihood, on a log scale: it closes the integral of the
// level below, sums the contributions within the units of the current
// level, adds the point's log weight and adds the term into the running
// integral, with optional sums for posterior moments or point
// probabilities.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/gee.h"
#include "engine/estim/mlevel.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "engine/interp/scalars.h"
#include "engine/matrix/matstore.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// The run of one _vuduze_lnu.
struct LnuRun {
  // L is the level being integrated and first is nonzero at its first point. A what of 1 also
  // accumulates posterior moments and 2 point probabilities; other values leave out both.
  int32_t L = 0, first = 0, what = 0;
  // The running integral is kept in two parts, lintlv times exp(-lfaclv), and lintprv with lfacprv
  // hold the level below in the same way. The variable extra keeps the latest change of the log
  // factor, so that moment sums can be rescaled alike.
  int32_t lintlv = 0, lintprv = 0, lprodlv = 0, lfaclv = 0, lfacprv = 0, extra = 0;
  int32_t prv[10] = {}, nprv = 0, srt[10] = {}, nsrt = 0;
  char lnf[33] = {};
  int32_t tprf = 0;
  bool adapt = false;
  int rule = 0;  // 1 lzprobf, 2 lzprobg, 3 lzprobm
  MatrixView nrfc, ip, nip, znow, np;
  int32_t W = 0;  // scratch: the point's log weight
  int32_t lo = 1, hi = 0;
};

// True when observation i ends a unit of the identifier list.
bool unit_ends(const int32_t *ids, int32_t nids, int32_t i, int32_t hi) {
  // Only neighbours are compared, so the data must be sorted by the identifiers. The last
  // observation in range always closes a unit, which also keeps the read of i + 1 inside the
  // range.
  if (i == hi) return true;
  for (int32_t k = 0; k < nids; ++k)
    if (data_getnum(ids[k], i) != data_getnum(ids[k], i + 1)) return true;
  return false;
}

// The variable of a macro-named moment, quiet: 0 when it cannot be found.
int quiet_var(const char *prefix, int a, int b, int c) {
  char name[64], text[64];
  int len = snprintf(name, sizeof name, "%s", prefix);
  for (int x : {a, b, c})
    if (x >= 0) len += snprintf(name + len, sizeof name - (size_t)len, "%d", x);
  macro_get(name, text, sizeof text);
  if (!text[0]) return 0;
  const int v = var_lookup(text, VAR_EXISTING, !varabbrev);
  return v > 0 ? v : 0;
}

// Level L-1 moment variables: HG_E i (L-1), then HG_V k i (L-1) for k = i
// and every k from i + 1 below tprf.
int vuduze_prev_moment_vars(LnuRun *r, std::vector<int32_t> *out) {
  // With L = 3, a count of 2 and tprf = 3 the list is HG_E12, HG_V112 and HG_V212. Names that
  // cannot be found enter as 0, and one message then covers them all.
  int32_t count = 0;
  if (int rc = mlevel_el_int(&r->nrfc, "M_nrfc", 1, r->L - 2, &count)) return rc;
  for (int32_t i = 1; i <= count - 1; ++i) {
    out->push_back(quiet_var("HG_E", i, r->L - 1, -1));
    out->push_back(quiet_var("HG_V", i, i, r->L - 1));
    for (int32_t k = i + 1; k < r->tprf; ++k) out->push_back(quiet_var("HG_V", k, i, r->L - 1));
  }
  for (int32_t v : *out)
    if (!v) return err_line("Error retreiving variables", 111);
  return 0;
}

// Walking backwards meets the last observation of each unit first; its integral divides the
// moments of the whole unit. This must run before lintprv is turned into a logarithm. A zero
// integral gives missing moments.
void vuduze_prev_moment_normalise(LnuRun *r, const std::vector<int32_t> &vars) {
  double D = 0;
  for (int32_t i = r->hi; i >= r->lo; --i) {
    if (unit_ends(r->prv, r->nprv, i, r->hi)) D = data_getnum(r->lintprv, i);
    for (int32_t v : vars) data_putnum(v, i, D == 0 ? sys_missing : data_getnum(v, i) / D);
  }
}

// Target and source pairs of the level L moments.
int vuduze_moment_pairs(LnuRun *r, std::vector<int32_t> *tgt, std::vector<int32_t> *src) {
  int32_t n = 0;
  if (int rc = mlevel_el_int(&r->nrfc, "M_nrfc", 1, r->L - 1, &n)) return rc;
  // Pushes the level L variable and its level L-1 counterpart together, so that equal positions in
  // the two lists belong to one moment. An error code is returned before either list grows.
  auto add = [&](int a, int b, bool two) -> int {
    const int t = two ? gl_var_indexed("HG_V", a, b, r->L) : gl_var_indexed("HG_E", a, r->L, -1);
    if (t < 0) return -t;
    const int s = two ? gl_var_indexed("HG_V", a, b, r->L - 1) : gl_var_indexed("HG_E", a, r->L - 1, -1);
    if (s < 0) return -s;
    tgt->push_back(t);
    src->push_back(s);
    return 0;
  };
  for (int32_t i = 1; i <= n - 1; ++i) {
    if (int rc = add(i, 0, false)) return rc;
    if (int rc = add(i, i, true)) return rc;
    for (int32_t k = i + 1; k < r->tprf; ++k)
      if (int rc = add(k, i, true)) return rc;
  }
  return 0;
}

// The log weight of point i of an n-point rule, from "M_zps" n.
int zps_weight(int32_t n, int32_t i, double *w) {
  // Point 3 of an 8-point rule is the third element of the first row of M_zps8. A point number
  // outside the matrix gives a missing weight, not an error.
  char name[40];
  snprintf(name, sizeof name, "M_zps%d", n);
  MatrixView z;
  if (int rc = mat_open_dims(name, &z, 0, 0)) return rc;
  *w = mat_el_or_missing(&z, 0, i - 1);
  return 0;
}

// The adaptive adjustment of effect j added to the per-observation W.
int adapt_adjust(LnuRun *r, int32_t j, std::vector<double> *Wv) {
  // Effects are numbered from 2 here, so effect 2 uses the first element of M_znow together with
  // HG_SD1 and HG_E1. The term (z*z - e*e)/2 is the log ratio of the normal densities at e and at
  // z, and the log of the scale is added to it. With z = 1, e = 0 and a scale of 1 the weight
  // grows by 0.5.
  const double z = mat_el_or_missing(&r->znow, 0, j - 2);
  const int sd = gl_var_indexed("HG_SD", j - 1, -1, -1);
  if (sd < 0) return -sd;
  const int e = gl_var_indexed("HG_E", j - 1, -1, -1);
  if (e < 0) return -e;
  for (int32_t i = r->lo; i <= r->hi; ++i) {
    double &w = (*Wv)[(size_t)(i - r->lo)];
    const double s = math_ln(data_getnum(sd, i));
    const double ev = data_getnum(e, i);
    if (s >= sys_missing || w >= sys_missing) w = sys_missing;
    else w += (z * z - ev * ev) / 2 + s;
  }
  return 0;
}

// W of every observation in range by the rule.
int vuduze_point_logweight(LnuRun *r, std::vector<double> *Wv) {
  // The first row of M_nrfc gives the last effect of each level, so a is the last one below level
  // L. Read as a zero-based column, the same number points at the first effect of level L.
  int32_t a = 0;
  if (int rc = mlevel_el_int(&r->nrfc, "M_nrfc", 0, r->L - 2, &a)) return rc;
  Wv->assign((size_t)(r->hi - r->lo + 1), 0.0);
  if (r->rule == 1 || r->rule == 3) {
    int32_t n = 0, i = 0;
    if (int rc = mlevel_el_int(&r->nip, "M_nip", 1, a, &n)) return rc;
    if (int rc = mlevel_el_int(&r->ip, "M_ip", 0, a, &i)) return rc;
    double w = 0;
    if (int rc = zps_weight(n, i, &w)) return rc;
    int32_t m = 0;
    // M_np is optional and only the first rule consults it. A positive entry means that the log
    // weights vary by observation and come from a variable: point 2 of 3 is read from HG_p32.
    if (r->rule == 1 && r->np.hdr)
      if (int rc = mlevel_el_int(&r->np, "M_np", 0, r->L - 1, &m)) return rc;
    if (m >= 1) {
      const int pv = gl_var_indexed("HG_p", n, i, -1);
      if (pv < 0) return -pv;
      for (int32_t o = r->lo; o <= r->hi; ++o) (*Wv)[(size_t)(o - r->lo)] = data_getnum(pv, o);
      return 0;
    }
    for (double &x : *Wv) x = w;
    if (r->rule == 3 && r->adapt) {
      int32_t j0 = 0, j1 = 0;
      if (int rc = mlevel_el_int(&r->nrfc, "M_nrfc", 1, r->L - 2, &j0)) return rc;
      if (int rc = mlevel_el_int(&r->nrfc, "M_nrfc", 1, r->L - 1, &j1)) return rc;
      for (int32_t j = j0; j <= j1; ++j)
        if (int rc = adapt_adjust(r, j, Wv)) return rc;
    }
    return 0;
  }
  int32_t top = 0;
  if (int rc = mlevel_el_int(&r->nrfc, "M_nrfc", 0, r->L - 1, &top)) return rc;
  // This rule covers each effect of the level, and since the weights multiply, their logs add.
  // With a = 1 and top = 3, the log weights of effects 2 and 3 are summed.
  for (int32_t j = a + 1; j <= top; ++j) {
    int32_t n = 0, i = 0;
    if (int rc = mlevel_el_int(&r->nip, "M_nip", 1, j - 1, &n)) return rc;
    if (int rc = mlevel_el_int(&r->ip, "M_ip", 0, j - 1, &i)) return rc;
    double w = 0;
    if (int rc = zps_weight(n, i, &w)) return rc;
    for (double &x : *Wv) x += w;
    if (r->adapt)
      if (int rc = adapt_adjust(r, j, Wv)) return rc;
  }
  return 0;
}

// Closes the level below, sums its logs within units, adds the point to the running integral, then
// updates the moments or probabilities and resets the level below. At level 2 there is nothing to
// close, and lintprv is taken as a log contribution as it stands. The variables must be looked up
// first, because an error after the writing has begun would leave the integral half updated.
int vuduze_lnu_step(LnuRun *r) {
  const int32_t lo = r->lo, hi = r->hi;
  // Every count and index element is read, and the point's log weight
  // found, before anything is written.
  std::vector<double> Wv;
  if (int rc = vuduze_point_logweight(r, &Wv)) return rc;
  if (r->L > 2)
    for (int32_t i = lo; i <= hi; ++i)
      if (data_getnum(r->lintprv, i) < 1e-308) {
        char buf[48];
        snprintf(buf, sizeof buf, "overflow at level %d", r->L - 1);
        out_class = OUT_RESULT;
        out_text(buf);
        out_newline();
        return scalar_setnum(r->lnf, sys_missing);
      }
  // The variables of every list, found before anything is written.
  std::vector<int32_t> prevvars, tgt, src;
  int wt = 0;
  if (r->L > 2) {
    if (r->what == 1)
      if (int rc = vuduze_prev_moment_vars(r, &prevvars)) return rc;
    wt = gl_var_indexed("HG_wt", r->L - 1, -1, -1);
    if (wt < 0) return -wt;
  }
  if (r->what == 1) {
    if (int rc = vuduze_moment_pairs(r, &tgt, &src)) return rc;
  } else if (r->what == 2) {
    int32_t n = 0;
    if (int rc = mlevel_el_int(&r->ip, "M_ip", 0, 1, &n)) return rc;
    for (int32_t p = 1; p <= n; ++p) {
      const int v = gl_var_indexed("HG_p", p, -1, -1);
      if (v < 0) return -v;
      tgt.push_back(v);
    }
  }
  if (r->L > 2) {
    if (r->what == 1) vuduze_prev_moment_normalise(r, prevvars);
    for (int32_t i = lo; i <= hi; ++i) {
      if (poll_step()) return 1;
      // The log of the lower integral is ln(lintprv) - lfacprv, and the level's weight multiplies
      // it: values 1 and 700 with a weight of 2 give -1400.
      const double lg = math_ln(data_getnum(r->lintprv, i));
      const double f = -data_getnum(r->lfacprv, i);
      const double v = lg >= sys_missing || f >= sys_missing ? sys_missing
                                                             : data_getnum(wt, i) * (lg + f);
      data_putnum(r->lintprv, i, v);
    }
  }
  // Unit sums of level L on each unit's last observation.
  double sum = 0;
  for (int32_t i = lo; i <= hi; ++i) {
    if (poll_step()) return 1;
    const double x = data_getnum(r->lintprv, i);
    // Missing contributions are left out of the sum. The total goes to the last observation of the
    // unit and the others are set to missing, so later steps must read it at the unit's end.
    if (x < sys_missing) sum += x;
    if (unit_ends(r->srt, r->nsrt, i, hi)) {
      data_putnum(r->lprodlv, i, sum);
      sum = 0;
    } else {
      data_putnum(r->lprodlv, i, sys_missing);
    }
  }
  for (int32_t i = lo; i <= hi; ++i) data_putnum(r->W, i, Wv[(size_t)(i - lo)]);
  // Accumulation, each new exponent kept at or below 500.
  for (int32_t i = lo; i <= hi; ++i) {
    if (poll_step()) return 1;
    const double P = data_getnum(r->lprodlv, i), w = data_getnum(r->W, i);
    // The first point starts the integral at 1 with log factor -(P + w), which represents exp(P +
    // w) without computing it.
    if (r->first) {
      data_putnum(r->extra, i, 0);
      data_putnum(r->lfaclv, i, -(P + w));
      data_putnum(r->lintlv, i, 1);
      continue;
    }
    double F = data_getnum(r->lfaclv, i);
    const double S = P + w + F;
    // If the new exponent S is 620, E is -120: the factor drops by 120, the old sum is multiplied
    // by exp(-120) and the new term enters as exp(500). Old and new terms thus share one factor
    // and the exponential stays within a double.
    const double E = S > 500 ? 500 - S : 0;
    F += E;
    data_putnum(r->extra, i, E);
    data_putnum(r->lfaclv, i, F);
    data_putnum(r->lintlv, i, math_exp(E) * data_getnum(r->lintlv, i) + math_exp(P + w + F));
  }
  if (r->what == 1 || r->what == 2) {
    double E = 0, P = 0, F = 0;
    // The unit total sits on the last observation only, so the walk goes backwards and carries E,
    // P and F to the rest of the unit.
    for (int32_t i = hi; i >= lo; --i) {
      if (poll_step()) return 1;
      if (unit_ends(r->srt, r->nsrt, i, hi)) {
        E = data_getnum(r->extra, i);
        P = data_getnum(r->lprodlv, i);
        F = data_getnum(r->lfaclv, i);
      }
      const double eE = math_exp(E), term = math_exp(data_getnum(r->W, i) + P + F);
      if (r->what == 1) {
        // The moments are scaled by the same factor as the integral, so dividing by lintlv later
        // gives the posterior moment. Even the first point adds to the old contents, so the
        // targets must hold 0 before it.
        for (size_t q = 0; q < tgt.size(); ++q)
          data_putnum(tgt[q], i, eE * data_getnum(tgt[q], i) + data_getnum(src[q], i) * term);
      } else {
        // The points already summed are only rescaled; the current point, last in the list, is
        // assigned. This keeps all of them on the factor of the running integral.
        for (size_t q = 0; q + 1 < tgt.size(); ++q) data_putnum(tgt[q], i, eE * data_getnum(tgt[q], i));
        if (!tgt.empty()) data_putnum(tgt.back(), i, term);
      }
    }
  }
  // The level below is emptied for the next point of this level. This must follow the moment sums,
  // which still read the lower-level moments as their sources.
  if (r->L >= 3) {
    for (int32_t i = lo; i <= hi; ++i) {
      data_putnum(r->lintprv, i, 0);
      data_putnum(r->lfacprv, i, 0);
      for (int32_t v : prevvars) data_putnum(v, i, 0);
    }
  }
  return 0;
}

}  // namespace

int vuduze_lnu_cmd() {
  cmd_state.options_mode = 0;
  cmd_state.varlist_mode = 3;
  if (int rc = cmd_parse()) return rc;
  LnuRun r;
  r.L = opt_int("levno", 5, -1);
  const GeeVarOpt vars[] = {{"lintlv", 6, &r.lintlv, true},   {"lintprv", 7, &r.lintprv, true},
                            {"lprodlv", 7, &r.lprodlv, true}, {"lfaclv", 6, &r.lfaclv, true},
                            {"lfacprv", 7, &r.lfacprv, true}, {"extra", 5, &r.extra, true}};
  if (int rc = gee_var_options(vars, 6)) return rc;
  char buf[128];
  if (!opt_string("lnf", 3, buf, sizeof buf, 1)) buf[0] = 0;
  snprintf(r.lnf, sizeof r.lnf, "%.32s", buf);
  r.nprv = opt_varlist("prvsort", 7, r.prv, 10);
  r.nsrt = opt_varlist("sortlst", 7, r.srt, 10);
  // The default of -1 marks an option that was not given, and the checks below refuse it; 0 is a
  // valid value for both first() and what().
  r.first = opt_int("first", 5, -1);
  r.what = opt_int("what", 4, -1);
  if (int rc = opt_finish()) return rc;
  if (r.L < 0) return err_invalid("levno()");
  if (!r.lnf[0]) return err_invalid("lnf()");
  if (r.nprv < 1) return err_invalid("prvsort()");
  if (r.nsrt < 1) return err_invalid("sortlst()");
  if (r.first < 0) return err_invalid("first()");
  if (r.what < 0) return err_invalid("what()");

  char text[64];
  if (r.what == 1) {
    macro_get("HG_tprf", text, sizeof text);
    if (!text[0]) return err_line("HG_tprf macro missing", 198);
    r.tprf = atoi(text);
  }
  macro_get("HG_adapt", text, sizeof text);
  if (!text[0]) return err_line("HG_adapt macro missing", 198);
  {
    char *end = nullptr;
    // The macro must hold one whole number, with trailing blanks allowed: "1 " is accepted and
    // "1x" gives 198.
    const long v = strtol(text, &end, 10);
    while (end && *end == ' ') ++end;
    if (end == text || (end && *end)) return err_line("error in HG_adapt macro", 198);
    r.adapt = v != 0;
  }
  macro_get("HG_lzpr", text, sizeof text);
  if (!text[0]) return err_line("HG_lzpr macro missing", 198);
  static const char *const rules[] = {"lzprobf", "lzprobg", "lzprobm"};
  for (int q = 0; q < 3; ++q)
    if (!strcmp(text, rules[q])) r.rule = q + 1;
  if (!r.rule) {
    char msg[96];
    snprintf(msg, sizeof msg, "program %s not found", text);
    return err_line(msg, 198);
  }
  if (int rc = mat_open_dims("M_nrfc", &r.nrfc, 0, 0)) return rc;
  if (int rc = mat_open_dims("M_ip", &r.ip, 0, 0)) return rc;
  if (int rc = mat_open_dims("M_nip", &r.nip, 0, 0)) return rc;
  if (r.adapt && r.rule != 1)
    if (int rc = mat_open_dims("M_znow", &r.znow, 0, 0)) return rc;
  // M_np may be absent, so it is opened without a dimension check and its header is tested where
  // it is used.
  mat_cur_type = MAT_USER_TYPE;
  mat_open("M_np", &r.np);
  r.W = var_add_delete(TYPE_DOUBLE, false);
  if (r.W < 0) return -r.W;
  // Adding the variable may have moved the matrices.
  mat_cur_type = MAT_USER_TYPE;
  mat_open("M_nrfc", &r.nrfc);
  mat_open("M_ip", &r.ip);
  mat_open("M_nip", &r.nip);
  mat_open("M_znow", &r.znow);
  mat_open("M_np", &r.np);
  r.lo = obs_range.first;
  r.hi = obs_range.last;
  return vuduze_lnu_step(&r);
}
