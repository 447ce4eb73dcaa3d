// The geometry of editing in a graph view on a page whose pixels equal its
// graph units (y flipped): line hits on the drawn pixels only, Shift
// constraints, the page clamp of a dragged box, grid cells and the grid
// feedback, drag outlines, the nearer handle, and the crosses of plot and
// marker-label selections from real sersets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/tmpfiles.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/serset.h"
#include "graphwin/gedstate.h"
#include "graphwin/gedview.h"
#include "support/scoped_env.h"
#include "support/scoped_tmp.h"
#include "tests/interp/programs_fixture.h"

namespace {

// The context is a bare struct with no window behind it, so the tests write the device and page
// sizes and the selection straight into it. The sersets are real and live in the fixture's
// temporary folder.
class GedGeometry : public ProgramsDataTest {
 protected:
  // Built from dir of the base class, which is constructed before this member.
  ScopedTmpFolder tmp_env{dir.path};
  GraphContext ctx{};
  void SetUp() override {
    ProgramsDataTest::SetUp();
    // The temporary folder must be ready before the sersets are started, and TearDown goes the
    // other way: sersets first, then the folder's marker.
    ASSERT_TRUE(tmp_init_dir());
    serset_init();
    // 600 by 400 pixels, one pixel per graph unit; pixel y = 400 - y.
    ctx.page_width = 600, ctx.page_height = 399;
    ctx.dev_rect[2] = 601, ctx.dev_rect[3] = 400;
    // A zeroed context is not the same as a reset one, because fields such as the variable numbers
    // use -1 for none.
    ged_reset_state(&ctx);
  }
  void TearDown() override {
    serset_drop_all();
    tmp_erase_marker();
    ProgramsDataTest::TearDown();
  }
  // The selection with these pixel ends.
  void select_pixels(int kind, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // The state stores the box in graph units, where y grows upward, so pixel y 20 is stored as
    // 380. The functions under test turn it back into 20.
    GraphEditState &s = ctx.ged;
    s.sel_active = 1;
    s.sel_kind = kind;
    s.sel_box[0] = x0, s.sel_box[1] = 400 - y0, s.sel_box[2] = x1, s.sel_box[3] = 400 - y1;
  }
  // A serset of n observations of (x, y, clock) with this maker; its id.
  int32_t make(int32_t n, double (*x)(int32_t), double (*y)(int32_t), double clock = 0) {
    // The variables must be declared and committed before observations can be added, and the
    // serset is finished before its id is read. Column 0 is x, 1 is y and 2 is the clock position.
    // The makers are plain function pointers, so the lambdas given here cannot capture anything.
    // The checks are EXPECT because ASSERT does not compile in a function that returns a value.
    serset_begin();
    EXPECT_FALSE(serset_add_var("x", "%9.0g", TYPE_DOUBLE));
    EXPECT_FALSE(serset_add_var("y", "%9.0g", TYPE_DOUBLE));
    EXPECT_FALSE(serset_add_var("c", "%9.0g", TYPE_DOUBLE));
    EXPECT_EQ(serset_commit(), 0);
    for (int32_t i = 0; i < n; ++i) {
      unsigned char *rec = serset_append_obs();
      serset_put_value(rec, 0, x(i));
      serset_put_value(rec, 1, y(i));
      serset_put_value(rec, 2, clock);
    }
    EXPECT_EQ(serset_build_end(0), 0);
    const int32_t id = serset_current_id();
    // The id is taken before the release, while the new serset is still the current one.
    serset_release();
    return id;
  }
  // Selects one pair of variables with offset 0 and scale 1, so data values are graph units.
  // Marker size, gaps and clock variable are not touched: a test that needs them sets them after
  // this call, and they last through later calls in the same test.
  void plot(int kind, int32_t serset, int32_t obs = -1) {
    GraphEditState &s = ctx.ged;
    s.sel_active = 1;
    s.sel_kind = kind;
    s.sel_serset = serset;
    s.sel_obs = obs;
    s.sel_var[0] = 0, s.sel_var[1] = 1, s.sel_var[2] = s.sel_var[3] = -1;
    s.sel_xscale = s.sel_yscale = 1;
    s.sel_xoff = s.sel_yoff = 0;
  }
};

TEST_F(GedGeometry, PixelsOfTheSelection) {
  // The second end lies above the first, with y 5 against 20. The pixels come back in the order
  // given, and the hit test still has to sort them: both corners count as inside, and one pixel
  // beyond an edge is outside.
  select_pixels(GED_KIND_TEXTBOX, 10, 20, 30, 5);
  const GedBox b = ged_selection_pixels(&ctx);
  EXPECT_EQ(b.x0, 10);
  EXPECT_EQ(b.y0, 20);
  EXPECT_EQ(b.x1, 30);
  EXPECT_EQ(b.y1, 5);
  struct Hit {
    int32_t x, y;
    bool in;
  };
  for (const Hit &h : {Hit{10, 20, true}, Hit{30, 5, true}, Hit{20, 10, true}, Hit{9, 10, false},
                       Hit{20, 21, false}, Hit{31, 5, false}}) {
    SCOPED_TRACE(testing::Message() << h.x << "," << h.y);
    EXPECT_EQ(ged_hit_selection(&ctx, h.x, h.y), h.in);
  }
  ctx.ged.sel_active = 0;
  EXPECT_FALSE(ged_hit_selection(&ctx, 20, 10));
  EXPECT_FALSE(ged_hit_selection(nullptr, 20, 10));
}

// There is no tolerance around a line. A flat line is tested by the y it has at the pointer's x, a
// steep one by the x at the pointer's y, and the pixel just below or just above that exact value
// counts. At x 56 on the slope of 1/3 y is 25.33, so 25 and 26 hit and 27 does not.
TEST_F(GedGeometry, LinesHitOnTheirDrawnPixelsOnly) {
  struct Case {
    GedBox seg;
    int32_t x, y;
    bool hit;
  };
  const Case cases[] = {
      // horizontal and vertical
      {{10, 50, 100, 50}, 60, 50, true},
      {{10, 50, 100, 50}, 60, 51, false},
      {{10, 50, 100, 50}, 101, 50, false},
      {{40, 10, 40, 90}, 40, 90, true},
      {{40, 10, 40, 90}, 41, 50, false},
      // slope 1/3: y = 10 + (x - 10) / 3
      {{10, 10, 100, 40}, 55, 25, true},
      {{10, 10, 100, 40}, 56, 25, true},   // 25.33: floor
      {{10, 10, 100, 40}, 56, 26, true},   // ceil
      {{10, 10, 100, 40}, 56, 27, false},
      {{10, 10, 100, 40}, 55, 24, false},
      // slope 3: x = 10 + (y - 10) / 3
      {{10, 10, 40, 100}, 25, 55, true},
      {{10, 10, 40, 100}, 26, 56, true},
      {{10, 10, 40, 100}, 27, 56, false},
      // outside the bounding box, on the extended line
      {{10, 10, 40, 100}, 41, 103, false},
      // falling
      {{0, 100, 100, 0}, 50, 50, true},
      {{0, 100, 100, 0}, 50, 52, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.seg.x0 << "," << c.seg.y0 << "-" << c.seg.x1 << ","
                                    << c.seg.y1 << " at " << c.x << "," << c.y);
    EXPECT_EQ(ged_hit_segment(c.seg, c.x, c.y), c.hit);
  }
  // The same test by way of the selection, including its conversion from graph units to pixels.
  select_pixels(GED_KIND_LINE, 10, 50, 100, 50);
  EXPECT_TRUE(ged_hit_line(&ctx, 60, 50));
  EXPECT_FALSE(ged_hit_line(&ctx, 60, 49));
}

TEST_F(GedGeometry, ShiftConstraints) {
  struct Case {
    GedPoint p;
    bool axes_only;
    GedPoint want;
  };
  // All cases turn around this point. Without axes_only a distance below a quarter of the other
  // snaps to the axis: for (160, 110) dy is 10, under 60 / 4 = 15. Otherwise the point moves onto
  // the diagonal and the larger distance sets the length: (130, 120) becomes (130, 130), and (115,
  // 140) becomes (140, 140).
  const GedPoint a{100, 100};
  const Case cases[] = {
      {{130, 110}, true, {130, 100}},   // nearer the horizontal
      {{105, 160}, true, {100, 160}},   // nearer the vertical
      {{120, 120}, true, {120, 100}},   // a tie goes to the horizontal
      {{103, 160}, false, {100, 160}},  // |dx| below |dy|/4
      {{160, 110}, false, {160, 100}},
      {{130, 120}, false, {130, 130}},  // the falling diagonal in pixels
      {{130, 80}, false, {130, 70}},
      {{80, 130}, false, {70, 130}},
      {{115, 140}, false, {140, 140}},  // x moves onto the diagonal
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << (c.axes_only ? " axes" : " 45"));
    GedPoint p = c.p;
    ged_constrain_point(&p, a.x, a.y, nullptr, c.axes_only);
    EXPECT_EQ(p.x, c.want.x);
    EXPECT_EQ(p.y, c.want.y);
  }
  // An anchor replaces the point given and allows the axes only.
  GedPoint p{130, 120};
  // If the anchor were ignored the result would be measured from (0, 0), and if the false flag
  // were obeyed it would be (130, 130).
  ged_constrain_point(&p, 0, 0, &a, false);
  EXPECT_EQ(p.x, 130);
  EXPECT_EQ(p.y, 100);
}

