// Grouped summaries of one response over one or two group variables: the
// sorted cells with their weighted sums, the one- and two-way tables of
// means, standard deviations, frequencies and observations, and the entry
// that tabulate's summarize() and oneway share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int TABSUM_MAX_CELLS = 375;

// One group or pair of groups.  The sums are taken about the shift, the
// group's first response value, so that sums of squares of large, close
// values do not cancel and a constant group has no spread at all.
struct SumCell {
  double shift = 0;
  double sum = 0;   // weighted sum of (y - shift)
  double sumsq = 0; // weighted sum of (y - shift)^2
  double wsum = 0;  // sum of the normalised weights (the count unweighted)
  int32_t nobs = 0;
  int32_t first = 0;  // first observation of the group
  double key1 = 0, key2 = 0;  // numeric group values
  std::string skey1, skey2;   // string group values
};

struct SumTable {
  double W = 0;   // sum of the weights (the count unweighted)
  int32_t n = 0;  // entering observations
  int v1 = 0, v2 = 0;  // group variables (v2 0 for none)
  bool str1 = false, str2 = false;
  int resp = 0;
  bool missing = false, weighted = false, aweights = false;
  std::vector<SumCell> cells;
};

struct SumStats {
  double mean = 0, sd = 0, freq = 0, ss = 0;
  double nobs = 0;  // frequency weights can pass 2^31
};

struct SumOptions {
  bool table = false;
  bool means = false, sds = false, freqs = false, obs = false;
  bool anova = false, missing = false, wrap = false, label = true, aweights = false;
  bool bonferroni = false, sidak = false, scheffe = false, any_compare = false;
  bool run_anova = false;
};

// The whole run of tabulate with summarize(resp) (oneway: resp null, the
// first variable of the list is the response).  *clear_flag is cleared once
// the command has begun to save its results.
[[nodiscard]] int tabsum_run(const char *resp, bool *clear_flag);
// Accumulators of one cell or a total of cells: the sums about shift.
struct SumAcc {
  double shift = 0, S = 0, Q = 0, V = 0, c = 0;
  bool any = false;
  // Adds a cell, its sums moved to this total's shift (the first cell's).
  void add(const SumCell &x);
};
// Gathers the observations of the command's range, if and weights into the
// cells of t (its variables and flags set): 0, 1 on Break, 401 or 134.
[[nodiscard]] int tabsum_accumulate(SumTable *t);
// The statistics of a set of accumulators.
void tabsum_cell_stats(SumStats *st, const SumTable &t, const SumAcc &a);
// The index of the cell of group values (k1, s1, k2, s2), or its complement.
int tabsum_find(const SumTable &t, double k1, const char *s1, double k2, const char *s2);
