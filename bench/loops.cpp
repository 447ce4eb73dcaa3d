// Cost of a loop pass: a million passes of a counting body, in a program
// and in a do-file (where the loop runs as a temporary program), reported
// as nanoseconds per pass with the engine allocations made meanwhile.  The
// loops of BM_Loop run in this process and, when NUVRA_OLD_BUILD names an
// older nuvra program, in it and in the nuvra program built beside this
// benchmark, in turn, for the ratio old / new per pass.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/data_area.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/pipeline.h"
#include "engine/interp/programs.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "w/console.h"

namespace {

constexpr int PASSES = 1000000;

long allocations = 0;
bool count_allocation(uint32_t) {
  ++allocations;
  return false;
}

struct Setup {
  std::string dir;
  bool ready;
  Setup() {
    // The engine with its data area: the loops of a do-file run as
    // programs, which are stored in it.
    ready = bench_engine(0);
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

// The five loops of a million passes each: the empty forvalues, two
// counting bodies, a foreach over a 1,000-word list run 1,000 times, and a
// while loop whose body holds an if.
struct LoopCase {
  const char *name;
  std::string text;
};

std::string word_list() {
  std::string words;
  for (int k = 1; k <= 1000; ++k) words += (k > 1 ? " w" : "w") + std::to_string(k);
  return words;
}

const std::vector<LoopCase> &loop_cases() {
  static const std::vector<LoopCase> cases = {
      {"empty", "forvalues i = 1/1000000 {\n}\n"},
      {"local", "local s 0\nforvalues i = 1/1000000 {\nlocal s = `s' + `i'\n}\n"},
      {"scalar", "scalar t = 0\nforvalues i = 1/1000000 {\nscalar t = t + `i'\n}\n"},
      {"foreach",
       "local L " + word_list() + "\nforvalues j = 1/1000 {\nforeach w of local L {\n}\n}\n"},
      {"while_if",
       "local i 0\nwhile `i' < 1000000 {\nlocal i = `i' + 1\nif `i' == 0 {\ndisplay \"no\"\n}\n}\n"},
  };
  return cases;
}

// Processor seconds (user and system) of a child process running the
// do-file in dir with the program prog.
double child_seconds(const std::string &prog, const std::string &dir, const char *file) {
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  const std::string cmd =
      "cd '" + dir + "' && '" + prog + "' -q -b do " + file + " </dev/null >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return -1;
  getrusage(RUSAGE_CHILDREN, &after);
  auto secs = [](const timeval &t) { return (double)t.tv_sec + (double)t.tv_usec * 1e-6; };
  return secs(after.ru_utime) - secs(before.ru_utime) + secs(after.ru_stime) -
         secs(before.ru_stime);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Old and new programs run the loop and an empty do-file in turn, three
// times each; the medians less the start-up give ns per pass of each.
void compare_builds(benchmark::State &state, const std::string &dir, const std::string &text) {
  const char *old_prog = getenv("NUVRA_OLD_BUILD");
  if (!old_prog || !*old_prog) return;
  const std::string new_prog = NUVRA_BUILD_DIR "/nuvra";
  std::ofstream(dir + "/pass.do") << text;
  std::ofstream(dir + "/none.do") << "\n";
  std::vector<double> old_loop, new_loop, old_none, new_none;
  for (int r = 0; r < 3; ++r) {
    old_loop.push_back(child_seconds(old_prog, dir, "pass.do"));
    new_loop.push_back(child_seconds(new_prog, dir, "pass.do"));
    old_none.push_back(child_seconds(old_prog, dir, "none.do"));
    new_none.push_back(child_seconds(new_prog, dir, "none.do"));
  }
  for (const char *f : {"pass.do", "pass.log", "none.do", "none.log"})
    std::remove((dir + "/" + f).c_str());
  if (*std::min_element(old_loop.begin(), old_loop.end()) < 0 ||
      *std::min_element(new_loop.begin(), new_loop.end()) < 0) {
    state.SkipWithError("a build could not run the loop");
    return;
  }
  const double old_ns = (median(old_loop) - median(old_none)) * 1e9 / PASSES;
  const double new_ns = (median(new_loop) - median(new_none)) * 1e9 / PASSES;
  state.counters["old_process_ns_per_pass"] = old_ns;
  state.counters["new_process_ns_per_pass"] = new_ns;
  state.counters["old_over_new"] = new_ns > 0 ? old_ns / new_ns : 0;
}

void BM_Loop(benchmark::State &state) {
  const LoopCase &c = loop_cases()[(size_t)state.range(0)];
  state.SetLabel(c.name);
  Setup s;
  if (!s.ready) {
    state.SkipWithError("no engine");
    return;
  }
  for (auto _ : state) {
    allocations = 0;
    mem_fail_hook = count_allocation;
    benchmark::DoNotOptimize(s.run_file(c.text));
    mem_fail_hook = nullptr;
  }
  report(state);
  compare_builds(state, s.dir, c.text);
}
BENCHMARK(BM_Loop)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

// The empty forvalues of a million passes against a plain loop that does
// what every pass must: the counter's text, the loop local stored, one
// poll step and the pump.  Reported per pass, with their ratio.
void BM_EmptyLoopAgainstFloor(benchmark::State &state) {
  Setup s;
  if (!s.ready) return state.SkipWithError("no engine");
  const std::string text = loop_text("");
  double best_loop = 1e300, best_floor = 1e300;
  for (auto _ : state) {
    int rc = 0;
    best_loop = std::min(best_loop, bench_seconds([&] { rc = s.run_file(text); }));
    if (rc) return state.SkipWithError("the loop failed");
    best_floor = std::min(best_floor, bench_seconds([&] {
      MacroKept kept;
      char digits[24];
      for (int i = 1; i <= PASSES; ++i) {
        const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
        if (macro_set_kept("_i", digits, &kept, (size_t)(end - digits))) break;
        poll_step();
        pump_pending();
      }
      macro_drop("_i");
    }));
  }
  state.counters["ns_per_pass"] = best_loop * 1e9 / PASSES;
  state.counters["floor_ns_per_pass"] = best_floor * 1e9 / PASSES;
  state.counters["ratio"] = best_loop / best_floor;
}
BENCHMARK(BM_EmptyLoopAgainstFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
