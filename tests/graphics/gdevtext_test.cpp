// Middle-aligned text on the screen device's outputs: the raster that
// windows and pictures show and both metafiles.  The anchor of a middle
// text sits half the font's ascent and internal leading below that of the
// same text aligned at its top, as each output's own text layer measures
// the font, whatever the text's angle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/tmpfiles.h"
#include "engine/session/settings.h"
#include "graphics/core/gdidc.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphmeta.h"
#include "graphics/core/gphrecord.h"

namespace {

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

class GdevText : public ::testing::TestWithParam<Output> {
 protected:
  GraphContext *ctx = &gph_builtin;
  GdiRaster *raster = nullptr;
  unsigned char saved_graphics = graphics;
  char emf_name[512] = "";  // given up at the end: nothing is written
  void SetUp() override {
    if (!tmp_dir()[0]) {
      ASSERT_TRUE(tmp_init_dir());
    }
    graphics = 1;
    gph_stream_close(&ctx->stream);
    std::memset(ctx, 0, sizeof *ctx);
    gph_builtin_init();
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
    // A 10-inch square page at 100 dots an inch: 1000 by 1000 device
    // units over 32000 graph units.
    ctx->metafile = 1;
    ctx->dpi[0] = ctx->dpi[1] = 100;
    ctx->magnify[0] = ctx->magnify[1] = ctx->magnify[2] = 100;
    gdev_set(gdi_device, ctx, ctx);
    gdev_begin(ctx);
    (void)gph_page_begin(ctx, 10, 10, 32000, 32000, 255, 255, 255, 0, 1);
    ASSERT_EQ(ctx->dev_rect[3] - ctx->dev_rect[1], 1000);
  }
  void TearDown() override {
    (void)gph_page_end(ctx);
    (void)gdev_end(ctx);
    ctx->output_dc = Spy::inner;
    if (GetParam() != Output::raster) gph_meta_abort(ctx);
    else ctx->output_dc = nullptr;
    ctx->output_name = nullptr;
    gph_stream_close(&ctx->stream);
    gdi_raster_free(raster);
    graphics = saved_graphics;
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
