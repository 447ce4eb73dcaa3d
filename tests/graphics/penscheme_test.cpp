// The six pen schemes' defaults, the five colour mappings with and without
// a naturally white scheme, the device and PostScript pen rules, CMYK and
// muldiv_round's rounding and bounds.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>

#include "engine/session/settings.h"
#include "graphics/core/gdevunits.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphscheme.h"
#include "graphics/core/muldiv.h"
#include "graphics/export/psdevice.h"

namespace {

TEST(PenSchemes, TheDefaultsOfTheSixRecords) {
  // Ten pens of red, green and blue for each of the three basic schemes. Pen 0 matches the
  // background the scheme is named for: black, white, and white for monochrome.
  static const int32_t pens[3][10][3] = {
      {{0, 0, 0}, {0, 255, 255}, {255, 255, 0}, {255, 0, 0}, {0, 128, 0}, {128, 0, 128},
       {0, 0, 255}, {0, 0, 128}, {192, 192, 192}, {255, 255, 255}},
      {{255, 255, 255}, {0, 0, 128}, {0, 128, 0}, {128, 64, 0}, {255, 0, 0}, {128, 0, 128},
       {0, 0, 255}, {224, 192, 0}, {64, 64, 64}, {0, 0, 0}},
      {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
       {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  static const char *names[] = {"Black background", "White background", "Monochrome",
                                "Custom 1",         "Custom 2",         "Custom 3"};
  // Filled with junk first, so that a field gph_schemes_init leaves out is noticed; in zeroed
  // memory a forgotten zero would pass.
  std::memset(gph_schemes, 0x5a, sizeof gph_schemes);
  gph_schemes_init();
  for (int32_t s = 0; s < GPH_NSCHEMES; ++s) {
    const GphScheme &r = gph_schemes[s];
    EXPECT_EQ(r.number, s);
    EXPECT_STREQ(r.name, names[s]);
    EXPECT_EQ(r.flag, 1);
    for (int32_t m = 0; m < 8; ++m) EXPECT_EQ(r.symmag[m], 100) << s << " " << m;
    for (int32_t p = 0; p < 10; ++p) {
      // The custom schemes repeat the basic three in order, so record 4 starts with the pens of
      // record 1.
      for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(r.pens[p][c], pens[s % 3][p][c]) << s << " " << p;
      EXPECT_EQ(r.pens[p][3], p == 0 ? 0 : 1) << s << " " << p;
    }
  }
  // One record back to its own defaults.
  gph_schemes[4].pens[3][0] = 7;
  gph_schemes[4].symmag[2] = 50;
  // Gets only the record. Number 4 goes back to the white background's pen 3, whose red is 128.
  gph_scheme_defaults(&gph_schemes[4]);
  EXPECT_EQ(gph_schemes[4].pens[3][0], 128);
  EXPECT_EQ(gph_schemes[4].symmag[2], 100);
}

// The rules read the globals printcolor and copycolor, which are saved before a test changes them.
// The context is zeroed for each test and needs no window.
struct Colours : ::testing::Test {
  GraphContext ctx{};
  unsigned char saved_print = printcolor, saved_copy = copycolor;
  void TearDown() override {
    printcolor = saved_print;
    copycolor = saved_copy;
  }
  // gdev_map_colour changes the three values in place; the parameters are copies, so the caller's
  // numbers stay as they are.
  std::array<int32_t, 3> map(int32_t r, int32_t g, int32_t b, int32_t mode, int white) {
    ctx.naturally_white = (uint8_t)white;
    gdev_map_colour(&ctx, &r, &g, &b, mode);
    return {r, g, b};
  }
};

TEST_F(Colours, TheFiveMappings) {
  using C = std::array<int32_t, 3>;
  // For 10, 200, 30, mode 2 gives the mean, 240 / 3 = 80; mode 3 a weighted grey, about 3 + 118 +
  // 3 = 124; and mode 4 the largest part, 200. When white is 2 a grey is taken from 255, so 200
  // becomes 55.
  const struct {
    int32_t r, g, b, mode, white;
    C want;
  } cases[] = {
      {200, 0, 0, 0, 1, {200, 0, 0}},    // automatic, naturally white: as is
      {200, 0, 0, 0, 0, {200, 0, 0}},    // the page did not say
      {200, 0, 0, 0, 2, {188, 188, 188}},  // not naturally white: 255 - 67
      {200, 0, 0, 1, 2, {200, 0, 0}},    // as is, whatever the scheme
      {10, 200, 30, 2, 1, {80, 80, 80}},
      {10, 200, 30, 3, 1, {124, 124, 124}},
      {255, 255, 255, 3, 1, {255, 255, 255}},
      {255, 255, 255, 3, 2, {0, 0, 0}},
      {10, 200, 30, 4, 1, {200, 200, 200}},
      {10, 200, 30, 4, 2, {55, 55, 55}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(map(c.r, c.g, c.b, c.mode, c.white), c.want) << c.mode << " " << c.white;
}

TEST_F(Colours, PenGraphsTakeThePensUnmapped) {
  ctx.usepens = 1;
  ctx.printing = 1;
  // Printing with mode 2 on a scheme that is not naturally white would turn the red pen into grey
  // 170, so an unchanged 255, 0, 0 shows that no mapping took place.
  ctx.naturally_white = 2;
  printcolor = 2;
  ctx.pens[3] = GphPen{255, 0, 0, 2, 0, {0, 0}};
  int32_t r = 1, g = 2, b = 3;
  gdev_pen_colour(&ctx, 3, &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
  double w = 99;
  gdev_pen_width(&ctx, 3, &w);
  EXPECT_EQ(w, 2);
  // Without pens a printer maps by printcolor, a metafile by copycolor,
  // the screen not at all.
  ctx.usepens = 0;
  // Set again before each call, because the colour is replaced in place.
  r = 10, g = 200, b = 30;
  gdev_pen_colour(&ctx, 3, &r, &g, &b);
  EXPECT_EQ(r, 255 - 80);
  ctx.printing = 0;
  ctx.metafile = 1;
  copycolor = 4;
  r = 10, g = 200, b = 30;
  gdev_pen_colour(&ctx, 3, &r, &g, &b);
  EXPECT_EQ(r, 255 - 200);
  ctx.metafile = 0;
  r = 10, g = 200, b = 30;
  // naturally_white and both modes are still set, yet with neither printing nor metafile the
  // colour stays.
  gdev_pen_colour(&ctx, 3, &r, &g, &b);
  EXPECT_EQ(r, 10);
  ctx.page_width = 32000;
  ctx.dev_rect[0] = 0;
  // The right edge is not part of the device, so the page's 32000 units cover 6400 pixels and a
  // width of 100 becomes 100 * 6400 / 32000 = 20.
  ctx.dev_rect[2] = 6401;
  w = 100;
  gdev_pen_width(&ctx, 3, &w);
  EXPECT_DOUBLE_EQ(w, 20);
}

TEST_F(Colours, PostScriptWidthsAndColours) {
  PsDevice ps{};
  ps.ctx = &ctx;
  // With pens in use, colours and widths come from the writer's own table and not from the
  // context's pens. The widths do not grow in proportion: 1 gives 0.1 points and 3 gives 0.2.
  ps.pens[1] = PsPen{0, 0, 128, 1};
  ps.pens[2] = PsPen{0, 0, 0, 3};
  ctx.usepens = 1;
  double w = 0;
  ps_pen_width(&ps, 1, &w);
  EXPECT_DOUBLE_EQ(w, 0.1);
  ps_pen_width(&ps, 2, &w);
  EXPECT_DOUBLE_EQ(w, 0.2);
  int32_t r = 9, g = 9, b = 9;
  ps_pen_colour(&ps, 1, &r, &g, &b);
  EXPECT_EQ(b, 128);
  ctx.usepens = 0;
  ctx.ysize = 4;
  // 21333 units are 4 inches, or 288 points, so one point is about 74 units.
  ctx.page_height = 21333;
  // 0.05 points is below the least width.
  w = 0.05 * 21333 / (72 * 4);
  ps_pen_width(&ps, 1, &w);
  EXPECT_DOUBLE_EQ(w, 0.12);
  w = 21333;
  ps_pen_width(&ps, 1, &w);
  EXPECT_DOUBLE_EQ(w, 288);
  EXPECT_DOUBLE_EQ(gdev_to_points(&ctx, 21333), 288);
  // ctx.printing is still 0, so the PostScript writer goes by printcolor without it. Mode 4 takes
  // the largest part, 200, and a naturally white scheme keeps it.
  printcolor = 4;
  ctx.naturally_white = 1;
  r = 10, g = 200, b = 30;
  ps_pen_colour(&ps, 1, &r, &g, &b);
  EXPECT_EQ(r, 200);
}

TEST(Cmyk, BlackTakesTheCommonPart) {
  double c, m, y, k;
  // Black is what the brightest part lacks: 1 - 1 = 0 here and 1 - 0.4 = 0.6 below. It is taken
  // off each ink, which leaves yellow at 0.6 - 0.6 = 0; the second case allows for rounding of the
  // fractions.
  ps_cmyk(1, 0.5, 0, &c, &m, &y, &k);
  EXPECT_DOUBLE_EQ(c, 0);
  EXPECT_DOUBLE_EQ(m, 0.5);
  EXPECT_DOUBLE_EQ(y, 1);
  EXPECT_DOUBLE_EQ(k, 0);
  ps_cmyk(0.2, 0.2, 0.4, &c, &m, &y, &k);
  EXPECT_NEAR(k, 0.6, 1e-15);
  EXPECT_NEAR(y, 0, 1e-15);
}

TEST(MuldivRound, RoundsHalvesUpAndStaysInBounds) {
  // Halves go up and not away from zero: 2.5 becomes 3 but -2.5 becomes -2. The others round to
  // the nearest: 922.52 to 923 and 444.44 to 444. The last rows need the product in 64 bits, since
  // 100000 * 100000 is already 10000000000.
  const struct {
    int32_t a, b, c, want;
  } cases[] = {
      {5, 1, 2, 3},
      {-5, 1, 2, -2},
      {100, 298, 10000, 3},
      {23063, 100, 2500, 923},
      {32000, 100, 7200, 444},
      {7, 3, 0, 0},                                // no divisor
      {INT32_MAX, INT32_MAX, 1, INT32_MAX},        // saturated above
      {INT32_MIN, INT32_MAX, 1, INT32_MIN},        // and below
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},  // a product beyond 32 bits
      {100000, 100000, 100000, 100000},
  };
  for (const auto &c : cases) EXPECT_EQ(muldiv_round(c.a, c.b, c.c), c.want) << c.a << " " << c.b << " " << c.c;
}

}  // namespace
