// Tovi's copies out of the dataset on the worker pool, each at one thread
// and at the default count (arg threads 0), on 10^6 observations of the
// side-by-side workload's ten doubles: nv_data() of the ten, nv_data() of
// them where a byte variable is not 0 (a count pass, then the copy), and
// X = V of a View1 on them.  The floor makes the same result: a block of
// the result's size taken as Tovi takes its blocks, and each observation's
// ten cells copied from its record into its row, in ranges on as many
// threads.  "ratio" is command / floor; each command's result replaces the
// last one's, so that both reuse the freed block as a repeated step does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/data_area.h"
#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "engine/core/variables.h"
#include "engine/core/workpool.h"
#include "tovi/compiler/vm/vm.h"

namespace {

constexpr int32_t OBS = 1000000;
constexpr int VARS = 10;
constexpr uint32_t MEMORY = 400u << 20;

bool ready() {
  static int state = 0;
  if (state) return state > 0;
  state = -1;
  if (!bench_engine(MEMORY)) return false;
  (void)tovi_stack_alloc();
  if (bench_exec("set seed 12345") || bench_exec("set obs " + std::to_string(OBS))) return false;
  for (int k = 1; k <= VARS; ++k)
    if (bench_exec("generate double x" + std::to_string(k) + " = uniform()")) return false;
  if (bench_exec("generate byte touse = uniform() < 0.9") || bench_exec("sort x1")) return false;
  if (bench_exec("tovi V = .") || bench_exec("tovi nv_view(V, ., (1..10))")) return false;
  // The floor copies the ten cells of a record at once.
  for (int k = 1; k < VARS; ++k)
    if (var_table.offsets[k] != var_table.offsets[0] + 8 * k) return false;
  state = 1;
  return true;
}

// The rows of the observations where keep (null: all) is not 0, copied into
// a block of the result's size.
void floor_copy(const unsigned char *keep) {
  const size_t row = VARS * sizeof(double);
  int64_t rows = OBS;
  std::vector<int64_t> first;  // per range: its first row
  constexpr int64_t GRAIN = 16384;
  if (keep) {
    first.assign((size_t)pool_range_count(OBS, GRAIN) + 1, 0);
    pool_for_whole(OBS, GRAIN, [&](int64_t k, int64_t b, int64_t e) {
      int64_t c = 0;
      for (int64_t i = b; i < e; ++i) c += keep[i] != 0;
      first[(size_t)k + 1] = c;
      return 0;
    });
    for (size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
    rows = first.back();
  }
  auto *out = static_cast<double *>(mem_alloc_reuse((uint32_t)(rows * (int64_t)row)));
  if (!out) return;
  const size_t off = (size_t)var_table.offsets[0];
  pool_for_whole(OBS, GRAIN, [&](int64_t k, int64_t b, int64_t e) {
    int64_t r = keep ? first[(size_t)k] : b;
    for (int64_t i = b; i < e; ++i) {
      if (keep && !keep[i]) continue;
      memcpy(out + r++ * VARS, data_recordptr((int32_t)i + 1) + off, row);
    }
    return 0;
  });
  benchmark::DoNotOptimize(out);
  mem_free(out);
}

void compare(benchmark::State &state, const std::string &command, bool selected) {
  if (!ready()) return state.SkipWithError("no data area or data");
  pool_set_threads((int)state.range(0));
  std::vector<unsigned char> keep;
  if (selected) {
    keep.resize(OBS);
    const int v = var_index("touse");
    for (int32_t i = 1; i <= OBS; ++i) keep[(size_t)i - 1] = data_getnum(v, i) != 0;
  }
  double best = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best = std::min(best, bench_seconds([&] { rc = bench_exec(command); }));
    if (rc != 0) return state.SkipWithError(("the command failed, rc " + std::to_string(rc)).c_str());
    best_floor = std::min(best_floor, bench_seconds([&] { floor_copy(selected ? keep.data() : nullptr); }));
  }
  pool_set_threads(0);
  state.counters["threads"] = state.range(0) ? (double)state.range(0) : (double)pool_threads();
  state.counters["command_ms"] = best * 1e3;
  state.counters["floor_ms"] = best_floor * 1e3;
  state.counters["ratio"] = best / best_floor;
}

void BM_NvData(benchmark::State &state) { compare(state, "tovi X = nv_data(., (1..10))", false); }
void BM_NvDataSelected(benchmark::State &state) {
  compare(state, "tovi X = nv_data(., (1..10), \"touse\")", true);
}
void BM_ViewCopy(benchmark::State &state) { compare(state, "tovi X = V", false); }

}  // namespace

BENCHMARK(BM_NvData)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_NvDataSelected)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ViewCopy)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
