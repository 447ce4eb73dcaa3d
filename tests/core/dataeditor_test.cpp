// The Data Editor's back end called as the editor window calls it: typing
// into cells (new rows and columns, widening, promotion, a text refused by
// a numeric column, a numeric column that turns into a string one), drops,
// renames, labels, formats, sorting, the editor's own snapshot, and the
// lines each operation echoes and the boxes its failures show.
#include "engine/core/dataeditor.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "data_fixture.h"
#include "engine/core/preserve.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/output/output.h"
#include "scratch_dir.h"
#include "support/recorder.h"
#include "support/scoped_env.h"
#include "support/scoped_tmp.h"
#include "w/msgbox.h"

namespace {

constexpr int ALL = ED_ECHO | ED_EDIT | ED_DROP | ED_SORT;

struct DataEditor : DataArea {
  ScratchDir dir;
  ScopedTmpFolder tmp_env{dir.path};
  OutputRecorder rec;
  std::vector<std::string> boxes;

  void SetUp() override {
    DataArea::SetUp();
    ASSERT_TRUE(tmp_init_dir());
    preserve_active = -1;
    msgbox_set_tap([](void *user, int, const char *text) {
      static_cast<DataEditor *>(user)->boxes.emplace_back(text);
    }, this);
  }
  void TearDown() override {
    msgbox_set_tap(nullptr, nullptr);
    preserve_active = -1;
    tmp_erase_marker();
    DataArea::TearDown();
  }
  // The dataset x (numeric, of the type) with values, and the columns of
  // every variable, as the window opens the editor.
  void numbers(int type, std::initializer_list<double> values, const char *name = "x") {
    ASSERT_EQ(var_add(name, type), 0);
    ASSERT_EQ(data_growobs((int64_t)values.size() + 1), 0);
    dataset.N = (int32_t)values.size();
    int i = 0;
    for (double x : values) data_putnum(var_table.count, ++i, x);
  }
  void begin(int bits = ALL) {
    var_table.vl_count = var_table.count;
    for (int v = 1; v <= var_table.count; ++v) var_table.vl_numbers[v - 1] = v;
    ed_begin(bits);
  }
  std::string lines() const { return rec.all(); }
  // The last box shown, its lines ended by "\n".
  std::string box() const {
    std::string text = boxes.empty() ? "" : boxes.back();
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  }
  static std::string type_of(int v) { return type_name(var_table.types[v - 1]); }
};

TEST_F(DataEditor, TypingIntoAnEmptyGridAddsRowsAndColumns) {
  begin();
  const int32_t changes = data_change_count;
  EXPECT_NE(ed_setcell(2, 3, "", "5"), 0);
  ASSERT_EQ(dataset.N, 3);
  ASSERT_EQ(var_table.count, 2);
  EXPECT_STREQ(var_table.names[0], "var1");
  EXPECT_STREQ(var_table.names[1], "var2");
  EXPECT_EQ(type_of(1), "byte");
  EXPECT_EQ(type_of(2), "byte");
  EXPECT_EQ(data_getnum(2, 3), 5);
  EXPECT_TRUE(is_missing(data_getnum(2, 1)));
  EXPECT_TRUE(is_missing(data_getnum(1, 3)));
  EXPECT_EQ(lines(), "- set obs 3\n- gen byte var1 = .\n- gen byte var2 = 5 in 3\n");
  EXPECT_EQ(data_change_count, changes + 1);
  EXPECT_EQ(ed_columns(), (std::vector<int32_t>{1, 2}));
  ed_end();
}

TEST_F(DataEditor, NumbersWidenIntegerColumnsOnly) {
  numbers(TYPE_BYTE, {1, 2}, "b");
  ASSERT_EQ(var_add("f", TYPE_FLOAT), 0);
  begin();
  EXPECT_NE(ed_setcell(1, 1, "1", "300"), 0);
  EXPECT_EQ(type_of(1), "int");
  EXPECT_STREQ(var_table.names[0], "b");
  EXPECT_EQ(data_getnum(1, 1), 300);
  EXPECT_EQ(data_getnum(1, 2), 2);
  EXPECT_EQ(var_table.count, 2);
  EXPECT_EQ(lines(), "- replace b = 300 in 1\n");
  rec.clear();
  EXPECT_NE(ed_setcell(1, 2, "2", "1.5"), 0);
  EXPECT_EQ(type_of(1), "float");
  EXPECT_EQ(data_getnum(1, 2), 1.5);
  // A float column stays float, and an empty text is missing.
  EXPECT_NE(ed_setcell(2, 1, "", "1e300"), 0);
  EXPECT_EQ(type_of(2), "float");
  EXPECT_NE(ed_setcell(1, 1, "300", " "), 0);
  EXPECT_TRUE(is_missing(data_getnum(1, 1)));
  EXPECT_NE(lines().find("- replace b = . in 1\n"), std::string::npos);
  EXPECT_TRUE(boxes.empty());
  ed_end();
}

TEST_F(DataEditor, TextInANumericColumn) {
  numbers(TYPE_INT, {7, 8});
  begin();
  const int32_t changes = data_change_count;
  EXPECT_EQ(ed_setcell(1, 2, "8", "abc"), 0);
  EXPECT_EQ(box(), "No; x is a numeric variable");
  EXPECT_EQ(lines(), "");
  EXPECT_EQ(type_of(1), "int");
  EXPECT_EQ(data_getnum(1, 2), 8);
  EXPECT_EQ(data_change_count, changes);
  // Quietly: no box for the refused text, and the reason given back.
  int refused = -1;
  EXPECT_EQ(ed_setcell_quiet(1, 2, &refused, "8", "abc"), 0);
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_NE(ed_setcell_quiet(1, 2, &refused, "8", "9"), 0);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(lines(), "");
  ed_end();
}

TEST_F(DataEditor, TextInAnEmptyNumericColumnMakesItAString) {
  numbers(TYPE_BYTE, {sys_missing, sys_missing});
  ASSERT_EQ(var_add("y", TYPE_BYTE), 0);
  ASSERT_EQ(varlab_set(1, "the x"), 0);
  begin();
  EXPECT_NE(ed_setcell(1, 1, "", "a\"b\"c"), 0);
  ASSERT_EQ(var_table.count, 2);
  EXPECT_STREQ(var_table.names[0], "x");
  EXPECT_STREQ(var_table.names[1], "y");
  EXPECT_EQ(type_of(1), "str3");
  char text[8];
  EXPECT_STREQ(data_getstr(1, 1, text), "abc");
  EXPECT_STREQ(data_getstr(1, 2, text), "");
  EXPECT_STREQ(varlab_get(1, text), "the x");
  EXPECT_EQ(lines(), "- drop x\n- gen str3 x = \"abc\" in 1\n");
  rec.clear();
  // A longer text widens the string column in place.
  EXPECT_NE(ed_setcell(1, 2, "", "longer"), 0);
  EXPECT_EQ(type_of(1), "str6");
  EXPECT_STREQ(data_getstr(1, 1, text), "abc");
  EXPECT_STREQ(data_getstr(1, 2, text), "longer");
  EXPECT_STREQ(var_table.names[0], "x");
  EXPECT_EQ(lines(), "- replace x = \"longer\" in 2\n");
  // A new column beyond the last holds a string as long as the text.
  rec.clear();
  EXPECT_NE(ed_setcell(3, 1, "", "hi"), 0);
  EXPECT_EQ(type_of(3), "str2");
  EXPECT_EQ(lines(), "- gen str2 var3 = \"hi\" in 1\n");
  ed_end();
}

TEST_F(DataEditor, RenamesAreCheckedAndEchoed) {
  numbers(TYPE_BYTE, {1});
  ASSERT_EQ(var_add("y", TYPE_BYTE), 0);
  begin();
  const std::string rules = "\nNames are 1-32 characters long and start with\na letter or underscore";
  EXPECT_EQ(ed_rename(1, std::string(33, 'a').c_str()), 0);
  EXPECT_EQ(box(), "The new name is too long." + rules);
  EXPECT_EQ(ed_rename(1, "y"), 0);
  EXPECT_EQ(box(), "Another variable is already named y");
  EXPECT_EQ(ed_rename(1, "1x"), 0);
  EXPECT_EQ(box(), "1x is not a valid name" + rules);
  EXPECT_EQ(ed_rename(1, "a b"), 0);
  EXPECT_EQ(box(), "a b is not a valid name" + rules);
  EXPECT_EQ(ed_rename(3, "z"), 0);
  EXPECT_EQ(box(), "Variable does not exist yet.\nPut some data in the column first.");
  EXPECT_EQ(lines(), "");
  EXPECT_EQ(ed_rename(1, " x "), 0);  // the same name: nothing to do
  EXPECT_NE(ed_rename(1, " z "), 0);
  EXPECT_STREQ(var_table.names[0], "z");
  EXPECT_EQ(lines(), "- rename x z\n");
  ed_end();
}

TEST_F(DataEditor, LabelsFormatsAndSort) {
  numbers(TYPE_DOUBLE, {3, 1, 2, 1});
  begin();
  EXPECT_EQ(ed_varlabel(1, "a \"quoted\" label"), 0);
  char text[96];
  EXPECT_STREQ(varlab_get(1, text), "a quoted label");
  EXPECT_NE(ed_format(1, " %9.2f "), 0);
  EXPECT_STREQ(var_table.formats[0], "%9.2f");
  EXPECT_EQ(ed_format(1, "%9s"), 0);
  EXPECT_EQ(box(), "%9s is not a valid display format.");
  EXPECT_NE(ed_sort(1), 0);
  const double want[] = {1, 1, 2, 3};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(data_getnum(1, i), want[i - 1]);
  EXPECT_EQ(var_table.sort_list[0], 1);
  EXPECT_EQ(var_table.sort_list[1], 0);
  EXPECT_NE(ed_sort(1), 0);  // already the first key: only the echo
  EXPECT_EQ(lines(), "- label var x \"a quoted label\"\n- format x %9.2f\n- sort x\n- sort x\n");
  EXPECT_EQ(ed_countequal(1, 1), 2);
  EXPECT_EQ(ed_countequal(1, 4), 1);
  EXPECT_EQ(ed_countequal(2, 1), 0);
  EXPECT_EQ(ed_countequal(1, 5), 0);
  ed_end();
}

TEST_F(DataEditor, DropsOfObservationsAndVariables) {
  numbers(TYPE_BYTE, {1, 2, 1, 3});
  ASSERT_EQ(var_add("y", TYPE_BYTE), 0);
  begin();
  EXPECT_NE(ed_dropobs(2), 0);
  ASSERT_EQ(dataset.N, 3);
  EXPECT_EQ(data_getnum(1, 2), 1);
  EXPECT_EQ(var_table.count, 2);  // the marker it used is gone
  EXPECT_EQ(ed_dropobs(9), 0);
  EXPECT_NE(ed_dropif(1, 1, "1"), 0);
  ASSERT_EQ(dataset.N, 1);
  EXPECT_EQ(data_getnum(1, 1), 3);
  EXPECT_NE(ed_dropvar(1), 0);
  ASSERT_EQ(var_table.count, 1);
  EXPECT_STREQ(var_table.names[0], "y");
  EXPECT_EQ(ed_columns(), (std::vector<int32_t>{1}));
  EXPECT_EQ(lines(), "- drop in 2\n- drop if x == 1\n- drop x\n");
  ed_end();
}

TEST_F(DataEditor, ClearedPermissionsDoNothing) {
  numbers(TYPE_BYTE, {1});
  begin(ED_EDIT);
  EXPECT_EQ(ed_dropobs(1), 0);
  EXPECT_EQ(ed_sort(1), 0);
  EXPECT_EQ(dataset.N, 1);
  EXPECT_NE(ed_setcell(1, 1, "1", "2"), 0);
  EXPECT_EQ(data_getnum(1, 1), 2);
  EXPECT_EQ(lines(), "");  // no echo bit
  ed_end();
}

TEST_F(DataEditor, ARetypingThatFailsLeavesTheUsersVariableAsItWas) {
  numbers(TYPE_BYTE, {1, 2});
  begin();
  // The drop of the old column cannot get its markers: the new column,
  // which bears the user's name by then, goes, and the name comes back.
  mem_fail_hook = [](uint32_t size) { return size == (uint32_t)maxvar; };
  EXPECT_EQ(ed_setcell(1, 1, "1", "300"), 0);
  mem_fail_hook = nullptr;
  EXPECT_EQ(box(), "data full; unable to drop variable");
  ASSERT_EQ(var_table.count, 1);
  EXPECT_STREQ(var_table.names[0], "x");
  EXPECT_EQ(type_of(1), "byte");
  EXPECT_EQ(data_getnum(1, 1), 1);
  EXPECT_EQ(ed_columns(), (std::vector<int32_t>{1}));
  EXPECT_EQ(lines(), "");
  ed_end();
}

TEST_F(DataEditor, ManyNewColumnsEchoOneLineEach) {
  begin();
  EXPECT_NE(ed_setcell(30, 1, "", "1"), 0);
  EXPECT_EQ(var_table.count, 30);
  // One set-obs entry and one entry for the 29 byte columns: all echoed.
  EXPECT_NE(lines().find("- gen byte var29 = .\n- gen byte var30 = 1 in 1\n"), std::string::npos);
  ed_end();
}

TEST_F(DataEditor, RestoreGivesTheDataBackAndEndKeepsTheLevelsPreserve) {
  numbers(TYPE_BYTE, {1, 2});
  ASSERT_EQ(preserve_do(true), 0);
  const int32_t outer = preserve_active;
  begin();
  EdPreserved state;
  EXPECT_FALSE(ed_preserve(&state, 1, 2, 3, 4));
  EXPECT_EQ(lines(), "- preserve\n");
  EXPECT_NE(ed_setcell(1, 1, "1", "300"), 0);
  EXPECT_NE(ed_setcell(2, 4, "", "7"), 0);
  EXPECT_NE(ed_dropobs(2), 0);
  rec.clear();
  int32_t a = 0, b = 0, c = 0, d = 0;
  EXPECT_EQ(ed_restore(&state, &a, &b, &c, &d), 3);
  EXPECT_EQ(lines(), "- restore\n");
  EXPECT_EQ(a + b + c + d, 10);
  ASSERT_EQ(dataset.N, 2);
  ASSERT_EQ(var_table.count, 1);
  EXPECT_EQ(type_of(1), "byte");
  EXPECT_EQ(data_getnum(1, 1), 1);
  EXPECT_EQ(ed_columns(), (std::vector<int32_t>{1}));
  ed_end();
  EXPECT_EQ(preserve_active, outer);
  dataset.N = 1;
  ASSERT_EQ(restore_do(1), 0);
  EXPECT_EQ(dataset.N, 2);
}

// Each operation that succeeds is one change of the data, and stays one
// when the editor ends: the snapshot it took on opening (as the window does)
// is dropped then, and so is a snapshot replaced by the next Preserve.
struct EditorChange {
  const char *what;
  int (*operation)();
};
const EditorChange EDITOR_CHANGES[] = {
    {"AVariableAdded", [] { return ed_setcell(3, 1, "", "5"); }},
    {"AnObservationAdded", [] { return ed_setcell(1, 4, "", "5"); }},
    {"ACellTypedOver", [] { return ed_setcell(1, 1, "1", "7"); }},
    {"ACellTypedOverQuietly", [] {
       int refused = 0;
       return ed_setcell_quiet(2, 2, &refused, "b", "bb");
     }},
    {"ARename", [] { return ed_rename(1, "z"); }},
    {"AVariableLabel", [] { return ed_varlabel(1, "a label") | 1; }},  // its bits are 0
    {"AFormat", [] { return ed_format(1, "%9.2f"); }},
    {"ASort", [] { return ed_sort(1); }},
    {"AVariableDropped", [] { return ed_dropvar(2); }},
    {"AnObservationDropped", [] { return ed_dropobs(2); }},
    {"ObservationsDroppedByValue", [] { return ed_dropif(1, 1, "1"); }},
};

struct DataEditorChange : DataEditor, testing::WithParamInterface<std::tuple<size_t, bool>> {};

TEST_P(DataEditorChange, CountsOnceAndOutlastsTheEditor) {
  const EditorChange &c = EDITOR_CHANGES[std::get<0>(GetParam())];
  const bool preserve_again = std::get<1>(GetParam());
  numbers(TYPE_BYTE, {1, 2, 1});
  ASSERT_EQ(var_add("s", 1), 0);
  for (int32_t i = 1; i <= 3; ++i) data_putstr(2, i, i == 2 ? "b" : "a");
  data_change_count = 0;  // as just saved
  begin();
  EdPreserved state;
  ASSERT_FALSE(ed_preserve(&state, 1, 1, 1, 1));
  EXPECT_NE(c.operation(), 0);
  EXPECT_EQ(box(), "");
  EXPECT_EQ(data_change_count, 1);
  if (preserve_again) {
    ASSERT_FALSE(ed_preserve(&state, 1, 1, 1, 1));
  }
  EXPECT_EQ(data_change_count, 1);
  ed_end();
  EXPECT_EQ(data_change_count, 1);
  EXPECT_EQ(preserve_active, -1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryOperation, DataEditorChange,
    testing::Combine(testing::Range<size_t>(0, std::size(EDITOR_CHANGES)), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<size_t, bool>> &i) {
      return std::string(EDITOR_CHANGES[std::get<0>(i.param)].what) + (std::get<1>(i.param) ? "ThenPreserve" : "");
    });

TEST_F(DataEditor, AVariableAddedUnderAnExistingNameKeepsItsLabel) {
  numbers(TYPE_BYTE, {1, 2});
  ASSERT_EQ(varlab_set(1, "kept"), 0);
  ASSERT_EQ(var_add_keeplabel(1, "x", TYPE_INT), 0);
  ASSERT_EQ(var_table.count, 2);
  EXPECT_STREQ(var_table.names[1], "x");
  EXPECT_EQ(type_of(2), "int");
  char text[16];
  EXPECT_STREQ(varlab_get(2, text), "kept");
  EXPECT_GT(dataset.maxobs, dataset.N);
}

TEST_F(DataEditor, RestoreWithoutAPreserveDoesNothing) {
  begin();
  EdPreserved state;
  int32_t a = 0, b = 0, c = 0, d = 0;
  EXPECT_EQ(ed_restore(&state, &a, &b, &c, &d), 0);
  EXPECT_EQ(lines(), "");
  ed_end();
}

}  // namespace
