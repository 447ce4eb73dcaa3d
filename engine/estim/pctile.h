// Percentiles of one variable over the observations a command selected:
// the default and the interpolating definition of unweighted data, and the
// definition by cumulative weights.
#pragma once
#include <cstdint>

// Replaces each of the count requested values (non-decreasing, strictly
// between 0 and scale) by that percentile of var.  Rows 1..n of the long
// variable index hold the selected observations sorted by var.  With the
// command's weights the cumulative-weight rule applies (the weights read
// again from the weight expression, total the weight of the selection);
// else altdef chooses the interpolating definition.  0; 1 on Break; a
// weight error's code (printed) when a weight now reads as invalid.
[[nodiscard]] int pctile_values(int var, int index, int32_t n, bool altdef, double scale,
                                double total, int count, double *values);

// The _pctile command: chosen percentiles of one variable (or the cut
// points of nquantiles() groups) into r(r1), r(r2), ... and the numbered
// result slots 1 to 20.
[[nodiscard]] int pctile_cmd();
// 0 when each of the count values lies strictly between 0 and 100 and none
// is below the one before; else the message and 198.
[[nodiscard]] int pctile_check_list(int count, const double *values);
// Selection, total weight, sort and the results of the count requested
// values on the scale given.
[[nodiscard]] int pctile_compute(bool altdef, double scale, int count, double *values);
