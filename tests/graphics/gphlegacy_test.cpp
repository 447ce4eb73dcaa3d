// The old-style page below the gph command: its page-box arithmetic, the
// mapping of rows and columns onto the graph, the pie angles and text
// sizes, bbox() and the posted boxes, the random integers of the older
// graph commands against their reference draws, and a Break inside a
// variable subcommand.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "class/class_fixture.h"
#include "core/data_fixture.h"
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
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/core/strokefont.h"
#include "graphics/export/gr7common.h"
#include "support/command.h"
#include "support/recorder.h"
#include "w/console.h"

namespace {

// ---- page boxes ------------------------------------------------------------

TEST(GraphBoxes, PageBoxAndItsStrip) {
  GraphBox box, strip;
  gbox_init(&box, nullptr, GR7_ROWS, GR7_COLS);
  EXPECT_EQ(box.text_height, 923);
  EXPECT_EQ(box.text_width, 444);
  EXPECT_EQ(box.row1, GR7_ROWS);
  gbox_init(&box, &strip, GR7_ROWS, GR7_COLS);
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
    const int32_t *got = &strip.row0, *want = &c.strip.row0;
    for (int k = 0; k < 7; ++k) EXPECT_EQ(got[k], want[k]) << "strip side " << c.side;
    got = &rest.row0, want = &c.rest.row0;
    for (int k = 0; k < 7; ++k) EXPECT_EQ(got[k], want[k]) << "rest side " << c.side;
  }
  GraphBox box{0, 0, 100, 200, 5, 6, 0}, inset;
  gbox_inset(&inset, &box, 10);
  EXPECT_EQ(inset.row0, 20);
  EXPECT_EQ(inset.col1, 180);
  gbox_scale_text(&box, 150);
  EXPECT_EQ(box.text_height, 8);
  EXPECT_EQ(box.text_width, 9);
  EXPECT_EQ(gbox_align_pos(-1, 10, 21), 10);
  EXPECT_EQ(gbox_align_pos(1, 10, 21), 21);
  EXPECT_EQ(gbox_align_pos(0, 11, 21), 15);
}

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
  gbox_grid_cell(1, 5, true, &page, &out, edges);
  EXPECT_EQ(out.row0, 0);
  EXPECT_EQ(out.row1, 3000);
  EXPECT_EQ(out.col1, 3000);
  EXPECT_EQ(out.text_height, 600);  // 2/3 in a grid of 3
  EXPECT_EQ(edges[0], 1);
  EXPECT_EQ(edges[1], 1);
  EXPECT_EQ(edges[2], 0);
  EXPECT_EQ(edges[3], 0);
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

// The built-in graph context made fresh, drawing to the recording device,
// with graphics off.
struct Builtin : ClassStore {
  GdevRecorder rec{};
  unsigned char saved_graphics = graphics;
  void SetUp() override {
    ClassStore::SetUp();
    graphics = 0;
    expect_empty = false;
    if (!tmp_dir()[0]) {
      ASSERT_TRUE(tmp_init_dir());
    }
    gph_stream_close(&gph_builtin.stream);
    std::memset(&gph_builtin, 0, sizeof gph_builtin);
    gph_builtin_init();
    rec.ctx = &gph_builtin;
    gph_builtin.own_device = {gdev_rec, &rec};
  }
  void TearDown() override {
    gph_old_end(false);
    gph_stream_close(&gph_builtin.stream);
    graphics = saved_graphics;
    ClassStore::TearDown();
  }
};

struct Page : Builtin {
  void SetUp() override {
    Builtin::SetUp();
    bool was_open = true;
    gr7_open(&was_open, 6, 4, false);
    EXPECT_FALSE(was_open);
    ASSERT_TRUE(gdi_current);
  }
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
  EXPECT_DOUBLE_EQ(gr7_pie_degrees(0), 450);
  EXPECT_DOUBLE_EQ(gr7_pie_degrees(32767), 90);
  EXPECT_DOUBLE_EQ(gr7_pie_degrees(16384), (32767.0 - 16384) * 360 / 32767 + 90);
}

