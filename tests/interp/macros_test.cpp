// Tests of the macro store: definition and deletion by empty text, levels
// of locals, increments, compound quoting, iteration order, the caller's
// level and allocation failures.
#include "engine/interp/macros.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tests/interp/line_fixture.h"
#include "tests/support/recorder.h"

namespace {

// The object store, the local level, the allocation hook and dp are globals that outlive a test,
// so the fixture puts them back on both sides of each one.
struct MacroStore : ::testing::Test {
  void SetUp() override {
    obj_delete_all();
    local_level = MACRO_CONSOLE_LEVEL;
  }
  void TearDown() override {
    // Cleared here as well as in the test body, because an ASSERT that fails returns from the body
    // early and would leave the hook set for later tests.
    mem_fail_hook = nullptr;
    obj_delete_all();
    local_level = MACRO_CONSOLE_LEVEL;
    dp = 0;
  }
};

// Installed as mem_fail_hook, where a true answer makes the allocation fail, whatever its size.
bool fail_always(uint32_t) { return true; }

TEST_F(MacroStore, GetCopiesCutsAndGivesEmptyForAbsent) {
  ASSERT_EQ(macro_put("g", "hello"), 0);
  ASSERT_EQ(macro_put("_l", "local"), 0);
  char small[4];
  // The size passed counts the NUL, so four bytes hold three characters of "hello".
  EXPECT_STREQ(macro_get("g", small, sizeof small), "hel");
  // The buffers start with other contents, so an empty result proves that the call wrote a
  // terminator and did not merely leave the buffer alone.
  char big[32] = "junk";
  EXPECT_STREQ(macro_get("_l", big, sizeof big), "local");
  EXPECT_STREQ(macro_get("absent", big, sizeof big), "");
  std::vector<char> line((size_t)line_bufsize, 'x');
  EXPECT_STREQ(macro_get_full("g", line.data()), "hello");
  EXPECT_STREQ(macro_get_full("_absent", line.data()), "");
  int32_t len = -1;
  EXPECT_STREQ(macro_find_len("g", &len), "hello");
  // Lengths include the NUL: "hello" counts as 6. An absent macro gives a null pointer and length
  // 0, which keeps it apart from an existing empty one with length 1.
  EXPECT_EQ(len, 6);
  EXPECT_EQ(macro_find_len("nosuch", &len), nullptr);
  EXPECT_EQ(len, 0);
}

TEST_F(MacroStore, EmptyTextDeletesAndEmptyingAnAbsentMacroIsNoError) {
  EXPECT_EQ(macro_set("nosuch", ""), 0);
  EXPECT_EQ(macro_find("nosuch"), nullptr);
  EXPECT_EQ(macro_put("nosuch", ""), 0);
  EXPECT_EQ(macro_find("nosuch"), nullptr);

  ASSERT_EQ(macro_set("g", "x"), 0);
  ASSERT_EQ(macro_set("g", ""), 0);
  EXPECT_EQ(macro_find("g"), nullptr);

  // Only macro_set_empty makes a macro that exists with the empty text.
  ASSERT_EQ(macro_set_empty("_1"), 0);
  int32_t len = 0;
  ASSERT_NE(macro_find_len("_1", &len), nullptr);
  EXPECT_EQ(len, 1);
  EXPECT_EQ(macro_text("_1"), "");
  macro_drop("_1");
  EXPECT_EQ(macro_find("_1"), nullptr);
  macro_drop("_1");  // dropping what is not there does nothing
}

TEST_F(MacroStore, LocalsBelongToTheirLevelGlobalsToAll) {
  ASSERT_EQ(macro_set("_x", "console"), 0);
  ASSERT_EQ(macro_set("g", "global"), 0);
  // Locals are looked up at the current local_level only. Raising it hides the console's _x
  // without deleting it, and the same name can then hold a second, independent text.
  local_level = MACRO_CONSOLE_LEVEL + 1;
  EXPECT_EQ(macro_find("_x"), nullptr);
  EXPECT_EQ(macro_text("g"), "global");
  ASSERT_EQ(macro_set("_x", "dofile"), 0);
  EXPECT_EQ(macro_text("_x"), "dofile");
  local_level = MACRO_CONSOLE_LEVEL;
  EXPECT_EQ(macro_text("_x"), "console");
  // Going back to the console level only changes the number: the deeper level's _x is still
  // stored, under its level as object type.
  EXPECT_EQ(obj_lookup("_x", MACRO_CONSOLE_LEVEL + 1) != nullptr, true);
}

// The source text may lie inside the block being redefined, so the store must not free or
// overwrite it before it has been copied.
TEST_F(MacroStore, RedefinitionReusesTheBlockAndSurvivesItsOwnText) {
  ASSERT_EQ(macro_set("_i", "100"), 0);
  const char *first = macro_find("_i");
  ASSERT_EQ(macro_set("_i", "101"), 0);
  EXPECT_EQ(macro_find("_i"), first);  // a loop counter allocates nothing
  EXPECT_EQ(macro_text("_i"), "101");

  // A text taken from the macro itself, whether the block is kept or not.
  std::string longer(1000, 'a');
  ASSERT_EQ(macro_set("g", longer.c_str()), 0);
  // Source and target differ by one byte, so the copy overlaps almost completely: 1000 letters
  // become 999.
  ASSERT_EQ(macro_set("g", macro_find("g") + 1), 0);  // kept: overlapping copy
  EXPECT_EQ(macro_text("g"), std::string(999, 'a'));
  // Skipping 900 of the 999 letters leaves 99. The text is now so much shorter that the block is
  // replaced, and the source lies in the old one.
  ASSERT_EQ(macro_set("g", macro_find("g") + 900), 0);  // replaced block
  EXPECT_EQ(macro_text("g"), std::string(99, 'a'));
  // Only the last two of the 99 letters are passed, and they come back wrapped in compound quotes.
  ASSERT_EQ(macro_set_quoted("g", macro_find("g") + 97), 0);
  EXPECT_EQ(macro_text("g"), "`\"aa\"'");
}

struct IncrCase {
  const char *before;
  char op;
  // Selects what goes to out: -1 the text before the change, 1 the text after it, 0 the empty
  // text.
  int mode;
  int rc;
  const char *after;
  const char *out;
};

// A row with code 109 must leave the macro exactly as it was, so its before and after texts are
// equal. Rows that succeed show the number rewritten in plain form: "  7  " becomes "8" and "1e2"
// becomes "101". With mode -1 the old text loses its trailing blanks but keeps the leading ones.
TEST_F(MacroStore, IncrementTable) {
  const IncrCase cases[] = {
      {"  7  ", '+', 0, 0, "8", ""},
      {"2.5", '+', 0, 0, "3.5", ""},
      {"abc", '+', 0, 109, "abc", ""},
      {".", '+', 0, 109, ".", ""},
      {".a", '+', 1, 109, ".a", ""},
      {"9", '+', -1, 0, "10", "9"},
      {"10", '+', 1, 0, "11", "11"},
      {"  7  ", '+', -1, 0, "8", "  7"},
      {"0", '-', 1, 0, "-1", "-1"},
      {"+4", '-', 0, 0, "3", ""},
      {"1e2", '+', 0, 0, "101", ""},
      {"1D2", '+', 0, 0, "101", ""},
      {"3 4", '+', 0, 109, "3 4", ""},
      {"1e", '+', 0, 109, "1e", ""},
      {"1e999", '+', 0, 109, "1e999", ""},
      {"123456789", '+', 0, 0, "123456790", ""},
      {"1e308", '+', 0, 109, "1e308", ""},
      {"-1e308", '-', 0, 0, "-1.0000000000e+308", ""},
      {"1.8X+001", '+', 0, 0, "4", ""},
  };
  for (const IncrCase &c : cases) {
    SCOPED_TRACE(std::string("\"") + c.before + "\" " + c.op);
    ASSERT_EQ(macro_set("_n", c.before), 0);
    // Filled with "junk" so that rows expecting an empty out prove it was cleared, on failure as
    // well as with mode 0.
    char out[MACRO_INCR_OUT] = "junk";
    OutputRecorder rec;
    EXPECT_EQ(macro_incr("_n", c.op, out, c.mode), c.rc);
    EXPECT_EQ(macro_text("_n"), c.after);
    EXPECT_STREQ(out, c.out);
    // A type mismatch prints one message in the error class; a successful increment must print
    // nothing at all.
    if (c.rc == 109) {
      EXPECT_EQ(rec.all(), "type mismatch\n");
      ASSERT_FALSE(rec.writes.empty());
      EXPECT_EQ(rec.writes[0].cls, OUT_ERROR);
    } else {
      EXPECT_EQ(rec.all(), "");
    }
  }
}

TEST_F(MacroStore, IncrementInPlaceWhenTheLengthStaysAndPeriodUnderDecimalComma) {
  ASSERT_EQ(macro_set("g", "10"), 0);
  // "10" and "11" have the same length, so the new text can go into the old block and the address
  // must not change.
  const char *block = macro_find("g");
  ASSERT_EQ(macro_incr("g", '+', nullptr, 0), 0);
  EXPECT_EQ(macro_find("g"), block);
  EXPECT_EQ(macro_text("g"), "11");

  // Macro texts keep the period as decimal mark even while dp asks for a comma. Reading and
  // writing 2.5 must follow that rule and leave dp as the caller set it.
  dp = 1;
  ASSERT_EQ(macro_set("g", "2.5"), 0);
  ASSERT_EQ(macro_incr("g", '+', nullptr, 1), 0);
  EXPECT_EQ(macro_text("g"), "3.5");
  EXPECT_EQ(dp, 1);

  ASSERT_EQ(macro_set_empty("e"), 0);
  // A macro that exists with the empty text is a type mismatch, 109, not the 111 given for one
  // that does not exist.
  EXPECT_EQ(macro_incr("e", '+', nullptr, 0), 109);
}

// The leading underscore decides the wording: _x is reported as a local without its underscore, g
// as a global with a $ sign.
TEST_F(MacroStore, IncrementOfAnAbsentMacroNamesItByKind) {
  OutputRecorder rec;
  char out[MACRO_INCR_OUT] = "junk";
  EXPECT_EQ(macro_incr("_x", '+', out, 1), 111);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(rec.all(), "local macro `x' not found\n");
  rec.clear();
  EXPECT_EQ(macro_incr("g", '-', nullptr, 0), 111);
  EXPECT_EQ(rec.all(), "global macro $g not found\n");
  for (const RecordedWrite &w : rec.writes) EXPECT_EQ(w.cls, OUT_ERROR);
}

TEST_F(MacroStore, QuotedStoresCompoundQuotesAndCutsLongTexts) {
  ASSERT_EQ(macro_set("_t", "old"), 0);
  ASSERT_EQ(macro_set_quoted("_t", "a b"), 0);
  int32_t len = 0;
  ASSERT_STREQ(macro_find_len("_t", &len), "`\"a b\"'");
  EXPECT_EQ(len, 8);  // seven characters and the NUL
  // The old value is gone, not shadowed.
  macro_drop("_t");
  EXPECT_EQ(macro_find("_t"), nullptr);

  // The quotes take four characters and the NUL one, so from line_capacity letters five are cut
  // and the stored length, NUL included, is exactly line_capacity.
  std::string huge((size_t)line_capacity, 'z');
  ASSERT_EQ(macro_set_quoted("_t", huge.c_str()), 0);
  ASSERT_NE(macro_find_len("_t", &len), nullptr);
  EXPECT_EQ(len, line_capacity);  // 165,195 characters, quotes and NUL
  EXPECT_EQ(huge.size(), (size_t)line_capacity);  // caller's text untouched
  // The stored text has line_capacity - 1 characters, so this takes the last three: the cut fell
  // on the letters and the closing quotes are whole.
  EXPECT_EQ(std::string(macro_find("_t")).substr((size_t)line_capacity - 4), "z\"'");
}

// Globals and locals are created in turn, so the expected order can only come from listing the two
// groups separately, each from the newest to the oldest.
TEST_F(MacroStore, NextGivesGlobalsNewestFirstThenThisLevelsLocals) {
  local_level = MACRO_CONSOLE_LEVEL + 1;
  ASSERT_EQ(macro_set("g1", "1"), 0);
  ASSERT_EQ(macro_set("_a", "a"), 0);
  ASSERT_EQ(macro_set("g2", "2"), 0);
  ASSERT_EQ(macro_set("_b", "b"), 0);
  ASSERT_EQ(macro_set("g3", "3"), 0);
  local_level = MACRO_CONSOLE_LEVEL;
  ASSERT_EQ(macro_set("_caller", "c"), 0);  // another level: never listed
  local_level = MACRO_CONSOLE_LEVEL + 1;
  double scalar = 1;
  // An object of another type in the same store, which the iteration must pass over.
  ASSERT_NE(obj_create_copy1("s", 15, 0, &scalar, sizeof scalar), nullptr);

  std::vector<std::string> names, texts;
  char name[OBJ_NAME_MAX + 1];
  // macro_next returns the address of the macro's text, fills in its name and takes that address
  // back to continue; null starts and ends the walk.
  for (void *m = macro_next(nullptr, name); m; m = macro_next(m, name)) {
    names.emplace_back(name);
    texts.emplace_back(static_cast<const char *>(m));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"g3", "g2", "g1", "_b", "_a"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"3", "2", "1", "b", "a"}));

  // Deleting while iterating, fetching the next one first.
  void *m = macro_next(nullptr, name);
  while (m) {
    // The step starts from m, so it has to be taken while m still exists.
    void *next = macro_next(m, name);
    obj_delete(m);
    m = next;
  }
  EXPECT_EQ(macro_next(nullptr, name), nullptr);

  // Without globals the locals come first.
  ASSERT_EQ(macro_set("_only", "o"), 0);
  ASSERT_NE(macro_next(nullptr, name), nullptr);
  EXPECT_STREQ(name, "_only");
}

