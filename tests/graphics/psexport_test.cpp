// The PostScript and EPS writer driven by recorded graphs: the prolog
// against hand-written fixtures, the EPS header, the page text of each
// record, text, the trailer, an interpreter reading the files, the TIFF
// preview and the write check.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/filexfer.h"
#include "engine/core/tmpfiles.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "graphics/core/gdiraster.h"
#include "graphics/core/gph.h"
#include "graphics/core/gphctx.h"
#include "graphics/core/gphdecode.h"
#include "graphics/core/gphprint.h"
#include "graphics/core/gphrecord.h"
#include "graphics/core/gphscheme.h"
#include "graphics/core/serset.h"
#include "graphics/export/gexpsettings.h"
#include "graphics/export/psdevice.h"
#include "w/winpos.h"
#include "support/files.h"
#include "tests/graphics/export_tools.h"

namespace {

// Reads from the source tree named by the environment, or from the current directory when the
// variable is not set. The caller checks for an empty text.
std::string fixture(const char *name) {
  const char *src = std::getenv("NUVRA_TEST_SRC");
  return test_read_file(std::string(src ? src : ".") + "/tests/graphics/psexport/" + name);
}

// Splits at CR LF. A final line end adds no empty line, so "a\r\nb\r\n" gives two; a last line
// without one is kept, and empty lines in between stay as empty strings.
std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> v;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    v.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return v;
}

// Writes graphs through the built-in context, with no window. open() installs the writer on a new
// file, graph() sends one page through it, and text(), lines() and body() read the file back by
// its path.
class PsExport : public ::testing::Test {
 protected:
  GraphContext *ctx = &gph_builtin;
  unsigned char saved_graphics = graphics;
  std::string dir, path;
  // A member because gdev_set keeps working with its address until gdev_end, after open() has
  // returned.
  PsDevice ps{};
  // -1 when nothing is open. A test that writes several graphs closes the descriptor and sets it
  // back to -1 itself, since open() overwrites it and TearDown would otherwise close the same
  // number again.
  int fd = -1;
  void SetUp() override {
    if (!tmp_dir()[0]) {
      ASSERT_TRUE(tmp_init_dir());
    }
    graphics = 0;
    char tmpl[] = "/tmp/psexportXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    path = dir + "/g.ps";
    gph_schemes_init();
    gexp_prefs_defaults();
    // The stream has to be closed before the context is zeroed, which would lose what it holds.
    // The context is global, so this also removes what an earlier test left in it.
    gph_stream_close(&ctx->stream);
    std::memset(ctx, 0, sizeof *ctx);
    gph_builtin_init();
  }
  void TearDown() override {
    if (fd >= 0) close(fd);
    gph_stream_close(&ctx->stream);
    graphics = saved_graphics;
    file_write_hook = nullptr;
    // Clears the record of a failed write, which is global and would otherwise carry over from the
    // full-disk test.
    file_write_reset();
    (void)!std::system(("rm -rf " + dir).c_str());
  }
  // The writer installed with the settings of its group, eps or not; then
  // adjust changes the record.
  void open(bool eps, const std::function<void(PsDevice *)> &adjust = nullptr) {
    // The same path is truncated for each graph, so a test must read the file before it starts the
    // next one.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ps = PsDevice{};
    ps.ctx = ctx;
    ps.fd = fd;
    ps.eps = eps;
    // The settings are loaded after ps is cleared and before adjust runs; in another order they
    // would replace what the test wants to change. The device is installed only when the record is
    // complete.
    ps_load_settings(&ps);
    if (adjust) adjust(&ps);
    gdev_set(ps_device, &ps, ctx);
    gdev_begin(ctx);
  }
  // A 6 by 4 inch graph on white (page 32000 by 21333) with draw between
  // its page and end records.
  void graph(bool eps, const std::function<void()> &draw, bool end = true,
             const std::function<void(PsDevice *)> &adjust = nullptr) {
    // A page 6 inches wide has 32000 units, so 4 inches are 32000 * 4 / 6 = 21333 units.
    open(eps, adjust);
    (void)gph_page_begin(ctx, 6, 4, 32000, 32000, 255, 255, 255, 0, 1);
    if (draw) draw();
    // Without the end record the output is still closed by gdev_end, which is how the trailer test
    // covers both ways of finishing.
    if (end) (void)gph_page_end(ctx);
    (void)gdev_end(ctx);
  }
  std::string text() const { return test_read_file(path); }
  std::vector<std::string> lines() const { return split_lines(text()); }
  // The page body: the lines after the prolog, before the trailer.
  std::vector<std::string> body() const {
    std::vector<std::string> v = lines(), out;
    // The page's background fill is the last line of the prolog. Lines that start with a slash are
    // definitions and are passed over whatever they contain. On an empty line v[i][0] is the
    // terminating zero, which is valid to read. If there is no fill, the result is empty.
    size_t i = 0;
    while (i < v.size() && (v[i][0] == '/' || v[i].find(" Sbgfill") == std::string::npos)) ++i;
    for (++i; i < v.size() && v[i] != "S showpage"; ++i) out.push_back(v[i]);
    return out;
  }
  // The pen, shade and text definitions of a black, filled, 12-point start.
  static void pens() {
    // Leaves three definitions at the start of the body, for line, shade and text colour, which
    // the tests using it remove before they compare. export_pens alone leaves two.
    GraphContext *c = &gph_builtin;
    export_pens(c, 0, 0, 0);
    (void)gph_set_textrgb(c, 0, 0, 0);
    (void)gph_text_change(c);
  }
};

