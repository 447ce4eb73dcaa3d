// Tests of macro expansion: the reference forms, rescanning of inserted
// text, escapes, increments, macval(), positional lists, the limits that
// give 920 and the old percent form.
#include "engine/interp/macexpand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/datamem.h"
#include "engine/core/chars.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/session/settings.h"
#include "tests/interp/line_fixture.h"
#include "tests/support/recorder.h"

namespace {

// Every test works on the one line buffer inherited from the base fixture: buf is only another
// name for it, and rc holds the code of the latest expand call. A test that wants the code of an
// earlier call must check it before expanding again.
struct Expansion : LineTablesTest {
  std::vector<char> &buf = line;
  int rc = 0;

  // The store takes full names, so a local written `n' in a line is defined here as "_n", while a
  // global $g is defined as "g".
  void set(const char *name, const char *text) { ASSERT_EQ(macro_set(name, text), 0); }
  // Copies the text with its NUL into the line buffer, because macro_expand_line rewrites its
  // argument in place. The result is returned as a separate string, so it stays valid when the
  // next call overwrites the buffer.
  std::string expand(const std::string &text) {
    EXPECT_LT(text.size(), buf.size());
    memcpy(buf.data(), text.c_str(), text.size() + 1);
    rc = macro_expand_line(buf.data());
    return buf.data();
  }
};

// The definitions leave a gap at _3, so `*' joins only "a" and "b c" and never reaches _4. _n and
// _v2 serve nesting: in `v`n'' the inner reference gives 2, and the name then read is v2.
TEST_F(Expansion, ReferenceForms) {
  set("g", "hi");
  set("_x", "a b");
  set("_n", "2");
  set("_v2", "deep");
  set("_1", "a");
  set("_2", "b c");
  set("_4", "d");
  set("_l", "LOC");
  // A closed reference to something undefined turns into nothing, while an unclosed one stays as
  // typed. So the five references in the `r(N)' row leave just the four blanks between them, but
  // "`unclosed" and "${g" come back unchanged.
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"display \"$g there\"", "display \"hi there\""},
      {"${g}x $gx $g.", "hix  hi."},
      {"[`x' `x y']", "[a b a b]"},
      {"`v`n''", "deep"},
      {"`*' $_* ${_*}", "a b c a b c a b c"},
      {"$_l ${_l}", "LOC LOC"},
      {"$1 $ ${}end", "$1 $ end"},
      {"`nosuch'|$nosuch|", "||"},
      {"`\"a b\"' `\"`x'\"'", "`\"a b\"' `\"a b\"'"},
      {"`unclosed", "`unclosed"},
      {"${g", "${g"},
      {"`r(N)' `e(b)' `foo(x)' `x[note1]' `f(a'", "    "},
      {"`c(byteorder)' `c( version )' [`c(nosuch)'] [`c(dirsep'] `c(dirsep)'", "lohi 10 [] [] /"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(expand(c.in), c.out) << c.in;
    EXPECT_EQ(rc, 0) << c.in;
  }
}

// e(b) and e(V) say "matrix" while the coefficient vector and the variance
// matrix are posted, each on its own.
TEST_F(Expansion, PostedCoefficientsAndVarianceAnswerEbAndEv) {
  EXPECT_EQ(expand("[`e(b)'] [`e(V)']"), "[] []");
  ASSERT_NE(obj_create("_b", EST_POSTED_OBJTYPE, 0, 8), nullptr);
  EXPECT_EQ(expand("[`e(b)'] [`e(V)']"), "[matrix] []");
  // The variance matrix is created before the coefficient vector is deleted, so the next check
  // sees the variance alone and shows that e(V) does not depend on _b.
  ASSERT_NE(obj_create("VCE", EST_POSTED_OBJTYPE, 0, 8), nullptr);
  obj_delete(obj_lookup("_b", EST_POSTED_OBJTYPE));
  EXPECT_EQ(expand("[`e(b)'] [`e(V)']"), "[] [matrix]");
  obj_delete_type(EST_POSTED_OBJTYPE);
  EXPECT_EQ(rc, 0);
}

