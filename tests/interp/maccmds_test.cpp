// Tests of the macro commands run as command lines (expanded, then
// dispatched): the definer's forms and refusals, listing, dropping,
// shifting, temporary names, args and gettoken.
#include "engine/interp/maccmds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macexpand.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/session/settings.h"
#include "tests/interp/line_fixture.h"
#include "tests/support/recorder.h"

namespace {

struct MacroCommands : LineTablesTest {
  // The recorder lives as long as the test, so output of earlier commands piles up; tests that
  // compare text clear it first.
  OutputRecorder rec;

  // Makes an absent macro look like an empty one, unlike macro_text, which tells them apart.
  static std::string text_or_empty(const char *name) {
    const char *p = macro_find(name);
    return p ? p : "";
  }
  std::string shown() const { return rec.all(); }
};

// A local is stored under its name with a leading underscore, so "local x" is looked up as _x and
// "loc 1" as _1.
TEST_F(MacroCommands, DefinitionForms) {
  struct Case {
    // The cases share one store and their order matters: the fourth expands the a"b that the third
    // left in _x, and g2 expands the g defined just before it. Outer quotes come off as one pair,
    // so "a" "b" keeps its inner quotes and is stored as a" "b.
    const char *cmd, *name, *stored;
  } cases[] = {
      {"local x a  b ", "_x", "a  b"},
      {"local x \"a\" \"b\"", "_x", "a\" \"b"},
      {"local x `\"a\"b\"'", "_x", "a\"b"},
      {"global w \"[`x' `x y']\"", "w", "[a\"b a\"b]"},
      {"local x \"  padded \"", "_x", "  padded "},
      {"global g hi", "g", "hi"},
      {"gl g2 \"$g there\"", "g2", "hi there"},
      {"macro define _m 1", "_m", "1"},
      {"macro de gm 2", "gm", "2"},
      {"loc 1 first", "_1", "first"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(run(c.cmd), 0) << c.cmd;
    EXPECT_EQ(macro_text(c.name), c.stored) << c.cmd;
  }
}

TEST_F(MacroCommands, EmptyDefinitionsDrop) {
  for (const char *cmd : {"local x", "local x \"\"", "local x `\"\"'", "local x    "}) {
    // The old value is put back for each form, so its absence afterwards is the work of that
    // command alone.
    ASSERT_EQ(macro_set("_x", "old"), 0);
    EXPECT_EQ(run(cmd), 0) << cmd;
    EXPECT_EQ(macro_find("_x"), nullptr) << cmd;
  }
}

TEST_F(MacroCommands, RefusedDefinitionsKeepTheOldValue) {
  ASSERT_EQ(macro_set("_x", "old"), 0);
  // A second macro with a number in it shows that the refused ++ and +- forms do not count before
  // they fail.
  ASSERT_EQ(macro_set("_i", "1"), 0);
  for (const char *cmd : {"local x \"a\" b", "local x \"abc", "local x \"", "local x `\"'",
                          "local x `\"abc", "global _x 1", "local ++i 2", "global ++g",
                          "local +- i", "local", "local 1x2345678901234567890123456789012 a",
                          "macro foo", "macro", "macro d x"}) {
    rec.clear();
    EXPECT_EQ(run(cmd), 198) << cmd;
    EXPECT_NE(shown(), "") << cmd;
  }
  // Checked after the loop, so one refused form that changed either macro would show here.
  EXPECT_EQ(macro_text("_x"), "old");
  EXPECT_EQ(macro_text("_i"), "1");
  rec.clear();
  // A failing extended function also leaves the old text: word number 0 is refused with 198, an
  // unknown function name with 101.
  EXPECT_EQ(run("local x : word 0 of a b"), 198);
  EXPECT_EQ(macro_text("_x"), "old");
  EXPECT_EQ(run("local x : nosuchfn"), 101);
  EXPECT_EQ(macro_text("_x"), "old");
}

TEST_F(MacroCommands, ExpressionDefinitions) {
  struct Case {
    // The value of the expression is stored as text: a number in full precision without a leading
    // zero, so 1/3 gives .3333333333333333, and a string without its quotes.
    const char *cmd, *stored;
  } cases[] = {
      {"local x = 1+1", "2"},
      {"local x = \"a\" + \"b\"", "ab"},
      {"local x = 1/3", ".3333333333333333"},
      {"local x = -2.5", "-2.5"},
      {"local x = 1e20", "1.00000000000e+20"},
      {"local x = .", "."},
      {"global x = 2^10", "1024"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(run(c.cmd), 0) << c.cmd;
    // The first letter of the command tells whether the result is the global x or the local _x.
    EXPECT_EQ(macro_text(c.cmd[0] == 'g' ? "x" : "_x"), c.stored) << c.cmd;
  }
  // A decimal comma never reaches macro text; old versions format %10.0g.
  dp = 1;
  EXPECT_EQ(run("local x = 1/4"), 0);
  EXPECT_EQ(macro_text("_x"), ".25");
  // Put back before the next case, which tests the version alone.
  dp = 0;
  // Below the newer versions the shorter format applies, and 1/3 has 8 digits instead of 16.
  version = 210;
  EXPECT_EQ(run("local x = 1/3"), 0);
  EXPECT_EQ(macro_text("_x"), ".33333333");
  version = 1000;
  // An empty string value drops the macro.
  EXPECT_EQ(run("local x = \"\""), 0);
  EXPECT_EQ(macro_find("_x"), nullptr);
}

TEST_F(MacroCommands, FailedExpressionDefinitionsKeepTheOldValue) {
  struct Case {
    // "in 0" and "in 1" fail for different reasons: 0 is no observation number at all, while 1 is
    // well formed but lies beyond the data.
    const char *cmd;
    int rc;
    const char *shown;
  } cases[] = {
      {"local x = 1, a", 101, "options not allowed\n"},
      {"local x = 1 if 1", 101, "if not allowed\n"},
      {"local x = 1 in 0", 198, "'0' invalid obs no\n"},
      {"local x = 1 in 1", 198, "Obs. nos. out of range\n"},
      {"local x = 1 +", 198, "invalid syntax\n"},
      {"local x = nosuch", 111, "nosuch not found\n"},
      {"local x = 1 2", 198, "invalid '2' \n"},
      {"local x =", 198, "invalid syntax\n"},
  };
  ASSERT_EQ(macro_set("_x", "old"), 0);
  for (const Case &c : cases) {
    // The message is compared whole, so text from the case before has to be removed.
    rec.clear();
    EXPECT_EQ(run(c.cmd), c.rc) << c.cmd;
    EXPECT_EQ(shown(), c.shown) << c.cmd;
    EXPECT_EQ(macro_text("_x"), "old") << c.cmd;
  }
}

TEST_F(MacroCommands, IncrementForm) {
  // Going from 9 to 10 and back changes the length of the text as well as its value.
  ASSERT_EQ(macro_set("_i", "9"), 0);
  EXPECT_EQ(run("local ++i"), 0);
  EXPECT_EQ(macro_text("_i"), "10");
  EXPECT_EQ(run("local --i"), 0);
  EXPECT_EQ(macro_text("_i"), "9");
  rec.clear();
  // An undefined macro is an error with code 111; counting does not start from zero.
  EXPECT_EQ(run("local ++u"), 111);
  EXPECT_NE(shown().find("local macro `u' not found"), std::string::npos) << shown();
}

TEST_F(MacroCommands, IncrementsInsideReferences) {
  EXPECT_EQ(run("local i 3"), 0);
  // The prefix form counts before the text is taken, so i goes from 3 to 4 and a gets 4. The
  // suffix form below takes the text first: b also gets 4, and i ends at 5.
  EXPECT_EQ(run("local a `++i'"), 0);
  EXPECT_EQ(run("local b `i++'"), 0);
  EXPECT_EQ(macro_text("_a"), "4");
  EXPECT_EQ(macro_text("_b"), "4");
  EXPECT_EQ(macro_text("_i"), "5");
}

TEST_F(MacroCommands, LongTextsAreCut) {
  std::string big((size_t)line_capacity - 10, 'x');
  ASSERT_EQ(macro_set("big", big.c_str()), 0);
  // Two copies come to twice the capacity less 20 characters, too much for one line, so the
  // expansion fails with 920.
  EXPECT_EQ(run("global c $big$big"), 920);
  // The nine characters of "global c " and this text make one less than the capacity, so the text
  // arrives whole.
  EXPECT_EQ(run("global c $big"), 0);
  EXPECT_EQ(macro_text("c").size(), big.size());
  std::string exact((size_t)line_capacity + 5, 'y');
  // macro_set stores a text longer than a line can carry, because no command line is involved.
  // Expanded into a command it is cut, without an error, to the capacity less 2.
  ASSERT_EQ(macro_set("e", exact.c_str()), 0);
  EXPECT_EQ(run("global c $e"), 0);
  EXPECT_EQ(macro_text("c").size(), (size_t)line_capacity - 2);
}

TEST_F(MacroCommands, CallerLocals) {
  // At console level there is no caller to receive the macro.
  EXPECT_EQ(run("c_local x 1"), 198);
  // Raising local_level by hand stands for being inside a program called from the console.
  local_level = MACRO_CONSOLE_LEVEL + 1;
  EXPECT_EQ(run("c_local x 1"), 0);
  // The macro is missing at the program's own level and appears once the level drops back to the
  // caller's.
  EXPECT_EQ(macro_find("_x"), nullptr);
  local_level = MACRO_CONSOLE_LEVEL;
  EXPECT_EQ(macro_text("_x"), "1");
  local_level = MACRO_CONSOLE_LEVEL + 1;
  // Without a text the caller's macro is dropped, as with a plain local.
  EXPECT_EQ(run("c_local x"), 0);
  local_level = MACRO_CONSOLE_LEVEL;
  EXPECT_EQ(macro_find("_x"), nullptr);
}

TEST_F(MacroCommands, ListingLayout) {
  EXPECT_EQ(run("global g hi"), 0);
  EXPECT_EQ(run("local a_rather_long_name {x}"), 0);
  rec.clear();
  EXPECT_EQ(run("macro list g _a_rather_long_name"), 0);
  std::string got;
  // Text and mode are kept together because the split matters: directives go out in mode 1, names
  // and values in mode 0, so the braces in the value {x} are shown and not obeyed.
  for (const auto &w : rec.writes) got += "[" + w.text + "]" + std::to_string(w.mode);
  // The value starts at column 16: the one-letter name, the colon and 14 spaces make 16. The 19
  // characters of _a_rather_long_name already pass that, so a line break takes the place of the
  // spaces.
  EXPECT_EQ(got,
            "[{p 0 16}\n]1[g]0[:{space 14}]1[hi]0[\n{p_end}\n]1"
            "[{p 0 16}\n]1[_a_rather_long_name]0[:{break}\n]1[{x}]0[\n{p_end}\n]1");
}

TEST_F(MacroCommands, ListingOrderAndChecks) {
  EXPECT_EQ(run("global g1 a"), 0);
  EXPECT_EQ(run("global g2 b"), 0);
  EXPECT_EQ(run("local l c"), 0);
  rec.clear();
  EXPECT_EQ(run("macro dir"), 0);
  // Filtering by mode and class leaves the names. The newest global comes first, and the local
  // follows the globals.
  std::string names;
  for (const auto &w : rec.writes)
    if (w.mode == 0 && w.cls == 1) names += w.text + " ";
  EXPECT_EQ(names, "g2 g1 _l ");
  rec.clear();
  EXPECT_EQ(run("macro list g1 nosuch"), 111);
  // Nothing of g1 is in this text, although it stands before the unknown name in the command.
  EXPECT_EQ(rec.literal(), "global macro $nosuch not found");
  EXPECT_EQ(run("macro list _all foo"), 198);
  EXPECT_EQ(run("macro list _all"), 0);
  EXPECT_EQ(run("macro l 1bad"), 198);
}

TEST_F(MacroCommands, Dropping) {
  for (const char *g : {"S_ADO", "S_mine", "S_OS", "keep", "k2"}) ASSERT_EQ(macro_set(g, "v"), 0);
  ASSERT_EQ(macro_set("_loc", "v"), 0);
  // A bare star is refused, so clearing the store has to be asked for with _all.
  EXPECT_EQ(run("macro drop *"), 198);
  EXPECT_EQ(run("macro drop"), 198);
  // The pattern matches S_ADO and S_OS too, but these survive it; S_mine has no such protection.
  EXPECT_EQ(run("macro drop S_*"), 0);
  EXPECT_NE(macro_find("S_ADO"), nullptr);
  EXPECT_NE(macro_find("S_OS"), nullptr);
  EXPECT_EQ(macro_find("S_mine"), nullptr);
  ASSERT_EQ(macro_set("S_mine", "v"), 0);
  // One command takes patterns, locals and globals together, and a name that does not exist is no
  // error.
  EXPECT_EQ(run("macro drop k* _loc nosuch"), 0);
  EXPECT_EQ(macro_find("keep"), nullptr);
  EXPECT_EQ(macro_find("k2"), nullptr);
  EXPECT_EQ(macro_find("_loc"), nullptr);
  ASSERT_EQ(macro_set("other", "v"), 0);
  ASSERT_EQ(macro_set("_loc", "v"), 0);
  // _all spares S_mine as well, which the S_* pattern removed above.
  EXPECT_EQ(run("macro drop _all"), 0);
  EXPECT_NE(macro_find("S_ADO"), nullptr);
  EXPECT_NE(macro_find("S_mine"), nullptr);
  EXPECT_EQ(macro_find("other"), nullptr);
  EXPECT_EQ(macro_find("_loc"), nullptr);
}

TEST_F(MacroCommands, Shifting) {
  // Position 0 is filled too, to show that a shift moves the macros from 1 upward and leaves _0
  // alone.
  for (const char *cmd : {"local 0 all", "local 1 a", "local 2 b", "local 3 c"})
    ASSERT_EQ(run(cmd), 0);
  EXPECT_EQ(run("macro shift"), 0);
  EXPECT_EQ(macro_text("_1"), "b");
  EXPECT_EQ(macro_text("_2"), "c");
  EXPECT_EQ(macro_text("_3"), "<absent>");
  EXPECT_EQ(macro_text("_0"), "all");
  // Two arguments are left at this point; shifting by more than that empties them and still
  // succeeds.
  EXPECT_EQ(run("macro shift 5"), 0);
  EXPECT_EQ(macro_text("_1"), "<absent>");
  EXPECT_EQ(run("macro shift 2000000000"), 0);  // ends at once once nothing is left
  EXPECT_EQ(run("macro s 0"), 0);
  // Negative, fractional and non-numeric counts are refused, and so is a second argument.
  for (const char *cmd : {"macro shift -1", "macro shift 1.5", "macro shift x", "macro shift 1 2"})
    EXPECT_EQ(run(cmd), 198) << cmd;
}

TEST_F(MacroCommands, TemporaryNames) {
  EXPECT_EQ(run("tempname a b"), 0);
  const std::string a = macro_text("_a"), b = macro_text("_b");
  EXPECT_NE(a, b);
  // A temporary name has 8 characters: two underscores and six letters or digits.
  for (const std::string &n : {a, b}) {
    ASSERT_EQ(n.size(), 8u);
    EXPECT_EQ(n.substr(0, 2), "__");
    for (char c : n.substr(2)) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << n;
  }
  EXPECT_EQ(run("tempvar v"), 0);
  EXPECT_EQ(macro_text("_v").substr(0, 2), "__");
  EXPECT_EQ(run("tempfile f"), 0);
  // The full path differs between machines, so a fixed piece of the name is looked for.
  EXPECT_NE(macro_text("_f").find("NV"), std::string::npos);
  EXPECT_EQ(run("tempname"), 0);
  EXPECT_EQ(run("tempname 1x2345678901234567890123456789012"), 198);
}

TEST_F(MacroCommands, Args) {
  for (const char *cmd : {"local 1 x", "local 2 y", "local third old"}) ASSERT_EQ(run(cmd), 0);
  // There is no third argument, so third loses its old text instead of keeping it.
  EXPECT_EQ(run("args first second third"), 0);
  EXPECT_EQ(macro_text("_first"), "x");
  EXPECT_EQ(macro_text("_second"), "y");
  EXPECT_EQ(macro_text("_third"), "<absent>");
  EXPECT_EQ(run("args ok bad-name"), 198);
}

struct Gettoken : MacroCommands {
  // Runs gettoken on s and shows first and rest as "[first][rest]".
  std::string split(const char *s, const std::string &tail) {
    // The source is set and both targets are dropped before the command, so a value left by an
    // earlier split cannot pass for a result.
    EXPECT_EQ(macro_set("_s", s), 0);
    macro_drop("_first");
    macro_drop("_rest");
    // The return code goes into a member because the function already returns the text.
    rc = run("gettoken first rest : s" + tail);
    return "[" + text_or_empty("_first") + "][" + text_or_empty("_rest") + "]";
  }
  int rc = 0;
};

TEST_F(Gettoken, Splits) {
  struct Case {
    // The rest keeps what follows the token, including its blank or separator: "a b c" leaves " b
    // c". With a comma as the parse character a blank no longer splits, so "x y,z" gives "x y".
    // bind holds a parenthesized group together, and match(paren) also takes off its outer
    // parentheses.
    const char *s, *tail, *out;
  } cases[] = {
      {"a b c", "", "[a][ b c]"},
      {"x y,z", ", parse(\",\")", "[x y][,z]"},
      {"x y,z", ", p(,)", "[x y][,z]"},
      {"\"a b\" c", ", quotes", "[`\"a b\"'][ c]"},
      {"\"a b\" c", "", "[a b][ c]"},
      {"`\"a \"b\" c\"' d", ", qed(q)", "[a \"b\" c][ d]"},
      {"(p (q)) r", ", match(paren) bind", "[p (q)][ r]"},
      {"(p (q)) r", ", bind", "[(p (q))][ r]"},
      {"", "", "[][]"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(split(c.s, c.tail), c.out) << c.s << c.tail;
    EXPECT_EQ(rc, 0) << c.s << c.tail;
  }
}

TEST_F(Gettoken, MatchQedAndTargets) {
  // An old value makes both outcomes visible: overwritten with "(" when parentheses were stripped,
  // dropped when the token had none.
  ASSERT_EQ(macro_set("_paren", "old"), 0);
  split("(p (q)) r", ", match(paren) bind qed(q)");
  EXPECT_EQ(macro_text("_paren"), "(");
  EXPECT_EQ(macro_text("_q"), "0");
  split("plain r", ", match(paren) qed(q)");
  EXPECT_EQ(macro_text("_paren"), "<absent>");
  split("\"quoted\" r", ", qed(q)");
  EXPECT_EQ(macro_text("_q"), "1");
  // Works on the _s left by the last split, "quoted" r. The scope word in parentheses applies to
  // the name after it, so G becomes a global and L a local.
  EXPECT_EQ(run("gettoken (global) G (local) L : s"), 0);
  EXPECT_EQ(macro_text("G"), "quoted");
  EXPECT_EQ(macro_text("_L"), " r");
}

TEST_F(Gettoken, Failures) {
  rec.clear();
  split("(p q", ", match(paren) bind qed(q)");
  EXPECT_EQ(rc, 132);
  EXPECT_NE(shown().find("parentheses unbalanced"), std::string::npos);
  // No token is stored after the failure, yet the qed macro has been set to 0.
  EXPECT_EQ(macro_text("_first"), "<absent>");
  EXPECT_EQ(macro_text("_q"), "0");
  // A bracket does not close a parenthesis, so this counts as unbalanced too.
  split("(p q]", ", match(paren) bind");
  EXPECT_EQ(rc, 132);
  rec.clear();
  // Text after the source macro's name is refused with 101, while the malformed forms below give
  // 198.
  EXPECT_EQ(run("gettoken a : s x"), 101);
  EXPECT_EQ(rec.literal(), "x not allowed");
  for (const char *cmd : {"gettoken a b s", "gettoken (loc) a : s", "gettoken (local a : s",
                          "gettoken a :", "gettoken (global) _g : s"})
    EXPECT_EQ(run(cmd), 198) << cmd;
  EXPECT_EQ(run("gettoken a : s, nosuch"), 198);
  // An in range is turned down as not allowed, code 101, unlike the unknown option above.
  EXPECT_EQ(run("gettoken a : s in 1"), 101);
}

}  // namespace
