// The hierarchical engine of _cluster and _clustermat: the dissimilarity of
// every pair of selected observations (from the data or a matrix) in a
// packed triangle, then n - 1 merges of the closest pair by the direct
// method, the dendrogram order kept in the result variables and updated in
// place.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/multivar/cluster.h"
#include "engine/multivar/dissim.h"
#include "engine/multivar/measure.h"
#include "w/console.h"

namespace {

// Tag shared by the creation and the deletion of the triangle in hclust_run; the deletion works by
// type, not by pointer.
constexpr int CLUSTER_MATRIX_TYPE = 35;

// One run: the result variables, the scratch variables (the position map
// and the cluster sizes, both long) and the triangle, whose element (i, j),
// i > j, lies at index (i - 1)(i - 2)/2 + j - 1 after the 8-byte head.
struct Hclust {
  int idvar = 0, ordvar = 0, hgtvar = 0, phtvar = 0;
  // Both are indexed 1..n, not by observation: map gives the observation at a position, size the
  // members of a cluster, 0 once it has been merged into another.
  int map = 0, size = 0;
  int32_t n = 0;
  // Points into the stored object, which owns the memory, and is dead once hclust_run deletes that
  // type.
  double *tri = nullptr;
};

// Takes the pair in either order, but i and j must differ: (4, 2) gives 3 * 2 / 2 + 1 = 4, while
// (3, 3) would give 3, the element of (4, 1).
double &tri_at(const Hclust &h, int32_t i, int32_t j) {
  if (i < j) std::swap(i, j);
  return h.tri[((int64_t)(i - 1) * (i - 2)) / 2 + j - 1];
}
int32_t obs_of(const Hclust &h, int32_t pos) { return data_getlong(h.map, pos); }
int32_t size_of(const Hclust &h, int32_t c) { return data_getlong(h.size, c); }

// The measure between the observations a and b over the variables, as a
// dissimilarity: similarities (special cases included) are stored as 1 - s.
double pair_value(int code, double param, int32_t a, int32_t b, const std::vector<uint8_t> &gbin,
                  const std::vector<double> &glo, const std::vector<double> &ghi) {
  const int32_t K = parsed_varlist.count;
  const int32_t *v = parsed_varlist.vars.data();
  auto x_of = [&](int32_t k) { return data_getnum(v[k], a); };
  auto y_of = [&](int32_t k) { return data_getnum(v[k], b); };
  double s = 0;
  if (meas_is_binary(code)) {
    int32_t A = 0, B = 0, C = 0;
    for (int32_t k = 0; k < K; ++k) {
      const bool x = x_of(k) != 0, y = y_of(k) != 0;
      A += x && y;
      B += x && !y;
      C += !x && y;
    }
    DissimCounts t;
    // With K = 5, x = 1 1 0 0 1 and y = 1 0 1 0 1, the counts are a = 2, b = 1, c = 1, d = 1, so P
    // = 3, Q = 3 and M = 3.
    t.a = A, t.b = B, t.c = C, t.d = K - A - B - C;
    t.P = A + B, t.Q = A + C, t.M = t.a + t.d;
    return 1 - dissim_coefficient(code, t, K);
  }
  switch (code) {
    case MEAS_CORRELATION:
    case MEAS_ANGULAR: {
      double mx = 0, my = 0;
      // The angular measure skips the centring: with both means left at 0 the same sums give the
      // cosine instead of the correlation.
      if (code == MEAS_CORRELATION) {
        for (int32_t k = 0; k < K; ++k) mx += x_of(k), my += y_of(k);
        mx /= K, my /= K;
      }
      double sx = 0, sy = 0, sxy = 0;
      for (int32_t k = 0; k < K; ++k) {
        const double x = x_of(k) - mx, y = y_of(k) - my;
        sx += x * x, sy += y * y, sxy += x * y;
      }
      // This must come before the product test, which is also true when both sums are 0: two
      // degenerate observations are at distance 0, one against a varying one at 1.
      if (sx == 0 && sy == 0) return 0;
      if (sx * sy == 0) return 1;
      return 1 - sxy / math_sqrt(sx * sy);
    }
    // A sum that reached the missing values is returned as it is, before
    // any root, for the caller to work out again.
    case MEAS_LMINKOWSKI:
    case MEAS_LPOWER:
      for (int32_t k = 0; k < K; ++k) s += math_pow(math_abs(x_of(k) - y_of(k)), param);
      return code == MEAS_LMINKOWSKI && s < sys_missing ? math_pow(s, 1.0 / param) : s;
    case MEAS_L1:
      for (int32_t k = 0; k < K; ++k) s += math_abs(x_of(k) - y_of(k));
      return s;
    case MEAS_L2:
    case MEAS_L2SQUARED:
      for (int32_t k = 0; k < K; ++k) s += math_pow(x_of(k) - y_of(k), 2);
      return code == MEAS_L2 && s < sys_missing ? math_sqrt(s) : s;
    case MEAS_LINFINITY:
      for (int32_t k = 0; k < K; ++k)
        if (math_abs(x_of(k) - y_of(k)) > s) s = math_abs(x_of(k) - y_of(k));
      return s;
    case MEAS_CANBERRA:
      for (int32_t k = 0; k < K; ++k) {
        const double x = x_of(k), y = y_of(k);
        // Equal values are skipped because two zeros would divide 0 by 0; unequal ones cannot both
        // be zero. For 1 and 3 the term is 2 / 4 = 0.5.
        if (x != y) s += math_abs(x - y) / (math_abs(x) + math_abs(y));
      }
      return s;
    default:  // Gower: a the later position's observation, b the earlier
      for (int32_t k = 0; k < K; ++k) {
        const double x = x_of(k), y = y_of(k);
        // A 0/1 variable counts mismatches. With missing values the order matters: x missing
        // against y = 0 adds 1, x = 0 against y missing adds 0.
        if (gbin[(size_t)k]) s += (x == 0 && y == 1) || (x != 0 && y == 0) ? 1 : 0;
        else if (ghi[(size_t)k] != glo[(size_t)k])
          s += math_abs(x - y) / (ghi[(size_t)k] - glo[(size_t)k]);
      }
      // The divisor is the number of variables, including constant ones, which add nothing to the
      // sum.
      return s / K;
  }
}

int dissim_data(const Hclust &h, int code, double param) {
  if (code < 1 || code > 24) return 9385;
  std::vector<uint8_t> gbin;
  std::vector<double> glo, ghi;
  if (code == MEAS_GOWER) {
    const size_t K = (size_t)parsed_varlist.count;
    try {
      gbin.assign(K, 1);
      // The extremes start at opposite ends so that the first ordinary value replaces both.
      glo.assign(K, sys_missing);
      ghi.assign(K, -sys_missing);
    } catch (const std::bad_alloc &) {
      return err_report(909);
    }
    for (size_t k = 0; k < K; ++k)
      for (int32_t pos = 1; pos <= h.n; ++pos) {
        const double x = data_getnum(parsed_varlist.vars[k], obs_of(h, pos));
        // A variable keeps its 0/1 status while its values are 0, 1 or missing; a single other
        // value makes it range-scaled in pair_value.
        if (!(x == 0 || x == 1 || is_missing(x))) gbin[k] = 0;
        if (x > ghi[k]) ghi[k] = x;
        if (x < glo[k]) glo[k] = x;
      }
  }
  if (code == MEAS_LMINKOWSKI || code == MEAS_LPOWER) {
    if (param < 1.0) return err_line("L() argument must be >= 1", 198);
  }
  const bool lfamily = meas_is_lfamily(code);
  for (int32_t i = 2; i <= h.n; ++i)
    for (int32_t j = 1; j < i; ++j) {
      if (poll_step()) return 1;
      double &t = tri_at(h, i, j);
      const int32_t a = obs_of(h, i), b = obs_of(h, j);
      t = pair_value(code, param, a, b, gbin, glo, ghi);
      // Only an L-family sum that reached the missing values goes on, to be replaced in the
      // triangle through &t.
      if (!lfamily || t < sys_missing) continue;
      auto pair = [a, b](int32_t k, double &x, double &y) {
        x = data_getnum(parsed_varlist.vars[(size_t)k], a);
        y = data_getnum(parsed_varlist.vars[(size_t)k], b);
      };
      if (int rc = meas_l_overflow(code, param, parsed_varlist.count, pair, &t)) return rc;
    }
  return 0;
}

int dissim_matrix(const Hclust &h, const char *name) {
  MatrixView m;
  mat_cur_type = MAT_USER_TYPE;
  if (int rc = mat_find_checked(name, &m)) return rc;
  // Rows and columns go by position among the selected observations, so the column count must
  // equal n; rows beyond n are ignored.
  if (m.cols != h.n || h.n == 0 || m.rows < m.cols) return err_report(503);
  for (int32_t i = 2; i <= h.n; ++i)
    for (int32_t j = 1; j < i; ++j) {
      // Only the part below the diagonal is read, with zero-based indices; the diagonal and the
      // upper part are neither used nor compared.
      const double x = mat_el(&m, i - 1, j - 1);
      if (is_missing(x)) return err_report(504);
      tri_at(h, i, j) = x;
    }
  return 0;
}

// What one position holds in the result variables.
struct Slot {
  // While link merges, hgt and pht describe the join between this position and the one before it;
  // its last pass shifts them to the join with the one after.
  double item, hgt, pht;
};
Slot slot_get(const Hclust &h, int32_t pos) {
  const int32_t obs = obs_of(h, pos);
  return {data_getnum(h.ordvar, obs), data_getnum(h.hgtvar, obs), data_getnum(h.phtvar, obs)};
}
void slot_put(const Hclust &h, int32_t pos, const Slot &s) {
  const int32_t obs = obs_of(h, pos);
  data_putnum(h.ordvar, obs, s.item);
  data_putnum(h.hgtvar, obs, s.hgt);
  data_putnum(h.phtvar, obs, s.pht);
}

// Lance-Williams update: the distance from cluster k to the union of r and t, from the two old
// distances, the sizes before the merge and the merge height h. Cases 1 to 7 are average,
// complete, single, median, weighted average, centroid and Ward linkage.
double linkage_value(int linkage, double drk, double dtk, double nr, double nt, double nk,
                     double h) {
  const double wr = nr / (nr + nt), wt = nt / (nr + nt);
  switch (linkage) {
    case 1: return wr * drk + wt * dtk;
    case 2: return drk > dtk ? drk : dtk;
    case 3: return drk < dtk ? drk : dtk;
    case 4: return drk / 2 + dtk / 2 - h / 4;
    case 5: return drk / 2 + dtk / 2;
    // This can fall below h: with equal sizes and all three distances 4 it gives 4 - 4 / 4 = 3.
    // Such a drop is what link detects as a reversal.
    case 6: return wr * drk + wt * dtk - wr * wt * h;
    default: return ((nr + nk) * drk + (nt + nk) * dtk - nk * h) / (nr + nt + nk);
  }
}

int link(const Hclust &h, int linkage) {
  if (linkage < 1 || linkage > 7) return 9400;
  const int32_t n = h.n;
  bool reversal = false;
  // Starts below every height, so the first merge cannot count as a reversal.
  double prev = -sys_missing;
  std::vector<Slot> hold;
  for (int32_t step = 1; step < n; ++step) {
    int32_t r = 0, t = 0;
    double best = sys_missing;
    for (int32_t i = 2; i <= n; ++i) {
      if (poll_step()) return 1;
      if (size_of(h, i) <= 0) continue;
      // The strict comparison keeps the first pair found on a tie, so the scan order decides the
      // tree: (2, 1) wins over an equal (3, 1). It also makes r the smaller number.
      for (int32_t j = 1; j < i; ++j)
        if (size_of(h, j) > 0 && tri_at(h, i, j) < best) best = tri_at(h, i, j), r = j, t = i;
    }
    // Every remaining pair at or above missing: the other joins stay missing.
    if (!t) break;
    if (best < prev) reversal = true;
    prev = best;
    int32_t pr = 0, pt = 0;
    // A cluster is named by its smallest item, which stays first in its block. Blocks stay ordered
    // by that item, so t's block lies to the right of r's.
    for (int32_t pos = 1; pos <= n && (!pr || !pt); ++pos) {
      const double item = data_getnum(h.ordvar, obs_of(h, pos));
      if (item == r) pr = pos;
      else if (item == t) pt = pos;
    }
    // The join is written on the first slot of t's block before the move, so that it travels with
    // the block.
    Slot st = slot_get(h, pt);
    st.hgt = best;
    st.pht = step;
    slot_put(h, pt, st);
    const int32_t nr = size_of(h, r), nt = size_of(h, t);
    const int32_t dest = pr + nr;
    // Brings t's block directly behind r's. With pr = 1, nr = 2, pt = 5 and nt = 2, slots 3 and 4
    // move to 5 and 6, and the held pair goes into 3 and 4.
    if (pt != dest) {
      hold.resize((size_t)nt);
      for (int32_t q = 0; q < nt; ++q) hold[(size_t)q] = slot_get(h, pt + q);
      // Runs downwards because source and target can overlap; upwards, it would overwrite slots
      // not yet copied.
      for (int32_t q = pt - 1; q >= dest; --q) slot_put(h, q + nt, slot_get(h, q));
      for (int32_t q = 0; q < nt; ++q) slot_put(h, dest + q, hold[(size_t)q]);
    }
    // The union takes over r's entries. Retired clusters are updated too, without effect, since
    // the search skips size 0.
    for (int32_t k = 1; k <= n; ++k) {
      if (k == r || k == t) continue;
      tri_at(h, r, k) = linkage_value(linkage, tri_at(h, r, k), tri_at(h, t, k), nr, nt,
                                      size_of(h, k), best);
    }
    data_putlong(h.size, r, nr + nt);
    data_putlong(h.size, t, 0);
  }
  // Going upwards, each position reads its successor before that one is changed. Heights (missing,
  // 0.5, 1.2) become (0.5, 1.2, missing). The merge steps are kept only if some merge was lower
  // than the one before.
  for (int32_t pos = 1; pos <= n; ++pos) {
    if (poll_step()) return 1;
    Slot s = slot_get(h, pos);
    if (pos < n) {
      const Slot next = slot_get(h, pos + 1);
      s.hgt = next.hgt;
      s.pht = reversal ? next.pht : sys_missing;
    } else {
      s.hgt = s.pht = sys_missing;
    }
    slot_put(h, pos, s);
  }
  return 0;
}

int build(Hclust &h, int code, double param, int linkage, const char *dmatrix) {
  if (int rc = code ? dissim_data(h, code, param) : dissim_matrix(h, dmatrix)) return rc;
  if (int rc = link(h, linkage)) return rc;
  // These codes were stored as 1 - s, so the heights go back to similarities: 0.25 becomes 0.75.
  // The last position has no join and is left out.
  if (code >= 1 && code <= 16)
    for (int32_t pos = 1; pos < h.n; ++pos) {
      const int32_t obs = obs_of(h, pos);
      const double x = data_getnum(h.hgtvar, obs);
      if (!is_missing(x)) data_putnum(h.hgtvar, obs, 1 - x);
    }
  // Counts the selected observations in dataset order, as hclust_run did for the map, so the items
  // in ordvar refer to these numbers.
  int32_t id = 0;
  for (int32_t i = 1; i <= dataset.N; ++i) {
    if (poll_step()) return 1;
    const bool in = i >= obs_range.first && i <= obs_range.last && cmd_touse(i);
    data_putnum(h.idvar, i, in ? ++id : sys_missing);
  }
  return 0;
}

}  // namespace

