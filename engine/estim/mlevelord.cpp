// _vuduze_ord: the log probability of each observation's ordinal category
// at one quadrature point, for several ordinal models fitted together, each
// with its link, categories and thresholds.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/estim/gee.h"
#include "engine/estim/mlevel.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

// F(x) of the link: 1 ologit, 2 oprobit, 3 ocll, 4 soprobit.
double vuduze_ord_cdf(int code, double x, int32_t stvar, int32_t obs) {
  switch (code) {
    // As x falls far below zero, math_exp(-x) grows without limit and F goes to 0; at x = 0 it is
    // 1 / (1 + 1) = 0.5.
    case 1: return 1 / (1 + math_exp(-x));
    case 2: return fn_normal(x);
    case 3: {
      const double e = math_exp(x);
      // An e at or above sys_missing stands for an infinite one: the inner exponential is taken as
      // 0 and F is 1, so a large x does not feed a missing value into the second math_exp.
      return 1 - (e >= sys_missing ? 0.0 : math_exp(-e));
    }
    default: {
      const double s = data_getnum(stvar, obs);
      // The scale is read per observation from st(). A zero or missing scale gives a missing F
      // instead of a division by zero.
      return s == 0 || s >= sys_missing ? sys_missing : fn_normal(x / s);
    }
  }
}

// The position in names plus one is the code vuduze_ord_cdf switches on, so the two orders must
// stay in step. 0 means an unknown word.
int ord_link_code(const char *w) {
  static const char *const names[] = {"ologit", "oprobit", "ocll", "soprobit"};
  for (int i = 0; i < 4; ++i)
    if (!strcmp(w, names[i])) return i + 1;
  return 0;
}

}  // namespace

