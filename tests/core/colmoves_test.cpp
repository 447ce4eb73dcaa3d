// Variable columns: moves rotate every record's bytes and renumber the sort
// list and the variable list; ordering moves a repeated variable once; drops
// by markers keep the unmarked variables' cells.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/core/cells.h"
#include "engine/core/colmoves.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/core/sortlist.h"
#include "engine/core/variables.h"

namespace {

constexpr int kObs = 4;

class Columns : public DataArea {
 protected:
  // Variables of the given types named v1, v2, ...; cell (v, i) holds
  // 10 * i + v, or that number as text.
  static void fill(const std::vector<int> &types) {
    for (size_t j = 0; j < types.size(); ++j) {
      std::string name = "v" + std::to_string(j + 1);
      ASSERT_EQ(var_add(name.c_str(), types[j]), 0);
    }
    dataset.N = kObs;
    for (int i = 1; i <= kObs; ++i)
      for (int v = 1; v <= var_table.count; ++v) put(v, i, cell_value(v, i));
  }
  static int cell_value(int v, int i) { return 10 * i + v; }
  static void put(int v, int i, int x) {
    if (type_is_str(var_table.types[v - 1]))
      data_putstrz(v, i, std::to_string(x).c_str());
    else
      data_putnum(v, i, x);
  }
  static std::string get(int v, int i) {
    char buf[TYPE_STR_MAX + 1];
    if (type_is_str(var_table.types[v - 1])) return data_getstr(v, i, buf);
    return std::to_string((int)data_getnum(v, i));
  }
  // Every cell of the variable now at v still holds what old variable old put there.
  static void expect_cells(int v, int old) {
    for (int i = 1; i <= dataset.N; ++i)
      EXPECT_EQ(get(v, i), std::to_string(cell_value(old, i))) << "var " << v << " obs " << i;
  }
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int v = 1; v <= var_table.count; ++v) out.push_back(var_table.names[v - 1]);
    return out;
  }
  static std::vector<unsigned char> record(int i) {
    unsigned char *p = data_cellptr(1, i);
    return {p, p + data_width_used()};
  }
  // Markers into the scratch observation, counted in N as callers do.
  static void mark(const std::vector<int> &marks) {
    ++dataset.N;
    for (int v = 1; v <= (int)marks.size(); ++v) put(v, dataset.N, marks[v - 1]);
  }
  using Names = std::vector<std::string>;
};

TEST_F(Columns, MovingTheFirstOfThreeToTheEndRotatesEveryRecord) {
  fill({TYPE_BYTE, TYPE_INT, TYPE_DOUBLE});
  var_table.sort_list[0] = 1;
  var_table.sort_list[1] = 2;
  var_table.sort_list[2] = 0;
  std::vector<std::vector<unsigned char>> before;
  for (int i = 1; i <= kObs; ++i) before.push_back(record(i));
  ASSERT_FALSE(var_move(1, 3, false));
  EXPECT_EQ(names(), (Names{"v2", "v3", "v1"}));
  EXPECT_EQ(var_table.offsets[0], 0);
  EXPECT_EQ(var_table.offsets[1], 2);
  EXPECT_EQ(var_table.offsets[2], 10);
  EXPECT_EQ(var_table.types[2], TYPE_BYTE);
  for (int i = 1; i <= kObs; ++i) {
    const std::vector<unsigned char> &old = before[i - 1];
    std::vector<unsigned char> rotated(old.begin() + 1, old.end());
    rotated.push_back(old[0]);
    EXPECT_EQ(record(i), rotated) << "obs " << i;
  }
  EXPECT_EQ(var_table.sort_list[0], 3);
  EXPECT_EQ(var_table.sort_list[1], 1);
  EXPECT_EQ(var_table.sort_list[2], 0);
  EXPECT_TRUE(dataset.vars_changed);
}

TEST_F(Columns, MovingBackwardsRenumbersTheVariableList) {
  fill({TYPE_BYTE, 5, TYPE_FLOAT, TYPE_INT, TYPE_LONG});
  var_table.vl_count = 3;
  const int numbers[] = {4, 2, 5};
  for (int j = 0; j < 3; ++j) {
    var_table.vl_numbers[j] = numbers[j];
    var_table.vl_pairs[j][0] = 77;
    var_table.vl_pairs[j][1] = numbers[j];
  }
  ASSERT_FALSE(var_move(4, 2, true));
  EXPECT_EQ(names(), (Names{"v1", "v4", "v2", "v3", "v5"}));
  for (int v = 1; v <= 5; ++v) expect_cells(v, std::stoi(names()[v - 1].substr(1)));
  EXPECT_EQ(var_table.vl_numbers[0], 2);
  EXPECT_EQ(var_table.vl_numbers[1], 3);
  EXPECT_EQ(var_table.vl_numbers[2], 5);
  EXPECT_EQ(var_table.vl_pairs[1][1], 3);
  EXPECT_EQ(var_table.vl_pairs[1][0], 77);
  ASSERT_FALSE(var_move(2, 2, true));  // nothing to do
  EXPECT_EQ(names(), (Names{"v1", "v4", "v2", "v3", "v5"}));
}

