// Graph windows without a window front end (off-screen): their size from
// the stored placement, titles, lookup by name, closing, renaming, serials,
// the settings copied into a context, and the devices' coordinate mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/tmpfiles.h"
#include "engine/session/settings.h"
#include "graphics/core/gdevunits.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphrecord.h"
#include "graphics/core/gphscheme.h"
#include "graphics/export/gexpsettings.h"
#include "w/winpos.h"

namespace {

// The font caches that text filled are freed when the tests end.
struct FontCaches : ::testing::Environment {
  void TearDown() override { gdi_raster_shutdown(); }
};
const auto *font_caches = ::testing::AddGlobalTestEnvironment(new FontCaches);

class GphWindows : public ::testing::Test {
 protected:
  unsigned char saved_graphics = graphics;
  void SetUp() override {
    if (!tmp_dir()[0]) {
      ASSERT_TRUE(tmp_init_dir());
    }
    graphics = 1;
    gph_menu_ids_clear();
    gph_schemes_init();
    gexp_prefs_defaults();
    winpos_set(WIN_GPHBRO, 1, 10, 20, 800, 600);
  }
  void TearDown() override {
    gph_window_close(nullptr);
    graphics = saved_graphics;
  }
  // A graph drawn through gdi as the command draws it: init and end.
  GraphContext *draw(const char *name = "") {
    GraphContext *c = gph_find_by_name(name);
    if (!c) c = gph_ctx_new();
    snprintf(c->name, sizeof c->name, "%s", name);
    gdev_set(c->own_device.fn, c->own_device.user, c);
    gph_ctx_load_prefs(c);
    gdev_begin(c);
    (void)gph_page_begin(c, 6, 4, 32000, 32000, 255, 255, 255, 0, 1);
    (void)gph_page_end(c);
    (void)gdev_end(c);
    return c;
  }
  static int count() {
    int n = 0;
    (void)gph_window_iterate(
        [](GraphContext *, void *arg) -> GraphContext * {
          ++*static_cast<int *>(arg);
          return nullptr;
        },
        &n);
    return n;
  }
};

TEST_F(GphWindows, SizeKeepsTheDiagonalWithTheGraphsProportions) {
  GraphContext *c = draw();
  EXPECT_EQ(c->placement[3], 832);
  EXPECT_EQ(c->placement[4], 554);
  EXPECT_TRUE(c->drawn);
  EXPECT_NE(c->window, nullptr);
  // The device rectangle fits the client area with the graph's proportions.
  EXPECT_NEAR((double)c->dev_rect[2] / c->dev_rect[3], 1.5, 0.01);
}

TEST_F(GphWindows, TitlesAndLookup) {
  GraphContext *a = draw();
  char title[64];
  gph_window_title(a, title, sizeof title);
  EXPECT_STREQ(title, "Graph");
  GraphContext *b = draw("g1");
  gph_window_title(b, title, sizeof title);
  EXPECT_STREQ(title, "Graph (g1)");
  EXPECT_EQ(gph_find_by_name("g1"), b);
  EXPECT_EQ(gph_find_by_name("G1"), nullptr);
  EXPECT_EQ(gph_find_by_name(""), a);
  EXPECT_EQ(gph_current(), b);  // the newest window is the topmost
  gph_window_activate_name("");
  EXPECT_EQ(gph_current(), b);
  gph_window_activate(a);
  EXPECT_EQ(gph_current(), a);
  EXPECT_EQ(gph_from_menu_id(b->menu_id), b);
  EXPECT_GE(a->menu_id, GPH_MENU_FIRST_ID);
}

TEST_F(GphWindows, AnUnnamedGraphReusesTheUnnamedWindow) {
  GraphContext *a = draw();
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(draw(), a);
  EXPECT_EQ(count(), 1);
}

TEST_F(GphWindows, DisplayOffFindsOnlyTheBuiltInGraph) {
  gph_stream_close(&gph_builtin.stream);
  std::memset(&gph_builtin, 0, sizeof gph_builtin);
  gph_builtin_init();
  graphics = 0;
  EXPECT_EQ(gph_find_by_name("Graph"), &gph_builtin);
  EXPECT_EQ(gph_find_by_name(""), nullptr);
  EXPECT_EQ(gph_find_by_name("g1"), nullptr);
  EXPECT_EQ(gph_current(), &gph_builtin);
  graphics = 1;
}

TEST_F(GphWindows, Closing) {
  struct Case {
    const char *name;
    int left;  // windows left of "", "g1", "g2" drawn in this order
  };
  const Case cases[] = {{nullptr, 0}, {"_all", 0}, {"", 2}, {"g1", 2}, {"nosuch", 3}};
  for (const Case &k : cases) {
    draw();
    draw("g1");
    draw("g2");
    ASSERT_EQ(count(), 3);
    gph_window_close(k.name);
    EXPECT_EQ(count(), k.left) << (k.name ? k.name : "null");
    gph_window_close(nullptr);
  }
  // "" closes the current graph: the topmost.
  draw("g1");
  draw("g2");
  gph_window_close("");
  EXPECT_EQ(gph_find_by_name("g2"), nullptr);
  EXPECT_NE(gph_find_by_name("g1"), nullptr);
}

TEST_F(GphWindows, ClosingForgetsTheGraphGdiDraws) {
  gdi_current = draw("g1");
  gph_window_close("g1");
  EXPECT_EQ(gdi_current, nullptr);
}

TEST_F(GphWindows, Renaming) {
  draw("g1");
  gph_window_rename("g1", std::string(32, 'n').c_str());
  EXPECT_NE(gph_find_by_name("g1"), nullptr);
  gph_window_rename("g1", std::string(31, 'n').c_str());
  EXPECT_EQ(gph_find_by_name("g1"), nullptr);
  EXPECT_NE(gph_find_by_name(std::string(31, 'n').c_str()), nullptr);
  gph_window_rename("nosuch", "x");
  gph_window_rename(nullptr, "x");
  EXPECT_EQ(gph_find_by_name("x"), nullptr);
}

TEST_F(GphWindows, SerialsCountFromTheWindows) {
  EXPECT_EQ(gph_next_serial(), 1);
  draw("a");
  draw("b");
  EXPECT_EQ(gph_next_serial(), 3);
}

TEST_F(GphWindows, SettingsCopiedPerOutput) {
  gexp_screen.scheme = 3;
  gexp_printer.lmargin = 1.5;
  gexp_printer.tmargin = 0.5;
  gexp_printer.mag = 90;
  gexp_wmf.resx = 600;
  gexp_wmf.resy = 150;
  gph_schemes[3].pens[2][3] = 4;
  gph_schemes[3].symmag[1] = 150;
  gph_schemes[3].symmag[0] = 50;
  GraphContext *c = draw();
  struct Case {
    uint8_t printing, metafile;
    double left, top;
    int32_t dpi_x, dpi_y, mag, thick2;
    int32_t scheme;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 300, 300, 100, 1, 3},  // screen: thickness 1 unless displaythick
      {1, 0, 1.5, 0.5, 300, 300, 90, 4, 2},
      {0, 1, 0, 0, 600, 150, 100, 4, 2},
  };
  gexp_printer.scheme = gexp_wmf.scheme = 3;
  for (const Case &k : cases) {
    c->printing = k.printing;
    c->metafile = k.metafile;
    gph_ctx_load_prefs(c);
    EXPECT_EQ(c->margin_left, k.left);
    EXPECT_EQ(c->margin_top, k.top);
    EXPECT_EQ(c->dpi[0], k.dpi_x);
    EXPECT_EQ(c->dpi[1], k.dpi_y);
    EXPECT_EQ(c->magnify[0], k.mag);
    EXPECT_EQ(c->pens[2].thickness, k.thick2);
    EXPECT_EQ(c->symbol_mag[0], 50);
    EXPECT_EQ(c->symbol_mag[1], 75);  // 50 % of 150 %
  }
  c->printing = c->metafile = 0;
  gexp_screen.dithick = 1;
  gph_ctx_load_prefs(c);
  EXPECT_EQ(c->pens[2].thickness, 4);
  EXPECT_EQ(c->pens[1].packed,
            gph_schemes[3].pens[1][0] + 256 * gph_schemes[3].pens[1][1] +
                65536 * gph_schemes[3].pens[1][2]);
  EXPECT_STREQ(c->font_face, "Arial");
}

