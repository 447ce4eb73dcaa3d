// The Data Editor's grid on the fake back end: metrics and column edges,
// column widths, cell texts and colours, the current-cell label, the scroll
// arithmetic over row counts up to 2^31, scroll requests and pixel scrolls,
// the key map, clicks, drags, the incremental repaint of a growing block
// and the auto-scroll timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "editors/dedit_fake.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "w/bootstrap.h"
#include "w/prefsdlg.h"

namespace {

// Drives the grid from inside an edit or browse session: a test builds a dataset with commands,
// and the steps handed to session run while the editor's state exists. view sets the font and the
// grid size, and put sets the top left corner and the current cell; where a test uses both, view
// comes first, because the column edges and row pitch that layout works with depend on it. Results
// are then read from the state, from a recording painter, or from what the two fakes logged. With
// the 13 by 7 font used in most tests a row is 20 pixels high and the row-number column ends at x
// = 70.
struct DeditGrid : DeditTest {
  // n observations of k numeric variables v1..vk (v_j = 10 * _n + j).
  void data(int n, int k) {
    // The rows must exist before the variables are generated from _n. A failed ASSERT here returns
    // from this helper only, so the calling test goes on and fails at its own checks.
    ASSERT_EQ(run("set obs " + std::to_string(n)), 0);
    // The tens carry the observation and the units the variable while k stays below 10: v2 in
    // observation 3 holds 10 * 3 + 2 = 32.
    for (int j = 1; j <= k; ++j)
      ASSERT_EQ(run("generate v" + std::to_string(j) + " = 10 * _n + " + std::to_string(j)), 0);
  }
  // The view at a size: grid font h by w, grid cx by cy.
  static void view(int h, int w, int cx, int cy) {
    // The font fields are written straight into the state and have to be set before
    // dedit_grid_sized, which derives margin, pitch and edges from them.
    s().text_height = h;
    s().char_width = w;
    dedit_grid_sized(cx, cy);
  }
  // Row and column count from the corner of the view, not from the start of the data: with top 5,
  // row 1 is the fifth row of the data. The previous corner gets the same values as the current
  // one, so no scroll is left pending from an earlier case.
  static void put(int32_t top, int32_t left, int32_t row, int32_t col) {
    s().top_row = s().prev_top_row = top;
    s().left_column = s().prev_left_column = left;
    s().current_row = row;
    s().current_column = col;
    dedit_layout(2);
  }
  // Looks for the exact text anywhere in the log, so a test that repeats a session has to empty
  // the log first or it finds calls of the earlier run.
  static bool called(const std::string &c) {
    return std::find(ui_fake().calls.begin(), ui_fake().calls.end(), c) != ui_fake().calls.end();
  }
};

// The pitch is the font height plus two margins and one pixel: 13 + 2 * 3 + 1 = 20, and 462 / 20
// gives 23 rows. The row numbers take 10 characters, 70 pixels; each column takes its characters
// plus one pixel, so v1 ends at 70 + 11 * 7 + 1 = 148. In a 640 pixel window column 7 ends at 581
// and column 8 at 652, so 7 is the last full one. The last case is one pixel too narrow for column
// 1 and gives 0.
TEST_F(DeditGrid, MetricsOverFontAndSize) {
  data(3, 2);
  const struct {
    int h, w, cx, cy;
    int margin, pitch, rows, top, e0, e1, e2, e3, last_full;
  } cases[] = {
      // v1, v2 are %9.0g with 2-letter names: 11 characters; then 10.
      {13, 7, 640, 462, 3, 20, 23, 19, 70, 148, 226, 297, 7},
      {20, 9, 1000, 300, 5, 31, 9, 30, 90, 190, 290, 381, 9},
      {8, 5, 300, 100, 3, 15, 6, 14, 50, 106, 162, 213, 4},
      {13, 7, 147, 100, 3, 20, 5, 19, 70, 148, 226, 297, 0},
  };
  ASSERT_EQ(session("edit", {[&] {
              for (const auto &c : cases) {
                SCOPED_TRACE(c.h);
                view(c.h, c.w, c.cx, c.cy);
                EXPECT_EQ(s().cell_margin, c.margin);
                EXPECT_EQ(s().row_pitch, c.pitch);
                EXPECT_EQ(s().visible_rows, c.rows);
                EXPECT_EQ(s().data_top, c.top);
                EXPECT_EQ(s().header_text_y, c.margin);
                EXPECT_EQ(s().column_edge[0], c.e0);
                EXPECT_EQ(s().column_edge[1], c.e1);
                EXPECT_EQ(s().column_edge[2], c.e2);
                EXPECT_EQ(s().column_edge[3], c.e3);
                EXPECT_EQ(s().last_full_column, c.last_full);
                // The edit box starts 36 characters in, which is the length of the label text as
                // it is shown in front of it.
                EXPECT_EQ(s().edit_box_x, 36 * c.w);
              }
            }}),
            0);
}

// A numeric or string column is two characters wider than its display format: %9.0g gives 11,
// %8.0g gives 10 and %20s gives 22. Positions behind the last variable have no format and get a
// fixed 10, however far out they are.
TEST_F(DeditGrid, ColumnWidths) {
  ASSERT_EQ(run("set obs 2"), 0);
  for (const char *v : {"abcdefgh", "labelled", "z"}) ASSERT_EQ(run(std::string("generate ") + v + " = 1"), 0);
  // The formats array counts from 0 while the positions below count from 1, so entry 2 is z, the
  // variable at position 3.
  strcpy(var_table.formats[2], "%8.0g");
  ASSERT_EQ(run("label define yn 1 \"yes\""), 0);
  ASSERT_EQ(run("label values labelled yn"), 0);
  ASSERT_EQ(run("generate str20 s = \"a\""), 0);
  ASSERT_EQ(session("edit", {[&] {
              EXPECT_EQ(dedit_position_chars(1), 11);  // %9.0g, an 8-letter name
              EXPECT_EQ(dedit_position_chars(2), 11);  // the same with a value label
              EXPECT_EQ(dedit_position_chars(3), 10);  // %8.0g, a 1-letter name
              EXPECT_EQ(dedit_position_chars(4), 22);  // %20s
              EXPECT_EQ(dedit_position_chars(5), 10);  // after the list
              EXPECT_EQ(dedit_position_chars(4000), 10);
            }}),
            0);
}

TEST_F(DeditGrid, AtMostAHundredColumnsAreLaidOutAndDrawn) {
  data(2, 120);
  ASSERT_EQ(session("edit", {[&] {
              view(13, 7, 20000, 200);
              EXPECT_EQ(s().last_full_column, 100);
              // Shows that the limit of 100 and not the window's width ended the layout: 100
              // columns of 78 pixels behind the 70 for row numbers end at 7870, far inside 20000.
              EXPECT_LT(s().column_edge[100], 20000);
              RecordingPainter p;
              dedit_paint_grid(p);
              int cells = 0;
              for (const PaintedText &t : p.texts) {
                // What remains after this test is drawn at or below the first data row and right
                // of the row numbers, so each text counted is one data cell.
                if (t.y < s().row_pitch || t.x < s().column_edge[0]) continue;  // headers, row numbers
                EXPECT_LE(t.x, s().column_edge[100]);
                ++cells;
              }
              EXPECT_EQ(cells, 100 * 2);  // two observations in each of the 100 columns
            }}),
            0);
}

TEST_F(DeditGrid, CellTextsAndColours) {
  ASSERT_EQ(run("set obs 3"), 0);
  ASSERT_EQ(run("generate double d = 123456789012"), 0);
  ASSERT_EQ(run("generate long l = 2000000000"), 0);
  ASSERT_EQ(run("generate byte b = 5"), 0);
  ASSERT_EQ(run("generate float f = 1.5"), 0);
  ASSERT_EQ(run("generate int i = 1234"), 0);
  ASSERT_EQ(run("replace i = . in 2"), 0);
  ASSERT_EQ(run("replace i = .a in 3"), 0);
  ASSERT_EQ(run("generate str8 s = \"  ab\""), 0);
  ASSERT_EQ(run("generate lab = _n"), 0);
  ASSERT_EQ(run("label define yn 1 \"yes\""), 0);
  ASSERT_EQ(run("label values lab yn"), 0);
  // The preferences hold the colours in BGR order and the painter records RGB, so they are
  // converted before the comparison.
  const uint32_t string_rgb = bgr_to_rgb(dataedit_string_color);
  const uint32_t label_rgb = bgr_to_rgb(dataedit_label_color);
  ASSERT_EQ(session("edit", {[&] {
              const struct {
                int var;
                int32_t obs;
                const char *text;
              } cases[] = {
                  {1, 1, "123456789012"}, {2, 1, "2000000000"}, {3, 1, "5"}, {4, 1, "1.5"},
                  {5, 1, "1234"},         {5, 2, "."},          {5, 3, ".a"}, {6, 1, "  ab"},
                  {7, 1, "1"},            {1, 4, ""},           {9, 1, ""},
              };
              // The text for editing is not padded and ignores value labels, so lab in observation
              // 1 gives "1" although the grid paints yes. Observation 4 and variable 9 lie outside
              // the 3 by 7 data and give an empty text.
              for (const auto &c : cases) EXPECT_EQ(dedit_cell_text(c.var, c.obs), c.text) << c.var;
              EXPECT_EQ(dedit_cell_text(1, 1), dedit_view_cell_text(1, 1));
              view(13, 7, 1400, 300);
              RecordingPainter p;
              dedit_paint_grid(p);
              const DeditColours col{};
              // Column k spans column_edge[k - 1] to column_edge[k], and the text of row r sits
              // one margin below the row's start: row 1 is looked up at y = 1 * 20 + 3 = 23. The
              // lookup yields null where nothing was painted, hence the ASSERT_NE in front of the
              // first use.
              auto cell = [&](int k, int r) { return p.text_at(r * 20 + 3, s().column_edge[k - 1], s().column_edge[k]); };
              ASSERT_NE(cell(7, 1), nullptr);
              // Painted text is right-aligned to the format width: six spaces and yes make the 9
              // of %9.0g.
              EXPECT_EQ(cell(7, 1)->text, "      yes");
              EXPECT_EQ(cell(7, 1)->fg, label_rgb);
              ASSERT_NE(cell(7, 2), nullptr);
              // The value 2 has no entry in yn and falls back to its number, but it keeps the
              // label colour, because the colour follows the variable and not the single value.
              EXPECT_EQ(cell(7, 2)->text, "        2");
              EXPECT_EQ(cell(7, 2)->fg, label_rgb);
              ASSERT_NE(cell(6, 1), nullptr);
              EXPECT_EQ(cell(6, 1)->fg, string_rgb);
              ASSERT_NE(cell(3, 2), nullptr);
              EXPECT_EQ(cell(3, 2)->fg, col.window_text);
              EXPECT_EQ(cell(5, 3)->text, "      .a");  // int: %8.0g
              // The row after the last observation shows no number and no
              // cells; the first empty column no header.
              EXPECT_EQ(p.text_at(4 * 20 + 3, 0, s().column_edge[0]), nullptr);
              EXPECT_NE(p.text_at(3 * 20 + 3, 0, s().column_edge[0]), nullptr);
              EXPECT_EQ(cell(1, 4), nullptr);
              EXPECT_EQ(p.text_at(3, s().column_edge[7], s().column_edge[8]), nullptr);
              ASSERT_NE(p.text_at(3, s().column_edge[0], s().column_edge[1]), nullptr);
              EXPECT_EQ(p.text_at(3, s().column_edge[0], s().column_edge[1])->text, "d");
              // The empty column has a name for the label of the current cell even though its
              // header is not painted.
              EXPECT_EQ(dedit_column_name(8), "var8");
              // The label of the current cell.
              put(1, 1, 3, 1);
              // The name and observation are right-aligned so that the text comes to 35 characters
              // whatever the name: 28 spaces plus 7 here, 25 plus 10 for var8[4].
              EXPECT_EQ(dedit_label_text(), std::string(28, ' ') + "d[3] = ");
              put(1, 1, 4, 8);
              EXPECT_EQ(dedit_label_text(), std::string(25, ' ') + "var8[4] = ");
              // put leaves prev_row alone. No row has the number -1, so the cell shown next cannot
              // match the previous one.
              s().prev_row = -1;
              dedit_show_current();
              // The shown label has one more space than dedit_label_text returns, 36 characters in
              // all, and so ends where the edit box begins.
              EXPECT_EQ(fake_dedit.label, std::string(25, ' ') + "var8[4] =  ");
              EXPECT_EQ(fake_dedit.edit_text, "");
              put(1, 1, 1, 1);
              s().prev_row = -1;
              dedit_show_current();
              EXPECT_EQ(fake_dedit.edit_text, "123456789012");
              EXPECT_TRUE(fake_dedit.edit_selected);
            }}),
            0);
}

// The thumb runs from 0 to 99 and maps to 1 + thumb * (rows - 1) / 99, rounded down: thumb 50 of
// 21691755 rows gives 10955432. That count is the last whose product at thumb 99 fits in 32 bits,
// 21691754 * 99 = 2147483646; one row more passes 2^31 - 1, so the product needs a wider type.
TEST_F(DeditGrid, ThumbArithmeticOverLargeRowCounts) {
  const struct {
    int32_t rows, thumb, top;
  } cases[] = {
      {1, 0, 1},
      {1, 99, 1},
      {100, 0, 1},
      {100, 1, 2},
      {100, 99, 100},
      {21691755, 99, 21691755},
      {21691755, 50, 10955432},
      {21691756, 99, 21691756},
      {2000000000, 1, 20202021},
      {2000000000, 98, 1979797979},
      {2000000000, 99, 2000000000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(dedit_thumb_to_row(c.rows, c.thumb), c.top) << c.thumb;
    // Below 100 rows several thumbs land on the same row, as 0 and 99 do with a single row, so the
    // way back is not unique. From 100 rows on it must return the same thumb. Rounding down would
    // not do: row 10955432 of 21691755 works out just under 50.
    if (c.rows >= 100) {
      EXPECT_EQ(dedit_row_to_thumb(c.rows, c.top), c.thumb);
    }
  }
  // One row leaves a span of rows - 1 = 0 to divide by, so this count has its own answer, 1, where
  // a longer list gives 0 for its first row.
  EXPECT_EQ(dedit_row_to_thumb(1, 1), 1);
  data(1, 1);
  ASSERT_EQ(session("edit", {[&] {
              // Clamping gives the thumb back, whatever the count.
              for (const auto &c : cases) {
                // The dataset has a single observation; only the count in the state is replaced,
                // which lets the clamp be tried on two billion rows without storing them.
                s().rows_shown = c.rows;
                s().top_row = c.top;
                dedit_clamp_view(2);
                EXPECT_EQ(s().vscroll_pos, c.rows == 1 ? 1 : c.rows < 100 ? s().vscroll_pos : c.thumb);
              }
              // The state goes back to the real count before the session ends, and the last
              // position sent to the scroll bar is the one checked after it.
              s().rows_shown = 1;
              s().top_row = 1;
              dedit_clamp_view(2);
              dedit_set_scroll_ranges();
            }}),
            0);
  EXPECT_EQ(fake_dedit.vpos, 1);
}

TEST_F(DeditGrid, ScrollRequests) {
  data(100, 30);
  ASSERT_EQ(session("edit", {[&] {
              view(13, 7, 640, 462);  // 23 rows; 78-pixel columns, 7 full
              // A vertical page moves 23 - 2 = 21 rows, from 1 to 22. Sideways, a page forward
              // moves 7 - 2 = 5 columns but a page back from 10 moves 6, so the two directions do
              // not mirror each other. A vertical thumb is a share of the rows, 50 giving row 51
              // of 100, while a horizontal one is the column number itself and is held at the last
              // variable: 40 becomes 30.
              const struct {
                bool vertical;
                int request, thumb;
                int32_t from, to;
              } cases[] = {
                  {true, DS_LINE_FORWARD, 0, 1, 2},   {true, DS_LINE_BACK, 0, 2, 1},
                  {true, DS_LINE_BACK, 0, 1, 1},      {true, DS_PAGE_FORWARD, 0, 1, 22},
                  {true, DS_PAGE_BACK, 0, 22, 1},     {true, DS_THUMB_TRACK, 50, 1, 51},
                  {true, DS_THUMB_POSITION, 99, 1, 100}, {true, DS_OTHER, 0, 7, 7},
                  {false, DS_LINE_FORWARD, 0, 1, 2},  {false, DS_LINE_BACK, 0, 2, 1},
                  {false, DS_PAGE_FORWARD, 0, 1, 6},  {false, DS_PAGE_BACK, 0, 10, 4},
                  {false, DS_PAGE_BACK, 0, 2, 1},     {false, DS_THUMB_TRACK, 5, 1, 5},
                  {false, DS_THUMB_POSITION, 40, 1, 30},
              };
              for (const auto &c : cases) {
                SCOPED_TRACE(std::to_string(c.vertical) + " " + std::to_string(c.request));
                if (c.vertical) put(c.from, 1, 1, 1);
                else put(1, c.from, 1, 1);
                dedit_scroll(c.vertical, c.request, c.thumb);
                EXPECT_EQ(c.vertical ? s().top_row : s().left_column, c.to);
                if (c.vertical) {
                  EXPECT_EQ(fake_dedit.vpos, dedit_row_to_thumb(100, c.to));
                } else {
                  EXPECT_EQ(fake_dedit.hpos, c.to);
                }
              }
              EXPECT_EQ(fake_dedit.hmax, 30);
              EXPECT_EQ(fake_dedit.vmax, 99);
              // One row or one column moves pixels and repaints a strip.
              put(5, 5, 1, 1);
              fake_dedit.scrolls.clear();
              fake_dedit.invalidated.clear();
              dedit_scroll(true, DS_LINE_FORWARD, 0);
              ASSERT_EQ(fake_dedit.scrolls.size(), 1u);
              // The pair is the horizontal and vertical shift. A line forward moves the picture up
              // by one pitch, and the moved area starts at y = 20 so that the header stays in
              // place.
              EXPECT_EQ(fake_dedit.scrolls[0].first, std::make_pair(0, -20));
              EXPECT_EQ(fake_dedit.scrolls[0].second.y, 20);
              EXPECT_TRUE(fake_dedit.invalidated.empty());
              dedit_scroll(true, DS_LINE_BACK, 0);
              EXPECT_EQ(fake_dedit.scrolls.back().first, std::make_pair(0, 20));
              fake_dedit.scrolls.clear();
              dedit_scroll(false, DS_LINE_FORWARD, 0);
              ASSERT_EQ(fake_dedit.scrolls.size(), 1u);
              EXPECT_EQ(fake_dedit.scrolls[0].first, std::make_pair(-78, 0));
              // The moved area starts one pixel right of the row numbers, which end at 70 and must
              // not slide along.
              EXPECT_EQ(fake_dedit.scrolls[0].second.x, 71);
              ASSERT_EQ(fake_dedit.invalidated.size(), 1u);
              // The strip to repaint runs from the right edge of the last full column to the
              // window's edge, here from 616 to 640, 24 pixels.
              EXPECT_EQ(fake_dedit.invalidated[0].x, s().column_edge[s().last_full_column]);
              EXPECT_EQ(fake_dedit.invalidated[0].cx, 640 - s().column_edge[s().last_full_column]);
              // A page repaints the data rows, a page sideways everything.
              fake_dedit.scrolls.clear();
              fake_dedit.invalidated.clear();
              dedit_scroll(true, DS_PAGE_FORWARD, 0);
              dedit_scroll(false, DS_PAGE_FORWARD, 0);
              EXPECT_TRUE(fake_dedit.scrolls.empty());
              ASSERT_EQ(fake_dedit.invalidated.size(), 2u);
              EXPECT_EQ(fake_dedit.invalidated[0].y, 20);
              // A width of -1 is how a repaint of the entire grid appears in the log, as opposed
              // to a rectangle.
              EXPECT_EQ(fake_dedit.invalidated[1].cx, -1);
            }}),
            0);
}

TEST_F(DeditGrid, Keys) {
  // The row and column are places in the window, so at an edge the corner moves and the cell's
  // place stays: down in row 23 keeps row 23 and raises top to 2. Ctrl+end puts the last cell,
  // observation 50 of variable 2, in the top left corner. Tab wraps to the next row after the last
  // variable, but with one observation it steps on to the empty column 3, where a new variable can
  // start.
  const struct {
    const char *name;
    int n, k;           // observations, variables
    bool browse;
    int32_t top, left, row, col;  // the view before
    bool shift, ctrl;
    int key;
    bool consumed;
    int32_t top2, left2, row2, col2;  // the view after
  } cases[] = {
      {"tab in the last column", 50, 2, false, 1, 1, 1, 2, false, false, DK_TAB, true, 1, 1, 2, 1},
      {"tab with one observation", 1, 2, false, 1, 1, 1, 2, false, false, DK_TAB, true, 1, 1, 1, 3},
      {"shift+tab at column 1", 50, 9, false, 1, 3, 1, 1, true, false, DK_TAB, true, 1, 2, 1, 1},
      {"page up at the top", 50, 2, false, 1, 1, 5, 1, false, false, DK_PRIOR, true, 1, 1, 1, 1},
      {"ctrl+end", 50, 2, false, 1, 1, 5, 2, false, true, DK_END, true, 50, 2, 1, 1},
      {"ctrl+home", 50, 9, false, 20, 3, 5, 2, false, true, DK_HOME, true, 1, 1, 1, 1},
      {"shift+enter at row 1", 50, 2, false, 5, 1, 1, 1, true, false, DK_ENTER, true, 4, 1, 1, 1},
      {"up at row 1", 50, 2, false, 5, 1, 1, 2, false, false, DK_UP, true, 4, 1, 1, 2},
      {"down at the last row", 50, 2, false, 1, 1, 23, 1, false, false, DK_DOWN, true, 2, 1, 23, 1},
      {"enter", 50, 2, false, 1, 1, 3, 1, false, false, DK_ENTER, true, 1, 1, 4, 1},
      {"right past the window", 50, 9, false, 1, 1, 1, 7, false, false, DK_RIGHT, true, 1, 2, 1, 7},
      {"left at column 1", 50, 9, false, 1, 4, 1, 1, false, false, DK_LEFT, true, 1, 3, 1, 1},
      {"ctrl+r before a preserve", 50, 2, false, 1, 1, 1, 1, false, true, 'R', false, 1, 1, 1, 1},
      {"ctrl+d in the browser", 50, 2, true, 1, 1, 1, 1, false, true, 'D', false, 1, 1, 1, 1},
      {"a letter", 50, 2, false, 1, 1, 1, 1, false, false, 'A', false, 1, 1, 1, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run("drop _all"), 0);
    // The count is zeroed by hand so that the next set obs starts from nothing; the second case
    // needs 1 observation after the 50 of the first.
    dataset.N = 0;
    data(c.n, c.k);
    fake_dedit = FakeDedit{};
    rec.clear();
    ASSERT_EQ(session(c.browse ? "browse" : "edit", {[&] {
                view(13, 7, 640, 462);
                put(c.top, c.left, c.row, c.col);
                s().shift_down = c.shift;
                s().ctrl_down = c.ctrl;
                bool to_box = false;
                EXPECT_EQ(dedit_frame_key(c.key, DKM_DOWN, &to_box), c.consumed);
                // A key that the frame does not use goes on to the edit box in the editor; in the
                // browser it goes nowhere.
                EXPECT_EQ(to_box, !c.consumed && !c.browse);
                EXPECT_EQ(s().top_row, c.top2);
                EXPECT_EQ(s().left_column, c.left2);
                EXPECT_EQ(s().current_row, c.row2);
                EXPECT_EQ(s().current_column, c.col2);
                // The key's release is consumed silently.
                if (c.consumed) {
                  EXPECT_TRUE(dedit_frame_key(c.key, DKM_UP, &to_box));
                }
              }}),
              0);
    // None of the keys may have run a restore or dropped observations, which covers ctrl+r and
    // ctrl+d where they are refused.
    EXPECT_EQ(rec.all().find("- restore"), std::string::npos);
    EXPECT_EQ(dataset.N, c.n);
  }
}

// State 3 is a selection of rows and state 2 one of columns; the other dimension then spans the
// whole data. The place of the click decides: x = 5 lies in the row numbers, and y = 5 lies in the
// header, where x = 160 falls between 148 and 226, column 2.
TEST_F(DeditGrid, RowAndColumnSelections) {
  data(100, 3);
  ASSERT_EQ(session("browse", {[&] {
              view(13, 7, 640, 462);
              // A click on row number 2 and a drag down four rows.
              dedit_mouse_down(5, 2 * 20 + 5, false);
              dedit_mouse_move(5, 6 * 20 + 5);
              // This is a reference to the live selection, so the checks further down see the
              // later click and the key without fetching it again.
              const EditorSelection &sel = dedit_selection();
              EXPECT_EQ(sel.state, 3);
              EXPECT_EQ(sel.first_row, 2);
              EXPECT_EQ(sel.last_row, 6);
              EXPECT_EQ(sel.first_column, 1);
              EXPECT_EQ(sel.last_column, 3);
              dedit_mouse_up();
              // A header click takes every row of the column.
              dedit_mouse_down(160, 5, false);
              EXPECT_EQ(sel.state, 2);
              EXPECT_EQ(sel.first_column, 2);
              EXPECT_EQ(sel.last_column, 2);
              EXPECT_EQ(sel.first_row, 1);
              EXPECT_EQ(sel.last_row, 100);
              // Row 90 is far below the 23 rows on screen, so membership goes by the selection's
              // range and not by what is visible.
              EXPECT_TRUE(dedit_in_selection(2, 90));
              dedit_mouse_up();
              // A key clears it.
              bool to_box;
              EXPECT_TRUE(dedit_frame_key(DK_DOWN, DKM_DOWN, &to_box));
              EXPECT_EQ(sel.state, 0);
            }}),
            0);
}

TEST_F(DeditGrid, AGrowingBlockRepaintsOnlyTheChangedCells) {
  data(100, 5);
  ASSERT_EQ(session("edit", {[&] {
              view(13, 7, 640, 462);
              auto at = [&](int col, int row) {
                return std::make_pair(s().column_edge[col - 1] + 10, row * 20 + 5);
              };
              auto [x1, y1] = at(1, 1);
              dedit_mouse_down(x1, y1, false);
              auto [x2, y2] = at(2, 2);
              dedit_mouse_move(x2, y2);
              EXPECT_EQ(dedit_selection().state, 1);
              fake_dedit.painter.clear();
              auto [x3, y3] = at(3, 3);
              dedit_mouse_move(x3, y3);
              // Growing from 2 by 2 to 3 by 3 adds 9 - 4 = 5 cells, and only those are filled.
              // Going back fills the same five, this time to take the highlight off.
              EXPECT_EQ(fake_dedit.painter.fills.size(), 5u);
              fake_dedit.painter.clear();
              dedit_mouse_move(x2, y2);  // shrinking back
              EXPECT_EQ(fake_dedit.painter.fills.size(), 5u);
              const EditorSelection &sel = dedit_selection();
              EXPECT_EQ(sel.last_column, 2);
              EXPECT_EQ(sel.last_row, 2);
              dedit_mouse_up();
            }}),
            0);
}

TEST_F(DeditGrid, DragAutoScroll) {
  data(100, 5);
  const struct {
    int below;          // pixels below the grid
    int interval;       // the timer's interval after the first tick
  } cases[] = {{60, 25}, {5, 300}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.below);
    // Without this the 25 ms start of the first case would still be in the log and fail the
    // second, which expects none.
    ui_fake().calls.clear();
    ASSERT_EQ(session("edit", {[&] {
                view(13, 7, 640, 462);
                dedit_mouse_down(100, 25, false);
                // A timer tick carries no coordinates, so the cursor's position has to be
                // available from the fake as well as in the move event.
                fake_dedit.cursor_x = 100;
                fake_dedit.cursor_y = 462 + c.below;
                dedit_mouse_move(100, 462 + c.below);
                EXPECT_TRUE(called("timer_start(300)"));
                EXPECT_EQ(called("timer_start(25)"), c.interval == 25);
                // The move outside the grid scrolls one row at once instead of waiting for the
                // timer, and picks the interval by distance: 60 pixels below gives 25 ms, 5 pixels
                // stays at 300.
                EXPECT_EQ(s().top_row, 2);
                EXPECT_EQ(dedit_selection().autoscroll_ms, c.interval);
                const int starts = ui_fake().count("timer_start");
                for (int t = 0; t < 3; ++t) dedit_autoscroll_tick();
                EXPECT_EQ(s().top_row, 5);
                // Three more ticks scroll from 2 to 5 without starting the timer again, since the
                // distance and so the interval have not changed.
                EXPECT_EQ(ui_fake().count("timer_start"), starts);
                // The selection follows the scroll down to the last row in view: 5 + 23 - 1 = 27.
                EXPECT_EQ(dedit_selection().last_row, 5 + s().visible_rows - 1);
                dedit_mouse_up();
                EXPECT_TRUE(ui_fake().count("timer_stop") >= 1);
                EXPECT_FALSE(dedit_selection().autoscroll_active);
              }}),
              0);
  }
}

}  // namespace
