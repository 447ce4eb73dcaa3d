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