// A page on white with black lines and red fills, drawn by body, and the
// colours of the back buffer: counts of black, red and other non-white
// pixels.
struct Drawn {
  long black = 0, red = 0, others = 0;
  GraphContext *ctx = nullptr;
  GdiRaster *raster = nullptr;
};
template <typename Body>
Drawn draw_raster(Body body) {
  Drawn d;
  GraphContext *c = d.ctx = gph_ctx_new();
  gdev_set(c->own_device.fn, c->own_device.user, c);
  gph_ctx_load_prefs(c);
  gdev_begin(c);
  (void)gph_page_begin(c, 6, 4, 32000, 32000, 255, 255, 255, 0, 1);
  (void)gph_set_linergb(c, 0, 0, 0);
  (void)gph_pen_change(c);
  (void)gph_set_shadergb(c, 255, 0, 0);
  (void)gph_set_shadelevel(c, 100);
  (void)gph_set_shadepattern(c, 9);
  (void)gph_shade_change(c);
  body(c);
  (void)gph_page_end(c);
  (void)gdev_end(c);
  d.raster = static_cast<GdiRaster *>(c->backbuffer);
  if (!d.raster) return d;
  for (int32_t y = 0; y < gdi_raster_height(d.raster); ++y)
    for (int32_t x = 0; x < gdi_raster_width(d.raster); ++x) {
      const uint32_t p = gdi_raster_pixel(d.raster, x, y);
      if (p == 0) ++d.black;
      else if (p == 0x0000FF) ++d.red;
      else if (p != 0xFFFFFF) ++d.others;
    }
  return d;
}

