// The twoway and oneway styles of the older graph command as the recording
// device sees them: titles and keys, axes of several scales, by() cells,
// connecting lines, steps and pairs, jittered and weighted copies, labels,
// band medians and splines, box plots and the quartile cross, the oneway
// bands, and a Break that leaves the page closed and posts nothing; below
// them the box-plot summaries of a variable.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gdi_fixture.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "graphics/core/gdi.h"
#include "graphics/core/gphlegacy.h"
#include "graphics/core/muldiv.h"
#include "graphics/export/gr7ranges.h"
#include "support/command.h"
#include "w/console.h"

namespace {

struct Styles : GdiGraph {
  std::vector<char> buffer;
  void SetUp() override {
    GdiGraph::SetUp();
    mem_defaults();
    ASSERT_EQ(mem_init(), 0);
  }
  void TearDown() override {
    gph_old_end(false);
    GdiGraph::TearDown();
    mem_free_data();
    mem_free_tables();
    dataset = {};
    mem_defaults();
    maxlrecl = 12 * maxvar;
  }
  int run(const std::string &command) { return run_command_line(buffer, command); }
  void data(const std::string &vars, const std::vector<std::vector<double>> &rows) {
    ASSERT_EQ(run("drop _all"), 0);
    ASSERT_EQ(run("quietly set obs " + std::to_string(rows.size())), 0);
    std::istringstream in(vars);
    std::string v;
    for (int k = 0; in >> v; ++k) {
      ASSERT_EQ(run("quietly generate double " + v + " = ."), 0);
      for (size_t i = 0; i < rows.size(); ++i) {
        char cmd[200];
        const double x = rows[i][(size_t)k];
        if (is_missing(x)) continue;
        std::snprintf(cmd, sizeof cmd, "quietly replace %s = %.17g in %zu", v.c_str(), x, i + 1);
        ASSERT_EQ(run(cmd), 0);
      }
    }
  }
  // Draws the graph; its trace.
  std::string graph(const std::string &command) {
    rec.trace.clear();
    EXPECT_EQ(run(command), 0) << command;
    EXPECT_EQ(gph_old_open, 0) << command;
    return rec.trace;
  }
  static std::vector<std::string> ops(const std::string &trace, const std::string &kind) {
    std::vector<std::string> v;
    std::istringstream in(trace);
    for (std::string l; std::getline(in, l);)
      if (l.rfind(kind + " ", 0) == 0 || l == kind) v.push_back(l);
    return v;
  }
  static size_t count(const std::string &trace, const std::string &kind) { return ops(trace, kind).size(); }
  // The texts drawn, in order: what follows "text X Y LENGTH ".
  static std::vector<std::string> texts(const std::string &trace) {
    std::vector<std::string> v;
    for (const std::string &l : ops(trace, "text")) {
      size_t at = 0;
      for (int k = 0; k < 4 && at != std::string::npos; ++k) at = l.find(' ', at) + 1;
      v.push_back(l.substr(at));
    }
    return v;
  }
  static size_t count_text(const std::string &trace, const std::string &t) {
    size_t n = 0;
    for (const std::string &s : texts(trace)) n += s == t;
    return n;
  }
  // The page position of a device point.
  static double page_col(double x) { return (x - gph_builtin.xalpha) / gph_builtin.xbeta; }
  static double page_row(double y) { return (y - gph_builtin.yalpha) / gph_builtin.ybeta; }
  static int32_t dx(double col) { return gdi_round(gdi_graph_x(&gph_builtin, col)); }
  static int32_t dy(double row) { return gdi_round(gdi_graph_y(&gph_builtin, row)); }
  static double slot(int k) { return ret_result_slots[k]; }
  // The data box the last graph posted.
  static GraphBox dbox() {
    char buf[200];
    macro_get("S_G2", buf, sizeof buf);
    GraphBox b{};
    std::sscanf(buf, "%d,%d,%d,%d,%d,%d,%d", &b.row0, &b.col0, &b.row1, &b.col1, &b.text_height,
                &b.text_width, &b.rotate);
    return b;
  }
  // The device point of data (x, y) under the posted maps.
  static std::string point_at(double x, double y, const char *kind = "point") {
    const int32_t col = (int32_t)std::trunc(slot(7) * x + slot(8));
    const int32_t row = (int32_t)std::trunc(slot(5) * y + slot(6));
    return std::string(kind) + " " + std::to_string(dx(col)) + " " + std::to_string(dy(row));
  }
};

// ---- twoway: titles, keys and axes ----------------------------------------------

TEST_F(Styles, OneSeriesHasNoKeyAndNamesItsAxes) {
  data("y x", {{1, 1}, {2, 2}, {3, 3}});
  const std::string t = graph("graph7 y x");
  const auto tx = texts(t);
  ASSERT_GE(tx.size(), 2u) << t;
  EXPECT_EQ(tx[0], "y");  // l1 comes before b2
  EXPECT_EQ(tx[1], "x");
  for (const std::string &s : tx) EXPECT_NE(s[0], ' ') << "a key text: " << s;
  // Two series draw their keys, each name after a blank.
  data("y z x", {{1, 2, 1}, {2, 3, 2}, {3, 1, 3}});
  const std::string two = graph("graph7 y z x");
  EXPECT_EQ(count_text(two, " y"), 1u) << two;
  EXPECT_EQ(count_text(two, " z"), 1u) << two;
}

TEST_F(Styles, AGivenKeyDrawsItsPenSymbolAndTextInTheLeftHalf) {
  data("y x", {{1, 1}, {2, 2}, {3, 3}});
  const std::string t = graph("graph7 y x, key1(\"a\" s(O) p(3))");
  const size_t key = t.find("text ", t.find("setting pen 3"));
  ASSERT_NE(key, std::string::npos) << t;
  const std::string between = t.substr(t.find("setting pen 3"), key - t.find("setting pen 3"));
  EXPECT_NE(between.find("setting symbol 1"), std::string::npos) << between;
  const auto points = ops(between, "point");
  ASSERT_EQ(points.size(), 1u) << between;
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(points[0].c_str(), "point %d %d", &x, &y), 2);
  EXPECT_LT(page_col(x), 16000);
  EXPECT_LT(page_row(y), 2000);  // the top strip
  const auto tx = texts(t);
  ASSERT_EQ(count_text(t, " a"), 1u) << t;
  const auto line = ops(t.substr(key), "text")[0];
  int tx0 = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "text %d", &tx0), 1);
  EXPECT_GT(page_col(tx0), page_col(x));
  EXPECT_LT(page_col(tx0), 16000);
}

