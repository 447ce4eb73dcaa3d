// Costs of the named-object store's lookups, of redefining one value in
// place, and of taking and releasing line buffers from the arena.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"

static std::vector<std::string> make_names(const char *prefix, int n) {
  std::vector<std::string> out;
  out.reserve((size_t)n);
  char buf[40];
  for (int i = 0; i < n; ++i) {
    snprintf(buf, sizeof buf, "%s%d", prefix, i);
    out.emplace_back(buf);
  }
  return out;
}

// n scalars in the store; lookups cycle through names with a stride so that
// consecutive finds touch different chains.
static void find_bench(benchmark::State &state, bool hit) {
  int n = (int)state.range(0);
  obj_reset();
  std::vector<std::string> names = make_names("scalar_", n);
  for (const std::string &s : names) {
    double v = 1.0;
    obj_create_copy1(s.c_str(), 15, 0, &v, sizeof v);
  }
  std::vector<std::string> probe = hit ? names : make_names("absent_", n);
  size_t i = 0, stride = 7919 % (size_t)n ? 7919 : 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(obj_find(probe[i].c_str(), 15, nullptr));
    i = (i + stride) % probe.size();
  }
  obj_delete_all();
}

static void BM_FindHit(benchmark::State &state) { find_bench(state, true); }
static void BM_FindMiss(benchmark::State &state) { find_bench(state, false); }
BENCHMARK(BM_FindHit)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(BM_FindMiss)->RangeMultiplier(10)->Range(100, 100000);

static int64_t allocations = 0;
static bool count_allocation(uint32_t) {
  ++allocations;
  return false;
}

// One value redefined with sizes inside the slack: only the first call may
// allocate.
static void BM_RecreateInPlace(benchmark::State &state) {
  obj_reset();
  allocations = 0;
  mem_fail_hook = count_allocation;
  uint32_t k = 0;
  for (auto _ : state) {
    void *p = obj_recreate("value", 2, 0, -1, 300 - (k++ % 64));
    benchmark::DoNotOptimize(p);
  }
  mem_fail_hook = nullptr;
  state.counters["allocs_after_first"] = (double)(allocations - 1);
  obj_delete_all();
}
BENCHMARK(BM_RecreateInPlace)->Iterations(1000000);

static void BM_ArenaTakeRelease(benchmark::State &state) {
  if (achar_init(nullptr)) {
    state.SkipWithError("no arena");
    return;
  }
  for (auto _ : state) {
    char *mark = achar_line();
    char *tok = achar_alloc(1024);
    benchmark::DoNotOptimize(mark);
    benchmark::DoNotOptimize(tok);
    achar_release(mark);
  }
  achar_free();
  mem_track_reset();
}
BENCHMARK(BM_ArenaTakeRelease);
