// restore when the snapshot cannot be had: the code and the file's name are
// printed, the stop box is shown and the process ends with the code, the
// snapshot left for the user.
#include <gtest/gtest.h>

#include <string>

#include "data_fixture.h"
#include "engine/core/preserve.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/output/output.h"
#include "engine/session/exit.h"
#include "scratch_dir.h"
#include "support/scoped_env.h"
#include "support/scoped_tmp.h"

namespace {

struct Preserves : DataArea {
  ScratchDir dir;
  ScopedTmpFolder tmp_env{dir.path};
  void SetUp() override {
    DataArea::SetUp();
    ASSERT_TRUE(tmp_init_dir());
    preserve_active = -1;
    // The exit routine saves no settings and touches no windows here.
    eng_exit_ops.prefs_save = [] {};
    eng_exit_ops.graphs_close = [] {};
    ASSERT_EQ(var_add("x", TYPE_DOUBLE), 0);
    ASSERT_EQ(data_growobs(3), 0);
    dataset.N = 3;
    for (int i = 1; i <= 3; ++i) data_putnum(1, i, i);
  }
  void TearDown() override {
    preserve_active = -1;
    eng_exit_ops = eng_exit_ops_default;
    tmp_erase_marker();
    DataArea::TearDown();
  }
};

TEST_F(Preserves, RestoreBringsBackTheSnapshotAndDeletesIt) {
  ASSERT_EQ(preserve_do(true), 0);
  char file[TMP_PATH_SIZE];
  preserve_tmpname(file, preserve_active);
  EXPECT_TRUE(ScratchDir::exists(file));
  dataset.N = 1;
  ASSERT_EQ(restore_do(1), 0);
  EXPECT_EQ(dataset.N, 3);
  EXPECT_EQ(data_getnum(1, 3), 3);
  EXPECT_FALSE(ScratchDir::exists(file));
  EXPECT_EQ(preserve_active, -1);
}

TEST_F(Preserves, TheSampleMarkerAndSetsOfNoVariableComeBack) {
  ASSERT_EQ(add(TYPE_BYTE, "(e)"), 0);
  for (int i = 1; i <= 3; ++i) data_putnum(2, i, i != 2);
  ValueLabelSet *set = vlab_create("orphan", 0, 0);
  ASSERT_NE(set, nullptr);
  ASSERT_NE(vlab_insert(set, 1, 0, "one"), nullptr);
  ASSERT_EQ(preserve_do(true), 0);
  data_clear(true);
  ASSERT_EQ(vlab_find("orphan"), nullptr);
  ASSERT_EQ(restore_do(1), 0);
  ASSERT_EQ(var_table.count, 2);
  EXPECT_STREQ(var_table.names[1], "(e)");
  EXPECT_EQ(data_getnum(2, 2), 0);
  ASSERT_NE(vlab_find("orphan"), nullptr);
  EXPECT_TRUE(vlab_lookup_name("orphan", 1, nullptr, 0));
}

TEST_F(Preserves, ASnapshotThatCannotBeReadEndsTheProcessWithTwo) {
  ASSERT_EQ(preserve_do(true), 0);
  char file[TMP_PATH_SIZE];
  preserve_tmpname(file, preserve_active);
  ASSERT_EQ(unlink(file), 0);
  // The Results stream is copied to standard error, where the box goes too.
  auto to_stderr = [](void *, const char *text, int, unsigned char) { fputs(text, stderr); };
  const std::string expected = "2 " + std::string(file) + "\n(.|\n)*Error--Nuvra Exiting:\n" +
                               "Check Results Window for filename";
  EXPECT_EXIT(
      {
        out_set_tap(to_stderr, nullptr);
        (void)restore_do(1);
      },
      testing::ExitedWithCode(2), expected);
}

TEST_F(Preserves, AMissingRecordEndsTheProcessWithOne) {
  ASSERT_EQ(preserve_do(true), 0);
  char nm[16];
  snprintf(nm, sizeof nm, "%d", (int)preserve_active);
  obj_delete(obj_lookup(nm, PRESERVE_OBJTYPE));
  char file[TMP_PATH_SIZE];
  preserve_tmpname(file, preserve_active);
  EXPECT_EXIT((void)restore_do(1), testing::ExitedWithCode(1), "Error--Nuvra Exiting:");
  EXPECT_TRUE(ScratchDir::exists(file));  // the snapshot stays for the user
}

}  // namespace
