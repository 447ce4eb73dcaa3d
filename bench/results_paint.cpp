// Cost of painting the Results window: a ring filled at the largest
// scroll-back (500,000 bytes), a 120 x 50 page repainted at each page from
// the top to the end, against the floor of a plain QPainter loop drawing
// the same texts in the same font.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "engine/output/layout.h"
#include "engine/output/output.h"
#include "engine/output/pane.h"
#include "engine/session/settings.h"
#include "frontend/shell/childframe.h"
#include "frontend/shell/textcodec.h"

namespace {
ResultsText *area = nullptr;

bool ready() {
  static bool done = false;
  if (done) return area != nullptr;
  done = true;
  scrollbufsize = 500000;
  if (out_results_open()) return false;
  pane_attach(&pane_results, nullptr);
  char line[160];
  for (int i = 0; i < 20000; ++i) {
    std::snprintf(line, sizeof line, "%8d  %-40s %12.4f %12.4f\n", i, "some variable label text", i * 0.5,
                  i / 3.0);
    (void)out_text(line);
  }
  area = new ResultsText;
  area->resize(10, 10);
  area->refresh_font();
  // 120 columns and 50 rows of the pane's cells.
  area->resize(120 * pane_results.cell_width + 30, 50 * area->row_height() + 4);
  return true;
}

int32_t first_top() { return pane_lowest_top(&pane_results); }

void BM_ResultsRepaint(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no Results pane");
  QImage img(area->viewport()->size(), QImage::Format_RGB32);
  int32_t top = first_top();
  for (auto _ : state) {
    pane_results.top = top;
    area->viewport()->render(&img);
    top += pane_results.rows;
    if (top > pane_results.newest - pane_results.rows) top = first_top();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResultsRepaint);

// The floor: the same rows' texts drawn with one drawText each, in the
// same font and colours, into an image of the same size.
void BM_PlainPainterLoop(benchmark::State &state) {
  if (!ready()) return state.SkipWithError("no Results pane");
  QImage img(area->viewport()->size(), QImage::Format_RGB32);
  const int h = area->row_height();
  int32_t top = first_top();
  for (auto _ : state) {
    QPainter p(&img);
    p.fillRect(img.rect(), Qt::black);
    p.setFont(area->row_font());
    p.setPen(Qt::yellow);
    for (int r = 0; r < pane_results.rows; ++r) {
      const unsigned char *line = pane_line(&pane_results, top + r);
      if (!line) continue;
      int len = 0;
      const unsigned char *t = qline_text(line, &len);
      p.drawText(0, r * h + h - 4, text_to_qstring(std::string_view((const char *)t, (size_t)len)));
    }
    top += pane_results.rows;
    if (top > pane_results.newest - pane_results.rows) top = first_top();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainPainterLoop);
}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  delete area;
  return 0;
}
