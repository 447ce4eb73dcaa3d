// Draws per second of the uniform generator and of the legacy one.
#include <benchmark/benchmark.h>

#include "engine/expr/mathfuncs.h"
#include "engine/expr/random.h"

static void BM_Uniform(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(rng_uniform());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Uniform);

static void BM_LegacyUniform(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(rng_legacy_uniform());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LegacyUniform);
