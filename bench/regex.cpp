// regexm() over many subjects: one pattern compiled once, and two patterns
// alternating so that every call recompiles.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/expr/regex.h"

static char kSubject[RX_RESULT_SIZE] =
    "order 10472 shipped to Alice Example, 42 Long Road, Springfield, on 2008-03-14";

static void BM_OnePattern(benchmark::State &state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(fn_regex(kSubject, "([0-9]+)-([0-9]+)-([0-9]+)", nullptr, RX_MODE_MATCH));
}
BENCHMARK(BM_OnePattern);

static void BM_TwoPatternsAlternating(benchmark::State &state) {
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    benchmark::DoNotOptimize(
        fn_regex(kSubject, flip ? "[A-Z][a-z]+ [A-Z][a-z]+" : "Ro(a|o)d", nullptr, RX_MODE_MATCH));
  }
}
BENCHMARK(BM_TwoPatternsAlternating);

static void BM_NoMatch(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(fn_regex(kSubject, "x(yz)+$", nullptr, RX_MODE_MATCH));
}
BENCHMARK(BM_NoMatch);
