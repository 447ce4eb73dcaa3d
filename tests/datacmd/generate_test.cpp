// What no do-file reaches: replace when the record has no room to widen a
// variable (the promotion is refused, the loop goes on and stores what the
// old type holds, its notes follow and the code is 903), and the group
// header of the by prefix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/datacmd/retype.h"
#include "engine/interp/byprefix.h"
#include "tests/interp/programs_fixture.h"

namespace {

class DataCmd : public ProgramsDataTest {
 protected:
  void SetUp() override {
    ProgramsDataTest::SetUp();
    ASSERT_EQ(exec("set obs 3"), 0);
  }
  void TearDown() override {
    ProgramsDataTest::TearDown();
    maxlrecl = 12 * maxvar;
    by_state = ByState{};
  }
  // A string variable that fills the record up to one byte short of its
  // width, and a record that may not grow.
  void fill_record() {
    const int free_bytes = dataset.width - data_width_used() - 1;
    ASSERT_GT(free_bytes, 0);
    ASSERT_LE(free_bytes, TYPE_STR_MAX);
    ASSERT_EQ(exec("generate str" + std::to_string(free_bytes) + " filler = \"\""), 0);
    maxlrecl = dataset.width;
  }
};

TEST_F(DataCmd, RefusedPromotionKeepsTheTypeCountsAndReturns903) {
  struct Case {
    const char *make;     // the variable, made before the record is filled
    const char *replace;
    const char *notes;
    const char *type;     // its storage type afterwards
    const char *values;   // displayed afterwards
  };
  const Case cases[] = {
      {"generate int v = 10", "replace v = 2.5 in 1/2",
       "(2 real changes made)\n(2 values truncated because of storage type)\n", "int",
       "display v[1] v[2] v[3]"},
      {"generate byte v = 1", "replace v = 100000",
       "(3 real changes made, 3 to missing)\n"
       "(3 values changed to missing because of storage type)\n",
       "byte", "display v[1] v[2] v[3]"},
      {"generate str2 v = \"ab\"", "replace v = \"abcdef\" in 1",
       "(1 real change made)\n(1 value truncated because of storage type)\n", "str2",
       "display v[1] v[2]"},
  };
  const char *shown[] = {"2210\n", "...\n", "abab\n"};
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case &c = cases[k];
    var_table.count = 0;  // a fresh variable list for each case
    maxlrecl = 12 * maxvar;
    ASSERT_EQ(exec(c.make), 0) << c.make;
    fill_record();
    const int v = 1;
    OutputRecorder rec;
    EXPECT_EQ(exec(c.replace), 903) << c.replace;
    const std::string out = rec.all();
    EXPECT_PRED2(contains, out, c.notes) << c.replace;
    EXPECT_FALSE(contains(out, "v was")) << c.replace;  // no type change reported
    // The store's reason for the refusal comes first, once.
    const size_t why = out.find("width shortage");
    EXPECT_LT(why, out.find(c.notes)) << c.replace;
    EXPECT_EQ(out.find("width shortage", why + 1), std::string::npos) << c.replace;
    EXPECT_STREQ(type_name(var_table.types[v - 1]), c.type) << c.replace;
    rec.clear();
    EXPECT_EQ(exec(c.values), 0);
    EXPECT_EQ(rec.all(), shown[k]) << c.replace;
  }
}

TEST_F(DataCmd, GroupHeaderShowsFormattedTrimmedValues) {
  ASSERT_EQ(exec("generate g = 1.5"), 0);
  ASSERT_EQ(exec("generate str5 s = \" ab \""), 0);
  snprintf(var_table.formats[0], VAR_FORMAT_SIZE, "%%9.2f");
  by_state.nvars = 2;
  by_state.vars[0] = 1;
  by_state.vars[1] = 2;
  OutputRecorder rec;
  by_header(2);
  EXPECT_EQ(rec.all(), "\n{hline}\n-> g = 1.50, s = ab\n");
  EXPECT_TRUE(by_same_group(1, 3));
  EXPECT_FALSE(by_same_group(3, 4));  // past the last observation
  data_putnum(1, 3, 2.5);
  EXPECT_FALSE(by_same_group(1, 3));
}

// Values no expression delivers (the evaluator turns them into "."), and
// magnitudes far outside every integer type, each judged before any
// conversion to an integer.  +inf lies above "." and counts as missing.
TEST(TypeNeededFor, NonFiniteAndHugeValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int type;
    double x;
    int needed;
  };
  const Case cases[] = {
      {TYPE_BYTE, inf, TYPE_BYTE},            {TYPE_LONG, -inf, TYPE_DOUBLE},
      {TYPE_INT, nan, TYPE_INT},              {TYPE_BYTE, 1e300, TYPE_DOUBLE},
      {TYPE_INT, -1e19, TYPE_DOUBLE},         {TYPE_LONG, 9.3e18, TYPE_DOUBLE},
      {TYPE_BYTE, 2147483648.0, TYPE_DOUBLE}, {TYPE_BYTE, 2147483620.0, TYPE_LONG},
      {TYPE_BYTE, 2147483621.0, TYPE_DOUBLE}, {TYPE_LONG, 1e-300, TYPE_DOUBLE},
      {TYPE_BYTE, -0.5, TYPE_FLOAT},          {TYPE_FLOAT, 1e300, TYPE_FLOAT},
      {TYPE_BYTE, missing_z, TYPE_BYTE},      {TYPE_BYTE, -0.0, TYPE_BYTE},
  };
  for (const Case &c : cases)
    EXPECT_EQ(type_needed_for(c.type, c.x), c.needed) << c.type << " " << c.x;
}

// bysort on data its sort does not move (a single observation, which the
// sort leaves without a sort order) still runs the command.
class BySort : public ProgramsDataTest {};

TEST_F(BySort, RunsWhereTheSortMovesNothing) {
  ASSERT_EQ(exec("set obs 1"), 0);
  ASSERT_EQ(exec("generate g = 7"), 0);
  OutputRecorder rec;
  EXPECT_EQ(exec("bysort g: replace g = 8"), 0);
  EXPECT_EQ(rec.all(), "(1 real change made)\n");
  EXPECT_EQ(data_getnum(1, 1), 8);
  EXPECT_EQ(exec("bysort g: generate n = _N"), 0);
  EXPECT_EQ(data_getnum(2, 1), 1);
}

}  // namespace
