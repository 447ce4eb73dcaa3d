// oneway's analysis: the analysis-of-variance table of the grouped
// summaries, Bartlett's test for equal variances and the tables of
// pairwise comparisons with Bonferroni, Scheffe and Sidak p-values.
#pragma once
#include <vector>

#include "engine/tables/tabsum.h"

// The table, the test, the results and the comparisons asked for: 0, 1 on
// Break or a return code.
[[nodiscard]] int oneway_anova(const SumTable &t, const SumOptions &o,
                               const std::vector<SumStats> &cells, const SumStats &total,
                               double rss);
// 0 for a cell of fewer than 2 observations; else its n and variance, and
// 1 when the variance is not above 0, 2 otherwise.
int oneway_cell_var(const SumStats &cell, double *n, double *var);
// The p-value of |t| adjusted for the k (k - 1) / 2 pairs of k groups:
// method 1 Bonferroni, 2 Scheffe, 3 Sidak; at most 1, missing stays.
double oneway_adjust_p(int method, int k, double t, double df);
