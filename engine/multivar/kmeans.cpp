// The kmeans(#) action of _cluster: k groups around the centres held in the
// last k observations (the seeds), each pass assigning every selected
// observation to its nearest centre and moving the centres to the means or
// medians of their groups, written back into the seeds.  Scratch variables
// serve as the work arrays.
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/indexsort.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/varlist.h"
#include "engine/multivar/cluster.h"
#include "engine/multivar/measure.h"
#include "w/console.h"

namespace {

// One run.  list rows 1..n hold the selected observations, rows n+1..n+k
// the seeds; lwork and dwork are long and double work variables used as
// arrays indexed by row.
struct Kmeans {
  // param is the exponent of the Minkowski and power measures; the other measures ignore it.
  int k = 0, code = 0;
  double param = 0;
  bool binary = false;
  // Numbers of variables in the dataset, not pointers. group receives the result and is the new
  // variable the user keeps; the other three are scratch. A cell of any of them is reached through
  // the data_get and data_put calls.
  int group = 0, list = 0, lwork = 0, dwork = 0;
  // n counts the selected observations and N the whole dataset. The seeds are never selected, so n
  // + k <= N and both parts of list fit in one variable.
  int32_t n = 0, N = 0;
  int32_t p = 0;
  // Borrowed from parsed_varlist, which must stay unchanged while a run is in progress.
  const int32_t *vars = nullptr;
  std::vector<uint8_t> gbinary;  // Gower: the variable is 0/1
  std::vector<double> grange;    // Gower: its range
};

// Translates a row of list into an observation number. The work arrays are indexed by row or by
// group, the data by observation, so mixing the two reads the wrong cell.
int32_t obs_at(const Kmeans &km, int32_t row) { return data_getlong(km.list, row); }
double val(const Kmeans &km, int32_t j, int32_t row) {
  return data_getnum(km.vars[j], obs_at(km, row));
}

// The distance between the observation at row r and centre i.
double distance(const Kmeans &km, int32_t r, int i) {
  // Centres are ordinary observations: centre i lives in the seed at list row n + i, so val()
  // reads centres and members alike.
  const int32_t crow = km.n + i;
  const double p = km.p;
  if (km.binary) {
    // The fourfold table, with fractional counts because a centre holds a share between 0 and 1.
    // An observation value of 1 against a centre of 0.75 adds 0.75 to a and 0.25 to b. For such
    // centres the four always add up to p.
    double a = 0, b = 0, c = 0, d = 0;
    for (int32_t j = 0; j < km.p; ++j) {
      const double x = val(km, j, crow), y = val(km, j, r);
      if (y != 0) a += x, b += 1 - x;
      else c += x, d += 1 - x;
    }
    // Each measure is turned into a dissimilarity, smaller meaning closer. The early returns
    // settle the tables for which the formula would divide 0 by 0, so they must come before it.
    switch (km.code) {
      case MEAS_KULCZYNSKI:
        // d == p means that both sides are zero in every variable: identical, hence distance 0,
        // although a / (a + b) has no value there.
        if (d == p) return 0;
        if (a == 0) return 2.0;
        return 2 - a / (a + b) - a / (a + c);
      case MEAS_ANDERBERG:
        if (b + c == 0) return 0;
        // An empty margin makes one of the four ratios 0 / 0; the pair then gets 4, the largest
        // value the formula can give.
        if (a + b == 0 || a + c == 0 || d + c == 0 || d + b == 0) return 4.0;
        return 4 - (a / (a + b) + a / (a + c) + d / (d + c) + d / (d + b));
      case MEAS_HAMANN: return 1 - ((a + d) - (b + c)) / p;
      case MEAS_MATCHING: return 1 - (a + d) / p;
      case MEAS_JACCARD: return a + b + c == 0 ? 0 : 1 - a / (a + b + c);
      case MEAS_RUSSELL: return 1 - a / p;
      case MEAS_DICE: return d == p ? 0 : 1 - 2 * a / (2 * a + b + c);
      case MEAS_ANTIDICE: return d == p ? 0 : 1 - a / (a + 2 * (b + c));
      case MEAS_ROGERS: {
        const double m = a + d;
        return 1 - m / (m + 2 * (b + c));
      }
      case MEAS_SNEATH: {
        const double l = 2 * (a + d);
        return 1 - l / (l + b + c);
      }
      case MEAS_OCHIAI:
        if (d == p) return 0;
        if (a == 0) return 1.0;
        return 1 - a / math_sqrt((a + b) * (a + c));
      case MEAS_YULE:
        if (b + c == 0) return 0;
        if (a + d == 0) return 2.0;
        if (a * d - b * c == 0) return 1.0;
        return 1 - (a * d - b * c) / (a * d + b * c);
      case MEAS_GOWER2:
        if (b + c == 0) return 0;
        if (a * d == 0) return 1.0;
        return 1 - a * d / math_sqrt((a + b) * (a + c) * (d + b) * (d + c));
      default:  // Pearson
        if (b + c == 0) return 0;
        if (a + d == 0) return 2.0;
        // This also catches every empty margin. With a = 2, b = 1, c = d = 0 the factor d + c
        // under the root is 0, but a * d - b * c is 0 too, so 1.0 is returned before the division.
        if (a * d - b * c == 0) return 1.0;
        return 1 - (a * d - b * c) / math_sqrt((a + b) * (a + c) * (d + b) * (d + c));
    }
  }
  double s = 0;
  switch (km.code) {
    case MEAS_CORRELATION:
    case MEAS_ANGULAR: {
      double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
      for (int32_t j = 0; j < km.p; ++j) {
        const double x = val(km, j, crow), y = val(km, j, r);
        sx += x;
        sy += y;
        sxx += math_pow(x, 2);
        syy += math_pow(y, 2);
        sxy += x * y;
      }
      // The angular measure works on raw cross products, the correlation below on products about
      // the mean. Either one gives 1.0 when a side has no length or no variation, where the
      // quotient is undefined.
      if (km.code == MEAS_ANGULAR)
        return sxx == 0 || syy == 0 ? 1.0 : 1 - sxy / math_sqrt(sxx * syy);
      if (p * sxx == sx * sx || p * syy == sy * sy) return 1.0;
      return 1 - (sxy - sx * sy / p) / math_sqrt((sxx - sx * sx / p) * (syy - sy * sy / p));
    }
    case MEAS_LMINKOWSKI:
    case MEAS_LPOWER:
      for (int32_t j = 0; j < km.p; ++j)
        s += math_pow(math_abs(val(km, j, crow) - val(km, j, r)), km.param);
      // No root is taken here, nor for L2. Distances are only compared with each other, and for a
      // positive exponent the root would not change their order.
      return s;
    case MEAS_L1:
      for (int32_t j = 0; j < km.p; ++j) s += math_abs(val(km, j, crow) - val(km, j, r));
      return s;
    case MEAS_L2:
    case MEAS_L2SQUARED:
      for (int32_t j = 0; j < km.p; ++j) s += math_pow(val(km, j, crow) - val(km, j, r), 2);
      return s;
    case MEAS_LINFINITY:
      for (int32_t j = 0; j < km.p; ++j) {
        const double t = math_abs(val(km, j, crow) - val(km, j, r));
        if (t > s) s = t;
      }
      return s;
    case MEAS_CANBERRA:
      for (int32_t j = 0; j < km.p; ++j) {
        const double x = val(km, j, crow), y = val(km, j, r);
        // Skipping equal values also avoids 0 / 0 when both are zero.
        if (x != y) s += math_abs(x - y) / (math_abs(y) + math_abs(x));
      }
      return s;
    default:  // Gower
      for (int32_t j = 0; j < km.p; ++j) {
        const double x = val(km, j, crow), y = val(km, j, r);
        // Any centre other than 0 counts as 1 for a 0/1 variable: a centre of 0.3 differs from an
        // observation of 0 by 1 and from an observation of 1 by 0. A variable with zero range adds
        // nothing, yet still counts in the divisor p.
        if (km.gbinary[(size_t)j]) s += (x == 0 && y == 1) || (x != 0 && y == 0) ? 1 : 0;
        else if (km.grange[(size_t)j] != 0) s += math_abs(x - y) / km.grange[(size_t)j];
      }
      return s / p;
  }
}

// Exact comparison, variable by variable. assign() uses it to break ties and to choose which
// member may restart an empty group.
bool same_as_centre(const Kmeans &km, int32_t r, int i) {
  for (int32_t j = 0; j < km.p; ++j)
    if (val(km, j, r) != val(km, j, km.n + i)) return false;
  return true;
}

// One assignment pass with the repair of one empty group at a time; sets
// *changed when an observation moves.
int assign(Kmeans &km, bool *changed) {
  const int k = km.k;
  // Each round assigns all observations afresh. If a group ends up empty, its centre is replaced
  // and another round starts; the function succeeds only when every group has a member, which the
  // centre updates rely on.
  for (;;) {
    for (int j = 1; j <= k; ++j) {
      // lwork 1..k counts the members, lwork k+1..2k holds the row of each group's farthest member
      // and dwork 1..k its distance. Starting at -sys_missing lets the first member always
      // register. The arrays fit because n >= k and n + k <= N.
      data_putlong(km.lwork, j, 0);
      data_putlong(km.lwork, k + j, 0);
      data_putnum(km.dwork, j, -sys_missing);
    }
    for (int32_t r = 1; r <= km.n; ++r) {
      const int32_t obs = obs_at(km, r);
      const double cur = data_getnum(km.group, obs);
      int best = 0;
      double bestdist = sys_missing;
      for (int i = 1; i <= k; ++i) {
        if (poll_step()) return 1;
        const double d = distance(km, r, i);
        // On a tie the observation stays in its current group: with distance 4 to centres 1 and 2
        // and cur = 2, it first picks 1, then returns to 2. Otherwise a tied centre with exactly
        // its values wins, which matters for measures such as the angular one, where different
        // points can be at distance 0.
        if (d < bestdist) best = i, bestdist = d;
        else if (d == bestdist && i == cur) best = i;
        else if (d == bestdist && same_as_centre(km, r, i)) best = i;
      }
      // No centre within reach: a missing value among the variables.
      if (best == 0) return err_line("no missing values allowed in the clustering variables", 198);
      if (best != cur) {
        *changed = true;
        data_putnum(km.group, obs, best);
      }
      data_putlong(km.lwork, best, data_getlong(km.lwork, best) + 1);
      // The strict comparison keeps the first of several equally distant members.
      if (data_getnum(km.dwork, best) < bestdist) {
        data_putnum(km.dwork, best, bestdist);
        data_putlong(km.lwork, k + best, r);
      }
    }
    int empty = 0;
    // Only the first empty group is repaired per round, since moving one observation can change
    // the other groups.
    for (int j = 1; j <= k && !empty; ++j)
      if (data_getlong(km.lwork, j) == 0) empty = j;
    if (!empty) return 0;
    int from = 0;
    double farthest = -sys_missing;
    for (int i = 1; i <= k; ++i) {
      // A group with a single member cannot give it up without becoming empty itself.
      if (data_getlong(km.lwork, i) < 2) continue;
      const double d = data_getnum(km.dwork, i);
      // A member equal to its own centre is no use as a new centre, as it would only duplicate the
      // old one.
      if (d > farthest && !same_as_centre(km, data_getlong(km.lwork, k + i), i))
        from = i, farthest = d;
    }
    if (!from) return err_line("not enough unique observations", 198);
    // The chosen member's values become the centre of the empty group, reduced to 0 or 1 for a
    // binary measure.
    const int32_t r = data_getlong(km.lwork, k + from);
    for (int32_t j = 0; j < km.p; ++j) {
      const double v = val(km, j, r);
      data_putnum(km.vars[j], obs_at(km, km.n + empty), km.binary ? (v == 0 ? 0 : 1) : v);
    }
    // Group 0 matches no centre, so the old group cannot hold the observation on a tie. It also
    // makes the next round report a change, because the new group is at least 1; clearing the flag
    // below therefore loses nothing.
    data_putnum(km.group, obs_at(km, r), 0);
    *changed = false;
  }
}

// The biased exponent with the sign bit masked off, a cheap measure of magnitude: 1.0 gives 1023
// and -3.0 gives 1024. memcpy reads the bits without breaking the aliasing rules.
int exponent(double x) {
  uint64_t bits;
  memcpy(&bits, &x, 8);
  return (int)((bits >> 52) & 0x7ff);
}

// Centres by means, the group sums compensated (Neumaier's form).
int update_means(const Kmeans &km) {
  const int k = km.k;
  // One variable at a time, so that 2k cells of dwork are enough: the sums in 1..k and their
  // corrections in k+1..2k.
  for (int32_t j = 0; j < km.p; ++j) {
    for (int g = 1; g <= k; ++g) {
      data_putlong(km.lwork, g, 0);
      data_putnum(km.dwork, g, 0);
      data_putnum(km.dwork, k + g, 0);
    }
    for (int32_t r = 1; r <= km.n; ++r) {
      if (poll_step()) return 1;
      const int g = (int)data_getnum(km.group, obs_at(km, r));
      const double v = val(km, j, r), s = data_getnum(km.dwork, g);
      const double S = s + v;
      data_putnum(km.dwork, g, S);
      // Recovers what rounding lost in S, subtracting from the operand with the larger exponent.
      // With s = 1e16 and v = 1, S stays 1e16 and e is 1; the correction is added once, before
      // dividing by the count.
      const double e = exponent(s) >= exponent(v) ? (s - S) + v : (v - S) + s;
      data_putnum(km.dwork, k + g, data_getnum(km.dwork, k + g) + e);
      data_putlong(km.lwork, g, data_getlong(km.lwork, g) + 1);
    }
    for (int g = 1; g <= k; ++g) {
      const int32_t count = data_getlong(km.lwork, g);
      // assign() leaves no group empty, so this only guards the division.
      if (count < 1) return 9399;
      data_putnum(km.vars[j], obs_at(km, km.n + g),
                  (data_getnum(km.dwork, g) + data_getnum(km.dwork, k + g)) / count);
    }
  }
  return 0;
}

// Centres of the binary measures: the share of members whose value is not 0.
int update_binmeans(const Kmeans &km) {
  const int k = km.k;
  for (int32_t j = 0; j < km.p; ++j) {
    // Cells 1..k count the members, k+1..2k those with a value other than 0. Three such members
    // out of four give a centre of 0.75, the share that distance() splits between its counts.
    for (int g = 1; g <= 2 * k; ++g) data_putlong(km.lwork, g, 0);
    for (int32_t r = 1; r <= km.n; ++r) {
      if (poll_step()) return 1;
      const int g = (int)data_getnum(km.group, obs_at(km, r));
      data_putlong(km.lwork, g, data_getlong(km.lwork, g) + 1);
      if (val(km, j, r) != 0) data_putlong(km.lwork, k + g, data_getlong(km.lwork, k + g) + 1);
    }
    for (int g = 1; g <= k; ++g) {
      const int32_t count = data_getlong(km.lwork, g);
      if (count < 1) return 9386;
      data_putnum(km.vars[j], obs_at(km, km.n + g), (double)data_getlong(km.lwork, k + g) / count);
    }
  }
  return 0;
}

// Centres by medians: the members of each group walked in the order of the
// variable's values, the middle one (odd size) or the mean of the two
// middle ones (even size); with a binary measure 0, 1 or 0.5.
int update_medians(const Kmeans &km) {
  const int k = km.k;
  // The sizes sit at the end of lwork because rows 1..n are refilled with observation numbers for
  // each variable. Since n <= N - k the two never overlap.
  const int32_t base = km.N - k;  // lwork rows base+1..base+k: group sizes
  for (int g = 1; g <= k; ++g) data_putlong(km.lwork, base + g, 0);
  for (int32_t r = 1; r <= km.n; ++r) {
    const int g = (int)data_getnum(km.group, obs_at(km, r));
    data_putlong(km.lwork, base + g, data_getlong(km.lwork, base + g) + 1);
  }
  for (int32_t j = 0; j < km.p; ++j) {
    const int v = km.vars[j];
    int32_t placed = 0;
    if (km.binary) {
      // Two classes need no sort: zeros fill the array from the front, the rest from the back. For
      // values 0, 1, 0 lo ends at 2 and hi at 3, so placed is 2 + (4 - 3) = 3.
      int32_t lo = 0, hi = km.n + 1;
      for (int32_t r = 1; r <= km.n; ++r) {
        const int32_t obs = obs_at(km, r);
        if (data_getnum(v, obs) == 0) data_putlong(km.lwork, ++lo, obs);
        else data_putlong(km.lwork, --hi, obs);
      }
      placed = lo + (km.n + 1 - hi);
      if (placed != km.n) return 9387;
    } else {
      for (int32_t r = 1; r <= km.n; ++r) data_putlong(km.lwork, ++placed, obs_at(km, r));
      if (placed != km.n) return 9390;
      if (int rc = sort_index_byvar(v, km.lwork, 1, km.n)) return cmd_said(rc);
    }
    // During the walk the centre's own cell counts the members of its group met so far; the median
    // replaces the count afterwards.
    for (int g = 1; g <= k; ++g) data_putnum(v, obs_at(km, km.n + g), 0);
    for (int32_t r = 1; r <= km.n; ++r) {
      if (poll_step()) return 1;
      const int32_t obs = data_getlong(km.lwork, r);
      const int g = (int)data_getnum(km.group, obs);
      const int32_t crow_obs = obs_at(km, km.n + g);
      const int32_t l = (int32_t)data_getnum(v, crow_obs) + 1;
      // m is the rank of the upper middle member: 3 for a group of 5 and also for a group of 4,
      // whose lower middle is rank 2. The stored count stops at m, so later members are skipped.
      const int32_t m = data_getlong(km.lwork, base + g) / 2 + 1;
      if (l > m) continue;
      data_putnum(v, crow_obs, l);
      if (l == m) data_putnum(km.dwork, k + g, data_getnum(v, obs));
      else if (l == m - 1) data_putnum(km.dwork, g, data_getnum(v, obs));
    }
    for (int g = 1; g <= k; ++g) {
      const int32_t size = data_getlong(km.lwork, base + g);
      const double lower = data_getnum(km.dwork, g), upper = data_getnum(km.dwork, k + g);
      double c;
      // An odd group uses only upper; lower may be left over from earlier work when the group has
      // one member. Halving the difference rather than the sum keeps two very large values from
      // overflowing.
      if (size % 2) c = km.binary ? (upper == 0 ? 0 : 1) : upper;
      else if (!km.binary) c = lower + (upper - lower) / 2;
      else c = lower == 0 && upper == 0 ? 0 : (lower != 0 && upper != 0 ? 1 : 0.5);
      data_putnum(v, obs_at(km, km.n + g), c);
    }
  }
  return 0;
}

// Checks the options, sets up the work variables and the row list, then alternates assign() with a
// centre update. The seeds are overwritten in place, so the last k observations end up holding the
// final centres.
int kmeans_run(Kmeans &km) {
  char name[40];
  if (!opt_string("generate", 3, name, 33, 1)) return 9701;
  if (!name[0]) return err_line("generate() option required", 198);
  const bool means = opt_switch("means", 5, 0) == 1;
  const bool medians = opt_switch("medians", 7, 0) == 1;
  if (means && medians) return err_line("cannot specify both means and medians", 198);
  if (!means && !medians) return err_line("one of means or medians is required", 198);
  const int iterate = opt_int("iterate", 4, 10000);
  if (iterate < 1) return err_line("iterate() must be positive integer", 198);
  if (int rc = opt_finish()) return rc;
  km.N = dataset.N;
  if (km.k > km.N) return err_line("k must be <= to the number of selected observations", 198);
  // A selected seed would be a member and a centre at once, and its values would change under the
  // computation. The check also guarantees the n + k <= N on which the work arrays depend.
  for (int32_t i = km.N - km.k + 1; i <= km.N; ++i)
    if (cmd_touse(i)) {
      (void)err_line("the last k observations are used as cluster centers", 198);
      return err_line("and may not be selected for clustering", 198);
    }
  if (int rc = var_add(name, TYPE_LONG)) return rc;
  // The variable just added is the last one, so its number has to be taken before the scratch
  // variables are added.
  km.group = var_table.count;
  km.list = var_add_delete(TYPE_LONG, true);
  km.lwork = var_add_delete(TYPE_LONG, true);
  km.dwork = var_add_delete(TYPE_DOUBLE, true);
  // A negative result is an error code with its sign reversed.
  for (int s : {km.list, km.lwork, km.dwork})
    if (s < 0) return -s;
  km.p = parsed_varlist.count;
  km.vars = parsed_varlist.vars.data();
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (cmd_touse(i)) data_putlong(km.list, ++km.n, i);
  }
  for (int i = 1; i <= km.k; ++i) data_putlong(km.list, km.n + i, km.N - km.k + i);
  // With n >= k the dataset has at least 2k observations, the length the per-group halves of lwork
  // and dwork need.
  if (km.n < km.k) return err_line("k must be <= to the number of selected observations", 198);
  // Only the seeds are checked here; missing values among the selected observations come to light
  // in assign(), when no centre is near enough.
  for (int i = 1; i <= km.k; ++i)
    for (int32_t j = 0; j < km.p; ++j)
      if (is_missing(val(km, j, km.n + i)))
        return err_line("no missing values allowed in the k seed observations", 198);
  // Missing equals no group number, so the first pass counts every observation as moved.
  // Observations outside the selection keep the missing value.
  for (int32_t i = 1; i <= km.N; ++i) data_putnum(km.group, i, sys_missing);
  // Ranges come from the selected observations alone, not from the seeds, and stay fixed for all
  // passes.
  if (km.code == MEAS_GOWER)
    for (int32_t j = 0; j < km.p; ++j) {
      double lo = 0, hi = 0;
      bool bin = true;
      for (int32_t r = 1; r <= km.n; ++r) {
        const double x = val(km, j, r);
        if (x != 0 && x != 1) bin = false;
        if (r == 1 || x < lo) lo = x;
        if (r == 1 || x > hi) hi = x;
      }
      km.gbinary[(size_t)j] = bin;
      km.grange[(size_t)j] = bin ? 1.0 : math_abs(hi - lo);
    }
  bool changed = true;
  // Stops after a pass that moves nothing, or after iterate passes. The centres are still updated
  // in the last pass, so they always match the final groups.
  for (int pass = 1; pass <= iterate && changed; ++pass) {
    if (poll_step()) return 1;
    changed = false;
    if (int rc = assign(km, &changed)) return rc;
    const int rc = medians ? update_medians(km) : km.binary ? update_binmeans(km) : update_means(km);
    if (rc) return rc;
  }
  // Reached only when all passes succeeded; every error return above leaves this function without
  // touching the count.
  cmd_state.nvars_visible = km.group;
  data_touch();
  return break_pending ? 1 : 0;
}

}  // namespace

int clus_kmeans(int k, int code, double param) {
  // The engine needs at least one group.
  if (k < 1) return err_line("kmeans() must be a positive integer", 198);
  if (code < 1 || code > 24) return 9389;
  Kmeans km;
  km.k = k;
  km.code = code;
  km.param = param;
  km.binary = meas_is_binary(code);
  // Only the Gower branch of distance() reads these two vectors, so they are sized for that
  // measure alone, one entry per variable.
  if (code == MEAS_GOWER) {
    try {
      km.gbinary.assign((size_t)parsed_varlist.count, 0);
      km.grange.assign((size_t)parsed_varlist.count, 0.0);
    } catch (const std::bad_alloc &) {
      return err_report(909);
    }
  }
  return kmeans_run(km);
}