// ---- prolog and header ---------------------------------------------------------------

TEST_F(PsExport, PrologLineForLineInRgbAndCmyk) {
  for (bool cmyk : {false, true}) {
    graph(false, nullptr, true, [&](PsDevice *p) { p->prcmyk = cmyk; });
    const std::string t = text();
    std::string want = fixture(cmyk ? "prolog_cmyk.ps" : "prolog_rgb.ps");
    ASSERT_FALSE(want.empty());
    std::string crlf;
    // The fixtures have plain line feeds, while the writer ends its lines with CR LF.
    for (char c : want) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_GE(t.size(), crlf.size());
    EXPECT_EQ(t.substr(0, crlf.size()), crlf) << (cmyk ? "cmyk" : "rgb");
    // An empty graph adds nothing between the prolog and the trailer.
    EXPECT_EQ(t.substr(crlf.size()), "S showpage\r\n%%EOF\r\n");
    close(fd);
    fd = -1;
  }
}

TEST_F(PsExport, EpsHeaderAndPlacement) {
  struct Case {
    double xsize;
    int orientation;
    std::vector<std::string> want;  // lines 2 to 4, then what follows the procedures
  };
  // 6 by 4 inches are 432 by 288 points. Orientation 1 swaps the two and turns the page about a
  // point moved up by 432. Of the sizes that are not whole, 431.3 gives 432 and 431.7 gives 433,
  // while an exact 432 stays.
  const Case cases[] = {
      {6, 0, {"%%BoundingBox: 0 0 432 288", "%%HiResBoundingBox: 0.000 0.000 432.000 288.000",
              "%%DocumentNeededResources: font Helvetica", "/Slw 0.120 def"}},
      {6, 1, {"%%BoundingBox: 0 0 288 432", "%%HiResBoundingBox: 0.000 0.000 288.000 432.000",
              "%%DocumentNeededResources: font Helvetica", "0.0000 432.0000 translate",
              "-90 rotate", "/Slw 0.120 def"}},
      {431.3 / 72, 0, {"%%BoundingBox: 0 0 432 288"}},
      {431.7 / 72, 0, {"%%BoundingBox: 0 0 433 288"}},
  };
  for (const Case &c : cases) {
    graph(true, nullptr, true, [&](PsDevice *p) {
      // With usegphsize at 0 the writer takes the size set here and not the graph's own.
      p->usegphsize = 0;
      p->xsize = c.xsize;
      p->orientation = c.orientation;
    });
    const auto v = lines();
    ASSERT_GT(v.size(), 10u);
    EXPECT_EQ(v[0], "%!PS-Adobe-2.0 EPSF-2.0");
    EXPECT_EQ(v[1], "%% This is a Nuvra generated postscript file");
    // Finds the first line that begins with /fntsize, the last of the procedures; rfind at
    // position 0 tests for a prefix.
    size_t fonts = 0;
    while (fonts < v.size() && v[fonts].rfind("/fntsize", 0) != 0) ++fonts;
    for (size_t k = 0; k < c.want.size(); ++k) {
      if (k < 3) EXPECT_EQ(v[2 + k], c.want[k]) << c.xsize;
      else EXPECT_EQ(v[fonts + k - 2], c.want[k]) << c.orientation;
    }
    close(fd);
    fd = -1;
  }
}

