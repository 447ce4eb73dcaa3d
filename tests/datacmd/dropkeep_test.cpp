// Tests of the removal services and of the commands they serve that no
// do-file reaches yet: drop and keep under a by loop driven here group by
// group, the estimation-sample marker, what goes with a dropped variable,
// the sort list, the observation services, the value-label array, the
// 64-bit sizes of _describe and constraint get.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/core/chars.h"
#include "engine/core/colmoves.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/valuelabels.h"
#include "engine/datacmd/countorder.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/dropkeep.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/settings.h"
#include "engine/session/startup.h"
#include "tests/support/command.h"
#include "tests/support/recorder.h"

namespace {

// Fixture for commands run on a small dataset built in memory. A test fills the data with make or
// grouped, runs a command through run or, group by group, through run_by, and then reads the
// outcome back with column, names and the output recorder.
struct DropKeepTest : CommandData {
  OutputRecorder rec;

  void SetUp() override {
    CommandData::SetUp();
    executing = 1;
    rret_clear_all();
  }
  void TearDown() override {
    // The by state and the pass number are globals, so they are put back before the base class
    // tears down; otherwise a later test would start as if inside a by loop.
    by_state = ByState{};
    cmd_state.by_pass = 0;
    rret_clear_all();
    CommandData::TearDown();
  }

