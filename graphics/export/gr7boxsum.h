// Box-plot summaries of the older graph engine: the weighted quartiles and
// adjacent values of one variable over a run of observations, and the box
// plot drawn from them across a strip of the page.
#pragma once
#include <cstdint>

#include "graphics/export/gr7ranges.h"

// The 25th, 50th and 75th percentiles of var over first..last (those
// passing if, with a value; with weights only 0 < w < missing counts).
// 1 when they cannot be computed (fewer than two values, no weight), -1 on
// Break, else 0.
[[nodiscard]] int gr7_obs_quartiles(int var, int32_t first, int32_t last, double q[3]);
// The summary with the adjacent values inside the fences 1.5 box lengths
// out; the same answers as gr7_quartiles.
[[nodiscard]] int gr7_obs_five_num(int var, int32_t first, int32_t last, Gr7FiveNum *five);
// The nine lines of a vertical box plot between columns col0 and col1, each
// value at the row slope × v + icpt.
void gr7_box_vertical(const Gr7FiveNum *five, int32_t col0, int32_t col1, double slope,
                      double icpt);
