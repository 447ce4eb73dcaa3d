// The gdi layer's internals that no command reaches alone: the jitter
// generator against its integer reference table, the dashed-line pen, the
// axis-scale searches, the time-series scale against its reference
// fixture, the dirty flag and the graph name, and what gdi init records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "class/class_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/core/cells.h"
#include "gdi_fixture.h"
#include "gph_fixture.h"
#include "engine/session/settings.h"
#include "graphics/core/dashpen.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphjitter.h"
#include "graphics/core/natscale.h"
#include "graphics/core/tsnatscale.h"

namespace {

// Reads a reference table from tests/graphics below NUVRA_TEST_SRC, or below the working directory
// when that is unset, and returns its cells as text, split at commas with no quoting. A file that
// cannot be opened gives no rows instead of an error, so the callers assert the row count before
// they loop. An empty last cell is lost: "a,b," gives two cells.
std::vector<std::vector<std::string>> read_csv(const char *name, bool header) {
  const char *src = std::getenv("NUVRA_TEST_SRC");
  std::ifstream in(std::string(src ? src : ".") + "/tests/graphics/" + name);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  if (header) std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, ',');) f.push_back(cell);
    rows.push_back(f);
  }
  return rows;
}

// ---- jitter ------------------------------------------------------------------

TEST(GphJitter, GeneratorMatchesTheIntegerReference) {
  const auto rows = read_csv("jitter_ref.csv", true);
  ASSERT_EQ(rows.size(), 200u);
  uint32_t s = 1001;
  // The product is 69037969, so this step can be checked without the reference table.
  EXPECT_EQ(gph_rand_step(1001), 1001u * 68969u);  // below 2^31: not reduced
  for (const auto &r : rows) {
    // Kept so that the last check of the loop can show that one uniform draw moves the state by
    // exactly one gph_rand_step.
    uint32_t before = s;
    const double draw = gph_rand_uniform(&s, -1, 1);
    EXPECT_EQ(s, std::stoul(r[1])) << "step " << r[0];
    // Compared exactly, without a tolerance: the draw has to reproduce the reference double bit
    // for bit, so a reordering of the floating-point arithmetic can fail here even when the
    // integer states still agree.
    EXPECT_EQ(draw, std::stod(r[2])) << "step " << r[0];
    EXPECT_EQ(gph_rand_step(before), s);
  }
}

// Checks gph_jitter by properties, not by fixed positions: how far a point may go, that it stays
// within its bounds, and whether the seed was used.
TEST(GphJitter, PositionCases) {
  struct Case {
    double x, y, xlo, xhi, ylo, yhi, amount;
    bool moves;
  };
  const Case cases[] = {
      {5, 5, 0, 10, 0, 10, 0, false},    // no amount: untouched
      {5, 5, 0, 10, 0, 10, -1, false},   // negative amount likewise
      {5, 5, 10, 0, 10, 0, 2, true},     // reversed bounds used in order
      {0, 10, 0, 10, 0, 10, 4, true},    // at the corner: clamped per axis
  };
  for (const Case &c : cases) {
    double x = c.x, y = c.y;
    uint32_t s = 12345;
    gph_jitter(&x, &y, &s, c.xlo, c.xhi, c.ylo, c.yhi, c.amount);
    if (!c.moves) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
      // An amount of zero or less must not use up a draw, or the points after it would land
      // elsewhere.
      EXPECT_EQ(s, 12345u);
      continue;
    }
    EXPECT_NE(s, 12345u);
    // The amount is a diameter: with 4 a point moves at most 2 from where it was. Clamping a point
    // that starts within the bounds can only shorten the move, so the limit holds at the corner
    // too; 1e-12 allows for rounding.
    EXPECT_LE(std::hypot(x - c.x, y - c.y), c.amount / 2 + 1e-12);
    // The third case passes its bounds as 10 and 0, so they are put in order here before
    // comparing.
    EXPECT_GE(x, std::fmin(c.xlo, c.xhi));
    EXPECT_LE(x, std::fmax(c.xlo, c.xhi));
    EXPECT_GE(y, std::fmin(c.ylo, c.yhi));
    EXPECT_LE(y, std::fmax(c.ylo, c.yhi));
  }
  // Far outside the bounds: each axis goes to its nearest bound.
  double x = 100, y = -100;
  uint32_t s = 7;
  // An amount of 1 moves the point by at most 0.5, far too little to bring it back from 100, so
  // the results 10 and 0 come from the clamp whatever was drawn.
  gph_jitter(&x, &y, &s, 0, 10, 0, 10, 1);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 0);
  // The register as a state saturates.
  EXPECT_EQ(gph_jitter_state(1e300), 2147483647u);
  // NaN needs a rule of its own, because C++ leaves the conversion of NaN to an integer undefined.
  EXPECT_EQ(gph_jitter_state(std::nan("")), 0u);
  EXPECT_EQ(gph_jitter_state(41833), 41833u);
}

