// The placement table: the default layout for given screens and versions,
// reading records into it, and the two graph kinds sharing one position.
#include "w/winpos.h"

#include <gtest/gtest.h>

#include "session/session_dir.h"

namespace {

// Checks how screen size, system version and measured text sizes become the default window
// placements, and how placements are stored as comma-separated records. The results land in the
// global winpos, which each call of winpos_defaults fills anew, so a test that reads the table
// calls it first. The text sizes are fixed here at 600 by 400, which lets the expected numbers be
// worked out by hand.
WinMetrics metrics(int w, int h, int major, bool styles) {
  WinMetrics m{};
  m.screen_w = w;
  m.screen_h = h;
  m.os_major = major;
  m.styles = styles;
  m.w80 = 600;
  m.h30 = 400;
  return m;
}

// The window is centred, with halves dropped: (1024 - 962) / 2 = 31 and (768 - 650) / 2 = 59. On
// the large layouts x is then raised to at least 144, while 311 stays as it is. The 801-wide
// screen still gets the small 642 by 475 window, so its x remains (801 - 642) / 2 = 79.
TEST(Placements, MainWindowDefaults) {
  struct Case {
    int w, h, major;
    bool styles;
    int x, y, cx, cy;
  } cases[] = {
      {1024, 768, 5, false, 144, 59, 962, 650},  // x raised from 31 to 144
      {1024, 768, 5, true, 144, 57, 964, 654},
      {1024, 768, 6, false, 144, 51, 977, 665},
      {1600, 1200, 6, true, 311, 267, 977, 665},
      {640, 480, 6, true, 0, 2, 642, 475},  // small: no 144, never below 0
      {801, 1000, 5, false, 79, 262, 642, 475},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.w);
    winpos_defaults(metrics(c.w, c.h, c.major, c.styles));
    EXPECT_EQ(winpos.main[0], c.x);
    EXPECT_EQ(winpos.main[1], c.y);
    EXPECT_EQ(winpos.main[2], c.cx);
    EXPECT_EQ(winpos.main[3], c.cy);
  }
}

// The kind is printed with each failure, since all callers share these lines.
void expect_entry(int kind, WindowPlacement want) {
  const WindowPlacement &e = winpos.entry[kind];
  EXPECT_EQ(e.show, want.show) << kind;
  EXPECT_EQ(e.x, want.x) << kind;
  EXPECT_EQ(e.y, want.y) << kind;
  EXPECT_EQ(e.cx, want.cx) << kind;
  EXPECT_EQ(e.cy, want.cy) << kind;
}

TEST(Placements, TableOfLargeAndSmallScreens) {
  winpos_defaults(metrics(1024, 768, 5, false));
  EXPECT_TRUE(winpos.large_screen);
  // e is 232. WIN_REV starts at 1 and WIN_VAR at 234, so the pair ends at 466, level to a pixel
  // with the bottom of WIN_CMD at 402 + 63 = 465.
  const int e = (400 + 64) / 2;
  expect_entry(WIN_TEXT, {0, 1, 1, 600, 400});
  expect_entry(WIN_TEXTF, {0, -1, -1, 600, 400});
  expect_entry(WIN_CMD, {1, 1, 402, 600, 63});
  expect_entry(WIN_REV, {1, 1, 1, -1, (int16_t)e});
  expect_entry(WIN_VAR, {1, 1, (int16_t)(e + 2), -1, (int16_t)e});
  expect_entry(WIN_GPH, {1, 189, 63, 800, 587});
  expect_entry(WIN_DOE, {0, 15, 15, 640, 400});

  // On the small screen WIN_TEXT no longer follows the 600 by 400 from the metrics. WIN_REV ends
  // at 1 + 177 = 178, just where WIN_VAR starts.
  winpos_defaults(metrics(640, 480, 5, false));
  EXPECT_FALSE(winpos.large_screen);
  expect_entry(WIN_TEXT, {0, 1, 1, 495, 299});
  expect_entry(WIN_CMD, {1, 138, 314, 495, 61});
  expect_entry(WIN_REV, {1, 0, 1, 140, 177});
  expect_entry(WIN_VAR, {1, 0, 178, 140, 198});
  expect_entry(WIN_EDT, {0, 0, 0, 577, 360});
  expect_entry(WIN_GPH, {1, 145, 0, 600, 450});
  expect_entry(WIN_HLP, {0, 10, 10, 400, 300});
  expect_entry(WIN_DOE, {0, 15, 15, 550, 400});
  expect_entry(WIN_SPARE, {1, 145, 0, 488, 320});
}

