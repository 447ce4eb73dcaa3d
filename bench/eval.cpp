// Cost per observation of evaluating compiled expressions over 10^7
// observations of one double variable, and the heap allocations made while
// doing so (expected 0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/tokenizer.h"

#include "bench/alloc_count.h"

// Fills one column once, compiles an expression outside the timing, and then evaluates it for
// every observation in each iteration. Both benchmarks share the column and differ only in the
// expression text.
constexpr int32_t NOBS = 10000000;

static bool setup_data() {
  static bool ready = false;
  if (ready) return true;
  mem_defaults();
  memory = 200u * 1024 * 1024;
  if (mem_init() != 0 || achar_init(nullptr)) return false;
  if (data_addcolumn(TYPE_DOUBLE) != 0 || data_growobs(NOBS) != 0) return false;
  snprintf(var_table.names[0], VAR_NAME_SIZE, "x");
  dataset.N = NOBS;
  // The values cycle through 0 to 6, so the condition x > 2 & x < 5 holds for 3 and 4, two
  // observations in seven.
  for (int32_t i = 1; i <= NOBS; i++) data_putnum(1, i, (double)(i % 7));
  ready = true;
  return true;
}

static void eval_bench(benchmark::State &state, const char *text) {
  if (!setup_data()) {
    state.SkipWithError("no data area");
    return;
  }
  CompiledExpr rec;
  expr_reset_pools();
  tok_set(text);
  if (expr_compile(&rec, EXPR_REQ_NUM, false, false) != 0) {
    state.SkipWithError("does not compile");
    return;
  }
  double sum = 0;
  // Read after compiling, so that allocations made by the compiler are not counted.
  int64_t before = heap_allocations;
  for (auto _ : state) {
    for (int32_t i = 1; i <= NOBS; i++) sum += eval_expr_double(&rec, i);
  }
  // Using the sum keeps the evaluations from being optimised away.
  benchmark::DoNotOptimize(sum);
  // The inverted rate is time per observation: 0.6 s for 3 iterations would be 0.6 / (3 x 10^7) s,
  // or 20 ns.
  state.counters["ns_per_obs"] = benchmark::Counter(
      (double)state.iterations() * NOBS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_obs"] =
      (double)(heap_allocations - before) / ((double)state.iterations() * NOBS);
}

static void BM_EvalArithmetic(benchmark::State &s) { eval_bench(s, "2*x + x*x - x/3"); }
static void BM_EvalCondition(benchmark::State &s) { eval_bench(s, "x > 2 & x < 5"); }
BENCHMARK(BM_EvalArithmetic)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EvalCondition)->Unit(benchmark::kMillisecond)->Iterations(3);
