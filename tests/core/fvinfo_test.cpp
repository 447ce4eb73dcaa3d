// Factor-variable information below the commands: omitting columns, the
// stage checks of the command's view, level tables of a million sorted
// levels on a bounded stack, and bases named by value labels.
#include "engine/core/fvinfo.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "data_fixture.h"
#include "engine/core/valuelabels.h"
#include "engine/estim/esample.h"
#include "engine/interp/cmdfv.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/fvlist.h"
#include "support/command.h"
#include "support/recorder.h"

namespace {

// Runs real commands to build a factor-variable table, then calls the routines below them directly
// on that table.
struct FvInfo : DataArea {
  OutputRecorder rec;
  std::vector<char> buffer;
  // Gives the command's return code: 0 on success, otherwise the error number, such as 111.
  int run(const std::string &command) { return run_command_line(buffer, command); }
  // Drops the table and the flag while the data area still exists. The base version must be called
  // by hand, since this override replaces it.
  void TearDown() override {
    fv_clear();
    cmd_fv_flag = 0;
    DataArea::TearDown();
  }
  // Looks the table up anew at each call and gives null if there is none, as after a failed parse.
  static FvToc *toc() { return fv_toc_find(); }
};

TEST_F(FvInfo, OmittingAColumnMovesItLastAndOutOfRangeIsAnInternalError) {
  ASSERT_EQ(run("set obs 3"), 0);
  for (const char *v : {"a", "b", "c"}) ASSERT_EQ(run(std::string("generate ") + v + " = _n"), 0);
  ASSERT_EQ(run("fvdescribe a b c, implicit"), 0);
  FvToc *t = toc();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->state, 5);
  ASSERT_EQ(t->ncols, 3);
  // Omitting column 0 turns a, b, c into b, c, a. ncols stays 3 and nomitted becomes 1, so the
  // columns in use are the first ncols - nomitted. The terms keep their places: termlocs[0] is
  // still the one marked.
  EXPECT_EQ(fv_omit(t, 0), 0);
  EXPECT_EQ(t->ncols - t->nomitted, 2);
  EXPECT_STREQ(t->ivarlocs[2]->term->name, "a");
  EXPECT_STREQ(t->ivarlocs[0]->term->name, "b");
  EXPECT_EQ(t->termlocs[0]->omit, 1);
  EXPECT_EQ(fv_omit(t, 2), 0);  // the first omitted column: nothing to do
  EXPECT_EQ(t->nomitted, 1);
  rec.clear();
  // Valid columns run from 0 to ncols - 1, so -1 and 3 are the nearest wrong ones.
  EXPECT_EQ(fv_omit(t, -1), 198);
  EXPECT_NE(rec.all().find("internal error in factor variable routine"), std::string::npos);
  EXPECT_EQ(fv_omit(t, 3), 198);
  // The columns left read their variables; the omitted one is gone from view.
  EXPECT_EQ(fv_ivar_value(t, 0, 2), 2);
  // Column 1 holds 1, 2, 3: the mean is 2 and the total 6.
  EXPECT_EQ(fv_ivar_mean(t, 1), 2);
  EXPECT_EQ(fv_ivar_total(t, 1), 6);
  // Column 5 does not exist, so the result is a missing value; those start at sys_missing.
  EXPECT_GE(fv_ivar_value(t, 5, 1), sys_missing);
}

TEST_F(FvInfo, TheCommandViewRefusesTablesAtTooEarlyAStage) {
  ASSERT_EQ(run("set obs 2"), 0);
  ASSERT_EQ(run("generate a = _n"), 0);
  ASSERT_EQ(run("testfv i(a)"), 0);
  cmd_fv_terms = toc();
  ASSERT_NE(cmd_fv_terms, nullptr);
  EXPECT_EQ(cmd_fv_check(), 171);  // parsed, levels not yet counted
  // Set back by hand to a stage before parsing, which changes the error from 171 to 172.
  toc()->state = 1;
  EXPECT_EQ(cmd_fv_levels(), 172);
  EXPECT_EQ(cmd_fv_makevars(), 172);
  // Without a table there is nothing to refuse, so both checks succeed.
  cmd_fv_terms = nullptr;
  EXPECT_EQ(cmd_fv_check(), 0);
  EXPECT_EQ(cmd_fv_levels(), 0);
}

