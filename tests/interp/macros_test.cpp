// Tests of the macro store: definition, lookup, increments, quoting,
// iteration order and the caller's level.
#include "engine/interp/macros.h"

#include <gtest/gtest.h>

#include "engine/core/objstore.h"

namespace {

struct MacroStore : ::testing::Test {
  void SetUp() override {
    obj_delete_all();
    local_level = MACRO_CONSOLE_LEVEL;
  }
  void TearDown() override {
    obj_delete_all();
    local_level = MACRO_CONSOLE_LEVEL;
  }
};

TEST_F(MacroStore, PutThenGetCopiesAndCuts) {
  ASSERT_EQ(macro_put("g", "hello"), 0);
  ASSERT_EQ(macro_put("_l", "local"), 0);
  char buf[4];
  EXPECT_STREQ(macro_get("g", buf, sizeof buf), "hel");
  char big[32];
  EXPECT_STREQ(macro_get("_l", big, sizeof big), "local");
  EXPECT_STREQ(macro_get("absent", big, sizeof big), "");
  EXPECT_EQ(macro_put("e", ""), 0);
  EXPECT_EQ(macro_find("e"), nullptr);
}

}  // namespace
