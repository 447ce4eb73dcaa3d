// Member programs found through classes and superclasses: the subclass's
// own first, Super.NAME in the superclasses, depth-first order, unknown
// programs, destructors run as stored programs, the program named after a
// class, and a hierarchy too deep to search.
#include "engine/class/clscall.h"

#include <gtest/gtest.h>

#include <string>

#include "../interp/programs_fixture.h"
#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsret.h"
#include "engine/interp/frontend.h"
#include "engine/interp/tokenizer.h"

namespace {

struct Calls : ProgramsTest {
  void SetUp() override {
    ProgramsTest::SetUp();
    ASSERT_EQ(cls_reset(), 0);
  }
  void TearDown() override {
    cls_free_all();
    ProgramsTest::TearDown();
  }
  static cls_key classtype(const char *name, std::initializer_list<const char *> supers = {}) {
    cls_key k;
    EXPECT_EQ(cls_new_classtype(&k, name), 0);
    for (const char *s : supers) {
      int type = CLS_CLASSTYPE;
      cls_key super;
      EXPECT_NE(cls_find_name(s, &type, nullptr, &super), nullptr) << s;
      EXPECT_EQ(cls_inherit(k, super), 0);
    }
    return k;
  }
  static cls_key instance(cls_key ct) {
    cls_key k;
    EXPECT_EQ(cls_copy(&k, ct, false), 0);
    cls_incref(k);
    return k;
  }
  // A program OWNER.NAME that appends its name to the global out.
  std::string programs(std::initializer_list<const char *> names) {
    std::string body;
    for (const char *n : names)
      body += std::string("program define ") + n + "\nglobal out \"$out " + n + "\"\nend\n";
    return body;
  }
  std::string call(const char *name, cls_key obj, int rc = 0) {
    exec("global out");
    EXPECT_EQ(cls_run_member(name, obj), rc) << name;
    return global("out");
  }
};

TEST_F(Calls, SearchOrder) {
  classtype("AA");
  classtype("A", {"AA"});
  classtype("D");
  const cls_key b = instance(classtype("B", {"A", "D"}));
  ASSERT_EQ(run(programs({"A.draw", "B.draw", "A.both", "D.both", "AA.deep", "D.deep"}), true), 0);
  EXPECT_EQ(call("draw", b), " B.draw");
  EXPECT_EQ(call("both", b), " A.both");
  EXPECT_EQ(call("deep", b), " AA.deep");
  EXPECT_EQ(call("Super(D).both", b), " D.both");
  // Inside B's program, Super.draw is A's.
  snprintf(prog_owner, sizeof prog_owner, "B");
  EXPECT_EQ(call("Super.draw", b), " A.draw");
  EXPECT_STREQ(prog_owner, "B");
  prog_owner[0] = '\0';

  // An unknown program: -1, context and class name as they were.
  const cls_context_state before = cls_ctx;
  EXPECT_EQ(call("nosuch", b, -1), "<none>");
  EXPECT_EQ(cls_ctx.context, before.context);
  EXPECT_STREQ(prog_owner, "");
  OutputRecorder rec;
  EXPECT_EQ(cls_run_member("Super(nosuch).draw", b), 4013);
  EXPECT_TRUE(contains(rec.all(), "nosuch: not a class type"));
  EXPECT_EQ(cls_decref(b), 0);
}

TEST_F(Calls, DestructorsAndTheClassProgram) {
  ASSERT_EQ(run(programs({"pt.destructor", "pt.new"}), true), 0);
  exec("global out");
  const cls_key ct = classtype("pt");
  ASSERT_EQ(cls_store_class_program("pt"), 0);
  auto *p = static_cast<prog_record *>(prog_find("pt", "", 1));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->class_member, 1);
  EXPECT_STREQ(prog_line(p, prog_nlines(p) - 1), "_a_cls_msg pt");
  ASSERT_EQ(cls_new_named(nullptr, "obj", "pt", false), 0);
  EXPECT_EQ(global("out"), " pt.new");
  ASSERT_EQ(cls_drop("obj", true), 0);
  EXPECT_EQ(global("out"), " pt.new pt.destructor");
  EXPECT_EQ(cls_typeof(ct), CLS_CLASSTYPE);
  // Dropping the class runs its prototype's destructor.
  ASSERT_EQ(cls_drop("pt", true), 0);
  EXPECT_EQ(global("out"), " pt.new pt.destructor pt.destructor");
  EXPECT_EQ(cls_typeof(ct), 0);
  EXPECT_EQ(prog_find("pt", "", 1), nullptr) << "the class program goes with the class";
}

TEST_F(Calls, DeepHierarchyIsBounded) {
  cls_key last = classtype("c0");
  for (int i = 1; i <= 250; ++i) {
    const std::string prev = "c" + std::to_string(i - 1);
    last = classtype(("c" + std::to_string(i)).c_str(), {prev.c_str()});
  }
  const cls_key i = instance(last);
  OutputRecorder rec;
  EXPECT_EQ(cls_run_member("nosuch", i), 4000);
  EXPECT_TRUE(contains(rec.all(), "class system limit exceeded"));
  EXPECT_EQ(cls_decref(i), 0);
}

