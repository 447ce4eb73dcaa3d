// Cost of one formatted number: display formats across magnitudes, missing
// values, the hexadecimal real form and the decimal comma.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "engine/output/numfmt.h"
#include "engine/session/settings.h"

// Times numfmt_number one call per iteration, with the benchmark arguments picking the format and
// value, or the bits of a missing value, and the global dp switching the decimal comma.
static const char *const kFormats[] = {"%9.0g", "%11.0gc", "%9.2f", "%12.2fc",
                                       "%10.3e", "%9.3g",   "%21x",  "%16H"};
static const double kMagnitudes[] = {0.5, 0.00001234, 123.456, 1234567, 9999999.7, 1e300, -42};

static void BM_Format(benchmark::State &state) {
  const char *fmt = kFormats[state.range(0)];
  double x = kMagnitudes[state.range(1)];
  for (auto _ : state) benchmark::DoNotOptimize(numfmt_number(fmt, x));
  state.SetLabel(fmt);
}
// Both ranges include their upper end, so 7 and 6 are the tables' last indexes (8 x 7 = 56 runs);
// change them together with the tables.
BENCHMARK(BM_Format)->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1),
                                   benchmark::CreateDenseRange(0, 6, 1)});

static void BM_Missing(benchmark::State &state) {
  // The argument fills the bits from 40 up: 1 gives 0x7FE0010000000000, 26 gives
  // 0x7FE01A0000000000.
  double x = std::bit_cast<double>(uint64_t{0x7FE0000000000000} | (uint64_t(state.range(0)) << 40));
  for (auto _ : state) benchmark::DoNotOptimize(numfmt_number("%9.0g", x));
}
BENCHMARK(BM_Missing)->Arg(0)->Arg(1)->Arg(26);

static void BM_DecimalComma(benchmark::State &state) {
  dp = 1;
  for (auto _ : state) benchmark::DoNotOptimize(numfmt_number("%12.2fc", 1234567.891));
  // dp outlives this function, so leaving it at 1 would affect benchmarks run afterwards.
  dp = 0;
}
BENCHMARK(BM_DecimalComma);
