// The statistics of a two-way table of integer counts and the line each
// prints.  P, Q and the ASE sums are doubles and the concordance counts
// 64-bit, so tables of millions of observations keep exact sums.
#include "engine/tables/tabstats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interchange/fexact2x2.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/output/output.h"
#include "engine/tables/tabulate.h"

void tab_stat_line(const char *label, int len, int df, double value, double prob, int kind) {
  if (len <= 0) len = (int)strlen(label);
  tab_style(OUT_TEXT);
  if (df < 0) {
    out_spaces(25 - len);
    out_qtag(label);
  } else {
    char d[16];
    snprintf(d, sizeof d, "%d", df);
    out_spaces(23 - len - (int)strlen(d));
    out_qtag(label);
    out_text("(");
    tab_style(OUT_RESULT);
    out_text(d);
    tab_style(OUT_TEXT);
    out_text(")");
  }
  out_text(" = ");
  tab_style(OUT_RESULT);
  if (kind == 3) {
    out_spaces(16);
  } else {
    out_number("%8.4f", value);
    if (is_missing(prob)) {
      out_newline();
      return;
    }
    out_spaces(2);
    tab_style(OUT_TEXT);
    out_text(kind == 1 ? " Pr = " : "ASE = ");
    tab_style(OUT_RESULT);
  }
  out_number("%5.3f", prob);
  out_newline();
}

void tab2_drop_empty(TabIntTable *tab) {
  int64_t *t = tab->t;
  auto row_empty = [&](int i) {
    for (int j = 0; j <= tab->cols; ++j)
      if (t[i * TAB_STRIDE + j] != 0) return false;
    return true;
  };
  for (int i = 0; i <= tab->rows;) {
    if (!row_empty(i)) {
      ++i;
      continue;
    }
    for (int k = i; k < tab->rows; ++k)
      for (int j = 0; j <= tab->cols; ++j) t[k * TAB_STRIDE + j] = t[(k + 1) * TAB_STRIDE + j];
    for (int j = 0; j <= tab->cols; ++j) t[tab->rows * TAB_STRIDE + j] = 0;
    --tab->rows;
    if (tab->rows < 0) return;
  }
  if (tab->rows < 2) return;
  auto col_empty = [&](int j) {
    for (int i = 0; i <= tab->rows; ++i)
      if (t[i * TAB_STRIDE + j] != 0) return false;
    return true;
  };
  for (int j = 0; j <= tab->cols;) {
    if (!col_empty(j)) {
      ++j;
      continue;
    }
    for (int i = 0; i <= tab->rows; ++i) {
      for (int k = j; k < tab->cols; ++k) t[i * TAB_STRIDE + k] = t[i * TAB_STRIDE + k + 1];
      t[i * TAB_STRIDE + tab->cols] = 0;
    }
    --tab->cols;
    if (tab->cols < 0) return;
  }
}

double tab2_chi2_sum(bool lr, const TabIntTable &tab) {
  const double N = (double)tab.at(tab.rows, tab.cols);
  double sum = 0;
  for (int i = 0; i < tab.rows; ++i)
    for (int j = 0; j < tab.cols; ++j) {
      const double n = (double)tab.at(i, j);
      const double E = (double)tab.at(i, tab.cols) * (double)tab.at(tab.rows, j) / N;
      if (!lr) {
        sum += (n - E) * (n - E) / E;
      } else if (n != 0) {
        const double l = math_ln(n / E);
        if (is_missing(l)) return sys_missing;
        sum += n * l;
      }
    }
  if (lr) sum *= 2;
  return std::isfinite(sum) ? sum : sys_missing;
}

double tab2_concordant(const TabIntTable &tab, int i, int j) {
  int64_t a = 0;
  for (int k = 0; k < tab.rows; ++k)
    for (int l = 0; l < tab.cols; ++l)
      if ((k > i && l > j) || (k < i && l < j)) a += tab.at(k, l);
  return (double)a;
}

double tab2_discordant(const TabIntTable &tab, int i, int j) {
  int64_t d = 0;
  for (int k = 0; k < tab.rows; ++k)
    for (int l = 0; l < tab.cols; ++l)
      if ((k > i && l < j) || (k < i && l > j)) d += tab.at(k, l);
  return (double)d;
}

void tab2_pq(const TabIntTable &tab, double *P, double *Q) {
  double p = 0, q = 0;
  for (int i = 0; i < tab.rows; ++i)
    for (int j = 0; j < tab.cols; ++j) {
      const double n = (double)tab.at(i, j);
      if (n == 0) continue;
      p += n * tab2_concordant(tab, i, j);
      q += n * tab2_discordant(tab, i, j);
    }
  *P = p;
  *Q = q;
}

