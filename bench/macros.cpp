// Costs of macro lookups as the store grows (10 macros against 10,000, which
// must cost the same), of missing macros, of the increment of a loop counter
// and of redefining a local with a text of its length, which allocates
// nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/macros.h"

// n globals and n locals of the console level, as a session that has
// defined many macros holds them.
static void fill(int n) {
  obj_delete_all();
  local_level = MACRO_CONSOLE_LEVEL;
  char buf[40];
  for (int i = 0; i < n; ++i) {
    snprintf(buf, sizeof buf, "mac%d", i);
    (void)macro_put(buf, "some macro text");
    snprintf(buf, sizeof buf, "_loc%d", i);
    (void)macro_put(buf, "local text");
  }
}

// The ten names a command refers to, looked up in turn while the store
// holds n macros of each kind: the cost must not grow with n.
static void find_bench(benchmark::State &state, const char *format) {
  int n = (int)state.range(0);
  fill(n);
  std::vector<std::string> names;
  char buf[40];
  for (int i = 0; i < 10; ++i) {
    snprintf(buf, sizeof buf, format, i * (n / 10));
    names.emplace_back(buf);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(macro_find(names[i].c_str()));
    i = i == 9 ? 0 : i + 1;
  }
  obj_delete_all();
}

static void BM_MacroFindGlobal(benchmark::State &s) { find_bench(s, "mac%d"); }
static void BM_MacroFindLocal(benchmark::State &s) { find_bench(s, "_loc%d"); }
static void BM_MacroFindAbsent(benchmark::State &s) { find_bench(s, "_none%d"); }
BENCHMARK(BM_MacroFindGlobal)->Arg(10)->Arg(10000);
BENCHMARK(BM_MacroFindLocal)->Arg(10)->Arg(10000);
BENCHMARK(BM_MacroFindAbsent)->Arg(10)->Arg(10000);

static int64_t allocations = 0;
static bool count_allocation(uint32_t) {
  ++allocations;
  return false;
}

// A counter taken from 1 up, as `local ++i` does in a loop.
static void BM_MacroIncr(benchmark::State &state) {
  fill((int)state.range(0));
  (void)macro_set("_i", "1");
  for (auto _ : state) benchmark::DoNotOptimize(macro_incr("_i", '+', nullptr, 0));
  obj_delete_all();
}
BENCHMARK(BM_MacroIncr)->Arg(10)->Arg(10000);

// A local redefined with texts of its length, as a loop variable is: the
// block is kept.
static void BM_MacroSetInPlace(benchmark::State &state) {
  fill((int)state.range(0));
  const char *texts[] = {"value 101", "value 102", "value 103"};
  (void)macro_set("_v", texts[0]);
  allocations = 0;
  mem_fail_hook = count_allocation;
  unsigned k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(macro_set("_v", texts[k++ % 3]));
  mem_fail_hook = nullptr;
  state.counters["allocations"] = (double)allocations;
  obj_delete_all();
}
BENCHMARK(BM_MacroSetInPlace)->Arg(10)->Arg(10000);