// $a is replaced by "$b", which is scanned again and gives "hi". In $$pre the inner $pre is
// resolved first to "b", and the remaining $ then takes that as its name.
TEST_F(Expansion, InsertedTextIsExpandedAgainAndNamesComeFromInnerMacros) {
  set("b", "hi");
  set("a", "$b");
  set("pre", "b");
  set("_k", "a");
  EXPECT_EQ(expand("$a"), "hi");
  EXPECT_EQ(expand("x $$pre y"), "x hi y");
  EXPECT_EQ(expand("$`k'"), "hi");
  EXPECT_EQ(expand("${`k'}!"), "hi!");
  // The rest of an inserted text is rescanned as the scan moves on.
  set("c", "1 $b 2");
  EXPECT_EQ(expand("<$c>"), "<1 hi 2>");
}

TEST_F(Expansion, NameLengthLimits) {
  const std::string n32(32, 'n'), n33(33, 'n');
  set(n32.c_str(), "G");
  EXPECT_EQ(expand("$" + n32), "G");
  // A global name takes at most 32 characters. The 33rd n is no longer part of the reference and
  // stays in the line as plain text, hence "Gn".
  EXPECT_EQ(expand("$" + n33), "Gn");
  // A local has one character less to use, since the stored name also carries the underscore: 31
  // letters plus "_" make 32.
  const std::string l31(31, 'l');
  set(("_" + l31).c_str(), "L");
  EXPECT_EQ(expand("`" + l31 + "'"), "L");
  EXPECT_EQ(expand("`" + l31 + "x'"), "L");  // the rest up to ' is dropped
  // Under version 600 a global name ends after eight characters, so $abcdefghij reads abcdefgh and
  // leaves "ij" behind its value.
  version = 600;
  set("abcdefgh", "8");
  EXPECT_EQ(expand("$abcdefghij"), "8ij");
}

TEST_F(Expansion, Escapes) {
  set("x", "X");
  // The C++ literal doubles each backslash, so the expander sees \$x \`x'. It removes the
  // backslash and leaves the reference unexpanded.
  EXPECT_EQ(expand("\\$x \\`x'"), "$x `x'");
  // A backslash pair directly before $ becomes one backslash and the macro is still expanded. A
  // pair elsewhere, or a backslash before an ordinary letter, is kept.
  EXPECT_EQ(expand("\\\\$x a\\\\b c\\d"), "\\X a\\\\b c\\d");
  // From here the version changes the rule: at 800 a pair is reduced to one backslash even when no
  // reference follows.
  version = 800;
  EXPECT_EQ(expand("a\\\\b"), "a\\b");
}

TEST_F(Expansion, StoredEscapedTextKeepsItsReferences) {
  // global y "\$x \`x'" stores the references themselves.
  EXPECT_EQ(expand("global y \"\\$x \\`x'\""), "global y \"$x `x'\"");
}

// An operator before the name inserts the new value, one after it inserts the old value, and both
// store the change. Starting from 3, `++i' gives 4 and stores 4, then `i++' gives 4 and stores 5.
TEST_F(Expansion, Increments) {
  set("_i", "3");
  EXPECT_EQ(expand("`++i'"), "4");
  EXPECT_EQ(macro_text("_i"), "4");
  EXPECT_EQ(expand("`i++'"), "4");
  EXPECT_EQ(macro_text("_i"), "5");
  // References on one line are handled left to right: `--i' takes 5 to 4 and inserts 4, then `i--'
  // inserts that 4 and leaves 3.
  EXPECT_EQ(expand("`--i' `i--'"), "4 4");
  EXPECT_EQ(macro_text("_i"), "3");

  OutputRecorder rec;
  // A failed increment prints its message and inserts nothing, but it does not fail the line: rc
  // stays 0 and the text around it is kept.
  EXPECT_EQ(expand("[`++u']"), "[]");
  EXPECT_EQ(rc, 0);
  EXPECT_NE(rec.all().find("local macro `u' not found"), std::string::npos) << rec.all();
  rec.clear();
  set("_z", "abc");
  EXPECT_EQ(expand("[`++z']"), "[]");
  EXPECT_EQ(rc, 0);
  EXPECT_NE(rec.all().find("type mismatch"), std::string::npos) << rec.all();
  EXPECT_EQ(macro_text("_z"), "abc");
}

TEST_F(Expansion, MacvalInsertsWithoutExpandingAndOnlyAtTheTop) {
  set("_n", "2");
  set("_m", "`n'");
  // Both references read the same text, `n'. The plain one is rescanned and becomes 2, while
  // macval() puts the text in and moves the scan past it.
  EXPECT_EQ(expand("`macval(m)' `m'"), "`n' 2");
  EXPECT_EQ(expand("`macval( m )'|"), "`n'|");
  EXPECT_EQ(expand("[`x`macval(m)'']"), "[]");  // nested: empty
}

