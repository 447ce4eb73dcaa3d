// Cost of the Data Editor's whole repaint: a 40-row, 12-column page over a
// dataset of 10^7 observations (5 doubles, one of them labelled, and 2
// strings) drawn into an image, against the floor of a plain QPainter loop
// drawing the same texts at the same places; and the same page with the
// dataset cut to 10^3 observations, whose cost must not differ.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "data_area.h"
#include "editors/dedit.h"
#include "engine/core/valuelabels.h"
#include "frontend/editors/deditframe.h"
#include "frontend/shell/qtbackend.h"
#include "frontend/shell/textcodec.h"
#include "w/fontdefaults.h"

namespace {

constexpr int32_t BIG = 10000000, SMALL = 1000;
QFont grid_font;
QImage image;

struct Placed {
  int x, y;
  QString text;
};

// Records the texts of a repaint with their places.
struct TextRecorder : DeditPainter {
  std::vector<Placed> texts;
  void fill(UiRect, uint32_t) override {}
  void line(int, int, int, int, uint32_t) override {}
  void text(int x, int y, const char *s, uint32_t, uint32_t) override { texts.push_back({x, y, text_to_qstring(s)}); }
};

bool make_dataset() {
  if (!bench_engine(800u << 20)) return false;
  data_clear(true);
  for (const char *v : {"a", "b", "c", "d", "lab"})
    if (var_add(v, TYPE_DOUBLE)) return false;
  for (const char *v : {"s1", "s2"})
    if (var_add(v, 4)) return false;
  if (data_growobs(BIG)) return false;
  dataset.N = BIG;
  uint64_t s = BENCH_SEED;
  for (int32_t i = 1; i <= BIG; ++i) {
    for (int j = 1; j <= 4; ++j) data_putnum(j, i, (double)(bench_xorshift(s) % 100000) / 100);
    data_putnum(5, i, (double)(i % 3));
    data_putstrz(6, i, "abcd");
    data_putstrz(7, i, "xy");
  }
  if (bench_exec("label define ynm 0 \"no\" 1 \"yes\"") || bench_exec("label values lab ynm")) return false;
  return true;
}

// The page at the middle of the data.
void set_page(int32_t n) {
  EditorState &st = *dedit_state();
  dataset.N = n;
  st.rows_shown = n;
  st.top_row = st.prev_top_row = n / 2;
}

void BM_EditorRepaint(benchmark::State &state) {
  set_page((int32_t)state.range(0));
  for (auto _ : state) {
    auto p = dedit_qt_image_painter(&image, grid_font);
    dedit_paint_grid(*p);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PlainPainterLoop(benchmark::State &state) {
  set_page((int32_t)state.range(0));
  TextRecorder rec;
  dedit_paint_grid(rec);
  const QFontMetrics fm(grid_font);
  for (auto _ : state) {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.setFont(grid_font);
    p.setPen(Qt::black);
    for (const Placed &t : rec.texts) p.drawText(t.x, t.y + fm.ascent(), t.text);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_EditorRepaint)->Arg(BIG)->Arg(SMALL);
BENCHMARK(BM_PlainPainterLoop)->Arg(BIG)->Arg(SMALL);

// The session's host: no windows; its loop runs the benchmarks once.
bool ran = false;
const DeditHost HOST = {
    .frame_create = [](const char *, UiRect, bool, bool) { return UiId(1); },
    .measure = [](const FontDesc *, int *h, int *w, int *bh, int *bw) {
      const QFontMetrics fm(grid_font);
      *h = fm.height(), *w = fm.averageCharWidth(), *bh = 13, *bw = 6;
    },
    .wait = [] {
      EditorState &st = *dedit_state();
      // 12 columns of 40 rows: the grid is cut right after the 12th column.
      dedit_grid_sized(100000, 41 * st.row_pitch - 1);
      dedit_grid_sized(st.column_edge[12] + 1, 41 * st.row_pitch - 1);
      image = QImage(st.grid_width, st.grid_height, QImage::Format_RGB32);
      benchmark::RunSpecifiedBenchmarks();
      ran = true;
      dedit_frame_destroyed();
    },
};

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  font_editor_default();
  grid_font = font_from_desc(font_editor);
  if (!make_dataset()) {
    std::fprintf(stderr, "no data area for 10^7 observations\n");
    return 1;
  }
  dedit_set_host(&HOST);
  if (bench_exec("browse") != 0 || !ran) {
    std::fprintf(stderr, "the session did not run\n");
    return 1;
  }
  return 0;
}
