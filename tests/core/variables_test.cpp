// The variable table's names: refused and accepted names on adding, default
// formats, lookup by exact name and abbreviation, the remembered failure of
// scratch additions, exact searches, and zero-variance removal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/session/settings.h"
#include "support/recorder.h"

namespace {

class Vars : public DataArea {
 protected:
  void TearDown() override {
    varabbrev = 1;
    DataArea::TearDown();
  }
  // A failed ASSERT returns from this helper only, so the calling test carries on after it.
  static void add(const char *name, int type) { ASSERT_EQ(var_add(name, type), 0) << name; }
};

TEST_F(Vars, RefusedNamesPrintTheirMessageAndAddNothing) {
  struct Case {
    std::string name;
    int rc;
    std::string message;
  };
  std::string long_name(33, 'v');
  // This x is what the "already defined" case runs into, and it is the one variable that the count
  // must still show after each refusal.
  add("x", TYPE_BYTE);
  const Case cases[] = {
      {"byte", 198, "byte invalid varname\n"},
      {"_n", 198, "_n invalid varname\n"},
      {"in", 198, "in invalid varname\n"},
      {"_cons", 198, "_cons invalid varname\n"},
      {long_name, 198, long_name + " invalid varname\n"},
      {"str12", 198, "str12 invalid variable name\n"},
      {"x", 110, "x already defined\n"},
      {"1x", 198, "1x invalid name\n"},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(var_add(c.name.c_str(), TYPE_DOUBLE), c.rc) << c.name;
    EXPECT_EQ(rec.all(), c.message) << c.name;
    EXPECT_EQ(var_table.count, 1) << c.name;
  }
  // The prefix "str" alone does not make a name reserved. str12 above reads as a string type, but
  // str, strx and str0 do not and are accepted.
  add("str", TYPE_BYTE);
  add("strx", TYPE_BYTE);
  add("str0", TYPE_BYTE);
  EXPECT_EQ(var_table.count, 4);
  EXPECT_STREQ(var_table.names[3], "str0");
}

TEST_F(Vars, NewVariablesGetTheDefaultFormatAndNoLabels) {
  struct Case {
    const char *name;
    int type;
    const char *format;
  };
  // A positive type is the length of a string variable. Its format is at least 9 wide, so lengths
  // 1 and 5 both give %9s while 30 gives %30s.
  const Case cases[] = {
      {"s1", 1, "%9s"},           {"s5", 5, "%9s"},           {"s30", 30, "%30s"},
      {"b", TYPE_BYTE, "%8.0g"},  {"i", TYPE_INT, "%8.0g"},   {"l", TYPE_LONG, "%12.0g"},
      {"f", TYPE_FLOAT, "%9.0g"}, {"d", TYPE_DOUBLE, "%10.0g"},
  };
  // A label left behind under a name must not come back with a new variable.
  ASSERT_NE(obj_create_copy1("d", VARLAB_OBJTYPE, 4, "old", 4), nullptr);
  dataset.vars_changed = false;
  for (const Case &c : cases) {
    add(c.name, c.type);
    int v = var_table.count;
    EXPECT_STREQ(var_table.formats[v - 1], c.format) << c.name;
    EXPECT_EQ(var_table.types[v - 1], c.type);
    EXPECT_STREQ(var_table.label_names[v - 1], "");
    char label[8];
    EXPECT_STREQ(varlab_get(v, label), "") << c.name;
  }
  EXPECT_TRUE(dataset.vars_changed);
  // Offsets add up the widths of the variables before: the third one, s30, starts after 1 byte of
  // s1 and 5 bytes of s5.
  EXPECT_EQ(var_table.offsets[2], 1 + 5);
  char fmt[VAR_FORMAT_SIZE];
  var_default_format(fmt, TYPE_OLD_LONG);
  EXPECT_STREQ(fmt, "%12.0g");
}

TEST_F(Vars, LookupByExactNameAndAbbreviation) {
  add("price", TYPE_DOUBLE);
  add("pr", TYPE_DOUBLE);
  add("mpg", TYPE_INT);
  struct Case {
    const char *name;
    int mode;
    bool no_abbrev;
    int result;
    const char *message;
  };
  // The variables are numbered price 1, pr 2 and mpg 3. A positive result is a variable's number,
  // or 4, the next free one, for a name that is new. A negative result is an error code. An exact
  // match comes before abbreviations, so "pr" is 2 although it also begins price, while "p" fits
  // both and is refused.
  const Case cases[] = {
      {"pr", VAR_EXISTING, false, 2, ""},
      {"pri", VAR_EXISTING, false, 1, ""},
      {"price", VAR_EXISTING, true, 1, ""},
      {"p", VAR_EXISTING, false, -111, "p ambiguous abbreviation\n"},
      {"q", VAR_EXISTING, false, -111, "variable q not found\n"},
      {"pri", VAR_EXISTING, true, -111, "variable pri not found\n"},
      {"q", VAR_EXISTING + VAR_NEW_OK, false, 4, ""},
      {"m", VAR_EXISTING + VAR_NEW_OK, false, 3, ""},
      {"q", VAR_MUST_BE_NEW, false, 4, ""},
      {"mpg", VAR_MUST_BE_NEW, false, -110, "mpg already defined\n"},
      {"mpg", VAR_MUST_BE_NEW + VAR_NEW_OK, false, 3, ""},
      {"m", VAR_MUST_BE_NEW, false, 4, ""},  // no abbreviation for new names
      {"a-b", VAR_EXISTING, false, -198, "a-b invalid name\n"},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(var_lookup(c.name, c.mode, c.no_abbrev), c.result) << c.name << " " << c.mode;
    EXPECT_EQ(rec.all(), c.message) << c.name;
  }
  EXPECT_TRUE(txt_isprefix("", "x"));
  EXPECT_TRUE(txt_isprefix("pr", "price"));
  EXPECT_FALSE(txt_isprefix("price", "pr"));
}

TEST_F(Vars, LookupWithNoVariables) {
  OutputRecorder rec;
  // With an empty table the next free number is 1, so a new name gives 1 without any message.
  // Where the variable has to exist, the message says that there are no variables instead of
  // naming x.
  EXPECT_EQ(var_lookup("x", VAR_MUST_BE_NEW, false), 1);
  EXPECT_EQ(var_lookup("x", VAR_EXISTING + VAR_NEW_OK, false), 1);
  EXPECT_EQ(rec.all(), "");
  EXPECT_EQ(var_lookup("x", VAR_EXISTING, false), -111);
  EXPECT_EQ(rec.all(), "no variables defined\n");
  rec.clear();
  EXPECT_EQ(var_indexchk("x", true), -111);
  EXPECT_EQ(rec.all(), "no variables defined\n");
  rec.clear();
  // The flag decides only whether the message is printed; the result is the same -111.
  EXPECT_EQ(var_indexchk("x", false), -111);
  EXPECT_EQ(rec.all(), "");
}

TEST_F(Vars, ExactSearches) {
  add("a", TYPE_BYTE);
  dataset.internal_add = true;  // internal additions may repeat a name
  add("(e)", TYPE_BYTE);
  add("(e)", TYPE_BYTE);
  dataset.internal_add = false;
  // With a name held twice the direction of the search matters: var_index finds the first, number
  // 2, and var_index_last the other, number 3. Both give 0 when nothing matches.
  EXPECT_EQ(var_index("(e)"), 2);
  EXPECT_EQ(var_index_last("(e)"), 3);
  EXPECT_EQ(var_index("nope"), 0);
  EXPECT_EQ(var_index_last("nope"), 0);
  EXPECT_EQ(var_indexchk("a", true), 1);
  OutputRecorder rec;
  EXPECT_EQ(var_indexchk("ab", true), -111);
  EXPECT_EQ(rec.all(), "variable ab not found\n");
  EXPECT_EQ(var_indexchk("a", false), 1);
  // A malformed name has its own code, -198, apart from the -111 of a proper name that is not
  // there. Nor is "ab" above taken for "a".
  EXPECT_EQ(var_indexchk("a.b", false), -198);
}

TEST_F(Vars, TemporaryNamesSetTheFlag) {
  var_temp_added = false;
  add("_x", TYPE_BYTE);
  EXPECT_FALSE(var_temp_added);
  dataset.internal_add = true;
  add("__int", TYPE_BYTE);
  dataset.internal_add = false;
  EXPECT_FALSE(var_temp_added);
  // Of the three names only this one, two underscores and six digits added in the ordinary way,
  // raises the flag. It is lowered again at the end because it is global.
  add("__000001", TYPE_BYTE);
  EXPECT_TRUE(var_temp_added);
  var_temp_added = false;
}

// This runs outside the fixture because maxvar has to be set before the memory is laid out, so it
// also does its own setting up and freeing.
TEST(VarsScratch, AFailedScratchAdditionIsRememberedUntilForcedOrCleared) {
  mem_defaults();
  maxvar = 5;  // five slots: four ordinary additions, one more for internal code
  ASSERT_EQ(mem_init(), 0);
  for (const char *name : {"a", "b", "c", "d"}) ASSERT_EQ(var_add(name, TYPE_BYTE), 0);
  EXPECT_EQ(var_add("e", TYPE_BYTE), 900);
  // The scratch variable may take the fifth slot, which the ordinary addition just above was
  // refused. The result is its number, or a negative error code, and the internal flag is down
  // again afterwards.
  EXPECT_EQ(var_add_delete(TYPE_BYTE, false), 5);
  EXPECT_FALSE(dataset.internal_add);
  EXPECT_STREQ(var_table.names[4], "_delete");
  EXPECT_EQ(var_add_delete(TYPE_BYTE, false), -900);
  // Lowering the count by hand frees the slot without going through a drop, so the next refusal
  // can only come from the remembered failure.
  var_table.count = 4;  // room again, but the failure is remembered
  EXPECT_EQ(var_add_delete(TYPE_BYTE, false), -900);
  EXPECT_EQ(var_table.count, 4);
  // True tries again in spite of the remembered failure, and succeeds because the slot is free.
  EXPECT_EQ(var_add_delete(TYPE_BYTE, true), 5);
  var_table.count = 5;
  EXPECT_EQ(var_add_delete(TYPE_BYTE, false), -900);
  var_table.count = 4;
  // Type 0 adds nothing and returns 0; it only clears the remembered failure, so the next unforced
  // call succeeds. The last such call leaves nothing remembered for other tests.
  EXPECT_EQ(var_add_delete(0, false), 0);
  EXPECT_EQ(var_add_delete(TYPE_BYTE, false), 5);
  EXPECT_EQ(var_add_delete(0, false), 0);
  mem_free_data();
  mem_free_tables();
  obj_delete_all();
  mem_defaults();
}

TEST_F(Vars, ZeroVarianceVariablesLeaveTheMatrix) {
  add("v1", TYPE_DOUBLE);
  add("v2", TYPE_DOUBLE);
  add("v3", TYPE_DOUBLE);
  int32_t saved = matsize;
  // Each row takes 5 places, so cell (r, c) lies at r * 5 + c even though only 4 by 4 cells are
  // used. Closing the gap must keep this spacing.
  matsize = 5;  // leading dimension; rows 0 to 3 in use
  std::vector<double> m(25, -1);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r * 5 + c] = r * 10 + c + 1;
  // Row and column 0 come before the variables, so v1, v2 and v3 sit at 1, 2 and 3, and the zero
  // at (2, 2) is the variance of v2.
  m[2 * 5 + 2] = 0;  // v2
  var_table.vl_count = 3;
  for (int j = 0; j < 3; ++j) var_table.vl_numbers[j] = j + 1;
  char names[3][33] = {};
  OutputRecorder rec;
  EXPECT_EQ(var_drop_zero_variance(m.data(), names), 2);
  EXPECT_EQ(rec.all(), "note:  v2 dropped because of zero variance\n");
  EXPECT_STREQ(names[0], "v1");
  EXPECT_STREQ(names[1], "v3");
  // Row 2 and column 2 are gone and the rest has moved up and left: columns 0, 1 and 3 of the
  // first row held 1, 2 and 4, and the old row 3 is now row 2. The result 2 above is the number of
  // variables left.
  const double expected[3][3] = {{1, 2, 4}, {11, 12, 14}, {31, 32, 34}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(m[r * 5 + c], expected[r][c]) << r << "," << c;
  matsize = saved;
}

}  // namespace