namespace {

double finite_or_missing(double x) { return std::isfinite(x) ? x : sys_missing; }

int stat_chi2(bool lr, const TabIntTable &tab) {
  const int df = (tab.rows - 1) * (tab.cols - 1);
  const double chi2 = tab2_chi2_sum(lr, tab);
  double p = sys_missing;
  if (!is_missing(chi2)) {
    p = fn_chi2tail(chi2, df);
    if (is_missing(p)) p = 0;
  }
  const SlotResult res[] = {{lr ? "chi2_lr" : "chi2", lr ? 6 : 4, chi2},
                            {lr ? "p_lr" : "p", lr ? 7 : 5, p}};
  if (int rc = ret_post_slots(res, 2)) return rc;
  tab_stat_line(lr ? "likelihood-ratio chi2" : "Pearson chi2", 0, df, chi2, p, 1);
  return 0;
}

int stat_cramersv(const TabIntTable &tab) {
  double V;
  if (tab.rows == 2 && tab.cols == 2) {
    const double a = (double)tab.at(0, 0), b = (double)tab.at(0, 1);
    const double e = (double)tab.at(1, 0), f = (double)tab.at(1, 1);
    const double r1 = (double)tab.at(0, 2), r2 = (double)tab.at(1, 2);
    const double k1 = (double)tab.at(2, 0), k2 = (double)tab.at(2, 1);
    V = (a * f - b * e) / std::sqrt(r1 * r2 * k1 * k2);
  } else {
    const double chi2 = tab2_chi2_sum(false, tab);
    const double N = (double)tab.at(tab.rows, tab.cols);
    V = is_missing(chi2) ? sys_missing
                         : std::sqrt(chi2 / N / (std::min(tab.rows, tab.cols) - 1));
  }
  V = finite_or_missing(V);
  const SlotResult res[] = {{"CramersV", 9, V}};
  if (int rc = ret_post_slots(res, 1)) return rc;
  tab_stat_line("Cram{c e'}r's V", 10, -1, V, sys_missing, 1);
  return 0;
}

int stat_gamma(const TabIntTable &tab) {
  double P, Q;
  tab2_pq(tab, &P, &Q);
  double S = 0;
  for (int i = 0; i < tab.rows; ++i)
    for (int j = 0; j < tab.cols; ++j) {
      const double n = (double)tab.at(i, j);
      if (n == 0) continue;
      const double d = Q * tab2_concordant(tab, i, j) - P * tab2_discordant(tab, i, j);
      S += n * d * d;
    }
  const double g = finite_or_missing((P - Q) / (P + Q));
  const double ase = finite_or_missing(4 * std::sqrt(S) / ((P + Q) * (P + Q)));
  const SlotResult res[] = {{"gamma", 10, g}, {"ase_gam", 11, ase}};
  if (int rc = ret_post_slots(res, 2)) return rc;
  tab_stat_line("gamma", 0, -1, g, ase, 0);
  return 0;
}

int stat_taub(const TabIntTable &tab) {
  double P, Q;
  tab2_pq(tab, &P, &Q);
  const double N = (double)tab.at(tab.rows, tab.cols);
  double Sr = 0, Sc = 0;
  for (int i = 0; i < tab.rows; ++i) Sr += (double)tab.at(i, tab.cols) * (double)tab.at(i, tab.cols);
  for (int j = 0; j < tab.cols; ++j) Sc += (double)tab.at(tab.rows, j) * (double)tab.at(tab.rows, j);
  const double Dr = N * N - Sr, Dc = N * N - Sc;
  const double w = std::sqrt(Dr * Dc);
  const double tau = (P - Q) / w;
  double S = 0;
  for (int i = 0; i < tab.rows; ++i)
    for (int j = 0; j < tab.cols; ++j) {
      const double n = (double)tab.at(i, j);
      if (n == 0) continue;
      const double d = 2 * w * (tab2_concordant(tab, i, j) - tab2_discordant(tab, i, j)) +
                       tau * ((double)tab.at(tab.rows, j) * Dr + (double)tab.at(i, tab.cols) * Dc);
      S += n * d * d;
    }
  const double inner = S - N * N * N * tau * tau * (Dr + Dc) * (Dr + Dc);
  const double ase = finite_or_missing(std::sqrt(inner < 0 ? 0 : inner) / (w * w));
  const double t = finite_or_missing(tau);
  const SlotResult res[] = {{"taub", 12, t}, {"ase_taub", 13, ase}};
  if (int rc = ret_post_slots(res, 2)) return rc;
  tab_stat_line("Kendall's tau-b", 0, -1, t, ase, 0);
  return 0;
}

}  // namespace

int tab2_statistics(const TabStatRequest &req, TabIntTable *tab, int exact_rc, double exact_p) {
  tab2_drop_empty(tab);
  if (tab->rows < 2 || tab->cols < 2) return 0;
  const TabIntTable &t = *tab;
  if (req.chi2)
    if (int rc = stat_chi2(false, t)) return rc;
  if (req.lrchi2)
    if (int rc = stat_chi2(true, t)) return rc;
  if (req.V)
    if (int rc = stat_cramersv(t)) return rc;
  if (req.gamma)
    if (int rc = stat_gamma(t)) return rc;
  if (req.taub)
    if (int rc = stat_taub(t)) return rc;
  if (!req.exact) return 0;
  if (t.rows == 2 && t.cols == 2) return fexact_2x2(t.t, 2, 2, req.exact);
  if (exact_rc) return exact_rc;
  ret_result_slots[8] = exact_p;
  if (int rc = rret_setnum("p_exact", exact_p)) return rc;
  tab_stat_line("Fisher's exact", 0, -1, sys_missing, exact_p, 3);
  return 0;
}
