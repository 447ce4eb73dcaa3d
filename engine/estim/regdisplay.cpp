// The display of linear regression results: the analysis-of-variance
// header (or the shorter robust header) and the coefficient table, read
// from the posted objects only, so that it serves both a fit and a replay.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/estim/regress.h"
#include "engine/estim/regsummary.h"
#include "engine/estim/robust.h"
#include "engine/expr/distrib.h"
#include "engine/expr/mathfuncs.h"
#include "engine/core/options.h"
#include "engine/interp/results.h"
#include "engine/interp/varabbrev.h"
#include "engine/matrix/coeftable.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/anova.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// Each helper sets the output class itself, since a number printed before it leaves the class at
// OUT_RESULT.
void text(const char *s) {
  out_class = OUT_TEXT;
  out_qtag(s);
}
void num(const char *fmt, double x) {
  out_class = OUT_RESULT;
  out_number(fmt, x);
}
void inum(const char *fmt, long x) {
  char buf[32];
  snprintf(buf, sizeof buf, fmt, x);
  out_class = OUT_RESULT;
  out_text(buf);
}
// Padding the label to 14 columns puts its equals sign under those of the literal labels: "Root
// MSE" with six spaces and the F label also have 14 characters before theirs.
void label_value(const char *label, double x) {
  char buf[32];
  snprintf(buf, sizeof buf, "%-14s= ", label);
  text(buf);
  num("%7.4f", x);
}
int32_t nobs(double N) {
  int32_t n = 0;
  (void)dbl_toint(N, &n);
  return n;
}
// The largest F shown, 99999.00, just fills the eight columns of %8.2f. Only the printed figure is
// replaced: Prob > F is still computed from the stored F.
double shown_F(double F) { return F > 99999 ? sys_missing : F; }

void F_label(const RegressSummary &r, bool link) {
  char buf[48];
  snprintf(buf, sizeof buf, "F(%3d,%6d) =", (int)r.df_m, (int)r.df_r);
  out_class = OUT_TEXT;
  // The help directive is opened and closed by separate calls around the plain label, so the
  // linked form takes the same columns as the unlinked one.
  if (link) {
    out_qtag("{help j_robustsingular:");
    out_text(buf);
    out_qtag("}");
  } else {
    out_text(buf);
  }
  num("%8.2f", shown_F(r.F));
}

// The stub takes 4 + 8 + 1 = 13 columns and the figures 1 + 11 + 7 + 11 = 30, matching the {hline
// 13} and {hline 30} rules of the header.
void source_line(const char *source, double ss, int32_t df) {
  char buf[32];
  snprintf(buf, sizeof buf, "    %8s {char |} ", source);
  text(buf);
  num("%11.0g", ss);
  inum("%6ld ", (long)df);
  // A source without degrees of freedom has no mean square, so it shows missing instead of
  // dividing by zero.
  num("%11.0g", df == 0 ? sys_missing : ss / df);
}

void anova_header(const RegressSummary &r, bool iv) {
  // Ordinary fits post stepwise as -1, so 0 already counts as a stepwise fit.
  if (r.stepwise >= 0) {
    out_spaces(68);
    text("(stepwise)");
  } else if (iv) {
    out_newline();
    text("Instrumental variables (2SLS) regression");
  }
  out_newline();
  text("      Source {c |}       SS       df       MS              Number of obs =");
  inum("%8ld", (long)nobs(r.N));
  out_newline();
  text("{hline 13}{c +}{hline 30}");
  out_spaces(11);
  F_label(r, false);
  out_newline();
  source_line("Model", r.mss, r.df_m);
  out_spaces(11);
  label_value("Prob > F", fn_Ftail(r.F, r.df_m, r.df_r));
  out_newline();
  source_line("Residual", r.rss, r.df_r);
  out_spaces(11);
  label_value("R-squared", r.r2);
  out_newline();
  text("{hline 13}{c +}{hline 30}");
  out_spaces(11);
  label_value("Adj R-squared", r.r2_a);
  out_newline();
  source_line("Total", r.tss, r.df_t);
  out_spaces(11);
  text("Root MSE      = ");
  num("%7.0g", std::sqrt(r.mse));
  out_newline();
  out_newline();
}

