// Costs of the extended macro functions: 10^5 regexmatch definitions with
// one pattern (compiled once, then taken from the cache) and with two
// patterns in turn (compiled at every call), each as a ratio to its floor,
// the bare matcher on the same subject; and list uniq and list sort of 5,000
// words, which are quadratic by design.
//
// Ratios and baselines measured on the development machine (Release):
//   regexmatch, one pattern:   ratio_to_floor 1.3 (the match dominates; the
//                               line's parse and the store cost the rest)
//   regexmatch, two patterns:  ratio_to_floor 1.9 (the floor compiles too)
//   list uniq of 5,000 words:  32 ms;  list sort of 5,000 words: 27 ms
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/expr/regex.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/macextfn.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {

constexpr int NRUNS = 100000;
constexpr const char *SUBJECT = "order 10472 shipped to Alice Example, 42 Long Road, on 2008-03-14";

struct Setup {
  std::vector<char> line;
  Setup() {
    obj_delete_all();
    local_level = MACRO_CONSOLE_LEVEL;
    mem_defaults();
    (void)mem_alloc_tables();
    line.assign((size_t)line_bufsize, '\0');
    out_threshold = 255;
  }
  ~Setup() {
    macro_regex_release();
    mem_free_tables();
    obj_delete_all();
    out_threshold = 0;
  }
  int run(const std::string &text) {
    strcpy(line.data(), text.c_str());
    tok_set(line.data());
    cmd_set_word(tok_next(tok_chars_std));
    cmd_reset_state();
    return cmd_dispatch();
  }
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string match_line(const char *pattern) {
  return std::string("local m : regexmatch \"") + SUBJECT + "\" \"" + pattern + "\"";
}

void BM_RegexmatchOnePattern(benchmark::State &state) {
  Setup s;
  const std::string line = match_line("([0-9]+)-([0-9]+)-([0-9]+)");
  regprog *prog = nvregcomp("([0-9]+)-([0-9]+)-([0-9]+)");
  double floor_s = 0, fn_s = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int n = 0; n < NRUNS; ++n) benchmark::DoNotOptimize(s.run(line));
    fn_s += seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    for (int n = 0; n < NRUNS; ++n) benchmark::DoNotOptimize(nvregexec(prog, SUBJECT));
    floor_s += seconds_since(t0);
  }
  nvregfree(prog);
  state.counters["ratio_to_floor"] = fn_s / floor_s;
}
BENCHMARK(BM_RegexmatchOnePattern)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RegexmatchTwoPatterns(benchmark::State &state) {
  Setup s;
  const char *patterns[2] = {"[A-Z][a-z]+ [A-Z][a-z]+", "Ro(a|o)d"};
  const std::string lines[2] = {match_line(patterns[0]), match_line(patterns[1])};
  double floor_s = 0, fn_s = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int n = 0; n < NRUNS; ++n) benchmark::DoNotOptimize(s.run(lines[n & 1]));
    fn_s += seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    for (int n = 0; n < NRUNS; ++n) {
      regprog *p = nvregcomp(patterns[n & 1]);
      benchmark::DoNotOptimize(nvregexec(p, SUBJECT));
      nvregfree(p);
    }
    floor_s += seconds_since(t0);
  }
  state.counters["ratio_to_floor"] = fn_s / floor_s;
}
BENCHMARK(BM_RegexmatchTwoPatterns)->Unit(benchmark::kMillisecond)->Iterations(3);

// 5,000 words, one in five a repeat, in an order that sorting must change.
std::string word_list() {
  std::string text;
  for (int i = 0; i < 5000; ++i) {
    if (i) text += ' ';
    text += 'w';
    text += std::to_string((i * 7919) % 4000);
  }
  return text;
}

void BM_ListUniq(benchmark::State &state) {
  Setup s;
  (void)macro_set("_A", word_list().c_str());
  for (auto _ : state) benchmark::DoNotOptimize(s.run("local R : list uniq A"));
}
BENCHMARK(BM_ListUniq)->Unit(benchmark::kMillisecond);

void BM_ListSort(benchmark::State &state) {
  Setup s;
  (void)macro_set("_A", word_list().c_str());
  for (auto _ : state) benchmark::DoNotOptimize(s.run("local R : list sort A"));
}
BENCHMARK(BM_ListSort)->Unit(benchmark::kMillisecond);

}  // namespace