TEST_F(Styles, ScalesOfTheYVariables) {
  data("y1 y2 y3 x", {{1, 20, 300, 1}, {2, 30, 100, 2}, {3, 10, 200, 3}});
  // One scale: ylabel's values are drawn.
  EXPECT_EQ(count_text(graph("graph7 y1 y2 y3 x, ylabel(123 456)"), "456"), 1u);
  // Each on its own scale: no y or r axis, ylabel ignored.
  const std::string r = graph("graph7 y1 y2 y3 x, rescale ylabel(123 456)");
  EXPECT_EQ(count_text(r, "456"), 0u) << r;
  EXPECT_EQ(count_text(r, "300"), 0u) << r;
  // rscale: the second variable on the r axis, named r1, its range widened to 0 .. 50.
  const std::string two = graph("graph7 y1 y2 x, rscale(0,50)");
  EXPECT_EQ(count_text(two, "y2"), 1u) << two;
  EXPECT_EQ(count_text(two, "50"), 1u) << two;
  EXPECT_EQ(count_text(two, "3"), 2u) << two;  // the y axis's maximum and the x axis's
}

TEST_F(Styles, ByCellsCarryLabelsOnTheOuterEdgesOnly) {
  data("y x g", {{21, 11, 1}, {28, 15, 1}, {22, 12, 2}, {27, 14, 2}, {23, 13, 3}, {25, 15, 3}});
  const std::string t = graph("graph7 y x, by(g) totals");
  EXPECT_EQ(count_text(t, "Total"), 1u) << t;
  EXPECT_EQ(count_text(t, "g==1"), 1u);
  EXPECT_EQ(count_text(t, "g==3"), 1u);
  EXPECT_EQ(count_text(t, "Graphs by g"), 1u);
  // The cells on the bottom edge of the grid label x, those on the left edge y.
  GraphBox box{0, 0, 1000, 1000, 10, 10, 0}, cell;
  int bottom = 0, left = 0;
  for (int i = 1; i <= 4; ++i) {
    int32_t edges[4];
    gbox_grid_cell(i, 4, true, &box, &cell, edges);
    bottom += edges[2], left += edges[1];
  }
  ASSERT_LT(bottom, 4);
  EXPECT_EQ(count_text(t, "11"), (size_t)bottom) << t;
  EXPECT_EQ(count_text(t, "21"), (size_t)left) << t;
  const std::string own = graph("graph7 y x, by(g) totals Rescale");
  EXPECT_EQ(count_text(own, "15"), 3u) << own;  // every cell labels its own x range: 11-15, 12-14, 13-15, 11-15
}