// The seeds differ from run to run, so 50 of them are checked for their properties and not for
// their values.
TEST(GphJitter, NewSeedsAreOddAndInRange) {
  for (int i = 0; i < 50; ++i) {
    const int32_t s = gph_random_seed();
    EXPECT_EQ(s % 2, 1);
    EXPECT_GE(s, 10001);
    EXPECT_LE(s, 999999);
  }
}

// ---- the dashed-line pen -------------------------------------------------------

std::vector<int32_t> block_of(const char *text) {
  // A block is a count n followed by n + 1 positions, hence the 2 + b[0] numbers copied out below.
  // A block without dashes has the count 0 and the single position 0.
  int32_t b[DASH_BLOCK];
  dash_parse_pattern(text, b);
  return std::vector<int32_t>(b, b + 2 + b[0]);
}

// Positions run on from the pattern's start, in turn the end of a dash and the end of its blank,
// and a 0 closes them. "-" is a dash of 900 and a blank of 400, so 0, 900, 1300; a second dash
// adds 2200 and 2600. A "#" lengthens the blank before it by 300 (1300 becomes 1600) and does
// nothing at the start. A character that is not known discards the whole pattern, even after a
// good dash.
TEST(DashPen, PatternStrings) {
  const std::string ten(10, '-');
  struct Case {
    const char *text;
    std::vector<int32_t> block;
  } cases[] = {
      {"-", {3, 0, 900, 1300, 0}},
      {"--", {5, 0, 900, 1300, 2200, 2600, 0}},
      {".", {3, 0, 150, 500, 0}},
      {"_", {3, 0, 2400, 3000, 0}},
      {"-#", {3, 0, 900, 1600, 0}},
      {"#-", {3, 0, 900, 1300, 0}},
      {"x", {0, 0}},
      {"-x", {0, 0}},
      {"l", {0, 0}},
      {"", {0, 0}},
      {nullptr, {0, 0}},
      {"ll", {4, 0, 3000, 3000, 6000, 0}},
  };
  for (const Case &c : cases) EXPECT_EQ(block_of(c.text), c.block) << (c.text ? c.text : "null");
  int32_t b[DASH_BLOCK];
  dash_parse_pattern(ten.c_str(), b);
  // Ten dashes do not fit. The count stops at 17, where b[1 + i] is position i: position 16 is the
  // ninth dash's start at 10400 and position 17 its end at 11300. The tenth dash is dropped.
  EXPECT_EQ(b[0], 17);
  EXPECT_EQ(b[1 + 18], 0);
  EXPECT_EQ(b[1 + 17], 8 * 1300 + 900);  // the ninth dash's end: its blank is lost
}

// Collects the segments a pen draws. The callback is a plain function, so the collector reaches it
// through the pen's user pointer and has to outlive the pen.
struct Segments {
  std::vector<std::vector<int32_t>> seg;
  static void on_segment(void *u, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t flag) {
    static_cast<Segments *>(u)->seg.push_back({x0, y0, x1, y1, flag});
  }
};

// A pen over 0..65000 in both directions, so pen units are caller units.
DashPen unit_pen(const std::vector<int32_t> &pattern, Segments *out) {
  // Zeroed first, because the patterns are shorter than a block and the rest of it must not be
  // left undefined.
  int32_t b[DASH_BLOCK] = {0};
  std::copy(pattern.begin(), pattern.end(), b);
  DashPen p;
  dash_init(&p, b, 0, 65000, 0, 65000);
  dash_set_segment_callback(&p, Segments::on_segment);
  dash_set_user_data(&p, out);
  return p;
}

