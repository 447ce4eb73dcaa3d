// The stroke font drawn into the recording device: the strokes of "A",
// spaces for codes outside the font, rotation, the gap rule and the older
// engine's measures; the glyph table's layout; and the table regenerated
// from the Hershey glyphs byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gph_fixture.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/core/muldiv.h"
#include "graphics/core/strokefont.h"
#include "support/files.h"

namespace {

// Text is drawn into a recording device whose trace lists pen moves and lines, so the tests
// compare strokes as plain text. The fixture opens a page and selects 12 points, unrotated, left
// aligned on the baseline; draw then returns the trace of one call. Text size and aspect live in
// the shared stroke_state, so the aspect is reset before and after each test. The tests outside
// the fixture need no page: they check the older engine's measures and the glyph table that the
// drawing reads.
struct StrokeFont : GphTest {
  void SetUp() override {
    GphTest::SetUp();
    page();
    stroke_reset_aspect();
    stroke_set_text(ctx, 12, 0, 0, 2);
    rec.trace.clear();
  }
  void TearDown() override {
    stroke_reset_aspect();
    GphTest::TearDown();
  }
  std::string draw(int32_t x, int32_t y, const char *text) {
    rec.trace.clear();
    stroke_draw_text(ctx, x, y, (int32_t)std::strlen(text), text, &rec, gdev_rec);
    return rec.trace;
  }
};

TEST_F(StrokeFont, TwelvePointsOnASixByFourPage) {
  EXPECT_EQ(ctx->page_height, 21333);
  // The quotient is 51,199,200 / 73,440 = 697.16, which rounds to 697.
  EXPECT_EQ(stroke_state.h, (int32_t)std::floor(12.0 * 21333 * 200 / (4 * 72 * 255) + 0.5));
  EXPECT_EQ(stroke_state.h, 697);
}

// The apex lies 697 x 200 / 255 = 546.7 above the baseline, giving 2547. The two legs form one run
// of the pen; the second moveto lifts it for the bar.
TEST_F(StrokeFont, TheLetterADrawsThreeStrokes) {
  // Width 355 (255 x 697 x aspect / 255); apex at 200/255 of the cell.
  EXPECT_EQ(draw(1000, 2000, "A"),
            "moveto 1000 2000\nlineto 1178 2547\nlineto 1355 2000\n"
            "moveto 1045 2131\nlineto 1312 2131\n");
}

TEST_F(StrokeFont, CodesOutsideTheFontAreSpaces) {
  // r = round(32000 / 354.6) = 90: gap 200 - 4331 / 90 = 152, 137 after 90%.
  EXPECT_EQ(stroke_gap(ctx), 137);
  for (const char *text : {"\xc8", "\x0a", " "}) {
    // A space advances by the full cell of 355 plus the gap of 137, 492 in all, and leaves the
    // trace empty.
    EXPECT_EQ(stroke_text_width(ctx, text, 1), 355 + 137) << (int)(unsigned char)text[0];
    EXPECT_EQ(draw(0, 0, text), "");
  }
  // The literal is split because A is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(draw(0, 0, "\xc8" "A").substr(0, 13), "moveto 492 0\n");
}

TEST_F(StrokeFont, AQuarterTurnRunsUpward) {
  // Angles are in tenths of a degree, so 900 is a quarter turn. It takes (x, y) to (-y, x): the
  // end of the bar at (312, 131) becomes (-131, 312).
  stroke_set_text(ctx, 12, 900, 0, 2);
  const std::string t = draw(0, 0, "AA");
  // The second A starts where the pen stands after the first: (0, 492).
  EXPECT_NE(t.find("lineto -131 312\nmoveto 0 492\n"), std::string::npos) << t;
  int32_t x = 492, y = 0;
  stroke_rotate(&x, &y, 900);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 492);
}

TEST_F(StrokeFont, AlignmentsMoveTheOrigin) {
  const struct {
    int32_t halign, valign;
    const char *first;
  } cases[] = {
      {1, 2, "moveto -246 0\n"},   // centre: half of 492
      {2, 2, "moveto -492 0\n"},   // right
      {0, 0, "moveto 0 -547\n"},   // top: the cap height below
      {0, 1, "moveto 0 -273\n"},   // middle
      {0, 3, "moveto 0 150\n"},    // bottom: the descender above
  };
  for (const auto &c : cases) {
    // The glyph's first point is its left end on the baseline, so the first moveto shows the shift
    // of the origin by itself. The width used for centre and right includes the gap after the
    // letter.
    stroke_set_text(ctx, 12, 0, c.halign, c.valign);
    EXPECT_EQ(draw(0, 0, "A").substr(0, std::strlen(c.first)), c.first)
        << c.halign << " " << c.valign;
  }
}