TEST_F(PsExport, PostScriptLandscapeIsRotatedOnThePage) {
  graph(false, nullptr, true, [](PsDevice *p) { p->orientation = 1; });
  const auto v = lines();
  size_t i = 0;
  while (i < v.size() && v[i].rfind("/fntsize", 0) != 0) ++i;
  ASSERT_LT(i + 2, v.size());
  // Page 8.5 by 11 inches, margins of 1 inch, a graph 4 inches high.
  EXPECT_EQ(v[i + 1], "252.0000 720.0000 translate");
  // Turned by -90 degrees, the graph's width runs down the page and its height to the right. Its
  // origin therefore lies at 8.5 - 1 - 4 = 3.5 inches across, 252 points, and 11 - 1 = 10 inches
  // up, 720 points.
  EXPECT_EQ(v[i + 2], "-90 rotate");
}

// ---- the page body, record by record ------------------------------------------------------

TEST_F(PsExport, RecordsAndTheLinesTheyWrite) {
  GraphContext *c = ctx;
  struct Case {
    const char *what;
    std::function<void()> draw;
    std::vector<std::string> want;
  };
  // Scaled, the pattern is 492.3 units on and 492.3 off. Each end is rounded from the exact
  // distance and not added up from 492: twice 492.3 gives 985 and three times 1477. The last dash
  // is cut at the line's end, 3000.
  const int32_t dash[] = {0, 1000, 2000};
  // A move outside a polygon is held back until something is drawn from it, so a move alone leaves
  // no line and two moves in a row leave only the last: 10 + 5 and 20 + 5 give 15 25. Inside a
  // polygon a move is written, even as the last vertex. A case lists only what follows the
  // starting definitions.
  const std::vector<Case> cases = {
      {"a move alone", [c] { (void)gph_moveto(c, 10, 20); }, {}},
      {"a line after a move", [c] { (void)gph_moveto(c, 10, 20), (void)gph_lineto(c, 30, 40); },
       {"10 20 Sm", "30 40 Sl"}},
      {"relative moves and lines",
       [c] { (void)gph_moveto(c, 10, 20), (void)gph_rmoveto(c, 5, 5), (void)gph_rlineto(c, 1, 2); },
       {"15 25 Sm", "16 27 Sl"}},
      {"the line record", [c] { (void)gph_line(c, 1, 2, 3, 4); }, {"1 2 3 4 Sln"}},
      {"a rectangle's corners sorted", [c] { (void)gph_rect(c, 50, 60, 10, 20); },
       {"10 20 50 60 1 Srect"}},
      {"a polygon",
       [c] {
         (void)gph_moveto(c, 1, 2), (void)gph_poly_begin(c), (void)gph_lineto(c, 3, 4);
         (void)gph_moveto(c, 5, 6), (void)gph_poly_end(c);
       },
       {"Sbp", "1 2 Sm", "3 4 SPl", "5 6 Sm", "1 Sep"}},
      {"a plus of size 1 has radius 2",
       [c] { (void)gph_set_symbol(c, 10), (void)gph_set_symbolsize(c, 1), (void)gph_point(c, 7, 8); },
       {"7 8 2 Splu"}},
      {"symbol 255 writes nothing", [c] { (void)gph_point(c, 7, 8); }, {}},
      {"shade 99: hollow from the next rectangle on",
       [c] {
         (void)gph_set_shadepattern(c, 99), (void)gph_shade_change(c);
         (void)gph_rect(c, 0, 0, 1, 1);
       },
       {"0 0 1 1 0 Srect"}},
      {"shade 100: a white fill",
       [c] { (void)gph_set_shadepattern(c, 100), (void)gph_shade_change(c); },
       {"/Ssrgb {1.000 1.000 1.000} def"}},
      {"shade 3 at level 50: a tint",
       [c] { (void)gph_set_shadepattern(c, 3), (void)gph_set_shadelevel(c, 50), (void)gph_shade_change(c); },
       {"/Ssrgb {0.800 0.800 0.800} def"}},
      {"a colour only when it changed",
       [c] {
         (void)gph_set_linergb(c, 255, 0, 0), (void)gph_pen_change(c);
         (void)gph_set_linergb(c, 255, 0, 1), (void)gph_set_linergb(c, 255, 0, 0);
         (void)gph_pen_change(c);
       },
       {"/Slrgb {1.000 0.000 0.000} def"}},
      {"a width of 0.05 points is written 0.120",
       [c] {
         (void)gph_set_linewidth(c, 21333.0 / 288), (void)gph_pen_change(c);
         (void)gph_set_linewidth(c, 0.05 * 21333 / 288), (void)gph_pen_change(c);
       },
       {"/Slw 1.000 def", "/Slw 0.120 def"}},
      {"a full pie", [c] { (void)gph_pieslice(c, 100, 200, 50, 0, 360); },
       {"100 200 50 0.000 360.000 1 Spie"}},
      {"a pie's angles in whole degrees modulo 360",
       [c] { (void)gph_pieslice(c, 100, 200, 50, 89.6, 400.2); },
       {"100 200 50 90.000 40.000 1 Spie"}},
      {"a dashed line as its dashes",
       [c, &dash] {
         (void)gph_set_linedash(c, 2, dash), (void)gph_pen_change(c);
         (void)gph_moveto(c, 0, 0), (void)gph_lineto(c, 0, 3000);
       },
       // 1000 of 65000 pen units over the page's 32000 units: 492.3.
       {"0 0 0 492 Sln", "0 985 0 1477 Sln", "0 1969 0 2462 Sln", "0 2954 0 3000 Sln"}},
      {"sleep and update write nothing", [c] { (void)gph_sleep(c, 0), (void)gph_update(c); }, {}},
  };
  for (const Case &k : cases) {
    // Each case gets a page of its own, so no pen, shade or position carries over from the case
    // before.
    graph(false, [&] {
      // Known starting values, which the cases change.
      export_pens(c, 0, 0, 0);
      k.draw();
    });
    auto v = body();
    // Checked before the first two lines are read and erased.
    ASSERT_GE(v.size(), 2u) << k.what;
    EXPECT_EQ(v[0], "/Slrgb {0.000 0.000 0.000} def") << k.what;
    EXPECT_EQ(v[1], "/Ssrgb {0.000 0.000 0.000} def") << k.what;
    v.erase(v.begin(), v.begin() + 2);
    EXPECT_EQ(v, k.want) << k.what;
    close(fd);
    fd = -1;
  }
}