// A class file t3 whose programs return values with class exit.
TEST_F(Calls, ClassExitValuesAndReloading) {
  ScratchDir::write(dir / "t3.class",
                    "class {\n  double q = 1\n  array v = {1, 2\n}\n"
                    "program define val\n  class exit 3+4\nend\n"
                    "program define txt\n  class exit \"a\" + \"b\"\nend\n"
                    "program define lit\n  class exit \"x y\"\nend\n"
                    "program define refq\n  class exit .q\nend\n"
                    "program define half\n  class exit .5\nend\n"
                    "program define none\n  class exit\nend\n"
                    "program define arr\n  class exit .v\nend\n");
  exec("global S_ADO \"" + dir.path + "\"");
  cls_key binding;
  ASSERT_EQ(cls_new_named(&binding, "o", "t3", false), 0);
  const cls_key o = cls_find_key("o");
  struct Case {
    const char *program;
    int state;
    const char *text;
  } cases[] = {{"val", 1, "7"}, {"txt", 2, "ab"}, {"lit", 2, "x y"},
               {"refq", 1, "1"}, {"half", 1, ".5"}, {"none", 0, ""}};
  for (const Case &c : cases) {
    EXPECT_EQ(cls_run_member(c.program, o), 0) << c.program;
    EXPECT_EQ(cls_ret.state, c.state) << c.program;
    EXPECT_STREQ(cret_text(), c.text) << c.program;
    cret_clear();
  }
  // An object returned is held by the slot until it is cleared.
  const cls_key v = cls_find_key("o.v");
  const int32_t count = cls_refcount(v);
  EXPECT_EQ(cls_run_member("arr", o), 0);
  EXPECT_EQ(cls_ret.state, 3);
  EXPECT_EQ(cret_objref(), v);
  EXPECT_EQ(cls_refcount(v), count + 1);
  cret_clear();
  EXPECT_EQ(cls_refcount(v), count);
  // The class's programs dropped, the next call runs its file again.
  ASSERT_TRUE(prog_drop("t3"));
  EXPECT_EQ(prog_find("val", "t3", 1), nullptr);
  EXPECT_EQ(cls_run_member("val", o), 0);
  EXPECT_EQ(cret_num(), 7);
  cret_clear();
  EXPECT_EQ(cls_drop("o", true), 0);
}

// Evaluated for its value, a member call leaves the line being executed as
// it found it; an ordinary call runs its lines through the same buffer.
TEST_F(Calls, ValueModeKeepsTheLine) {
  ASSERT_EQ(run(programs({"vm.show"}), true), 0);
  const cls_key o = instance(classtype("vm"));
  for (const bool value : {true, false}) {
    snprintf(cmd_line, (size_t)line_bufsize, "keep this line");
    cls_value_mode = value;
    EXPECT_EQ(cls_run_member("show", o), 0);
    cls_value_mode = false;
    EXPECT_EQ(std::string(cmd_line) == "keep this line", value) << cmd_line;
  }
  EXPECT_EQ(global("out"), " vm.show vm.show");
  EXPECT_EQ(cls_decref(o), 0);
}

// While a copy's oncopy program runs the source is known, also after a
// copy made inside it; outside it there is none.
TEST_F(Calls, OncopySource) {
  const cls_key ct = classtype("oc");
  const cls_key src = instance(ct);
  static cls_key seen[2];
  static int calls;
  calls = 0;
  cls_member_hook = [](const char *name, cls_key) {
    if (strcmp(name, "oncopy") != 0) return -1;
    seen[calls++] = cls_oncopy_src;
    snprintf(cmd_line, (size_t)line_bufsize, "a line of the program");
    tok_set(cmd_line);
    snprintf(tok_buf, sizeof tok_buf, "a");
    if (calls == 1) {
      // A nested copy of the class type runs no oncopy; of an instance it
      // does, and the outer source is back afterwards.
      cls_key inner;
      EXPECT_EQ(cls_copy(&inner, seen[0], false), 0);
      EXPECT_EQ(cls_oncopy_src, seen[0]);
      EXPECT_EQ(cls_unlink(inner), 0);
    }
    return 0;
  };
  // The program runs in the middle of a command: the line and the
  // tokenizer are the command's again afterwards.
  snprintf(cmd_line, (size_t)line_bufsize, "copy this");
  tok_set(cmd_line + 5);
  snprintf(tok_buf, sizeof tok_buf, "copy");
  cls_key copy;
  ASSERT_EQ(cls_copy(&copy, src, false), 0);
  cls_member_hook = nullptr;
  EXPECT_STREQ(cmd_line, "copy this");
  EXPECT_STREQ(tok_buf, "copy");
  EXPECT_STREQ(tok_rest(), "this");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(seen[0], src);
  EXPECT_EQ(seen[1], src);
  EXPECT_EQ(cls_oncopy_src, CLS_NULL);
  EXPECT_EQ(cls_unlink(copy), 0);
  EXPECT_EQ(cls_decref(src), 0);
}

// The profiler charges a program that calls a member program to its own
// owner, not to the class whose program it calls.
TEST_F(Calls, ProfilerChargesTheCaller) {
  classtype("null");
  exec("set profiling on");
  ASSERT_NE(cls_find_key("__profile"), CLS_NULL);
  ASSERT_EQ(run(programs({"pf.destructor"}) + "program define outer\nclass free obj\nend\n", true),
            0);
  classtype("pf");
  ASSERT_EQ(cls_new_named(nullptr, "obj", "pf", false), 0);
  exec("outer");
  exec("set profiling off");
  EXPECT_EQ(global("out"), " pf.destructor");
  EXPECT_NE(cls_find_key("__profile.pf.Pdestructor"), CLS_NULL);
  EXPECT_NE(cls_find_key("__profile.outer.Pouter"), CLS_NULL);
  EXPECT_EQ(cls_find_key("__profile.pf.Pouter"), CLS_NULL);
}

}  // namespace
