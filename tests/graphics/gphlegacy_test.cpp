// The old-style page below the gph command: its page-box arithmetic, the
// mapping of rows and columns onto the graph, the pie angles and text
// sizes, bbox() and the posted boxes, the random integers of the older
// graph commands against their reference draws, and a Break inside a
// variable subcommand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_fixture.h"
#include "gdi_fixture.h"
#include "engine/core/options.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/sources.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/settings.h"
#include "graphics/core/gdevrec.h"
#include "graphics/core/gdevunits.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gphscheme.h"
#include "graphics/core/gphstream.h"
#include "graphics/core/gphdecode.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/core/strokefont.h"
#include "graphics/export/gexpsettings.h"
#include "graphics/export/gr7common.h"
#include "graphics/export/gr7frame.h"
#include "graphics/core/muldiv.h"
#include "support/command.h"
#include "support/recorder.h"
#include "w/console.h"

namespace {

// ---- page boxes ------------------------------------------------------------

TEST(GraphBoxes, PageBoxAndItsStrip) {
  // 923 is 4% of the 23063 rows, 922.52, rounded. At textsize 200 the height is 1845, from
  // 1845.04, and not twice 923, so it is not scaled from the rounded height.
  GraphBox box, strip;
  gbox_init(&box, nullptr, GR7_ROWS, GR7_COLS);
  EXPECT_EQ(box.text_height, 923);
  EXPECT_EQ(box.text_width, 444);
  EXPECT_EQ(box.row1, GR7_ROWS);
  gbox_init(&box, &strip, GR7_ROWS, GR7_COLS);
  // The strip is taken from the foot of the page: it begins at row 22376, exactly where the
  // shortened box ends, and has a smaller text height of its own while the box keeps 923.
  EXPECT_EQ(strip.row0, 22376);
  EXPECT_EQ(strip.row1, 23063);
  EXPECT_EQ(strip.text_height, 686);
  EXPECT_EQ(strip.text_width, 332);
  EXPECT_EQ(box.row0, 0);
  EXPECT_EQ(box.row1, 22376);
  EXPECT_EQ(box.text_height, 923);
  const int32_t saved = textsize;
  textsize = 200;
  gbox_init(&box, nullptr, GR7_ROWS, GR7_COLS);
  EXPECT_EQ(box.text_height, 1845);
  textsize = saved;
}

// Sides count 0 top, 1 left, 2 bottom, 3 right. The cut is in page units, not percent: 50 takes 50
// of the 200 columns on side 1. The two parts share the cut line and keep the text size of the
// box.
TEST(GraphBoxes, CuttingEachSide) {
  const struct {
    int side;
    GraphBox strip, rest;
  } cases[] = {
      {0, {0, 0, 50, 200, 5, 6, 0}, {50, 0, 100, 200, 5, 6, 0}},
      {1, {0, 0, 100, 50, 5, 6, 0}, {0, 50, 100, 200, 5, 6, 0}},
      {2, {50, 0, 100, 200, 5, 6, 0}, {0, 0, 50, 200, 5, 6, 0}},
      {3, {0, 150, 100, 200, 5, 6, 0}, {0, 0, 100, 150, 5, 6, 0}},
  };
  for (const auto &c : cases) {
    GraphBox box{0, 0, 100, 200, 5, 6, 0}, strip, rest;
    gbox_cut_side(&box, c.side, 50, &strip, &rest);
    // The boxes are compared as seven numbers in a row beginning at row0, which holds only while
    // GraphBox consists of seven adjacent int32_t; a new field means changing the count in both
    // loops.
    const int32_t *got = &strip.row0, *want = &c.strip.row0;
    for (int k = 0; k < 7; ++k) EXPECT_EQ(got[k], want[k]) << "strip side " << c.side;
    got = &rest.row0, want = &c.rest.row0;
    for (int k = 0; k < 7; ++k) EXPECT_EQ(got[k], want[k]) << "rest side " << c.side;
  }
  GraphBox box{0, 0, 100, 200, 5, 6, 0}, inset;
  // The inset is a percentage of the width and is used for the rows too: 10% of 200 columns is 20,
  // so row0 becomes 20 although the box has only 100 rows, and col1 becomes 200 - 20.
  gbox_inset(&inset, &box, 10);
  EXPECT_EQ(inset.row0, 20);
  EXPECT_EQ(inset.col1, 180);
  gbox_scale_text(&box, 150);
  // 150% of 5 is 7.5, which rounds up to 8.
  EXPECT_EQ(box.text_height, 8);
  EXPECT_EQ(box.text_width, 9);
  EXPECT_EQ(gbox_align_pos(-1, 10, 21), 10);
  EXPECT_EQ(gbox_align_pos(1, 10, 21), 21);
  // The middle agrees with halving each end by itself: 11/2 + 21/2 is 5 + 10 = 15 in whole
  // numbers, where halving the sum 32 would give 16.
  EXPECT_EQ(gbox_align_pos(0, 11, 21), 15);
}

// The count of five includes the total. The four other cells fill two rows of two, and the total
// goes to the last corner, (3, 3), of a grid of 3.
TEST(GraphBoxes, GridOfFiveCellsWithATotal) {
  const struct {
    int32_t i, row, col, dim;
  } cases[] = {{1, 1, 1, 3}, {2, 1, 2, 3}, {3, 2, 1, 3}, {4, 2, 2, 3}, {5, 3, 3, 3}};
  for (const auto &c : cases) {
    const GridPos p = gbox_grid_pos(c.i, 5, true);
    EXPECT_EQ(p.row, c.row) << c.i;
    EXPECT_EQ(p.col, c.col) << c.i;
    EXPECT_EQ(p.dim, c.dim) << c.i;
  }
  // Six cells and a total: the total takes the last place of the 3 by 3 grid.
  EXPECT_EQ(gbox_grid_pos(7, 7, true).row, 3);
  EXPECT_EQ(gbox_grid_pos(7, 7, true).col, 3);
  EXPECT_EQ(gbox_grid_pos(7, 7, true).dim, 3);
  // One cell (and a lone total) fill the box.
  EXPECT_EQ(gbox_grid_pos(1, 1, false).dim, 1);
  EXPECT_EQ(gbox_grid_pos(1, 1, true).dim, 1);

  const GraphBox page{0, 0, 9000, 9000, 900, 400, 0};
  GraphBox out;
  int32_t edges[4];
  // A grid of 3 divides the 9000 rows and columns into cells of 3000. The edges tell on which
  // sides a cell has no neighbour: cell 1 has none above or to the left, but one below and one to
  // the right.
  gbox_grid_cell(1, 5, true, &page, &out, edges);
  EXPECT_EQ(out.row0, 0);
  EXPECT_EQ(out.row1, 3000);
  EXPECT_EQ(out.col1, 3000);
  EXPECT_EQ(out.text_height, 600);  // 2/3 in a grid of 3
  EXPECT_EQ(edges[0], 1);
  EXPECT_EQ(edges[1], 1);
  EXPECT_EQ(edges[2], 0);
  EXPECT_EQ(edges[3], 0);
  // The total stands alone in row 3 and column 3, so it counts as an edge at the top and left
  // although it lies in the far corner.
  gbox_grid_cell(5, 5, true, &page, &out, edges);
  EXPECT_EQ(out.row0, 6000);
  EXPECT_EQ(out.col0, 6000);
  EXPECT_EQ(edges[0], 1);  // nothing above it in its column
  EXPECT_EQ(edges[1], 1);
  gbox_grid_cell(1, 4, false, &page, &out, edges);
  EXPECT_EQ(out.text_height, 675);  // a grid of 2 scales by 3/4
  EXPECT_EQ(out.row1, 4500);
}

// ---- the page on a graph ---------------------------------------------------

// A gdi graph fixture whose old-style page is ended with it.
struct Builtin : GdiGraph {
  // The page is ended before the base fixture takes the graph down, also when a test has stopped
  // halfway with its page open.
  void TearDown() override {
    gph_old_end(false);
    GdiGraph::TearDown();
  }
};

struct Page : Builtin {
  void SetUp() override {
    Builtin::SetUp();
    // The flag starts as the opposite of the expected answer, here and in the second open further
    // down, so the checks show that gr7_open really writes it.
    bool was_open = true;
    gr7_open(&was_open, 6, 4, false);
    EXPECT_FALSE(was_open);
    ASSERT_TRUE(gdi_current);
  }
  // The page is ended here so that the state afterwards can be checked. Builtin then ends it a
  // second time, so gph_old_end has to accept that no page is open.
  void TearDown() override {
    gph_old_end(false);
    EXPECT_EQ(gph_old_open, 0);
    EXPECT_EQ(gdi_current, nullptr);
    Builtin::TearDown();
  }
};

TEST_F(Page, RowsAndColumnsMapOntoThePage) {
  const GraphContext *c = gdi_current;
  EXPECT_EQ(c->op_page_width, 32000);
  EXPECT_EQ(c->op_page_height, 21333);
  // Taken as alpha + beta × position, column 0 falls at about 314 and column 32000 at about 31686,
  // a margin of 1% on each side. Rows run the other way, hence the negative ybeta: row 23063 maps
  // to 0 and row 0 to about 21122.
  EXPECT_DOUBLE_EQ(c->xbeta, 32000 / (1.02 * 32000));
  EXPECT_DOUBLE_EQ(c->xalpha, 0.01 * c->xbeta * 32000);
  EXPECT_DOUBLE_EQ(c->ybeta, -21333 / (1.01 * 23063));
  EXPECT_DOUBLE_EQ(c->yalpha, -23063 * c->ybeta);
  bool again = false;
  gr7_open(&again, 6, 4, false);
  EXPECT_TRUE(again);
  EXPECT_EQ(gdi_current, c);
}

TEST_F(Page, TextSizeFollowsTheCell) {
  // The first number sizes level text and the second rotated text. The page is 4 × 72 = 288 points
  // high, so 500 rows of 23063, times 1.2, give about 7.49 points and 300 give about 4.50. The
  // angle is in tenths of a degree.
  gr7_text_size(500, 300);
  gr7_text("a", 100, 100, 0, 0);
  EXPECT_DOUBLE_EQ(gdi_current->textsize, 500 * 1.2 * 4 * 72 / 23063);
  EXPECT_EQ(gdi_current->textangle, 0);
  gr7_text("a", 100, 100, 1, 1);
  EXPECT_DOUBLE_EQ(gdi_current->textsize, 300 * 1.2 * 4 * 72 / 23063);
  EXPECT_EQ(gdi_current->textangle, 900);
  EXPECT_EQ(gdi_current->texthalign, 2);
}

TEST(PieAngles, OldUnitsToDegrees) {
  // The old units run backwards, with 32767 to a full turn, and the result is moved on by 90
  // degrees: 0 becomes 360 + 90 and 32767 becomes 90. Angles above 360 are left as they are.
  EXPECT_DOUBLE_EQ(gr7_pie_degrees(0), 450);
  EXPECT_DOUBLE_EQ(gr7_pie_degrees(32767), 90);
  EXPECT_DOUBLE_EQ(gr7_pie_degrees(16384), (32767.0 - 16384) * 360 / 32767 + 90);
}

TEST_F(Page, AxisLabelNearTheRightEdgeIsRightAligned) {
  GraphBox box{0, 0, 1000, 32000, 923, 444, 0};
  const char *wide = "a label wide enough";
  gr7_text_size(box.text_height, box.text_width);
  // The label sits 100 columns from the right edge at 32000. Only if half its width is more than
  // that would centring overrun the page, so this must hold for the next check to mean anything.
  ASSERT_GT(gr7_text_width(wide, false) / 2, 100);
  gr7_axis_text(&box, wide, 31900, 0);
  EXPECT_EQ(gdi_current->texthalign, 2);
  gr7_axis_text(&box, "1", 16000, 0);
  EXPECT_EQ(gdi_current->texthalign, 1);
}

// ---- random integers ---------------------------------------------------------

TEST(RandInt, MatchesTheReferenceDraws) {
  const char *src = std::getenv("NUVRA_TEST_SRC");
  std::ifstream in(std::string(src ? src : ".") + "/tests/graphics/gr7_rand_ref.csv");
  std::string row;
  // The first row holds the headings and is dropped; a file that cannot be found stops the test
  // here.
  ASSERT_TRUE(std::getline(in, row));
  // The seed has to come before the loop, and the rows have to be taken in file order, since each
  // draw depends on the ones before it. The expected value is what follows the last comma of a
  // row.
  rng_legacy_seed(1001);
  int n = 0;
  while (std::getline(in, row)) {
    const std::string value = row.substr(row.rfind(',') + 1);
    EXPECT_EQ(gr7_rand_int(1, 100), std::stoi(value)) << row;
    ++n;
  }
  // Guards against a shortened reference file, with which the loop would simply compare fewer
  // draws and pass.
  EXPECT_EQ(n, 200);
}

// ---- a Break inside a variable subcommand -------------------------------------

struct GphBreak : Builtin {
  void SetUp() override {
    Builtin::SetUp();
    mem_defaults();
    ASSERT_EQ(mem_init(), 0);
  }
  void TearDown() override {
    // The graph goes first, then the data and its tables. Clearing dataset drops what still refers
    // to the freed memory, and maxlrecl is worked out last because it depends on the maxvar that
    // mem_defaults has just reset.
    Builtin::TearDown();
    mem_free_data();
    mem_free_tables();
    dataset = {};
    mem_defaults();
    maxlrecl = 12 * maxvar;
  }
  std::vector<char> buffer;
  int run(const std::string &command) { return run_command_line(buffer, command); }
};

// The data are made before version and prog_running are changed, so only the gph commands run
// under the older version. Both are globals and are put back at the end for the tests that follow.
TEST_F(GphBreak, ReturnsOneAndClosesThePage) {
  OutputRecorder rec;
  const int32_t saved_version = version;
  const unsigned char saved_running = prog_running;
  ASSERT_EQ(run("set obs 50"), 0);
  ASSERT_EQ(run("generate y = _n * 100"), 0);
  ASSERT_EQ(run("generate x = _n * 200"), 0);
  version = 700;
  prog_running = 1;
  for (const char *sub : {"vline y x", "vpoint y x", "vseg y x y x", "vpoly y x y x", "vtext y x y"}) {
    ASSERT_EQ(run("gph open"), 0) << rec.all();
    ASSERT_EQ(gph_old_open, 1);
    // The Break is raised only after the page is open, so it meets the variable subcommand and not
    // gph open, and is withdrawn before the next command, which would otherwise meet it too.
    break_pending = 1;
    EXPECT_EQ(run(std::string("gph ") + sub), 1) << sub;
    break_pending = 0;
    EXPECT_EQ(gph_old_open, 0) << sub;
    // 801 is the answer to drawing without a page, so the command itself confirms what
    // gph_old_open says. The next pass of the loop can then open a page afresh.
    EXPECT_EQ(run("gph line 0 0 1 1"), 801) << sub;
  }
  version = saved_version;
  prog_running = saved_running;
}

// ---- the pens of a page ------------------------------------------------------------

struct GphPens : GphBreak {
  std::string dir;
  void SetUp() override {
    GphBreak::SetUp();
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/gphpensXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    gph_menu_ids_clear();
    gph_schemes_init();
    gexp_prefs_defaults();
  }
  void TearDown() override {
    gph_window_close(nullptr);
    gexp_prefs_defaults();
    GphBreak::TearDown();
    (void)!std::system(("rm -rf " + dir).c_str());
  }
  // The colour records of a graph file, read back through the recording
  // device.
  std::vector<std::string> colour_records(const std::string &path) {
    GphStream s{};
    s.external = 1;
    // A file that cannot be opened gives an empty list, which the caller's demand for at least ten
    // records turns into a failure.
    if (gph_stream_open(&s, path.c_str())) return {};
    rec.trace.clear();
    // The built-in graph is pointed at the recording device with an empty trace, so what is
    // collected comes from the file alone and not from the drawing that made it.
    gdev_set(gdev_rec, &rec, &gph_builtin);
    EXPECT_EQ(gph_decode_all(&gph_builtin, &s), 1);
    gph_stream_close(&s);
    std::vector<std::string> v;
    std::istringstream in(rec.trace);
    for (std::string l; std::getline(in, l);)
      if (l.rfind("page", 0) == 0 || l.rfind("setting linergb", 0) == 0) v.push_back(l);
    return v;
  }
};

// A gph page draws in the scheme's pens with graphics display on as with
// it off: the saved file's records hold the scheme's colours, and the
// window's picture (what a PNG export writes) shows each pen's box in its
// colour on the scheme's background.
TEST_F(GphPens, AreTheSchemesWithDisplayOnAndOff) {
  const int32_t saved_version = version;
  const unsigned char saved_running = prog_running;
  version = 700;
  prog_running = 1;
  for (int scheme : {0, 1}) {
    for (unsigned char display : {1, 0}) {
      SCOPED_TRACE("scheme " + std::to_string(scheme) + ", display " + std::to_string(display));
      gexp_screen.scheme = scheme;
      graphics = display;
      const std::string file = dir + "/p" + std::to_string(scheme) + std::to_string(display);
      ASSERT_EQ(run("gph open, saving(\"" + file + "\")"), 0);
      for (int p = 1; p <= 9; ++p) {
        ASSERT_EQ(run("gph pen " + std::to_string(p)), 0);
        const std::string r0 = std::to_string(p * 2000), r1 = std::to_string(p * 2000 + 1000);
        // Pen p fills 1000 rows from p × 2000, so the boxes never touch: pen 3 covers rows 6000 to
        // 7000 and pen 4 begins at 8000.
        ASSERT_EQ(run("gph box " + r0 + " 1000 " + r1 + " 31000 4"), 0);
      }
      // Closing the page clears gdi_current, so the graph is noted first; its picture is examined
      // below after the close.
      GraphContext *c = gdi_current;
      ASSERT_EQ(run("gph close"), 0);
      const int32_t(*pens)[4] = gph_schemes[scheme].pens;
      auto rgb = [](const int32_t *p) {
        return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
      };
      const std::vector<std::string> got = colour_records(file + ".gph");
      ASSERT_GE(got.size(), 10u);
      EXPECT_EQ(got[0], "page 32000 21333 6 4 " + rgb(pens[0]));
      // Only the last nine records are compared, one for each pen in the order chosen, so colours
      // set while the page was being opened do not matter.
      const std::vector<std::string> last(got.end() - 9, got.end());
      for (int p = 1; p <= 9; ++p) EXPECT_EQ(last[p - 1], "setting linergb " + rgb(pens[p])) << p;
      // The picture is looked at only with display on, when the page was drawn on a window's graph
      // and not on gph_builtin.
      if (!display) continue;
      ASSERT_NE(c, &gph_builtin);
      ASSERT_TRUE(c->backbuffer);
      const auto *r = static_cast<const GdiRaster *>(c->backbuffer);
      // Red is in the lowest byte: the colour 1 2 3 packs to 1 + 512 + 196608 = 197121.
      auto packed = [](const int32_t *p) { return (uint32_t)(p[0] + 256 * p[1] + 65536 * p[2]); };
      // Goes from page position to graph position to pixel, rounding in between.
      auto at = [&](int32_t row, int32_t col) {
        const int32_t x = gdev_x(c, gdi_round(gdi_graph_x(c, col)));
        const int32_t y = gdev_y(c, gdi_round(gdi_graph_y(c, row)));
        return gdi_raster_pixel(r, x, y);
      };
      // Row 1000 lies above the first box, which starts at row 2000, so it shows the background;
      // each later sample is in the middle of a box, for pen 3 at row 6500.
      EXPECT_EQ(at(1000, 16000), packed(pens[0]));
      for (int p = 1; p <= 9; ++p) EXPECT_EQ(at(p * 2000 + 500, 16000), packed(pens[p])) << p;
      gph_window_close(nullptr);
    }
  }
  version = saved_version;
  prog_running = saved_running;
}

}  // namespace

