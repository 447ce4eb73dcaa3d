// score_cmd8 f1 f2 f3 after three principal factors of 10 variables over
// 10^6 observations (one pass, 3 x 10 multiply-adds per observation),
// beside its floor: `generate double s = ...` of a 10-term linear
// combination of the same variables.  The scores should take at most 1.5
// times the generate.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/data_area.h"

namespace {

constexpr int N = 1000000;
constexpr int P = 10;

bool make_data() {
  static int state = 0;
  if (state) return state == 1;
  state = -1;
  if (!bench_engine(256u << 20)) return false;
  if (bench_exec("set obs " + std::to_string(N))) return false;
  if (bench_exec("generate double f = mod(_n * 7919, 1009) / 1009 - 0.5")) return false;
  if (bench_exec("generate double g = mod(_n * 104729, 997) / 997 - 0.5")) return false;
  for (int j = 1; j <= P; ++j) {
    const std::string js = std::to_string(j);
    if (bench_exec("generate double x" + js + " = f * " + std::to_string(j % 3) + " + g * " +
                   std::to_string((j + 1) % 4) + " + mod(_n * " + std::to_string(31 * j + 7) +
                   ", 101) / 101"))
      return false;
  }
  if (bench_exec("factor_cmd8 x1-x10, pf factors(3) notableout")) return false;
  state = 1;
  return true;
}

void run_line(benchmark::State &state, const char *line, const char *after) {
  if (!make_data()) return state.SkipWithError("no data");
  for (auto _ : state) {
    if (bench_exec(line)) return state.SkipWithError(line);
    state.PauseTiming();
    (void)bench_exec(after);
    state.ResumeTiming();
  }
}

void BM_FactorScore3(benchmark::State &state) {
  run_line(state, "score_cmd8 s1 s2 s3", "drop s1 s2 s3");
}
void BM_GenerateLinear10(benchmark::State &state) {
  run_line(state,
           "generate double s = 0.1 * x1 + 0.2 * x2 + 0.3 * x3 + 0.4 * x4 + 0.5 * x5 + "
           "0.6 * x6 + 0.7 * x7 + 0.8 * x8 + 0.9 * x9 + 1.1 * x10",
           "drop s");
}

}  // namespace

BENCHMARK(BM_FactorScore3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateLinear10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
