// Exporting a graph window as PNG: a 10^6-point scatter of dots drawn into
// a 1000 by 800 back buffer, written by png_export (capture, rows, deflate
// at level 0, chunks) to /dev/null, as a ratio to its floor, a plain loop
// that sets the same pixels in an RGB buffer and encodes it with zlib at
// level 0; the export should stay within 3 times.  The drawing and the
// export together are measured as well, for the whole road.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <vector>

#include "bench/scatter_serset.h"
#include "engine/core/cells.h"
#include "engine/core/tmpfiles.h"
#include "engine/session/settings.h"
#include "graphics/core/gdevunits.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphscheme.h"
#include "graphics/core/serset.h"
#include "graphics/export/gexpsettings.h"
#include "graphics/export/pngexport.h"
#include "w/winpos.h"

namespace {

// The scatter drawn into an off-screen window of 1000 by 800; its context.
GraphContext *draw(int32_t id) {
  graphics = 1;
  gph_schemes_init();
  gexp_prefs_defaults();
  winpos_set(WIN_GPHBRO, 1, 10, 20, 1000, 800);
  (void)gdi_init(5, 4, 255, 255, 255, false, false);
  (void)gdi_xbeta(80);
  (void)gdi_ybeta(50);
  (void)gdi_xalpha(100);
  (void)gdi_linergb(0, 0, 0);
  (void)gdi_penchange();
  (void)gdi_symbol(0);
  (void)gdi_scatter(id, 0, 1, 0);
  GraphContext *c = gdi_current;
  gdi_close();
  return c;
}

int null_fd() {
  static int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  return fd;
}

void BM_PngExport(benchmark::State &state) {
  const int32_t id = scatter_serset();
  if (id < 0) return state.SkipWithError("no serset");
  GraphContext *c = draw(id);
  if (!c || !c->backbuffer) return state.SkipWithError("no back buffer");
  state.counters["width"] = c->dev_rect[2];
  state.counters["height"] = c->dev_rect[3];
  for (auto _ : state) benchmark::DoNotOptimize(png_export(c, "g.png", null_fd(), false));
  state.SetItemsProcessed(state.iterations() * 1000 * 800);
}
BENCHMARK(BM_PngExport)->Unit(benchmark::kMillisecond);

void BM_ScatterDrawAndPng(benchmark::State &state) {
  const int32_t id = scatter_serset();
  if (id < 0) return state.SkipWithError("no serset");
  for (auto _ : state) {
    GraphContext *c = draw(id);
    benchmark::DoNotOptimize(png_export(c, "g.png", null_fd(), false));
  }
  state.SetItemsProcessed(state.iterations() * SCATTER_OBS);
}
BENCHMARK(BM_ScatterDrawAndPng)->Unit(benchmark::kMillisecond);

// The floor: the same dots set in a white RGB buffer of rows with their
// filter byte, deflated at level 0 into a buffer.
void BM_PngFloor(benchmark::State &state) {
  const int32_t id = scatter_serset();
  GraphContext *c = id < 0 ? nullptr : draw(id);
  if (!c || serset_swap_in(id)) return state.SkipWithError("no serset");
  const int32_t w = c->dev_rect[2], h = c->dev_rect[3];
  std::vector<uint8_t> rows((size_t)h * (1 + 3 * w));
  std::vector<uint8_t> out(compressBound((uLong)rows.size()));
  for (auto _ : state) {
    std::fill(rows.begin(), rows.end(), 0xFF);
    for (int32_t y = 0; y < h; ++y) rows[(size_t)y * (1 + 3 * w)] = 0;
    for (int32_t i = 0; i < SCATTER_OBS; ++i) {
      const int32_t x = gdev_x(c, gdi_saturate(gdev_xform_x(c, serset_value(0, i))));
      const int32_t y = gdev_y(c, gdi_saturate(gdev_xform_y(c, serset_value(1, i))));
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      uint8_t *p = &rows[(size_t)y * (1 + 3 * w) + 1 + 3 * (size_t)x];
      p[0] = p[1] = p[2] = 0;
    }
    uLongf n = (uLongf)out.size();
    benchmark::DoNotOptimize(compress2(out.data(), &n, rows.data(), (uLong)rows.size(), 0));
  }
  state.SetItemsProcessed(state.iterations() * 1000 * 800);
}
BENCHMARK(BM_PngFloor)->Unit(benchmark::kMillisecond);

}  // namespace
