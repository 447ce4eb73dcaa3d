// The Variables window's refresh over 32,767 variables: a full refresh into
// an empty list against the floor of a plain loop that reads the same four
// texts of every variable into fresh rows, and the refresh after one
// variable changed, which touches one row.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/data_area.h"
#include "engine/core/valuelabels.h"
#include "w/varwin.h"

namespace {

constexpr int32_t NVARS = 32767;
int64_t touched = 0;

const VarObserver COUNTING = {
    .clear_begin = nullptr,
    .clear_end = nullptr,
    .insert_begin = [](int32_t a, int32_t b) { touched += b - a + 1; },
    .insert_end = nullptr,
    .changed = [](int32_t) { ++touched; },
    .remove_begin = [](int32_t a, int32_t b) { touched += b - a + 1; },
    .remove_end = nullptr,
    .busy = nullptr,
};

// 32,767 variables, every third with a label, a few strings.
bool ready() {
  static int state = 0;
  if (state) return state > 0;
  state = -1;
  mem_defaults();
  maxvar = NVARS;
  memory = 64u << 20;
  maxlrecl = 12 * maxvar;
  if (int rc = mem_init()) return std::fprintf(stderr, "mem_init %d\n", rc), false;
  obj_delete_all();
  local_level = MACRO_CONSOLE_LEVEL;
  if (achar_init(nullptr) || review_init(nullptr)) return false;
  out_threshold = 255;
  data_clear(true);
  char name[16], label[48];
  for (int32_t v = 1; v <= NVARS; ++v) {
    std::snprintf(name, sizeof name, "var%d", v);
    // The last slot is the one the engine keeps for its own additions.
    if (v == NVARS) dataset.internal_add = true;
    if (int rc = var_add(name, v % 97 == 0 ? type_parse("str12") : TYPE_FLOAT))
      return std::fprintf(stderr, "var %d: %d\n", v, rc), false;
    if (v % 3 == 0) {
      std::snprintf(label, sizeof label, "label of variable number %d", v);
      if (varlab_set(v, label)) return false;
    }
  }
  varwin_set_observer(&COUNTING);
  state = 1;
  return true;
}

void BM_VarwinFullRefresh(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no dataset of 32,767 variables");
  for (auto _ : state) {
    state.PauseTiming();
    varwin_reset();
    state.ResumeTiming();
    varwin_refresh();
    benchmark::DoNotOptimize(varwin_rows().data());
  }
  state.SetItemsProcessed(state.iterations() * NVARS);
}
BENCHMARK(BM_VarwinFullRefresh)->Unit(benchmark::kMillisecond);

// The floor: the four texts of every variable read into fresh rows.
void BM_PlainFormatLoop(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no dataset of 32,767 variables");
  std::vector<VarRow> rows;
  char label[128];
  for (auto _ : state) {
    state.PauseTiming();
    rows = std::vector<VarRow>();
    state.ResumeTiming();
    rows.reserve((size_t)NVARS);
    for (int32_t v = 1; v <= var_table.count; ++v) {
      VarRow r;
      r.name.assign(var_table.names[v - 1]);
      r.label.assign(varlab_get_n(v, label, sizeof label));
      r.type.assign(type_name(var_table.types[v - 1]));
      r.format.assign(var_table.formats[v - 1]);
      rows.push_back(std::move(r));
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * NVARS);
}
BENCHMARK(BM_PlainFormatLoop)->Unit(benchmark::kMillisecond);

// One variable's format changed: the refresh compares every row and
// touches one (the counter reports the rows touched per refresh).
void BM_VarwinOneRowRefresh(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no dataset of 32,767 variables");
  varwin_reset();
  varwin_refresh();
  touched = 0;
  bool flip = false;
  for (auto _ : state) {
    std::snprintf(var_table.formats[NVARS / 2], VAR_FORMAT_SIZE, "%s", flip ? "%9.0g" : "%9.2f");
    flip = !flip;
    varwin_refresh();
  }
  state.counters["rows_touched"] = benchmark::Counter((double)touched / (double)state.iterations());
}
BENCHMARK(BM_VarwinOneRowRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