TEST_F(Page, AxisLabelNearTheRightEdgeIsRightAligned) {
  GraphBox box{0, 0, 1000, 32000, 923, 444, 0};
  const char *wide = "a label wide enough";
  gr7_text_size(box.text_height, box.text_width);
  ASSERT_GT(gr7_text_width(wide, false) / 2, 100);
  gr7_axis_text(&box, wide, 31900, 0);
  EXPECT_EQ(gdi_current->texthalign, 2);
  gr7_axis_text(&box, "1", 16000, 0);
  EXPECT_EQ(gdi_current->texthalign, 1);
}

// ---- bbox() and the posted boxes --------------------------------------------

struct Options : ::testing::Test {
  void SetUp() override { ASSERT_FALSE(achar_init(nullptr)); }
  void TearDown() override { achar_free(); }
  void parse(const std::string &text) {
    line = text;
    cmd_reset_state_noby();
    cmd_state.varlist_mode = 3;
    cmd_state.options_mode = 0;
    tok_set(line.c_str());
    ASSERT_EQ(cmd_parse(), 0);
  }
  std::string line;
};

TEST_F(Options, BboxCutsTheStripAndIsChecked) {
  GraphBox box{}, strip{};
  bool given = true;
  parse(", bbox(100 0 10000 32000 500 300 0)");
  ASSERT_EQ(gph_opt_bbox(&box, &strip, &given), 0);
  EXPECT_TRUE(given);
  EXPECT_EQ(box.row1, 9705);
  EXPECT_EQ(strip.row0, 9705);
  EXPECT_EQ(strip.row1 - strip.row0, 295);
  ASSERT_EQ(gph_post_gbox(&box), 0);
  {
    OutputRecorder rec;
    std::vector<char> buffer;
    ASSERT_EQ(run_command_line(buffer, "display r(gbox)"), 0);
    EXPECT_EQ(rec.all(), "100,0,9705,32000,500,300,0\n");
  }
  char buf[100];
  EXPECT_STREQ(macro_get("S_G1", buf, sizeof buf), "100,0,9705,32000,500,300,0");
  ASSERT_EQ(gph_post_dbox(&strip), 0);
  EXPECT_STREQ(macro_get("S_G2", buf, sizeof buf), "9705,0,10000,32000,500,300,0");

  const struct {
    const char *line;
    int rc;
    bool given;
  } cases[] = {
      {", bbox(1 2 3)", 198, false},
      {", bbox(0 0 100 100 0 300 0)", 198, true},        // no text height
      {", bbox(0 0 100 100 100 32001 0)", 198, true},    // text too wide
      {", bbox(0 0 100 100 100 100 2)", 198, true},      // rotate 0 or 1
      {", bbox(100 0 50 100 100 100 0)", 198, true},     // row1 above row0
      {", bbox(0 0 23064 100 100 100 0)", 198, true},    // below the page
      {", bbox(0 0 23063 32000 .5 100 1)", 0, true},     // a fraction of a row
      {", bbox", 0, false},
      {"", 0, false},
  };
  for (const auto &c : cases) {
    parse(c.line);
    EXPECT_EQ(gph_opt_bbox(&box, &strip, &given), c.rc) << c.line;
    EXPECT_EQ(given, c.given) << c.line;
  }
}

// ---- random integers ---------------------------------------------------------

TEST(RandInt, MatchesTheReferenceDraws) {
  const char *src = std::getenv("NUVRA_TEST_SRC");
  std::ifstream in(std::string(src ? src : ".") + "/tests/graphics/gr7_rand_ref.csv");
  std::string row;
  ASSERT_TRUE(std::getline(in, row));
  rng_legacy_seed(1001);
  int n = 0;
  while (std::getline(in, row)) {
    const std::string value = row.substr(row.rfind(',') + 1);
    EXPECT_EQ(gr7_rand_int(1, 100), std::stoi(value)) << row;
    ++n;
  }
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
    break_pending = 1;
    EXPECT_EQ(run(std::string("gph ") + sub), 1) << sub;
    break_pending = 0;
    EXPECT_EQ(gph_old_open, 0) << sub;
    EXPECT_EQ(run("gph line 0 0 1 1"), 801) << sub;
  }
  version = saved_version;
  prog_running = saved_running;
}

}  // namespace
