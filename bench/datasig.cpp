// Cost of the data signature over 10^7 observations of 10 doubles, in its
// full and fast forms.  The floor beside it is one pass that adds up the
// same 80 bytes of every observation as 32-bit words; the signature's cost
// is read as a ratio to it (the fold and the table lookups are the rest).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/datasig.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"

namespace {

constexpr int32_t NOBS = 10000000;
constexpr int NVAR = 10;

bool data_ready() {
  // 10^7 records of the initial 200-byte width.
  if (!bench_data_area(2200u * 1024 * 1024)) return false;
  if (dataset.N == NOBS && var_table.count == NVAR) return true;
  data_clear(true);
  for (int j = 1; j <= NVAR; ++j) {
    char name[8] = {'x', (char)('0' + j % 10), 0};
    if (var_add(name, TYPE_DOUBLE) != 0) return false;
  }
  if (data_growobs(NOBS) != 0) return false;
  dataset.N = NOBS;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= NOBS; ++i)
    for (int j = 1; j <= NVAR; ++j) data_putnum(j, i, (double)(bench_xorshift(s) >> 11));
  return true;
}

std::vector<int32_t> all_vars() {
  std::vector<int32_t> list;
  for (int j = 1; j <= NVAR; ++j) list.push_back(j);
  return list;
}

void sig_bench(benchmark::State &state, bool full) {
  if (!data_ready()) return state.SkipWithError("no data area");
  const std::vector<int32_t> list = all_vars();
  DataSignature sig;
  for (auto _ : state) {
    sig.with_names = 1;
    if (sig_compute(&sig, list.data(), NVAR, 1, NOBS, 0, full) != 0)
      return state.SkipWithError("no memory");
    benchmark::DoNotOptimize(sig.sum1);
  }
  if (sig.N != NOBS) return state.SkipWithError("wrong count");
  state.counters["ns_per_obs"] = benchmark::Counter(
      (double)state.iterations() * NOBS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DataSignatureFull(benchmark::State &state) { sig_bench(state, true); }
void BM_DataSignatureFast(benchmark::State &state) { sig_bench(state, false); }

// The floor: the observation's 80 bytes read and summed as words.
void BM_DataSignatureFloor(benchmark::State &state) {
  if (!data_ready()) return state.SkipWithError("no data area");
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int32_t i = 1; i <= NOBS; ++i) {
      uint32_t w[NVAR * 2];
      memcpy(w, data_recordptr(i), sizeof w);
      for (uint32_t x : w) sum += x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns_per_obs"] = benchmark::Counter(
      (double)state.iterations() * NOBS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_DataSignatureFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DataSignatureFull)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DataSignatureFast)->Unit(benchmark::kMillisecond)->Iterations(3);