  // Numeric variables of the names, n observations, filled by fill(v, i).
  template <class F>
  void make(const std::vector<const char *> &names, int n, F fill) {
    // The variables are numbered from 1 in the order of names, so the fill below reaches the right
    // ones only if the variable list is empty beforehand. A failed ASSERT here returns from make
    // alone, not from the calling test.
    for (const char *name : names) ASSERT_EQ(add(TYPE_DOUBLE, name), 0);
    // One observation more than n is asked for, because dropping a variable needs a free scratch
    // observation; with none the command ends with 901.
    ASSERT_EQ(data_growobs(n + 1), 0);
    dataset.N = n;
    for (int v = 1; v <= (int)names.size(); ++v)
      for (int i = 1; i <= n; ++i) data_putnum(v, i, fill(v, i));
  }
  // x = 1..6 and g = 0, 0, 0, 1, 1, 1, sorted by g.
  void grouped() {
    make({"x", "g"}, 6, [](int v, int i) { return v == 1 ? i : (i > 3 ? 1 : 0); });
    // The sort list holds variable numbers counted from 1 and ends at a 0, so 2, 0 says sorted by
    // g alone.
    var_table.sort_list[0] = 2;
    var_table.sort_list[1] = 0;
  }
  // Runs cmd once per group of variable g as the by loop does: the range
  // set to the group, the pass and last-group flag set, the unkept
  // variables dropped after each group (as run does) and the count mark
  // applied at the end.  The first nonzero code, else 0.
  int run_by(int g, const std::string &cmd) {
    // -1 stands for no mark, since 0 would be a valid count of variables to go back to.
    by_state.varcount_mark = -1;
    by_state.pass = 1;
    int rc = 0;
    // The count is taken once, before any group runs. The group bounds stay right only while the
    // observations keep their places until the last group, which is when the removal is expected.
    // With grouped() the ranges are 1 to 3 in pass 1 and 4 to 6 in pass 2.
    const int32_t n = dataset.N;
    for (int32_t first = 1; first <= n && rc == 0;) {
      int32_t last = first;
      while (last < n && data_getnum(g, last + 1) == data_getnum(g, first)) ++last;
      obs_range.first = obs_range.group_first = first;
      obs_range.last = obs_range.group_last = last;
      // This flag tells the command that no group follows. It is true for the range 4 to 6 of six
      // observations and false for 1 to 3.
      by_state.last_group = last == n;
      cmd_state.by_pass = by_state.pass;
      rc = run(cmd);
      by_state.pass = 2;
      first = last + 1;
    }
    // A working variable that the command keeps from group to group lies beyond the mark, so
    // cutting both counts back to it takes that variable out of the list. This must come before
    // by_state is reset, which would lose the mark.
    if (by_state.varcount_mark >= 0) {
      var_table.count = by_state.varcount_mark;
      cmd_state.nvars_visible = by_state.varcount_mark;
    }
    by_state = ByState{};
    cmd_state.by_pass = 0;
    return rc;
  }
  static std::vector<double> column(int v) {
    std::vector<double> out;
    for (int i = 1; i <= dataset.N; ++i) out.push_back(data_getnum(v, i));
    return out;
  }
  static std::string names() {
    std::string s;
    // Variable numbers start at 1 but the names array starts at 0, hence v - 1.
    for (int v = 1; v <= var_table.count; ++v) s += std::string(s.empty() ? "" : " ") + var_table.names[v - 1];
    return s;
  }
};

using Col = std::vector<double>;

// _n and _N count within the group: "drop if _n == 1" takes x = 1 and x = 4 and leaves 2, 3, 5, 6,
// while "g == 1 & _n == _N" takes only x = 6.
TEST_F(DropKeepTest, UnderByGroupsMarkAndTheLastRemovesWithOneNote) {
  struct Case {
    const char *cmd;
    Col x;
    const char *note;
  } cases[] = {
      {"drop if _n == 1", {2, 3, 5, 6}, "(2 observations deleted)"},
      {"keep if _n == 1", {1, 4}, "(4 observations deleted)"},
      {"drop if x > 4", {1, 2, 3, 4}, "(2 observations deleted)"},
      {"keep if x < 100", {1, 2, 3, 4, 5, 6}, "(0 observations deleted)"},
      {"drop if g == 1 & _n == _N", {1, 2, 3, 4, 5}, "(1 observation deleted)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cmd);
    // The fixture is torn down and set up by hand so that each case starts from a fresh dataset;
    // the framework does this only between tests.
    TearDown();
    SetUp();
    grouped();
    rec.clear();
    ASSERT_EQ(run_by(2, c.cmd), 0);
    EXPECT_EQ(column(1), c.x);
    // The comparison is with the whole output, so a second note, or one for each group, would
    // fail. The number is the total over both groups.
    EXPECT_EQ(rec.literal(), c.note);
    EXPECT_EQ(names(), "x g");  // _delete went when the loop ended
    EXPECT_EQ(var_table.sort_list[0], 2);
  }
}

// The refusal comes in the first group, where run_by stops, so the data are untouched and the
// second command can run on them as they are.
TEST_F(DropKeepTest, UnderByAVariableListIsRefused) {
  grouped();
  EXPECT_EQ(run_by(2, "drop x"), 190);
  EXPECT_EQ(run_by(2, "keep x"), 190);
  EXPECT_EQ(names(), "x g");
  EXPECT_EQ(dataset.N, 6);
}

TEST_F(DropKeepTest, CountUnderByCountsEachGroup) {
  grouped();
  rec.clear();
  ASSERT_EQ(run_by(2, "count if x != 2"), 0);
  // Group 0 holds 1, 2, 3 and counts two that differ from 2; group 1 holds 4, 5, 6 and counts
  // three. r(N) is left with the last group's count.
  EXPECT_EQ(rec.literal(), "    2    3");
  EXPECT_EQ(res_find(RES_R, "N"), RES_NUMBER);
  EXPECT_EQ(res_found_num(), 3);
}

TEST_F(DropKeepTest, TheEstimationMarkerStaysWithKeepAndGoesWithTheLast) {
  // Values of v * 10 + i name both their variable and their observation, so a column moved to the
  // wrong place would show.
  make({"a", "b"}, 3, [](int v, int i) { return v * 10 + i; });
  ASSERT_EQ(add(TYPE_BYTE, "(e)"), 0);
  ASSERT_EQ(run("keep a"), 0);
  EXPECT_EQ(names(), "a (e)");
  EXPECT_EQ(column(1), (Col{11, 12, 13}));
  EXPECT_EQ(data_change_count, 1);
  ASSERT_EQ(run("drop a"), 0);
  EXPECT_EQ(var_table.count, 0);
  EXPECT_EQ(dataset.N, 0);
  EXPECT_EQ(data_change_count, 0);  // the dataset was cleared
}

TEST_F(DropKeepTest, KeepingEveryVariableChangesNothing) {
  make({"a", "b"}, 2, [](int, int i) { return i; });
  // The list is given in reverse to show that keep selects without reordering: the names remain "a
  // b".
  ASSERT_EQ(run("keep b a"), 0);
  EXPECT_EQ(names(), "a b");
  EXPECT_EQ(data_change_count, 0);
}

TEST_F(DropKeepTest, ADroppedVariableTakesItsLabelAndCharacteristics) {
  make({"a", "b"}, 1, [](int, int) { return 1; });
  ASSERT_EQ(char_set("a", "c1", "first"), 0);
  ASSERT_EQ(char_set("b", "c1", "second"), 0);
  ASSERT_EQ(varlab_set(1, "label of a"), 0);
  // The numbers are now a = 1, b = 2, s = 3, and c becomes 4. Dropping a and s leaves b and c as 1
  // and 2, and the change count rises by one for each variable dropped.
  ASSERT_EQ(add(5, "s"), 0);  // a string among them, marked "1" or "0"
  data_putstrz(3, 1, "hello");
  ASSERT_EQ(add(TYPE_INT, "c"), 0);
  data_putnum(4, 1, 7);
  ASSERT_EQ(run("drop a s"), 0);
  EXPECT_EQ(names(), "b c");
  EXPECT_EQ(char_find("a", "c1", nullptr), nullptr);
  EXPECT_EQ(varlab_find("a"), nullptr);
  EXPECT_STREQ(char_text("b", "c1"), "second");
  EXPECT_EQ(column(1), (Col{1}));
  EXPECT_EQ(column(2), (Col{7}));
  EXPECT_EQ(data_change_count, 2);
  ASSERT_EQ(run("keep c"), 0);
  EXPECT_EQ(names(), "c");
  EXPECT_EQ(column(1), (Col{7}));
}

TEST_F(DropKeepTest, SortKeysFollowTheirVariablesAndStopAtADroppedOne) {
  make({"a", "b", "c", "d"}, 2, [](int v, int) { return v; });
  // The keys are c, a, d. Without b the variables a, c, d are numbered 1, 2, 3, so the same keys
  // read 2, 1, 3.
  const int16_t keys[] = {3, 1, 4, 0};
  memcpy(var_table.sort_list, keys, sizeof keys);
  ASSERT_EQ(run("drop b"), 0);
  EXPECT_EQ(names(), "a c d");
  EXPECT_EQ(var_table.sort_list[0], 2);  // c
  EXPECT_EQ(var_table.sort_list[1], 1);  // a
  EXPECT_EQ(var_table.sort_list[2], 3);  // d
  EXPECT_EQ(var_table.sort_list[3], 0);
  ASSERT_EQ(run("keep d c"), 0);
  EXPECT_EQ(names(), "c d");
  EXPECT_EQ(var_table.sort_list[0], 1);
  // d is still there but is no longer a key: the data were in order of d only within equal values
  // of c and a, so nothing after the dropped a can be kept.
  EXPECT_EQ(var_table.sort_list[1], 0);  // cut at a, dropped
  EXPECT_EQ(column(1), (Col{3, 3}));
  EXPECT_EQ(column(2), (Col{4, 4}));
}

TEST_F(DropKeepTest, DropAllKeepsValueLabelsAndAFullClearDeletesThem) {
  make({"a"}, 2, [](int, int i) { return i; });
  ASSERT_NE(vlab_create("lab", 0, 0), nullptr);
  snprintf(var_table.label_names[0], VAR_NAME_SIZE, "lab");
  ASSERT_EQ(run("drop _all"), 0);
  EXPECT_EQ(var_table.count, 0);
  EXPECT_EQ(dataset.N, 0);
  EXPECT_NE(vlab_find("lab"), nullptr);
  data_clear(true);
  EXPECT_EQ(vlab_find("lab"), nullptr);
}

TEST_F(DropKeepTest, ObservationsEqualToAReferenceGoWithIt) {
  ASSERT_EQ(add(3, "s"), 0);
  ASSERT_EQ(add(TYPE_FLOAT, "m"), 0);
  ASSERT_EQ(data_growobs(6), 0);
  dataset.N = 5;
  const char *texts[] = {"ab", "a", "ab", "abc", "ab"};
  const double values[] = {1, sys_missing, 2, sys_missing, missing_value(1)};
  for (int i = 1; i <= 5; ++i) {
    data_putstrz(1, i, texts[i - 1]);
    data_putnum(2, i, values[i - 1]);
  }
  ASSERT_EQ(cmd_parse_ifin(), 0);  // the whole range, no if
  rec.clear();
  // obs_keep_drop is called directly, without the cleanup that run does after a command, so the
  // test saves the variable count and restores it after each call.
  const int k = var_table.count;
  // Observation 3 is the reference and holds "ab", as do 1 and 5. The three go together, leaving
  // "a" and "abc".
  ASSERT_EQ(obs_keep_drop(OBS_DROP_EQUAL, 1, 3), 0);
  var_table.count = k;
  EXPECT_EQ(rec.literal(), "(3 observations deleted)");
  ASSERT_EQ(dataset.N, 2);
  char buf[8];
  EXPECT_STREQ(data_getstr(1, 1, buf), "a");
  EXPECT_STREQ(data_getstr(1, 2, buf), "abc");
  // "." matches "." and not ".a".
  ASSERT_EQ(obs_keep_drop(OBS_DROP_EQUAL, 2, 1), 0);
  var_table.count = k;
  // Both observations left hold the system missing value in m, so dropping those equal to the
  // first empties the data.
  EXPECT_EQ(dataset.N, 0);
}

TEST_F(DropKeepTest, MarkedObservationsGoAndTheRestKeepTheirOrder) {
  make({"x"}, 9, [](int, int i) { return i; });
  ASSERT_EQ(add(TYPE_LONG, "m"), 0);
  const int32_t marks[] = {1, 0, 1, 1, 0, 0, 1, 0, 1};
  for (int i = 1; i <= 9; ++i) data_putlong(2, i, marks[i - 1]);
  obs_drop_marked(2);
  // The marks stand at 1, 3, 4, 7 and 9. The whole removal counts as one change, however many
  // observations go.
  EXPECT_EQ(column(1), (Col{2, 5, 6, 8}));
  EXPECT_TRUE(map_is_permutation());
  EXPECT_EQ(data_change_count, 1);
  for (int i = 1; i <= dataset.N; ++i) data_putlong(2, i, 0);
  obs_drop_marked(2);  // nothing marked: no change counted
  EXPECT_EQ(dataset.N, 4);
  EXPECT_EQ(data_change_count, 1);
}

TEST_F(DropKeepTest, ValueLabelSetsOfAList) {
  make({"a", "b"}, 1, [](int, int) { return 1; });
  ValueLabelSet *lab = vlab_create("lab", 0, 0);
  ASSERT_NE(lab, nullptr);
  snprintf(var_table.label_names[1], VAR_NAME_SIZE, "lab");
  snprintf(var_table.label_names[0], VAR_NAME_SIZE, "nosuch");
  // The list names b before a, so the result follows the list: first the set "lab" of b, then null
  // for a, whose label name has no set. The array belongs to the caller, who frees it.
  var_table.vl_numbers[0] = 2;
  var_table.vl_numbers[1] = 1;
  var_table.vl_count = 2;
  ValueLabelSet **sets = nullptr;
  ASSERT_EQ(vlab_for_varlist(true, &sets), 0);
  ASSERT_NE(sets, nullptr);
  EXPECT_EQ(sets[0], lab);
  EXPECT_EQ(sets[1], nullptr);
  mem_free(sets);
  ASSERT_EQ(vlab_for_varlist(false, &sets), 0);
  EXPECT_EQ(sets[0], nullptr);
  mem_free(sets);
  var_table.vl_count = 0;
  // An empty list succeeds with a null array. The pointer still held the freed address, so the
  // check also shows that it is overwritten.
  ASSERT_EQ(vlab_for_varlist(true, &sets), 0);
  EXPECT_EQ(sets, nullptr);
}

TEST_F(DropKeepTest, DescribeHidesTheEstimationMarkerUnlessAll) {
  make({"a"}, 2, [](int, int i) { return i; });
  ASSERT_EQ(add(TYPE_BYTE, "(e)"), 0);
  ASSERT_EQ(add(TYPE_INT, "b"), 0);
  rec.clear();
  ASSERT_EQ(run("_describe, numbers varlist"), 0);
  std::string text = rec.literal();
  EXPECT_NE(text.find("    2. b "), std::string::npos) << text;
  EXPECT_EQ(text.find("(e)"), std::string::npos) << text;
  EXPECT_NE(text.find(" vars:             2"), std::string::npos) << text;
  ASSERT_EQ(res_find(RES_R, "k"), RES_NUMBER);
  EXPECT_EQ(res_found_num(), 2);
  ASSERT_EQ(res_find(RES_R, "width"), RES_NUMBER);
  // The width is 8 for the double and 2 for the int; the marker's byte is left out, just as b is
  // numbered 2 here and 3 under all.
  EXPECT_EQ(res_found_num(), 10);
  ASSERT_EQ(res_find(RES_R, "varlist"), RES_STRING);
  EXPECT_STREQ(res_found_str(), "a b");
  rec.clear();
  ASSERT_EQ(run("_describe, numbers all"), 0);
  text = rec.literal();
  EXPECT_NE(text.find("    2. (e) "), std::string::npos) << text;
  EXPECT_NE(text.find("    3. b "), std::string::npos) << text;
  ASSERT_EQ(res_find(RES_R, "k"), RES_NUMBER);
  EXPECT_EQ(res_found_num(), 3);
}

TEST_F(DropKeepTest, AFullAreaRefusesTheScratchObservationAndLosesNothing) {
  make({"a", "b"}, 1, [](int v, int) { return v; });
  ASSERT_EQ(data_growobs(dataset.maxobs - dataset.N), 0);
  const int32_t n = dataset.N = dataset.maxobs;
  for (int i = 1; i <= n; ++i) data_putnum(2, i, i);
  rec.clear();
  EXPECT_EQ(run("drop a"), 901);
  EXPECT_NE(rec.all().find("no room"), std::string::npos) << rec.all();
  EXPECT_EQ(names(), "a b");
  EXPECT_EQ(dataset.N, n);
  EXPECT_EQ(data_getnum(2, n), n);
  EXPECT_EQ(data_change_count, 0);
  // The refused drop left the data whole, so lowering the count by one is enough for the same
  // command to succeed.
  dataset.N = n - 1;  // room for the scratch observation
  ASSERT_EQ(run("drop a"), 0);
  EXPECT_EQ(names(), "b");
  EXPECT_EQ(data_getnum(1, n - 1), n - 1);
}

TEST_F(DropKeepTest, DescribeSizesTakeSixtyFourBits) {
  make({"x"}, 0, [](int, int) { return 0; });
  // The expected size is 2,000,000,000 times 12 bytes, the 8 of the double and 4 more, which is
  // past what 32 bits can hold.
  dataset.N = 2000000000;  // only counted, never read
  rec.clear();
  const int rc = run("_describe");
  // The count goes back to 0 before any check can leave the test, so that the teardown does not
  // meet observations that have no storage.
  dataset.N = 0;
  ASSERT_EQ(rc, 0);
  const std::string text = rec.literal();
  EXPECT_NE(text.find(" size:24,000,000,000 (0.0% of memory free)"), std::string::npos) << text;
  EXPECT_NE(text.find("  obs: 2,000,000,000"), std::string::npos) << text;
}

TEST_F(DropKeepTest, ConstraintGetReadsOneNumber) {
  const char text[] = "x = 1";
  ASSERT_NE(obj_create_copy1("7", CONSTRAINT_OBJTYPE, (int32_t)sizeof text, text, sizeof text), nullptr);
  struct Case {
    const char *args;
    int rc;
    double defined;  // -1: r() left empty
    const char *contents;
  } cases[] = {
      {"7", 0, 1, "x = 1"}, {"5", 0, 0, nullptr},     {"2000", 0, 0, nullptr},
      {"2001", 198, -1, nullptr}, {"0", 198, -1, nullptr}, {"3 4", 198, -1, nullptr},
      {"", 198, -1, nullptr},     {"x", 198, -1, nullptr}, {"1.5", 198, -1, nullptr},
      {"-3", 198, -1, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    // A result planted beforehand shows that r() is cleared on the refused arguments too, not just
    // on success.
    ASSERT_EQ(rret_setnum("stale", 1), 0);
    ret_result_slots[1] = 5;
    std::string l = c.args;
    // The argument is padded with zero bytes to a full line buffer, which tok_set receives as
    // writable text.
    l.resize((size_t)line_bufsize, '\0');
    tok_set(l.data());
    EXPECT_EQ(constraint_get(), c.rc);
    EXPECT_EQ(res_find(RES_R, "stale"), RES_ABSENT);
    EXPECT_EQ(ret_result_slots[1], 5);  // r() is cleared, the numbered slots stay
    if (c.defined < 0) {
      EXPECT_EQ(res_find(RES_R, "defined"), RES_ABSENT);
    } else {
      ASSERT_EQ(res_find(RES_R, "defined"), RES_NUMBER);
      EXPECT_EQ(res_found_num(), c.defined);
    }
    if (c.contents) {
      ASSERT_EQ(res_find(RES_R, "contents"), RES_STRING);
      EXPECT_STREQ(res_found_str(), c.contents);
    } else {
      EXPECT_EQ(res_find(RES_R, "contents"), RES_ABSENT);
    }
  }
}

}  // namespace
