// The graph context: the page header, the state update with its defaults
// and pending flags, the device slots, the built-in context and the exit
// step that removes its spill file.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/memory.h"
#include "engine/session/exit.h"
#include "engine/session/settings.h"
#include "gph_fixture.h"
#include "graphics/core/gph.h"
#include "support/files.h"

namespace {

using GphCtx = GphTest;

// The stream starts with 4 bytes of header, whose third is the version (hex 21 is 33), and two
// settings of 3 bytes. The 24-byte page record follows: its code, width and height as 16-bit
// numbers with the low byte first (00 7D is 32000), the size in inches as two doubles, and three
// colour bytes.
TEST_F(GphCtx, TheHeaderOfAGdiGraphUnderForceEmit) {
  gph_set_force(ctx, true);
  page();
  EXPECT_EQ(hex(held()),
            "81 84 21 02 94 20 00 94 21 00 00 00 7D 55 53 00 00 00 00 00 00 18 40 "
            "00 00 00 00 00 00 10 40 FF FF FF");
  EXPECT_EQ(ctx->page_width, 32000);
  // The longer side takes the full 32000 and the other follows in proportion: 32000 * 4 / 6 is
  // 21333 after dropping the fraction.
  EXPECT_EQ(ctx->page_height, 21333);
}

// The last argument of the page call picks the version. With 0 the third byte is 8 and the page
// record follows the 4 header bytes directly, so the stream is 28 bytes long.
TEST_F(GphCtx, AnOlderEngineGraphInAFreshContextHasVersion8AndNoSettings) {
  page(0);
  EXPECT_EQ(hex(held()),
            "81 84 08 02 00 00 7D 55 53 00 00 00 00 00 00 18 40 00 00 00 00 00 00 10 40 "
            "FF FF FF");
  // The recorder shows the same header bytes in decimal: hex 84 is 132.
  EXPECT_EQ(lines(), (std::vector<std::string>{"header 132 8 2", "page 32000 21333 6 4 255 255 255"}));
}

TEST_F(GphCtx, ATallPageGetsTheHeightLimit) {
  (void)gph_page_begin(ctx, 4, 6, 32000, 32000, 0, 0, 0, 0, 1);
  EXPECT_EQ(ctx->page_width, 21333);
  EXPECT_EQ(ctx->page_height, 32000);
  EXPECT_EQ(lines().back(), "page 21333 32000 4 6 0 0 0");
}

// Every field a page record resets, with its default.
struct Field {
  // Names the field in a failure message, as the loops compare plain numbers.
  const char *name;
  std::function<double(const GraphContext &)> get;
  double def;
};
// These are the page record's own defaults, not the registers that gdi_init records after it: the
// symbol size is 166 here and 167 there, the pen 0 here and 1 there. A field added to this table
// must also be changed in spoil(), or the reset test fails at its first loop.
const Field reset_fields[] = {
    {"xalpha", [](auto &c) { return c.xalpha; }, 0},
    {"xbeta", [](auto &c) { return c.xbeta; }, 1},
    {"yalpha", [](auto &c) { return c.yalpha; }, 0},
    {"ybeta", [](auto &c) { return c.ybeta; }, 1},
    {"gbeta", [](auto &c) { return c.gbeta; }, 1},
    {"jitter", [](auto &c) { return c.jitter; }, 0},
    {"jitterseed", [](auto &c) { return c.jitterseed; }, 0},
    {"xmin", [](auto &c) { return c.xmin; }, 0},
    {"xmax", [](auto &c) { return c.xmax; }, 1},
    {"ymin", [](auto &c) { return c.ymin; }, 0},
    {"ymax", [](auto &c) { return c.ymax; }, 1},
    {"symbol", [](auto &c) { return c.symbol; }, 255},
    {"symbolsize", [](auto &c) { return c.symbolsize; }, 166},
    {"shade red", [](auto &c) { return c.shade_rgb[0]; }, 128},
    {"shade green", [](auto &c) { return c.shade_rgb[1]; }, 128},
    {"shade blue", [](auto &c) { return c.shade_rgb[2]; }, 128},
    {"shadelevel", [](auto &c) { return c.shadelevel; }, -1},
    {"shadepattern", [](auto &c) { return c.shadepattern; }, 0},
    {"shade_pending", [](auto &c) { return c.shade_pending; }, 1},
    {"line red", [](auto &c) { return c.line_rgb[0]; }, 128},
    {"line green", [](auto &c) { return c.line_rgb[1]; }, 128},
    {"line blue", [](auto &c) { return c.line_rgb[2]; }, 128},
    {"linewidth", [](auto &c) { return c.linewidth; }, 1},
    {"dash count", [](auto &c) { return c.linedash.count; }, 0},
    {"first dash", [](auto &c) { return c.linedash.pos[0]; }, 0},
    {"text red", [](auto &c) { return c.text_rgb[0]; }, 128},
    {"text green", [](auto &c) { return c.text_rgb[1]; }, 128},
    {"text blue", [](auto &c) { return c.text_rgb[2]; }, 128},
    {"textsize", [](auto &c) { return c.textsize; }, 12},
    {"textangle", [](auto &c) { return c.textangle; }, 0},
    {"texthalign", [](auto &c) { return c.texthalign; }, 0},
    {"textvalign", [](auto &c) { return c.textvalign; }, 0},
    {"pen", [](auto &c) { return c.pen; }, 0},
    {"connect_type", [](auto &c) { return c.connect_type; }, 1},
    {"connect_missing", [](auto &c) { return c.connect_missing; }, 0},
    {"line_pending", [](auto &c) { return c.line_pending; }, 1},
    {"text_pending", [](auto &c) { return c.text_pending; }, 1},
    {"record_off", [](auto &c) { return c.record_off; }, 0},
    {"device_on", [](auto &c) { return c.device_on; }, 1},
};

// Sets every field of the table away from its default through the
// recording operations.
void spoil(GraphContext *c) {
  // One dash with its two positions. The first is not 0, so the table's "first dash" differs from
  // its default.
  const int32_t dash[] = {7, 9};
  (void)gph_set_xalpha(c, 5), (void)gph_set_xbeta(c, 2), (void)gph_set_yalpha(c, 5);
  (void)gph_set_ybeta(c, 2), (void)gph_set_gbeta(c, 3), (void)gph_set_jitter(c, 4);
  (void)gph_set_jitterseed(c, 8), (void)gph_set_xbounds(c, 2, 3), (void)gph_set_ybounds(c, 2, 3);
  (void)gph_set_symbol(c, 3), (void)gph_set_symbolsize(c, 50), (void)gph_set_shadergb(c, 1, 2, 3);
  (void)gph_set_shadelevel(c, 0.5), (void)gph_set_shadepattern(c, 4), (void)gph_shade_change(c);
  (void)gph_set_linergb(c, 4, 5, 6), (void)gph_set_linewidth(c, 3), (void)gph_set_linedash(c, 1, dash);
  (void)gph_set_textrgb(c, 7, 8, 9), (void)gph_set_textsize(c, 20), (void)gph_set_textangle(c, 900);
  (void)gph_set_texthalign(c, 2), (void)gph_set_textvalign(c, 1), (void)gph_set_pen(c, 4);
  (void)gph_set_connect_type(c, 3), (void)gph_set_connect_missing(c, 1);
  (void)gph_pen_change(c), (void)gph_text_change(c);
  // Drawing and recording go off last, after the settings above have been made with both still on.
  // A caller that needs them must switch them on again or begin a new page.
  gph_set_draw(c, false);
  gph_set_record(c, false);
}

TEST_F(GphCtx, APageResetsTheDrawingStateButKeepsTransformsAndFont) {
  page();
  (void)gph_set_xtransform(ctx, 2);
  (void)gph_set_ytransform(ctx, 2);
  (void)gph_set_textfont(ctx, "Serif");
  spoil(ctx);
  // Shows that spoil() reached the whole table. Without this a field that the page fails to reset
  // could pass the second loop just because it had never changed.
  for (const Field &f : reset_fields) EXPECT_NE(f.get(*ctx), f.def) << f.name;
  page();
  for (const Field &f : reset_fields) EXPECT_EQ(f.get(*ctx), f.def) << f.name;
  EXPECT_EQ(ctx->xtransform, 2);
  EXPECT_EQ(ctx->ytransform, 2);
  EXPECT_STREQ(ctx->textfont, "Serif");
  EXPECT_EQ(ctx->xsize, 6.0);
  EXPECT_EQ(ctx->background_rgb[0], 255);
}

// Calls each change operation on a context full of unusual values and compares the whole table
// before and after, so that a side effect on another field shows.
TEST_F(GphCtx, AChangeSettingOnlyClearsItsPendingFlag) {
  struct Change {
    bool (*op)(GraphContext *);
    uint8_t GraphContext::*flag;
  };
  for (const Change &ch : {Change{gph_pen_change, &GraphContext::line_pending},
                           Change{gph_shade_change, &GraphContext::shade_pending},
                           Change{gph_text_change, &GraphContext::text_pending}}) {
    // A new page and a new spoil for each operation, so that what one leaves behind cannot hide an
    // effect of the next.
    page();
    spoil(ctx);
    // spoil() left both switched off, and the operation is to be seen with the device and the
    // recording working.
    gph_set_draw(ctx, true);
    gph_set_record(ctx, true);
    // All three are raised, so an operation that clears a flag other than its own is caught by the
    // comparison.
    ctx->line_pending = ctx->shade_pending = ctx->text_pending = 1;
    std::vector<double> before;
    for (const Field &f : reset_fields) before.push_back(f.get(*ctx));
    (void)ch.op(ctx);
    EXPECT_EQ(ctx->*ch.flag, 0);
    // Put back because the flag is in the table too, and the loop below expects the values from
    // before the call.
    ctx->*ch.flag = 1;
    for (size_t i = 0; i < std::size(reset_fields); ++i)
      EXPECT_EQ(reset_fields[i].get(*ctx), before[i]) << reset_fields[i].name;
  }
}

// Drawing switched off silences the device but not the recording, so a later replay still holds
// what was done in the meantime.
TEST_F(GphCtx, WithTheDeviceOffTheStateChangesAndTheStreamGrows) {
  page();
  const size_t calls = lines().size();
  const int32_t held_before = ctx->stream.count;
  gph_set_draw(ctx, false);
  EXPECT_FALSE(gph_set_linergb(ctx, 1, 2, 3));
  // False, although the recorder answers true to the end of a page: the device is not asked while
  // drawing is off.
  EXPECT_FALSE(gph_page_end(ctx));
  EXPECT_EQ(ctx->line_rgb[1], 2);
  // The colour setting and the end record add 6 bytes between them.
  EXPECT_EQ(ctx->stream.count, held_before + 6);
  EXPECT_EQ(lines().size(), calls);
}

// An empty device slot is allowed: drawing reports false and the end of output true, where the
// recorder answers false to that end.
TEST_F(GphCtx, WithoutADeviceNothingIsCalledAndTheEndIsTrue) {
  gdev_set(nullptr, nullptr, ctx);
  gdev_begin(ctx);
  page();
  EXPECT_FALSE(gph_line(ctx, 1, 2, 3, 4));
  EXPECT_TRUE(gdev_end(ctx));
  EXPECT_TRUE(rec.trace.empty());
  gdev_set(gdev_rec, &rec, ctx);
  EXPECT_FALSE(gdev_end(ctx));
  // The one line comes from the second gdev_end; the begin, the page and the line before it were
  // made while no device was set.
  EXPECT_EQ(rec.trace, "end output\n");
}

TEST_F(GphCtx, TheEndRecordStopsAReplay) {
  page();
  (void)gph_line(ctx, 1, 2, 3, 4);
  EXPECT_TRUE(gph_page_end(ctx));
  // A bare operation byte without its coordinates. A decoder that went on past the end record
  // would run into an incomplete record here.
  gph_stream_put_byte(&ctx->stream, GPH_OP_LINE);  // a record after the end
  // The result 1 means stopped by the device, and gph_read_error turns it into 0, so it does not
  // count as a failed read.
  EXPECT_EQ(replay(), 1);
  EXPECT_EQ(lines().back(), "end");
  EXPECT_EQ(gph_read_error(1, nullptr), 0);
}

TEST_F(GphCtx, TheBuiltInContext) {
  EXPECT_EQ(gph_builtin.serial, 0);
  EXPECT_STREQ(gph_builtin.name, "Graph");
  // The fixture puts the recorder into the active slot and leaves the context's own device alone,
  // which is why the screen device is still found here.
  EXPECT_EQ(gph_builtin.own_device.fn, gdi_device);
  EXPECT_EQ(gph_builtin.own_device.user, &gph_builtin);
  // With graphics display off the screen device draws nothing and stops
  // at the end record and at the end of output.
  EXPECT_FALSE(gdi_device(&gph_builtin, GPH_OP_LINE));
  EXPECT_TRUE(gdi_device(&gph_builtin, GPH_OP_END));
  EXPECT_TRUE(gdi_device(&gph_builtin, GDEV_END));
}

// The session's exit step closes the built-in context's stream and removes
// its spill file, however much was spilled.
TEST_F(GphCtx, TheExitStepRemovesASpilledStream) {
  page();
  // Enough records to overflow the buffer in memory, so that part of the stream really is in the
  // file when the exit step runs.
  for (int i = 0; i < 20000; ++i) (void)gph_line(ctx, i, i, i + 1, i + 1);
  ASSERT_TRUE(ctx->stream.is_open);
  // Copied before the close, because the path is needed afterwards to look for the file.
  const std::string path = ctx->stream.path;
  EXPECT_GT(ctx->stream.spilled, 0);
  EXPECT_GT(file_size(path.c_str()), 0);
  eng_exit_ops_default.gph_spill_close();
  EXPECT_FALSE(ctx->stream.is_open);
  EXPECT_EQ(ctx->stream.mode, GPH_MODE_DEAD);
  // file_size gives -1 when stat fails, so this means that the file is gone and not that it is
  // empty.
  EXPECT_EQ(file_size(path.c_str()), -1);
}

// Both the graphics setting and the allocation hook are global to the process. They are put back
// in TearDown, which also runs when an assertion ends a test early.
class GphCtxNew : public GphTest {
 protected:
  unsigned char saved = graphics;
  void TearDown() override {
    graphics = saved;
    mem_fail_hook = nullptr;
    GphTest::TearDown();
  }
};

TEST_F(GphCtxNew, GraphicsOffGivesTheBuiltInContext) {
  graphics = 0;
  // The shared context itself comes back, not a new one, so it is not freed here.
  EXPECT_EQ(gph_ctx_new(), &gph_builtin);
}

// Live graphs get serials above the highest in use, so that no two share a
// spill file.
TEST_F(GphCtxNew, GraphicsOnMakesNumberedContexts) {
  graphics = 1;
  GraphContext *a = gph_ctx_new();
  GraphContext *b = gph_ctx_new();
  ASSERT_TRUE(a && b);
  // Counting starts above the built-in context, which has serial 0.
  EXPECT_EQ(a->serial, 1);
  EXPECT_EQ(b->serial, 2);
  EXPECT_EQ(a->name[0], 0);
  EXPECT_EQ(a->own_device.user, a);
  // A new context knows its own device but has none active until gdev_set installs one.
  EXPECT_EQ(a->device.fn, nullptr);
  (void)gph_page_begin(a, 6, 4, 32000, 32000, 0, 0, 0, 0, 1);
  (void)gph_page_begin(b, 6, 4, 32000, 32000, 0, 0, 0, 0, 1);
  EXPECT_STRNE(a->stream.path, b->stream.path);
  const std::string path = a->stream.path;
  gph_ctx_free(a);
  EXPECT_EQ(file_size(path.c_str()), -1);
  GraphContext *c = gph_ctx_new();
  // Serial 1 is free again, but the new serial is one above the highest still in use, the 2 of b.
  // Counting the live graphs would give 2 a second time.
  EXPECT_EQ(c->serial, 3);
  gph_ctx_free(b);
  gph_ctx_free(c);
}

TEST_F(GphCtxNew, ARefusedContextIsNull) {
  graphics = 1;
  // Refuses just the requests of exactly the context's size, so other allocations still succeed.
  mem_fail_hook = [](uint32_t size) { return size == sizeof(GraphContext); };
  EXPECT_EQ(gph_ctx_new(), nullptr);
}

}  // namespace