TEST_F(PsExport, MarkerSizesByCode) {
  // Size 30 of each code at (100, 200), magnifications 100.
  const char *want[19] = {
      "100 200 Spt",          "100 200 30 1 Scc ",    "70 170 130 230 1 Srect", "100 200 30 1 Soldtri",
      "100 200 20 1 Scc ",    "100 200 20 1 Sdia",    "100 200 20 Splu",        "100 200 20 Scro",
      "100 200 42 1 Sdia",    "100 200 40 1 Stri",    "100 200 30 Splu",        "100 200 21 Scro",
      "100 200 30 1 Sdia",    "79 179 121 221 1 Srect", "100 200 21 1 Scc ",    "100 200 30 1 Stri",
      "100 200 21 Splu",      "100 200 15 Scro",      "100 200 30 Scro"};
  GraphContext *c = ctx;
  graph(false, [&] {
    pens();
    (void)gph_set_symbolsize(c, 30);
    // The sizes agree with simple factors of 30: two thirds give 20, four thirds 40, and the
    // square root of 2 makes 42 or, as a divisor, 21. Code 13 is thus a square from 100 - 21 = 79
    // to 121.
    for (int code = 0; code <= 18; ++code) {
      (void)gph_set_symbol(c, code);
      (void)gph_point(c, 100, 200);
    }
    (void)gph_set_symbol(c, 19);
    (void)gph_point(c, 100, 200);
  });
  auto v = body();
  // Three definitions and one line for each of the codes 0 to 18; code 19 writes nothing.
  ASSERT_EQ(v.size(), 22u);
  v.erase(v.begin(), v.begin() + 3);  // the pen, shade and text definitions
  for (int code = 0; code <= 18; ++code) EXPECT_EQ(v[code], want[code]) << code;
}

TEST_F(PsExport, LetteredMarkersTakeTheSchemesMagnification) {
  GraphContext *c = ctx;
  graph(false, [&] {
    pens();
    (void)gph_set_symbolsize(c, 30);
    (void)gph_set_symbol(c, 2);
    (void)gph_point(c, 100, 200);
  }, true, [](PsDevice *p) { p->symmag[3] = 200; });
  // Code 2 takes its magnification from symmag[3]. 200 percent of 30 is 60, so the square runs
  // from 100 - 60 = 40 to 160 and from 200 - 60 = 140 to 260.
  EXPECT_EQ(body().back(), "40 140 160 260 1 Srect");
}

