// The object model: members of a class "pt" and its subclass, dynamic
// members, inheritance order, member names by index, copies and clones,
// dropping, destructors that reach their own instance, and chains of
// objects too long for native recursion.
#include "engine/class/clsobject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "class_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clspath.h"
#include "engine/interp/results.h"

namespace {

struct Model : ClassStore {
  cls_key pt = 0, sub = 0;

  // pt: instance member x = 1, class member c = 10; sub inherits pt.
  void make_classes() {
    cls_key e;
    ASSERT_EQ(cls_new_classtype(&pt, "pt"), 0);
    ASSERT_EQ(cls_declare_member(&e, pt, num(1), "x", false), 0);
    ASSERT_EQ(cls_declare_member(&e, pt, num(10), "c", true), 0);
    ASSERT_EQ(cls_new_classtype(&sub, "sub"), 0);
    ASSERT_EQ(cls_inherit(sub, pt), 0);
  }
  static cls_key instance_of(cls_key ct) {
    cls_key k;
    EXPECT_EQ(cls_copy(&k, ct, false), 0);
    cls_incref(k);
    return k;
  }
  // The r() string result "name".
  static std::string rname() {
    int32_t attr;
    const char *v = static_cast<const char *>(obj_find("name", RES_RSTR, &attr));
    return v ? v : "";
  }
};

TEST_F(Model, MembersAndLookup) {
  make_classes();
  const cls_key a = instance_of(pt), b = instance_of(pt), s = instance_of(sub);
  const cls_key proto = cls_member_key(pt, "_prototype");

  // x is the instance's own; c is one value for the class and subclass.
  ASSERT_EQ(cls_set_double(cls_member_key(a, "x"), 5), 0);
  EXPECT_EQ(cls_get_double(cls_member_key(a, "x")), 5);
  EXPECT_EQ(cls_get_double(cls_member_key(b, "x")), 1);
  EXPECT_EQ(cls_get_double(cls_member_key(proto, "x")), 1);
  ASSERT_EQ(cls_set_double(cls_member_key(b, "c"), 20), 0);
  EXPECT_EQ(cls_get_double(cls_member_key(a, "c")), 20);
  EXPECT_EQ(cls_get_double(cls_member_key(s, "c")), 20);
  EXPECT_EQ(cls_get_double(cls_member_key(sub, "c")), 20);

  // "_prototype" names the class type's word, not an instance member.
  EXPECT_FALSE(cls_slot_is_null(cls_classtype_member("_prototype", pt)));
  EXPECT_TRUE(cls_slot_is_null(cls_instance_member("_prototype", a)));
  char buf[33];
  EXPECT_STREQ(cls_classname(a, buf), "pt");
  EXPECT_STREQ(cls_classname(sub, buf), "sub");
  EXPECT_TRUE(cls_isa(s, "pt"));
  EXPECT_TRUE(cls_isa(s, "sub"));
  EXPECT_FALSE(cls_isa(a, "sub"));
  const cls_key one = num(1);
  EXPECT_FALSE(cls_isa(one, "pt"));
  cls_free_item(one);
  EXPECT_EQ(cls_member_key(a, "nosuch"), CLS_NULL);

  // Dynamic members.
  rec.clear();
  EXPECT_EQ(cls_add_dynamic(a, num(2), "x", true), 4017);
  EXPECT_NE(rec.all().find("x: name already declared in current class"), std::string::npos)
      << rec.all();
  rret_clear();
  struct Case {
    const char *value;
    const char *rname;
  } adds[] = {{"a", "y"}, {"b", "y[2]"}, {"c", "y[3]"}};
  for (const Case &c : adds) {
    ASSERT_EQ(cls_add_dynamic(a, str(c.value), "y", true), 0);
    EXPECT_EQ(rname(), c.rname);
  }
  const cls_key y = cls_member_key(a, "y");
  EXPECT_EQ(cls_typeof(y), CLS_ARRAY);
  EXPECT_EQ(cls_array_text_at(y, 2), std::string("c"));
  ASSERT_EQ(cls_add_dynamic(b, str("named by class"), "", true), 0);
  EXPECT_EQ(rname(), "pt");
  EXPECT_EQ(cls_member_string(b, "pt"), std::string("named by class"));

  // Member names by position in the current context.
  char name[33];
  EXPECT_EQ(cls_member_name_at("instancemv[1]", name), 4010);
  ASSERT_EQ(cls_set_context(a), 0);
  struct NameCase {
    const char *text;
    int rc;
    const char *name;
  } names[] = {{"instancemv[1]", 0, "x"}, {"classmv[1]", 0, "c"},    {"..dynamicmv[1]", 0, "y"},
               {"instancemv[2]", 0, ""},  {"instancemv[0]", 4029, ""}, {"instancemv[1]z", 198, ""},
               {"instancemv", 4029, ""},  {"instancemv[1", 4029, ""}, {"other[1]", 0, ""}};
  for (const NameCase &c : names) {
    EXPECT_EQ(cls_member_name_at(c.text, name), c.rc) << c.text;
    EXPECT_STREQ(name, c.name) << c.text;
  }
  ASSERT_EQ(cls_set_context(pt), 0);
  EXPECT_EQ(cls_ctx.context, proto);
  EXPECT_EQ(cls_ctx.classtype, pt);
  cls_clear_context();

  // The class types outlive their last instances, until they are dropped.
  for (cls_key k : {a, b, s}) ASSERT_EQ(cls_decref(k), 0);
  EXPECT_EQ(cls_typeof(sub), CLS_CLASSTYPE);
  EXPECT_EQ(cls_drop("pt", true), 0);
  EXPECT_EQ(cls_typeof(pt), CLS_CLASSTYPE) << "held by its subclass";
  EXPECT_EQ(cls_drop("sub", true), 0);
  EXPECT_EQ(cls_drop("pt", true), 0);
  EXPECT_EQ(cls_typeof(pt), 0);
}

TEST_F(Model, InheritanceOrder) {
  // x declared before inheriting stays the subclass's own.
  cls_key e, base, early, late;
  ASSERT_EQ(cls_new_classtype(&base, "base"), 0);
  ASSERT_EQ(cls_declare_member(&e, base, num(1), "x", false), 0);
  ASSERT_EQ(cls_new_classtype(&early, "early"), 0);
  ASSERT_EQ(cls_declare_member(&e, early, num(2), "x", false), 0);
  ASSERT_EQ(cls_inherit(early, base), 0);
  const cls_key i = instance_of(early);
  EXPECT_EQ(cls_get_double(cls_member_key(i, "x")), 2);
  ASSERT_EQ(cls_new_classtype(&late, "late"), 0);
  ASSERT_EQ(cls_inherit(late, base), 0);
  rec.clear();
  EXPECT_EQ(cls_declare_member(&e, late, num(3), "x", false), 4017);
  EXPECT_NE(rec.all().find("x: name already declared"), std::string::npos);
  EXPECT_TRUE(cls_inherits(late, base));
  const cls_key one = num(1);
  EXPECT_EQ(cls_inherit(late, one), 4313);
  cls_free_item(one);
  // Two levels deep, and never for a double.
  cls_key third;
  ASSERT_EQ(cls_new_classtype(&third, "third"), 0);
  ASSERT_EQ(cls_inherit(third, late), 0);
  EXPECT_TRUE(cls_inherits(third, base));
  EXPECT_FALSE(cls_inherits(base, third));
  const cls_key d = num(1);
  EXPECT_FALSE(cls_inherits(d, base));
  cls_free_item(d);
  ASSERT_EQ(cls_decref(i), 0);
  EXPECT_EQ(cls_typeof(early), CLS_CLASSTYPE);
  for (const char *n : {"third", "late", "early", "base"}) EXPECT_EQ(cls_drop(n, true), 0) << n;
}

TEST_F(Model, CopiesAndClones) {
  // An array with holes keeps them.
  const cls_key a = array();
  ASSERT_EQ(cls_array_put(a, 1, str("one")), 0);
  ASSERT_EQ(cls_array_put(a, 4, num(4)), 0);
  cls_key c;
  ASSERT_EQ(cls_copy(&c, a, false), 0);
  EXPECT_EQ(info(c).highest, 4);
  for (int i : {0, 2, 3}) EXPECT_EQ(cls_array_get(c, i), CLS_NULL) << i;
  EXPECT_EQ(cls_array_text_at(c, 1), std::string("one"));
  EXPECT_NE(cls_array_get(c, 1), cls_array_get(a, 1));
  EXPECT_EQ(cls_array_free(c), 0);
  EXPECT_EQ(cls_array_free(a), 0);

  // A clone shares a string member; a copy does not.
  cls_key ct, e;
  ASSERT_EQ(cls_new_classtype(&ct, "holder"), 0);
  ASSERT_EQ(cls_declare_member(&e, ct, str("init"), "s", false), 0);
  const cls_key src = instance_of(ct);
  cls_key cl, cp;
  ASSERT_EQ(cls_clone(&cl, src, false), 0);
  ASSERT_EQ(cls_copy(&cp, src, false), 0);
  ASSERT_EQ(cls_set_string(cls_member_key(src, "s"), "a text longer than the first"), 0);
  EXPECT_EQ(cls_member_string(cl, "s"), std::string("a text longer than the first"));
  EXPECT_EQ(cls_member_string(cp, "s"), std::string("init"));
  ASSERT_EQ(cls_set_string(cls_member_key(cl, "s"), "back"), 0);
  EXPECT_EQ(cls_member_string(src, "s"), std::string("back"));

  // A code item copies as -1, a blob as a new blob.
  cls_key code, blob, out;
  ASSERT_EQ(cls_create(CLS_CODE, nullptr, 4, nullptr, &code), 0);
  EXPECT_EQ(cls_copy(&out, code, false), -1);
  EXPECT_EQ(out, CLS_NULL);
  cls_free_item(code);
  ASSERT_EQ(cls_new_blob(&blob, nullptr, "bytes", 5), 0);
  ASSERT_EQ(cls_copy(&out, blob, false), 0);
  EXPECT_NE(out, blob);
  uint32_t n;
  EXPECT_EQ(memcmp(cls_get_blob(out, &n), "bytes", 5), 0);
  cls_free_item(out);
  cls_free_item(blob);
  EXPECT_EQ(cls_copy(&out, CLS_NULL, false), 4010);

  for (cls_key k : {cl, cp}) {
    cls_incref(k);
    ASSERT_EQ(cls_decref(k), 0);
  }
  ASSERT_EQ(cls_decref(src), 0);
  ASSERT_EQ(cls_drop("holder", true), 0);
}

TEST_F(Model, Dropping) {
  cls_key ct;
  ASSERT_EQ(cls_new_classtype(&ct, "pt"), 0);
  cls_key binding;
  ASSERT_EQ(cls_new_named(&binding, "obj", "pt", false), 0);
  const cls_key inst = cls_find_key("obj");
  // The class type stays while its instance lives.
  EXPECT_EQ(cls_drop("pt", true), 0);
  EXPECT_EQ(cls_typeof(ct), CLS_CLASSTYPE);
  EXPECT_EQ(cls_drop("Global.obj", true), 0);
  EXPECT_EQ(std::count(destructor_runs.begin(), destructor_runs.end(), inst), 1);
  EXPECT_EQ(cls_typeof(inst), 0);
  // The class type stays until a later drop.
  EXPECT_EQ(cls_typeof(ct), CLS_CLASSTYPE);
  EXPECT_EQ(cls_drop("pt", true), 0);
  EXPECT_EQ(cls_typeof(ct), 0);

  rec.clear();
  EXPECT_EQ(cls_drop("nosuch", true), 4012);
  EXPECT_NE(rec.all().find("nosuch: name not found"), std::string::npos);
  rec.clear();
  EXPECT_EQ(cls_drop("nosuch", false), 4012);
  EXPECT_EQ(rec.all(), "");

  // Leading dots and "Global." are skipped; a class type that nothing
  // holds goes at once.
  ASSERT_EQ(cls_new_classtype(&ct, "pt"), 0);
  EXPECT_EQ(cls_drop("..pt", true), 0);
  EXPECT_EQ(cls_typeof(ct), 0);
  ASSERT_EQ(cls_new_classtype(&ct, "pt"), 0);
  EXPECT_EQ(cls_drop("Global.pt", true), 0);
  EXPECT_EQ(cls_typeof(ct), 0);

  // The named object refuses a second binding of the name.
  ASSERT_EQ(cls_new_classtype(&ct, "pt"), 0);
  ASSERT_EQ(cls_new_named(&binding, "obj", "pt", false), 0);
  rec.clear();
  EXPECT_EQ(cls_new_named(nullptr, "obj", "pt", false), 4031);
  EXPECT_NE(rec.all().find("obj already exists"), std::string::npos);
  EXPECT_EQ(cls_drop("obj", true), 0);
  EXPECT_EQ(cls_drop("pt", true), 0);
}

// A destructor that takes a reference to its own instance and lets it go.
static void self_reference(cls_key obj) {
  cls_incref(obj);
  EXPECT_EQ(cls_decref(obj), 0);
  EXPECT_EQ(cls_unlink(obj), 0);
}

TEST_F(Model, DestructorReachingItsInstance) {
  cls_key ct;
  ASSERT_EQ(cls_new_classtype(&ct, "selfish"), 0);
  destructor_action = self_reference;
  const cls_key i = instance_of(ct);
  const cls_key proto = cls_member_key(ct, "_prototype");
  ASSERT_EQ(cls_decref(i), 0);
  EXPECT_EQ(destructor_runs, std::vector<cls_key>{i});
  EXPECT_EQ(cls_typeof(i), 0);
  // The prototype's destructor runs when the class goes.
  ASSERT_EQ(cls_drop("selfish", true), 0);
  EXPECT_EQ(destructor_runs, (std::vector<cls_key>{i, proto}));

  // An instance its destructor left referenced is freed all the same, and
  // its key designates nothing.
  static cls_key keeper;
  keeper = array();
  destructor_action = [](cls_key obj) { EXPECT_EQ(cls_array_put(keeper, 0, obj), 0); };
  ASSERT_EQ(cls_new_classtype(&ct, "selfish"), 0);
  const cls_key j = instance_of(ct);
  ASSERT_EQ(cls_decref(j), 0);
  EXPECT_EQ(cls_typeof(j), 0);
  EXPECT_EQ(cls_set_double(j, 1), 4010);
  destructor_action = nullptr;
  EXPECT_EQ(cls_array_free(keeper), 0);
  EXPECT_EQ(std::count(destructor_runs.begin(), destructor_runs.end(), j), 1);
  ASSERT_EQ(cls_drop("selfish", true), 0);
}

// A chain of instances, each holding the next in its instance member.
struct Chain : Model {
  static constexpr int N = 200000;
  cls_key head = 0, ct = 0;
  std::vector<cls_key> links;
  void build() {
    cls_key e, nothing;
    ASSERT_EQ(cls_new_classtype(&ct, "link"), 0);
    ASSERT_EQ(cls_new_string(&nothing, nullptr, "end"), 0);
    ASSERT_EQ(cls_declare_member(&e, ct, nothing, "next", false), 0);
    cls_key next = CLS_NULL;
    for (int i = 0; i < N; ++i) {
      cls_key k;
      ASSERT_EQ(cls_copy(&k, ct, false), 0);
      if (next) {
        ASSERT_EQ(cls_array_put(cls_instance_members(k), 0, next), 0);
      }
      links.push_back(k);
      next = k;
    }
    head = next;
    cls_incref(head);
  }
};

TEST_F(Chain, ReleaseWithoutRecursion) {
  build();
  const cls_key proto = cls_member_key(ct, "_prototype");
  ASSERT_EQ(cls_decref(head), 0);
  // Each destructor ran once, from the head down the chain; the class
  // type's prototype goes when the class is dropped.
  std::vector<cls_key> order(links.rbegin(), links.rend());
  EXPECT_EQ(destructor_runs, order);
  ASSERT_EQ(cls_drop("link", true), 0);
  EXPECT_EQ(destructor_runs.back(), proto);
}

TEST_F(Chain, CopyIsBounded) {
  build();
  const uint32_t before = cls_live_items();
  cls_key copy = 99;
  rec.clear();
  EXPECT_EQ(cls_copy(&copy, head, false), 4000);
  EXPECT_NE(rec.all().find("class system limit exceeded"), std::string::npos);
  EXPECT_EQ(copy, CLS_NULL);
  EXPECT_EQ(cls_live_items(), before) << "what was built is freed";
  ASSERT_EQ(cls_decref(head), 0);
  ASSERT_EQ(cls_drop("link", true), 0);
}

}  // namespace