namespace {

// The trace seam: the recording device as the built-in context's own
// device, its lines written to the file named at start-up.
TEST_F(GphCtx, TheTraceVariableInstallsTheRecordingDevice) {
  setenv("NUVRA_GDEV_TRACE", "trace.txt", 1);
  gdev_rec_from_env();
  // Removed at once, so that the variable does not reach tests that run later in the same process.
  unsetenv("NUVRA_GDEV_TRACE");
  ASSERT_EQ(ctx->own_device.fn, gdev_rec);
  // The function above changes the context's own device only. The active slot still holds the
  // fixture's recorder, which writes to memory, until this call replaces it.
  gdev_set(ctx->own_device.fn, ctx->own_device.user, ctx);
  gdev_begin(ctx);
  page();
  (void)gph_line(ctx, 1, 2, 3, 4);
  (void)gph_page_end(ctx);
  (void)gdev_end(ctx);
  // Nothing is forced here, so the two header settings are absent, unlike in the forced header.
  EXPECT_EQ(test_read_file("trace.txt"),
            "begin output\nheader 132 33 2\npage 32000 21333 6 4 255 255 255\n"
            "line 1 2 3 4\nend\nend output\n");
}

}  // namespace

namespace {

// A live graph takes naturally white from the current scheme; with no
// scheme there is none, and nothing is recorded for it.
TEST_F(GphCtx, ALiveGraphWithoutASchemeIsNotNaturallyWhite) {
  (void)gph_page_begin(ctx, 6, 4, 32000, 32000, 255, 255, 255, 1, 2);
  // The page asks for naturally white with its 1, and the value still ends as 0.
  EXPECT_EQ(ctx->naturally_white, 0);
  // The bytes right after the header are already the second setting, 94 21, so no 94 20 record was
  // written.
  EXPECT_EQ(hex(held().substr(4, 3)), "94 21 01");
  EXPECT_EQ(held()[2], GPH_VERSION_GDI);
}

}  // namespace