int hclust_run(int code, double param, int linkage, const char *dmatrix) {
  static constexpr ClusNameOption opts[] = {
      {"idvar", 5}, {"ordvar", 6}, {"hgtvar", 6}, {"phtvar", 6}};
  char names[4][40];
  if (int rc = clus_name_options(opts, 4, names)) return rc;
  if (int rc = opt_finish()) return rc;
  Hclust h;
  if (int rc = var_add(names[0], TYPE_LONG)) return rc;
  h.idvar = var_table.count;
  if (int rc = var_add(names[1], TYPE_LONG)) return rc;
  h.ordvar = var_table.count;
  // The height variable is created last of the four, out of option order, because its index later
  // sets the number of visible variables.
  if (int rc = var_add(names[3], TYPE_LONG)) return rc;
  h.phtvar = var_table.count;
  if (int rc = var_add(names[2], TYPE_DOUBLE)) return rc;
  h.hgtvar = var_table.count;
  h.size = var_add_delete(TYPE_LONG, true);
  h.map = var_add_delete(TYPE_LONG, true);
  for (int s : {h.size, h.map})
    if (s < 0) return -s;
  for (int32_t i = 1; i <= dataset.N; ++i) {
    if (poll_step()) return 1;
    data_putnum(h.hgtvar, i, sys_missing);
    data_putnum(h.phtvar, i, sys_missing);
    if (i < obs_range.first || i > obs_range.last || !cmd_touse(i)) {
      data_putnum(h.ordvar, i, sys_missing);
      continue;
    }
    // The starting order is the identity: each selected observation is its own cluster, and its
    // item number equals its position.
    data_putnum(h.ordvar, i, ++h.n);
    data_putlong(h.map, h.n, i);
  }
  if (h.n == 0) return (void)err_report(2000), 2000;  // the message passes as 0
  for (int32_t c = 1; c <= h.n; ++c) data_putlong(h.size, c, 1);
  // Four observations have 6 pairs and need 8 + 48 = 56 bytes. The sum is done in 64 bits so that
  // it can be checked before the cast to 32.
  const int64_t bytes = 8 + 8 * (((int64_t)h.n * (h.n - 1)) / 2);
  if (bytes > (int64_t)UINT32_MAX) return err_report(950);
  void *obj = obj_create("ClusterMatrix", CLUSTER_MATRIX_TYPE, h.n, (uint32_t)bytes);
  if (!obj) return 950;
  h.tri = reinterpret_cast<double *>(static_cast<char *>(obj) + 8);
  const int rc = build(h, code, param, linkage, dmatrix);
  // Runs before rc is looked at, so the triangle is released after an error or Break as well.
  obj_delete_type(CLUSTER_MATRIX_TYPE);
  if (rc) return rc;
  cmd_state.nvars_visible = h.hgtvar;
  data_touch();
  return break_pending ? 1 : 0;
}
