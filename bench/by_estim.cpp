// quietly by g: _regress y x, _logit z x and anova y a over 200,000
// observations in 100, 1,000 and 10,000 groups (2,000, 200 and 20
// observations each), run through the dispatcher.  Beside each run its
// floors: the same command over 100 groups of the same data ("ratio_to_100"
// = run / 100-group run), and for _regress a plain loop that computes the
// same simple regressions from the same records ("ratio_to_loop").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"

namespace {

constexpr int32_t OBS = 200000;
// Variables: 1 g, 2 y, 3 x, 4 z, 5 a.
constexpr int VG = 1, VY = 2, VX = 3;
int32_t groups_now = 0;

bool engine_ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_engine(128u * 1024 * 1024)) return false;
  data_clear(true);
  for (const char *name : {"g", "y", "x", "z", "a"})
    if (var_add(name, TYPE_DOUBLE)) return false;
  if (data_growobs(OBS)) return false;
  dataset.N = OBS;
  for (int32_t i = 1; i <= OBS; ++i) {
    const double x = (double)((int64_t)i * 7919 % 1000) / 100;
    data_putnum(VY, i, 1 + 0.5 * x + (double)((int64_t)i * 104729 % 997) / 300);
    data_putnum(VX, i, x);
    data_putnum(4, i, (double)(i * 31 % 10) < 3 + (x > 5) ? 1 : 0);
    data_putnum(5, i, (double)(i % 4));
  }
  state = 1;
  return true;
}

// Numbers the groups 1..groups in order of the observations, sorted by g.
bool set_groups(int32_t groups) {
  if (groups_now == groups) return true;
  const int32_t size = OBS / groups;
  for (int32_t i = 1; i <= OBS; ++i) data_putnum(VG, i, 1 + (i - 1) / size);
  groups_now = groups;
  return bench_exec("sort g") == 0;
}

// Seconds of the quickest of three runs of the command under by over groups.
double by_seconds(const std::string &cmd, int32_t groups, int *rc) {
  if (!set_groups(groups)) return *rc = 1, 0;
  const std::string line = "quietly by g: " + cmd;
  double best = 1e300;
  for (int k = 0; k < 3; ++k) best = std::min(best, bench_seconds([&] { *rc = bench_exec(line); }));
  return best;
}

// The floor of _regress y x: each group's slope, intercept and residual sum
// of squares read from the records, means first, then the centred sums.
double regress_loop(int32_t groups) {
  const int32_t size = OBS / groups;
  double check = 0;
  for (int32_t first = 1; first <= OBS; first += size) {
    const int32_t last = first + size - 1;
    double sy = 0, sx = 0;
    for (int32_t i = first; i <= last; ++i) sy += data_getnum(VY, i), sx += data_getnum(VX, i);
    const double my = sy / size, mx = sx / size;
    double sxx = 0, sxy = 0, syy = 0;
    for (int32_t i = first; i <= last; ++i) {
      const double dx = data_getnum(VX, i) - mx, dy = data_getnum(VY, i) - my;
      sxx += dx * dx, sxy += dx * dy, syy += dy * dy;
    }
    const double b = sxy / sxx, a = my - b * mx, rss = syy - b * sxy;
    const double se = std::sqrt(rss / (size - 2) / sxx);
    check += a + b + se;
  }
  benchmark::DoNotOptimize(check);
  return check;
}

void BM_ByEstim(benchmark::State &state, const char *cmd) {
  if (!engine_ready()) return state.SkipWithError("no data area");
  const int32_t groups = (int32_t)state.range(0);
  double run = 0, base = 0, loop = 1e300;
  for (auto _ : state) {
    int rc = 0;
    run = by_seconds(cmd, groups, &rc);
    if (rc) return state.SkipWithError("the command failed");
    base = by_seconds(cmd, 100, &rc);
    if (rc) return state.SkipWithError("the 100-group run failed");
    if (std::string(cmd) == "_regress y x")
      for (int k = 0; k < 3; ++k) loop = std::min(loop, bench_seconds([&] { regress_loop(groups); }));
  }
  state.counters["ms"] = run * 1e3;
  state.counters["ms_100_groups"] = base * 1e3;
  state.counters["ratio_to_100"] = run / base;
  if (loop < 1e300) {
    state.counters["loop_ms"] = loop * 1e3;
    state.counters["ratio_to_loop"] = run / loop;
  }
}

BENCHMARK_CAPTURE(BM_ByEstim, regress, "_regress y x")
    ->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ByEstim, logit, "_logit z x")
    ->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ByEstim, anova, "anova y a")
    ->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
