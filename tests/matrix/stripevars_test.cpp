// Stripes and variable lists: elements made from a parsed list keep each
// element's operators and the constant; names resolve to variables exactly
// from version 8 on, by abbreviation before, and a full list is refused.
#include <gtest/gtest.h>

#include <string>

#include "core/data_fixture.h"
#include "engine/core/variables.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstripe.h"
#include "engine/session/settings.h"
#include "support/recorder.h"

namespace {

class StripeVars : public DataArea {
 protected:
  int32_t saved_version = version;
  void SetUp() override {
    DataArea::SetUp();
    ASSERT_EQ(var_add("xlong", TYPE_FLOAT), 0);
    ASSERT_EQ(var_add("y", TYPE_FLOAT), 0);
    parsed_varlist = ParsedVarlist{};
  }
  void TearDown() override {
    version = saved_version;
    parsed_varlist = ParsedVarlist{};
    DataArea::TearDown();
  }
  static tsop op_of(const char *text) {
    tsop op;
    EXPECT_EQ(tsop_parse(&op, text), 0);
    return op;
  }
};

TEST_F(StripeVars, FromAParsedListWithConstant) {
  ASSERT_EQ(varlist_append_var(1), 0);
  ASSERT_EQ(varlist_append_var(2), 0);
  tsop l2 = op_of("L2."), d = op_of("D.");
  ASSERT_EQ(varlist_set_tsop(&l2, 0), 0);
  ASSERT_EQ(varlist_set_tsop(&d, 1), 0);
  StripeElement s[3];
  stripe_from_varlist(s, "", 0, 2, true);
  EXPECT_STREQ(s[0].op, "L2");
  EXPECT_STREQ(s[0].name, "xlong");
  EXPECT_STREQ(s[1].op, "D");
  EXPECT_STREQ(s[1].name, "y");
  EXPECT_STREQ(s[2].op, "");
  EXPECT_STREQ(s[2].name, "_cons");
  // And back: the operators come with the variables, _cons leaves 0.
  parsed_varlist = ParsedVarlist{};
  bool any = false;
  ASSERT_EQ(stripe_to_varlist(s, 3, false, &any), 0);
  EXPECT_TRUE(any);
  ASSERT_EQ(parsed_varlist.count, 3);
  EXPECT_EQ(varlist_var(0), 1);
  EXPECT_EQ(tsop_text(ts_opvar(1), false), std::string("D"));
  EXPECT_EQ(parsed_varlist.vars[2], 0);
}

TEST_F(StripeVars, NamesResolveByVersion) {
  StripeElement s[1];
  ASSERT_EQ(stripe_parse_name("xl", &s[0], true, false), 0);
  version = 800;
  {
    OutputRecorder rec;
    EXPECT_EQ(stripe_to_varlist(s, 1, false, nullptr), 111);
    EXPECT_NE(rec.all().find("variable xl not found"), std::string::npos);
  }
  version = 700;
  ASSERT_EQ(stripe_to_varlist(s, 1, false, nullptr), 0);
  EXPECT_EQ(parsed_varlist.vars[0], 1);
  parsed_varlist.count = maxvar - 1;
  OutputRecorder rec;
  EXPECT_EQ(stripe_to_varlist(s, 1, false, nullptr), 103);
}

}  // namespace