// A thread takes a single pointer, so the table going in and the return code coming out travel
// together.
struct LevelsRun {
  FvToc *toc;
  int rc;
};

void *levels_thread(void *arg) {
  auto *r = static_cast<LevelsRun *>(arg);
  r->rc = fv_levels(r->toc);
  return nullptr;
}

TEST_F(FvInfo, AMillionSortedLevelsAreTabulatedOnAnEightMegabyteStack) {
  ASSERT_EQ(run("set memory 64m"), 0);
  ASSERT_EQ(run("set obs 1000000"), 0);
  ASSERT_EQ(run("generate long x = _n"), 0);
  ASSERT_EQ(run("testfv i(x)"), 0);
  // fv_levels is called without a command around it, so the range is set here. Zero for marker and
  // weight means that no variable limits or weights the observations.
  obs_range.first = 1;
  obs_range.last = dataset.N;
  sample_marker_var = sample_weight_var = 0;
  LevelsRun r{toc(), -1};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 8u << 20 is 8388608 bytes, fixed here so that the result does not depend on the system's
  // default. Stack use that grew with each level could exceed it.
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t th;
  ASSERT_EQ(pthread_create(&th, &attr, levels_thread, &r), 0);
  // r lives on this stack and is written by the thread, so it may be read only after the join.
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
  ASSERT_EQ(r.rc, 0);
  const FvFactorInfo *info = static_cast<const FvFactorInfo *>(toc()->termlocs[0]->info);
  ASSERT_EQ(info->nlevels, 1000000);
  EXPECT_EQ(info->levels[0], 1);
  EXPECT_EQ(info->levels[999999], 1000000);
  // Each value occurs once among 1000000 observations, a share of 1/1000000.
  EXPECT_DOUBLE_EQ(info->shares[123456], 1e-6);
}

TEST_F(FvInfo, ABaseMayBeNamedByItsValueLabel) {
  ASSERT_EQ(run("set obs 2"), 0);
  ASSERT_EQ(run("generate a = _n"), 0);
  ValueLabelSet *set = vlab_create("lab", 0, 0);
  ASSERT_NE(set, nullptr);
  set = vlab_insert(set, 2, 0, "High");
  ASSERT_NE(set, nullptr);
  snprintf(var_table.label_names[0], VAR_NAME_SIZE, "lab");
  // The base is matched against the label text, with or without quotes: High gives 2. A quoted "2"
  // is taken as text too and fails, although 2 is a value of the variable.
  struct Case {
    const char *list;
    int rc;
    int32_t base;
    const char *message;
  } cases[] = {
      {"i(a(High))", 0, 2, ""},
      {"i(a(\"High\"))", 0, 2, ""},
      {"i(a(Low))", 111, 0, "\"Low\" not found in value label lab"},
      {"i(a(\"2\"))", 111, 0, "\"2\" not found in value label lab"},
  };
  for (const Case &c : cases) {
    rec.clear();
    ASSERT_EQ(run(std::string("testfv ") + c.list), c.rc) << c.list;
    if (c.rc == 0) {
      const FvFactorInfo *info = static_cast<const FvFactorInfo *>(toc()->termlocs[0]->info);
      EXPECT_EQ(info->basepref, FV_BASE_VALUE) << c.list;
      EXPECT_EQ(info->baseval, c.base) << c.list;
    } else {
      EXPECT_NE(rec.all().find(c.message), std::string::npos) << c.list << ": " << rec.all();
      EXPECT_EQ(toc(), nullptr) << c.list;  // a failed parse leaves no table
    }
  }
  // Now the variable names a label set that was not created. The message then leaves out the
  // quotes and the set's name.
  snprintf(var_table.label_names[0], VAR_NAME_SIZE, "gone");
  rec.clear();
  EXPECT_EQ(run("testfv i(a(Low))"), 111);
  EXPECT_NE(rec.all().find("Low not found"), std::string::npos) << rec.all();
}

}  // namespace
