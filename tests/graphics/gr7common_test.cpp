// What the older graph styles share below their commands: the option
// parsers (pens, symbols, connections, shading, sizes, titles) read from a
// parsed command line, the by-groups of numeric and string keys with their
// limits and sort checks, and the titles of groups and plotted variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_fixture.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/interp/macros.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/export/gr7common.h"
#include "support/command.h"
#include "support/recorder.h"

namespace {

// Builds a small data set by running commands, parses a graph command line into the shared
// cmd_state, and calls the option, by-group and title helpers directly. Option tests parse anew
// for each line, because the parsers take their options from that shared state. An option that a
// parser cannot use may stay unread behind a return of 0; finish() then reports it with 198.
struct Gr7 : DataArea {
  OutputRecorder rec;
  std::vector<char> buffer;
  std::string line;
  int run(const std::string &command) { return run_command_line(buffer, command); }
  void SetUp() override {
    DataArea::SetUp();
    ASSERT_EQ(run("set obs 6"), 0);
    ASSERT_EQ(run("generate y = _n"), 0);
    ASSERT_EQ(run("generate x = _n * 2"), 0);
  }
  // The command line after the command word, parsed as the older graph
  // command parses it.
  void parse(const std::string &text) {
    line = text;
    cmd_reset_state_noby();
    cmd_state.varlist_mode = 1;
    cmd_state.tsop_mode = 0;
    cmd_state.options_mode = 0;
    tok_set(line.c_str());
    ASSERT_EQ(cmd_parse(), 0) << text << rec.all();
  }
  int finish() { return opt_finish(); }
};

TEST_F(Gr7, Pens) {
  int32_t pens[10];
  parse("y x, pen(23)");
  ASSERT_EQ(gr7_opt_pen(2, 3, pens), 0);
  EXPECT_EQ(pens[0], 2);
  EXPECT_EQ(pens[1], 3);
  EXPECT_EQ(pens[2], 4);
  parse("y x");
  ASSERT_EQ(gr7_opt_pen(2, 10, pens), 0);
  EXPECT_EQ(pens[7], 9);
  EXPECT_EQ(pens[8], 1);  // after 9 comes 1
  EXPECT_EQ(pens[9], 2);
  parse("y x, pen(2a)");
  EXPECT_EQ(gr7_opt_pen(2, 3, pens), 198);
  // A letter is refused on the spot with 198, but a list that is too long returns 0 and stays
  // unread, so the error shows only when finish() is called.
  parse("y x, pen(2345)");  // longer than the series: incorrectly specified
  EXPECT_EQ(gr7_opt_pen(2, 3, pens), 0);
  EXPECT_EQ(finish(), 198);
  EXPECT_NE(rec.all().find("option pen() incorrectly specified"), std::string::npos) << rec.all();
}

TEST_F(Gr7, Symbols) {
  Gr7Symbol s[4] = {{1, nullptr, 0}, {2, nullptr, 0}, {3, nullptr, 0}, {4, nullptr, 0}};
  parse("y x, symbol(Oxz)");
  EXPECT_EQ(gr7_opt_symbol(2, 4, s), 198);
  s[1].code = 2;
  parse("y x, symbol([_n])");
  ASSERT_EQ(gr7_opt_symbol(2, 4, s), 0);
  EXPECT_EQ(s[0].is_label, 1);
  EXPECT_EQ(s[0].code, 0);
  EXPECT_EQ(s[1].code, 2);  // the style's defaults of the first three stay
  EXPECT_EQ(s[3].code, 0);
  // Blanks inside the brackets are dropped before the name is looked up. The letter i gives 255,
  // the code that draws no marker.
  parse("y x, symbol(O[ y ]i)");
  ASSERT_EQ(gr7_opt_symbol(2, 4, s), 0);
  EXPECT_EQ(s[0].code, 1);
  EXPECT_EQ(s[0].is_label, 0);
  EXPECT_EQ(s[1].is_label, 1);
  EXPECT_EQ(s[1].code, varname_find("y"));
  EXPECT_EQ(s[2].code, 255);
  // Four symbols are allowed here: the first string has eight and the second five. A blank between
  // symbols is skipped, an unclosed bracket gives 198 and an unknown variable 111.
  const struct {
    const char *text;
    int rc;
  } cases[] = {{".OSTodpx", 198}, {".OSTo", 198}, {"O S", 0}, {"[y", 198}, {"[nosuch]", 111}};
  for (const auto &c : cases) EXPECT_EQ(gr7_parse_symbols(c.text, 4, true, s), c.rc) << c.text;
  ASSERT_EQ(gr7_parse_symbols(".OST", 4, true, s), 0);
  EXPECT_EQ(s[3].code, 3);
}

TEST_F(Gr7, Connections) {
  Gr7Connect c[3];
  bool bands = false;
  // The pair || needs two series and two variables, so it fails when either count is 1. The
  // pattern of eight characters fails by its length, the one with x by its character, and l[-- for
  // want of a closing bracket.
  const struct {
    const char *text;
    int n, nvars, rc;
  } cases[] = {
      {"||", 2, 2, 0},       {"||", 1, 1, 198},      {"|", 2, 2, 198},     {"l[--.]", 1, 1, 0},
      {"l[--.--.--]", 1, 1, 198}, {"l[-x]", 1, 1, 198}, {"l[--", 1, 1, 198}, {"lll", 2, 2, 198},
      {". l(#_)", 2, 2, 0},  {"q", 1, 1, 198},       {"||", 2, 1, 198},
  };
  for (const auto &k : cases)
    EXPECT_EQ(gr7_parse_connect(k.text, k.n, k.nvars, c, &bands), k.rc)
        << k.text << " " << k.n << " " << k.nvars;
  // The pair is held by its first entry as style 6, while the second gets style 0 and still keeps
  // its own pattern.
  ASSERT_EQ(gr7_parse_connect("II[-]", 2, 2, c, &bands), 0);
  EXPECT_EQ(c[0].style, 6);
  EXPECT_EQ(c[1].style, 0);
  EXPECT_STREQ(c[1].pattern, "-");
  parse("y x, connect(l[--.])");
  ASSERT_EQ(gr7_opt_connect(1, 1, 1, c, &bands), 0);
  EXPECT_EQ(c[0].style, 1);
  EXPECT_STREQ(c[0].pattern, "--.");
  EXPECT_FALSE(bands);
  ASSERT_EQ(gr7_parse_connect("ms", 2, 2, c, &bands), 0);
  EXPECT_TRUE(bands);
}

TEST_F(Gr7, ShadingSizesAndTrim) {
  int32_t shades[3] = {7, 7, 7}, v = 0;
  parse("y x, shading(15)");
  EXPECT_EQ(gr7_opt_shading(2, 3, shades), 198);
  // Digits are stored less one, so 4 and 1 become 3 and 0. The third series has no digit and keeps
  // the caller's 7. The 5 in the line before is out of range.
  parse("y x, shading(41)");
  ASSERT_EQ(gr7_opt_shading(2, 3, shades), 0);
  EXPECT_EQ(shades[0], 3);
  EXPECT_EQ(shades[1], 0);
  EXPECT_EQ(shades[2], 7);
  const struct {
    const char *line;
    bool trim;
    int rc;
    int32_t value;
  } cases[] = {
      {"y x, trim(33)", true, 198, 0}, {"y x, trim(1)", true, 0, 1}, {"y x", true, 0, 8},
      {"y x, psize(4)", false, 198, 0}, {"y x, psize(801)", false, 198, 0},
      {"y x, psize(150)", false, 0, 300}, {"y x", false, 0, 200},
  };
  for (const auto &c : cases) {
    parse(c.line);
    // The last argument of the size parser is the base: psize(150) gives 150 % of 200, which is
    // 300, and a line without the option gives 200 itself.
    const int rc = c.trim ? gr7_opt_trim(&v, 2) : gr7_opt_size_pct(&v, 'p', 2, 200);
    EXPECT_EQ(rc, c.rc) << c.line;
    if (!rc) {
      EXPECT_EQ(v, c.value) << c.line;
    }
  }
  EXPECT_NE(rec.all().find("trim must be between 1 and 32"), std::string::npos) << rec.all();
}

TEST_F(Gr7, Titles) {
  Gr7Titles t;
  parse("y x, t1title(top one) b1title(bottom) title(main) r2(right two)");
  ASSERT_EQ(gr7_opt_titles(&t), 0);
  EXPECT_STREQ(t.text[0], "top one");
  EXPECT_STREQ(t.text[4], "main");  // title() replaces b1
  EXPECT_STREQ(t.text[7], "right two");  // two letters name a title
  EXPECT_EQ(finish(), 0);
  // Seventy characters are one too many: the text is left empty and the option waits for finish()
  // to report it. The 69 further down just fit.
  parse("y x, t1title(" + std::string(70, 'a') + ")");
  ASSERT_EQ(gr7_opt_titles(&t), 0);
  EXPECT_STREQ(t.text[0], "");
  EXPECT_EQ(finish(), 198);
  EXPECT_NE(rec.all().find("option t1title() incorrectly specified"), std::string::npos);
  parse("y x, t1title(" + std::string(69, 'a') + ") title()");
  ASSERT_EQ(gr7_opt_titles(&t), 0);
  EXPECT_EQ(std::string(t.text[0]).size(), 69u);
  EXPECT_EQ(finish(), 0);
}

// ---- bbox() and the posted boxes --------------------------------------------

TEST_F(Gr7, BboxCutsTheStripAndIsChecked) {
  GraphBox box{}, strip{};
  bool given = true;
  // The numbers are top row, left column, bottom row, right column, text height, text width and
  // rotation. The strip takes the bottom 295 rows, so 10000 - 295 = 9705 is where the box ends and
  // the strip begins.
  parse("y x, bbox(100 0 10000 32000 500 300 0)");
  ASSERT_EQ(gph_opt_bbox(&box, &strip, &given), 0);
  EXPECT_TRUE(given);
  EXPECT_EQ(box.row1, 9705);
  EXPECT_EQ(strip.row0, 9705);
  EXPECT_EQ(strip.row1 - strip.row0, 295);
  ASSERT_EQ(gph_post_gbox(&box), 0);
  {
    OutputRecorder rec;
    ASSERT_EQ(run("display r(gbox)"), 0);
    EXPECT_EQ(rec.all(), "100,0,9705,32000,500,300,0\n");
  }
  char buf[100];
  EXPECT_STREQ(macro_get("S_G1", buf, sizeof buf), "100,0,9705,32000,500,300,0");
  ASSERT_EQ(gph_post_dbox(&strip), 0);
  EXPECT_STREQ(macro_get("S_G2", buf, sizeof buf), "9705,0,10000,32000,500,300,0");

  // The flag tells a complete list of seven numbers from a short or absent one, even when a value
  // is then refused. It is set anew at each call, as the false rows after true ones show. Row
  // 23063 is the last one allowed.
  const struct {
    const char *line;
    int rc;
    bool given;
  } cases[] = {
      {"y x, bbox(1 2 3)", 198, false},
      {"y x, bbox(0 0 100 100 0 300 0)", 198, true},        // no text height
      {"y x, bbox(0 0 100 100 100 32001 0)", 198, true},    // text too wide
      {"y x, bbox(0 0 100 100 100 100 2)", 198, true},      // rotate 0 or 1
      {"y x, bbox(100 0 50 100 100 100 0)", 198, true},     // row1 above row0
      {"y x, bbox(0 0 23064 100 100 100 0)", 198, true},    // below the page
      {"y x, bbox(0 0 23063 32000 .5 100 1)", 0, true},     // a fraction of a row
      {"y x, bbox", 0, false},
      {"y x", 0, false},
  };
  for (const auto &c : cases) {
    parse(c.line);
    EXPECT_EQ(gph_opt_bbox(&box, &strip, &given), c.rc) << c.line;
    EXPECT_EQ(given, c.given) << c.line;
  }
}

// ---- by-groups ------------------------------------------------------------------

TEST_F(Gr7, ByGroupsOfNumbersAndStrings) {
  ASSERT_EQ(run("generate g = 1 + (_n > 2) + (_n > 4)"), 0);  // 1 1 2 2 3 3
  ASSERT_EQ(run("generate str3 s = cond(_n < 4, \"a\", \"b\")"), 0);
  parse("y x");
  int32_t st[4], en[4];
  const int g = varname_find("g"), s = varname_find("s");
  // The result is the number of groups; st and en receive the first and last observation of each,
  // counted from 1, so the second group is 3 to 4. Errors come back negative and cannot be taken
  // for a count.
  ASSERT_EQ(gr7_by_groups(g, 1, 6, st, en, 3), 3);
  EXPECT_EQ(st[1], 3);
  EXPECT_EQ(en[1], 4);
  EXPECT_EQ(en[2], 6);
  EXPECT_EQ(gr7_by_groups(g, 1, 6, st, en, 2), -134);  // one group more than the limit
  ASSERT_EQ(gr7_by_groups(s, 1, 6, st, en, 3), 2);
  EXPECT_EQ(en[0], 3);
  ASSERT_EQ(gr7_by_groups(0, 2, 5, st, en, 3), 1);
  EXPECT_EQ(st[0], 2);
  EXPECT_EQ(en[0], 5);
  // The keys are now a a a b b a. A key that comes back after another means the data is not
  // sorted, hence -5.
  ASSERT_EQ(run("replace s = \"a\" in 6"), 0);
  EXPECT_EQ(gr7_by_groups(s, 1, 6, st, en, 3), -5);
  ASSERT_EQ(run("replace g = 0 in 4"), 0);
  EXPECT_EQ(gr7_by_groups(g, 1, 6, st, en, 3), -5);
}

TEST_F(Gr7, ByGroupsWithMissingKeys) {
  ASSERT_EQ(run("generate g = cond(_n < 5, 1 + (_n > 2), .)"), 0);  // 1 1 2 2 . .
  parse("y x");
  int32_t st[4], en[4];
  const int g = varname_find("g");
  // Set by hand because the call lowers it to the last observation with a key, here from 6 to 4.
  obs_range.last = 6;
  ASSERT_EQ(gr7_by_groups(g, 1, 6, st, en, 3), 2);
  EXPECT_EQ(en[1], 4);
  EXPECT_EQ(obs_range.last, 4);  // the trailing missing keys take no part
  // The missing key in 5 is now followed by a 3, so it is no longer trailing and counts as out of
  // order.
  ASSERT_EQ(run("replace g = 3 in 6"), 0);
  EXPECT_EQ(gr7_by_groups(g, 1, 6, st, en, 3), -5);
  ASSERT_EQ(run("replace g = . in 1/6"), 0);
  EXPECT_EQ(gr7_by_groups(g, 1, 6, st, en, 3), 0);
}

TEST_F(Gr7, GroupAndVariableTitles) {
  ASSERT_EQ(run("generate g = _n"), 0);
  // Two blanks and 38 letters: trimming leaves 38, of which the title keeps 32.
  ASSERT_EQ(run("generate str40 s = \"  " + std::string(38, 'x') + "\""), 0);
  ASSERT_EQ(run("generate h = _n"), 0);
  ASSERT_EQ(run("label define hl 2 \"two\""), 0);
  ASSERT_EQ(run("label values h hl"), 0);
  char out[64];
  gr7_group_title(out, varname_find("g"), 2, true);
  EXPECT_STREQ(out, "g==2");
  gr7_group_title(out, varname_find("h"), 2, true);
  EXPECT_STREQ(out, "two");
  gr7_group_title(out, varname_find("h"), 3, true);
  EXPECT_STREQ(out, "3");  // a value without a label: the number
  gr7_group_title(out, varname_find("s"), 1, true);
  EXPECT_EQ(std::string(out), std::string(32, 'x'));  // trimmed, then cut

  ASSERT_EQ(run("generate t = _n"), 0);
  ASSERT_EQ(run("char _dta[_TStvar] t"), 0);
  ASSERT_EQ(run("sort t"), 0);
  ASSERT_EQ(run("label variable y \"the y values\""), 0);
  parse("L2.x y");
  gr7_plotvar_title(out, 0, 6);
  EXPECT_STREQ(out, "L2.x");
  // A width of 4 already shortens the four characters of L2.x, and a width of 3 leaves nothing. A
  // variable label is simply cut: 5 gives its first five characters.
  gr7_plotvar_title(out, 0, 4);
  EXPECT_STREQ(out, "..x");
  gr7_plotvar_title(out, 0, 3);
  EXPECT_STREQ(out, "");
  gr7_plotvar_title(out, 1, 20);
  EXPECT_STREQ(out, "the y values");
  gr7_plotvar_title(out, 1, 5);
  EXPECT_STREQ(out, "the y");
}

TEST(Gr7Numbers, LinearMapAndTinyZeros) {
  const double lo = 0, hi = 10;
  double slope, icpt;
  // The slope is (1000 - 20000) / (10 - 0) = -1900, so lo lands on 20000 and hi on 1000.
  gr7_linmap(&lo, &hi, 20000, 1000, &slope, &icpt);
  EXPECT_DOUBLE_EQ(slope, -1900);
  EXPECT_DOUBLE_EQ(icpt, 20000);
  double x = 1e-17, step = 0.5;
  // Tiny is judged against the step: 1e-17 is nothing beside 0.5, but it is a tenth of 1e-16 and
  // is kept there.
  zero_if_tiny(&x, &step);
  EXPECT_EQ(x, 0.0);
  x = 1e-17, step = 1e-16;
  zero_if_tiny(&x, &step);
  EXPECT_EQ(x, 1e-17);
}

}  // namespace