TEST_F(GphWindows, RasterBackBufferHoldsExactlyWhatWasDrawn) {
  const Drawn d = draw_raster([](GraphContext *c) {
    (void)gph_line(c, 1000, 5000, 9000, 5000);
    (void)gph_set_linergb(c, 255, 0, 0);
    (void)gph_pen_change(c);
    (void)gph_rect(c, 12000, 8000, 20000, 14000);
    (void)gph_rect(c, 25000, 2000, 25000, 2000);  // both corners on one point
  });
  GraphContext *c = d.ctx;
  GdiRaster *r = d.raster;
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(c->backbuffer_ok);
  const int32_t ly = gdev_y(c, 5000), lx0 = gdev_x(c, 1000), lx1 = gdev_x(c, 9000);
  const int32_t rl = gdev_x(c, 12000), rr = gdev_x(c, 20000);
  const int32_t rt = gdev_y(c, 14000), rb = gdev_y(c, 8000);
  const int32_t px = gdev_x(c, 25000), py = gdev_y(c, 2000);
  for (int32_t y = 0; y < gdi_raster_height(r); ++y)
    for (int32_t x = 0; x < gdi_raster_width(r); ++x) {
      const uint32_t p = gdi_raster_pixel(r, x, y);
      const bool on_line = y == ly && x >= lx0 && x < lx1;
      const bool in_rect = (x >= rl && x < rr && y >= rt && y < rb) ||
                           (x == px && y == py - 1);  // one pixel: top = bottom - 1
      EXPECT_EQ(p, on_line ? 0x000000u : in_rect ? 0x0000FFu : 0xFFFFFFu) << x << "," << y;
      if (::testing::Test::HasFailure()) return;
    }
  EXPECT_EQ(d.black, lx1 - lx0);
  EXPECT_EQ(d.red, (long)(rr - rl) * (rb - rt) + 1);
  EXPECT_EQ(d.others, 0);
}

TEST_F(GphWindows, HatchPatternShowsTheFillOnTheBackground) {
  const Drawn d = draw_raster([](GraphContext *c) {
    (void)gph_set_linergb(c, 255, 255, 255);  // a white outline
    (void)gph_pen_change(c);
    (void)gph_set_shadepattern(c, 3);  // falling diagonals
    (void)gph_shade_change(c);
    (void)gph_rect(c, 8000, 8000, 16000, 16000);
  });
  GraphContext *c = d.ctx;
  const int32_t l = gdev_x(c, 8000) + 1, r = gdev_x(c, 16000) - 1;
  const int32_t t = gdev_y(c, 16000) + 1, b = gdev_y(c, 8000) - 1;
  ASSERT_GT(r - l, 16);
  for (int32_t y = t; y < b; ++y)
    for (int32_t x = l; x < r; ++x) {
      const bool diagonal = (x - y) % 8 == 0;
      EXPECT_EQ(gdi_raster_pixel(d.raster, x, y), diagonal ? 0x0000FFu : 0xFFFFFFu) << x << "," << y;
      if (::testing::Test::HasFailure()) return;
    }
  EXPECT_EQ(d.others, 0);
}