TEST_F(PsExport, SeriesAreWrittenAsTheirElements) {
  serset_init();
  // The variables are declared first and fixed by the commit; then come the observations, and
  // serset_build_end closes the set. The calls checked here return zero or false when they
  // succeed.
  serset_begin();
  ASSERT_FALSE(serset_add_var("a", "%9.0g", TYPE_DOUBLE));
  ASSERT_FALSE(serset_add_var("b", "%9.0g", TYPE_DOUBLE));
  ASSERT_EQ(serset_commit(), 0);
  // The second point has no y, which leaves a gap between the first point and the last two.
  for (const auto &[a, b] : {std::pair{1.0, 1.0}, {2.0, sys_missing}, {3.0, 3.0}, {4.0, 4.0}}) {
    unsigned char *rec = serset_append_obs();
    serset_put_value(rec, 0, a);
    serset_put_value(rec, 1, b);
  }
  ASSERT_EQ(serset_build_end(0), 0);
  const int32_t id = serset_current_id();
  GraphContext *c = ctx;
  graph(false, [&] {
    pens();
    (void)gph_set_xbeta(c, 1000), (void)gph_set_ybeta(c, 1000);
    (void)gph_set_textvalign(c, 2), (void)gph_text_change(c);
    (void)gph_set_symbol(c, 10), (void)gph_set_symbolsize(c, 50);
    // The series records as a replay of a stored graph hands them over.
    c->serset = id, c->xvar = 0, c->yvar = 1, c->op_label_var = 1;
    // snprintf turns the doubled percent sign into one, so the stored format is %4.1f. The labels
    // come out as 1.0, without the blank that a width of 4 puts in front.
    std::snprintf(c->op_label_format, sizeof c->op_label_format, "%%4.1f");
    (void)gph_apply_device(c, GPH_OP_SCATTER);
    (void)gph_apply_device(c, GPH_OP_SCATTERLINE);  // a missing value breaks the line
    (void)gph_apply_device(c, GPH_OP_SCATTERVALUE);
  });
  auto v = body();
  ASSERT_GE(v.size(), 3u);
  v.erase(v.begin(), v.begin() + 3);
  // The factor 1000 turns the value 3 into 3000. The missing point gets neither marker nor label.
  // In the line it leaves the first point alone, and a move with nothing drawn from it is not
  // written, so only the stretch from 3000 to 4000 appears.
  const std::vector<std::string> want = {
      "1000 1000 50 Splu", "3000 3000 50 Splu", "4000 4000 50 Splu", "3000 3000 Sm", "4000 4000 Sl",
      "1000 1000 0.000 889 (1.0) Stxtl", "3000 3000 0.000 889 (3.0) Stxtl",
      "4000 4000 0.000 889 (4.0) Stxtl"};
  EXPECT_EQ(v, want);
  // The sets are global and would otherwise still be there for the next test.
  serset_drop_all();
}

// ---- text --------------------------------------------------------------------------------------

TEST_F(PsExport, TextEscapesAlignmentsAndAnchorShifts) {
  GraphContext *c = ctx;
  // The anchor moves across the text by a share of its 889 units: 0.7 for alignment 0, 0.35 for 1
  // and 0.3 the other way for 3, so 2000 becomes 1378, 1689 or 2267. Alignment 2 does not move. At
  // 90 degrees the same shift acts on x with its sign turned, and 622 makes 1000 into 1622. An
  // angle of 450 degrees is written as 90.
  struct Case {
    // Brackets and backslashes get a backslash, since they would end or change a PostScript
    // string, and a byte past 127 becomes three octal digits: 0xE9 is 351. A horizontal alignment
    // of 3 writes no text.
    int halign, valign, angle;  // angle in tenths of a degree
    const char *text;
    const char *want;  // empty: nothing
  };
  // 12 points on a page 21333 units and 4 inches high: 889 units.
  const Case cases[] = {
      {0, 2, 0, "(a\\b)", "1000 2000 0.000 889 (\\(a\\\\b\\)) Stxtl"},
      {0, 2, 0, "\xE9t\xE9", "1000 2000 0.000 889 (\\351t\\351) Stxtl"},
      {1, 2, 0, "c", "1000 2000 0.000 889 (c) Stxtc"},
      {2, 2, 0, "r", "1000 2000 0.000 889 (r) Stxtr"},
      {3, 2, 0, "x", ""},
      {0, 0, 0, "t", "1000 1378 0.000 889 (t) Stxtl"},
      {0, 1, 0, "m", "1000 1689 0.000 889 (m) Stxtl"},
      {0, 3, 0, "b", "1000 2267 0.000 889 (b) Stxtl"},
      {0, 0, 900, "t", "1622 2000 90.000 889 (t) Stxtl"},
      {0, 1, 900, "m", "1311 2000 90.000 889 (m) Stxtl"},
      {0, 3, 900, "b", "733 2000 90.000 889 (b) Stxtl"},
      {0, 2, 4500, "w", "1000 2000 90.000 889 (w) Stxtl"},
  };
  for (const Case &k : cases) {
    graph(false, [&] {
      (void)gph_set_textrgb(c, 0, 0, 255);
      (void)gph_set_texthalign(c, k.halign);
      (void)gph_set_textvalign(c, k.valign);
      (void)gph_set_textangle(c, k.angle);
      (void)gph_text_change(c);
      (void)gph_text(c, 1000, 2000, k.text);
    });
    auto v = body();
    ASSERT_FALSE(v.empty());
    // The colour definition comes first even when the text itself is not written.
    EXPECT_EQ(v[0], "/Strgb {0.000 0.000 1.000} def");
    v.erase(v.begin());
    EXPECT_EQ(v, k.want[0] ? std::vector<std::string>{k.want} : std::vector<std::string>{})
        << k.text << " " << k.valign << " " << k.angle;
    close(fd);
    fd = -1;
  }
}