// ---- twoway: connections ------------------------------------------------------

TEST_F(Styles, ConnectionsDrawTheirPolylines) {
  data("y y2 x", {{1, 2, 1}, {2, 3, 2}, {3, 4, 3}, {4, 5, 1}, {5, 6, 2}});
  const struct {
    const char *options;
    size_t moves, lines;
  } cases[] = {
      {"connect(L)", 2, 3},      // 1-2-3, then 1-2
      {"connect(l)", 1, 4},
      {"connect(J)", 1, 8},      // across, then up, at each step
      {"connect(l) jitter(5)", 1, 4},
  };
  for (const auto &c : cases) {
    const std::string t = graph(std::string("graph7 y x, ") + c.options);
    EXPECT_EQ(count(t, "moveto"), c.moves) << c.options;
    EXPECT_EQ(count(t, "lineto"), c.lines) << c.options;
  }
  // Jitter is ignored with straight lines: the points stay where they are.
  const std::string plain = graph("graph7 y x, connect(l)");
  EXPECT_EQ(ops(graph("graph7 y x, connect(l) jitter(5)"), "point"), ops(plain, "point"));
  EXPECT_EQ(ops(plain, "point")[0], point_at(1, 1));
  // Steps: across at the previous row, then up to the new one.
  const std::string steps = graph("graph7 y x in 1/2, connect(J)");
  const auto to = ops(steps, "lineto");
  ASSERT_EQ(to.size(), 2u) << steps;
  const int32_t c2 = dx((int32_t)std::trunc(slot(7) * 2 + slot(8)));
  const int32_t r1 = dy((int32_t)std::trunc(slot(5) * 1 + slot(6)));
  const int32_t r2 = dy((int32_t)std::trunc(slot(5) * 2 + slot(6)));
  EXPECT_EQ(to[0], "lineto " + std::to_string(c2) + " " + std::to_string(r1));
  EXPECT_EQ(to[1], "lineto " + std::to_string(c2) + " " + std::to_string(r2));
  // A pair skips the observations whose second value is missing.
  ASSERT_EQ(run("replace y2 = . in 2/3"), 0);
  const std::string pair = graph("graph7 y y2 x, connect(||)");
  EXPECT_EQ(count(pair, "moveto"), 3u) << pair;
  EXPECT_EQ(count(pair, "lineto"), 3u);
  const std::string capped = graph("graph7 y y2 x, connect(II)");
  EXPECT_EQ(count(capped, "moveto"), 3u);
  EXPECT_EQ(count(capped, "line") - count(pair, "line"), 6u);  // two caps a pair
}

// ---- panel weights, jitter and labels -------------------------------------------

TEST_F(Styles, WeightedJitterDrawsCopiesInTheDisc) {
  const struct {
    std::vector<double> w;
    size_t copies;
  } cases[] = {
      {{1, 5, 0, -1, sys_missing}, 1 + 5},  // invalid weights remove the observation
      {{1, 82, 41, 2, 2}, 1 + 41 + 20 + 1 + 1},  // wmax / wmin reaches 82: the unit is wmax / 41
      {{1, 81, 41, 2, 2}, 1 + 81 + 41 + 2 + 2},
  };
  for (const auto &c : cases) {
    std::vector<std::vector<double>> rows;
    for (size_t i = 0; i < c.w.size(); ++i) rows.push_back({(double)i + 1, (double)i + 1, c.w[i]});
    data("y x w", rows);
    const std::string t = graph("graph7 y x [fw=w], jitter(2)");
    const auto points = ops(t, "point");
    EXPECT_EQ(points.size(), c.copies) << t;
    const GraphBox b = dbox();
    const double s = muldiv_round(b.col1 - b.col0, 2, 100);
    for (const std::string &p : points) {
      int x, y;
      ASSERT_EQ(std::sscanf(p.c_str(), "point %d %d", &x, &y), 2);
      const double col = page_col(x), row = page_row(y);
      EXPECT_GE(col, b.col0 - 1.5);
      EXPECT_LE(col, b.col1 + 1.5);
      EXPECT_GE(row, b.row0 - 1.5);
      EXPECT_LE(row, b.row1 + 1.5);
      // Nearest data point's centre.
      double best = 1e30;
      for (size_t i = 0; i < c.w.size(); ++i) {
        const double cc = std::trunc(slot(7) * (double)(i + 1) + slot(8));
        const double rr = std::trunc(slot(5) * (double)(i + 1) + slot(6));
        best = std::min(best, std::hypot(col - cc, row - rr));
      }
      EXPECT_LE(best, s + 2) << p;
    }
  }
}

