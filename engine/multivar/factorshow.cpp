// The displays of factor analysis read the results record and the saved
// matrices: the header with the eigenvalue table, the tests of the
// maximum-likelihood fit and the loadings in blocks of six columns.
#include "engine/multivar/factorshow.h"

#include <cstdio>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/expr/distrib.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/varabbrev.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

// Gives the Break code 1, so a display that ends on this still stops its caller when Break arrives
// during the last row.
int pending() { return break_pending ? 1 : 0; }

void number(const char *fmt, double x) {
  out_class = OUT_RESULT;
  out_number(fmt, x);
}

void text(const char *t) {
  out_class = OUT_TEXT;
  out_text(t);
}

// The word sits in a four-character field, so the "no" and "more" lines align; the p-value is the
// upper tail of chi-squared with df degrees of freedom.
void test_line(double chi2, int m, int df, const char *word) {
  text("Test: ");
  factor_out_int("%2d", m);
  char buf[64];
  snprintf(buf, sizeof buf, " vs. %-4s factors.  Chi2(", word);
  text(buf);
  factor_out_int("%4d", df);
  text(") = ");
  number("%7.2f", chi2);
  text(", Prob > chi2 = ");
  number("%7.4f", fn_chi2tail(chi2, df));
  out_newline();
}

// One block of columns first .. end - 1, with the uniqueness column when
// uniq is set.
int loadings_block(const FactorResults *r, int type, int first, int end, bool uniq) {
  out_newline();
  text("               ");
  // With method 0 the unrotated and the rotated table carry the same title; only type 2 is headed
  // differently there.
  if (r->method != 0 || type == 2) {
    if (type == 1) out_text("Rotated ");
    out_text(type == 2 ? "Scoring Coefficients" : "Factor Loadings");
  } else {
    out_text("Eigenvectors");
  }
  out_newline();
  out_qtag("    Variable {c |}");
  char buf[64];
  for (int j = first; j < end; ++j) {
    if (j > first) out_spaces(4);
    factor_out_int("%7d", j + 1);
  }
  out_class = OUT_TEXT;
  if (uniq) {
    // A block may hold the uniqueness column alone (first equal to end), and then no gap precedes
    // it, here or in the rows.
    if (end > first) out_spaces(4);
    out_text("Uniqueness");
  }
  out_newline();
  // Each column is 11 characters wide: 4 + 7 in the heading, 2 + 9 in the rows. Two factors with
  // the uniqueness give 11 * 3 - 1 = 32 dashes.
  snprintf(buf, sizeof buf, "{hline 13}{c +}{hline %d}\n", 11 * (end - first + (uniq ? 1 : 0)) - 1);
  out_qtag(buf);
  const char *mat = type == 0 ? "Ld" : type == 1 ? "L" : "B";
  mat_cur_type = 5;
  MatrixView L, P;
  mat_open(mat, &L);
  mat_open("Psi", &P);
  for (int i = 0; i < r->n_vars; ++i) {
    pump_pending();
    if (break_pending) return 1;
    char name[FACTOR_NAME_BYTES];
    if (!factor_name(i, name)) return 950;
    out_class = OUT_TEXT;
    snprintf(buf, sizeof buf, "%12s ", abbrev_name(name, 12));
    out_text(buf);
    out_qtag("{c |} ");
    for (int j = first; j < end; ++j) {
      if (j > first) {
        out_class = OUT_RESULT;
        out_spaces(2);
      }
      // j counts across the whole matrix, not within the block. A matrix that is absent or too
      // small shows missing values instead of being read past its end.
      number("%9.5f", L.el && j < L.cols && i < L.rows ? mat_el(&L, i, j) : sys_missing);
    }
    if (uniq) {
      if (end > first) out_spaces(2);
      number("%9.5f", P.el && i < P.cols ? mat_el(&P, 0, i) : sys_missing);
    }
    out_newline();
  }
  return 0;
}

}  // namespace

// The format must take exactly one int; a result over 31 characters is cut. The output class stays
// at result, so words that follow need text().
void factor_out_int(const char *format, int x) {
  char buf[32];
  snprintf(buf, sizeof buf, format, x);
  out_class = OUT_RESULT;
  out_text(buf);
}

void factor_note_adjusted(int m) {
  text("number of factors adjusted to ");
  factor_out_int("%d", m);
}

