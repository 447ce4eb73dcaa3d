// The class store as commands reach it before the class command exists:
// `set profiling on` makes its object, `discard` clears the store, and
// objects bound to temporary names go with the names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/version.h"
#include "engine/session/settings.h"
#include "tests/support/command.h"

namespace {

// Drives the class store through whole command lines: SetUp adds interpreter state on top of the
// base fixture, run lends each command the same buffer, and TearDown turns profiling off before it
// frees anything.
struct Commands : ClassStore {
  std::vector<char> line;
  void SetUp() override {
    ClassStore::SetUp();
    ASSERT_FALSE(achar_init(nullptr));
    version = 1000;
    executing = 1;
  }
  void TearDown() override {
    (void)run("set profiling off");
    achar_free();
    ClassStore::TearDown();
  }
  int run(const std::string &cmd) { return run_command_line(line, cmd); }
};

TEST_F(Commands, DiscardClearsTheStore) {
  cls_key null_class;
  ASSERT_EQ(cls_new_classtype(&null_class, "null"), 0);
  ASSERT_EQ(run("set profiling on"), 0);
  const cls_key obj = cls_find_key("__profile");
  ASSERT_NE(obj, CLS_NULL);
  char buf[33];
  EXPECT_STREQ(cls_classname(obj, buf), "null");
  ASSERT_EQ(run("discard"), 0);
  EXPECT_EQ(cls_find_key("__profile"), CLS_NULL);
  EXPECT_EQ(cls_typeof(obj), 0);
  // The one item left is the store's sentinel, so the class "null" went too.
  EXPECT_EQ(cls_live_items(), 1u);
}

TEST_F(Commands, TemporaryNamesDropTheirObjects) {
  // Taken before the name is made, so the new name falls within what the later drop covers.
  const int32_t mark = tmp_name_counter;
  char name[16];
  (void)tmp_varname(name);
  // Cleared so that the 1 checked below can only come from cls_new_named.
  cls_state.tmp_flag = 0;
  cls_key pt;
  ASSERT_EQ(cls_new_classtype(&pt, "pt"), 0);
  ASSERT_EQ(cls_new_named(nullptr, name, "pt", false), 0);
  EXPECT_EQ(cls_state.tmp_flag, 1);
  ASSERT_EQ(cls_new_named(nullptr, "kept", "pt", false), 0);
  // Kept now, because the name finds nothing after the drop.
  const cls_key obj = cls_find_key(name);
  cls_drop_temporaries(mark);
  EXPECT_EQ(cls_find_key(name), CLS_NULL);
  // Exact equality also shows that the destructor of "kept" did not run.
  EXPECT_EQ(std::vector<cls_key>{obj}, destructor_runs);
  EXPECT_NE(cls_find_key("kept"), CLS_NULL);
  EXPECT_EQ(tmp_name_counter, mark + 1);
  // The instance goes first, since a class type stays while an instance lives.
  EXPECT_EQ(cls_drop("kept", true), 0);
  EXPECT_EQ(cls_drop("pt", true), 0);
  EXPECT_EQ(cls_typeof(pt), 0);
}

}  // namespace
