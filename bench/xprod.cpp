// Cost of the cross-product accumulation over 10^6 observations of 10
// doubles, raw (one pass) and about the means (two passes), against its
// floor: a plain loop over the same values in one contiguous row-major
// array, adding the same lower triangle with the constant (the raw floor
// skips zero values as the accumulation does; the centred one makes its two
// passes).  The accumulation should stay within 3 times its floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/estim/esample.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matstore.h"
#include "engine/multivar/xprod.h"
#include "engine/session/settings.h"

namespace {

constexpr int32_t OBS = 1000000;
constexpr int K = 10;

std::vector<double> values;  // the same data, row-major
std::vector<char> line;

// The dataset, its parsed list and its sample, made once.
bool ready() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  if (!bench_engine(256u * 1024 * 1024)) return false;
  data_clear(true);
  for (int v = 1; v <= K; ++v)
    if (var_add(("v" + std::to_string(v)).c_str(), TYPE_DOUBLE)) return false;
  if (data_growobs(OBS)) return false;
  dataset.N = OBS;
  values.resize((size_t)OBS * K);
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= OBS; ++i)
    for (int v = 1; v <= K; ++v) {
      const double x = (double)(bench_xorshift(s) % 1000) / 8;
      data_putnum(v, i, x);
      values[(size_t)(i - 1) * K + (size_t)v - 1] = x;
    }
  line.assign((size_t)line_bufsize, '\0');
  strcpy(line.data(), "v1-v10");
  tok_set(line.data());
  cmd_reset_state();
  cmd_state.varlist_mode = 1;
  if (cmd_parse() || mark_sample(0, 3, 0, 0, 0)) return false;
  state = 1;
  return true;
}

void per_observation(benchmark::State &state) {
  state.counters["ns_per_obs"] = benchmark::Counter(
      (double)OBS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void accumulate(benchmark::State &state, bool deviations) {
  if (!ready()) return state.SkipWithError("no data area");
  double *work = mat_work_alloc();
  std::vector<float> mn((size_t)matsize), mx((size_t)matsize);
  for (auto _ : state) {
    if (corr_accumulate(work, mn.data(), mx.data(), false, 1, deviations))
      return state.SkipWithError("accumulation failed");
    benchmark::DoNotOptimize(work[K * matsize + K]);
  }
  mat_work_free(work);
  per_observation(state);
}

// The floor: the lower triangle with the constant, [i][j] += x_i x_j.
void floor_loop(benchmark::State &state, bool deviations) {
  if (!ready()) return state.SkipWithError("no data area");
  constexpr int R = K + 1;
  for (auto _ : state) {
    double a[R][R] = {};
    double mean[R] = {};
    if (deviations) {
      for (int32_t o = 0; o < OBS; ++o) {
        const double *x = &values[(size_t)o * K];
        for (int i = 0; i < K; ++i) mean[i + 1] += x[i];
      }
      for (int i = 1; i < R; ++i) mean[i] /= OBS;
    }
    for (int32_t o = 0; o < OBS; ++o) {
      const double *x = &values[(size_t)o * K];
      double r[R];
      r[0] = 1;
      for (int i = 0; i < K; ++i) r[i + 1] = x[i] - mean[i + 1];
      a[0][0] += 1;
      for (int i = 1; i < R; ++i) {
        if (!deviations && r[i] == 0) continue;
        for (int j = 0; j <= i; ++j) a[i][j] += r[i] * r[j];
      }
    }
    benchmark::DoNotOptimize(a[K][K]);
  }
  per_observation(state);
}

void BM_AccumulateRaw(benchmark::State &state) { accumulate(state, false); }
void BM_FloorRaw(benchmark::State &state) { floor_loop(state, false); }
void BM_AccumulateCentred(benchmark::State &state) { accumulate(state, true); }
void BM_FloorCentred(benchmark::State &state) { floor_loop(state, true); }

BENCHMARK(BM_AccumulateRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccumulateCentred)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorCentred)->Unit(benchmark::kMillisecond);

}  // namespace