void robust_header(const RegressSummary &r, bool iv) {
  out_newline();
  text(iv ? "Instrumental variables (2SLS) regression" : "Linear regression");
  // The titles are 40 and 17 characters long, so 40 + 15 and 17 + 38 both reach column 55, where
  // the lines below start.
  out_spaces(iv ? 15 : 38);
  text("Number of obs =");
  inum("%8ld", (long)nobs(r.N));
  out_newline();
  out_spaces(55);
  F_label(r, is_missing(r.F));
  out_newline();
  out_spaces(55);
  label_value("Prob > F", fn_Ftail(r.F, r.df_m, r.df_r));
  out_newline();
  out_spaces(55);
  label_value("R-squared", r.r2);
  out_newline();
  out_spaces(55);
  text("Root MSE      = ");
  num("%7.0g", std::sqrt(r.mse));
  out_newline();
  out_newline();
}

}  // namespace

// The stub of an anova coefficient: its label lines, the numbers going on
// the last.
static void anova_stub(const AnovaDesign *d, int32_t j) {
  char b[3][80];
  anova_col_label(d, j, b[0], b[1], b[2]);
  int last = 0;
  // Label lines may be blank; finding the last filled one tells the loop below which line must
  // stay open for the numbers.
  for (int i = 0; i < 3; ++i)
    if (b[i][0]) last = i;
  char buf[256];
  for (int i = 0; i <= last; ++i) {
    if (!b[i][0]) continue;
    snprintf(buf, sizeof buf, "%12s ", b[i]);
    text(buf);
    text(i == last ? "{c |}  " : "{c |}");
    if (i != last) out_newline();
  }
}

// An existing "regress" record is overwritten in place, otherwise one is created, with 950
// returned if that fails. The numbered slots and the e() scalars are then set from the same
// record, stopping at the first scalar that fails.
int regress_post_summary(const RegressSummary *r) {
  void *reg = obj_lookup("regress", EST_POSTED_OBJTYPE);
  if (!reg) reg = obj_create("regress", EST_POSTED_OBJTYPE, r->k_nz, sizeof *r);
  if (!reg) return 950;
  memcpy(reg, r, sizeof *r);
  regress_slots_set(r);
  int32_t n = 0;
  (void)dbl_toint(r->N, &n);
  if (int rc = eret_replacenum("N", (double)n)) return rc;
  if (int rc = eret_replacenum("df_m", (double)r->df_m)) return rc;
  return eret_replacenum("df_r", (double)r->df_r);
}

