// Tests of the stored-results store and the return commands run as command
// lines: fast slots and named numbers, pending returns and their hand-over
// at the end of a program, return add, the listings, refused allocations
// and held sets.
#include "engine/interp/results.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/heldreturn.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estimation.h"
#include "engine/session/settings.h"
#include "tests/interp/line_fixture.h"
#include "tests/support/recorder.h"

namespace {

// The stored results, the results class and the allocation hook are process-wide, so each test has
// to start from a known state and must not leave its own results to the next one.
struct Results : LineTablesTest {
  OutputRecorder rec;

  void SetUp() override {
    rret_clear_all();
    res_store.ecount = 0;
    prog_results_class = RCLASS_NONE;
    // The listing tests compare whole lines, so the width is fixed. The cut text in the long-text
    // test ends at 78 characters, one short of this.
    linesize = 79;
    LineTablesTest::SetUp();
  }
  void TearDown() override {
    // A failed ASSERT returns from the test body at once, which can leave a refusing hook
    // installed. It goes first, so that the base teardown and the clearing below can allocate
    // again.
    mem_fail_hook = nullptr;
    LineTablesTest::TearDown();
    rret_clear_all();
    prog_results_class = RCLASS_NONE;
  }
  // Empties the recorder before the command, so the returned text is the output of this command
  // alone. An empty string means that nothing was listed.
  std::string listing(const char *cmd = "return list") {
    rec.clear();
    EXPECT_EQ(run(cmd), 0) << cmd;
    return rec.all();
  }
  // The text of r(name) as a macro reference expands it.
  std::string ref(const char *which, const char *name) {
    // Goes through a command line rather than calling the look-up, so that macro expansion itself
    // is tested. The class word is a parameter: "r", "e" and "s" read stored results, "return"
    // reads the pending ones. An absent result gives "", just as an empty one would.
    std::string text = std::string("global REF `") + which + "(" + name + ")'";
    EXPECT_EQ(run(text), 0);
    const char *p = macro_find("REF");
    return p ? p : "";
  }
  // Enters a program level of the given results class.
  void enter(int cls) {
    // Raising the level is what gives the program its own set of pending returns. The class is
    // stored apart from the level, so it is not kept per level here.
    ++local_level;
    prog_results_class = (uint8_t)cls;
  }
  void leave(int cls) {
    // The cleanup has to run while local_level is still that of the ending program, because its
    // pending returns are the ones handed over. Lowering the level first would point it at the
    // caller's.
    source_end_cleanup(tmp_name_counter, cls);
    --local_level;
    // The class falls back to none, not to that of the caller. A test that goes on inside an outer
    // r-class level must set it again.
    prog_results_class = RCLASS_NONE;
  }
};

std::string slot_name(int i) { return "v" + std::to_string(i); }

TEST_F(Results, TwentyFastSlotsThenNamedNumbersListedAfterThem) {
  // One more than the fast slots hold: v1 to v20 fill them, and v21 becomes a named object of kind
  // RES_RNUM. The look-up and the value read give the same answers for both forms.
  for (int i = 1; i <= 21; ++i) ASSERT_EQ(rret_setnum(slot_name(i).c_str(), i), 0);
  EXPECT_EQ(res_store.rcount, 20);
  EXPECT_NE(obj_lookup("v21", RES_RNUM), nullptr);
  EXPECT_EQ(rret_find("v21"), RES_NUMBER);
  EXPECT_EQ(res_found_num(), 21);
  const std::string all = listing();
  EXPECT_LT(all.find("r(v20)"), all.find("r(v21)"));
  EXPECT_NE(all.find("\nscalars:\n                 r(v1) =  1\n"), std::string::npos) << all;
  // Dropping a fast slot moves the later ones down.
  rret_drop("v1");
  // Only the slot count falls, from 20 to 19. The named v21 is not pulled into the freed slot.
  EXPECT_EQ(res_store.rcount, 19);
  EXPECT_EQ(rret_find("v2"), RES_NUMBER);
  // The look-up leaves its position in res_cursor. v2 was in slot 1 and is now found in slot 0.
  EXPECT_EQ(res_cursor.slot, 0);
  rret_clear();
  // The clear has to remove the named objects as well as the slots, and v21 is the one that shows
  // it.
  EXPECT_EQ(rret_find("v21"), RES_ABSENT);
  EXPECT_EQ(listing(), "");
}

TEST_F(Results, LookupsAndFoundText) {
  ASSERT_EQ(rret_setnum("n", 0.5), 0);
  ASSERT_EQ(rret_setstr("s", "a b"), 0);
  // Posting an empty text succeeds but stores nothing, so the look-up afterwards reports the name
  // as absent.
  ASSERT_EQ(rret_setstr("empty", ""), 0);
  EXPECT_EQ(rret_find("empty"), RES_ABSENT);
  EXPECT_EQ(ref("r", "n"), ".5");
  EXPECT_EQ(ref("r", "s"), "a b");
  EXPECT_EQ(ref("r", "nosuch"), "");
  // A decimal comma never reaches result text.
  dp = 1;
  EXPECT_EQ(ref("r", "n"), ".5");
  dp = 0;
  double x = 0;
  ASSERT_EQ(rret_setstr("num", " 12.5 "), 0);
  EXPECT_EQ(rret_find("num"), RES_STRING);
  // The parse works on the result found last, and returns true when the text is not a number. "
  // 12.5 " gives false and 12.5, as the blanks around it are accepted; "a b" below gives true.
  EXPECT_FALSE(res_found_parse(&x));
  EXPECT_EQ(x, 12.5);
  rret_find("s");
  EXPECT_TRUE(res_found_parse(&x));
  // An unknown results class finds nothing, and the failed look-up also resets what was found:
  // reading the number now gives the missing value, not that of an earlier hit.
  EXPECT_EQ(res_find(99, "n"), RES_ABSENT);
  EXPECT_EQ(res_found_num(), sys_missing);

  ASSERT_EQ(eret_setstr("cmd", "regress"), 0);
  ASSERT_EQ(eret_setnum("N", 74), 0);
  EXPECT_EQ(ref("e", "cmd"), "regress");
  EXPECT_EQ(eret_getnum("N"), 74);
  EXPECT_EQ(eret_replacenum("N", 70), 0);
  EXPECT_EQ(eret_getnum("N"), 70);
  // The replacement from 74 to 70 took the place of the old number, so the count of slots stays at
  // one.
  EXPECT_EQ(res_store.ecount, 1);
  ASSERT_EQ(sret_setstr("x", "1"), 0);
  ASSERT_EQ(sret_setstr("x", "2"), 0);
  EXPECT_EQ(ref("s", "x"), "2");
  // A second post under the same name replaces the first, and an empty text removes it.
  ASSERT_EQ(sret_setstr("x", ""), 0);
  EXPECT_EQ(sret_find("x"), RES_ABSENT);
}

TEST_F(Results, RefusedAllocationIsReportedNotLost) {
  // All fast slots are filled first, because a number that fits a slot needs no new object. "over"
  // is the 21st, so it must allocate and can be refused.
  for (int i = 1; i <= 20; ++i) ASSERT_EQ(rret_setnum(slot_name(i).c_str(), i), 0);
  mem_fail_hook = [](uint32_t) { return true; };
  EXPECT_EQ(rret_setnum("over", 1), 950);
  EXPECT_EQ(rret_setstr("s", "text"), 950);
  EXPECT_EQ(sret_setstr("s", "text"), 950);
  // A spill that fails undoes what it made; the slots stay.
  EXPECT_EQ(rret_spill(), 950);
  mem_fail_hook = nullptr;
  // After the failed spill all 20 numbers are still in their slots, and no v1 object is left
  // behind. A half-done spill would hold the same name in both forms.
  EXPECT_EQ(res_store.rcount, 20);
  EXPECT_EQ(obj_lookup("v1", RES_RNUM), nullptr);
  EXPECT_EQ(rret_spill(), 0);
  // The successful spill turns the slots into named objects: the slot count drops to 0, yet v20 is
  // still found as a number.
  EXPECT_EQ(res_store.rcount, 0);
  EXPECT_EQ(rret_find("v20"), RES_NUMBER);
}

// Runs with the class at none, as at the console. Posting and dropping are refused with the code
// of their own class: 151 for r(), 152 for e(), 153 for s(). Listing and clearing need no class,
// so "return clear foo" fails on its extra text instead, and an unknown word is a syntax error.
TEST_F(Results, PostingNeedsTheResultsClass) {
  struct Case {
    const char *cmd;
    int rc;
    const char *shown;
  } cases[] = {
      {"return scalar x = 1", 151, "non r-class program may not set r()\n"},
      {"return local x 1", 151, "non r-class program may not set r()\n"},
      {"return add", 151, "non r-class program may not set r()\n"},
      {"sreturn local x 1", 153, "non s-class program may not set s()\n"},
      {"ereturn local x 1", 152, "non e-class program may not set e()\n"},
      {"sreturn list", 0, ""},
      {"ereturn list", 0, ""},
      {"return clear foo", 101, "foo not allowed\n"},
      {"return dir", 9999, ""},
      {"return drop x", 151, "non r-class program may not set r()\n"},
      {"return bogus", 198, "invalid syntax\n"},
      {"sreturn bogus", 198, "invalid syntax\n"},
      {"ereturn bogus", 198, "invalid syntax\n"},
  };
  for (const Case &c : cases) {
    // The whole output is compared, so what the case before printed must be gone.
    rec.clear();
    EXPECT_EQ(run(c.cmd), c.rc) << c.cmd;
    EXPECT_EQ(rec.all(), c.shown) << c.cmd;
  }
}

TEST_F(Results, RclassProgramHandsOverExactlyWhatItReturned) {
  // Puts a number and a string into r() beforehand, so that the end of the program can be seen to
  // remove both kinds.
  ASSERT_EQ(rret_setnum("old", 1), 0);
  ASSERT_EQ(rret_setstr("olds", "x"), 0);
  enter(RCLASS_R);
  ASSERT_EQ(run("return scalar x = 2"), 0);
  ASSERT_EQ(run("return local s hello there"), 0);
  EXPECT_EQ(ref("return", "x"), "2");
  EXPECT_EQ(ref("r", "old"), "1");  // r() is untouched until the end
  ASSERT_EQ(run("return local gone 1"), 0);
  // Posting a name with no text takes the pending return away again, so it is not handed over
  // either.
  ASSERT_EQ(run("return local gone"), 0);
  EXPECT_EQ(retpend_find("gone"), RES_ABSENT);
  // The hand-over replaces r() as a whole and does not merge: the old results go, although the
  // program posted nothing under their names.
  leave(RCLASS_R);
  EXPECT_EQ(rret_find("old"), RES_ABSENT);
  EXPECT_EQ(rret_find("olds"), RES_ABSENT);
  EXPECT_EQ(ref("r", "x"), "2");
  EXPECT_EQ(ref("r", "s"), "hello there");

  // A program that returns nothing leaves r() empty.
  enter(RCLASS_R);
  // The hand-over takes place even with nothing pending. The x and s of the program before are
  // cleared, and r() is left empty.
  leave(RCLASS_R);
  EXPECT_EQ(listing(), "");
  // A program of another class leaves r() alone.
  ASSERT_EQ(rret_setnum("kept", 3), 0);
  enter(RCLASS_NONE);
  leave(RCLASS_NONE);
  EXPECT_EQ(ref("r", "kept"), "3");
}

TEST_F(Results, NestedLevelsKeepTheirPendingReturnsApart) {
  enter(RCLASS_R);
  ASSERT_EQ(run("return scalar outer = 1"), 0);
  enter(RCLASS_R);
  // Pending returns belong to the level that posted them, so the inner program cannot see the
  // outer one's.
  EXPECT_EQ(retpend_find("outer"), RES_ABSENT);
  ASSERT_EQ(run("return scalar inner = 2"), 0);
  leave(RCLASS_R);
  // leave() has set the class to none. Without this line the outer program's own returns would be
  // posted under the wrong class.
  prog_results_class = RCLASS_R;
  // Once the inner program has ended, its return is in r() for the outer one to read, while the
  // outer one's pending returns are still waiting.
  EXPECT_EQ(ref("r", "inner"), "2");
  EXPECT_EQ(retpend_find("outer"), RES_NUMBER);
  leave(RCLASS_R);
  // The outer end replaces r() in turn. inner goes with it, because the outer program did not
  // return it itself.
  EXPECT_EQ(rret_find("inner"), RES_ABSENT);
  EXPECT_EQ(ref("r", "outer"), "1");
}

TEST_F(Results, ReturnAddKeepsPendingNamesOnce) {
  enter(RCLASS_R);
  // a and t are pending before r() gets results of the same names, which sets up the conflict that
  // "return add" must settle in favour of the pending ones.
  ASSERT_EQ(run("return scalar a = 9"), 0);
  ASSERT_EQ(run("return local t pending"), 0);
  ASSERT_EQ(rret_setnum("a", 1), 0);
  ASSERT_EQ(rret_setnum("b", 2), 0);
  // With a and b already there, v1 to v18 take the remaining slots, while v19 and v20 become named
  // objects. The add therefore has to collect numbers from both places.
  for (int i = 1; i <= 20; ++i) ASSERT_EQ(rret_setnum(slot_name(i).c_str(), i), 0);
  ASSERT_EQ(rret_setstr("t", "from r"), 0);
  ASSERT_EQ(rret_setstr("u", "moved"), 0);
  ASSERT_EQ(run("return add"), 0);
  EXPECT_EQ(listing(), "");  // r() is cleared
  // A later post replaces the added value.
  ASSERT_EQ(run("return scalar b = 5"), 0);
  leave(RCLASS_R);
  // The pending 9 has won over the 1 in r(a). b came in as 2 through the add and was then replaced
  // by the later 5.
  EXPECT_EQ(ref("r", "a"), "9");
  EXPECT_EQ(ref("r", "b"), "5");
  EXPECT_EQ(ref("r", "v20"), "20");
  EXPECT_EQ(ref("r", "u"), "moved");
  EXPECT_EQ(ref("r", "t"), "pending");
  const std::string all = listing();
  // Equal first and last positions mean that the name is listed once. A copy added beside the
  // pending one would show up as a second line.
  EXPECT_EQ(all.find("r(t)"), all.rfind("r(t)")) << all;
}

TEST_F(Results, ListingsCutLongTextsAndSplitLongNames) {
  std::string numbers;
  // Builds "1 2 3" up to 100, far longer than one output line, so that the listing has to cut it.
  // The cut falls inside "20" and is marked by two dots.
  for (int i = 1; i <= 100; ++i) numbers += (i > 1 ? " " : "") + std::to_string(i);
  ASSERT_EQ(rret_setstr("numlist", numbers.c_str()), 0);
  EXPECT_EQ(listing(),
            "\nmacros:\n            r(numlist) : \"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 "
            "2..\"\n");
  rret_clear();
  ASSERT_EQ(rret_setnum("abcdefghijklmnopqrst", 1), 0);
  // The name column has room for 17 of the 20 letters. The last three go to an indented second
  // line, and the equals sign stays in the column it has for short names.
  EXPECT_EQ(listing(), "\nscalars:\n  r(abcdefghijklmnopq\n    rst)               =  1\n");
  ASSERT_EQ(rret_setstr("s", "x"), 0);
  // With names given, the results come in the order asked, each marked as local or scalar, without
  // headings and without splitting the long name.
  EXPECT_EQ(listing("return list s abcdefghijklmnopqrst"),
            "local r(s)        : \"x\"\nscalar r(abcdefghijklmnopqrst)=  1\n");
  rec.clear();
  EXPECT_EQ(run("return list s nosuch"), 111);
  EXPECT_EQ(rec.all(), "r(nosuch) not found\n");  // nothing listed before the check
  EXPECT_EQ(run("return list 1bad"), 198);
  // _all stands for the whole list and cannot be combined with a name.
  EXPECT_EQ(run("return list _all x"), 198);
}

TEST_F(Results, EclearDropsLegacyGlobals) {
  ASSERT_EQ(eret_set_vcetype("Robust"), 0);
  ASSERT_EQ(eret_set_clustvar("id"), 0);
  ASSERT_EQ(eret_set_nclust(12), 0);
  char buf[245];
  EXPECT_STREQ(eret_get_vcetype(buf), "Robust");
  EXPECT_STREQ(eret_get_nclust(buf), "12");
  // The helper takes a number, but the global holds it as text.
  EXPECT_STREQ(macro_find("S_E_cn"), "12");
  eret_drop_clustvar();
  EXPECT_STREQ(eret_get_clustvar(buf), "");
  // No helper made this global. The clear must find it by its "S_E_" prefix, while S_keep lacks
  // that prefix and has to survive.
  ASSERT_EQ(macro_set("S_E_other", "x"), 0);
  ASSERT_EQ(macro_set("S_keep", "x"), 0);
  eret_clear();
  EXPECT_EQ(macro_find("S_E_other"), nullptr);
  EXPECT_EQ(macro_find("S_E_vce"), nullptr);
  EXPECT_NE(macro_find("S_keep"), nullptr);
  EXPECT_EQ(eret_find("vcetype"), RES_ABSENT);
  EXPECT_EQ(eret_find("N_clust"), RES_ABSENT);
}

// Objects of (name, kind) in the store.
int count_named(const char *name, int kind) {
  char buf[OBJ_NAME_MAX + 1];
  int32_t attr;
  int n = 0;
  // Walks all objects of the kind, handing each back to get the next. A plain look-up returns one
  // object and so could not show that a name is there twice.
  for (void *o = obj_iterate(nullptr, buf, kind, &attr); o; o = obj_iterate(o, buf, kind, &attr))
    n += strcmp(buf, name) == 0;
  return n;
}

// After a clear, posting skips the look-up for an older result only while
// nothing else can have made one: each case makes the result some other
// way between the clear and the post, which must then replace it.
TEST_F(Results, PostsAfterAClearReplaceWhatOtherPathsMade) {
  // The lambdas capture nothing, so they fit plain function pointers. An ASSERT that fails inside
  // one ends that lambda only, not the test.
  struct Case {
    const char *what;
    void (*between)();
    int (*post)();
    const char *name;
    int kind;
    const char *text;  // the text the one object holds, or null for a number
  };
  const Case cases[] = {
      {"global made by macro_set", [] { ASSERT_EQ(macro_set("S_E_cmd", "old"), 0); },
       [] { return est_set_cmd("regress", "y"); }, "S_E_cmd", MACRO_GLOBAL_TYPE, "regress"},
      {"global made after a helper's", [] {
         // The helper posts first and the outside global comes after it, so a check made just at
         // the first post following the clear would miss it.
         ASSERT_EQ(eret_set_vcetype("Robust"), 0);
         ASSERT_EQ(macro_set("S_E_depv", "old"), 0);
       },
       [] { return est_set_cmd("regress", "y"); }, "S_E_depv", MACRO_GLOBAL_TYPE, "y"},
      {"the same global set twice", [] { ASSERT_EQ(est_set_cmd("anova", "w"), 0); },
       [] { return est_set_cmd("regress", "y"); }, "S_E_cmd", MACRO_GLOBAL_TYPE, "regress"},
      {"vcetype set twice", [] { ASSERT_EQ(eret_set_vcetype("Robust"), 0); },
       [] { return eret_set_vcetype("Jackknife"); }, "S_E_vce", MACRO_GLOBAL_TYPE, "Jackknife"},
      {"e() string made outside", [] {
         // Creates the object directly in the store, bypassing the posting functions. Its 4 bytes
         // are "old" with the terminator.
         ASSERT_NE(obj_create_copy1("cmd", RES_ESTR, 4, "old", 4), nullptr);
       },
       [] { return eret_replacestr("cmd", "new"); }, "cmd", RES_ESTR, "new"},
      {"e() string made outside after one posted", [] {
         // The outside object lies between two posted ones. Looking only at the newest object
         // would show one that was posted properly.
         ASSERT_EQ(eret_setstr("model", "ols"), 0);
         ASSERT_NE(obj_create_copy1("depvar", RES_ESTR, 4, "old", 4), nullptr);
         ASSERT_EQ(eret_setstr("predict", "p"), 0);
       },
       [] { return eret_replacestr("depvar", "y"); }, "depvar", RES_ESTR, "y"},
      {"e() string posted here", [] { ASSERT_EQ(eret_setstr("cmd", "old"), 0); },
       [] { return eret_replacestr("cmd", "new"); }, "cmd", RES_ESTR, "new"},
      {"e() number past the fast slots", [] {
         // Fills the slots so that "extra" becomes a named object. Only then could a post without
         // a look-up leave two numbers of that name.
         for (int i = 0; i < RES_FAST_SLOTS; ++i)
           ASSERT_EQ(eret_setnum(("n" + std::to_string(i)).c_str(), i), 0);
         ASSERT_EQ(eret_setnum("extra", 1), 0);
       },
       [] { return eret_replacenum("extra", 2); }, "extra", RES_ENUM, nullptr},
      {"e() matrix of the name", [] {
         // The older result is of another kind here. Posting the string has to remove the matrix
         // too, since a name may stand for just one e() result.
         ASSERT_NE(obj_create("cmd", RES_EMAT, 0, 8), nullptr);
       },
       [] { return eret_replacestr("cmd", "new"); }, "cmd", RES_ESTR, "new"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The skipped look-up is tied to the clear, so each case needs a fresh one before its objects
    // are made.
    eret_clear();
    c.between();
    ASSERT_EQ(c.post(), 0);
    // A look-up wrongly skipped would leave the old object beside the new one, giving a count of
    // 2.
    EXPECT_EQ(count_named(c.name, c.kind), 1);
    if (c.text) {
      const void *p = obj_lookup(c.name, c.kind);
      ASSERT_NE(p, nullptr);
      EXPECT_STREQ(static_cast<const char *>(p), c.text);
    } else {
      EXPECT_EQ(eret_getnum(c.name), 2);
    }
    EXPECT_EQ(count_named(c.name, RES_EMAT), 0);
  }
  eret_clear();
  EXPECT_EQ(count_named("S_E_cmd", MACRO_GLOBAL_TYPE), 0);
}

// The same, where the other path leaves the head of the list as it was
// seen: an object made again in the block it had (the store reuses freed
// blocks of its size) after another was added, or a name given in place.
TEST_F(Results, PostsAfterAClearSeeObjectsMadeBehindAnUnchangedHead) {
  eret_clear();
  ASSERT_EQ(eret_setstr("model", "ols"), 0);
  // Keeps the address, as the object will be deleted through it below.
  const void *model = obj_lookup("model", RES_ESTR);
  ASSERT_NE(obj_create_copy1("depvar", RES_ESTR, 4, "old", 4), nullptr);
  obj_delete(const_cast<void *>(model));
  // Same name, kind, size and text as the object just deleted, so it can get the same block. The
  // newest object then looks as it did after the first post, although depvar was made in between.
  ASSERT_NE(obj_create_copy1("model", RES_ESTR, 4, "ols", 4), nullptr);
  ASSERT_EQ(eret_replacestr("depvar", "y"), 0);
  EXPECT_EQ(count_named("depvar", RES_ESTR), 1);
  EXPECT_STREQ(static_cast<const char *>(obj_lookup("depvar", RES_ESTR)), "y");

  // Made before the clear under a name without the prefix, so the clear leaves it in place.
  ASSERT_EQ(macro_set("renamed", "old"), 0);
  eret_clear();
  ASSERT_EQ(eret_set_vcetype("Robust"), 0);
  // The rename turns an existing object into an "S_E_" global without creating one, so watching
  // for new objects alone would not reveal it.
  ASSERT_GE(obj_rename(const_cast<char *>(macro_find("renamed")), "S_E_depv"), 0);
  ASSERT_EQ(est_set_cmd("regress", "y"), 0);
  EXPECT_EQ(count_named("S_E_depv", MACRO_GLOBAL_TYPE), 1);
  EXPECT_STREQ(macro_find("S_E_depv"), "y");
  eret_clear();
}

// Whatever made the "S_E_" globals since the last clear, the next clear
// drops every one of them and keeps the others.
TEST_F(Results, ClearDropsEveryLegacyGlobalHoweverMade) {
  const struct {
    const char *what;
    void (*between)();
  } cases[] = {
      {"by the helpers only", [] {
         ASSERT_EQ(eret_set_vcetype("Robust"), 0);
         ASSERT_EQ(est_set_cmd("regress", "y"), 0);
       }},
      {"one set directly before", [] {
         ASSERT_EQ(macro_set("S_E_other", "x"), 0);
         ASSERT_EQ(est_set_cmd("regress", "y"), 0);
       }},
      {"one set directly after", [] {
         ASSERT_EQ(est_set_cmd("regress", "y"), 0);
         ASSERT_EQ(macro_set("S_E_other", "x"), 0);
       }},
      {"another global after", [] {
         ASSERT_EQ(est_set_cmd("regress", "y"), 0);
         ASSERT_EQ(macro_set("S_keep2", "x"), 0);
       }},
      {"a helper's global dropped", [] {
         ASSERT_EQ(est_set_cmd("regress", "y"), 0);
         macro_drop("S_E_depv");
         ASSERT_EQ(macro_set("S_E_other", "x"), 0);
       }},
      {"a scalar", [] {
         ASSERT_EQ(est_set_cmd("regress", "y"), 0);
         // Kind 15 is no macro, yet the clear must drop it because of its "S_E_" name.
         ASSERT_NE(obj_create("S_E_sc", 15, 8, 8), nullptr);
       }},
  };
  // Made once before the loop, so it has to survive both clears of every case.
  ASSERT_EQ(macro_set("S_keep", "x"), 0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The first clear gives the case its starting point; the second, after between(), is the one
    // tested.
    eret_clear();
    c.between();
    eret_clear();
    for (const char *n : {"S_E_cmd", "S_E_depv", "S_E_vce", "S_E_other"})
      EXPECT_EQ(macro_find(n), nullptr) << n;
    EXPECT_EQ(obj_lookup("S_E_sc", 15), nullptr);
    EXPECT_NE(macro_find("S_keep"), nullptr);
    // The next clear would keep this global, so it is taken away by hand to let the cases start
    // alike.
    macro_drop("S_keep2");
  }
  macro_drop("S_keep");
}

// Replacing an e() number moves it after the others, whichever slot held
// it; a name in no slot is posted after the last.  The name given may be
// the text of the slot itself.
TEST_F(Results, ReplacedNumbersMoveToTheEnd) {
  const struct {
    const char *name;
    const char *order;
    bool slot_text;  // pass the slot's own copy of the name
  } cases[] = {
      {"a", "b c d a", false}, {"c", "a b d c", false},       {"d", "a b c d", false},
      {"e", "a b c d e", false}, {"b_x", "a b c d b_x", false}, {"a", "b c d a", true},
      {"c", "a b d c", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.slot_text ? " (slot text)" : ""));
    eret_clear();
    for (const char *n : {"a", "b", "c", "d"}) ASSERT_EQ(eret_setnum(n, 1), 0);
    const char *name_arg = c.name;
    if (c.slot_text) {
      const char *n = nullptr;
      double v;
      // Stops at the matching slot or past the last one. n then points into the slot table itself,
      // which shifts during the replacement, so the name must still be right after the slots have
      // moved.
      for (int i = 0; eret_slot(i, &n, &v) && strcmp(n, c.name) != 0;) ++i;
      // If no slot matched, n would still hold the last name read, so the comparison is made once
      // more.
      ASSERT_TRUE(n && strcmp(n, c.name) == 0);
      name_arg = n;
    }
    // For "a" the slots a b c d become b c d a. The new value 7 marks the replaced number, and the
    // others must still have 1.
    ASSERT_EQ(eret_replacenum(name_arg, 7), 0);
    std::string order;
    const char *name;
    double value;
    for (int i = 0; eret_slot(i, &name, &value); ++i) {
      order += (order.empty() ? "" : " ") + std::string(name);
      EXPECT_EQ(value, strcmp(name, c.name) == 0 ? 7 : 1) << name;
    }
    EXPECT_EQ(order, c.order);
  }
  eret_clear();
}

TEST_F(Results, NameLists) {
  char *buf = achar_line();
  ASSERT_NE(buf, nullptr);
  ASSERT_EQ(rret_setnum("a", 1), 0);
  ASSERT_EQ(rret_setnum("b", 2), 0);
  ASSERT_EQ(rret_setstr("s", "x"), 0);
  // The second argument picks the kind: 1 lists the numbers and 2 the strings, with a blank
  // between names. A class without results gives an empty text.
  ASSERT_EQ(res_namelist(RES_R, 1, buf), 0);
  EXPECT_STREQ(buf, "a b");
  ASSERT_EQ(res_namelist(RES_R, 2, buf), 0);
  EXPECT_STREQ(buf, "s");
  ASSERT_EQ(res_namelist(RES_S, 1, buf), 0);
  EXPECT_STREQ(buf, "");
  achar_release(buf);
}

TEST_F(Results, HeldSetsMoveAndComeBack) {
  ASSERT_EQ(rret_setnum("n", 1), 0);
  ASSERT_EQ(rret_setstr("s", "text"), 0);
  ASSERT_EQ(run("_return hold A"), 0);
  EXPECT_EQ(listing(), "");
  // With the hold option, which may be shortened to "h", the set stays and can be restored again.
  // The plain restore further down uses it up, so the one after that fails with 111.
  ASSERT_EQ(run("_return restore A, hold"), 0);
  ASSERT_EQ(run("_return restore A, h"), 0);
  EXPECT_EQ(ref("r", "s"), "text");
  // Restored numbers stay named objects.
  EXPECT_EQ(rret_find("n"), RES_NUMBER);
  EXPECT_EQ(res_cursor.kind, CUR_NUM);
  ASSERT_EQ(run("_return restore A"), 0);
  rec.clear();
  EXPECT_EQ(run("_return restore A"), 111);
  EXPECT_EQ(rec.all(), "_return A not found\n");
  EXPECT_EQ(run("_return hold 1x"), 198);
  EXPECT_EQ(run("_return hold B extra"), 198);
  EXPECT_EQ(run("_return drop"), 198);
  EXPECT_EQ(run("_return dir x"), 198);
}

TEST_F(Results, TenSetsAtMostAndTheLowestFreeSlot) {
  // r() is empty here, and a held set still takes up a slot, so these fill all of them.
  for (int i = 1; i <= HELD_SETS; ++i)
    ASSERT_EQ(run("_return hold h" + std::to_string(i)), 0) << i;
  rec.clear();
  EXPECT_EQ(run("_return hold h11"), 1000);
  EXPECT_EQ(rec.all(), "too many _returns held\n");
  ASSERT_EQ(run("_return drop h3"), 0);
  ASSERT_EQ(rret_setnum("x", 7), 0);
  ASSERT_EQ(run("_return hold h11"), 0);
  int32_t slot = -1;
  ASSERT_NE(obj_find("h11", HELD_SET_KIND, &slot), nullptr);
  // h3 was the third set and had index 2, which h11 now takes over.
  EXPECT_EQ(slot, 2);
  // The numbers of a held set are stored under HELD_NUM plus the set's slot, which keeps equal
  // names in different sets apart.
  EXPECT_NE(obj_lookup("x", HELD_NUM + 2), nullptr);
  ASSERT_EQ(run("_return drop _all"), 0);
  EXPECT_EQ(obj_lookup("x", HELD_NUM + 2), nullptr);
  // Dropping all sets succeeds even when none is held.
  EXPECT_EQ(run("_return drop _all"), 0);
}

TEST_F(Results, FailedHoldLeavesRAsItWas) {
  ASSERT_EQ(rret_setnum("n", 1), 0);
  // Only the spilled numbers are refused.
  mem_fail_hook = [](uint32_t size) { return size == sizeof(NamedObject) + sizeof(double); };
  EXPECT_EQ(run("_return hold A"), 950);
  mem_fail_hook = nullptr;
  EXPECT_EQ(obj_lookup("A", HELD_SET_KIND), nullptr);
  EXPECT_EQ(ref("r", "n"), "1");
}

TEST_F(Results, TemporaryHeldSetsEndWithTheirSource) {
  // Taken before the temporary name is made, so that this name counts as newer than the mark.
  const int32_t mark = tmp_name_counter;
  char name[16];
  tmp_varname(name);
  return_hold_temp = 0;
  ASSERT_EQ(run(std::string("_return hold ") + name), 0);
  ASSERT_EQ(run("_return hold plain"), 0);
  // Only the set with a temporary name is counted, and only that one is dropped; the plain set
  // outlives its source.
  EXPECT_EQ(return_hold_temp, 1);
  return_hold_drop_temp(mark);
  EXPECT_EQ(obj_lookup(name, HELD_SET_KIND), nullptr);
  EXPECT_NE(obj_lookup("plain", HELD_SET_KIND), nullptr);
  return_hold_temp = 0;
}

TEST_F(Results, ParsedListKeptBetweenByGroups) {
  parsed_varlist.vars = {3, 1, 2};
  parsed_varlist.count = 3;
  parsed_varlist.ngroups = 2;
  parsed_varlist.bounds[0] = 0;
  parsed_varlist.bounds[1] = 2;
  ASSERT_EQ(cmd_symbol_save(), 0);
  // Wipes the list, so that what comes back can only be from the saved copy.
  parsed_varlist = ParsedVarlist{};
  cmd_symbol_restore();
  EXPECT_EQ(parsed_varlist.count, 3);
  EXPECT_EQ(parsed_varlist.ngroups, 2);
  EXPECT_EQ(parsed_varlist.bounds[1], 2);
  EXPECT_EQ(parsed_varlist.vars, (std::vector<int32_t>{3, 1, 2}));
  cmd_symbol_drop();
  // With the saved copy dropped, a restore empties the list.
  cmd_symbol_restore();
  EXPECT_EQ(parsed_varlist.count, 0);
  EXPECT_EQ(parsed_varlist.ngroups, 0);
  parsed_varlist = ParsedVarlist{};
}

}  // namespace