TEST_F(MacroStore, CallerLevelIsRefusedAtTheConsoleAndSetFromADoFile) {
  OutputRecorder rec;
  // The console has no caller, so there is no level to store into: the call prints its message,
  // returns 198 and defines nothing.
  EXPECT_EQ(macro_set_caller("_r", "v"), 198);
  EXPECT_EQ(rec.all(), "invalid syntax\n");
  EXPECT_EQ(macro_find("_r"), nullptr);

  local_level = MACRO_CONSOLE_LEVEL + 1;
  // Called one level above the console, this writes to the console level, which is why the macro
  // becomes visible only after local_level goes back.
  ASSERT_EQ(macro_set_caller("_r", "v"), 0);
  EXPECT_EQ(macro_find("_r"), nullptr);  // not this level's
  local_level = MACRO_CONSOLE_LEVEL;
  EXPECT_EQ(macro_text("_r"), "v");

  local_level = MACRO_CONSOLE_LEVEL + 1;
  ASSERT_EQ(macro_set_caller("_r", "longer value"), 0);
  ASSERT_EQ(macro_set_caller("_r", ""), 0);  // empty deletes the caller's
  local_level = MACRO_CONSOLE_LEVEL;
  EXPECT_EQ(macro_find("_r"), nullptr);
}