TEST_F(Expansion, PositionalListStopsAtFirstUndefined) {
  set("_1", "a");
  set("_3", "c");
  // _2 is missing, so the list ends after _1 even though _3 is defined.
  EXPECT_EQ(expand("`*'"), "a");
  obj_delete_all();
  EXPECT_EQ(expand("[`*']"), "[]");
}

TEST_F(Expansion, DateAndTimeAreMadeOnDemand) {
  // The checks cover length and separators only, because the value depends on the moment the test
  // runs.
  const std::string t = expand("$S_TIME");
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[2], ':');
  EXPECT_EQ(t[5], ':');
  const std::string d = expand("${S_DATE}");
  ASSERT_EQ(d.size(), 11u);
  EXPECT_EQ(d[2], ' ');
  char namebuf[33];
  // The store is still empty after both references were answered, so the time and date were not
  // kept as macros.
  EXPECT_EQ(macro_next(nullptr, namebuf), nullptr);
}

// Each expansion of $x yields $x again at the same position, so without a count the scan would
// never move on.
TEST_F(Expansion, SelfReferenceStopsAfterTwentyExpansions) {
  set("x", "$x");
  OutputRecorder rec;
  expand("$x");
  EXPECT_EQ(rc, 920);
  EXPECT_NE(rec.all().find("too many macros"), std::string::npos);
  // Twenty chained expansions at one position are allowed.
  obj_delete_all();
  // Builds m0 to m19, each naming the next, with "end" in m19. Resolving $m0 therefore takes
  // exactly twenty expansions.
  for (int i = 0; i < 20; ++i)
    set(("m" + std::to_string(i)).c_str(), i < 19 ? ("$m" + std::to_string(i + 1)).c_str() : "end");
  EXPECT_EQ(expand("$m0"), "end");
  EXPECT_EQ(rc, 0);
}

TEST_F(Expansion, LineThatWouldOverflowFailsWith920) {
  // Each copy fits by itself, but two of them come to line_capacity + 200 characters, so the
  // overflow arises only when the second $g is inserted.
  std::string big((size_t)line_capacity / 2 + 100, 'g');
  set("g", big.c_str());
  OutputRecorder rec;
  const std::string line = "display $g$g";
  const std::string out = expand(line);
  EXPECT_EQ(rc, 920);
  // Even after the failure the buffer holds a terminated text shorter than its own size.
  EXPECT_LT(out.size(), (size_t)line_bufsize);
  // A line just below the limit is kept.
  std::string fits((size_t)line_bufsize - 3, 'f');
  set("f", fits.c_str());
  // The lengths tried from here are line_bufsize minus 3, 2, 1 and 0. The third, with its NUL,
  // fills the buffer exactly and is accepted; the fourth leaves no room for the NUL and gives 920.
  EXPECT_EQ(expand("$f").size(), fits.size());
  EXPECT_EQ(rc, 0);
  set("f", (fits + "f").c_str());
  expand("$f");
  EXPECT_EQ(rc, 0);
  set("f", (fits + "ff").c_str());
  expand("$f");
  EXPECT_EQ(rc, 0);
  set("f", (fits + "fff").c_str());
  expand("$f");
  EXPECT_EQ(rc, 920);
}

// One level of recursion per opening quote would use stack in proportion to the input. A refused
// line must come back with a code, and a run of $ signs nests in the same way as quotes.
TEST_F(Expansion, DeepNestingIsRefusedNotRecursedInto) {
  std::string line;
  for (int i = 0; i < 50000; ++i) line += '`';
  line += 'x';
  for (int i = 0; i < 50000; ++i) line += '\'';
  OutputRecorder rec;
  expand(line);
  EXPECT_EQ(rc, 920);
  expand(std::string(50000, '$') + "x");
  EXPECT_EQ(rc, 920);
  // Ordinary nesting is far below the bound.
  set("_a", "b");
  set("_b", "c");
  set("_c", "done");
  // Five quotes open and four close. The inner four resolve a to b, b to c, c to done, and then
  // the undefined `done' to nothing, which leaves the first quote unclosed and therefore
  // unchanged.
  EXPECT_EQ(expand("`````a''''"), "`");
}

