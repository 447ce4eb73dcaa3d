// Tests of the scalar store and the scalar command: kinds and their
// mismatches, replacement in place or by a new object, matrices of the same
// name, a refused allocation that must keep the old value, and the
// command's define, list and drop forms.
#include "engine/interp/scalars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/version.h"
#include "engine/session/settings.h"
#include "tests/support/command.h"
#include "tests/support/recorder.h"

namespace {

// Every test starts with an empty object store, as scalars and matrices live there and a leftover
// of the same name would change the result.
struct ScalarTest : ::testing::Test {
  std::vector<char> line;
  OutputRecorder rec;

  void SetUp() override {
    obj_delete_all();
    ASSERT_FALSE(achar_init(nullptr));
    version = 1000;
    executing = 1;
    line.assign((size_t)line_bufsize, '\0');
  }
  void TearDown() override {
    mem_fail_hook = nullptr;
    // One test lowers the version to 800, so it is put back here, along with the allocation hook.
    version = 1000;
    achar_free();
    obj_delete_all();
  }
  int run(const std::string &cmd) { return run_command_line(line, cmd); }
  // Returns a failure as text, such as "rc 109", so one comparison covers both the value and the
  // return code.
  static std::string str(const char *name) {
    char buf[64];
    int rc = scalar_getstr(name, buf, sizeof buf, false);
    return rc ? "rc " + std::to_string(rc) : std::string(buf);
  }
  static double num(const char *name) {
    // Starts at -1, a value the tests do not store, so a failed look-up cannot pass for a real
    // result.
    double x = -1;
    EXPECT_EQ(scalar_getnum(name, &x, false), 0) << name;
    return x;
  }
};

TEST_F(ScalarTest, KindsAndLookups) {
  ASSERT_EQ(scalar_setnum("x", 2.5), 0);
  ASSERT_EQ(scalar_setstr("s", "abc"), 0);
  EXPECT_EQ(num("x"), 2.5);
  EXPECT_EQ(str("s"), "abc");
  EXPECT_EQ(str("x"), "rc 109");
  double x;
  EXPECT_EQ(scalar_getnum("s", &x, true), 109);
  EXPECT_EQ(rec.literal(), "type mismatch");
  rec.clear();
  EXPECT_EQ(scalar_getnum("nosuch", &x, true), 111);
  EXPECT_EQ(rec.literal(), "scalar nosuch not found");
  int32_t len;
  EXPECT_EQ(scalar_lookup("s", &len), 0);
  // The length counts the terminator: "abc" gives 4. A number gives 0, as does a missing name, so
  // only the return code tells those two apart.
  EXPECT_EQ(len, 4);
  EXPECT_EQ(scalar_lookup("x", &len), 0);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(scalar_lookup("nosuch", &len), 111);
  EXPECT_EQ(len, 0);
  char small[3];
  // A buffer that is too small is no error. With 3 bytes, "abc" is cut to "ab" plus the
  // terminator.
  EXPECT_EQ(scalar_getstr("s", small, sizeof small, false), 0);
  EXPECT_STREQ(small, "ab");
}

TEST_F(ScalarTest, ReplacementInPlaceOrByANewObject) {
  ASSERT_EQ(scalar_setnum("x", 1), 0);
  // The address is kept to tell an overwrite, which leaves the object where it is, from a
  // replacement.
  const void *first = obj_lookup("x", SCALAR_OBJTYPE);
  ASSERT_EQ(scalar_setnum("x", 2), 0);
  EXPECT_EQ(obj_lookup("x", SCALAR_OBJTYPE), first) << "a number overwrites a number";
  ASSERT_EQ(scalar_setstr("x", "ab"), 0);
  EXPECT_EQ(str("x"), "ab");
  const void *text = obj_lookup("x", SCALAR_OBJTYPE);
  ASSERT_EQ(scalar_setstr("x", "cd"), 0);
  EXPECT_EQ(obj_lookup("x", SCALAR_OBJTYPE), text) << "a text of the same length is overwritten";
  ASSERT_EQ(scalar_setstr("x", "longer"), 0);
  ASSERT_EQ(scalar_setnum("x", 3), 0);
  EXPECT_EQ(num("x"), 3);
  // One object of the name remains after every replacement.
  void *p = obj_lookup("x", SCALAR_OBJTYPE);
  EXPECT_EQ(obj_find_next(p, SCALAR_OBJTYPE), nullptr);
}

TEST_F(ScalarTest, DefiningDeletesAMatrixOfTheName) {
  double cell = 1;
  // Kinds 9 and 10 of one name both have to go when a scalar takes that name, or it would have two
  // meanings.
  ASSERT_NE(obj_create_copy1("m", 9, 0, &cell, sizeof cell), nullptr);
  ASSERT_NE(obj_create_copy1("m", 10, 0, "r1", 3), nullptr);
  ASSERT_EQ(scalar_setnum("m", 4), 0);
  EXPECT_EQ(obj_lookup("m", 9), nullptr);
  EXPECT_EQ(obj_lookup("m", 10), nullptr);
  EXPECT_EQ(num("m"), 4);
}

TEST_F(ScalarTest, ARefusedAllocationKeepsTheOldValue) {
  ASSERT_EQ(scalar_setstr("s", "old"), 0);
  ASSERT_EQ(scalar_setnum("x", 7), 0);
  // Each of the three changes below needs a new object: a longer text, a number turned into text
  // and a text turned into a number. The new object must be obtained before the old one is
  // deleted, or a refusal would lose the value.
  mem_fail_hook = [](uint32_t) { return true; };
  EXPECT_EQ(scalar_setstr("s", "a longer text"), 950);
  EXPECT_EQ(scalar_setstr("x", "text"), 950);
  EXPECT_EQ(scalar_setnum("s", 1), 950);
  mem_fail_hook = nullptr;
  EXPECT_EQ(str("s"), "old");
  EXPECT_EQ(num("x"), 7);
}

TEST_F(ScalarTest, CommandDefinesListsAndDrops) {
  EXPECT_EQ(run("scalar x = 2"), 0);
  EXPECT_EQ(run("scalar define y = x * 3"), 0);
  EXPECT_EQ(num("y"), 6);
  EXPECT_EQ(run("scalar s = \"a\" + \"bc\""), 0);
  EXPECT_EQ(str("s"), "abc");
  rec.clear();
  EXPECT_EQ(run("scalar list"), 0);
  // Without names the newest scalar comes first: s, y, x. With names, as below, the order is the
  // one given.
  EXPECT_EQ(rec.literal(), "         s = abc         y =          6         x =          2");
  rec.clear();
  EXPECT_EQ(run("scalar list x s"), 0);
  EXPECT_EQ(rec.literal(), "         x =          2         s = abc");
  // A missing name drops nothing.
  rec.clear();
  // All names are checked before the first is dropped, so x survives although it stands before the
  // missing name.
  EXPECT_EQ(run("scalar drop x nosuch"), 111);
  EXPECT_EQ(rec.literal(), "scalar nosuch not found");
  EXPECT_EQ(num("x"), 2);
  EXPECT_EQ(run("scalar drop x y"), 0);
  EXPECT_EQ(str("x"), "rc 111");
  EXPECT_EQ(run("scalar drop _all"), 0);
  EXPECT_EQ(str("s"), "rc 111");
}

TEST_F(ScalarTest, CommandRefusals) {
  struct Case {
    const char *cmd;
    int rc;
  } cases[] = {
      {"scalar y 3", 100},       {"scalar define y", 100}, {"scalar _b = 1", 198},
      {"scalar 1x = 1", 198},    {"scalar drop", 100},     {"scalar list nosuch", 111},
      {"scalar x = 1 if 1", 101}, {"scalar x = 1 +", 198},
  };
  for (const Case &c : cases) EXPECT_EQ(run(c.cmd), c.rc) << c.cmd;
  // Two of the refused lines have a valid start, "scalar x = 1", and fail on what follows. The
  // value may be stored only once the whole line has been accepted.
  EXPECT_EQ(str("x"), "rc 111") << "a refused definition stores nothing";
  // Under version 800 a text value is a type mismatch, while a number is still accepted.
  version = 800;
  EXPECT_EQ(run("scalar t = \"abc\""), 109);
  EXPECT_EQ(run("scalar t = 1"), 0);
}

}  // namespace