TEST(Placements, RecordsReadIntoEntries) {
  struct Case {
    const char *text;
    int stored;
    int16_t want[5];
  } cases[] = {
      {"3,4,5", 3, {3, 4, 5, 9, 9}},
      {"", 0, {9, 9, 9, 9, 9}},
      {"1,2,3,4,5,6", 5, {1, 2, 3, 4, 5}},
      {"-1,-32768,32767", 3, {-1, -32768, 32767, 9, 9}},
      // A field outside 16 bits or no number stops there.
      {"1,40000,3", 1, {1, 9, 9, 9, 9}},
      {"1,x,3", 1, {1, 9, 9, 9, 9}},
      {"1,2 3", 2, {1, 2, 9, 9, 9}},
      {"7", 1, {7, 9, 9, 9, 9}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // The nines mark fields the parser must leave alone; the limit of 5 also keeps a sixth number
    // from being written past the array.
    int16_t v[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(winrec_parse(v, 5, c.text), c.stored);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v[i], c.want[i]) << i;
  }
}

// A separate suite name is needed because googletest does not allow TEST and TEST_F in one suite.
class PlacementRecords : public SessionDir {};

TEST_F(PlacementRecords, WrittenAndReadBackUnderNuvra) {
  const int16_t rec[5] = {1, -2, 300, 640, 480};
  winrec_write(rec, 5, "DoeWin");
  // The record is found under a name in other case than it was written.
  EXPECT_EQ(stored("Nuvra", "doewin"), "1,-2,300,640,480");
  int16_t back[5] = {};
  EXPECT_EQ(winrec_read(back, 5, "DoeWin"), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(back[i], rec[i]);
  int16_t none[4] = {4, 4, 4, 4};
  // A missing record stores nothing, so the caller's defaults survive.
  EXPECT_EQ(winrec_read(none, 4, "NuvraWin"), 0);
  EXPECT_EQ(none[0], 4);
}

TEST(Placements, GraphKindsShareOnePosition) {
  winpos_defaults(metrics(1024, 768, 5, false));
  winpos_set_graph(WIN_GPHBRO, 1, 20, 30, 700, 500);
  expect_entry(WIN_GPHBRO, {1, 20, 30, 700, 500});
  // Only the position is shared: the other graph kind keeps its default 800 by 587.
  expect_entry(WIN_GPH, {1, 20, 30, 800, 587});
  winpos_set_graph(WIN_DOE, 1, 0, 0, 1, 1);  // not a graph kind
  expect_entry(WIN_DOE, {0, 15, 15, 640, 400});
}

TEST(Placements, MeasuringArithmetic) {
  WinMeasureInput in{};
  in.window_w = 120;
  in.window_h = 150;
  in.client_w = 100;
  in.client_h = 100;
  in.client_w_scrollbar = 84;
  in.statusbar_h = 22;
  in.char_width = 8;
  in.char_height = 16;
  in.line_gap = 1;
  in.viewer_char_width = 7;
  WinMetrics m{};
  winpos_measure_compute(in, &m);
  // The border is 120 - 100 = 20, the caption 150 - 100 - 20 = 30 and the scroll bar 100 - 84 =
  // 16.
  EXPECT_EQ(winpos.frame_border, 20);
  EXPECT_EQ(winpos.caption_height, 30);
  EXPECT_EQ(winpos.scrollbar_width, 16);
  EXPECT_EQ(m.w80, 8 * 80 + 16 + 20);
  // A line takes 17, the character height of 16 plus the gap of 1.
  EXPECT_EQ(m.h30, 17 * 30 + 30 + 20 + 22);
  EXPECT_EQ(m.viewer_w80, 7 * 80 + 16 + 20 + 10);
  // The border would now be 300 - 100 = 200.
  in.window_w = 300;  // a border above 100 is taken as 8
  winpos_measure_compute(in, &m);
  EXPECT_EQ(winpos.frame_border, 8);
}

}  // namespace