// The pen takes the vertical coordinate first while the segments come out horizontal first, so
// dash_lineto(0, 600) appears as 0 0 600 0.
TEST(DashPen, DashContinuesAcrossAVertex) {
  Segments s;
  DashPen p = unit_pen({3, 0, 900, 1300, 0}, &s);
  dash_lineto(&p, 0, 0);     // start point only
  dash_lineto(&p, 0, 600);   // 600 of the 900 drawn
  dash_lineto(&p, 600, 600); // 300 more, a blank of 300 (100 left), then ...
  const std::vector<std::vector<int32_t>> want = {
      {0, 0, 600, 0, 0}, {600, 0, 600, 300, 0}};
  // The first dash is split at the corner into 600 and 300, which together make its 900.
  EXPECT_EQ(s.seg, want);
  dash_lineto(&p, 1000, 600);  // 100 blank left, then a dash of 300 of 900
  ASSERT_EQ(s.seg.size(), 3u);
  EXPECT_EQ(s.seg[2], (std::vector<int32_t>{600, 700, 600, 1000, 0}));
}

// Repeating a point 100 units into a dash still gives a segment, with both ends the same, so a
// line of no length shows as a dot.
TEST(DashPen, ZeroLengthLineInsideADash) {
  Segments s;
  DashPen p = unit_pen({3, 0, 900, 1300, 0}, &s);
  dash_lineto(&p, 0, 0);
  dash_lineto(&p, 0, 100);
  dash_lineto(&p, 0, 100);
  ASSERT_EQ(s.seg.size(), 2u);
  EXPECT_EQ(s.seg[1], (std::vector<int32_t>{100, 0, 100, 0, 0}));
}

// ---- the axis scales -----------------------------------------------------------

TEST(NatScale, SearchCases) {
  double lo, hi, step;
  // The 5 is an upper limit here, not a target: the result is the 3 ticks 0, 50 and 100.
  EXPECT_EQ(nicenum_ticks(0, 100, 5, &lo, &hi, &step), 3);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  EXPECT_EQ(step, 50);
  NiceCandidate c{0, 0, 0, 0, 3};
  // The ends are widened to multiples of the step: -0.5 goes up to 0, which gives the ticks -10,
  // -5 and 0.
  nice_range(-10, -0.5, &c, 0.00002);
  EXPECT_EQ(c.lo, -10);
  EXPECT_EQ(c.hi, 0);
  EXPECT_EQ(c.step, 5);
  // A raw step of exactly 10 starts at multiplier 10.
  NiceCandidate p{0, 0, 0, 0, 3};
  // A range of 30 over 3 is the raw step of 10, and the step comes out as 100 and not as 10.
  nice_range(0, 30, &p, 2e-12);
  EXPECT_EQ(p.step, 100);
  // Never below 3 ticks.
  for (int n = 3; n < 12; ++n)
    EXPECT_GE(nicenum_ticks(0.3, 17.2, n, &lo, &hi, &step), 3) << n;
  // A request for fewer than 3 ticks is refused with 0.
  EXPECT_EQ(nicenum_ticks(0, 100, 2, &lo, &hi, &step), 0);
  // Bounds not in order give the point scale.
  EXPECT_EQ(nicenum_ticks(5, 5, 5, &lo, &hi, &step), 1);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 5);
  EXPECT_EQ(step, 0);
  // The difference of these bounds is 2e308, beyond the largest double, and the search falls back
  // to the one-tick result.
  EXPECT_EQ(nicenum_ticks(-1e308, 1e308, 5, &lo, &hi, &step), 1);
  // The same range and count as in the first search give 6 ticks from 0 to 100, so the two
  // functions cannot stand in for each other.
  EXPECT_EQ(natscale_compute(0, 100, 5, &lo, &hi, &step), 6);
  EXPECT_EQ(step, 20);
  // A count of 0 stands for the default of 5.
  EXPECT_EQ(natscale_compute(0, 1, 0, &lo, &hi, &step),
            natscale_compute(0, 1, 5, &lo, &hi, &step));
  EXPECT_EQ(natscale_compute(-1e308, 8e307, 5, &lo, &hi, &step), -1);  // the range overflows
}

