// Cost of a loop pass: a million passes of a counting body, in a program
// and in a do-file (where the loop runs as a temporary program), reported
// as nanoseconds per pass with the engine allocations made meanwhile.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/data_area.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/programs.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {

constexpr int PASSES = 1000000;

long allocations = 0;
bool count_allocation(uint32_t) {
  ++allocations;
  return false;
}

struct Setup {
  std::string dir;
  Setup() {
    obj_delete_all();
    local_level = MACRO_CONSOLE_LEVEL;
    (void)achar_init(nullptr);
    (void)review_init(nullptr);
    out_threshold = 255;  // nothing is shown
    char tmpl[] = "/tmp/nvbench.XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
  }
  ~Setup() {
    std::remove((dir + "/loop.do").c_str());
    rmdir(dir.c_str());
    review_free();
    achar_free();
    obj_delete_all();
    out_threshold = 0;
    mem_fail_hook = nullptr;
  }
  int exec(const std::string &line) { return bench_exec(line); }
  int run_file(const std::string &text) {
    std::ofstream(dir + "/loop.do") << text;
    return exec("run \"" + dir + "/loop.do\"");
  }
  // The counting body; while `local x = exp` is not there yet, a body that
  // replaces the local with the loop's value.
  std::string body() {
    (void)macro_set("_x", "0");
    return exec("local x = `x' + 1") == 0 ? "local x = `x' + 1" : "local x `i'";
  }
};

std::string loop_text(const std::string &body) {
  return "forvalues i = 1/" + std::to_string(PASSES) + " {\n" + body + "\n}\n";
}

void report(benchmark::State &state) {
  state.counters["ns_per_pass"] = benchmark::Counter(
      (double)PASSES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["engine_allocations"] = (double)allocations;
}

void BM_LoopInProgram(benchmark::State &state) {
  Setup s;
  const std::string body = s.body();
  if (s.run_file("program define counter\nlocal x 0\n" + loop_text(body) + "end\n")) {
    state.SkipWithError("the program could not be defined");
    return;
  }
  for (auto _ : state) {
    allocations = 0;
    mem_fail_hook = count_allocation;
    benchmark::DoNotOptimize(s.exec("counter"));
    mem_fail_hook = nullptr;
  }
  report(state);
}
BENCHMARK(BM_LoopInProgram)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoopInDoFile(benchmark::State &state) {
  Setup s;
  const std::string text = "local x 0\n" + loop_text(s.body());
  for (auto _ : state) {
    allocations = 0;
    mem_fail_hook = count_allocation;
    benchmark::DoNotOptimize(s.run_file(text));
    mem_fail_hook = nullptr;
  }
  report(state);
}
BENCHMARK(BM_LoopInDoFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
