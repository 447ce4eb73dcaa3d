// The standard display of estimation results: the estimation header of
// model statistics and the 78-column coefficient table with its 12-column
// stub of row labels, and the row-label routine that other tables which
// label rows by variables or stripe elements share.
#pragma once
#include <cstdint>

struct StripeElement;
struct MlControl;

// Statistics of one table row.
struct CoefRowStats {
  double b;        // the coefficient, or exp(coefficient) with eform
  double se;       // standard error (eform: exp(b) x se)
  double t;        // b / se on the coefficient scale; missing when abs > 9999
  double p;        // two-sided p-value
  double lo, hi;   // confidence limits (eform: exponentiated)
  double critval;  // critical value for the level; missing without variance
  int32_t df;      // degrees of freedom; -1 for the normal distribution
};

// Confidence level of the next tables; 0 (the default) takes the `level`
// setting.  Estimators set it from their level() option.
extern double ctab_level;

// Every routine below prints through the output layer and returns the
// pending Break code (0, or 1 after a Break) unless said otherwise.

// Rules: the top rule with the stub's "T" (resets the table state), the
// plain 78-column top rule (same reset), the separator and the bottom rule.
int ctab_top();
int ctab_top78();
int ctab_separator();
int ctab_sep();
int ctab_bottom();
// Prints the name already pending as a stub line, then makes name pending
// for the next title row.
int ctab_set_eq(const char *name);
// Title rows: with t when e(df_r) is a number (z otherwise); with t when
// df >= 0; with the coefficient title only.  The general row takes df (-2:
// coefficient only), the title, the stub name and its operator prefix, the
// no-rule flag (a blank instead of the rule) and the beta flag (a Beta
// column instead of the interval).
int ctab_titles(const char *title);
int ctab_titles_df(int df, const char *title);
int ctab_titles_coefonly(const char *title);
int ctab_title_row(int df, const char *title, const char *name, const char *prefix, bool norule,
                   bool beta);
// The separator, then, with a name, the name in 13 columns and the rule.
int ctab_eq_row(const char *name);
// The stub label of a name with its operator prefix (possibly null); the
// line is left open.
int ctab_name_label(const char *name, const char *prefix, bool norule);

// Coefficient rows of the posted results.  eform shows exp(b) and leaves
// out "_cons"; the last m columns are ancillary parameters; row is the row
// of "_b".  The first takes df from e(df_r), the second the given df; the
// third prints columns first..last-1 (all when first is -1), the offset row
// of offset index g, and only coefficients without the variance flag.
// 950 without printing when "colnames" is absent.
[[nodiscard]] int ctab_coef_rows(bool eform, int m, int row);
[[nodiscard]] int ctab_rows_df(bool eform, int m, int df, int row);
[[nodiscard]] int ctab_rows_range(bool eform, int m, int df, int row, int first, int last, int g,
                                  bool variance);
// The offset row of offset index g (nothing when there is no offset).
int ctab_offset_row(int g);
// The statistics of a row with coefficient b and variance v; critval and
// df of *st are set by the caller.
void ctab_row_stats(bool eform, double b, double v, CoefRowStats *st);
// The critical value of the current level: normal for df < 0, else t.
double ctab_critval(int df);

// The estimation header: the title with the observation count, and the
// model-test lines (statistic, its p-value, pseudo R2, criterion).
int ctab_header_nobs(const MlControl *ctl, const char *title);
int ctab_header_stats(const MlControl *ctl);

// Prints the label of one table row in the text class, the line left open.
// With count -1 the row is element index (0-based) of the command's
// variable list; otherwise element index of the stripe of count elements
// (default names without one), with operator rows when est_tsop is set.
// The name, shortened to 12 columns, ends at column width - 2 and " {c |}"
// follows.  In operator form a variable's operators get rows of their own
// (an empty one "--."), the name printed once over a run of rows that share
// it.
int ctab_row_label(const StripeElement *stripe, int index, int count, int width);