// ---- the shared frame of the older styles -----------------------------------------

namespace {

// A page with an empty margin layout and an empty trace. Tests mark the slots they use in m, let
// gr7_frame_layout divide the page, and compare the drawn lines with positions taken from the
// resulting boxes.
struct Frame : Page {
  GraphMargins m{};
  GraphBox page{};
  void SetUp() override {
    Page::SetUp();
    gr7_frame_reset(&m);
    gbox_init(&page, nullptr, GR7_ROWS, GR7_COLS);
    rec.trace.clear();
  }
  // The device position of a page column and row.
  static int32_t dx(int32_t col) { return gdi_round(gdi_graph_x(&gph_builtin, col)); }
  static int32_t dy(int32_t row) { return gdi_round(gdi_graph_y(&gph_builtin, row)); }
  // The drawing as the graph's recorded stream holds it: the page ended,
  // its stream read back from the start into the recording device.
  std::string replayed() {
    // The graph has to be noted before the page ends, because gdi_current is null afterwards.
    // Ending the page comes before the rewind so that the stream has its end record, without which
    // decoding would not return 1. Nothing more can be drawn on the page after this call.
    GraphContext *c = gdi_current;
    gph_old_end(false);
    rec.trace.clear();
    EXPECT_FALSE(gph_stream_rewind(&c->stream));
    EXPECT_EQ(gph_decode_all(c, &c->stream), 1);
    return rec.trace;
  }
  // Selects the records that begin with kind, from the given text or, without one, from the live
  // trace. A "setting textsize" line is therefore not taken for a text.
  std::vector<std::string> drawn(const char *kind, const std::string *from = nullptr) const {
    std::vector<std::string> v;
    std::istringstream in(from ? *from : rec.trace);
    for (std::string l; std::getline(in, l);)
      if (l.rfind(kind, 0) == 0) v.push_back(l);
    return v;
  }
  // The arguments are row before column, but the record holds x before y, followed by the length
  // of the text.
  static std::string text_at(int32_t row, int32_t col, const std::string &t) {
    return "text " + std::to_string(dx(col)) + " " + std::to_string(dy(row)) + " " +
           std::to_string(t.size()) + " " + t;
  }
  static std::string line_at(int32_t r0, int32_t c0, int32_t r1, int32_t c1) {
    return "line " + std::to_string(dx(c0)) + " " + std::to_string(dy(r0)) + " " +
           std::to_string(dx(c1)) + " " + std::to_string(dy(r1));
  }
};

TEST_F(Frame, NoSlotUsedLeavesThePageAsThePlot) {
  gr7_frame_layout(&page, &m);
  EXPECT_EQ(m.plot.row0, 0);
  EXPECT_EQ(m.plot.col1, 32000);
  EXPECT_EQ(m.plot.row1, 23063);
  // The inner box leaves 2% of the 32000 columns free, 640, and the same amount, not 2% of the
  // rows, at the top.
  EXPECT_EQ(m.inner.col0, 640);
  EXPECT_EQ(m.inner.row0, 640);
  EXPECT_EQ(m.inner.col1, 32000 - 640);
}

TEST_F(Frame, VerticalAxisLabelsTakeTheirWidthWithoutAGap) {
  // used and slot are indexed by side first, numbered as in gbox_cut_side, so 1 is the left, and
  // then by the slot within that side.
  m.used[1][GR7_SLOT_LABELS] = 1;
  gr7_frame_layout(&page, &m);
  EXPECT_EQ(m.slot[1][GR7_SLOT_LABELS].col0, 0);
  EXPECT_EQ(m.slot[1][GR7_SLOT_LABELS].col1, 3284);
  EXPECT_EQ(m.plot.col0, 3284);
  EXPECT_EQ(m.slot[1][GR7_SLOT_LABELS].rotate, 0);
  // A title strip: its height from the text height, a fifth of it as a gap.
  gr7_frame_reset(&m);
  m.used[0][0] = 1;
  gr7_frame_layout(&page, &m);
  EXPECT_EQ(m.slot[0][0].row1, 646);  // 923 × 70%
  // A fifth of 646 is 129.2, cut to 129, so the plot begins at row 775.
  EXPECT_EQ(m.plot.row0, 646 + 129);
  // A size of 0 asks for the slot's own default, which differs by side and slot; any other size,
  // such as 55, is returned unchanged.
  EXPECT_EQ(gr7_frame_slot_size(0, 2, 0), 100);
  EXPECT_EQ(gr7_frame_slot_size(0, 1, 4), 45);
  EXPECT_EQ(gr7_frame_slot_size(55, 1, 4), 55);
}

TEST_F(Frame, TitlesTopLeftTheOthersCentredTheMainOneAcrossThePage) {
  Gr7Titles t{};
  std::snprintf(t.text[4], sizeof t.text[4], "main");
  std::snprintf(t.text[0], sizeof t.text[0], "top");
  // The left labels are switched on so that the two kinds of title differ: the strip of the main
  // one still starts at column 0, while the top one starts where the labels end, at 3284.
  m.used[0][0] = m.used[2][0] = m.used[1][GR7_SLOT_LABELS] = 1;
  gr7_frame_layout(&page, &m);
  const GraphBox &b1 = m.slot[2][0], &t1 = m.slot[0][0];
  EXPECT_EQ(b1.col0, 0);
  EXPECT_EQ(b1.col1, 32000);
  EXPECT_EQ(b1.text_height, 923);  // at 100%
  EXPECT_EQ(t1.col0, 3284);        // the strips span the plot box
  gr7_draw_titles(&t, &m);
  const std::string stream = replayed();
  const auto texts = drawn("text", &stream);
  ASSERT_EQ(texts.size(), 2u) << rec.trace;
  EXPECT_EQ(texts[0], text_at(t1.row1 - muldiv_round(t1.text_height, 215, 1000), t1.col0, "top"));
  // Text is placed 21.5% of its height above the foot of its strip: 923 × 215 / 1000 is 198.4, so
  // 198 rows up. Column 16000 is the middle of the whole page, not of the plot.
  EXPECT_EQ(texts[1], text_at(b1.row1 - muldiv_round(923, 215, 1000), 16000, "main"));
  // Left alignment is the graph's start state; centring is set for the second.
  EXPECT_EQ(gph_builtin.texthalign, 1);
  EXPECT_LT(stream.find("setting texthalign 1"), stream.find("main"));
  EXPECT_GT(stream.find("setting texthalign 1"), stream.find("top"));
}

TEST_F(Frame, AxisDefaultsAndTheirDrawing) {
  double lo = 0, hi = 10;
  const struct {
    bool junk;
    int ticks;
  } cases[] = {{true, 3}, {false, 0}};
  for (const auto &c : cases) {
    Gr7Axis a{};
    // The axis refers to lo and hi and does not hold its own values, so both variables have to
    // outlive it.
    a.min = &lo, a.max = &hi;
    gr7_axis_derive(&a, c.junk);
    ASSERT_EQ(a.label_count, 2);
    EXPECT_EQ(a.label[0], 0);
    EXPECT_EQ(a.label[1], 10);
    ASSERT_EQ(a.tick_count, c.ticks);
    // The ends of the range are labelled in either case. With the flag set, ticks are added at the
    // middle and then at the two quarters, so their order is 5, 2.5, 7.5 and not ascending.
    if (c.junk) {
      EXPECT_EQ(a.tick[0], 5);
      EXPECT_EQ(a.tick[1], 2.5);
      EXPECT_EQ(a.tick[2], 7.5);
    }
    gr7_axis_forget(&a);
    EXPECT_EQ(a.label_count + a.tick_count, 0);
  }
  // Drawn on the left: labels right-aligned in their strip, ticks across the tick strip.
  Gr7Axis a{};
  a.min = &lo, a.max = &hi;
  gr7_axis_derive(&a, true);
  m.used[1][GR7_SLOT_LABELS] = m.used[1][GR7_SLOT_TICKS] = 1;
  gr7_frame_layout(&page, &m);
  gr7_draw_axis(&a, &m, 1, "%9.0g", nullptr, false);
  rec.trace = replayed();
  const GraphBox &ls = m.slot[1][GR7_SLOT_LABELS], &ts = m.slot[1][GR7_SLOT_TICKS];
  const int32_t top = m.inner.row0, bottom = m.inner.row1;
  const auto texts = drawn("text"), lines = drawn("line");
  ASSERT_EQ(texts.size(), 2u) << rec.trace;
  // The minimum belongs at the bottom, the larger row number. Half the text height is added
  // because the row given is that of the text's foot, which centres the label on its tick.
  EXPECT_EQ(texts[0], text_at(bottom + ls.text_height / 2, ls.col1, "0"));
  EXPECT_EQ(texts[1], text_at(top + ls.text_height / 2, ls.col1, "10"));
  // Two ticks for the labels come first, then the three unlabelled ones.
  ASSERT_EQ(lines.size(), 5u) << rec.trace;
  EXPECT_EQ(lines[0], line_at(bottom, ts.col1, bottom, ts.col0));
  EXPECT_EQ(lines[1], line_at(top, ts.col1, top, ts.col0));
  const int32_t mid = gr7_axis_pos(&a, &m, 1, 5);
  // 5 is halfway from 0 to 10. As top is the smaller row, the product is negative and moves up
  // from the bottom; the result is cut to a whole row, not rounded.
  EXPECT_EQ(mid, (int32_t)(bottom + (top - bottom) * 0.5));
  EXPECT_EQ(lines[2], line_at(mid, ts.col1, mid, ts.col0));
}

TEST_F(Frame, AutomaticListOnALogAxisStartsAboveZero) {
  double lo = 0.5, hi = 1000;
  Gr7Axis a{};
  a.min = &lo, a.max = &hi;
  // With an automatic list on a log scale the first label is the minimum itself, 0.5, since zero
  // has no logarithm. The list may raise hi to a rounder end through the pointer, but lo has to
  // stay, and every label has its tick.
  a.log = 1, a.label_auto = a.tick_auto = 1;
  gr7_axis_derive(&a, true);
  ASSERT_GT(a.label_count, 1);
  EXPECT_GT(a.label[0], 0);
  EXPECT_EQ(a.label[0], 0.5);
  EXPECT_EQ(a.tick_count, a.label_count);
  EXPECT_EQ(lo, 0.5);
  EXPECT_GE(hi, 1000);
}

TEST_F(Frame, BorderStyles) {
  const GraphBox b{100, 200, 1000, 2000, 0, 0, 0};
  // Style 0 draws nothing, so the trace is still empty for style 1, which gives two lines,
  // beginning with the bottom one from right to left. Style 2 draws all four sides, beginning with
  // the top.
  gr7_frame_border(&b, 0);
  EXPECT_TRUE(drawn("line").empty());
  gr7_frame_border(&b, 1);
  ASSERT_EQ(drawn("line").size(), 2u);
  EXPECT_EQ(drawn("line")[0], line_at(1000, 2000, 1000, 200));
  rec.trace.clear();
  gr7_frame_border(&b, 2);
  ASSERT_EQ(drawn("line").size(), 4u);
  EXPECT_EQ(drawn("line")[0], line_at(100, 200, 100, 2000));
  rec.trace.clear();
  // Both rows are 100, so the box has no height and even the full border is left out.
  const GraphBox flat{100, 200, 100, 2000, 0, 0, 0};
  gr7_frame_border(&flat, 2);
  EXPECT_TRUE(drawn("line").empty());
}

}  // namespace