TEST_F(StrokeFont, TheGapRuleAtItsBounds) {
  // With aspect 1 and height 10, r is the page width over 10. For 310 it is 31: 200 - 139 = 61,
  // and 90% of that rounds to 55. For 15990 the rule gives 198 and then 178; at r = 1600 it no
  // longer applies and the gap is 175.
  stroke_set_aspect(1);
  stroke_state.h = 10;
  const struct {
    int32_t page_width, gap;
  } cases[] = {{300, 50}, {310, 55}, {15990, 178}, {16000, 175}};
  for (const auto &c : cases) {
    ctx->page_width = c.page_width;
    EXPECT_EQ(stroke_gap(ctx), c.gap) << c.page_width;
  }
}

TEST(StrokeFontOldEngine, GapsAndWidths) {
  gr7_text_size(1000, 444);
  EXPECT_EQ(gr7_char_gap(true), 55);  // 23063 / 1000 = 23
  EXPECT_EQ(gr7_char_gap(false), 105);
  // "A" is 255 wide: (1 x 55 + 255) x 1000 / 255 rows.
  EXPECT_EQ(gr7_text_width("A", true), muldiv_round(55 + 255, 1000, 255));
  gr7_text_size(768, 0);
  EXPECT_EQ(gr7_char_gap(true), 55);
  // The quotient 23063 / 768 is 30 and still gives 55. With 743 it becomes 31, and the gap is 200
  // - 4331 / 31 = 61, without the 90% of the newer engine.
  gr7_text_size(743, 0);
  EXPECT_EQ(gr7_char_gap(true), 61);
  // The size is kept between calls, so it is set back to zero for whatever runs next.
  gr7_text_size(0, 0);
}

TEST(StrokeFontData, EveryGlyphKeepsTheLayout) {
  EXPECT_EQ(stroke_index[0], 0);
  EXPECT_EQ(stroke_index[1], 1);
  EXPECT_EQ(stroke_table[0], 255);
  for (int32_t c = STROKE_FIRST; c <= STROKE_LAST; ++c) {
    // A glyph's length is the distance to the next index entry, so the index needs one entry
    // beyond the last glyph.
    const int32_t k = c - STROKE_FIRST, len = stroke_index[k + 1] - stroke_index[k];
    const uint8_t *g = stroke_table + stroke_index[k];
    ASSERT_GE(len, 1) << c;
    ASSERT_EQ(len % 2, 1) << c;  // the width byte and pairs
    int32_t points = 0;
    for (int32_t i = 1; i < len; i += 2) {
      const bool lift = g[i] == 255 && g[i + 1] == 255;
      EXPECT_FALSE(lift && i == 1) << c << ": the first point must be a move";
      EXPECT_FALSE(lift && i + 2 >= len) << c << ": a lift must precede a point";
      if (!lift) {
        ++points;
        // A pair of 255s means a lift. Keeping the second byte of a point at 254 or less lets the
        // first be 255 without being taken for one.
        EXPECT_LE(g[i + 1], 254) << c;
      }
    }
    EXPECT_LE(points, STROKE_MAX_POINTS) << c;
  }
  const uint8_t a[] = {255, 0, 200, 128, 0, 255, 200, 255, 255, 32, 152, 224, 152};
  const int32_t k = 'A' - STROKE_FIRST;
  ASSERT_EQ(stroke_index[k + 1] - stroke_index[k], (int)sizeof a);
  EXPECT_EQ(std::memcmp(stroke_table + stroke_index[k], a, sizeof a), 0);
  // These codes hold a width byte and no points, so they advance the pen and draw nothing.
  for (int32_t c : {128, 129, 130}) {
    const int32_t j = c - STROKE_FIRST;
    EXPECT_EQ(stroke_index[j + 1] - stroke_index[j], 1);
    EXPECT_EQ(stroke_table[stroke_index[j]], 255);
  }
}

TEST(StrokeFontData, TheScriptRegeneratesTheTable) {
  const char *jhf = "/usr/share/hershey-fonts/rowmans.jhf";
  const char *src = std::getenv("NUVRA_TEST_SRC");
  if (!src || access(jhf, R_OK) != 0) GTEST_SKIP() << "hershey-fonts-data is not installed";
  const std::string out = std::string(testing::TempDir()) + "strokefont_regen.cpp";
  const std::string cmd = std::string("python3 ") + src + "/tools/stroke_font.py " + jhf + " > " + out;
  // The comparison makes sense only if the script ran to its end, so a failure stops the test
  // here.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(test_read_file(out), test_read_file(std::string(src) + "/graphics/core/strokefont_data.cpp"));
  // A mismatch above does not end the test, so the file is removed in that case too.
  std::remove(out.c_str());
}

}  // namespace
