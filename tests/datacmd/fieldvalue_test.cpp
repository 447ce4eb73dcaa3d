// field_to_value, which the text readers call for every field of a
// labelled variable: numbers and missing codes pass through, a label's text
// gives its value, an unknown text is added to the set under automatic (the
// handles refreshed), and otherwise the bold note names the cell.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/command_data.h"
#include "engine/core/cells.h"
#include "engine/core/objstore.h"
#include "engine/core/valuelabels.h"
#include "engine/datacmd/labelcmd.h"
#include "engine/interp/varlist.h"
#include "tests/support/recorder.h"

namespace {

struct FieldValue : CommandData {
  ValueLabelSet *handles[1] = {};
  void SetUp() override {
    CommandData::SetUp();
    ASSERT_EQ(run("set obs 3"), 0);
    ASSERT_EQ(run("generate x = 1"), 0);
    ASSERT_EQ(run("label define yn -3 \"minus\" 0 \"no\" 1 \"yes\""), 0);
    ASSERT_EQ(run("label values x yn"), 0);
    parsed_varlist.count = 1;
    parsed_varlist.vars.assign(1, 1);
    handles[0] = vlab_find("yn");
    ASSERT_NE(handles[0], nullptr);
  }
  void TearDown() override {
    parsed_varlist.count = 0;
    parsed_varlist.vars.clear();
    obj_delete_all();
    CommandData::TearDown();
  }
};

TEST_F(FieldValue, NumbersMissingCodesAndLabelTexts) {
  struct Case {
    const char *field;
    double want;
  } cases[] = {{"12", 12}, {" 2.5 ", 2.5}, {".", sys_missing}, {".b", missing_value(2)},
               {"yes", 1}, {"no  ", 0}, {"\"minus", -3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.field);
    double v = -99;
    EXPECT_EQ(field_to_value(c.field, &v, handles, 0, false, 3), 0);
    EXPECT_EQ(v, c.want);
  }
}

TEST_F(FieldValue, UnknownTextAddedUnderAutomaticElseNoted) {
  OutputRecorder rec;
  double v = 0;
  EXPECT_EQ(field_to_value("abc", &v, handles, 0, false, 3), -1);
  EXPECT_EQ(v, sys_missing);
  EXPECT_NE(rec.all().find("{bf:'abc' cannot be read as a number for x[3]}"), std::string::npos);
  EXPECT_EQ(vlab_reverse_value(vlab_find("yn"), "abc"), sys_missing);

  EXPECT_EQ(field_to_value("abc", &v, handles, 0, true, 3), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(handles[0], vlab_find("yn"));
  EXPECT_EQ(vlab_reverse_value(handles[0], "abc"), 2);
  // The refreshed handle finds the new text at once.
  EXPECT_EQ(field_to_value("abc", &v, handles, 0, false, 3), 0);
  EXPECT_EQ(v, 2);
}

TEST_F(FieldValue, NextCodeCanBeNegative) {
  ASSERT_EQ(run("label define neg -5 \"a\" -3 \"b\""), 0);
  ASSERT_EQ(run("label values x neg"), 0);
  handles[0] = vlab_find("neg");
  double v = 0;
  EXPECT_EQ(field_to_value("c", &v, handles, 0, true, 1), 0);
  EXPECT_EQ(v, -2);
}

}  // namespace