TEST_F(Expansion, NothingHappensWhileLinesAreSkipped) {
  set("g", "hi");
  // With executing at 0 the line must pass through untouched and still report success.
  executing = 0;
  EXPECT_EQ(expand("$g"), "$g");
  EXPECT_EQ(rc, 0);
}

TEST_F(Expansion, ExpandedLineBecomesTheParseString) {
  set("g", "display hi");
  // No tok_set call follows: the tokenizer reads the expanded line directly, so its first word
  // comes from inside $g.
  expand("$g there");
  EXPECT_STREQ(tok_next(tok_chars_std), "display");
  EXPECT_STREQ(tok_next(tok_chars_std), "hi");
}

TEST_F(Expansion, OldPercentForm) {
  version = 300;
  set("x", "X");
  set("_y", "Y");
  // In this form %x reads a global and %_y the name with the underscore. A lone backquote is
  // dropped, and a % with no name after it stays.
  EXPECT_EQ(expand("a %x %_y `q 5%"), "a X Y q 5%");
  // A reference or escape in the main pass turns the old pass off.
  EXPECT_EQ(expand("$x %x"), "X %x");
  set("p", "%p");
  OutputRecorder rec;
  // The text of p refers to itself, so the old pass needs a limit of its own kind of repetition
  // and ends with 920 too.
  expand("%p");
  EXPECT_EQ(rc, 920);
  // At version 320 the percent sign is ordinary text again.
  version = 320;
  EXPECT_EQ(expand("%x"), "%x");
}

TEST_F(Expansion, CharacteristicForm) {
  ASSERT_EQ(char_set("_dta", "note1", "first note"), 0);
  ASSERT_EQ(char_set("price", "unit", "$"), 0);
  // Blanks around the name inside the brackets are ignored. The value "$" has no name after it, so
  // rescanning leaves it as it is.
  EXPECT_EQ(expand("[`_dta[note1]'][`_dta[ note1 ]'][`price[unit]']"), "[first note][first note][$]");
  // An undefined characteristic, an unknown owner, a missing bracket and an empty name all give
  // the empty text without an error code.
  EXPECT_EQ(expand("[`_dta[note2]'][`nosuch[unit]'][`_dta[note1'][`_dta[]']"), "[][][][]");
  EXPECT_EQ(rc, 0);
}

TEST_F(Expansion, ExpressionForm) {
  set("_i", "3");
  OutputRecorder rec;
  EXPECT_EQ(expand("[`=2*3']"), "[6]");
  EXPECT_EQ(expand("[`=\"a\"+\"b\"']"), "[ab]");
  // The inner `i' is replaced before the expression is evaluated, so the evaluator gets 3+1. The
  // second result shows that no leading zero is written.
  EXPECT_EQ(expand("[`=`i'+1'] [`= 1/8 ']"), "[4] [.125]");
  EXPECT_EQ(rec.all(), "");
  // The expression ends where a command's would; the rest is not read.
  EXPECT_EQ(expand("[`=1 if 0']"), "[1]");
  // A failure prints the compiler's message, leaves the empty text and lets
  // the line go on.
  EXPECT_EQ(expand("[`=1+'] go"), "[] go");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(rec.all(), "invalid syntax\n");
  rec.clear();
  EXPECT_EQ(expand("[`=nosuch']"), "[]");
  EXPECT_EQ(rec.all(), "nosuch not found\n");
}

TEST_F(Expansion, ExtendedFunctionFailureGivesEmptyText) {
  OutputRecorder rec;
  // Words are counted from 1, so asking for word 0 is a syntax error. It is printed, and the line
  // itself still succeeds.
  EXPECT_EQ(expand("[`:word 0 of a b']"), "[]");
  EXPECT_EQ(rc, 0);
  EXPECT_NE(rec.all().find("invalid syntax"), std::string::npos);
  EXPECT_EQ(expand("[`:word 2 of a b']"), "[b]");
}

TEST_F(Expansion, NowTextFormats) {
  // The date form is the longer one: 11 characters and the NUL need 12 of these 16 bytes.
  char b[16];
  EXPECT_EQ(strlen(now_text(b, true)), 8u);
  EXPECT_EQ(strlen(now_text(b, false)), 11u);
}

}  // namespace
