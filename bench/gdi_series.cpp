// Drawing a series from a serset: `gdi scatter` over 10^6 observations into
// the built-in context with drawing off, as a ratio to its floor, a plain
// loop that reads the same values, transforms and truncates them and
// appends 5-byte point records to a std::vector<uint8_t>; it should stay
// within 6 times.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/scatter_serset.h"
#include "engine/core/cells.h"
#include "engine/core/tmpfiles.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphrecord.h"
#include "graphics/core/serset.h"

namespace {

struct Cleanup {
  ~Cleanup() {
    serset_drop_all();
    gph_stream_close(&gph_builtin.stream);
  }
} cleanup;

void start_graph() {
  (void)gdi_init(6, 4, 255, 255, 255, false, false);
  (void)gdi_xbeta(80);
  (void)gdi_ybeta(50);
  (void)gdi_xalpha(100);
  gdi_maybedraw(false);
}

void BM_GdiScatter(benchmark::State &state) {
  const int32_t id = scatter_serset();
  if (id < 0) return state.SkipWithError("no serset");
  for (auto _ : state) {
    start_graph();
    benchmark::DoNotOptimize(gdi_scatter(id, 0, 1, 0));
    gdi_close();
  }
  state.SetItemsProcessed(state.iterations() * SCATTER_OBS);
}
BENCHMARK(BM_GdiScatter)->Unit(benchmark::kMillisecond);

void BM_GdiScatterFloor(benchmark::State &state) {
  const int32_t id = scatter_serset();
  if (id < 0 || serset_swap_in(id)) return state.SkipWithError("no serset");
  std::vector<uint8_t> v;
  const double xb = 80, xa = 100, yb = 50, ya = 0;
  for (auto _ : state) {
    v.clear();
    for (int32_t i = 0; i < SCATTER_OBS; ++i) {
      const double x = serset_value(0, i), y = serset_value(1, i);
      if (is_missing(x) || is_missing(y)) continue;
      const int16_t xy[2] = {(int16_t)gdi_saturate(xb * x + xa), (int16_t)gdi_saturate(yb * y + ya)};
      uint8_t rec[5] = {GPH_OP_POINT};
      std::memcpy(rec + 1, xy, 4);
      v.insert(v.end(), rec, rec + 5);
    }
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * SCATTER_OBS);
}
BENCHMARK(BM_GdiScatterFloor)->Unit(benchmark::kMillisecond);

}  // namespace