TEST_F(Styles, LogScalesDropNonPositiveValues) {
  // A third y variable beside two scales keeps its own range under the r axis's log.
  data("y1 y2 y3 x", {{1, 1, 1, 1}, {2, 2, -2, 2}, {3, 3, 0, 3}, {4, 4, 4, 4}, {5, 5, 8, 5}});
  const std::string t = graph("graph7 y1 y2 y3 x, rscale(1,10) rlog");
  EXPECT_EQ(count(t, "point"), 3u + 5 + 5 + 3) << t;  // three keys, then the points
  // Weighted markers are sized by the weight: every one drawn as a sized point.
  data("y x w", {{1, 1, 1}, {2, 2, 4}, {3, 3, 0}});
  const std::string w = graph("graph7 y x [aw=w]");
  EXPECT_EQ(count(w, "point"), 2u) << w;
}

TEST_F(Styles, LabelMarkersAreCutOnlyForStringsAndLabelledValues) {
  data("y x v", {{1, 1, 12345}, {2, 2, 67890}});
  const std::string plain = graph("graph7 y x, symbol([v]) trim(2)");
  EXPECT_EQ(count_text(plain, "12345"), 1u) << plain;
  ASSERT_EQ(run("label define vl 12345 \"twelve\" 67890 \"sixty\""), 0);
  ASSERT_EQ(run("label values v vl"), 0);
  const std::string labelled = graph("graph7 y x, symbol([v]) trim(2)");
  EXPECT_EQ(count_text(labelled, "tw"), 1u) << labelled;
  EXPECT_EQ(count_text(labelled, "si"), 1u);
  const std::string numbers = graph("graph7 y x, symbol([_n])");
  EXPECT_EQ(count_text(numbers, "2"), 3u) << numbers;  // a label and both axes' maxima
}

// ---- band medians and splines ------------------------------------------------------

TEST_F(Styles, BandMediansConnectInOrderOfX) {
  // Three bands over x 0 .. 9 (bands(3)): x 0-2, 3-5, 6-9.
  data("y x", {{5, 0}, {1, 1}, {3, 2}, {4, 3}, {8, 4}, {2, 9}, {6, 6}, {7, 7}, {9, 8}});
  const std::string t = graph("graph7 y x, connect(m) bands(3)");
  // Band 1: x 0, 1, 2 → medians x 1, y 3; band 2: x 3, 4 (even: means) x 3.5, y 6;
  // band 3: x 6, 7, 8, 9 → x 7.5, y (6 + 7) / 2 = 6.5.
  const double xm[] = {1, 3.5, 7.5}, ym[] = {3, 6, 6.5};
  const auto to = ops(t, "lineto");
  const auto mv = ops(t, "moveto");
  ASSERT_EQ(mv.size(), 1u) << t;
  ASSERT_EQ(to.size(), 2u) << t;
  EXPECT_EQ(mv[0], point_at(xm[0], ym[0], "moveto"));
  EXPECT_EQ(to[0], point_at(xm[1], ym[1], "lineto"));
  EXPECT_EQ(to[1], point_at(xm[2], ym[2], "lineto"));
  // A band of one observation uses its own values.
  data("y x", {{5, 0}, {1, 1}, {7, 5}, {4, 9}, {3, 10}});
  const std::string one = graph("graph7 y x, connect(m) bands(3)");
  ASSERT_EQ(ops(one, "lineto").size(), 2u) << one;
  EXPECT_EQ(ops(one, "moveto")[0], point_at(0.5, 3, "moveto"));
  EXPECT_EQ(ops(one, "lineto")[0], point_at(5, 7, "lineto"));
  EXPECT_EQ(ops(one, "lineto")[1], point_at(9.5, 3.5, "lineto"));
  // Weighted: the weighted mean of the two values around an exact half.
  data("y x w", {{2, 0, 1}, {4, 1, 3}, {10, 2, 2}, {0, 9, 1}, {0, 10, 1}});
  const std::string w = graph("graph7 y x [fw=w], connect(m) bands(3)");
  // Band 1 weights 1, 3, 2 (half 3): x reaches 1 + 3 = 4 > 3 at x 1; y sorted 2, 4, 10 the same.
  EXPECT_EQ(ops(w, "moveto")[0], point_at(1, 4, "moveto"));
  data("y x w", {{2, 0, 1}, {4, 1, 2}, {10, 2, 3}, {0, 9, 1}, {0, 10, 1}});
  const std::string exact = graph("graph7 y x [fw=w], connect(m) bands(3)");
  // Weights 1, 2, 3 (half 3): the sum before x 2 is exactly 3: (3 × 2 + 2 × 1) / 5.
  EXPECT_EQ(ops(exact, "moveto")[0], point_at(8.0 / 5, (3 * 10 + 2 * 4) / 5.0, "moveto"));
}