TEST_F(GphWindows, MarkersAndPies) {
  // A marker whose device size rounds to 0 is one dot in the line colour.
  Drawn d = draw_raster([](GraphContext *c) {
    (void)gph_set_symbol(c, 1);
    (void)gph_point_sized(c, 16000, 10000, 1);
  });
  EXPECT_EQ(d.black, 1);
  EXPECT_EQ(d.red + d.others, 0);
  // Symbol 255 and 19-254 draw nothing but move the current point.
  for (int code : {255, 19, 254}) {
    d = draw_raster([code](GraphContext *c) {
      (void)gph_set_symbol(c, code);
      (void)gph_point_sized(c, 16000, 10000, 500);
    });
    EXPECT_EQ(d.black + d.red + d.others, 0) << code;
    EXPECT_EQ(d.ctx->cur_x, 16000);
    EXPECT_EQ(d.ctx->cur_y, 10000);
  }
  // A filled circle is red inside a black outline, nothing else.
  d = draw_raster([](GraphContext *c) {
    (void)gph_set_symbol(c, 1);
    (void)gph_point_sized(c, 16000, 10000, 1000);
  });
  EXPECT_GT(d.red, 100);
  EXPECT_GT(d.black, 20);
  EXPECT_EQ(d.others, 0);
  // A pie of 0 to 360 degrees is a full disc; coinciding radials under a
  // degree apart draw nothing.
  d = draw_raster([](GraphContext *c) { (void)gph_pieslice(c, 16000, 10000, 3000, 0, 360); });
  const int32_t r = gdev_dx(d.ctx, 3000);
  EXPECT_NEAR((double)(d.red + d.black), M_PI * r * r, 0.05 * M_PI * r * r);
  EXPECT_EQ(d.others, 0);
  d = draw_raster([](GraphContext *c) { (void)gph_pieslice(c, 16000, 10000, 3000, 10, 10.2); });
  EXPECT_EQ(d.black + d.red + d.others, 0);
  // A quarter is about a quarter of the disc.
  d = draw_raster([](GraphContext *c) { (void)gph_pieslice(c, 16000, 10000, 3000, 0, 90); });
  EXPECT_NEAR((double)(d.red + d.black), M_PI * r * r / 4, 0.1 * M_PI * r * r / 4);
}

TEST_F(GphWindows, TextIsDrawnWithoutAntialiasingAndBoxedByItsExtent) {
  auto text = [](int32_t angle, int32_t valign) {
    return draw_raster([=](GraphContext *c) {
      (void)gph_set_textrgb(c, 0, 0, 0);
      (void)gph_set_textsize(c, 24);
      (void)gph_set_textangle(c, angle);
      (void)gph_set_texthalign(c, 0);
      (void)gph_set_textvalign(c, valign);
      (void)gph_text_change(c);
      (void)gph_text(c, 16000, 10000, "Hello");
    });
  };
  Drawn d = text(0, 0);
  EXPECT_GT(d.black, 50);
  EXPECT_EQ(d.red + d.others, 0);  // black on white alone
  const int32_t *box = d.ctx->text_box;
  EXPECT_NEAR(box[0], 16000, 60);  // left at the anchor
  EXPECT_NEAR(box[3], 10000, 60);  // top at the anchor
  EXPECT_GT(box[2] - box[0], box[3] - box[1]);  // wider than high
  // Middle-aligned text at 90 degrees moves across its direction only.
  const Drawn top = text(900, 0), mid = text(900, 1);
  const int32_t *bt = top.ctx->text_box, *bm = mid.ctx->text_box;
  EXPECT_GT(bt[3] - bt[1], bt[2] - bt[0]);  // now higher than wide
  EXPECT_NEAR(bm[1], bt[1], 2);
  EXPECT_NEAR(bm[3], bt[3], 2);
  EXPECT_GT(std::abs(bm[0] - bt[0]), 100);
}

TEST_F(GphWindows, StrokeFontDrawsInTheTextColourAndThePenComesBack) {
  gexp_screen.nuvrafonts = 1;
  Drawn d = draw_raster([](GraphContext *c) {
    (void)gph_set_textrgb(c, 255, 0, 0);
    (void)gph_set_textsize(c, 24);
    (void)gph_text_change(c);
    (void)gph_text(c, 16000, 10000, "Hello");
  });
  EXPECT_GT(d.red, 20);
  EXPECT_EQ(d.black + d.others, 0);
  EXPECT_EQ(d.ctx->cur_x, 16000);
  d = draw_raster([](GraphContext *c) {
    (void)gph_set_textrgb(c, 255, 0, 0);
    (void)gph_text_change(c);
    (void)gph_text(c, 16000, 10000, "Hello");
    (void)gph_line(c, 1000, 5000, 9000, 5000);
  });
  EXPECT_EQ(d.black, gdev_x(d.ctx, 9000) - gdev_x(d.ctx, 1000));  // the line colour is back
}

