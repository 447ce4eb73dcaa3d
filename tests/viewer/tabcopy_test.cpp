// Selection tests of a pane and the column analysis of table copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/output/pane.h"
#include "viewer/tabcopy.h"

namespace {

// Arguments go line before column, while pane_cell_selected takes the column first. The end may
// lie before the anchor, as in a selection dragged backwards.
OutputPane selected(int l1, int c1, int l2, int c2) {
  OutputPane p;
  pane_init(&p);
  p.sel.active = 1;
  p.sel.anchor_line = l1;
  p.sel.anchor_col = c1;
  p.sel.end_line = l2;
  p.sel.end_col = c2;
  return p;
}

// The lines as cells with the bar option.
std::vector<std::string> cells(const std::vector<std::string> &lines, int bars) {
  // One mask gathers the filled columns of all the lines before the map is made, since a tab stop
  // depends on every line. The cells are then cut line by line with that shared map.
  char mask[TABLE_MASK_SIZE];
  unsigned char map[TABLE_MASK_SIZE];
  table_mask_clear(mask);
  for (auto &l : lines)
    table_mask_add(mask, reinterpret_cast<const unsigned char *>(l.data()), (int)l.size(), bars);
  table_column_map(mask, map);
  std::vector<std::string> out;
  for (auto l : lines) {
    // table_cells rewrites the line in place and returns its new length, so the loop works on a
    // copy and cuts off the leftover tail.
    int n = table_cells(map, reinterpret_cast<unsigned char *>(l.data()), (int)l.size(), bars);
    out.push_back(l.substr(0, (size_t)n));
  }
  return out;
}

}  // namespace

// Both orders of the same two corners must select the same cells. The first line counts from
// column 5 on, the last up to and including column 1, and a line between them at any column, even
// 200.
TEST(PaneSelection, LinesAndCellsInReadingOrder) {
  for (auto p : {selected(2, 5, 4, 1), selected(4, 1, 2, 5)}) {
    EXPECT_FALSE(pane_line_selected(&p, 1));
    EXPECT_TRUE(pane_line_selected(&p, 2));
    EXPECT_TRUE(pane_line_selected(&p, 4));
    EXPECT_FALSE(pane_cell_selected(&p, 4, 2));
    EXPECT_TRUE(pane_cell_selected(&p, 5, 2));
    EXPECT_TRUE(pane_cell_selected(&p, 0, 3));
    EXPECT_TRUE(pane_cell_selected(&p, 200, 3));
    EXPECT_TRUE(pane_cell_selected(&p, 1, 4));
    EXPECT_FALSE(pane_cell_selected(&p, 2, 4));
  }
  // Within one line the columns are put in order too: 7 back to 2 selects 2 to 7, both ends
  // included.
  OutputPane one = selected(3, 7, 3, 2);
  EXPECT_TRUE(pane_cell_selected(&one, 2, 3));
  EXPECT_TRUE(pane_cell_selected(&one, 7, 3));
  EXPECT_FALSE(pane_cell_selected(&one, 8, 3));
  OutputPane none = selected(0, 0, 5, 5);
  none.sel.active = 0;
  EXPECT_FALSE(pane_line_selected(&none, 1));
}

TEST(TableCopy, MaskAndColumnMap) {
  char mask[TABLE_MASK_SIZE];
  table_mask_clear(mask);
  const char *l1 = " ab  c |";
  const char *l2 = "-----+--";
  table_mask_add(mask, reinterpret_cast<const unsigned char *>(l1), 8, 1);
  table_mask_add(mask, reinterpret_cast<const unsigned char *>(l2), 8, 1);
  EXPECT_EQ(std::string(mask, 9), " ..  .   ");
  unsigned char map[TABLE_MASK_SIZE];
  table_column_map(mask, map);
  // 0 marks a column with content, 1 the first blank column after content, which becomes the tab,
  // and 2 a blank that is dropped. Columns 3 and 4 follow "ab", so they give 1 and 2; the leading
  // blank has no cell before it and gives 2.
  const unsigned char want[] = {2, 0, 0, 1, 2, 0, 1, 2, 2};
  EXPECT_EQ(memcmp(map, want, sizeof want), 0);
  // Under option 2 a bar counts as content, so adding the same line again fills column 7.
  table_mask_add(mask, reinterpret_cast<const unsigned char *>(l1), 8, 2);
  EXPECT_EQ(mask[7], '.');
}

TEST(TableCopy, BarsRulesAndAlignedCells) {
  const std::vector<std::string> t = {"  name |  value", "-------+--------", "  ab   |  12"};
  // The rule's dashes go; each cell boundary under it is a tab.
  EXPECT_EQ(cells(t, 1), (std::vector<std::string>{"name\tvalue", "\t\t", "ab\t12"}));
  EXPECT_EQ(cells(t, 3), (std::vector<std::string>{"name\tvalue", "\t\t", "ab\t12"}));
  EXPECT_EQ(cells(t, 2), (std::vector<std::string>{"name\t|\tvalue", "\t\t\t", "ab\t|\t12"}));
  // Smart removal keeps a bar that touches content; removing all drops it.
  EXPECT_EQ(cells({"a|b", "abc"}, 3), (std::vector<std::string>{"a|b", "abc"}));
  // Column 1 holds the "b" of "abc", so it is no boundary and the removed bar leaves no tab
  // behind.
  EXPECT_EQ(cells({"a|b", "abc"}, 1), (std::vector<std::string>{"ab", "abc"}));
  EXPECT_EQ(cells({"a | b", "abcde"}, 3), (std::vector<std::string>{"a  b", "abcde"}));
  // A column blank in every line is a boundary, bar or not.
  EXPECT_EQ(cells({"a|b  c"}, 3), (std::vector<std::string>{"a\tb\tc"}));
}