// A quiet call still runs the whole table, because the eigenvalues are stored inside the printing
// loop.
int factor_show_variance(const FactorResults *r, bool quiet) {
  // Output off while the table is made, when asked.
  const OutQuiet hush(quiet ? 4 : out_threshold, true);
  static const int titles[] = {99, 100, 101, 102, 103};
  const int t = r->method >= 0 && r->method <= 3 ? titles[r->method] : 103;
  out_newline();
  text("            (");
  out_text(err_legacy_text(t));
  out_text("; ");
  if (r->citerate != -1) {
    factor_out_int("%d", r->citerate);
    text(" iteration");
    if (r->citerate != 1) out_text("s");
    out_text("; ");
  }
  factor_out_int("%d", r->n_factors);
  text(r->method == 0 ? " component" : " factor");
  print_plural(r->n_factors);
  out_text("retained)\n");
  mat_cur_type = 5;
  MatrixView ev;
  mat_open("Ev", &ev);
  const int n = ev.el ? ev.cols : 0;
  double total = 0;
  // Negative eigenvalues lower the total, so the cumulative share can pass 1 before it returns: 3,
  // 0.5, -0.5 sum to 3 and accumulate to 1, 1.1667, 1.
  for (int p = 0; p < n; ++p)
    if (mat_el(&ev, 0, p) < sys_missing) total += mat_el(&ev, 0, p);
  std::string head = err_legacy_text(104);
  // Both replacements are as long as what they overwrite (9 and 10 characters), which keeps the
  // headings over their columns.
  if (r->method != 0) head.replace(0, 9, "  Factor ");
  if (r->method == 3) head.replace(13, 10, "Variance  ");
  out_class = OUT_TEXT;
  out_text(head.c_str());
  out_qtag("{hline 66}\n");
  double cum = 0;
  for (int p = 0; p < n && mat_el(&ev, 0, p) < sys_missing; ++p) {
    pump_pending();
    if (break_pending) return 1;
    const double e = mat_el(&ev, 0, p);
    char buf[32];
    snprintf(buf, sizeof buf, "%6d", p + 1);
    text(buf);
    out_spaces(3);
    number("%12.5f", e);
    // Slots 7 to 19 take the first 13 eigenvalues; later ones are printed but not stored.
    if (p < 13) {
      ret_result_slots[7 + p] = e;
      snprintf(buf, sizeof buf, "lambda%d", p + 1);
      if (int rc = rret_setnum(buf, e)) return rc;
    }
    out_spaces(4);
    const double next = p + 1 < n ? mat_el(&ev, 0, p + 1) : sys_missing;
    number("%12.5f", next < sys_missing ? e - next : sys_missing);
    out_spaces(5);
    number("%7.4f", e / total);
    cum += e / total;
    out_spaces(8);
    number("%7.4f", cum);
    out_newline();
  }
  return pending();
}

int factor_show_tests(const FactorResults *r, const MlControl *ctl, bool quiet) {
  const double ll = ctl->crit, N = (double)r->N;
  const int k = r->n_vars, m = r->n_factors;
  if (!quiet) out_newline();
  const double chi2_0 = 2 * (ll - r->ll_0);
  const int df_0 = k * m;
  ret_result_slots[3] = chi2_0;
  ret_result_slots[4] = df_0;
  if (int rc = rret_setnum("chi2_0", chi2_0)) return rc;
  if (int rc = rret_setnum("df_0", df_0)) return rc;
  if (!quiet) test_line(chi2_0, m, df_0, "no");
  // The statistic against more factors is -2 ll, shrunk by a small-sample factor. With k = 6, m =
  // 2, N = 100 that factor is (100 - 2.8333 - 1.3333) / 100 = 0.9583.
  const double chi2_1 = 2 * -ll * (N - (2.0 * k + 5) / 6 - 2.0 * m / 3) / N;
  // The numerator is always even, so the division is exact: k = 6, m = 2 gives (16 - 8) / 2 = 4.
  // Too many factors bring it to zero or below, as k = 4, m = 2 gives -1, and the note is printed.
  const int df_1 = ((k - m) * (k - m) - k - m) / 2;
  ret_result_slots[5] = chi2_1;
  ret_result_slots[6] = df_1;
  if (int rc = rret_setnum("chi2_1", chi2_1)) return rc;
  if (int rc = rret_setnum("df_1", df_1)) return rc;
  if (!quiet) test_line(chi2_1, m, df_1, "more");
  if (!quiet && (df_1 <= 0 || r->heywood)) text("note: Above tests may not apply, see manual.\n");
  pump_pending();
  return pending();
}

int factor_show_loadings(const FactorResults *r, int type) {
  const int cn = type == 0 ? r->n_factors : type == 1 ? r->n_rotate : r->n_scores;
  const int u = r->method != 0 ? 1 : 0;
  const bool with_uniq = u == 1 && type != 2;
  bool uniq_done = !with_uniq;
  // The uniqueness counts as one more column. Five factors and the uniqueness share one block; six
  // fill a block, and a second pass with i = 6 prints the uniqueness alone.
  for (int i = 0; i < cn || (!uniq_done && i < cn + u); i += 6) {
    int end = i + 6;
    bool uniq = false;
    if (i + 6 >= cn + u) {
      end = cn;
      uniq = with_uniq;
    }
    if (end > cn) end = cn;
    if (uniq) uniq_done = true;
    if (int rc = loadings_block(r, type, i, end, uniq)) return rc;
  }
  if (by_state.pass <= 1) out_newline();
  pump_pending();
  return pending();
}