TEST_F(GedGeometry, ADraggedBoxStopsAtThePageEdge) {
  select_pixels(GED_KIND_TEXTBOX, 100, 50, 200, 20);  // left 100, right 200, top 20, bottom 50
  // Pressed 50 from the box's left and right edges, 10 below its top and 20 above its bottom.
  // Keeping the whole box on a page of 600 by 400 holds the pointer to x 50 to 550 and y 10 to
  // 380. Without keep_box the pointer itself is held to the page, edges included.
  const GedPoint press{150, 30};
  struct Case {
    GedPoint p;
    bool keep_box;
    GedPoint want;
  };
  const Case cases[] = {
      {{10, 5}, true, {50, 10}},       // the box's left and top edges reach 0
      {{590, 395}, true, {550, 380}},  // its right edge 600, its bottom 400
      {{300, 200}, true, {300, 200}},
      {{-5, 700}, false, {0, 400}},
      {{700, -1}, false, {600, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    const GedPoint got = ged_clamp_to_page(&ctx, c.p, press, 600, 400, c.keep_box);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
  }
}

TEST_F(GedGeometry, NearerHandleTakesTheSecondEndOnATie) {
  select_pixels(GED_KIND_LINE, 0, 0, 100, 0);
  EXPECT_EQ(ged_pick_nearer_handle(&ctx, {10, 0}), 0);
  EXPECT_EQ(ged_pick_nearer_handle(&ctx, {90, 5}), 1);
  // Both ends are equally far away, 50 across and 30 down.
  EXPECT_EQ(ged_pick_nearer_handle(&ctx, {50, 30}), 1);
}

// A reference line moves along x only in drag mode 2, along y only in mode 3, and both ways in
// mode 1. An arrow held by one end moves just that end to the pointer. With Shift that end is held
// to an axis through the press point: from (20, 20) to (35, 28) the larger move is across, so it
// becomes (35, 20).
TEST_F(GedGeometry, DragOutlines) {
  struct Case {
    int kind, drag_mode, grabbed;
    bool shift;
    GedShape shape;
    GedPoint a, b;
  };
  // The selection from (10, 10) to (50, 30), pressed at (20, 20), moved to
  // (35, 28): d = (15, 8).
  const Case cases[] = {
      {GED_KIND_REFLINE, 2, -1, false, GedShape::line, {25, 10}, {65, 30}},
      {GED_KIND_REFLINE, 3, -1, false, GedShape::line, {10, 18}, {50, 38}},
      {GED_KIND_REFLINE, 1, -1, false, GedShape::line, {25, 18}, {65, 38}},
      {GED_KIND_LINE, 1, -1, false, GedShape::line, {25, 18}, {65, 38}},
      {GED_KIND_ARROW, 1, 1, false, GedShape::line, {10, 10}, {35, 28}},
      {GED_KIND_ARROW, 1, 0, true, GedShape::line, {35, 20}, {50, 30}},
      {GED_KIND_TEXTBOX, 1, -1, false, GedShape::box, {25, 18}, {65, 38}},
      {GED_KIND_MARKER, 1, -1, false, GedShape::box, {25, 18}, {65, 38}},
      {GED_KIND_SCATTER, 1, -1, false, GedShape::none, {0, 0}, {0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mode " << c.drag_mode);
    select_pixels(c.kind, 10, 10, 50, 30);
    ctx.ged.drag_mode = c.drag_mode;
    const GedOutline o = ged_drag_outline(&ctx, {35, 28}, {20, 20}, c.grabbed, c.shift);
    EXPECT_EQ(o.shape, c.shape);
    // Without a shape the two points have no meaning and are not compared.
    if (c.shape == GedShape::none) continue;
    EXPECT_EQ(o.a.x, c.a.x);
    EXPECT_EQ(o.a.y, c.a.y);
    EXPECT_EQ(o.b.x, c.b.x);
    EXPECT_EQ(o.b.y, c.b.y);
  }
}

TEST_F(GedGeometry, GridCellsAndTheirFeedback) {
  // Out of order on purpose, as the search may not count on sorted lines. It takes the nearest
  // line on each side of the point: for (50, 40) columns 10 and 90 and rows 20 and 60. If one side
  // has no line, the other side's line serves for both, as for x 5, where both are 10.
  const std::vector<int32_t> rows = {100, 20, 60}, cols = {10, 200, 90};
  struct Cell {
    GedPoint p;
    GedBox want;
  };
  const Cell cells[] = {
      {{50, 40}, {10, 20, 90, 60}},
      {{90, 60}, {90, 60, 90, 60}},      // on both lines
      {{300, 10}, {200, 20, 200, 20}},  // beyond the last lines: both fall back
      {{5, 70}, {10, 60, 10, 100}},
  };
  for (const Cell &c : cells) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    const GedBox b = ged_find_grid_cell(rows, cols, c.p);
    EXPECT_EQ(b.x0, c.want.x0);
    EXPECT_EQ(b.y0, c.want.y0);
    EXPECT_EQ(b.x1, c.want.x1);
    EXPECT_EQ(b.y1, c.want.y1);
  }
  // With no lines at all the cell shrinks to the point itself.
  const GedBox none = ged_find_grid_cell({}, {}, {7, 8});
  EXPECT_EQ(none.x0, 7);
  EXPECT_EQ(none.y1, 8);
  struct Pick {
    GedBox cell;
    GedPoint p;
    GedGridPick want;
  };
  // A cell 80 wide and 40 high: quarters 20 and 10.
  const GedBox c{10, 20, 90, 60};
  // A side is picked when the pointer is closer to it than a quarter of the cell's extent in that
  // direction, and the nearest such side wins. At (12, 57) y1 is 3 away and x0 only 2, so x0 is
  // chosen. A cell without height or width has a quarter of 0, which nothing can be below, so
  // those cases need an answer of their own.
  const Pick picks[] = {
      {c, {50, 52}, GedGridPick::y1},    // 8 from y1, below 10
      {c, {50, 50}, GedGridPick::cell},  // 10 from y1: not below the quarter
      {c, {50, 40}, GedGridPick::cell},  // the middle
      {c, {50, 25}, GedGridPick::y0},
      {c, {15, 40}, GedGridPick::x0},
      {c, {85, 40}, GedGridPick::x1},
      {c, {12, 57}, GedGridPick::x0},  // x0 (2) comes after y1 (3) and is nearer
      {{10, 20, 90, 20}, {50, 20}, GedGridPick::y1},   // height 0: y1 always
      {{10, 20, 90, 20}, {12, 21}, GedGridPick::y1},   // ... even with x0 nearer
      {{10, 20, 10, 60}, {10, 40}, GedGridPick::x0},   // width 0: x0
  };
  for (const Pick &k : picks) {
    SCOPED_TRACE(testing::Message() << k.p.x << "," << k.p.y);
    EXPECT_EQ(ged_grid_choice(k.cell, k.p), k.want);
  }
}

TEST_F(GedGeometry, PlotMarksEverySecondObservationBeyond300) {
  // One observation over the limit and one exactly at it. With 301 every second one is taken,
  // numbers 0 to 300, which makes 151 crosses; with 300 none is skipped.
  const int32_t id301 = make(301, [](int32_t i) { return (double)i; }, [](int32_t) { return 5.0; });
  const int32_t id300 = make(300, [](int32_t i) { return (double)i; }, [](int32_t) { return 5.0; });
  GedMarks m;
  plot(GED_KIND_SCATTER, id301);
  ASSERT_TRUE(ged_plot_marks(&ctx, true, false, &m));
  ASSERT_EQ(m.crosses.size(), 151u);
  EXPECT_EQ(m.crosses[0].x, 0);
  EXPECT_EQ(m.crosses[1].x, 2);
  EXPECT_EQ(m.crosses[150].x, 300);
  EXPECT_EQ(m.crosses[0].y, 395);
  EXPECT_EQ(m.size, 4);
  EXPECT_TRUE(m.box);
  // The bounds reach past the outermost crosses by the cross size: 0 - 4 and 300 + 4.
  EXPECT_EQ(m.bounds.x0, -4);
  EXPECT_EQ(m.bounds.x1, 304);
  plot(GED_KIND_SCATTER, id300);
  ASSERT_TRUE(ged_plot_marks(&ctx, false, false, &m));
  EXPECT_EQ(m.crosses.size(), 300u);
  EXPECT_FALSE(m.box);
  // One observation; a marker size of 6 graph units.
  plot(GED_KIND_SCATTER, id300, 7);
  // A marker size that is set replaces the cross size of 4. With a single observation chosen there
  // is no box, although the same flag gave one above.
  ctx.ged.sel_msize = 6;
  ASSERT_TRUE(ged_plot_marks(&ctx, true, false, &m));
  ASSERT_EQ(m.crosses.size(), 1u);
  EXPECT_EQ(m.crosses[0].x, 7);
  EXPECT_EQ(m.size, 6);
  EXPECT_FALSE(m.box);
  // The selection's serset is left current for the next repaint.
  EXPECT_EQ(serset_current_id(), id300);
  // A second pair and missing values.
  plot(GED_KIND_SCATTER, id300, 7);
  // The second pair swaps the variables, so observation 7 also gives x 5 and y 7, which is pixel y
  // 393.
  ctx.ged.sel_var[2] = 1, ctx.ged.sel_var[3] = 0;
  ASSERT_TRUE(ged_plot_marks(&ctx, true, false, &m));
  ASSERT_EQ(m.crosses.size(), 2u);
  EXPECT_EQ(m.crosses[1].x, 5);
  EXPECT_EQ(m.crosses[1].y, 393);
  // The middle observation has a missing x and gets no cross, which leaves two of the three.
  const int32_t gaps = make(3, [](int32_t i) { return i == 1 ? sys_missing : 1.0 * i; },
                            [](int32_t) { return 2.0; });
  plot(GED_KIND_SCATTER, gaps);
  ASSERT_TRUE(ged_plot_marks(&ctx, true, false, &m));
  EXPECT_EQ(m.crosses.size(), 2u);
}

TEST_F(GedGeometry, PlotMarksNeverOverflow) {
  const int32_t id = make(2, [](int32_t i) { return i ? 1e300 : -1e300; }, [](int32_t) { return 1e18; });
  plot(GED_KIND_SCATTER, id);
  // The product of 1e300 and 1e300 is beyond a double and becomes infinite, and 1e18 is far beyond
  // an integer. Both must be held to the range -32768 to 32767 before they are turned into pixels,
  // since converting them directly to int32_t is undefined.
  ctx.ged.sel_xscale = 1e300;
  GedMarks m;
  ASSERT_TRUE(ged_plot_marks(&ctx, true, false, &m));
  ASSERT_EQ(m.crosses.size(), 2u);
  // Held to the range of the recorded coordinates first.
  EXPECT_EQ(m.crosses[0].x, ged_to_pixels(&ctx, -32768, 0).x);
  EXPECT_EQ(m.crosses[1].x, 32767);
  EXPECT_EQ(m.crosses[0].y, 400 - 32767);
}

TEST_F(GedGeometry, MarkerLabelsSitAtTheirClockPosition) {
  const int32_t at3 = make(1, [](int32_t) { return 100.0; }, [](int32_t) { return 100.0; }, 3);
  const int32_t at0 = make(1, [](int32_t) { return 100.0; }, [](int32_t) { return 100.0; }, 0);
  const int32_t at12 = make(1, [](int32_t) { return 100.0; }, [](int32_t) { return 100.0; }, 12);
  struct Case {
    int32_t serset, clockvar;
    GedPoint want;
  };
  const Case cases[] = {
      {at3, 2, {110, 300}},   // to the right by the gap
      {at0, 2, {100, 300}},   // on its point
      {at12, 2, {100, 290}},  // above it
      {at3, -1, {110, 295}},  // the gaps themselves: right and up
      {at3, 0, {100, 300}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.serset << " clock " << c.clockvar);
    plot(GED_KIND_MLABEL, c.serset);
    // The gaps differ so that the result shows which was used. At 12 o'clock the label rises by
    // 10, the x gap, to 290; with no clock variable both gaps apply, giving 110 and 295. In the
    // last case the clock is read from the x column, where 100 is no clock position, so the label
    // stays on its point.
    ctx.ged.sel_gapx = 10, ctx.ged.sel_gapy = 5;
    ctx.ged.sel_clockpos = c.clockvar;
    GedMarks m;
    ASSERT_TRUE(ged_plot_marks(&ctx, false, true, &m));
    ASSERT_EQ(m.crosses.size(), 1u);
    EXPECT_EQ(m.crosses[0].x, c.want.x);
    EXPECT_EQ(m.crosses[0].y, c.want.y);
    EXPECT_TRUE(m.box);
    EXPECT_EQ(m.size, 4);
  }
}

// An id that was never made, the id -1 and a serset without observations all return false, so the
// caller has nothing to draw.
TEST_F(GedGeometry, AMissingOrEmptySersetMarksNothing) {
  GedMarks m;
  plot(GED_KIND_SCATTER, 1500);
  EXPECT_FALSE(ged_plot_marks(&ctx, true, false, &m));
  EXPECT_TRUE(m.crosses.empty());
  plot(GED_KIND_SCATTER, -1);
  EXPECT_FALSE(ged_plot_marks(&ctx, true, false, &m));
  const int32_t empty = make(0, [](int32_t) { return 0.0; }, [](int32_t) { return 0.0; });
  plot(GED_KIND_SCATTER, empty);
  EXPECT_FALSE(ged_plot_marks(&ctx, true, false, &m));
}

TEST_F(GedGeometry, SaturatingConversions) {
  EXPECT_EQ(ged_sat_int(1e300), INT32_MAX);
  EXPECT_EQ(ged_sat_int(-1e300), INT32_MIN);
  // Cut toward zero, as in a plain cast, but values out of range stop at the limits and NaN
  // becomes 0.
  EXPECT_EQ(ged_sat_int(-2.9), -2);
  EXPECT_EQ(ged_sat_int(NAN), 0);
  // Still 601 pixels wide but moved 10 to the right. Adding 10 to INT32_MAX, or taking INT32_MIN
  // from 400, would overflow, so both results must stop at INT32_MAX.
  ctx.dev_rect[0] = 10, ctx.dev_rect[2] = 611;
  const GedPoint p = ged_to_pixels(&ctx, INT32_MAX, INT32_MIN);
  EXPECT_EQ(p.x, INT32_MAX);
  EXPECT_EQ(p.y, INT32_MAX);
}

}  // namespace

namespace {

TEST_F(GedGeometry, MarksAreReadAgainForEveryNewSelectionOrDevice) {
  const int32_t id = make(10, [](int32_t i) { return (double)i; }, [](int32_t) { return 1.0; });
  const int32_t var[4] = {0, 1, -1, -1};
  const double xform[4] = {0, 1, 0, 1};
  // One cache serves the whole test, so marks kept too long would show up as the previous answer:
  // 10 crosses instead of 1 after the second selection, or x 3 instead of 6 after the device
  // change.
  GedMarksCache cache;
  ged_set_plot_extent(&ctx, "scatter", GED_KIND_SCATTER, id, var, xform, 0, -1);
  const GedMarks *m = ged_plot_marks_cached(&ctx, true, false, &cache);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->crosses.size(), 10u);
  ged_set_plot_extent(&ctx, "scatter", GED_KIND_SCATTER, id, var, xform, 0, 3);
  m = ged_plot_marks_cached(&ctx, true, false, &cache);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->crosses.size(), 1u);
  EXPECT_EQ(m->crosses[0].x, 3);
  // A wider device moves the crosses.
  ctx.dev_rect[2] = 1201, ctx.page_width = 600;
  m = ged_plot_marks_cached(&ctx, true, false, &cache);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->crosses[0].x, 6);
  ged_set_plot_extent(&ctx, "scatter", GED_KIND_SCATTER, 1700, var, xform, 0, 3);
  // When the new serset does not exist the answer is null, not the marks left from the selection
  // before.
  EXPECT_EQ(ged_plot_marks_cached(&ctx, true, false, &cache), nullptr);
}

}  // namespace