// Options, matrices and links are all checked before the first data_putnum, so a refusal leaves
// the result variable unwritten. A break during the loops returns 1 with some rows already filled.
int vuduze_ord_cmd() {
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  int32_t yvar = 0, zuvar = 0, stvar = 0, lvvar = 0;
  int32_t xb[50] = {};
  const GeeVarOpt vars[] = {{"y", 1, &yvar, true}, {"zu", 2, &zuvar, true}, {"st", 2, &stvar, false},
                            {"lv", 2, &lvvar, false}};
  if (int rc = gee_var_options(vars, 4)) return rc;
  const int nxb = opt_varlist("xb", 2, xb, 50);
  const int nlog = opt_int("nlog", 4, -1);
  char lnk[1024];
  if (!opt_string("link", 4, lnk, sizeof lnk, 50)) return 9701;
  char olog[128], nresp[128], resp[128];
  auto text_opt = [](const char *name, int minlen, char *dst) {
    // An absent option becomes an empty string, which the tests after opt_finish turn into an
    // error naming that option.
    if (!opt_string(name, minlen, dst, 128, 1)) dst[0] = 0;
  };
  text_opt("olog", 4, olog);
  text_opt("nresp", 5, nresp);
  text_opt("resp", 4, resp);
  if (int rc = opt_finish()) return rc;
  if (nxb < 1) return err_invalid("xb()");
  if (nlog < 0) return err_invalid("nlog()");
  if (!lnk[0]) return err_invalid("link()");
  if (!olog[0]) return err_invalid("olog()");
  if (!nresp[0]) return err_invalid("nresp()");
  if (!resp[0]) return err_invalid("resp()");
  const int count = parsed_varlist.given ? parsed_varlist.count : 0;
  if (count < 1) return err_report(102);
  if (count > 1) return err_report(103);
  const int32_t llvar = parsed_varlist.vars[0];

  MatrixView mo, mn, mr;
  if (int rc = mat_open_dims(olog, &mo, 0, 0)) return rc;
  if (int rc = mat_open_dims(nresp, &mn, 0, 0)) return rc;
  if (int rc = mat_open_dims(resp, &mr, 0, 0)) return rc;
  mat_open(olog, &mo);
  mat_open(nresp, &mn);
  if (mo.cols < nlog) return err_line("dimension of olog matrix insufficient", 503);
  if (mn.cols < nlog) return err_line("dimension of nresp matrix insufficient", 503);
  if (mr.cols < nlog) return err_line("dimension of resp matrix insufficient", 503);
  // Counts, codes and category values are whole numbers; a missing or
  // huge element, or a model of fewer than two categories, is refused
  // before anything is written.
  std::vector<int32_t> code((size_t)nlog), J((size_t)nlog);
  int32_t maxJ = 0;
  for (int l = 0; l < nlog; ++l) {
    if (int rc = mlevel_el_int(&mo, olog, 0, l, &code[(size_t)l])) return rc;
    if (int rc = mlevel_el_int(&mn, nresp, 0, l, &J[(size_t)l])) return rc;
    if (J[(size_t)l] < 2) return err_invalid("nresp()");
    if (J[(size_t)l] > maxJ) maxJ = J[(size_t)l];
  }
  // The model with the most categories sets the rows needed. A shorter model reads just its first
  // J[l] rows, so the elements below them are not checked.
  if (mr.rows < maxJ) return err_line("row dimension of resp matrix insufficient", 503);
  std::vector<std::vector<double>> cat((size_t)nlog);
  for (int l = 0; l < nlog; ++l)
    for (int32_t k = 0; k < J[(size_t)l]; ++k) {
      int32_t v = 0;
      if (int rc = mlevel_el_int(&mr, resp, k, l, &v)) return rc;
      cat[(size_t)l].push_back((double)v);
    }
  std::vector<int> links;
  // Every word is checked, even those beyond nlog, so a surplus unknown link is refused too.
  for (const std::string &w : mlevel_words(lnk)) {
    {
      const int c = ord_link_code(w.c_str());
      if (!c) return err_line("invalid link", 198);
      if (c == 4 && !stvar) return err_line("st() required with this link", 198);
      links.push_back(c);
    }
  }
  if ((int)links.size() < nlog) return err_line("not enough links specified", 198);
  // One variable for the linear predictor xb[0], plus one threshold fewer than the categories of
  // each column. Counts of 3 and 4 need 1 + 2 + 3 = 6 variables.
  int64_t T = 1;
  for (int32_t l = 0; l < mn.cols; ++l) {
    int32_t c = 0;
    if (int rc = mlevel_el_int(&mn, nresp, 0, l, &c)) return rc;
    T += (int64_t)c - 1;
  }
  // The models evaluated need their own thresholds whatever the later
  // columns hold.
  int64_t used = 1;
  // A zero or negative count in a column past nlog would lower T, so T alone does not prove that
  // the xb[] reads below stay within nxb.
  for (int l = 0; l < nlog; ++l) used += J[(size_t)l] - 1;
  if (T > nxb || used > nxb) return err_line("not enough xbeta() variables", 198);

  const int32_t first = obs_range.first, last = obs_range.last;
  int t = 1;  // 0-based position of the model's first threshold in xb()
  int32_t lastcode = 0;
  for (int l = 0; l < nlog; ++l) {
    const int32_t cd = code[(size_t)l], nj = J[(size_t)l];
    const int F = links[(size_t)l];
    lastcode = cd;
    for (int32_t i = first; i <= last; ++i) {
      if (poll_step()) return 1;
      // Rounding lets an lv() value stored slightly off a whole number still match its model.
      // Without lv() each model visits every row, and a later one overwrites an earlier result.
      if (lvvar && std::nearbyint(data_getnum(lvvar, i)) != (double)cd) continue;
      const double y = data_getnum(yvar, i);
      int32_t k = 0;
      // The search stops at the first match, so k is the 1-based category, and a repeated category
      // value counts as its first position.
      for (int32_t q = 0; q < nj && !k; ++q)
        if (y == cat[(size_t)l][(size_t)q]) k = q + 1;
      if (!k) continue;
      const double eta = data_getnum(xb[0], i) + data_getnum(zuvar, i);
      // P(q) is the probability of a category above threshold q. With ologit, eta 0 and thresholds
      // -1 and 1, P(1) is about 0.731 and P(2) about 0.269, so the three categories get 0.269,
      // 0.462 and 0.269, which sum to 1.
      auto P = [&](int32_t q) { return vuduze_ord_cdf(F, eta - data_getnum(xb[t + q - 1], i), stvar, i); };
      double ll;
      if (k == 1) ll = math_ln(1 - P(1));
      else if (k < nj) ll = math_ln(P(k - 1) - P(k));
      else ll = math_ln(P(nj - 1));
      data_putnum(llvar, i, ll);
    }
    // Steps past this model's thresholds even if no row matched it. After a first model of 3
    // categories t is 3, so the next one starts at xb[3].
    t += nj - 1;
  }
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return 1;
    // Results that are still missing, including rows skipped above whose variable was missing
    // beforehand, become -100, a finite but very small log probability.
    if (data_getnum(llvar, i) < sys_missing) continue;
    if (lvvar && std::nearbyint(data_getnum(lvvar, i)) != (double)lastcode) continue;
    data_putnum(llvar, i, -100);
  }
  return 0;
}