// The spline through the band medians at its drawn points, against the exact
// values of tools/gr7_spline_ref.py.
TEST_F(Styles, SplineThroughTheMediansMatchesTheExactReference) {
  const char *src = std::getenv("NUVRA_TEST_SRC");
  std::ifstream in(std::string(src ? src : ".") + "/tests/graphics/gr7_spline_ref.csv");
  ASSERT_TRUE(in.good());
  std::string line;
  std::vector<std::vector<double>> rows;
  std::vector<std::pair<double, double>> curve;
  std::getline(in, line);
  while (std::getline(in, line)) {
    char kind;
    double a, b;
    ASSERT_EQ(std::sscanf(line.c_str(), "%c,%lf,%lf", &kind, &a, &b), 3) << line;
    if (kind == 'd') rows.push_back({b, a});
    else curve.emplace_back(a, b);
  }
  ASSERT_EQ(rows.size(), 40u);
  data("y x", rows);
  const std::string t = graph("graph7 y x, connect(s) bands(4) density(5)");
  std::vector<std::string> path = ops(t, "moveto");
  for (const std::string &l : ops(t, "lineto")) path.push_back(l);
  ASSERT_EQ(path.size(), curve.size()) << t;
  for (size_t i = 0; i < curve.size(); ++i)
    EXPECT_EQ(path[i].substr(path[i].find(' ')), point_at(curve[i].first, curve[i].second, "").substr(0))
        << i;
}

// ---- summaries ------------------------------------------------------------------------

TEST_F(Styles, QuartilesFencesAndAdjacentValues) {
  const struct {
    std::vector<double> values;
    double q1, md, q3, lo, hi;
  } cases[] = {
      {{1, 2, 3, 4}, 1.5, 2.5, 3.5, 1, 4},
      {{5, 1, 4, 2, 3}, 2, 3, 4, 1, 5},
      {{1, 2, 3, 4, 100}, 2, 3, 4, 1, 4},  // fences -1 and 7
      {{1, 2, 3, 4, sys_missing}, 1.5, 2.5, 3.5, 1, 4},
  };
  for (const auto &c : cases) {
    std::vector<std::vector<double>> rows;
    for (double v : c.values) rows.push_back({v});
    data("v", rows);
    ASSERT_EQ(run("generate long idx = 0"), 0);
    weight_spec = {};
    obs_range.if_given = 0;
    const int v = 1, idx = 2;
    const int32_t n = (int32_t)c.values.size();
    Gr7FiveNum five{};
    ASSERT_EQ(gr7_summarise(v, idx, 1, n, 0, false, &five), 0);
    EXPECT_EQ(five.v[1], c.q1);
    EXPECT_EQ(five.v[2], c.md);
    EXPECT_EQ(five.v[3], c.q3);
    EXPECT_EQ(five.v[0], c.lo);
    EXPECT_EQ(five.v[4], c.hi);
  }
  // One value cannot be summarised.
  data("v", {{3}, {sys_missing}});
  ASSERT_EQ(run("generate long idx = 0"), 0);
  Gr7FiveNum five{};
  ASSERT_EQ(gr7_summarise(1, 2, 1, 2, 0, false, &five), 0);
  EXPECT_TRUE(is_missing(five.v[0]));
}

