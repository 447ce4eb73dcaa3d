// The macro store: globals and console locals as named objects.
#include "engine/interp/macros.h"

#include <gtest/gtest.h>

#include <string>

TEST(MacroStore, SetGetPutDrop) {
  EXPECT_EQ(macro_find("m"), nullptr);
  EXPECT_EQ(macro_set("m", ""), 0) << "setting a missing macro empty is no error";
  EXPECT_EQ(macro_set("m", "hello"), 0);
  EXPECT_STREQ(macro_find("m"), "hello");
  EXPECT_EQ(macro_find("_m"), nullptr) << "a local is not the global of that name";
  EXPECT_EQ(macro_set("_m", "local"), 0);
  EXPECT_STREQ(macro_find("_m"), "local");
  char buf[4];
  EXPECT_STREQ(macro_get("m", buf, sizeof buf), "hel");
  EXPECT_STREQ(macro_get("absent", buf, sizeof buf), "");
  EXPECT_EQ(macro_set("m", "a much longer text than before"), 0);
  EXPECT_STREQ(macro_find("m"), "a much longer text than before");
  EXPECT_EQ(macro_set("m", ""), 0);
  EXPECT_EQ(macro_find("m"), nullptr) << "the empty text deletes";
  EXPECT_EQ(macro_put("S_ADO", "BASE;."), 0);
  EXPECT_STREQ(macro_find("S_ADO"), "BASE;.");
  EXPECT_EQ(macro_put("p", ""), 0);
  EXPECT_EQ(macro_find("p"), nullptr);
  macro_drop("S_ADO");
  macro_drop("_m");
  macro_drop("never");
  EXPECT_EQ(macro_find("S_ADO"), nullptr);
  EXPECT_EQ(macro_find("_m"), nullptr);
}
