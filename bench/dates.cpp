// Cost of the date and clock routines over 10^6 values: a period conversion,
// the day and clock readers, the leap-scale conversion, and %td and %tc
// rendering; the heap allocations made meanwhile are counted (expected 0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/expr/clock.h"
#include "engine/expr/datefmt.h"
#include "engine/expr/dates.h"
#include "engine/interp/macros.h"

#include "bench/alloc_count.h"

// Times conversions between day numbers, clock values and their texts, one call per value over a
// million inputs. The input tables are built on first use and kept, and both text tables are
// rendered from the day numbers. Each benchmark fetches its table before passing a lambda to run,
// which keeps the building out of the time and the allocation count.
constexpr int N = 1000000;

// Days spread over 1900..2100, and their texts, made before timing.
static const std::vector<double> &days() {
  static std::vector<double> v = [] {
    std::vector<double> d(N);
    // The product needs 64 bits, since 999999 * 7919 exceeds an int. 7919 shares no factor with
    // 73049, so 73049 successive i reach each day from -21915 to 51133 once, out of order; i = 10
    // gives 6141 - 21915 = -15774.
    for (int i = 0; i < N; i++) d[i] = -21915 + (i * 7919LL) % 73049;
    return d;
  }();
  return v;
}
static const std::vector<std::string> &day_texts() {
  static std::vector<std::string> v = [] {
    std::vector<std::string> t(N);
    char buf[TFMT_BUF_SIZE];
    for (int i = 0; i < N; i++) t[i] = tfmt_format_value(buf, "%td", days()[i]);
    return t;
  }();
  return v;
}
static const std::vector<std::string> &clock_texts() {
  static std::vector<std::string> v = [] {
    std::vector<std::string> t(N);
    char buf[TFMT_BUF_SIZE];
    // Days become milliseconds plus a whole second of the day: i = 3661 falls at 01:01:01.
    for (int i = 0; i < N; i++)
      t[i] = tfmt_format_value(buf, "%tc", days()[i] * 86400000.0 + (i % 86400) * 1000.0);
    return t;
  }();
  return v;
}

template <class F>
static void run(benchmark::State &state, F f) {
  const int64_t before = heap_allocations;
  int64_t calls = 0;
  for (auto _ : state) {
    for (int i = 0; i < N; i++) benchmark::DoNotOptimize(f(i));
    calls += N;
  }
  const double allocs = (double)(heap_allocations - before);  // before the counters allocate
  // The inverted rate is seconds per value: 0.02 s over 10^6 calls gives 2e-8, or 20 ns.
  state.counters["ns_per_value"] =
      benchmark::Counter((double)calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // A total over all iterations, not a figure per value.
  state.counters["allocs"] = allocs;
}

static void BM_Mofd(benchmark::State &state) {
  const auto &d = days();
  run(state, [&](int i) { return date_mofd(d[i]); });
}
BENCHMARK(BM_Mofd)->Unit(benchmark::kMillisecond);

static void BM_DateDMY(benchmark::State &state) {
  const auto &t = day_texts();
  run(state, [&](int i) { return clock_parse(t[i].c_str(), "DMY", sys_missing, 'd'); });
}
BENCHMARK(BM_DateDMY)->Unit(benchmark::kMillisecond);

static void BM_ClockDMYhms(benchmark::State &state) {
  const auto &t = clock_texts();
  run(state, [&](int i) { return clock_parse(t[i].c_str(), "DMYhms", sys_missing, 'c'); });
}
BENCHMARK(BM_ClockDMYhms)->Unit(benchmark::kMillisecond);

static void BM_Cofc(benchmark::State &state) {
  const auto &d = days();
  // Checked ahead of run, so setting up the table is not timed.
  if (macro_set("S_ADO", NUVRA_SOURCE_DIR "/ado/base") || leap_day_count() == 0) {
    state.SkipWithError("no leap-second table");
    return;
  }
  run(state, [&](int i) { return clock_add_leaps(d[i] * 86400000.0); });
}
BENCHMARK(BM_Cofc)->Unit(benchmark::kMillisecond);

static void BM_RenderTd(benchmark::State &state) {
  const auto &d = days();
  char buf[TFMT_BUF_SIZE];
  run(state, [&](int i) { return tfmt_format_value(buf, "%td", d[i])[0]; });
}
BENCHMARK(BM_RenderTd)->Unit(benchmark::kMillisecond);

static void BM_RenderTc(benchmark::State &state) {
  const auto &d = days();
  char buf[TFMT_BUF_SIZE];
  // Adding i milliseconds varies the time of day up to 00:16:39.999.
  run(state, [&](int i) { return tfmt_format_value(buf, "%tc", d[i] * 86400000.0 + i)[0]; });
}
BENCHMARK(BM_RenderTc)->Unit(benchmark::kMillisecond);