TEST_F(PsExport, StrokeFontTextIsLinesInTheTextColour) {
  GraphContext *c = ctx;
  graph(false, [&] {
    (void)gph_set_linergb(c, 255, 0, 0), (void)gph_pen_change(c);
    (void)gph_set_textrgb(c, 0, 0, 255), (void)gph_text_change(c);
    (void)gph_text(c, 1000, 2000, "l");
    (void)gph_line(c, 1, 2, 3, 4);
  }, true, [](PsDevice *p) { p->nuvrafonts = 1; });
  const auto v = body();
  ASSERT_GE(v.size(), 5u);
  // A stroke letter is made of lines, so the line colour is switched to the text's blue and must
  // be red again before the next real line.
  EXPECT_EQ(v[0], "/Slrgb {1.000 0.000 0.000} def");
  EXPECT_EQ(v[1], "/Slrgb {0.000 0.000 1.000} def");
  // The letter's stroke: a move and a line, as the stroke font puts them.
  EXPECT_EQ(v[2].substr(v[2].size() - 3), " Sm");
  EXPECT_EQ(v[3].substr(v[3].size() - 3), " Sl");
  // Counted from the end, because the number of strokes in the letter is not fixed here.
  EXPECT_EQ(v[v.size() - 2], "/Slrgb {1.000 0.000 0.000} def");
  EXPECT_EQ(v.back(), "1 2 3 4 Sln");
  // The prolog defines the text procedures, so the search starts only after the background fill.
  EXPECT_EQ(text().find("Stxt", text().find(" Sbgfill\r\n")), std::string::npos);
}

// ---- the trailer and the interpreter ------------------------------------------------------------

TEST_F(PsExport, TrailerOnceAtTheEndRecordOrAtTheEndOfOutput) {
  for (bool end : {true, false}) {
    graph(false, nullptr, end);
    const std::string t = text();
    // The trailer is 12 + 7 = 19 bytes and must be the very end of the file.
    EXPECT_EQ(t.size() - t.rfind("S showpage\r\n%%EOF\r\n"), 19u);
    // The first and the last find agree only if there is a single end mark, so the end record and
    // the end of output do not both write one.
    EXPECT_EQ(t.find("%%EOF"), t.rfind("%%EOF"));
    close(fd);
    fd = -1;
  }
  // Output without a page record writes nothing.
  open(false);
  (void)gdev_end(ctx);
  EXPECT_EQ(text(), "");
}

// A graph with every primitive.
void every_primitive() {
  // Draws into the built-in context, which the fixture's ctx points to unless a test changes it,
  // so the function can be handed to graph() without a capture.
  GraphContext *c = &gph_builtin;
  const int32_t dash[] = {0, 600, 900};
  export_pens(c, 255, 0, 0);
  (void)gph_set_textrgb(c, 0, 0, 0), (void)gph_text_change(c);
  (void)gph_rect(c, 8000, 5333, 16000, 10666);
  (void)gph_line(c, 0, 0, 32000, 21333);
  (void)gph_moveto(c, 100, 100), (void)gph_lineto(c, 2000, 3000), (void)gph_rlineto(c, 500, 0);
  (void)gph_set_symbolsize(c, 300);
  // One marker of each code, 1000 units apart in a single row.
  for (int code = 0; code <= 18; ++code) (void)gph_set_symbol(c, code), (void)gph_point(c, 1000 * code, 15000);
  (void)gph_cpoint(c);
  (void)gph_point_sized(c, 3000, 3000, 500);
  (void)gph_moveto(c, 20000, 2000), (void)gph_poly_begin(c), (void)gph_lineto(c, 25000, 2000);
  (void)gph_lineto(c, 22000, 5000), (void)gph_poly_end(c);
  (void)gph_pieslice(c, 26000, 15000, 2000, 30, 120);
  (void)gph_pieslice(c, 29000, 15000, 1000, 0, 360);
  (void)gph_set_texthalign(c, 1), (void)gph_set_textangle(c, 300), (void)gph_text_change(c);
  (void)gph_text(c, 16000, 18000, "Graph (1) \\ \xE9");
  (void)gph_ctext(c, "more");
  (void)gph_set_linedash(c, 2, dash), (void)gph_pen_change(c);
  (void)gph_line(c, 0, 20000, 32000, 20000);
}