// A row holds the two bounds, two integer arguments, the expected count and scale ends, the kind
// of list and the list itself. The file has no header line, so its first line is data.
TEST(TsNatScale, MatchesTheCalendarReference) {
  const auto rows = read_csv("tsnat_ref.csv", false);
  ASSERT_EQ(rows.size(), 20u);
  for (const auto &r : rows) {
    const std::string what = r[0] + " " + r[1] + " " + r[2] + " unit " + r[3];
    double lo, hi, list[TSNAT_LIST];
    const int32_t count =
        tsnatscale_compute(std::stod(r[0]), std::stod(r[1]), std::stoi(r[2]), std::stoi(r[3]),
                           &lo, &hi, list);
    EXPECT_EQ(count, std::stoi(r[4])) << what;
    EXPECT_EQ(lo, std::stod(r[5])) << what;
    EXPECT_EQ(hi, std::stod(r[6])) << what;
    if (r[7] == "delta") {
      // For a "delta" row the list is just a step in its first element, ended by a missing value.
      EXPECT_TRUE(is_missing(list[1])) << what;
      EXPECT_EQ(list[0], std::stod(r[8])) << what;
    } else {
      std::string ticks;
      // The ticks end at the first missing value or, when the list is full, at its last element.
      // They are joined with spaces, as in the reference cell, since a comma there would split it.
      for (int i = 0; i < TSNAT_LIST && !is_missing(list[i]); ++i)
        ticks += (i ? " " : "") + std::to_string((long long)std::trunc(list[i]));
      EXPECT_EQ(ticks, r[8]) << what;
    }
  }
}

// ---- names, the dirty flag and gdi init -------------------------------------------

TEST_F(GdiGraph, DirtyFlag) {
  GraphContext *c = &gph_builtin;
  std::strcpy(c->name, "g1");
  EXPECT_FALSE(gph_is_dirty(nullptr));
  EXPECT_FALSE(gph_is_dirty(c));  // no .g1.dirty
  gph_set_dirty(c, true);         // nothing to set
  EXPECT_FALSE(gph_is_dirty(c));
  cls_key g1 = 0;
  ASSERT_EQ(cls_new_classtype(&g1, "gdoc"), 0);
  ASSERT_EQ(cls_new_named(&g1, "g1", "gdoc", false), 0);
  // Being nonzero is not enough: a stored 2 reads as not dirty.
  ASSERT_EQ(cls_setmember_double(cls_find_key("g1"), "dirty", 2), 0);
  EXPECT_FALSE(gph_is_dirty(c));
  gph_set_dirty(c, true);
  EXPECT_TRUE(gph_is_dirty(c));
  gph_set_dirty(c, false);
  EXPECT_FALSE(gph_is_dirty(c));
  // The flag is kept in the object's member and not in the context, so clearing it must show there
  // as a 0.
  EXPECT_EQ(cls_get_double(cls_find_key(".g1.dirty")), 0);
}

TEST_F(GdiGraph, InitNamesTheGraph) {
  cls_key t = 0;
  ASSERT_EQ(cls_new_classtype(&t, "grglobal"), 0);
  ASSERT_EQ(cls_new_named(nullptr, "_Gr_Global", "grglobal", false), 0);
  ASSERT_EQ(cls_setmember_string(cls_find_key("_Gr_Global"), "current_graph", "g1"), 0);
  EXPECT_STREQ(gph_current_name(), "g1");
  ASSERT_EQ(gdi_init(6, 4, 255, 255, 255, false, true), 0);
  EXPECT_STREQ(gdi_current->name, "g1");
  EXPECT_TRUE(gph_has_name(gdi_current));
  gdi_close();
  // Without the last argument the graph has no name, and the name left by the first graph is
  // cleared as well.
  ASSERT_EQ(gdi_init(6, 4, 255, 255, 255, false, false), 0);
  EXPECT_STREQ(gph_current_name(), "");
  EXPECT_FALSE(gph_has_name(gdi_current));
}

