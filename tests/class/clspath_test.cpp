// Object paths over a fixture: a top-level instance a of class "pa" (x = 1,
// s = "text"), and c with a dynamic array member v = [10, "two", 30]:
// spellings that resolve alike, index steps and their limits, the rest left
// by a path that ends in a name, key texts, the context, the pending array
// of an empty slot, emptying members, and value texts.
#include "engine/class/clspath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "class_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsref.h"

namespace {

struct Paths : ClassStore {
  cls_key a = 0, c = 0;
  void SetUp() override {
    ClassStore::SetUp();
    ASSERT_FALSE(achar_init(nullptr));
    cls_key ct, e;
    ASSERT_EQ(cls_new_classtype(&ct, "pa"), 0);
    ASSERT_EQ(cls_declare_member(&e, ct, num(1), "x", false), 0);
    ASSERT_EQ(cls_declare_member(&e, ct, str("text"), "s", false), 0);
    ASSERT_EQ(cls_new_named(nullptr, "a", "pa", false), 0);
    ASSERT_EQ(cls_new_named(nullptr, "c", "pa", false), 0);
    a = cls_find_key("a");
    c = cls_find_key("c");
    ASSERT_EQ(cls_setmember_array(c, "v"), 0);
    const cls_key v = cls_find_key("c.v");
    ASSERT_NE(v, CLS_NULL);
    ASSERT_EQ(cls_array_push(v, num(10)), 0);
    ASSERT_EQ(cls_array_push_string(v, "two"), 0);
    ASSERT_EQ(cls_array_push(v, num(30)), 0);
  }
  void TearDown() override {
    cls_clear_context();
    EXPECT_EQ(cls_drop("a", true), 0);
    EXPECT_EQ(cls_drop("c", true), 0);
    EXPECT_EQ(cls_drop("pa", true), 0);
    achar_free();
    ClassStore::TearDown();
  }
};

TEST_F(Paths, SpellingsAndIndices) {
  const cls_key x = cls_find_key("a.x");
  ASSERT_NE(x, CLS_NULL);
  EXPECT_EQ(cls_get_double(x), 1);
  for (const char *p : {".a.x", "a.x", "..a..x", "Global.a.x"})
    EXPECT_EQ(cls_find_key(p), p[0] == 'G' ? CLS_NULL : x) << p;
  struct Case {
    const char *path;
    const char *text;  // null: not found
  } cases[] = {{"c.v[1]", "10"},  {"c.v[1+1]", "two"}, {"c.v[ 3 ]", "30"}, {"c.v[0]", nullptr},
               {"c.v[4]", nullptr}, {"a.x[1]", nullptr}, {"c.v[.]", nullptr}, {"nosuch.x", nullptr},
               {"c.v[1]z", "10"}};
  for (const Case &k : cases) {
    const cls_key key = cls_find_key(k.path);
    if (!k.text) {
      EXPECT_EQ(key, CLS_NULL) << k.path;
      continue;
    }
    ASSERT_NE(key, CLS_NULL) << k.path;
    const char *s = cls_get_string(key, nullptr);
    EXPECT_EQ(s ? std::string(s) : std::to_string((int)cls_get_double(key)), k.text) << k.path;
  }
}

TEST_F(Paths, IndexSteps) {
  struct Case {
    const char *text;
    int type;
    int rc;
    int32_t index;
  } cases[] = {{"[1]", 0, 0, 0},          {"[2.9]", CLS_ARRAY, 0, 1},
               {"[0]", 0, 4029, INT32_MAX}, {"[.]", 0, 4029, INT32_MAX},
               {"[1e300]", 0, 4029, INT32_MAX}, {"[1000000001]", 0, 4029, INT32_MAX},
               {"[1000000000]", 0, 0, 999999999}, {"[-1]", 0, 4029, INT32_MAX},
               {"[1]", CLS_DOUBLE, 4020, INT32_MAX}, {"x", 0, 0, INT32_MAX}};
  for (const Case &k : cases) {
    int32_t index = 5;
    const char *cursor = k.text;
    EXPECT_EQ(cls_parse_index(&index, &cursor, k.type), k.rc) << k.text;
    EXPECT_EQ(index, k.index) << k.text;
    if (!k.rc && k.index != INT32_MAX) {
      EXPECT_EQ(*cursor, ']') << k.text;
    }
  }
}

TEST_F(Paths, RestsOwnersAndPending) {
  int type;
  uint32_t size;
  cls_key key;
  const char *rest;
  EXPECT_EQ(cls_find_key("a.nosuch"), CLS_NULL);
  EXPECT_NE(cls_resolve_path("a.nosuch", &type, &size, &key, &rest), nullptr);
  EXPECT_EQ(key, a);
  EXPECT_STREQ(rest, "nosuch");
  EXPECT_NE(cls_resolve_path("a.Super.draw", &type, &size, &key, &rest), nullptr);
  EXPECT_EQ(key, a);
  EXPECT_STREQ(rest, "Super.draw");

  // An empty slot at the end records its array as pending, type 0.
  cls_key owner, classkey;
  int32_t index;
  const cls_key v = cls_find_key("c.v");
  EXPECT_NE(cls_resolve_target("c.v[5]", &owner, &index, &key, &type, &classkey, true), nullptr);
  EXPECT_EQ(key, v);
  EXPECT_EQ(owner, v);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(type, 0);
  EXPECT_NE(cls_resolve_target("c.v[2]", &owner, &index, &key, &type, &classkey, true), nullptr);
  EXPECT_EQ(owner, v);
  EXPECT_EQ(index, 1);
  EXPECT_NE(cls_resolve_target("a", &owner, &index, &key, &type, &classkey, true), nullptr);
  EXPECT_EQ(key, a);
  int owner_type;
  cls_lookup(owner, &owner_type, nullptr, nullptr);
  EXPECT_EQ(owner_type, CLS_KEY);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(classkey, cls_find_key("pa"));
}

TEST_F(Paths, KeyTextsAndContext) {
  char text[64];
  ASSERT_EQ(cls_export_key(a), 0);
  cls_keytext(text, a);
  EXPECT_EQ(cls_find_key((std::string(text) + ".x").c_str()), cls_find_key("a.x"));
  EXPECT_EQ(cls_find_key(text), a);

  // In the context of a: its members first; a name that is no member stops
  // at the context, one with further steps falls back to the top level.
  ASSERT_EQ(cls_set_context(a), 0);
  EXPECT_EQ(cls_find_key_in_context("x"), cls_find_key("a.x"));
  EXPECT_EQ(cls_find_key_in_context("nosuch"), a);
  EXPECT_EQ(cls_find_key_in_context("c.v"), cls_find_key("c.v"));
  EXPECT_EQ(cls_find_key_from(c, "v[2]"), cls_array_get(cls_find_key("c.v"), 1));
  EXPECT_EQ(cls_find_key_from(c, ""), CLS_NULL);
  EXPECT_EQ(cls_find_key_from(c, "v junk"), CLS_NULL);
  cls_clear_context();

  // A freed key's text names nothing.
  cls_key d;
  ASSERT_EQ(cls_new_double(&d, nullptr, 2), 0);
  ASSERT_EQ(cls_export_key(d), 0);
  cls_keytext(text, d);
  EXPECT_EQ(cls_find_key(text), d);
  cls_free_item(d);
  EXPECT_EQ(cls_find_key(text), CLS_NULL);
}

TEST_F(Paths, MemberClearAndValueTexts) {
  char buf[64];
  EXPECT_STREQ(cls_value_text(cls_find_key("a.s"), buf, sizeof buf), "text");
  EXPECT_STREQ(cls_value_text(a, buf, sizeof buf), "pa");
  EXPECT_STREQ(cls_value_text(cls_find_key("c.v"), buf, sizeof buf), "maxdex=2");
  // Widths 16 and 63 format numbers as %6.0g and %3.0g.
  EXPECT_STREQ(cls_value_text(cls_find_key("a.x"), buf, 16), "     1");
  EXPECT_STREQ(cls_value_text(cls_find_key("a.x"), buf, 63), " 1.0e+00");
  EXPECT_STREQ(cls_value_text(cls_find_key("a.s"), buf, 3), "te");
  // A blob shorter than four bytes reads as its bytes padded with zeros,
  // never past the item.
  cls_key blob;
  const unsigned char two[2] = {0x34, 0x12};
  ASSERT_EQ(cls_new_blob(&blob, nullptr, two, 2), 0);
  EXPECT_STREQ(cls_value_text(blob, buf, sizeof buf), "(blob) 1234...");
  EXPECT_STREQ(cls_value_text(blob, buf, 8), "(blob) ");
  cls_free_item(blob);

  // An instance member's slot is emptied; a dynamic member's entry stays,
  // forwarding to nothing.
  EXPECT_EQ(cls_member_clear(a, "x"), 0);
  EXPECT_EQ(cls_find_key("a.x"), CLS_NULL);
  EXPECT_EQ(cls_member_clear(c, "v"), 0);
  EXPECT_EQ(cls_find_key("c.v"), CLS_NULL);
  EXPECT_FALSE(cls_slot_is_null(cls_instance_member("v", c)));
  rec.clear();
  EXPECT_EQ(cls_member_clear(a, "nosuch"), 4012);
  EXPECT_NE(rec.all().find("nosuch: name not found"), std::string::npos);
  const cls_key s = cls_find_key("a.s");
  EXPECT_EQ(cls_member_clear(s, "x"), 4005);
  EXPECT_EQ(cls_member_clear(CLS_NULL, "x"), 4010);
}

}  // namespace
