// Steps of the everyday workload at scale, each beside a floor: the same
// 16 variables as bench/rows.R makes in R (ten uniform doubles x1..x10, the
// groups g1000 and gbig = N/10 levels, the float g100 of 100 levels, an
// int, a float and y), observations scattered over the records as two
// sorts leave them.  Per step the processor seconds of the command
// ("cpu_s", so that a loaded machine inflates them less), ns per
// observation, and "ratio" = command / floor, the floor being a plain loop
// over dense arrays doing the step's arithmetic.  NUVRA_BENCH_INORDER=1
// leaves the map the identity instead.  NUVRA_BENCH_OBS sets the
// number of observations (default 10^6); bench/rows_vs_r.sh runs this and
// bench/rows.R at 10^6 and 10^7 and prints the ratios to R.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/data_area.h"
#include "engine/expr/mathfuncs.h"
#include "tovi/compiler/vm/vm.h"

namespace {

int32_t obs_count() {
  static int32_t n = [] {
    const char *e = std::getenv("NUVRA_BENCH_OBS");
    const long v = e ? std::atol(e) : 0;
    return v > 0 ? (int32_t)v : 1000000;
  }();
  return n;
}

double cpu_seconds(auto &&f) {
  timespec a{}, b{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
  f();
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
  return (double)(b.tv_sec - a.tv_sec) + 1e-9 * (double)(b.tv_nsec - a.tv_nsec);
}

// The dense copies of x1..x10 and of the groups, for the floors.
std::vector<double> xs[10];
std::vector<int32_t> g1000, gbig;

const char *const make_lines[] = {
    "generate double x1 = uniform()", "generate double x2 = uniform()",
    "generate double x3 = uniform()", "generate double x4 = uniform()",
    "generate double x5 = uniform()", "generate double x6 = uniform()",
    "generate double x7 = uniform()", "generate double x8 = uniform()",
    "generate double x9 = uniform()", "generate double x10 = uniform()",
    "generate long g1000 = floor(uniform()*1000)", "generate long gbig = floor(uniform()*_N/10)",
    "generate g100 = floor(uniform()*100)",        "generate int i1 = floor(uniform()*30000)",
    "generate float f1 = uniform()",               "generate double y = x1 + 2*x2",
};

int make_vars() {
  for (const char *line : make_lines)
    if (int rc = bench_exec(line)) return rc;
  return 0;
}

bool ready() {
  static int state = 0;
  if (state) return state > 0;
  state = -1;
  const int32_t n = obs_count();
  const uint64_t mb = (uint64_t)n * 420 / 1000000 + 64;
  if (!bench_engine((uint32_t)std::min<uint64_t>(mb << 20, 0xF0000000u))) return false;
  (void)tovi_stack_alloc();
  data_clear(true);
  if (bench_exec("set obs " + std::to_string(n)) || bench_exec("set seed 12345") || make_vars())
    return false;
  if (bench_exec("sort x1") || bench_exec("sort g1000 x2")) return false;
  // NUVRA_BENCH_INORDER=1: the map made the identity, as though the records
  // had been moved into observation order (for the steps without by).
  if (const char *e = std::getenv("NUVRA_BENCH_INORDER"); e && *e == '1') bench_map_order(n, false);
  for (int j = 0; j < 10; ++j) {
    xs[j].resize((size_t)n);
    for (int32_t i = 1; i <= n; ++i) xs[j][(size_t)i - 1] = data_getnum(j + 1, i);
  }
  g1000.resize((size_t)n);
  gbig.resize((size_t)n);
  for (int32_t i = 1; i <= n; ++i) {
    g1000[(size_t)i - 1] = (int32_t)data_getnum(11, i);
    gbig[(size_t)i - 1] = (int32_t)data_getnum(12, i);
  }
  state = 1;
  return true;
}

void report(benchmark::State &state, double cmd, double floor) {
  const double n = obs_count();
  state.counters["cpu_s"] = cmd;
  state.counters["ns_per_obs"] = cmd * 1e9 / n;
  state.counters["floor_ns_per_obs"] = floor * 1e9 / n;
  state.counters["ratio"] = cmd / floor;
}

// Runs the lines (after the setup lines, untimed) against the floor f;
// the best of the iterations of each.
template <class F>
void against(benchmark::State &state, std::vector<std::string> setup, std::vector<std::string> lines,
             F f) {
  if (!ready()) return state.SkipWithError("no data");
  double best = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    for (const std::string &s : setup)
      if (bench_exec(s)) return state.SkipWithError(("setup failed: " + s).c_str());
    int rc = 0;
    best = std::min(best, cpu_seconds([&] {
                      for (const std::string &l : lines)
                        if (!rc) rc = bench_exec(l);
                    }));
    if (rc) return state.SkipWithError("the command failed");
    best_floor = std::min(best_floor, cpu_seconds(f));
  }
  report(state, best, best_floor);
}

// Floor: 16 columns of uniform doubles made by xorshift.
void BM_Generate16(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data");
  std::vector<std::string> setup = {"drop _all", "set obs " + std::to_string(obs_count()),
                                    "set seed 12345"};
  std::vector<std::string> lines(std::begin(make_lines), std::end(make_lines));
  const size_t n = (size_t)obs_count();
  std::vector<double> cols(n * 16);
  against(state, setup, lines, [&] {
    uint64_t s = BENCH_SEED;
    for (int j = 0; j < 16; ++j)
      for (size_t i = 0; i < n; ++i) cols[j * n + i] = (double)(bench_xorshift(s) >> 11) * 0x1p-53;
    benchmark::DoNotOptimize(cols.data());
  });
  // Back to the order the other steps expect.
  (void)bench_exec("sort x1");
  (void)bench_exec("sort g1000 x2");
}

// Floor: the two compensated passes over six dense columns.
void BM_Summarize6(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data");
  const size_t n = (size_t)obs_count();
  against(state, {}, {"quietly summarize x1 x2 x3 x4 x5 x6"}, [&] {
    double out = 0;
    for (int j = 0; j < 6; ++j) {
      CompensatedSum S, V;
      for (size_t i = 0; i < n; ++i) S.add(xs[j][i]);
      const double mean = S.value() / (double)n;
      for (size_t i = 0; i < n; ++i) V.add((xs[j][i] - mean) * (xs[j][i] - mean));
      out += V.value();
    }
    benchmark::DoNotOptimize(out);
  });
}

// Floor: counting a dense array of small integers.
void BM_Tabulate100(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data");
  const size_t n = (size_t)obs_count();
  std::vector<uint8_t> lv(n);
  for (size_t i = 0; i < n; ++i) lv[i] = (uint8_t)(g1000[i] % 100);
  against(state, {}, {"quietly tabulate g100"}, [&] {
    double counts[256] = {};
    for (size_t i = 0; i < n; ++i) counts[lv[i]] += 1;
    benchmark::DoNotOptimize(counts);
  });
}

// Floor: the running sum per group over dense arrays and the group means
// stored back, the groups given as runs of equal keys.
void grouped_floor(const std::vector<int32_t> &g, std::vector<double> &m) {
  const size_t n = g.size();
  for (size_t a = 0; a < n;) {
    size_t b = a;
    double s = 0;
    for (; b < n && g[b] == g[a]; ++b) m[b] = s += xs[0][b];
    const double mean = m[b - 1] / (double)(b - a);
    for (size_t i = a; i < b; ++i) m[i] = mean;
    a = b;
  }
  benchmark::DoNotOptimize(m.data());
}

void BM_ByG1000Mean(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data");
  std::vector<int32_t> g = g1000;
  std::sort(g.begin(), g.end());
  std::vector<double> m(g.size());
  against(state, {"capture drop m"},
          {"quietly by g1000: generate double m = sum(x1)",
           "quietly by g1000: replace m = m[_N]/_N"},
          [&] { grouped_floor(g, m); });
}

void BM_ByGbigMean(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data");
  std::vector<int32_t> g = gbig;
  std::sort(g.begin(), g.end());
  std::vector<double> m(g.size());
  against(state, {"capture drop gm", "sort gbig"},
          {"quietly by gbig: generate double gm = sum(x1)",
           "quietly by gbig: replace gm = gm[_N]/_N"},
          [&] { grouped_floor(g, m); });
  (void)bench_exec("sort g1000 x2");
}

// Floor: the count, sum, extremes and squared deviations per group.
void BM_ByGbigSummarize(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data");
  std::vector<int32_t> g = gbig;
  std::sort(g.begin(), g.end());
  against(state, {"sort gbig"}, {"quietly by gbig: summarize x1"}, [&] {
    const size_t n = g.size();
    double out = 0;
    for (size_t a = 0; a < n;) {
      size_t b = a;
      CompensatedSum S, V;
      double mn = 1e300, mx = -1e300;
      for (; b < n && g[b] == g[a]; ++b) {
        S.add(xs[0][b]);
        mn = std::min(mn, xs[0][b]);
        mx = std::max(mx, xs[0][b]);
      }
      const double mean = S.value() / (double)(b - a);
      for (size_t i = a; i < b; ++i) V.add((xs[0][i] - mean) * (xs[0][i] - mean));
      out += V.value() + mn + mx;
      a = b;
    }
    benchmark::DoNotOptimize(out);
  });
  (void)bench_exec("sort g1000 x2");
}

// Floor: a memcpy of the ten columns into a fresh matrix.
void BM_ToviNvData(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no data");
  const size_t n = (size_t)obs_count();
  against(state, {"capture tovi_drop X"}, {"tovi X = nv_data(., (1..10))"}, [&] {
    std::vector<double> X(n * 10);
    for (int j = 0; j < 10; ++j) memcpy(X.data() + j * n, xs[j].data(), n * 8);
    benchmark::DoNotOptimize(X.data());
  });
  (void)bench_exec("capture tovi_drop X");
}

BENCHMARK(BM_Generate16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Summarize6)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Tabulate100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ByG1000Mean)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ToviNvData)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ByGbigMean)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ByGbigSummarize)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