// Needs a posted fit with its "regress" record, "VCE" and "_b", else 301. A null mask shows every
// coefficient, and a null eform leaves them untransformed. Returns 1 on a Break.
int regress_display(const uint8_t *mask, bool beta, bool header, const char *eform, bool plus,
                    const AnovaDesign *design) {
  const int cls = est_kind_class();
  if (cls != 1 && cls != 8 && cls != 2) return err_report(301);
  AnovaDesign *loaded = nullptr;
  if (cls == 2 && !design) {
    loaded = anova_design_load();
    if (!loaded) return err_report(301);
    design = loaded;
  }
  // Frees only a design loaded here, on every return; one passed in stays the caller's.
  struct Owned {
    AnovaDesign *d;
    ~Owned() { anova_design_free(d); }
  } owned{loaded};
  const bool robust = cls == 8;
  mat_cur_type = EST_POSTED_OBJTYPE;
  void *rp = obj_lookup("regress", EST_POSTED_OBJTYPE);
  if (!rp) return err_report(301);
  RegressSummary r;
  // Working on a copy lets has_constant be cleared below without changing the posted record.
  memcpy(&r, rp, sizeof r);
  MatrixView V, b, s2;
  mat_open("VCE", &V);
  mat_open("_b", &b);
  if (!V.hdr || !b.hdr) return err_report(301);
  const int32_t k = b.cols;
  if (k > matsize) return err_report(908);
  bool show_cons = true;
  if (r.hascons) {
    // The constant is the last coefficient. A nonzero diagonal means the inversion kept it, so its
    // row is shown with a note; a zero means it was dropped, and its row is hidden.
    if (mat_el(&V, k - 1, k - 1) != 0) {
      text("(note: ");
      text("hascons false)");
      out_newline();
    } else {
      show_cons = false;
      r.has_constant = 0;
    }
  }
  regress_slots_set(&r);
  if (out_threshold >= 3) return 0;
  // What only the table reads is looked up once it is to be shown.
  const bool iv = obj_lookup("xrx", EST_POSTED_OBJTYPE) != nullptr;
  if (beta) mat_open("s2", &s2);
  int32_t nstripe = 0;
  const StripeElement *names = stripe_of("colnames", EST_STRIPE_OBJTYPE, true, &nstripe);
  if (!names) names = static_cast<const StripeElement *>(obj_lookup("colnames", EST_STRIPE_OBJTYPE));
  if (header) {
    if (robust) robust_header(r, iv);
    else anova_header(r, iv);
  }
  robust_footnote();
  // Set for this table only: both exits from the row loop put it back to 0, and any new return in
  // between must too.
  ctab_level = cmd_level;
  (void)ctab_top();
  (void)ctab_title_row(1, eform ? eform : "Coef.", r.depvar, r.depvar_ops[0] ? r.depvar_ops : nullptr,
                       false, beta);
  text("{hline 13}{char +}{hline 64}");
  out_newline();
  const double crit = ctab_critval(r.df_r);
  const double sdy = beta && s2.hdr ? mat_el(&s2, 0, 0) : 0;
  for (int32_t j = 0; j < k; ++j) {
    if (mask && !mask[j]) continue;
    char nbuf[48];
    const char *name = names ? stripe_name(names, j, nbuf) : "";
    const bool is_cons = !strcmp(name, "_cons");
    if (is_cons && (eform || !show_cons)) continue;
    if (design) {
      anova_stub(design, j);
    } else if (est_tsop) {
      (void)ctab_row_label(names, j, k, 14);
      text("  ");
    } else {
      char buf[64];
      snprintf(buf, sizeof buf, "%12s ", abbrev_name(name, 12));
      text(buf);
      text("{c |}  ");
    }
    const double bj = mat_el(&b, 0, j), vj = mat_el(&V, j, j);
    // The fits give a dropped regressor a zero coefficient and a zero diagonal; both are tested,
    // so a nonzero coefficient with zero variance still gets its figures.
    if (vj == 0 && bj == 0) {
      text("(dropped)");
    } else {
      // The nonrobust "VCE" holds the unscaled inverse, so a diagonal of 0.25 with mse 4 gives a
      // variance of 1. The robust one is already a variance and must not be scaled again.
      const double v = robust ? vj : r.mse * vj;
      CoefRowStats st{};
      st.critval = crit;
      st.df = r.df_r;
      ctab_row_stats(eform != nullptr, bj, v, &st);
      const double coef = st.b, se = st.se, t = st.t, p = st.p, lo = st.lo, hi = st.hi;
      num("%9.0g", coef);
      out_spaces(2);
      num("%9.0g", se);
      out_space();
      num("%8.2f", t);
      out_spaces(3);
      num("%5.3f", p);
      if (beta) {
        // Either ending fills 25 columns, 16 + 9 here or 4 + 9 + 3 + 9 for the interval,
        // completing the 64 of the rule.
        out_spaces(16);
        double bt = sys_missing;
        // Element 0 of "s2" belongs to the dependent variable, so coefficient j finds its own at j
        // + 1. Both are variances, hence the root: a coefficient of 2 with variances 9 and 36
        // gives 2 * sqrt(0.25) = 1. The constant, or a zero variance, shows missing.
        if (!is_cons && s2.hdr && j + 1 < s2.cols) {
          const double sx = mat_el(&s2, 0, j + 1);
          if (sx != 0 && sdy != 0) bt = bj * std::sqrt(sx / sdy);
        }
        num("%9.0g", bt);
      } else {
        out_spaces(4);
        num("%9.0g", lo);
        out_spaces(3);
        num("%9.0g", hi);
      }
    }
    if (out_newline()) {
      ctab_level = 0;
      return 1;
    }
  }
  ctab_level = 0;
  if (plus) {
    text("{hline 13}{c +}{hline 64}");
    out_newline();
  } else {
    (void)ctab_bottom();
  }
  return break_pending ? 1 : 0;
}
