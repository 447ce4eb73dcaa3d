// Costs of macro expansion on the main road: a loop counter line expanded
// and run 100,000 times (engine allocations counted: none after the first
// pass), a 100,000-character line with 1,000 references, and local lookups
// while 10,000 locals exist.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {

long allocations = 0;
bool count_allocation(uint32_t) {
  ++allocations;
  return false;
}

struct Setup {
  std::vector<char> line;
  Setup() {
    obj_delete_all();
    local_level = MACRO_CONSOLE_LEVEL;
    mem_defaults();
    (void)mem_alloc_tables();  // line buffers and the expansion name buffer
    line.assign((size_t)line_bufsize, '\0');
    out_threshold = 255;  // nothing is shown
  }
  ~Setup() {
    mem_free_tables();
    obj_delete_all();
    out_threshold = 0;
    mem_fail_hook = nullptr;
  }
  int run(const char *text) {
    strcpy(line.data(), text);
    if (int rc = macro_expand_line(line.data())) return rc;
    cmd_set_word(tok_next(tok_chars_std));
    cmd_reset_state();
    return cmd_dispatch();
  }
};

// 10^5 lines of a counting loop's body, each expanded and run: the
// reference is expanded, the definer parses and evaluates "= `i' + 1"
// and stores the new value over the old one.  The counter starts each pass
// at 100000, so its text keeps six digits and its block is reused.
void BM_CounterLoop(benchmark::State &state) {
  Setup s;
  (void)macro_set("_i", "0");
  if (s.run("local i = `i' + 1") != 0) state.SkipWithError("the counter line failed");
  for (auto _ : state) {
    (void)macro_set("_i", "100000");
    allocations = 0;
    mem_fail_hook = count_allocation;
    for (int n = 0; n < 100000; ++n) benchmark::DoNotOptimize(s.run("local i = `i' + 1"));
    mem_fail_hook = nullptr;
    const char *i = macro_find("_i");
    if (!i || strcmp(i, "200000") != 0) state.SkipWithError("the counter did not reach 200000");
  }
  state.counters["engine_allocations"] = (double)allocations;
}
BENCHMARK(BM_CounterLoop)->Unit(benchmark::kMillisecond);

// A 100,000-character line holding 1,000 references spread along it: each
// splice moves the tail once.
void BM_LongLine(benchmark::State &state) {
  Setup s;
  (void)macro_set("g", "global text");
  (void)macro_set("_l", "local");
  std::string text;
  const std::string filler(96, 'x');
  for (int i = 0; i < 1000; ++i) text += (i % 2 ? "$g " : "`l' ") + filler;
  text.resize(100000, 'y');
  for (auto _ : state) {
    strcpy(s.line.data(), text.c_str());
    benchmark::DoNotOptimize(macro_expand_line(s.line.data()));
  }
}
BENCHMARK(BM_LongLine)->Unit(benchmark::kMicrosecond);

// Ten local references per line while 10,000 locals exist.
void BM_LookupsAmongManyLocals(benchmark::State &state) {
  Setup s;
  char name[40];
  for (int i = 0; i < 10000; ++i) {
    snprintf(name, sizeof name, "_l%d", i);
    (void)macro_put(name, "v");
  }
  std::string text = "display";
  for (int i = 0; i < 10; ++i) text += " `l" + std::to_string(i * 997) + "'";
  for (auto _ : state) {
    strcpy(s.line.data(), text.c_str());
    benchmark::DoNotOptimize(macro_expand_line(s.line.data()));
  }
}
BENCHMARK(BM_LookupsAmongManyLocals);

}  // namespace