TEST_F(Styles, WeightedQuartilesMatchTheExactReference) {
  // Values 1 .. 6 with weights 1, 2, 1, 3, 1, 2 (total 10): targets 2.5, 5 and 7.5.
  // 2.5: running totals 1, 3 → 2; 5: 1, 3, 4, 7 → 4; 7.5: 7, 8 → 5.
  // With weights 1, 1, 2, 1, 1, 2 (total 8): 2 is reached exactly after value 2:
  // (2 × 3 + 1 × 2) / 3; 4: exactly after value 3: (1 × 4 + 2 × 3) / 3; 6: exactly after 5: (2 × 6 + 1 × 5) / 3.
  const struct {
    std::vector<double> w;
    double q1, md, q3;
  } cases[] = {{{1, 2, 1, 3, 1, 2}, 2, 4, 5}, {{1, 1, 2, 1, 1, 2}, 8.0 / 3, 10.0 / 3, 17.0 / 3}};
  for (const auto &c : cases) {
    std::vector<std::vector<double>> rows;
    for (size_t i = 0; i < c.w.size(); ++i) rows.push_back({(double)i + 1, c.w[i]});
    data("v w", rows);
    ASSERT_EQ(run("generate long idx = 0"), 0);
    // The command's weights, as graph7's parse leaves them.
    std::string line = "v [fw=w]";
    tok_set(line.c_str());
    cmd_reset_state_noby();
    cmd_state.varlist_mode = 1;
    cmd_state.if_mode = cmd_state.in_mode = cmd_state.by_mode = cmd_state.options_mode = 0;
    cmd_state.weight_mode = 0;
    cmd_state.weight_types = WGT_FW;
    ASSERT_EQ(cmd_parse(), 0);
    Gr7FiveNum five{};
    ASSERT_EQ(gr7_summarise(1, 3, 1, 6, 0, false, &five), 0);
    EXPECT_DOUBLE_EQ(five.v[1], c.q1);
    EXPECT_DOUBLE_EQ(five.v[2], c.md);
    EXPECT_DOUBLE_EQ(five.v[3], c.q3);
    weight_spec = {};
  }
}

TEST_F(Styles, BoxPlotsAndTheQuartileCross) {
  data("y x", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {100, 5}});
  const size_t plain = count(graph("graph7 y x, twoway"), "line");
  EXPECT_EQ(count(graph("graph7 y x, twoway rbox"), "line"), plain + 6);
  // Two box plots of nine lines each; the strips they stand in add no others.
  EXPECT_EQ(count(graph("graph7 y x, twoway box"), "line"), plain + 18);
  const std::string t = graph("graph7 y x, twoway box");
  const auto lines = ops(t, "line");
  ASSERT_GE(lines.size(), 18u);
  // The last nine: the y box plot along y in the right strip; its median row is that of 3.
  const int32_t md = dy((int32_t)std::trunc(slot(5) * 3 + slot(6)));
  int x0, y0, x1, y1;
  ASSERT_EQ(std::sscanf(lines[lines.size() - 3].c_str(), "line %d %d %d %d", &x0, &y0, &x1, &y1), 4);
  EXPECT_EQ(y0, md) << lines[lines.size() - 3];
  EXPECT_EQ(y1, md);
  // A y variable missing wherever x is not gets the range -1 .. 1.
  data("y x", {{sys_missing, 1}, {2, sys_missing}, {sys_missing, 3}});
  (void)graph("graph7 y x, twoway");
  EXPECT_EQ(slot(1), -1);
  EXPECT_EQ(slot(2), 1);
}

// ---- oneway ---------------------------------------------------------------------------

