// Growth of the data area one piece at a time: 2,000 variables added one by
// one to 1,000 observations, and 10^5 observations added one by one to ten
// doubles.  Each growth takes half of the remaining room, so the counters
// n_repart (repartitions) and n_shift (record moves) grow with the logarithm
// of the additions, not with their number.  Also the cost of building a
// value-label set by single inserts, each of which copies the whole set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"

namespace {

// A fresh layout of bytes with no variables and the counters at 0.
bool fresh_layout(uint32_t bytes) {
  mem_free_data();
  if (mem_layout_data(bytes) != 0) return false;
  var_table.count = 0;
  if (var_table.sort_list) var_table.sort_list[0] = 0;
  dataset.n_repart = dataset.n_shift = 0;
  return true;
}

void report(benchmark::State &state) {
  state.counters["n_repart"] = dataset.n_repart;
  state.counters["n_shift"] = dataset.n_shift;
  state.counters["width"] = dataset.width;
  state.counters["maxobs"] = dataset.maxobs;
}

constexpr int NEW_VARS = 2000;
constexpr int32_t VAR_OBS = 1000;

void BM_AddVariables(benchmark::State &state) {
  if (!bench_data_area(0)) return state.SkipWithError("no data area");
  for (auto _ : state) {
    state.PauseTiming();
    if (!fresh_layout(32u * 1024 * 1024)) return state.SkipWithError("no layout");
    if (var_add("first", TYPE_DOUBLE) != 0) return state.SkipWithError("add failed");
    dataset.N = VAR_OBS;
    for (int32_t i = 1; i <= VAR_OBS; ++i) data_putnum(1, i, i);
    dataset.n_repart = dataset.n_shift = 0;
    state.ResumeTiming();
    char name[16];
    for (int v = 2; v <= NEW_VARS + 1; ++v) {
      snprintf(name, sizeof name, "v%d", v);
      if (var_add(name, TYPE_DOUBLE) != 0) return state.SkipWithError("add failed");
      for (int32_t i = 1; i <= VAR_OBS; ++i) data_putnum(v, i, v);
    }
  }
  if (data_getnum(1, VAR_OBS) != VAR_OBS) return state.SkipWithError("a cell was lost");
  report(state);
}

constexpr int OBS_VARS = 10;
constexpr int32_t NEW_OBS = 100000;

void BM_AddObservations(benchmark::State &state) {
  if (!bench_data_area(0)) return state.SkipWithError("no data area");
  for (auto _ : state) {
    state.PauseTiming();
    // 10 MiB: about 51,000 records of the initial width, 119,000 of 80 bytes.
    if (!fresh_layout(10u * 1024 * 1024)) return state.SkipWithError("no layout");
    char name[16];
    for (int v = 1; v <= OBS_VARS; ++v) {
      snprintf(name, sizeof name, "x%d", v);
      if (var_add(name, TYPE_DOUBLE) != 0) return state.SkipWithError("add failed");
    }
    dataset.n_repart = dataset.n_shift = 0;
    state.ResumeTiming();
    for (int32_t i = 1; i <= NEW_OBS; ++i) {
      // As an append does: room for one more, then the new observation.
      if (dataset.N >= dataset.maxobs && data_growobs(1) != 0)
        return state.SkipWithError("no room");
      ++dataset.N;
      for (int v = 1; v <= OBS_VARS; ++v) data_putnum(v, i, i + v);
    }
  }
  if (data_getnum(1, 1) != 2 || data_getnum(OBS_VARS, NEW_OBS) != NEW_OBS + OBS_VARS)
    return state.SkipWithError("a cell was lost");
  report(state);
}

// n entries inserted one at a time at the end of a set; every insert builds
// a new set of n + 1 entries, so the whole costs in the square of n.
void BM_LabelInserts(benchmark::State &state) {
  if (!bench_data_area(0)) return state.SkipWithError("no data area");
  const int32_t n = (int32_t)state.range(0);
  for (auto _ : state) {
    ValueLabelSet *set = vlab_create("bench", 0, 0);
    for (int32_t k = 0; set && k < n; ++k) set = vlab_insert(set, k, k, "a value label");
    if (vlab_n(set) != n) return state.SkipWithError("insert failed");
    obj_delete_all();
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed((int64_t)state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_AddVariables)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddObservations)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LabelInserts)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);
