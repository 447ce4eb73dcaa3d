// Named instances and typed members made by the engine's own code, and the
// class return value's states and texts.
#include "engine/class/clsnamed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "class_fixture.h"
#include "engine/class/clspath.h"
#include "engine/class/clsret.h"
#include "engine/core/cells.h"
#include "engine/session/settings.h"

namespace {

struct Named : ClassStore {
  cls_key pt = 0, pt2 = 0;
  void SetUp() override {
    ClassStore::SetUp();
    ASSERT_EQ(cls_new_classtype(&pt, "pt"), 0);
    ASSERT_EQ(cls_new_classtype(&pt2, "pt2"), 0);
  }
  void TearDown() override {
    // Classes that no instance took away.
    for (const char *n : {"pt", "pt2"}) (void)cls_drop(n, false);
    ClassStore::TearDown();
  }
};

TEST_F(Named, NamedInstances) {
  // Any top-level item of the name refuses a new one, and nothing is made.
  cls_key d;
  ASSERT_EQ(cls_new_double(&d, "taken", 1), 0);
  const uint32_t before = cls_live_items();
  rec.clear();
  EXPECT_EQ(cls_new_named(nullptr, "taken", "pt", false), 4031);
  EXPECT_NE(rec.all().find("taken already exists"), std::string::npos);
  EXPECT_EQ(cls_live_items(), before);
  cls_free_item(d);
  // A class without "new" is made; the caller holds the binding once.
  cls_key binding;
  ASSERT_EQ(cls_new_named(&binding, "obj", "pt", false), 0);
  EXPECT_EQ(cls_refcount(binding), 1);
  EXPECT_EQ(cls_typeof(binding), CLS_INSTANCE);
  EXPECT_EQ(cls_drop("obj", true), 0);
}

TEST_F(Named, TypedMembers) {
  ASSERT_EQ(cls_new_named(nullptr, "o", "pt", false), 0);
  const cls_key o = cls_find_key("o");
  ASSERT_EQ(cls_setmember_string(o, "s", "first"), 0);
  ASSERT_EQ(cls_setmember_string(o, "s", "second"), 0);
  const cls_key s = cls_find_key("o.s");
  EXPECT_EQ(cls_typeof(s), CLS_ARRAY);
  EXPECT_EQ(cls_array_text_at(s, 0), std::string("first"));
  EXPECT_EQ(cls_array_text_at(s, 1), std::string("second"));
  ASSERT_EQ(cls_setmember_double(o, "d", 2.5), 0);
  EXPECT_EQ(cls_get_double(cls_find_key("o.d")), 2.5);
  ASSERT_EQ(cls_setmember_blob(o, "b", "xyz", 3), 0);
  EXPECT_EQ(cls_typeof(cls_find_key("o.b")), CLS_BLOB);
  cls_key inner;
  ASSERT_EQ(cls_setmember_object(o, std::string(40, 'm').c_str(), "pt2", &inner), 0);
  EXPECT_EQ(cls_find_key(("o." + std::string(32, 'm')).c_str()), inner);
  char buf[33];
  EXPECT_STREQ(cls_classname(inner, buf), "pt2");
  rec.clear();
  EXPECT_EQ(cls_setmember_double(cls_array_get(s, 0), "x", 1), 4005);
  EXPECT_EQ(cls_setmember_double(CLS_NULL, "x", 1), 4010);
  EXPECT_NE(rec.all().find("invalid type usage"), std::string::npos);
  EXPECT_EQ(cls_drop("o", true), 0);
}

TEST_F(Named, ReturnValue) {
  EXPECT_EQ(cls_ret.state, 0);
  EXPECT_STREQ(cret_text(), "");
  EXPECT_TRUE(cret_num() >= sys_missing);
  cret_set_num(7);
  EXPECT_STREQ(cret_text(), "7");
  const unsigned char saved = dp;
  dp = 1;
  cret_set_num(7.5);
  EXPECT_STREQ(cret_text(), "7.5");
  dp = saved;
  const char *t = "abcdef";
  ASSERT_EQ(cret_set_text(t + 1, t + 4), 0);
  EXPECT_EQ(cls_ret.state, 2);
  EXPECT_STREQ(cret_text(), "bcd");
  int32_t attr;
  EXPECT_NE(obj_find("cret", CRET_KIND, &attr), nullptr);
  // The slot's own text is kept as it is; a part of it cannot be copied.
  const char *own = cls_ret.text;
  ASSERT_EQ(cret_set_text(own, own + 3), 0);
  EXPECT_EQ(cls_ret.text, own);
  EXPECT_EQ(cret_set_text(own + 1, own + 3), 950);
  EXPECT_EQ(cret_set_text(nullptr, t), 0);
  EXPECT_STREQ(cret_text(), "bcd");

  // An object is held while the slot has it.
  cls_key s;
  ASSERT_EQ(cls_new_string(&s, nullptr, "held"), 0);
  cret_set_objref(s);
  EXPECT_EQ(obj_find("cret", CRET_KIND, &attr), nullptr);
  EXPECT_EQ(cls_refcount(s), 1);
  EXPECT_EQ(cret_objref(), s);
  EXPECT_STREQ(cret_text(), "held");
  cret_clear();
  EXPECT_EQ(cls_typeof(s), 0) << "released with the slot";
  cret_set_objref(CLS_NULL);
  EXPECT_EQ(cls_ret.state, 0);
}

}  // namespace