TEST_F(Styles, OnewayBandsPerVariableAndGroup) {
  data("a b c g", {{1, 2, 3, 1}, {2, 2, 5, 1}, {3, 2, 1, 2}, {4, 2, 9, 3}, {5, 2, 2, 4}});
  const std::string t = graph("graph7 a b c, oneway by(g) totals");
  // 3 variables × (4 groups and the total): one line per observation per band.
  EXPECT_EQ(count(t, "line"), 3u * (5 + 5));
  size_t totals = 0;
  for (const std::string &s : texts(t)) totals += s.rfind("Total, ", 0) == 0;
  EXPECT_EQ(totals, 3u);
  EXPECT_EQ(count_text(t, "Total, c"), 1u);
  EXPECT_EQ(count_text(t, "g==4, a"), 1u);
  // A constant variable over [v, v + 1].
  const std::string b = graph("graph7 b, oneway");
  EXPECT_EQ(slot(1), 2);
  EXPECT_EQ(slot(2), 3);
  EXPECT_EQ(count_text(b, "3"), 1u);
  // Weights without jitter: (int)(w / W × 3 × N) dots each, none for a zero weight.
  data("a w", {{1, 1}, {2, 2}, {3, 0}, {4, 5}});
  const std::string w = graph("graph7 a [fw=w], oneway");
  EXPECT_EQ(count(w, "point"), (size_t)((int)(1.0 / 8 * 12) + (int)(2.0 / 8 * 12) + (int)(5.0 / 8 * 12)));
  EXPECT_EQ(count(graph("graph7 a, oneway jitter(4)"), "point"), 16u);
}

TEST_F(Styles, OnewayTextShrinksToFitASmallBand) {
  data("a", {{1}, {2}, {3}});
  const std::string big = graph("graph7 a, oneway box");
  const std::string small = graph("graph7 a, oneway box bbox(0,0,2000,32000,923,444,0)");
  auto sizes = [](const std::string &t) {
    std::vector<double> v;
    std::istringstream in(t);
    for (std::string l; std::getline(in, l);)
      if (l.rfind("setting textsize ", 0) == 0) v.push_back(std::stod(l.substr(17)));
    return v;
  };
  ASSERT_FALSE(sizes(big).empty());
  ASSERT_FALSE(sizes(small).empty());
  // The band of the small box: 2000 less the strip and the insets; its text is
  // the band height over 4.83.
  GraphBox page{0, 0, 2000, 32000, 923, 444, 0};
  gbox_cut_side(&page, 2, muldiv_round(2000, 298, 10000), nullptr, &page);
  const int32_t inset = muldiv_round(32000, 2, 100);
  const int32_t band = page.row1 - page.row0 - 2 * inset;
  const int32_t height = muldiv_round(band, 100, 483);
  EXPECT_DOUBLE_EQ(sizes(small).back(), height * 1.2 * 4 * 72 / GR7_ROWS);
  EXPECT_LT(sizes(small).back(), sizes(big).back());
  EXPECT_EQ(count(small, "line"), 3u + 9u);
}

// ---- Break ------------------------------------------------------------------------------

TEST_F(Styles, BreakClosesThePageAndPostsNothing) {
  ASSERT_EQ(run("set memory 40m"), 0);
  ASSERT_EQ(run("set obs 300000"), 0);
  ASSERT_EQ(run("generate y = mod(_n, 97)"), 0);
  ASSERT_EQ(run("generate x = mod(_n, 89)"), 0);
  const char *graphs[] = {"graph7 y x", "graph7 y x, connect(s) bands(5)", "graph7 y, oneway"};
  // A Break before the ranges are known, and one while the page is drawn:
  // the second comes from a watcher once the page is open.
  for (bool drawing : {false, true})
    for (const char *c : graphs) {
      ASSERT_EQ(run("quietly summarize y in 1/5"), 0);
      std::thread watcher;
      if (drawing) {
        watcher = std::thread([] {
          while (!std::atomic_ref<unsigned char>(gph_old_open).load()) std::this_thread::yield();
          break_pending = 1;
        });
      } else {
        break_pending = 1;
      }
      EXPECT_EQ(run(c), 1) << c << (drawing ? " while drawing" : "");
      if (watcher.joinable()) watcher.join();
      break_pending = 0;
      EXPECT_EQ(gph_old_open, 0) << c;
      EXPECT_EQ(rret_find("ymin"), 0) << c;
      EXPECT_EQ(rret_find("xmin"), 0) << c;
      EXPECT_NE(rret_find("N"), 0) << c;
    }
}

}  // namespace
