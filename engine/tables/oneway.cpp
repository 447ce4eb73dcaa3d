// oneway's analysis of the grouped summaries: between- and within-group
// sums of squares with the F test, Bartlett's test of equal variances, the
// results, and the triangular tables of pairwise differences of means with
// their adjusted p-values.
#include "engine/tables/oneway.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/valuelabels.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/varabbrev.h"
#include "engine/output/output.h"
#include "engine/tables/tabulate.h"

namespace {

// A mean square x / d, missing when d is 0 or x missing.
double mean_square(double x, double d) {
  // The test !(x < sys_missing) also catches a NaN. The divisor is 0 for the model row with one
  // group, and for the residual row when every group has a single observation.
  return d == 0 || !(x < sys_missing) ? sys_missing : x / d;
}

// The sum-of-squares row: SS, df and mean square in the result style.
void ss_row(double ss, double df, double ms) {
  tab_style(OUT_RESULT);
  out_spaces(5);
  out_number("%11.0g", ss);
  char buf[32];
  snprintf(buf, sizeof buf, "%7ld", (long)df);
  out_text(buf);
  out_spaces(2);
  out_number("%11.0g", ms);
}

// Entry n of the message table without its line end.
std::string entry(int n) {
  char buf[ERR_TEXT_SIZE];
  std::string s = message_by_index(buf, n);
  // The line end is dropped so that the caller can print more on the same row or centre the text
  // by its length.
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

void centre78(const std::string &s) {
  tab_style(OUT_TEXT);
  out_spaces((78 - (int)s.size()) / 2);
  out_text_asis(s.c_str());
  out_newline();
}

std::string label_or_abbrev(int v) {
  char label[DATA_LABEL_SIZE + 1];
  varlab_get(v, label);
  return label[0] ? label : abbrev_name(var_table.names[v - 1], 12);
}

// The 18 is the 14 characters of "Comparison of " plus the 4 of " by ". Labels of 30 and 29
// characters make 77 and share one line; 30 and 30 make 78, so "by" and the group's label move to
// a line of their own.
void oneway_compare_title(int resp, int group) {
  const std::string l1 = label_or_abbrev(resp), l2 = label_or_abbrev(group);
  const std::string head = entry(32);  // "Comparison of "
  if (18 + l1.size() + l2.size() < 78) {
    centre78(head + l1 + " by " + l2);
    return;
  }
  if (14 + l1.size() < 78) {
    centre78(head + l1);
  } else {
    // The head's trailing blank is cut off here so that it does not count in the centring.
    centre78(head.substr(0, head.size() - 1));
    centre78(l1);
  }
  if (l2.size() + 3 < 78) {
    centre78("by " + l2);
  } else {
    centre78("by");
    centre78(l2);
  }
}

// A group value in 8 columns.
void group_value(const SumTable &t, const SumCell &c, const char *fmt, const ValueLabelSet *set) {
  if (t.str1) tab_print_strval(t.v1, c.first, 8);
  else print_value(fmt, c.key1, set, 8);
}

// Prints the lower triangle of group pairs: row i, column j < i holds mean i minus mean j, with
// the adjusted p-value beneath. Names come from t.cells and figures from cells by the same index,
// so both must be in the same order. Group 0 is never a row and the last group never a column.
[[nodiscard]] int oneway_compare(int method, const SumTable &t, const SumOptions &o,
                                 const std::vector<SumStats> &cells, double msw, double df) {
  if (out_newline()) return 1;
  oneway_compare_title(t.resp, t.v1);
  centre78(entry(32 + method));
  char dfmt[VAR_FORMAT_SIZE], gfmt[VAR_FORMAT_SIZE];
  dfmt_merge("%8.0g", var_table.formats[t.resp - 1], dfmt);
  dfmt_merge_date("%8.0g", var_table.formats[t.v1 - 1], gfmt);
  const ValueLabelSet *set =
      o.label && !t.str1 ? vlab_find(var_table.label_names[t.v1 - 1]) : nullptr;
  const int k = (int)cells.size();
  // With wrap all k - 1 columns form one block, otherwise at most six. For k = 9 without wrap the
  // first block has columns 0 to 5 and rows 1 to 8, the second columns 6 and 7 and rows 7 and 8.
  const int per = o.wrap ? std::max(1, k - 1) : 6;
  char buf[64];
  for (int b0 = 0; b0 < k - 1; b0 += per) {
    const int b1 = std::min(k - 1, b0 + per);
    if (b0 > 0 && out_newline()) return 1;
    tab_style(OUT_TEXT);
    out_message(36);
    out_qtag("{c |}");
    out_newline();
    out_message(37);
    out_qtag("{c |}");
    for (int j = b0; j < b1; ++j) {
      out_spaces(3);
      group_value(t, t.cells[(size_t)j], gfmt, set);
    }
    out_newline();
    // A column takes 11 places: 3 blanks and 8 for a name or difference, or 2 blanks and 9 for a
    // p-value. These widths must change together.
    snprintf(buf, sizeof buf, "{hline 9}{c +}{hline %d}", 11 * (b1 - b0));
    out_qtag(buf);
    if (out_newline()) return 1;
    for (int i = b0 + 1; i < k; ++i) {
      // Row i stops at column i - 1 or at the block's last column, whichever comes first, which
      // gives the triangle.
      const int jn = std::min(b1 - 1, i - 1);
      tab_style(OUT_TEXT);
      group_value(t, t.cells[(size_t)i], gfmt, set);
      out_space();
      out_qtag("{c |}");
      tab_style(OUT_RESULT);
      for (int j = b0; j <= jn; ++j) {
        out_spaces(3);
        out_number(dfmt, cells[(size_t)i].mean - cells[(size_t)j].mean);
      }
      if (out_newline()) return 1;
      tab_style(OUT_TEXT);
      out_spaces(9);
      out_qtag("{c |}");
      tab_style(OUT_RESULT);
      for (int j = b0; j <= jn; ++j) {
        const SumStats &a = cells[(size_t)i], &b = cells[(size_t)j];
        // The standard error uses the mean square pooled over all groups, not the variances of the
        // two compared, hence the residual df in the next step. With 10 observations in each and
        // msw = 5 it is sqrt(0.2 * 5) = 1, so a difference of 2 gives t = 2.
        const double se = std::sqrt((1 / b.nobs + 1 / a.nobs) * msw);
        const double p = oneway_adjust_p(method, k, std::fabs(a.mean - b.mean) / se, df);
        out_spaces(2);
        if (p < sys_missing) {
          out_number("%9.3f", p);
        } else {
          out_spaces(8);
          out_text(".");
        }
      }
      if (out_newline()) return 1;
      if (i + 1 < k) {
        tab_style(OUT_TEXT);
        out_spaces(9);
        out_qtag("{c |}");
        if (out_newline()) return 1;
      }
    }
  }
  return 0;
}

// The analysis-of-variance table and Bartlett's line with its note.
int anova_table(double mss, double dfm, double msb, double rss, double dfr, double msw,
                double tss, double dft, double mst, double F, double pF, double chi2,
                double dfb, double pb, int single, int multiple) {
  tab_style(OUT_TEXT);
  out_newline();
  out_spaces(24);
  out_message(23);
  const std::string head = std::string(4, ' ') + "Source" + std::string(14, ' ') + "SS" +
                           std::string(9, ' ') + "df" + std::string(6, ' ') + "MS" +
                           std::string(12, ' ') + "F" + std::string(5, ' ') + "Prob > F";
  out_text(head.c_str());
  out_newline();
  out_qtag("{hline 72}");
  out_newline();
  out_text(entry(24).c_str());
  ss_row(mss, dfm, msb);
  // With F missing both columns stay blank; the sums of squares still print.
  if (F < sys_missing) {
    out_spaces(2);
    out_number("%8.2f", F);
    out_spaces(4);
    out_number("%7.4f", pF);
  }
  out_newline();
  tab_style(OUT_TEXT);
  out_text(entry(25).c_str());
  ss_row(rss, dfr, msw);
  out_newline();
  tab_style(OUT_TEXT);
  out_qtag("{hline 72}");
  out_newline();
  out_text("    Total     ");
  ss_row(tss, dft, mst);
  if (out_newline()) return 1;
  // A dfb of 0 means that fewer than two cells had a positive variance, so neither the test line
  // nor the note is printed.
  if (dfb == 0) return 0;
  // The template of the test line marks its cuts with x.
  const std::string tpl = entry(26);
  tab_style(OUT_TEXT);
  out_newline();
  out_text(entry(27).c_str());
  // Characters 0-4, 6-9 and 17-30 of the template are printed; the gaps at 5 and 10-16 give way to
  // the df and the statistic. The offsets are tied to the text of entry 26, so the two must change
  // together.
  out_text(tpl.substr(0, 5).c_str());
  char buf[80];
  snprintf(buf, sizeof buf, "%d", (int)dfb);
  tab_style(OUT_RESULT);
  out_text(buf);
  tab_style(OUT_TEXT);
  out_text(tpl.substr(6, 4).c_str());
  tab_style(OUT_RESULT);
  out_number("%8.4f", chi2);
  tab_style(OUT_TEXT);
  out_text(tpl.substr(17, 14).c_str());
  tab_style(OUT_RESULT);
  out_number("%5.3f", pb);
  if (out_newline()) return 1;
  if (!single && !multiple) return 0;
  tab_style(OUT_TEXT);
  out_newline();
  out_text("note: ");
  out_text(entry(28).c_str());
  out_newline();
  const std::string form = entry(31);
  const int counts[2] = {single, multiple};
  for (int i = 0; i < 2; ++i) {
    if (!counts[i]) continue;
    out_spaces(6);
    snprintf(buf, sizeof buf, form.c_str(), counts[i], entry(29 + i).c_str());
    out_text(buf);
    if (out_newline()) return 1;
  }
  return 0;
}

}  // namespace

int oneway_cell_var(const SumStats &cell, double *n, double *var) {
  // n and var are left untouched here, so the caller must not read them after a 0; the variance
  // would divide by nobs - 1.
  if (cell.nobs < 2) return 0;
  *n = cell.nobs;
  *var = cell.ss / (cell.nobs - 1);
  return *var > 0 ? 2 : 1;
}

double oneway_adjust_p(int method, int k, double t, double df) {
  // For k = 4 there are m = 6 pairs. An unadjusted p of 0.01 becomes 0.06 by method 1 and 1 -
  // 0.99^6, about 0.0585, by method 3.
  const double m = (double)k * (k - 1) / 2;
  double p = sys_missing;
  if (method == 1) {
    p = fn_tprob(t, df);
    if (p < sys_missing) p *= m;
  } else if (method == 3) {
    const double pt = fn_tprob(t, df);
    if (pt < sys_missing) {
      const double pw = math_pow(1 - pt, m);
      if (pw < sys_missing) p = 1 - pw;
    }
  } else {
    // Every method other than 1 and 3 lands here. With k = 4 and t = 3 the F value is 9 / 3 = 3 on
    // 3 and df degrees of freedom.
    p = fn_Ftail(t * t / (k - 1), k - 1, df);
  }
  // Multiplying by m can pass 1, as 0.3 * 6 = 1.8 does. Missing is tested first, since it is a
  // large number that the cap would otherwise turn into 1.
  if (p < sys_missing && p > 1) p = 1;
  return p;
}

int oneway_anova(const SumTable &t, const SumOptions &o, const std::vector<SumStats> &cells,
                 const SumStats &total, double rss) {
  // Bartlett's test over the cells of positive variance.
  int K = 0, single = 0, multiple = 0;
  double Nu = 0, A = 0, B = 0, H = 0;
  // Cells with no variance or a zero one are only counted for the note: the logarithm below needs
  // a positive variance.
  for (const SumStats &c : cells) {
    double n = 0, var = 0;
    const int kind = oneway_cell_var(c, &n, &var);
    if (kind == 0) {
      ++single;
    } else if (kind == 1) {
      ++multiple;
    } else {
      ++K;
      Nu += n;
      A += (n - 1) * var;
      B += (n - 1) * math_ln(var);
      H += 1 / (n - 1);
    }
  }
  double chi2 = 0, dfb = 0, pb = 0;
  if (K > 1 && K < Nu) {
    const double v = Nu - K;
    // Two cells of 11 observations with variances 1 and 4 give v = 20, A = 50, B = 10 ln 4 = 13.86
    // and H = 0.2, so chi2 = (20 ln 2.5 - 13.86) / 1.05, about 4.25.
    chi2 = (v * math_ln(A / v) - B) / (1 + (H - 1 / v) / (3.0 * (K - 1)));
    dfb = K - 1;
    pb = fn_chi2tail(chi2, K - 1);
    if (!(pb < sys_missing)) pb = 0;
  }
  // Here k counts all cells, including those left out of Bartlett's test. With N = 30 and k = 3
  // the df are 2 for the model, 27 for the residual and 29 in total.
  const double k = (double)cells.size(), N = total.nobs;
  const double mss = total.ss - rss, dfm = k - 1, msb = mean_square(mss, dfm);
  const double dft = N - 1, mst = mean_square(total.ss, dft);
  const double dfr = (N - 1) - (k - 1), msw = mean_square(rss, dfr);
  const double F = msb < sys_missing && msw < sys_missing && msw != 0 ? msb / msw : sys_missing;
  const double pF = fn_Ftail(F, dfm, dfr);
  const SlotResult res[] = {{"N", 1, N},     {"mss", 2, mss},       {"df_m", 3, dfm},
                            {"rss", 4, rss}, {"df_r", 5, dfr},      {"F", 6, F},
                            {"chi2bart", 10, chi2}, {"df_bart", 11, dfb}};
  // The results are posted before any printing, and also when the table itself is not asked for.
  if (int rc = ret_post_slots(res, 8)) return rc;
  if (o.anova && anova_table(mss, dfm, msb, rss, dfr, msw, total.ss, dft, mst, F, pF, chi2, dfb,
                             pb, single, multiple))
    return 1;
  // The order must match the method numbers 1 to 3, which also select the title and the
  // adjustment.
  const bool want[3] = {o.bonferroni, o.scheffe, o.sidak};
  for (int m = 1; m <= 3; ++m)
    if (want[m - 1])
      if (int rc = oneway_compare(m, t, o, cells, msw, dfr)) return rc;
  return 0;
}