TEST_F(GphWindows, MovingAWindowRedrawsItAtItsNewSize) {
  const Drawn d = draw_raster([](GraphContext *c) { (void)gph_line(c, 0, 16000, 32000, 16000); });
  GraphContext *c = d.ctx;
  ASSERT_TRUE(c->drawn);
  const int16_t x = c->placement[1], y = c->placement[2];
  EXPECT_EQ(c->moved_rect[2], 0);
  const int32_t w = c->dev_rect[2], h = c->dev_rect[3];
  // Kept in place: the top edge steps up by 32 pixels, the size stays.
  gph_window_move(c, -1, -1, -1, -1);
  EXPECT_EQ(c->moved_rect[0], x);
  EXPECT_EQ(c->moved_rect[1], y - 32);
  EXPECT_EQ(c->dev_rect[2], w);
  EXPECT_EQ(c->dev_rect[3], h);
  // A client area of 400 by 300 fits the 6 by 4 inch graph as 400 by 266
  // (the height 267 first, then the diagonal kept at the proportions).
  gph_window_move(c, 5, 6, 400, 300);
  EXPECT_EQ(c->moved_rect[0], 5);
  EXPECT_EQ(c->moved_rect[1], 6);
  ASSERT_EQ(c->dev_rect[2], 400);
  ASSERT_EQ(c->dev_rect[3], 266);
  auto *r = static_cast<GdiRaster *>(c->backbuffer);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(gdi_raster_width(r), 400);
  EXPECT_EQ(gdi_raster_height(r), 266);
  EXPECT_TRUE(c->drawn);
  // The replay drew the line again, across the new back buffer.
  const int32_t ly = gdev_y(c, 16000);
  for (int32_t px = 0; px < 399; ++px) EXPECT_EQ(gdi_raster_pixel(r, px, ly), 0u) << px;
  EXPECT_EQ(gdi_raster_pixel(r, 200, ly - 2), 0xFFFFFFu);
  // A second graph in the moved window keeps the window's size.
  GraphContext *again = draw();
  EXPECT_EQ(again, c);
  EXPECT_EQ(c->dev_rect[2], 400);
}

TEST_F(GphWindows, RedrawReplaysOnlyADrawnGraph) {
  const Drawn d = draw_raster([](GraphContext *c) { (void)gph_line(c, 0, 16000, 32000, 16000); });
  GraphContext *c = d.ctx;
  void *before = c->backbuffer;
  c->drawn = 0;
  gph_window_redraw(c);
  EXPECT_EQ(c->backbuffer, before);  // nothing replayed
  c->drawn = 1;
  gph_window_redraw(c);
  EXPECT_NE(c->backbuffer, nullptr);
  EXPECT_TRUE(c->drawn);
  EXPECT_EQ(gdi_raster_pixel(static_cast<GdiRaster *>(c->backbuffer), 10, gdev_y(c, 16000)), 0u);
}

TEST(GdevUnits, MappingOnADeviceRectangle) {
  GraphContext c{};
  c.dev_rect[0] = 0, c.dev_rect[1] = 0, c.dev_rect[2] = 601, c.dev_rect[3] = 401;
  c.page_width = 32000, c.page_height = 21333;
  c.ysize = 4;
  struct Case {
    int32_t v, dx, x, y;
  };
  const Case cases[] = {{0, 0, 0, 401}, {16000, 300, 300, 101}, {21333, 400, 400, 1},
                        {32000, 600, 600, -199}, {27, 1, 1, 400}};
  for (const Case &k : cases) {
    EXPECT_EQ(gdev_dx(&c, k.v), k.dx) << k.v;
    EXPECT_EQ(gdev_x(&c, k.v), k.x) << k.v;
    EXPECT_EQ(gdev_y(&c, k.v), k.y) << k.v;
  }
  EXPECT_DOUBLE_EQ(gdev_inv_x(&c, 300), 16000);
  // The inverse of y goes by the horizontal scale.
  EXPECT_DOUBLE_EQ(gdev_inv_y(&c, 101), 16000);
  EXPECT_DOUBLE_EQ(gdev_inv_y(&c, 401), 0);
  c.xalpha = 100, c.xbeta = 2, c.xtransform = 2;
  EXPECT_DOUBLE_EQ(gdev_xform_x(&c, 0), 100 + 2 * -749.5);
  EXPECT_DOUBLE_EQ(gdev_xform_x(&c, std::exp(1.0)), 102);
  c.xtransform = 1;
  EXPECT_DOUBLE_EQ(gdev_xform_x(&c, 5), 110);
  EXPECT_DOUBLE_EQ(gdev_to_points(&c, 21333), 288);
}

}  // namespace
