// What the older graph styles summarise before drawing: the ranges of
// the y variables against x, the box-plot summaries (quartiles, adjacent
// values, with weights), the quartile cross and the box plot on an edge.
#pragma once
#include <cstdint>

#include "graphics/export/gr7scatter.h"

// Lower adjacent value, first quartile, median, third quartile, upper
// adjacent value; a missing first entry means not yet computed.
struct Gr7FiveNum {
  double v[5];
};

// y ranges of the first count variables of the list (all but the last, x)
// and the x range over first..last; x repaired, the y ranges left to the
// caller.  0 or 1 on Break.
[[nodiscard]] int gr7_ranges(int32_t first, int32_t last, int count, double *ymins,
                             double *ymaxs, double *xmin, double *xmax);
bool gr7_any_y(int count, int32_t obs);
void gr7_widen(double *lo, double *hi);
void gr7_widen_all(int count, double *ymins, double *ymaxs);
void gr7_common_range(int count, double *ymins, double *ymaxs);

// The 25th, 50th and 75th percentiles of n values in increasing order,
// value(k) for k = 0..n-1; with weights, weight(k) is the weight of value k
// and counts(w) tells whether it counts, total the counted weights' sum.
// A percentile that falls on the boundary between two counted values is
// their weighted mean; unweighted, the plain mean.  1 when they cannot be
// computed (fewer than two values, no weight), else 0.
template <class Value, class Weight, class Counts>
int gr7_quartiles_walk(int32_t n, bool weighted, double total, Value value, Weight weight,
                       Counts counts, double q[3]) {
  if (n < 2) return 1;
  if (!weighted) total = n;
  if (total == 0) return 1;
  // The weighted walk continues from one target to the next.
  int32_t k = 0;
  double cum = 0, cur_v = 0, cur_w = 0, before = 0, prev_v = 0, prev_w = 0;
  bool have_cur = false, have_prev = false;
  for (int t = 0; t < 3; ++t) {
    const double target = total * (t + 1) / 4;
    if (!weighted) {
      const double whole = (double)(int32_t)target;
      const int32_t at = (int32_t)whole;
      q[t] = whole == target ? (value(at - 1) + value(at)) / 2 : value(at);
      continue;
    }
    while (!(have_cur && cum > target) && k < n) {
      const double w = weight(k);
      if (!counts(w)) {
        ++k;
        continue;
      }
      if (have_cur) prev_v = cur_v, prev_w = cur_w, have_prev = true;
      cur_v = value(k++), cur_w = w, before = cum;
      cum += w;
      have_cur = true;
    }
    q[t] = have_prev && before == target ? (cur_w * cur_v + prev_w * prev_v) / (cur_w + prev_w)
                                         : cur_v;
  }
  return 0;
}

// Quartiles of var over positions from..to of index (sorted by var,
// missing last) into q[0..2]; 1 when they cannot be computed.
int gr7_quartiles(int var, int index, int32_t from, int32_t to, double q[3]);
int gr7_five_num(int32_t from, int32_t to, int var, int index, Gr7FiveNum *five);
// The observations of first..last a summary of var sorted into index
// covers: those satisfying if (and not missing in missing_test): their
// sorted part's last position, then the summary.  0 or the Break code;
// five stays not computed when it cannot be.
[[nodiscard]] int gr7_summarise(int var, int index, int32_t first, int32_t last,
                                int missing_test, bool sorted, Gr7FiveNum *five);
[[nodiscard]] int gr7_quartile_cross(Gr7Panel *p, Gr7FiveNum *xfive, Gr7FiveNum *yfive);
void gr7_cross_lines(const Gr7Panel *p, const Gr7FiveNum *yfive, const Gr7FiveNum *xfive);
[[nodiscard]] int gr7_edge_box(Gr7Panel *p, bool along_x, Gr7FiveNum *five);
void gr7_line_oriented(int32_t a, int32_t b, int32_t c, int32_t d, bool along_x);
void gr7_five_log(Gr7FiveNum *dst, const Gr7FiveNum *five, bool log);
void gr7_log_pair(bool log, const double *lo, const double *hi, double *lo_out, double *hi_out);

// The scratch long variables of the older graph command: the visiting
// order of a panel and the orders inside the median bands.
extern int gr7_sort_var, gr7_band_var;
