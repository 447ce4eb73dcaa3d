// Axis scaling: nice ranges of round numbers for axes, the search the older
// graph engine uses (nicenum_ticks) and the one behind `_natscale`, `gdi
// natscale` and the time-series scale (natscale_compute).
#pragma once
#include <cstdint>

struct NiceCandidate {
  double lo, hi, step, score;
  int32_t count;  // ticks: the range spans count - 1 steps
};

// Fills lo, hi and step of a candidate whose count is set.
void nice_range(double datalo, double datahi, NiceCandidate *c, double eps);
// The count of the chosen candidate; 0 (all results 0) when none fits.
// With datalo not below datahi, or a range that is not finite: lo = hi =
// datalo, step 0, count 1.
int32_t nicenum_ticks(double datalo, double datahi, int32_t n, double *lo, double *hi,
                      double *step);
// The count of the chosen candidate; -1 (nothing stored) when the data
// range is not finite.
int32_t natscale_compute(double datalo, double datahi, int32_t n, double *lo, double *hi,
                         double *step);

// The `_natscale` command: min max n into r(n), r(min), r(max), r(delta).
[[nodiscard]] int natscale_cmd();
