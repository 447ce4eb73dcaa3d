// Weighted quartiles, adjacent values and the vertical box plot of the
// older graph engine's box style.
#include "graphics/export/gr7boxsum.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/interp/cmdparse.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/export/gr7ranges.h"
#include "graphics/export/gr7share.h"
#include "w/console.h"

namespace {

// Summarises one variable over a run of observations and draws the result. sorted_values gathers
// the values with their weights in increasing order, quartiles_of hands them to
// gr7_quartiles_walk, and gr7_obs_five_num then searches the same sorted list for the adjacent
// values. gr7_box_vertical stands apart: it turns a finished summary into rows and lines.
struct Pos {
  double v, w;  // w 0 for an observation whose weight does not count
};

// The values of var over first..last that pass if, in increasing order.
int sorted_values(int var, int32_t first, int32_t last, std::vector<Pos> *out) {
  out->clear();
  for (int32_t i = first; i <= last; ++i) {
    if (poll_step()) return -1;
    if (!gr7_obs_if(i)) continue;
    const double v = data_getnum(var, i);
    if (is_missing(v)) continue;
    double w;
    // The value stays in the list with weight 0; the searches for adjacent values pass over it
    // when weights are given.
    if (!gr7_obs_weight(i, &w)) w = 0;
    out->push_back({v, w});
  }
  std::stable_sort(out->begin(), out->end(), [](const Pos &a, const Pos &b) { return a.v < b.v; });
  return 0;
}

int quartiles_of(const std::vector<Pos> &x, double q[3]) {
  const bool weighted = weight_spec.given != 0;
  double total = 0;
  for (const Pos &p : x) total += p.w;
  return gr7_quartiles_walk(
      (int32_t)x.size(), weighted, total, [&](int32_t k) { return x[(size_t)k].v; },
      [&](int32_t k) { return x[(size_t)k].w; }, [](double w) { return w > 0; }, q);
}

}  // namespace

int gr7_obs_quartiles(int var, int32_t first, int32_t last, double q[3]) {
  std::vector<Pos> x;
  if (sorted_values(var, first, last, &x)) return -1;
  return quartiles_of(x, q);
}

int gr7_obs_five_num(int var, int32_t first, int32_t last, Gr7FiveNum *five) {
  std::vector<Pos> x;
  if (sorted_values(var, first, last, &x)) return -1;
  double q[3];
  // On a nonzero code five is left unset. The early return also keeps x.front() below from meeting
  // an empty list.
  if (int rc = quartiles_of(x, q)) return rc;
  const bool weighted = weight_spec.given != 0;
  // Quartiles of 10, 20 and 30 put the fences at -20 and 60; with 55 and 70 as the top values, the
  // upper adjacent value is 55.
  const double iqr = q[2] - q[0], lo = q[0] - 1.5 * iqr, hi = q[2] + 1.5 * iqr;
  five->v[1] = q[0], five->v[2] = q[1], five->v[3] = q[2];
  five->v[4] = five->v[0] = x.front().v;
  for (size_t k = x.size(); k-- > 0;)
    if ((!weighted || x[k].w > 0) && !(x[k].v > hi)) {
      five->v[4] = x[k].v;
      break;
    }
  for (size_t k = 0; k < x.size(); ++k)
    if ((!weighted || x[k].w > 0) && !(x[k].v < lo)) {
      five->v[0] = x[k].v;
      break;
    }
  return 0;
}

void gr7_box_vertical(const Gr7FiveNum *five, int32_t col0, int32_t col1, double slope,
                      double icpt) {
  int32_t at[5];
  for (int k = 0; k < 5; ++k) {
    const double p = std::trunc(slope * five->v[k] + icpt);
    // NaN fails p == p, and converting a double outside the int32 range is undefined, so both
    // cases take row 0.
    at[k] = p == p && p > -2147483648.0 && p < 2147483647.0 ? (int32_t)p : 0;
  }
  const int32_t la = at[0], q1 = at[1], md = at[2], q3 = at[3], ua = at[4];
  // The caps reach a quarter width either side of the middle: columns 100 to 140 give caps from
  // 110 to 130.
  const int32_t r = col1, q = col0, c = q / 2 + r / 2, d = (r - q) / 4;
  // Each line from (column, row) to (column, row).
  auto line = [](int32_t a, int32_t b, int32_t e, int32_t f) { gr7_line(b, a, f, e); };
  line(c - d, la, c + d, la);
  line(c, la, c, q1);
  line(r, q1, r, q3);
  line(r, q3, q, q3);
  line(q, q3, q, q1);
  line(q, q1, r, q1);
  line(q, md, r, md);
  line(c, q3, c, ua);
  line(c - d, ua, c + d, ua);
}