TEST_F(Columns, OrderListMovesARepeatedVariableOnce) {
  fill({TYPE_BYTE, TYPE_INT, TYPE_DOUBLE, 3});
  var_table.vl_count = 4;
  const int numbers[] = {3, 1, 3, 4};
  for (int j = 0; j < 4; ++j) {
    var_table.vl_numbers[j] = numbers[j];
    var_table.vl_pairs[j][0] = j;
    var_table.vl_pairs[j][1] = numbers[j];
  }
  ASSERT_FALSE(var_order_list());
  EXPECT_EQ(names(), (Names{"v3", "v1", "v4", "v2"}));
  EXPECT_EQ(var_table.vl_count, 3);
  EXPECT_EQ(var_table.vl_pairs[2][0], 3);  // the pair went with its number
  for (int v = 1; v <= 4; ++v) expect_cells(v, std::stoi(names()[v - 1].substr(1)));
}

TEST_F(Columns, EstimationSampleMarkerGoesLast) {
  fill({TYPE_BYTE, TYPE_INT});
  EXPECT_EQ(var_hide_esample(), 2);
  dataset.internal_add = true;
  ASSERT_EQ(var_add("(e)", TYPE_BYTE), 0);
  dataset.internal_add = false;
  ASSERT_FALSE(var_move(3, 1, false));
  EXPECT_EQ(var_hide_esample(), 2);
  EXPECT_EQ(names(), (Names{"v1", "v2", "(e)"}));
}

TEST_F(Columns, DropMarkedKeepsTheUnmarkedVariables) {
  fill({TYPE_BYTE, 4, TYPE_DOUBLE, TYPE_INT, TYPE_LONG});
  var_table.sort_list[0] = 0;
  mark({1, 0, 1, 1, 0});
  var_dropmarked();
  EXPECT_EQ(dataset.N, kObs);
  EXPECT_EQ(names(), (Names{"v2", "v5"}));
  EXPECT_EQ(var_table.offsets[1], 4);
  EXPECT_EQ(var_table.types[1], TYPE_LONG);
  expect_cells(1, 2);
  expect_cells(2, 5);
}

TEST_F(Columns, DropMarkedEdges) {
  struct Case {
    std::vector<int> marks;
    Names left;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, {}},
      {{0, 0, 0, 0}, {"v1", "v2", "v3", "v4"}},
      {{0, 1, 0, 1}, {"v1", "v3"}},
      {{1, 1, 0, 0}, {"v3", "v4"}},
  };
  for (const Case &c : cases) {
    TearDown();
    SetUp();
    fill({TYPE_INT, 6, TYPE_BYTE, TYPE_DOUBLE});
    mark(c.marks);
    var_dropmarked();
    EXPECT_EQ(names(), c.left);
    for (int v = 1; v <= var_table.count; ++v) expect_cells(v, std::stoi(names()[v - 1].substr(1)));
  }
}

TEST_F(Columns, DroppingOnlyTrailingVariablesMovesNoRecordByte) {
  fill({TYPE_BYTE, TYPE_DOUBLE, 7, TYPE_INT});
  std::vector<std::vector<unsigned char>> before;
  for (int i = 1; i <= kObs; ++i) before.push_back(record(i));
  mark({0, 0, 1, 1});
  var_dropmarked();
  EXPECT_EQ(var_table.count, 2);
  for (int i = 1; i <= kObs; ++i) {
    unsigned char *p = data_cellptr(1, i);
    EXPECT_EQ(std::vector<unsigned char>(p, p + before[i - 1].size()), before[i - 1]);
  }
}

TEST_F(Columns, SortListPositionsAndCuts) {
  fill({TYPE_BYTE, TYPE_BYTE, TYPE_BYTE, TYPE_BYTE});
  const int16_t keys[] = {2, 4, 1, 0};
  memcpy(var_table.sort_list, keys, sizeof keys);
  EXPECT_EQ(sortlist_pos(4), 1);
  EXPECT_EQ(sortlist_pos(3), -1);
  var_table.vl_count = 2;
  var_table.vl_numbers[0] = 3;  // not a key: no change
  var_table.vl_numbers[1] = 1;
  sortlist_forget();
  EXPECT_EQ(sortlist_pos(1), -1);
  EXPECT_EQ(sortlist_pos(4), 1);
  var_table.vl_numbers[1] = 4;
  sortlist_forget();
  EXPECT_EQ(var_table.sort_list[0], 2);
  EXPECT_EQ(var_table.sort_list[1], 0);
  sortlist_cut(-1);
  sortlist_cut(var_table.capacity + 1);
  sortlist_cut(0);
  EXPECT_EQ(var_table.sort_list[0], 0);
}

}  // namespace