TEST_F(PsExport, TheInterpreterReadsPostScriptAndEps) {
  if (!have_tool("gs")) GTEST_SKIP() << "no PostScript interpreter";
  for (bool eps : {false, true}) {
    graph(eps, every_primitive);
    // The nullpage device runs the whole program without producing an image, and the empty input
    // keeps the interpreter from waiting at a prompt.
    const std::string cmd = "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage " + path +
                            " >" + dir + "/gs.out 2>&1 </dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << test_read_file(dir + "/gs.out");
    // With -q a file read without trouble prints nothing, so even a warning fails the test.
    EXPECT_EQ(test_read_file(dir + "/gs.out"), "");
    close(fd);
    fd = -1;
  }
}

TEST_F(PsExport, TheEpsShowsItsRectangleWhereTheGraphPutsIt) {
  if (!have_tool("gs") || !have_pil()) GTEST_SKIP() << "no interpreter or no PIL";
  graph(true, [] {
    export_pens(&gph_builtin, 255, 0, 0);
    (void)gph_rect(&gph_builtin, 8000, 5333, 16000, 10666);
  });
  const std::string png = dir + "/g.png";
  // -dEPSCrop makes the page the size of the bounding box, and 72 dots an inch make one pixel of
  // each point, so points can be compared with pixels directly.
  const std::string cmd = "gs -q -dSAFER -dNOPAUSE -dBATCH -dEPSCrop -sDEVICE=png16m -r72 -sOutputFile=" +
                          png + " " + path + " >/dev/null 2>&1 </dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The rectangle 8000..16000 by 5333..10666 of 32000 by 21333 units is
  // 108..216 by 72..144 points from the lower left: rows 144..216 from the
  // top, its outline drawn over the edge pixels.
  const std::string out = run_python(
      "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
      "print(im.size)\n"
      "red = [(x, y) for y in range(im.size[1]) for x in range(im.size[0]) "
      "if im.getpixel((x, y)) == (255, 0, 0)]\n"
      "print(min(p[0] for p in red), max(p[0] for p in red), min(p[1] for p in red), "
      "max(p[1] for p in red))\n",
      png);
  int w = 0, h = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  // Without any red pixel min() raises an error after the size has been printed; sscanf then fills
  // two of the six numbers and the test stops here.
  ASSERT_EQ(std::sscanf(out.c_str(), "(%d, %d)\n%d %d %d %d", &w, &h, &x0, &x1, &y0, &y1), 6) << out;
  EXPECT_EQ(w, 432);
  EXPECT_EQ(h, 288);
  EXPECT_NEAR(x0, 108, 1);
  // The rectangle ends at 216 points, so its last pixel is 215. The tolerance of 1 allows for the
  // black outline over the edge.
  EXPECT_NEAR(x1, 215, 1);
  EXPECT_NEAR(y0, 144, 1);
  EXPECT_NEAR(y1, 215, 1);
}

// ---- the write check -------------------------------------------------------------------------------