TEST_F(GdiGraph, InitRecordsTheHeaderThenEveryRegister) {
  ASSERT_EQ(gdi_init(6, 4, 255, 255, 255, false, false), 0);
  const std::string stream(reinterpret_cast<const char *>(gph_builtin.stream.buf),
                           (size_t)gph_builtin.stream.count);
  // The header record, naturally white and usepens, the page record: 34 bytes.
  GraphContext fresh;
  std::memset(&fresh, 0, sizeof fresh);
  gph_ctx_init(&fresh);
  // A serial of its own keeps this context's spill file apart from that of the built-in context,
  // which has serial 0 and still holds its stream.
  fresh.serial = 77;
  // Forced, because settings that equal the current state are otherwise left out and the two small
  // settings records would be absent from the expected bytes.
  gph_set_force(&fresh, true);
  (void)gph_page_begin(&fresh, 6, 4, 32000, 32000, 255, 255, 255, 0, 1);
  const std::string head(reinterpret_cast<const char *>(fresh.stream.buf), (size_t)fresh.stream.count);
  // The fixture closes the stream of the built-in context alone, so this one is closed here.
  gph_stream_close(&fresh.stream);
  EXPECT_EQ(head.size(), 34u);
  EXPECT_EQ(stream.substr(0, head.size()), head);
  const std::vector<std::string> want = {
      "setting xalpha 0", "setting xbeta 1", "setting yalpha 0", "setting ybeta 1",
      "setting gbeta 1", "setting xtransform 1", "setting ytransform 1", "setting jitter 0",
      "setting jitterseed 0", "setting xbounds 0 1", "setting ybounds 0 1",
      "setting symbol 255", "setting symbolsize 167", "setting pen 1",
      "setting linergb 255 255 255", "setting linewidth 1", "setting penchange 5",
      "setting connecttype 1", "setting connectmissing 0", "setting textrgb 255 255 255",
      "setting textsize 12", "setting textangle 0", "setting texthalign 0",
      "setting textvalign 0", "setting textfont default", "setting textchange 15",
      "setting shadergb 255 255 255", "setting shadelevel 100", "setting shadepattern 99",
      "setting shadechange 9"};
  const auto l = lines();
  ASSERT_GE(l.size(), 5 + want.size());
  EXPECT_EQ(l[0], "begin output");
  // The five lines skipped are "begin output", the header, its two settings and the page.
  EXPECT_EQ(std::vector<std::string>(l.begin() + 5, l.begin() + 5 + (long)want.size()), want);
  // resetregs again: everything once more; an unchanged setting alone nothing.
  rec.trace.clear();
  // Without the force the registers would be written as unchanged, which records nothing. It has
  // lapsed after gdi_resetregs, as the silent gdi_pen(1) below shows.
  ASSERT_EQ(gdi_force(), 0);
  ASSERT_EQ(gdi_resetregs(), 0);
  EXPECT_EQ(lines(), want);
  rec.trace.clear();
  ASSERT_EQ(gdi_pen(1), 0);
  EXPECT_EQ(rec.trace, "");
  gdi_close();
  EXPECT_EQ(lines(), (std::vector<std::string>{"update", "end", "end output"}));
  EXPECT_EQ(gdi_current, nullptr);
  // With no graph open a drawing call returns 198.
  EXPECT_EQ(gdi_moveto(1, 1), 198);
}

// A pen with no callbacks set draws on the current gdi graph. The zeroed block has no dashes, so
// its points go straight through as a move and a line. Of the dashed line's 1000 units 900 are
// drawn, and the rest falls into the blank.
TEST_F(GdiGraph, PenWithoutCallbacksDrawsThroughGdi) {
  ASSERT_EQ(gdi_init(6, 4, 255, 255, 255, false, false), 0);
  rec.trace.clear();
  int32_t solid[DASH_BLOCK] = {0};
  DashPen p;
  dash_init(&p, solid, 0, 65000, 0, 65000);
  dash_lineto(&p, 10, 20);
  dash_lineto(&p, 30, 40);
  int32_t dashed[DASH_BLOCK] = {3, 0, 900, 1300, 0};
  dash_init(&p, dashed, 0, 65000, 0, 65000);
  dash_lineto(&p, 0, 0);
  dash_lineto(&p, 0, 1000);
  EXPECT_EQ(lines(), (std::vector<std::string>{"moveto 20 10", "lineto 40 30", "line 0 0 900 0"}));
}

}  // namespace

namespace {

TEST_F(GdiGraph, TextIsCutAndItsDirectivesReplaced) {
  ASSERT_EQ(gdi_init(6, 4, 255, 255, 255, false, false), 0);
  rec.trace.clear();
  const std::string long_text(600, 'a');
  ASSERT_EQ(gdi_text(1, 2, long_text.c_str()), 0);
  ASSERT_EQ(gdi_text(1, 2, ""), 0);  // nothing drawn
  ASSERT_EQ(gdi_ctext("x{c -}y"), 0);
  const auto l = lines();
  // Three calls but two lines, as the empty text leaves none. The number before a text is its
  // length after the cut or the replacement: 503 of the 600 letters, and 3 for "x-y".
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], "text 1 2 503 " + std::string(503, 'a'));
  EXPECT_EQ(l[1], "ctext 3 x-y");
}

}  // namespace
