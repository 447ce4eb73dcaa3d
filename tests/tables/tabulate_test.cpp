// The matrices of tabulate (no command lists them yet): matcell, matrow and
// matcol hold the counts and the values in display order, one-way and
// two-way, with the sort order of the one-way table followed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_fixture.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matstore.h"
#include "engine/session/startup.h"
#include "engine/tables/tabulate.h"
#include "support/recorder.h"

namespace {

struct TabMatrices : DataArea {
  std::string line;
  void SetUp() override {
    DataArea::SetUp();
    ASSERT_FALSE(achar_init(nullptr));
    ASSERT_EQ(add(TYPE_DOUBLE, "x"), 0);
    ASSERT_EQ(add(TYPE_BYTE, "y"), 0);
    ASSERT_EQ(data_growobs(6), 0);
    dataset.N = 6;
    // x takes 1 twice, 2 once and 3 three times. The counts all differ, so the sorted order has no
    // ties to settle.
    const double xs[] = {3, 1, 3, 2, 3, 1}, ys[] = {7, 5, 5, 7, 7, 7};
    for (int i = 1; i <= 6; ++i) {
      data_putnum(1, i, xs[i - 1]);
      data_putnum(2, i, ys[i - 1]);
    }
  }
  void TearDown() override {
    cmd_reset_state_noby();
    achar_free();
    DataArea::TearDown();
  }
  // Calls the command function directly, so tail is what would follow the command name. The
  // observation range is set after the reset and must cover the six rows. Returns the command's
  // code, 0 on success.
  int run(const char *tail) {
    cmd_reset_state();
    obs_range.first = obs_range.group_first = 1;
    obs_range.last = obs_range.group_last = 6;
    line = tail;
    tok_set(line.c_str());
    return tabulate_cmd();
  }
  // Reads a matrix row by row. The matrix type is set beforehand because mat_open takes no type. A
  // missing matrix or a wrong shape gives an empty vector, so the caller's comparison fails and
  // nothing is read out of bounds.
  static std::vector<double> elements(const char *name, int rows, int cols) {
    mat_cur_type = MAT_USER_TYPE;
    MatrixView v;
    mat_open(name, &v);
    EXPECT_EQ(v.rows, rows);
    EXPECT_EQ(v.cols, cols);
    std::vector<double> out;
    if (!v.el || v.rows != rows || v.cols != cols) return out;
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j) out.push_back(mat_el(&v, i, j));
    return out;
  }
};

TEST_F(TabMatrices, OneWayInDisplayOrder) {
  OutputRecorder rec;
  ASSERT_EQ(run("x, matcell(F) matrow(V)"), 0);
  EXPECT_EQ(elements("F", 3, 1), (std::vector<double>{2, 1, 3}));
  EXPECT_EQ(elements("V", 3, 1), (std::vector<double>{1, 2, 3}));
  // Sorting puts the largest count first, and matrow must move along with matcell: 3 occurs 3
  // times, 1 twice, 2 once.
  ASSERT_EQ(run("x, sort matcell(F) matrow(V)"), 0);
  EXPECT_EQ(elements("F", 3, 1), (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(elements("V", 3, 1), (std::vector<double>{3, 1, 2}));
}

TEST_F(TabMatrices, TwoWayCellsRowsAndColumns) {
  OutputRecorder rec;
  ASSERT_EQ(run("x y, matcell(F) matrow(R) matcol(C)"), 0);
  // Rows are x = 1, 2, 3 and columns y = 5, 7. The pair (2, 5) never occurs and must still be
  // stored, as 0.
  EXPECT_EQ(elements("F", 3, 2), (std::vector<double>{1, 1, 0, 1, 1, 2}));
  EXPECT_EQ(elements("R", 3, 1), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(elements("C", 1, 2), (std::vector<double>{5, 7}));
}

}  // namespace