TEST_F(PsExport, AFullDiskFailsTheWriterAndThePrintIsGivenUp) {
  // Opening this device works, but writing to it fails for lack of space, so the error arises in
  // the middle of the output.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  // Does the work of open() with another descriptor. fd stays at -1, so the test closes full
  // itself.
  ps = PsDevice{};
  ps.ctx = ctx;
  ps.fd = full;
  ps_load_settings(&ps);
  gdev_set(ps_device, &ps, ctx);
  gdev_begin(ctx);
  (void)gph_page_begin(ctx, 6, 4, 32000, 32000, 255, 255, 255, 0, 1);
  every_primitive();
  (void)gph_page_end(ctx);
  (void)gdev_end(ctx);
  close(full);
  // The failure is kept in two places: in the writer's record and in the global state of the file
  // layer.
  EXPECT_TRUE(ps.failed);
  EXPECT_TRUE(file_write_failed());
  // A new output starts with the check cleared.
  open(false);
  EXPECT_FALSE(ps.failed);
  EXPECT_FALSE(file_write_failed());
  // Printing to a file that cannot be written: given up, nothing said to
  // have printed.
  char name[] = "/dev/full";
  ctx->output_name = name;
  // Beginning and rewinding return false when they succeed. The records are then replayed to the
  // device, and the failure is reported only by gph_print_end, which returns true.
  ASSERT_FALSE(gph_print_begin(ctx, true));
  ASSERT_FALSE(gph_stream_rewind(&ctx->stream));
  gdev_begin(ctx);
  (void)gph_decode_all(ctx, &ctx->stream);
  (void)gdev_end(ctx);
  EXPECT_TRUE(gph_print_end(ctx, false));
  // name is a local array while the context is global, so the pointer must not stay in it after
  // the test.
  ctx->output_name = nullptr;
}

// ---- the EPS preview ---------------------------------------------------------------------------------

class EpsPreview : public PsExport {
 protected:
  void SetUp() override {
    PsExport::SetUp();
    // Set after the base class, whose SetUp switches graphics off; the preview needs a window with
    // a back buffer.
    graphics = 1;
    gph_menu_ids_clear();
  }
  void TearDown() override {
    // The window goes first, while graphics is still on and before the base class restores the
    // rest.
    gph_window_close(nullptr);
    PsExport::TearDown();
  }
};

TEST_F(EpsPreview, HeaderPostScriptAndTiff) {
  // A back buffer for the graph: an off-screen window of 600 by 400, drawn.
  GraphContext *c = export_window(600, 400, 6, 4, [](GraphContext *) {});
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->backbuffer, nullptr);
  EXPECT_EQ(c->dev_rect[2], 600);
  // The EPS of the graph without and with the preview flag.
  GraphContext *saved = ctx;
  // graph() writes from whatever ctx points to, so the window's context is put there for this one
  // graph. The fixture's own comes back afterwards, since TearDown closes the stream of ctx.
  ctx = c;
  graph(true, every_primitive, true, [](PsDevice *p) { p->preview = 0; });
  ctx = saved;
  close(fd);
  fd = -1;
  const std::string plain = test_read_file(path);
  // With the flag off the call returns 691 and leaves the file as it was.
  EXPECT_EQ(eps_add_preview(c, &ps, path.c_str()), 691);
  EXPECT_EQ(test_read_file(path), plain);
  ps.preview = 1;
  ASSERT_EQ(eps_add_preview(c, &ps, path.c_str()), 0);
  const std::string t = test_read_file(path);
  // The result is a 32-byte header, the unchanged PostScript and the TIFF, in that order.
  ASSERT_GT(t.size(), 32u + plain.size());
  EXPECT_EQ(t.substr(0, 4), "\xC5\xD0\xD3\xC6");
  // Reads the header's numbers, which are stored least significant byte first, unlike those in the
  // TIFF files checked with be32.
  auto le = [&](size_t at) {
    return (uint32_t)(uint8_t)t[at] | (uint32_t)(uint8_t)t[at + 1] << 8 |
           (uint32_t)(uint8_t)t[at + 2] << 16 | (uint32_t)(uint8_t)t[at + 3] << 24;
  };
  // Pairs of start and length: the PostScript begins right after the header, the metafile has 0
  // and 0 because there is none, and the TIFF takes all that remains.
  EXPECT_EQ(le(4), 32u);
  EXPECT_EQ(le(8), plain.size());
  EXPECT_EQ(le(12), 0u);
  EXPECT_EQ(le(16), 0u);
  EXPECT_EQ(le(20), 32u + plain.size());
  EXPECT_EQ(le(24), t.size() - 32 - plain.size());
  // 0xFFFF in the checksum field means that no checksum is given.
  EXPECT_EQ(t.substr(28, 4), std::string("\xFF\xFF\0\0", 4));
  EXPECT_EQ(t.substr(32, plain.size()), plain);
  if (have_pil()) {
    const std::string tif = dir + "/preview.tif";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Python opens the file.
    std::ofstream(tif, std::ios::binary) << t.substr(32 + plain.size());
    // The preview has the size of the EPS in points, 6 * 72 by 4 * 72, and not the window's 600 by
    // 400 pixels.
    EXPECT_EQ(run_python("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                     "print(im.size, im.mode)\n",
                     tif),
              "(432, 288) P\n");
  }
}

}  // namespace
