// The recording operations: the skip rule of the settings, polygons, texts
// and fonts refused rather than cut, recording switched off, coordinates
// clamped alike for the device and the stream, and the mirror into the
// older engine's saving file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/filexfer.h"
#include "engine/core/memory.h"
#include "gph_fixture.h"
#include "graphics/core/gphlegacy.h"

namespace {

using GphRecord = GphTest;

// A new page already has the line colour 128 128 128, so the first call changes nothing. The
// forced one is written as the code 94 04 and a byte for each colour part, 128 being 80 in
// hexadecimal.
TEST_F(GphRecord, ASettingToItsValueRecordsNothingUnlessForced) {
  page();
  const size_t mark = held().size(), calls = lines().size();
  EXPECT_FALSE(gph_set_linergb(ctx, 128, 128, 128));
  EXPECT_EQ(held().size(), mark);
  EXPECT_EQ(lines().size(), calls);
  gph_set_force(ctx, true);
  (void)gph_set_linergb(ctx, 128, 128, 128);
  EXPECT_EQ(hex(since(mark)), "94 04 80 80 80");
  EXPECT_EQ(lines().back(), "setting linergb 128 128 128");
}

// Each setting, once to a new value (recorded) and once again (skipped).
TEST_F(GphRecord, EverySettingSkipsItsCurrentValue) {
  // The name doubles as the start of the device's line, and bytes is the full record: two for the
  // code, then the value. A small number takes one byte (3 in all), a 16-bit one two (4), a colour
  // three (5) and a double eight (10). "Mono" takes 9: code, 16-bit length, four letters and the
  // closing zero.
  struct Case {
    const char *name;
    bool (*op)(GraphContext *);
    size_t bytes;
  };
  const Case cases[] = {
      {"symbol", [](GraphContext *c) { return gph_set_symbol(c, 3); }, 3},
      {"symbolsize", [](GraphContext *c) { return gph_set_symbolsize(c, 200); }, 4},
      {"pen", [](GraphContext *c) { return gph_set_pen(c, 7); }, 3},
      {"shadergb", [](GraphContext *c) { return gph_set_shadergb(c, 1, 2, 3); }, 5},
      {"shadelevel", [](GraphContext *c) { return gph_set_shadelevel(c, 0.25); }, 10},
      {"shadepattern", [](GraphContext *c) { return gph_set_shadepattern(c, 5); }, 3},
      {"textrgb", [](GraphContext *c) { return gph_set_textrgb(c, 1, 2, 3); }, 5},
      {"textsize", [](GraphContext *c) { return gph_set_textsize(c, 9.0); }, 10},
      {"textangle", [](GraphContext *c) { return gph_set_textangle(c, 450); }, 4},
      {"texthalign", [](GraphContext *c) { return gph_set_texthalign(c, 1); }, 3},
      {"textvalign", [](GraphContext *c) { return gph_set_textvalign(c, 2); }, 3},
      {"xalpha", [](GraphContext *c) { return gph_set_xalpha(c, 2.0); }, 10},
      {"xbeta", [](GraphContext *c) { return gph_set_xbeta(c, 2.0); }, 10},
      {"yalpha", [](GraphContext *c) { return gph_set_yalpha(c, 2.0); }, 10},
      {"ybeta", [](GraphContext *c) { return gph_set_ybeta(c, 2.0); }, 10},
      {"connecttype", [](GraphContext *c) { return gph_set_connect_type(c, 2); }, 3},
      {"connectmissing", [](GraphContext *c) { return gph_set_connect_missing(c, 1); }, 3},
      {"linewidth", [](GraphContext *c) { return gph_set_linewidth(c, 2.5); }, 10},
      {"gbeta", [](GraphContext *c) { return gph_set_gbeta(c, 0.5); }, 10},
      {"jitter", [](GraphContext *c) { return gph_set_jitter(c, 3.0); }, 10},
      {"jitterseed", [](GraphContext *c) { return gph_set_jitterseed(c, 9.0); }, 10},
      {"xtransform", [](GraphContext *c) { return gph_set_xtransform(c, 2); }, 3},
      {"ytransform", [](GraphContext *c) { return gph_set_ytransform(c, 2); }, 3},
      {"naturallywhite", [](GraphContext *c) { return gph_set_naturally_white(c, 1); }, 3},
      {"usepens", [](GraphContext *c) { return gph_set_usepens(c, 1); }, 3},
      {"textfont", [](GraphContext *c) { return gph_set_textfont(c, "Mono"); }, 9},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    // Each case starts on a new page, and its value differs from the one a page starts with;
    // otherwise the first call would be skipped too.
    page();
    size_t mark = held().size();
    (void)k.op(ctx);
    EXPECT_EQ(held().size() - mark, k.bytes);
    EXPECT_EQ(lines().back().rfind(std::string("setting ") + k.name, 0), 0u) << lines().back();
    mark = held().size();
    const size_t calls = lines().size();
    (void)k.op(ctx);
    EXPECT_EQ(held().size(), mark);
    EXPECT_EQ(lines().size(), calls);
  }
}

TEST_F(GphRecord, TheFontIsComparedAsText) {
  page();
  (void)gph_set_textfont(ctx, "Sans");
  const size_t mark = held().size();
  std::string same = "Sans";  // another buffer with the same text
  (void)gph_set_textfont(ctx, same.c_str());
  EXPECT_EQ(held().size(), mark);
  (void)gph_set_textfont(ctx, "Sans Bold");
  // The length 0A 00 is 10: nine letters and the closing zero, which is stored as well.
  EXPECT_EQ(hex(since(mark)), "94 1F 0A 00 53 61 6E 73 20 42 6F 6C 64 00");
}

// A page starts with bounds 0 and 1 on both axes. One differing end is enough to record the pair,
// and always as a pair: two bytes of code and two doubles make 18. A minimum above the maximum,
// such as 5 and 1, is taken as given.
TEST_F(GphRecord, BoundsAreSkippedOnlyWhenBothEqual) {
  page();
  size_t mark = held().size();
  (void)gph_set_xbounds(ctx, 0, 1);
  (void)gph_set_ybounds(ctx, 0, 1);
  EXPECT_EQ(held().size(), mark);
  (void)gph_set_xbounds(ctx, 0, 2);
  EXPECT_EQ(held().size(), mark + 18);
  (void)gph_set_ybounds(ctx, 5, 1);
  EXPECT_EQ(held().size(), mark + 36);
  EXPECT_EQ(lines().back(), "setting ybounds 5 1");
  EXPECT_EQ(ctx->ymin, 5);
}

// A new page and a changed line setting both raise line_pending, and gph_pen_change records 94 05
// and lowers it. Forcing affects settings but not this: with nothing pending, even a forced change
// records nothing.
TEST_F(GphRecord, AChangeRecordsOnlyWhilePending) {
  page();
  size_t mark = held().size();
  EXPECT_EQ(ctx->line_pending, 1);
  (void)gph_pen_change(ctx);
  EXPECT_EQ(hex(since(mark)), "94 05");
  mark = held().size();
  (void)gph_pen_change(ctx);
  gph_set_force(ctx, true);
  (void)gph_pen_change(ctx);
  EXPECT_EQ(held().size(), mark);
  (void)gph_set_linewidth(ctx, 2);
  EXPECT_EQ(ctx->line_pending, 1);
  mark = held().size();
  (void)gph_pen_change(ctx);
  EXPECT_EQ(hex(since(mark)), "94 05");
}

// An end without a beginning and a second beginning are both ignored, so the six calls leave one
// 3B, the line and one 3C. The line is 30 followed by four 16-bit coordinates, low byte first.
TEST_F(GphRecord, PolygonsDoNotNest) {
  page();
  size_t mark = held().size();
  (void)gph_poly_end(ctx);
  EXPECT_EQ(held().size(), mark);
  (void)gph_poly_begin(ctx);
  (void)gph_poly_begin(ctx);
  (void)gph_line(ctx, 0, 0, 1, 1);
  (void)gph_poly_end(ctx);
  (void)gph_poly_end(ctx);
  EXPECT_EQ(hex(since(mark)), "3B 30 00 00 00 00 01 00 01 00 3C");
  // A page closes any polygon left open.
  (void)gph_poly_begin(ctx);
  page();
  EXPECT_EQ(ctx->polygon_open, 0);
}

// The record holds the code, a 16-bit count of 0 and still one 32-bit value: 650 is 28A in
// hexadecimal, stored as 8A 02 00 00. That makes 8 bytes, and 16 after the second call. The 1300
// is not recorded.
TEST_F(GphRecord, ADashOfCountZeroRecordsOneValue) {
  page();
  const size_t mark = held().size();
  const int32_t dash[] = {650, 1300};
  (void)gph_set_linedash(ctx, 0, dash);
  EXPECT_EQ(hex(since(mark)), "94 14 00 00 8A 02 00 00");
  (void)gph_set_linedash(ctx, 0, dash);  // never skipped
  EXPECT_EQ(held().size(), mark + 16);
  EXPECT_EQ(lines().back(), "setting linedash 0 650");
  EXPECT_EQ(ctx->linedash.count, 0);
  EXPECT_EQ(ctx->linedash.pos[0], 650);
}

// Texts and fonts longer than their fields are refused whole: nothing is
// recorded or drawn, nothing is cut.
TEST_F(GphRecord, TooLongTextsAndFontsAreRefused) {
  page();
  const size_t mark = held().size(), calls = lines().size();
  // Each string is one character over its limit, so substr(1) below gives the longest that is
  // accepted.
  const std::string text(GPH_TEXT_MAX + 1, 't'), font(GPH_FONT_MAX + 1, 'f');
  // False is also what an accepted call returns, so the refusal has to be read from the unchanged
  // stream and device lines.
  EXPECT_FALSE(gph_text(ctx, 1, 1, text.c_str()));
  EXPECT_FALSE(gph_ctext(ctx, text.c_str()));
  EXPECT_FALSE(gph_set_textfont(ctx, font.c_str()));
  EXPECT_EQ(held().size(), mark);
  EXPECT_EQ(lines().size(), calls);
  EXPECT_STREQ(ctx->textfont, "");
  // The longest ones are taken.
  (void)gph_text(ctx, 1, 1, text.substr(1).c_str());
  EXPECT_EQ(ctx->op_text_len, GPH_TEXT_MAX);
  // One byte of code, two 16-bit coordinates, a 16-bit length and then the text.
  EXPECT_EQ(held().size(), mark + 1 + 4 + 2 + GPH_TEXT_SIZE);
  (void)gph_set_textfont(ctx, font.substr(1).c_str());
  EXPECT_EQ(std::string(ctx->textfont), font.substr(1));
}

TEST_F(GphRecord, WithRecordingOffTheDeviceDrawsAndTheStreamStays) {
  page();
  const size_t mark = held().size();
  gph_set_record(ctx, false);
  (void)gph_line(ctx, 1, 2, 3, 4);
  EXPECT_EQ(lines().back(), "line 1 2 3 4");
  EXPECT_EQ(held().size(), mark);
  gph_set_record(ctx, true);
  (void)gph_line(ctx, 1, 2, 3, 4);
  EXPECT_EQ(held().size(), mark + 9);
}

// Coordinates beyond int16 are clamped before they are stored and written,
// so that the replay draws what the device drew.
TEST_F(GphRecord, CoordinatesAreClampedAlikeForDeviceAndReplay) {
  page();
  const size_t mark = held().size();
  (void)gph_line(ctx, -40000, 0, 40000, 100);
  (void)gph_point_sized(ctx, 70000, -70000, 99999);
  (void)gph_page_end(ctx);
  // Low byte first, 00 80 is -32768 and FF 7F is 32767; the coordinates within range, 0 and 100,
  // pass unchanged.
  EXPECT_EQ(hex(since(mark).substr(0, 9)), "30 00 80 00 00 FF 7F 64 00");
  const std::vector<std::string> live = lines();
  // The end of the page is the last line, so the point comes second from the end and the line
  // third.
  EXPECT_EQ(live.at(live.size() - 3), "line -32768 0 32767 100");
  EXPECT_EQ(live.at(live.size() - 2), "sizedpoint 32767 -32768 32767");
  EXPECT_EQ(replay(), 1);
  EXPECT_EQ(lines(), live);
}

TEST_F(GphRecord, ANegativeSleepIsNone) {
  page();
  (void)gph_sleep(ctx, -5);
  EXPECT_EQ(lines().back(), "sleep 0");
  // A sleep is its code and a 32-bit duration, hence the last five bytes. The duration is raised
  // to 0 before it is recorded, so a replay sleeps no differently from the live device.
  EXPECT_EQ(hex(held().substr(held().size() - 5)), "35 00 00 00 00");
}

// ---- the mirror --------------------------------------------------------

std::vector<int64_t> write_sizes;
// Stands in for the ordinary write through file_write_hook: notes the length asked for and passes
// the bytes on.
int64_t counting_write(int fd, const void *buf, int64_t len) {
  write_sizes.push_back(len);
  return write(fd, buf, (size_t)len);
}

// Gives the older engine an open saving file, which is what makes a new page start mirroring. The
// file has to be open before page() is called, so the tests call page(0) themselves after SetUp.
class GphMirrorTest : public GphTest {
 protected:
  std::string path = "mirror.gph";
  void SetUp() override {
    GphTest::SetUp();
    // Opened for reading too, because saved() reads the file back through this same descriptor.
    gr7_saving_fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(gr7_saving_fd, 0);
    gr7_saving_open = 1;
    // The list is global, so lengths noted by an earlier test are dropped.
    write_sizes.clear();
  }
  void TearDown() override {
    // The hooks are global as well and go first, so that the rest of the cleanup, and later tests,
    // write and allocate normally.
    file_write_hook = nullptr;
    mem_fail_hook = nullptr;
    gr7_saving_open = 0;
    gr7_saving_fault = 0;
    close(gr7_saving_fd);
    gr7_saving_fd = -1;
    unlink(path.c_str());
    GphTest::TearDown();
  }
  std::string saved() const {
    std::string s;
    char buf[4096];
    off_t at = 0;
    // pread takes its own offset and leaves the file position alone, so a test can look at the
    // file midway without moving the place of the next mirrored write.
    for (ssize_t n; (n = pread(gr7_saving_fd, buf, sizeof buf, at)) > 0; at += n)
      s.append(buf, (size_t)n);
    return s;
  }
  // The line width differs in each round so that it is not skipped. Lines of 9 bytes and widths of
  // 10 alone come to about 2850 bytes, more than five blocks of 512, so the mirror has to write
  // several times before the page ends.
  void draw() {
    for (int i = 0; i < 150; ++i) {
      (void)gph_line(ctx, i, i, 2 * i, 3 * i);
      (void)gph_set_linewidth(ctx, 1.0 + i);
      (void)gph_text(ctx, i, i, "ab");
    }
  }
};

TEST_F(GphMirrorTest, TheSavingFileGetsTheStreamsBytesThroughTheEndRecord) {
  file_write_hook = counting_write;
  page(0);
  draw();
  (void)gph_page_end(ctx);
  ASSERT_EQ(ctx->stream.spilled, 0);
  const std::string stream = held();
  EXPECT_EQ(stream.back(), '\x0f');
  EXPECT_EQ(saved(), stream);
  EXPECT_EQ(stream[2], GPH_VERSION_OLD);
  ASSERT_GT(write_sizes.size(), 5u);
  // The mirror gathers bytes and writes them in blocks of at most 512.
  for (int64_t n : write_sizes) EXPECT_LE(n, 512);
  // The end record finishes the mirror, which is let go here; that is why the line drawn below
  // does not reach the file.
  EXPECT_EQ(ctx->mirror, nullptr);
  // A graph drawn after the end record is not mirrored into the same file.
  const std::string before = saved();
  (void)gph_line(ctx, 1, 1, 2, 2);
  EXPECT_EQ(saved(), before);
}

TEST_F(GphMirrorTest, AMirrorThatCannotBeAllocatedLeavesTheFileEmpty) {
  // Every allocation asked for during page(0) fails. The hook is removed before drawing, so that
  // the stream itself can grow.
  mem_fail_hook = [](uint32_t) { return true; };
  page(0);
  mem_fail_hook = nullptr;
  draw();
  (void)gph_page_end(ctx);
  EXPECT_EQ(saved(), "");
  // The file would not hold the graph: it is marked, to be given up.
  EXPECT_EQ(gr7_saving_fault, 909);
  EXPECT_GT(held().size(), 4000u);
  EXPECT_EQ(lines().back(), "end");
}

// A full disk: the third write falls short.  The file is marked as not
// whole and nothing more is written to it; the graph is recorded whole.
int64_t short_third_write(int fd, const void *buf, int64_t len) {
  write_sizes.push_back(len);
  // Claims that half the block was written and writes nothing, as the caller would see it on a
  // full disk.
  if (write_sizes.size() == 3) return len / 2;
  return write(fd, buf, (size_t)len);
}

TEST_F(GphMirrorTest, AShortWriteMarksTheFileAndStopsWritingIt) {
  file_write_hook = short_third_write;
  page(0);
  draw();
  // The fault is set already while drawing, since draw() fills more than three blocks before the
  // page ends.
  EXPECT_EQ(gr7_saving_fault, 699);
  (void)gph_page_end(ctx);
  // The end of the page would flush what is left, so a count still at three shows that the faulted
  // file gets no more writes.
  EXPECT_EQ(write_sizes.size(), 3u);
  EXPECT_EQ(gr7_saving_fault, 699);
  EXPECT_EQ(lines().back(), "end");
  EXPECT_GT(held().size(), 4000u);
}

}  // namespace
