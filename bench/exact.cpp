// quietly _exact_msa y x1 x2 [fw=w], group(g) condvars(x1) over 24
// observations with weights 1 to 5 in four strata (partial sums growing to
// about 10^6 per stage), run through the dispatcher, beside its floor: the
// same enumeration written plainly, one std::unordered_map per stage keyed
// on the rounded statistics and the stratum count, children pruned by the
// same feasibility test.  Counters: ms of each, "ratio" = command / floor,
// the largest stage and the peak resident memory (MB) after the command.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "bench/data_area.h"
#include "bench/timing.h"
#include "engine/core/cells.h"
#include "engine/core/variables.h"
#include "engine/estim/exact.h"
#include "engine/expr/distrib.h"
#include "engine/interp/cmdparse.h"

namespace {

// Builds a small weighted dataset from fixed formulas, runs the command on it and then a plain
// enumeration of the same problem. The floor takes its values straight from the formulas, while
// the engine helpers it calls are given variable numbers, so both must describe the same data. It
// goes through the observations in order, expanding each partial sum into its feasible children
// and merging those with equal keys, and holds only two stages at a time.
constexpr int32_t OBS = 24, GSIZE = 6;

double y_of(int i) { return (i * 5) % 7 < 3; }
double w_of(int i) { return 1 + (i * 7) % 5; }
double x1_of(int i) { return (i * 3) % 4 < 2; }
double x2_of(int i) { return std::fmod((double)i * i * 37, 997) + i / 8.0; }
// Strata count from 0 here, for indexing the arrays: observations 1 to 6 give 0 and 24 gives 3.
// make_data stores the number plus 1.
int g_of(int i) { return (i - 1) / GSIZE; }

bool make_data() {
  if (!bench_yx_dataset(64u << 20, 3, OBS)) return false;
  if (var_add("w", TYPE_DOUBLE) || var_add("g", TYPE_DOUBLE)) return false;
  for (int i = 1; i <= OBS; ++i) {
    data_putnum(1, i, y_of(i));
    data_putnum(2, i, x1_of(i));
    data_putnum(3, i, x2_of(i));
    data_putnum(4, i, w_of(i));
    data_putnum(5, i, g_of(i) + 1);
  }
  return true;
}

struct Key {
  double t1, t2, c1;
  bool operator==(const Key &o) const { return t1 == o.t1 && t2 == o.t2 && c1 == o.c1; }
};
// Hashes the bit patterns, under which 0.0 and -0.0 differ although they compare equal; the sums
// start at 0 and add only nonnegative terms.
struct KeyHash {
  size_t operator()(const Key &k) const {
    uint64_t a, b, c;
    memcpy(&a, &k.t1, 8), memcpy(&b, &k.t2, 8), memcpy(&c, &k.c1, 8);
    return (size_t)((a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ (c + (c << 7)));
  }
};
struct Cell {
  double t1, t2, c2, weight;
};

// The enumeration with maps; the largest stage in *peak.
double floor_enum(size_t *peak) {
  exact_run_reset();
  exact_run.nstrata = 4;
  exact_run.k = 2;
  ExactCondVar cv;
  double cross[4] = {};
  cv.cross11 = cross, cv.cross10 = cross + 1, cv.cross01 = cross + 2, cv.crossmin1 = cross + 3;
  double tobs[2] = {}, gsy[4] = {}, gn[4] = {};
  ExactSpec spec;
  spec.k = 2, spec.ncond = 1, spec.nbinary = 1, spec.conds = &cv, spec.tobs = tobs;
  // The observed statistics and the totals of each stratum are gathered in a first pass, because
  // the feasibility test needs them from the first stage on.
  for (int i = 1; i <= OBS; ++i) {
    const double w = w_of(i), y = y_of(i), x1 = x1_of(i), d = w * x1;
    tobs[0] += w * y * x1, tobs[1] += w * y * x2_of(i);
    spec.sy += w * y, spec.sw += w;
    gsy[g_of(i)] += w * y, gn[g_of(i)] += w;
    cv.total += d, cv.pos_left += d;
    cross[0] += d, cross[1] += w - d;
  }
  std::unordered_map<Key, Cell, KeyHash> cur, next;
  cur[{0, 0, 0}] = {0, 0, 0, 1};
  for (int i = 1; i <= OBS; ++i) {
    const double w = w_of(i), x[2] = {x1_of(i), x2_of(i)};
    // The test for i == 1 is needed: g_of(0) is -1 / 6, which truncates to 0 and equals g_of(1),
    // so the first stratum would not be seen as new.
    const bool fresh = i == 1 || g_of(i) != g_of(i - 1);
    if (fresh) {
      spec.strat_weight = gn[g_of(i)], spec.strat_events = gsy[g_of(i)], spec.strat_done = 0;
    }
    spec.stratum_state = fresh ? 2 : 1;
    // The weight is added before the children are tested, so the current observation already
    // counts as done.
    spec.strat_done += w;
    double xb[2];
    const int32_t cov[2] = {2, 3};
    exact_obs_update(i, &spec, w, xb, xb, cov);
    next.clear();
    const int n = (int)w;
    for (const auto &[k, c] : cur) {
      // The first count restarts at 0 in a new stratum, while the second runs on over all strata.
      double t[2] = {c.t1, c.t2}, cc[2] = {fresh ? 0 : k.c1, c.c2};
      // yy is the number of events among the n units of this observation. For i = 1, n is 3 and x2
      // is 37.125, so yy = 2 adds 74.25 to t2 and has 3 ways to occur.
      for (int yy = 0; yy <= n; ++yy) {
        if (exact_feasible(spec, t, cc)) {
          const double m = std::exp(fn_lngamma(n + 1) - fn_lngamma(yy + 1) - fn_lngamma(n - yy + 1));
          // Rounding the key lets sums reached by different paths meet in one cell. The cell keeps
          // the unrounded sums, so rounding errors do not build up from stage to stage.
          Cell &to = next[{exact_round(t[0]), exact_round(t[1]), cc[0]}];
          to.t1 = t[0], to.t2 = t[1], to.c2 = cc[1];
          // The binomial coefficient comes from logarithms of factorials and is rounded back to
          // the whole number it stands for.
          to.weight += c.weight * std::floor(m + 0.5);
        }
        t[0] += x[0], t[1] += x[1], cc[0] += 1, cc[1] += 1;
      }
    }
    std::swap(cur, next);
    *peak = std::max(*peak, cur.size());
  }
  double total = 0;
  for (const auto &kv : cur) total += kv.second.weight;
  return total;
}

void BM_ExactEnumeration(benchmark::State &state) {
  double best_cmd = 1e300, best_floor = 1e300, rss = 0;
  size_t peak = 0;
  for (auto _ : state) {
    if (!make_data()) return state.SkipWithError("no data area");
    int rc = 0;
    best_cmd = std::min(best_cmd, bench_time_of([&] {
                                    rc = bench_exec("quietly _exact_msa y x1 x2 [fw=w], f(wt) "
                                                    "group(g) condvars(x1) memory(2000000000) nolog");
                                  }).wall);
    if (rc) return state.SkipWithError("the command failed");
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    // Taken only in the first iteration, before the floor has run: the peak never falls, so later
    // readings would include the floor's maps. ru_maxrss is in kilobytes on Linux.
    if (rss == 0) rss = (double)ru.ru_maxrss / 1024;
    if (!make_data()) return state.SkipWithError("no data area");
    // The floor bypasses the dispatcher, so the observation range is set here by hand.
    obs_range.first = 1, obs_range.last = OBS;
    best_floor = std::min(best_floor, bench_time_of([&] {
                                        benchmark::DoNotOptimize(floor_enum(&peak));
                                      }).wall);
  }
  state.counters["cmd_ms"] = best_cmd * 1e3;
  state.counters["floor_ms"] = best_floor * 1e3;
  state.counters["largest_stage"] = (double)peak;
  state.counters["peak_rss_mb"] = rss;
  state.counters["ratio"] = best_cmd / best_floor;
}

BENCHMARK(BM_ExactEnumeration)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
