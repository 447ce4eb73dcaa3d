// The screen device on a small raster, pixel by pixel: dashed lines through
// the dashed-line pen (the pattern running on across vertices, the current
// point kept), text in the stroke font drawn solid under a dash pattern,
// polygons and paths, the printer's tints in place of hatches; and on the
// raster and both metafiles, middle-aligned text half the font's ascent and
// internal leading (as each output's text layer measures them) below the
// same text aligned at its top, whatever its angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/tmpfiles.h"
#include "engine/session/settings.h"
#include "graphics/core/gdevunits.h"
#include "graphics/core/gdidc.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphmeta.h"
#include "graphics/core/gphrecord.h"

namespace {

constexpr int32_t SIDE = 66;

// Graph units of device pixel (px, py) on the page below: 500 units a
// pixel, the vertical axis flipped.
int32_t gx(int32_t px) { return px * 500; }
int32_t gy(int32_t py) { return (SIDE - py) * 500; }

class GdevDraw : public ::testing::Test {
 protected:
  GraphContext *ctx = &gph_builtin;
  GdiRaster *raster = nullptr;
  unsigned char saved_graphics = graphics;
  void SetUp() override {
    if (!tmp_dir()[0]) {
      ASSERT_TRUE(tmp_init_dir());
    }
    graphics = 1;
    gph_stream_close(&ctx->stream);
    std::memset(ctx, 0, sizeof *ctx);
    gph_builtin_init();
  }
  void TearDown() override {
    gph_stream_close(&ctx->stream);
    gdi_raster_free(raster);
    graphics = saved_graphics;
  }
  // A page of 32500 by 32500 graph units on a raster of 66 by 66 pixels,
  // a device context of its own (a metafile's or, with printing, a
  // printer's, sized by 10 dots an inch of a 6.6-inch graph); a black pen
  // and a solid red fill.
  void page(bool printing = false) {
    gdi_raster_free(raster);
    raster = gdi_raster_new(SIDE, SIDE);
    ctx->printing = printing;
    ctx->metafile = !printing;
    ctx->dpi[0] = ctx->dpi[1] = 10;
    ctx->magnify[0] = ctx->magnify[1] = ctx->magnify[2] = 100;
    ctx->output_dc = gdi_raster_dc(raster);
    gdev_set(gdi_device, ctx, ctx);
    gdev_begin(ctx);
    (void)gph_page_begin(ctx, 6.6, 6.6, 32500, 32500, 255, 255, 255, 0, 1);
    ASSERT_EQ(ctx->page_width, 32500);
    ASSERT_EQ(ctx->page_height, 32500);
    ASSERT_EQ(ctx->dev_rect[2], SIDE);
    ASSERT_EQ(gdev_x(ctx, gx(7)), 7);
    ASSERT_EQ(gdev_y(ctx, gy(9)), 9);
    (void)gph_set_linergb(ctx, 0, 0, 0);
    (void)gph_pen_change(ctx);
    shade(255, 0, 0, 100, 9);
  }
  void shade(int32_t r, int32_t g, int32_t b, double level, int32_t pattern) {
    (void)gph_set_shadergb(ctx, r, g, b);
    (void)gph_set_shadelevel(ctx, level);
    (void)gph_set_shadepattern(ctx, pattern);
    (void)gph_shade_change(ctx);
  }
  void dash(std::vector<int32_t> pos) {
    const int32_t count = (int32_t)pos.size() - 1;
    (void)gph_set_linedash(ctx, count, pos.data());
    (void)gph_pen_change(ctx);
  }
  void end() {
    (void)gph_page_end(ctx);
    (void)gdev_end(ctx);
  }
  // Row y from x0 to x1 (inclusive): '.' white, '#' black, 'r' red, '?'
  // anything else.
  std::string row(int32_t y, int32_t x0 = 0, int32_t x1 = SIDE - 1) const {
    std::string s;
    for (int32_t x = x0; x <= x1; ++x) {
      const uint32_t p = gdi_raster_pixel(raster, x, y);
      s += p == 0xFFFFFF ? '.' : p == 0 ? '#' : p == 0x0000FF ? 'r' : '?';
    }
    return s;
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> v;
    for (int32_t y = 0; y < SIDE; ++y) v.push_back(row(y));
    return v;
  }
  // Every pixel that is not white, as "x,y".
  std::vector<std::string> ink() const {
    std::vector<std::string> v;
    for (int32_t y = 0; y < SIDE; ++y)
      for (int32_t x = 0; x < SIDE; ++x)
        if (gdi_raster_pixel(raster, x, y) != 0xFFFFFF)
          v.push_back(std::to_string(x) + "," + std::to_string(y));
    return v;
  }
};

// A pattern of 3 pixels drawn and 2 blank (pen units: 65000 over the
// page's 32500 units, 1000 a pixel).
const std::vector<int32_t> DASH_3_2 = {0, 3000, 5000, 0};

// Row 34 with a dash at every x from 0 to 19 where x % 5 < 3.
std::string dashed_row(int32_t upto) {
  std::string s;
  for (int32_t x = 0; x < SIDE; ++x) s += x < upto && x % 5 < 3 ? '#' : '.';
  return s;
}

TEST_F(GdevDraw, DashedLinesFollowThePatternAcrossVertices) {
  struct Case {
    const char *what;
    std::vector<int32_t> xs;  // the polyline's pixels on row 34, moved to first
  };
  const Case cases[] = {
      {"one line", {0, 20}},
      {"a vertex in a blank", {0, 4, 20}},
      {"a vertex in a dash", {0, 1, 20}},
      {"many vertices", {0, 2, 6, 7, 13, 20}},
  };
  for (const Case &k : cases) {
    page();
    dash(DASH_3_2);
    (void)gph_moveto(ctx, gx(k.xs[0]), gy(34));
    for (size_t i = 1; i < k.xs.size(); ++i) (void)gph_lineto(ctx, gx(k.xs[i]), gy(34));
    end();
    EXPECT_EQ(row(34), dashed_row(20)) << k.what;
    EXPECT_EQ(ink().size(), 12u) << k.what;
  }
  // The line record restarts the pattern at its first point.
  page();
  dash(DASH_3_2);
  (void)gph_line(ctx, gx(0), gy(34), gx(4), gy(34));
  (void)gph_line(ctx, gx(10), gy(34), gx(14), gy(34));
  end();
  EXPECT_EQ(row(34), "###.......###" + std::string(SIDE - 13, '.'));
}

TEST_F(GdevDraw, AfterADashedLineTheCurrentPointIsItsEnd) {
  // The line ends in a blank (pixels 3 and 4); a solid line on from there
  // starts at pixel 4, not where the last dash ended.
  page();
  dash(DASH_3_2);
  (void)gph_moveto(ctx, gx(0), gy(34));
  (void)gph_lineto(ctx, gx(4), gy(34));
  EXPECT_EQ(ctx->cur_x, gx(4));
  dash({0});
  (void)gph_lineto(ctx, gx(4), gy(26));
  end();
  EXPECT_EQ(row(34, 0, 6), "###.#..");
  for (int32_t y = 27; y <= 33; ++y) EXPECT_EQ(row(y, 0, 6), "....#..") << y;
  EXPECT_EQ(ink().size(), 3u + 8u);
}

TEST_F(GdevDraw, APatternSetBetweenMoveAndLineDashesTheLine) {
  page();
  (void)gph_moveto(ctx, gx(0), gy(34));
  dash(DASH_3_2);
  (void)gph_lineto(ctx, gx(20), gy(34));
  end();
  EXPECT_EQ(row(34), dashed_row(20));
}

TEST_F(GdevDraw, StrokeFontTextIsSolidUnderADashPattern) {
  auto draw = [&](bool dashed) {
    page();
    ctx->stroke_font = 1;
    if (dashed) dash(DASH_3_2);
    (void)gph_set_textrgb(ctx, 0, 0, 0);
    (void)gph_set_textsize(ctx, 60);
    (void)gph_text_change(ctx);
    (void)gph_text(ctx, gx(2), gy(5), "HI");
    // The pattern comes back after the text.
    (void)gph_moveto(ctx, gx(0), gy(60));
    (void)gph_lineto(ctx, gx(20), gy(60));
    end();
    return rows();
  };
  const std::vector<std::string> solid = draw(false), dashed = draw(true);
  ASSERT_EQ(solid.size(), dashed.size());
  for (int32_t y = 0; y < 50; ++y) EXPECT_EQ(dashed[y], solid[y]) << y;
  EXPECT_NE(ink().size(), 0u);
  EXPECT_EQ(dashed[60], dashed_row(20));
  EXPECT_EQ(solid[60], std::string(20, '#') + std::string(SIDE - 20, '.'));
}

TEST_F(GdevDraw, APolygonIsClosedFilledAndOutlined) {
  page();
  dash(DASH_3_2);  // a polygon's outline stays solid
  (void)gph_poly_begin(ctx);
  (void)gph_moveto(ctx, gx(10), gy(10));
  (void)gph_lineto(ctx, gx(30), gy(10));
  (void)gph_lineto(ctx, gx(30), gy(20));
  (void)gph_lineto(ctx, gx(10), gy(20));
  (void)gph_poly_end(ctx);
  end();
  const std::string blank(SIDE, '.');
  const std::string edge =
      std::string(10, '.') + std::string(21, '#') + std::string(SIDE - 31, '.');
  const std::string inside =
      std::string(10, '.') + "#" + std::string(19, 'r') + "#" + std::string(SIDE - 31, '.');
  for (int32_t y = 0; y < SIDE; ++y) {
    const std::string &want = y == 10 || y == 20 ? edge : y > 10 && y < 20 ? inside : blank;
    EXPECT_EQ(row(y), want) << y;
  }
}

TEST_F(GdevDraw, APolygonOfTwoFiguresHasAHoleAndOnlyItsLastFigureClosed) {
  page();
  (void)gph_poly_begin(ctx);
  const int32_t outer[4][2] = {{10, 30}, {40, 30}, {40, 60}, {10, 60}};
  const int32_t inner[4][2] = {{20, 40}, {30, 40}, {30, 50}, {20, 50}};
  for (const auto *fig : {outer, inner}) {
    (void)gph_moveto(ctx, gx(fig[0][0]), gy(fig[0][1]));
    for (int i = 1; i < 4; ++i) (void)gph_lineto(ctx, gx(fig[i][0]), gy(fig[i][1]));
  }
  (void)gph_poly_end(ctx);
  end();
  for (int32_t y = 0; y < SIDE; ++y)
    for (int32_t x = 0; x < SIDE; ++x) {
      char want = '.';
      const bool in_outer = x >= 10 && x <= 40 && y >= 30 && y <= 60;
      const bool on_inner = x >= 20 && x <= 30 && y >= 40 && y <= 50 &&
                            (x == 20 || x == 30 || y == 40 || y == 50);
      const bool in_inner = x > 20 && x < 30 && y > 40 && y < 50;
      // The outer figure's own lines: its top, right and bottom, drawn
      // from point to point without the last; its left side stays open.
      const bool outer_line = (y == 30 && x >= 10 && x < 40) || (x == 40 && y >= 30 && y < 60) ||
                              (y == 60 && x > 10 && x <= 40);
      if (outer_line || on_inner) want = '#';
      else if (in_inner) want = '.';
      else if (in_outer) want = 'r';
      const std::string got = row(y, x, x);
      if (x == 10 && y > 30) {
        // The open side: filled, never outlined.
        EXPECT_NE(got, "#") << x << "," << y;
        continue;
      }
      EXPECT_EQ(got, std::string(1, want)) << x << "," << y;
    }
}

TEST_F(GdevDraw, APathIsOutlinedOnly) {
  page();
  (void)gph_path_begin(ctx);
  (void)gph_moveto(ctx, gx(10), gy(10));
  (void)gph_lineto(ctx, gx(30), gy(10));
  (void)gph_lineto(ctx, gx(30), gy(20));
  (void)gph_path_end(ctx);
  // Without an open path the end draws nothing more.
  EXPECT_FALSE(gdi_device(ctx, GPH_OP_PATHEND));
  EXPECT_FALSE(gdi_device(ctx, GPH_OP_POLYEND));
  end();
  std::vector<std::string> want;
  for (int32_t y = 10; y < 20; ++y) {
    if (y == 10)
      for (int32_t x = 10; x <= 30; ++x) want.push_back(std::to_string(x) + ",10");
    else
      want.push_back("30," + std::to_string(y));
  }
  EXPECT_EQ(ink(), want);
}

TEST_F(GdevDraw, APrinterFillsWithTintsInPlaceOfHatches) {
  struct Case {
    int32_t r, g, b;
    double level;
    int32_t pattern;
    uint32_t tint;  // packed red + 256 green + 65536 blue
  };
  // Each component: round(255 - (255 - c) × level × (0.1 × pattern + 0.1) / 100).
  const Case cases[] = {
      {255, 0, 0, 100, 3, 0x9999FF},   // 255, 153, 153
      {255, 0, 0, 50, 0, 0xF2F2FF},    // 255 - 255 × 0.05 = 242.25
      {0, 0, 0, 100, 8, 0x1A1A1A},     // 255 - 255 × 0.9 = 25.5
      {0, 128, 255, 80, 4, 0xFFCC99},  // 153, 204.2, 255
  };
  for (const Case &k : cases) {
    page(true);
    (void)gph_set_linergb(ctx, 255, 255, 255);
    (void)gph_pen_change(ctx);
    shade(k.r, k.g, k.b, k.level, k.pattern);
    EXPECT_EQ((uint32_t)ctx->dev_fill_packed, k.tint);
    (void)gph_rect(ctx, gx(10), gy(30), gx(30), gy(10));
    end();
    for (int32_t y = 11; y < 29; ++y)
      for (int32_t x = 11; x < 29; ++x) {
        ASSERT_EQ(gdi_raster_pixel(raster, x, y), k.tint) << k.pattern << " " << x << "," << y;
      }
  }
  // Elsewhere the same pattern is a hatch of the fill on the background.
  page();
  (void)gph_set_linergb(ctx, 255, 255, 255);
  (void)gph_pen_change(ctx);
  shade(255, 0, 0, 100, 3);
  (void)gph_rect(ctx, gx(10), gy(30), gx(30), gy(10));
  end();
  EXPECT_EQ(row(11, 11, 18).find('r') != std::string::npos, true);
  EXPECT_EQ(row(11, 11, 18).find('.') != std::string::npos, true);
}

TEST_F(GdevDraw, TheBackgroundShadeIsTheFillColour) {
  page();
  shade(255, 0, 0, 100, 100);
  EXPECT_EQ(ctx->dev_fill_packed, ctx->dev_back_packed);
  end();
}

TEST_F(GdevDraw, WithGraphicsDisplayOffNothingIsDrawnAndTheEndStops) {
  page();
  graphics = 0;
  (void)gph_line(ctx, gx(0), gy(34), gx(20), gy(34));
  (void)gph_rect(ctx, gx(10), gy(30), gx(30), gy(10));
  (void)gph_text(ctx, gx(2), gy(5), "HI");
  EXPECT_TRUE(gdi_device(ctx, GPH_OP_END));
  EXPECT_TRUE(gdi_device(ctx, GDEV_END));
  EXPECT_TRUE(ink().empty());
}

TEST_F(GdevDraw, ArialIsDrawnWithLiberationSans) {
  auto draw = [&](const char *face) {
    page();
    snprintf(ctx->font_face, sizeof ctx->font_face, "%s", face);
    (void)gph_set_textrgb(ctx, 0, 0, 0);
    (void)gph_set_textsize(ctx, 90);
    (void)gph_text_change(ctx);
    (void)gph_text(ctx, gx(2), gy(5), "Rag");
    end();
    return rows();
  };
  const std::vector<std::string> arial = draw("Arial"), sans = draw("Liberation Sans");
  EXPECT_EQ(arial, sans);
  EXPECT_NE(draw("Liberation Serif"), sans);  // the faces do differ
  EXPECT_LT(std::count(sans.begin(), sans.end(), std::string(SIDE, '.')), SIDE);  // ink
}

// ---- middle-aligned text -------------------------------------------------------------

// An output passed through: every operation goes to the inner device
// context, and the anchors of its texts are written down.
struct Spy {
  static GdiDc *inner;
  static std::vector<std::pair<int32_t, int32_t>> anchors;
  static void *in() { return inner->impl; }
  static constexpr GdiDcOps OPS = {
      [](void *, int32_t l, int32_t t, int32_t r, int32_t b) { inner->ops->window(in(), l, t, r, b); },
      [](void *, int32_t x, int32_t y) { inner->ops->move_to(in(), x, y); },
      [](void *, int32_t x, int32_t y) { inner->ops->line_to(in(), x, y); },
      [](void *, int32_t l, int32_t t, int32_t r, int32_t b) { inner->ops->rectangle(in(), l, t, r, b); },
      [](void *, uint32_t c, int32_t w) { inner->ops->pen(in(), c, w); },
      [](void *, uint32_t c, bool hollow) { inner->ops->brush(in(), c, hollow); },
      [](void *, int32_t l, int32_t t, int32_t r, int32_t b) { inner->ops->ellipse(in(), l, t, r, b); },
      [](void *, const int32_t *xy, int32_t n) { inner->ops->polygon(in(), xy, n); },
      [](void *, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        inner->ops->pie(in(), l, t, r, b, x1, y1, x2, y2);
      },
      [](void *, int32_t x, int32_t y, uint32_t c) { inner->ops->pixel(in(), x, y, c); },
      [](void *, uint32_t f, uint32_t b, const uint8_t rows[8]) {
        if (inner->ops->hatch) inner->ops->hatch(in(), f, b, rows);
      },
      [](void *, const char *face, int32_t h, int32_t a, uint32_t c, int32_t ha, int32_t va) {
        inner->ops->font(in(), face, h, a, c, ha, va);
      },
      [](void *, const char *t, int32_t *w, int32_t *h, int32_t *a, int32_t *l) {
        inner->ops->text_extent(in(), t, w, h, a, l);
      },
      [](void *, int32_t x, int32_t y, const char *t) {
        anchors.emplace_back(x, y);
        inner->ops->text(in(), x, y, t);
      },
      [](void *) { inner->ops->path_begin(in()); },
      [](void *, bool fill) { return inner->ops->path_end(in(), fill); },
  };
  static inline GdiDc dc{&OPS, nullptr};
};
GdiDc *Spy::inner = nullptr;
std::vector<std::pair<int32_t, int32_t>> Spy::anchors;

enum class Output { raster, wmf, emf };

// The middle of a text on a 10-inch page at 100 dots an inch (1000 by
// 1000 device units over 32000 graph units), through the spy over the
// output of the case.
class GdevText : public GdevDraw, public ::testing::WithParamInterface<Output> {
 protected:
  char emf_name[512] = "";  // given up at the end: nothing is written
  void SetUp() override {
    GdevDraw::SetUp();
    std::snprintf(ctx->font_face, sizeof ctx->font_face, "Arial");
    Spy::anchors.clear();
    if (GetParam() == Output::raster) {
      raster = gdi_raster_new(1000, 1000);
      ctx->output_dc = gdi_raster_dc(raster);
    } else {
      std::snprintf(emf_name, sizeof emf_name, "%s/gdevtext.emf", tmp_dir());
      ctx->output_name = emf_name;
      ASSERT_FALSE(GetParam() == Output::wmf ? gph_wmf_begin(ctx) : gph_emf_begin(ctx));
    }
    Spy::inner = static_cast<GdiDc *>(ctx->output_dc);
    ctx->output_dc = &Spy::dc;
    ctx->metafile = 1;
    ctx->dpi[0] = ctx->dpi[1] = 100;
    ctx->magnify[0] = ctx->magnify[1] = ctx->magnify[2] = 100;
    gdev_set(gdi_device, ctx, ctx);
    gdev_begin(ctx);
    (void)gph_page_begin(ctx, 10, 10, 32000, 32000, 255, 255, 255, 0, 1);
    ASSERT_EQ(ctx->dev_rect[3] - ctx->dev_rect[1], 1000);
  }
  void TearDown() override {
    end();
    ctx->output_dc = Spy::inner;
    if (GetParam() != Output::raster) gph_meta_abort(ctx);
    else ctx->output_dc = nullptr;
    ctx->output_name = nullptr;
    GdevDraw::TearDown();
  }
  // The device anchor of text at graph point (16000, 16000) aligned with
  // valign, turned by angle degrees.
  std::pair<int32_t, int32_t> anchor(int32_t valign, int32_t angle) {
    (void)gph_set_textsize(ctx, 60);
    (void)gph_set_textangle(ctx, angle * 10);
    (void)gph_set_textvalign(ctx, valign);
    (void)gph_text_change(ctx);
    Spy::anchors.clear();
    (void)gph_text(ctx, 16000, 16000, "Middle");
    EXPECT_EQ(Spy::anchors.size(), 1u);
    return Spy::anchors.empty() ? std::pair<int32_t, int32_t>{0, 0} : Spy::anchors.back();
  }
};

// The text layer's metrics of the font in use: the internal leading is what
// the ascent and descent together exceed the em height by.
TEST_P(GdevText, TheTextLayerGivesTheInternalLeading) {
  (void)gph_set_textsize(ctx, 60);
  (void)gph_text_change(ctx);
  int32_t w, h, ascent, leading;
  Spy::inner->ops->text_extent(Spy::inner->impl, "Middle", &w, &h, &ascent, &leading);
  const int32_t em = (int32_t)std::lround(1000 * 60 / 10.0 / 72);  // 83 pixels
  EXPECT_EQ(leading, h - em);
  EXPECT_GT(leading, 0);     // the face's ascent and descent pass its em
  EXPECT_LT(leading, h - ascent);  // and by less than its descent
}

TEST_P(GdevText, MiddleIsHalfTheAscentAndLeadingBelowTop) {
  int32_t w, h, ascent, leading;
  (void)gph_set_textsize(ctx, 60);
  (void)gph_text_change(ctx);
  Spy::inner->ops->text_extent(Spy::inner->impl, "Middle", &w, &h, &ascent, &leading);
  const double half = (ascent + leading) / 2.0;
  for (const int32_t angle : {0, 90, 30}) {
    const auto top = anchor(0, angle), middle = anchor(1, angle);
    const double a = angle * M_PI / 180;
    // Perpendicular to the text, towards its top: up the page for level
    // text, to the left for text turned up.
    const double dx = middle.first - top.first, dy = middle.second - top.second;
    EXPECT_NEAR(dx, -std::sin(a) * half, 1.0) << angle;
    EXPECT_NEAR(dy, -std::cos(a) * half, 1.0) << angle;
  }
  // Half the whole height would be further by half the descent less the
  // leading.
  EXPECT_GT(h / 2.0 - half, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Outputs, GdevText, ::testing::Values(Output::raster, Output::wmf, Output::emf),
                         [](const auto &info) {
                           return info.param == Output::raster ? "raster" : info.param == Output::wmf ? "wmf" : "emf";
                         });

}  // namespace
