// Printed lines on a recording print surface: the scheme's colours (class 0
// as class 3), the font variants of the attribute bits, bold and
// box-drawing runs cell by cell, the strokes of each box character (in
// bold runs too), number lines ending before the margin, and page headers
// only below a top margin of more than one line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/output/qstream.h"
#include "viewer/pglayout.h"
#include "viewer/printsurf.h"

namespace {

struct Call {
  std::string what;  // "text", "line", "font"
  int a = 0, b = 0, c = 0, d = 0;
  std::string text;
  uint32_t rgb = 0;
};
std::vector<Call> calls;

const PrintSurfaceOps REC_OPS = {
    [](void *) { return false; },
    [](void *) { return false; },
    [](void *, int variants) { calls.push_back({"font", variants, 0, 0, 0, "", 0}); },
    [](void *, int x, int y, const char *t, int n, uint32_t rgb) {
      calls.push_back({"text", x, y, 0, 0, std::string(t, (size_t)n), rgb});
    },
    [](void *, int x0, int y0, int x1, int y1, uint32_t rgb) { calls.push_back({"line", x0, y0, x1, y1, "", rgb}); },
    [](void *) { return false; },
    [](void *, bool) { return false; },
};

// A laid-out line of text with runs of (attribute, end column).
std::vector<unsigned char> make_line(const std::string &text, const std::vector<std::pair<int, int>> &runs) {
  std::vector<unsigned char> l(10, 0);
  l.push_back(0);  // no links
  const size_t markers = l.size();
  l.push_back(0);  // no markers
  const size_t at_runs = l.size();
  l.push_back((unsigned char)(runs.size() - 1));
  l.push_back(0);
  for (const auto &[attr, end] : runs) l.push_back((unsigned char)attr), l.push_back((unsigned char)end);
  const size_t at_text = l.size();
  l.insert(l.end(), text.begin(), text.end());
  l.push_back(0);
  auto put16 = [&](size_t off, size_t v) { l[off] = (unsigned char)(v & 255), l[off + 1] = (unsigned char)(v >> 8); };
  put16(0, l.size());
  put16(2, markers);
  put16(4, at_runs);
  put16(6, at_text);
  return l;
}

class Printer : public ::testing::Test {
 protected:
  PrintSettings settings{};
  PrintSurface surface{&REC_OPS, nullptr, 600, 800, 100, 100, 10, 20};
  PrintJob job{};
  void SetUp() override {
    calls.clear();
    // Scheme 2: every class its own colour, class 1 bold, class 2 underlined.
    settings.colours.scheme = 2;
    for (int c = 0; c < 8; ++c) settings.colours.schemes[2][c] = SchemeEntry{c * 10, c * 30, c * 20, 0, 0};
    settings.colours.schemes[2][1].bold = 1;
    settings.colours.schemes[2][2].underline = 1;
    settings.margin_left = settings.margin_top = settings.margin_right = settings.margin_bottom = 1.0;
    settings.header = 1;
    settings.cmdnumber = 1;
    job.settings = &settings;
    job.surface = &surface;
    print_margins(&job);
  }
  static uint32_t colour(int cls) { return (uint32_t)(cls * 10) << 16 | (uint32_t)(cls * 20) << 8 | (uint32_t)(cls * 30); }
  std::vector<Call> of(const char *what) const {
    std::vector<Call> out;
    for (const Call &c : calls)
      if (c.what == what) out.push_back(c);
    return out;
  }
};

TEST_F(Printer, MarginsComeFromInchesAndTheSurfaceMetrics) {
  EXPECT_EQ(job.left, 10);  // 100 pixels an inch, 10 a character
  EXPECT_EQ(job.top, 5);    // 20 a line
  EXPECT_EQ(job.right, 10);
  EXPECT_EQ(job.bottom, 5);
}

TEST_F(Printer, ColoursAndFontVariantsOfRuns) {
  const struct {
    int attr;
    int variants;  // the font asked for before the run (0: none)
    uint32_t rgb;
    bool per_cell;
  } cases[] = {
      {0, 0, colour(3), false},                       // class 0 takes class 3's colour
      {3, 0, colour(3), false},
      {QS_ITALIC | 4, PSF_ITALIC, colour(4), false},  // 8 alone: italic
      {QS_BOLD | 4, PSF_BOLD, colour(4), true},       // 16 alone: bold, cell by cell
      {QS_FONT | 4, 0, colour(4), false},             // both: neither
      {QS_UNDERLINE | 5, PSF_UNDERLINE, colour(5), false},
      {1, PSF_BOLD, colour(1), true},                 // the scheme's bold
      {2, PSF_UNDERLINE, colour(2), false},           // the scheme's underline
  };
  for (const auto &c : cases) {
    calls.clear();
    const auto l = make_line("abc", {{c.attr, 3}});
    print_line(&job, job.left, 1, l.data(), false);
    const auto texts = of("text");
    const auto fonts = of("font");
    if (c.variants) {
      ASSERT_EQ(fonts.size(), 2u) << c.attr;
      EXPECT_EQ(fonts[0].a, c.variants) << c.attr;
      EXPECT_EQ(fonts[1].a, 0) << c.attr;  // the plain font again after the run
    } else {
      EXPECT_TRUE(fonts.empty()) << c.attr;
    }
    ASSERT_EQ(texts.size(), c.per_cell ? 3u : 1u) << c.attr;
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].rgb, c.rgb) << c.attr;
      EXPECT_EQ(texts[i].a, (job.left + (int)i) * 10) << c.attr;
      EXPECT_EQ(texts[i].b, (1 + job.top) * 20) << c.attr;
    }
    EXPECT_EQ(texts[0].text, c.per_cell ? "a" : "abc") << c.attr;
  }
}