TEST_F(MacroStore, AllocationFailuresReturn950AfterTheStoresMessage) {
  // Both macros are stored before the hook is set, so that the later failures hit macros that
  // already have a value.
  ASSERT_EQ(macro_set("_x", "9"), 0);
  ASSERT_EQ(macro_set("_q", "old"), 0);
  OutputRecorder rec;
  mem_fail_hook = fail_always;
  EXPECT_EQ(macro_set("_y", "text"), 950);
  EXPECT_EQ(rec.all(), "insufficient memory for local macro y\n");
  EXPECT_EQ(macro_put("g", "text"), 950);
  EXPECT_EQ(macro_set_empty("_e"), 950);
  // The new value cannot be stored: the macro is gone, not left stale.
  EXPECT_EQ(macro_set_quoted("_q", "a"), 950);
  // "9" becomes "10", one character longer, so the old block cannot be reused and an allocation is
  // needed. An increment from "10" to "11" would not reach the hook.
  EXPECT_EQ(macro_incr("_x", '+', nullptr, 0), 950);
  mem_fail_hook = nullptr;
  EXPECT_EQ(macro_find("_x"), nullptr);
  EXPECT_EQ(macro_find("_q"), nullptr);
  EXPECT_EQ(macro_find("_y"), nullptr);
  EXPECT_EQ(macro_find("g"), nullptr);
}

TEST_F(MacroStore, BytesCopyAddsNoTerminator) {
  // The remaining x characters show where the copy ended: a NUL written after "ab" would cut the
  // string to two characters.
  char dst[6] = "xxxxx";
  bytes_copy("abc", 2, dst);
  EXPECT_STREQ(dst, "abxxx");
  bytes_copy("abc", 0, dst);
  EXPECT_STREQ(dst, "abxxx");
}

}  // namespace
