// The statistics of a two-way table of integer counts: Pearson and
// likelihood-ratio chi-squared, Cramer's V, gamma and tau-b with their
// asymptotic standard errors, the exact test's entry, and the statistic
// line every one of them prints.
#pragma once
#include <cstdint>

// A table of counts in display order, row stride TAB_STRIDE (21): data in
// rows 0..rows-1 and columns 0..cols-1, the row totals in column cols, the
// column totals in row rows, N at their crossing.  Counts are 64-bit, so
// large frequency weights neither wrap nor lose the statistics' precision.
struct TabIntTable {
  int64_t *t;
  int rows, cols;
  int64_t at(int i, int j) const { return t[i * 21 + j]; }
};

// Which statistics are asked for.
struct TabStatRequest {
  bool chi2, lrchi2, V, gamma, taub;
  int exact;  // 0 none, else the memory multiplier 1..1000
  bool nolog;
};

// One statistic line: the label ending in column 25 (len its display
// length, 0 for its length), "(df)" when df >= 0, " = ", the value by
// %8.4f (kind 3: 16 blanks instead), then with a probability "  " and
// " Pr = " (kind 1) or "ASE = " (kind 0) and the probability by %5.3f.
void tab_stat_line(const char *label, int len, int df, double value, double prob, int kind);

// Removes the rows, then (with two or more rows left) the columns, whose
// entries are all 0, moving the later ones and the totals up or left.
void tab2_drop_empty(TabIntTable *tab);

// Pearson (lr false) or likelihood-ratio chi-squared; missing until known.
double tab2_chi2_sum(bool lr, const TabIntTable &tab);
// P and Q, the sums of the cells times their concordant and discordant counts.
void tab2_pq(const TabIntTable &tab, double *P, double *Q);
double tab2_concordant(const TabIntTable &tab, int i, int j);
double tab2_discordant(const TabIntTable &tab, int i, int j);

// Prints and saves the requested statistics (the exact test of a table
// beyond 2 x 2 has run already: its code and p-value are passed in).
[[nodiscard]] int tab2_statistics(const TabStatRequest &req, TabIntTable *tab, int exact_rc,
                                  double exact_p);