TEST_F(Printer, BoxCharactersAreStrokesToTheCellEdges) {
  // Cell 0 at x 100..109, y 120..139 (row 1 under a top margin of 5):
  // mid-width 105, mid-height 130.
  const int L = 100, R = 109, T = 120, B = 139, MX = 105, MY = 130;
  using Lines = std::vector<std::vector<int>>;
  const struct {
    unsigned char ch;
    Lines lines;
  } cases[] = {
      {1, {{L, MY, R, MY}, {MX, MY, MX, B}}}, {2, {{L, MY, R, MY}, {MX, MY, MX, T}}},
      {3, {{MX, T, MX, B}, {MX, MY, R, MY}}}, {4, {{MX, T, MX, B}, {MX, MY, L, MY}}},
      {5, {{L, MY, MX, MY}, {MX, MY, MX, T}}}, {6, {{MX, T, MX, MY}, {MX, MY, R, MY}}},
      {7, {{L, MY, MX, MY}, {MX, MY, MX, B}}}, {8, {{R, MY, MX, MY}, {MX, MY, MX, B}}},
      {'+', {{L, MY, R, MY}, {MX, T, MX, B}}}, {'-', {{L, MY, R, MY}}},
      {'|', {{MX, T, MX, B}}},
  };
  // A plain run, a run of a class the scheme makes bold (the result class
  // of `display`) and one bold by its attribute draw the same strokes.
  for (const int attr : {QS_LINES | 6, QS_LINES | 1, QS_LINES | QS_BOLD | 6}) {
    for (const auto &c : cases) {
      calls.clear();
      const auto l = make_line(std::string(1, (char)c.ch), {{attr, 1}});
      print_line(&job, job.left, 1, l.data(), false);
      const auto lines = of("line");
      ASSERT_EQ(lines.size(), c.lines.size()) << (int)c.ch << " " << attr;
      for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ((std::vector<int>{lines[i].a, lines[i].b, lines[i].c, lines[i].d}), c.lines[i])
            << (int)c.ch << " " << attr;
        EXPECT_EQ(lines[i].rgb, colour(attr & QS_CLASS)) << attr;
      }
      EXPECT_TRUE(of("text").empty()) << (int)c.ch << " " << attr;
    }
  }
  // Other characters of a box run are text, one cell each.
  calls.clear();
  const auto l = make_line("a-b", {{QS_LINES, 3}});
  print_line(&job, 0, 1, l.data(), false);
  ASSERT_EQ(of("text").size(), 2u);
  EXPECT_EQ(of("text")[1].a, 20);
  EXPECT_EQ(of("line").size(), 1u);
}

TEST_F(Printer, NumberLinesEndOneColumnBeforeTheMargin) {
  const auto l = make_line("12", {{0, 2}});
  print_line(&job, job.left, 0, l.data(), true);
  const auto texts = of("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].a, (job.left - 3) * 10);  // columns 7 and 8; 9 blank
}

TEST_F(Printer, HeadersOnlyBelowATopMarginOfMoreThanOneLine) {
  const auto header = make_line("HEAD", {{0, 4}});
  for (const double inches : {1.0, 0.4, 0.2}) {
    settings.margin_top = inches;
    print_margins(&job);
    calls.clear();
    ASSERT_EQ(print_sink(&job, header.data(), PGL_PAGE_START), 0);
    const auto texts = of("text");
    if (job.top > 1) {
      ASSERT_EQ(texts.size(), 1u) << inches;
      EXPECT_EQ(texts[0].b, (job.top - 2) * 20);
    } else {
      EXPECT_TRUE(texts.empty()) << inches;
    }
    ASSERT_EQ(print_sink(&job, nullptr, PGL_PAGE_END), 0);
  }
  // The body advances a row a line; the header option off shows none.
  settings.margin_top = 1.0;
  print_margins(&job);
  settings.header = 0;
  calls.clear();
  ASSERT_EQ(print_sink(&job, header.data(), PGL_PAGE_START), 0);
  EXPECT_TRUE(of("text").empty());
  ASSERT_EQ(print_sink(&job, header.data(), PGL_LINE), 0);
  ASSERT_EQ(print_sink(&job, header.data(), PGL_LINE), 0);
  ASSERT_EQ(of("text").size(), 2u);
  EXPECT_EQ(of("text")[1].b, (job.top + 1) * 20);
}

}  // namespace
