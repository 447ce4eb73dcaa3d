// Cost of a graph window's repaint with a marker selection over a serset
// of 10^6 observations (at most about 300 of them marked), against the
// floor of the same repaint without a selection: the back buffer of a 1000
// by 800 graph copied to the window's picture.
#include "scatter_serset.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "frontend/graphwin/gedview.h"
#include "graphics/core/gphctx.h"
#include "graphwin/gedstate.h"

namespace {

constexpr int W = 1000, H = 800;
QImage back, shown;
GraphContext ctx{};
GedViewState view;

void repaint(bool selection) {
  QPainter p(&shown);
  p.drawImage(0, 0, back);
  if (!selection) return;
  GedPainterCanvas c(&p);
  ged_draw_selection(c, &ctx, view);
}

void BM_RepaintPlain(benchmark::State &state) {
  for (auto _ : state) repaint(false);
  state.SetItemsProcessed(state.iterations());
}

void BM_RepaintMarkerSelection(benchmark::State &state) {
  for (auto _ : state) repaint(true);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_RepaintPlain);
BENCHMARK(BM_RepaintMarkerSelection);

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const int32_t id = scatter_serset();
  if (id < 0) {
    std::fprintf(stderr, "no serset of 10^6 observations\n");
    return 1;
  }
  serset_release();
  back = QImage(W, H, QImage::Format_RGB32);
  back.fill(Qt::white);
  shown = QImage(W, H, QImage::Format_RGB32);
  // A page of 32000 by 25600 graph units on 1000 by 800 pixels.
  ctx.page_width = 32000, ctx.page_height = 25600;
  ctx.dev_rect[2] = W, ctx.dev_rect[3] = H;
  ged_reset_state(&ctx);
  const int32_t var[4] = {0, 1, -1, -1};
  const double xform[4] = {1000, 80, 1000, 60};
  ged_set_plot_extent(&ctx, "scatter", GED_KIND_SCATTER, id, var, xform, 0, -1);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
