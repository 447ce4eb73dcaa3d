// Cost of expanding a class reference: `.o.x' expanded 10^5 times beside
// the expansion of a global macro holding the same text, both in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/data_area.h"
#include "engine/class/clsstore.h"
#include "engine/interp/macexpand.h"

namespace {

constexpr int NEXPAND = 100000;

// The engine with the instance o of the test class pt (x is 7) and the
// global g holding "7"; false when anything is refused.
bool setup() {
  static int state = 0;
  if (state == 0) {
    state = -1;
    if (!bench_engine(0)) return false;
    const std::string dir = std::string(NUVRA_SOURCE_DIR) + "/tests/class/class_dot.dir";
    if (bench_exec("global S_ADO \"" + dir + "\"") || bench_exec(".o = .pt.new") || bench_exec("global g \"7\""))
      return false;
    state = 1;
  }
  return state == 1;
}

// Expands text NEXPAND times; false when an expansion fails or gives other
// than "7".
bool expand_all(const char *text, std::vector<char> &line) {
  for (int n = 0; n < NEXPAND; ++n) {
    strcpy(line.data(), text);
    if (macro_expand_line(line.data())) return false;
    benchmark::DoNotOptimize(line.data());
  }
  return strcmp(line.data(), "7") == 0;
}

void run(benchmark::State &state, const char *text) {
  if (!setup()) {
    state.SkipWithError("the class instance could not be made");
    return;
  }
  std::vector<char> line((size_t)line_bufsize, '\0');
  for (auto _ : state)
    if (!expand_all(text, line)) state.SkipWithError("the expansion did not give 7");
}

void BM_cls_ref_expand(benchmark::State &state) { run(state, "`.o.x'"); }
BENCHMARK(BM_cls_ref_expand)->Unit(benchmark::kMillisecond);

void BM_floor_global_expand(benchmark::State &state) { run(state, "$g"); }
BENCHMARK(BM_floor_global_expand)->Unit(benchmark::kMillisecond);

}  // namespace
