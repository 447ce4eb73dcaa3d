// Cost of reading and writing numeric cells: data_getnum and data_putnum of
// each storage type over 10^7 observations, once with the observation map in
// record order and once with the map shuffled, so that consecutive
// observations lie in records scattered over the data area.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/variables.h"

namespace {

constexpr int32_t NOBS = 10000000;
// One variable per numeric type, variable v of types[v - 1].
constexpr int types[] = {TYPE_BYTE, TYPE_INT, TYPE_LONG, TYPE_FLOAT, TYPE_DOUBLE};
constexpr const char *names[] = {"b", "i", "l", "f", "d"};
constexpr int NVAR = sizeof types / sizeof types[0];

// The dataset of NOBS observations, map in record order (shuffled false) or
// shuffled; false when the data area refuses.
bool data_ready(bool shuffled) {
  static int state = 0;  // 0 not tried, 1 laid out, -1 refused
  static bool is_shuffled = false;
  // Records narrowed to the 16 bytes in use.
  if (!bench_data_area(320u * 1024 * 1024)) return false;
  if (state == 0) {
    state = -1;
    for (int v = 0; v < NVAR; ++v)
      if (var_add(names[v], types[v]) != 0) return false;
    if (data_growobs(NOBS) != 0) return false;
    dataset.N = NOBS;
    for (int v = 1; v <= NVAR; ++v)
      for (int32_t i = 1; i <= NOBS; ++i) data_putnum(v, i, i % 100);
    state = 1;
  }
  if (state < 0) return false;
  if (shuffled != is_shuffled) {
    bench_map_order(NOBS, shuffled);
    is_shuffled = shuffled;
  }
  return true;
}

// args: shuffled, variable (1 byte .. 5 double).
void BM_GetNum(benchmark::State &state) {
  int v = (int)state.range(1);
  if (!data_ready(state.range(0) != 0)) return state.SkipWithError("no data area");
  for (auto _ : state) {
    double sum = 0;
    for (int32_t i = 1; i <= NOBS; ++i) sum += data_getnum(v, i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * NOBS);
}

void BM_PutNum(benchmark::State &state) {
  int v = (int)state.range(1);
  if (!data_ready(state.range(0) != 0)) return state.SkipWithError("no data area");
  for (auto _ : state) {
    for (int32_t i = 1; i <= NOBS; ++i) data_putnum(v, i, (double)(i & 63));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed((int64_t)state.iterations() * NOBS);
}

}  // namespace

BENCHMARK(BM_GetNum)
    ->ArgNames({"shuffled", "var"})
    ->ArgsProduct({{0, 1}, {1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PutNum)
    ->ArgNames({"shuffled", "var"})
    ->ArgsProduct({{0, 1}, {1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond);
