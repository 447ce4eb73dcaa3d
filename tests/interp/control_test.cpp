// Control flow: loops at the top level (run as temporary programs) and in
// programs, continue and its break, if and else in both forms, blocks read
// past, the brace errors, and loop words produced by macro expansion.
#include <gtest/gtest.h>

#include <string>

#include "tests/interp/programs_fixture.h"
#include "w/console.h"

namespace {

// Feeds short command texts to the interpreter and judges them by what they leave behind: the
// return code, global macros and, for errors, the recorded output. Loop bodies append to one
// global, so its final text shows both which passes ran and in what order. The interpreter keeps
// its state in process-wide variables such as executing, ctl_block_level and break_pending. Many
// tests therefore also check that a loop or block, finished or failed, has put these back, and
// table-driven tests drop the shared global before each row.
class Control : public ProgramsTest {};

// Each loop appends its values to the global s; the expected text follows.
TEST_F(Control, LoopsVisitTheirValuesInOrder) {
  struct Case {
    const char *body;
    const char *values;
  };
  const Case cases[] = {
      {"forvalues i = 1/3 {\nglobal s $s `i'\n}\n", "1 2 3"},
      {"forvalues i = 10(-5)0 {\nglobal s $s `i'\n}\n", "10 5 0"},
      {"forvalues i = 1 3 to 7 {\nglobal s $s `i'\n}\n", "1 3 5 7"},
      {"forvalues i = 1 3 : 7 {\nglobal s $s `i'\n}\n", "1 3 5 7"},
      {"forvalues i = 1/0 {\nglobal s $s `i'\n}\n", "<none>"},
      {"foreach x in a \"b c\" d {\nglobal s $s [`x']\n}\n", "[a] [b c] [d]"},
      {"foreach x in a `\"q \"r\" s\"' {\nglobal s $s [`x']\n}\n", "[a] [q \"r\" s]"},
      {"local L a b\nforeach x of local L {\nglobal s $s `x'\nif \"`x'\" == \"a\" local L "
       "\"`L' c\"\n}\n",
       "a b c"},
      {"foreach x of numlist 1/3 {\nglobal s $s `x'\n}\n", "1 2 3"},
      {"foreach x of any p \"q r\" {\nglobal s $s [`x']\n}\n", "[p] [q r]"},
      {"global G p q\nforeach x of global G {\nglobal s $s `x'\n}\n", "p q"},
      {"local i 0\nwhile `i' < 3 {\nglobal s $s `i'\nlocal ++i\n}\n", "0 1 2"},
      {"forvalues i = 1/3 {\nif `i' == 2 {\ncontinue\n}\nglobal s $s `i'\n}\n", "1 3"},
      {"forvalues i = 1/5 {\nglobal s $s `i'\nif `i' == 2 {\ncontinue, break\n}\n}\n", "1 2"},
      {"forvalues i = 1/2 {\nforeach x in a b {\nglobal s $s `i'`x'\n}\n}\n", "1a 1b 2a 2b"},
  };
  for (const Case &c : cases) {
    macro_drop("s");
    EXPECT_EQ(run(c.body, true), 0) << c.body;
    EXPECT_EQ(global("s"), c.values) << c.body;
    // With executing left at 0 the dispatcher finds only block and prefix commands, and later rows
    // would silently do nothing.
    EXPECT_EQ(executing, 1) << c.body;
  }
}

TEST_F(Control, ShorteningTheWalkedListEndsTheLoop) {
  // After the first pass the walk stands beyond the six letters of abcdef, while the new list is
  // one letter long. The loop must see that its place is past the end and stop, neither visiting a
  // nor reading old text.
  EXPECT_EQ(run("local L abcdef ghij\nforeach x of local L {\nglobal s $s `x'\nlocal L a\n}\n",
                true),
            0);
  EXPECT_EQ(global("s"), "abcdef");
}

TEST_F(Control, LoopsInsidePrograms) {
  ASSERT_EQ(run("program define p\nforvalues i = 1/2 {\nglobal s $s `i'\n}\nlocal j 0\n"
                "while `j' < 2 {\nglobal s $s w`j'\nlocal ++j\n}\nend\n",
                true),
            0);
  EXPECT_EQ(exec("p"), 0);
  EXPECT_EQ(global("s"), "1 2 w0 w1");
}

TEST_F(Control, IfAndElse) {
  EXPECT_EQ(run("if 1 global a yes\nelse global b no\n", true), 0);
  EXPECT_EQ(global("a"), "yes");
  EXPECT_EQ(global("b"), "<none>");
  EXPECT_EQ(run("if 0 global c yes\nelse global d no\n", true), 0);
  EXPECT_EQ(global("c"), "<none>");
  EXPECT_EQ(global("d"), "no");
  EXPECT_EQ(run("if 0 {\n  global e 1\n}\nelse {\n  global f 1\n}\n", true), 0);
  EXPECT_EQ(global("e"), "<none>");
  EXPECT_EQ(global("f"), "1");
  // A false block is read past without looking at what it holds.
  EXPECT_EQ(run("if 0 {\n  nosuch command (((\n  if 1 {\n  global g 1\n  }\n}\n", true), 0);
  EXPECT_EQ(global("g"), "<none>");
  // At version 700 a block may open and close on one line. The Errors test, which sets no version,
  // expects code after an open brace to give 198.
  version = 700;
  EXPECT_EQ(run("if 1 {global h 1}\n", true), 0);
  EXPECT_EQ(global("h"), "1");
}

TEST_F(Control, FailingLineEndsTheBlockWithItsCode) {
  OutputRecorder rec;
  // 199 is the dispatcher's code for a word that names no command. What ran before the failing
  // line stays done, so a keeps its value.
  EXPECT_EQ(run("if 1 {\nglobal a 1\nnosuch\nglobal b 1\n}\n", true), 199);
  EXPECT_EQ(global("a"), "1");
  EXPECT_EQ(global("b"), "<none>");
  EXPECT_EQ(executing, 1);
}

TEST_F(Control, Errors) {
  struct Case {
    const char *body;
    int rc;
    const char *message;
  };
  // An empty message means that only the code is checked. In the $g row the word foreach appears
  // only once the macro is expanded, which is refused even though the loop is otherwise well
  // formed.
  const Case cases[] = {
      {"if 1 else global b 1\n", 198, "if may not be immedately followed by else"},
      {"forvalues i = 1(0)3 {\n}\n", 198, "forvalues:  increment may not be zero"},
      {"if 1\n", 100, "{ required"},
      {"if 1 { global x 1\n}\n", 198, "program error:  code follows on the same line as open brace"},
      {"if 1 {\n", 198, "program error:  matching close brace not found"},
      {"if 1 {\n} x\n", 198, "code follows on the same line as close brace"},
      {"continue\n", 119, ""},
      {"global g foreach\n$g x in a {\n}\n", 198,
       "foreach command may not result from a macro expansion interactively or in do files"},
      {"forvalues i = 1/3\n", 100, "{ required"},
      {"forvalues i x = 1/3 {\n}\n", 198, ""},
      {"foreach x at a {\n}\n", 198, ""},
      {"foreach x of local {\n}\n", 198, ""},
      {"foreach x of numlist 3/a {\n}\n", 121, ""},
  };
  for (const Case &c : cases) {
    // A new recorder for each row keeps a message printed by an earlier row from satisfying this
    // one.
    OutputRecorder rec;
    EXPECT_EQ(run(c.body, true), c.rc) << c.body;
    // EXPECT_PRED2 prints both texts when it fails, where EXPECT_TRUE would show only false.
    EXPECT_PRED2(contains, rec.literal(), c.message) << c.body;
    EXPECT_EQ(executing, 1) << c.body;
    EXPECT_EQ(ctl_in_loop, 0) << c.body;
  }
}

TEST_F(Control, TemporaryLoopProgramIsGoneAfterTheLoop) {
  EXPECT_EQ(run("forvalues i = 1/2 {\nglobal s $s `i'\n}\n", true), 0);
  // These are names that temporary loop programs take; finding neither, with the depth back at 0,
  // shows that the loop cleaned up after itself.
  EXPECT_EQ(prog_find("0while", "", 1), nullptr);
  EXPECT_EQ(prog_find("1while", "", 1), nullptr);
  EXPECT_EQ(ctl_temp_depth, 0);
}

TEST_F(Control, ExitInsideALoopEndsTheDoFile) {
  // Unlike continue, break, which leaves just the loop, exit also skips the lines after it, so t
  // stays undefined while the code is still 0.
  EXPECT_EQ(run("forvalues i = 1/3 {\nglobal s $s `i'\nexit\n}\nglobal t 1\n", true), 0);
  EXPECT_EQ(global("s"), "1");
  EXPECT_EQ(global("t"), "<none>");
}

TEST_F(Control, DeepNestingFailsInsteadOfExhaustingTheStack) {
  std::string body;
  // The braces balance, so the failure has to come from the depth and not from a missing close
  // brace. Any nonzero code will do, which leaves the exact limit free to change.
  for (int i = 0; i < 1100; ++i) body += "if 1 {\n";
  for (int i = 0; i < 1100; ++i) body += "}\n";
  EXPECT_NE(run(body, true), 0);
  EXPECT_EQ(executing, 1);
  // Every level entered before the failure must be counted out again.
  EXPECT_EQ(ctl_block_level, 0);
}

// An empty body runs nothing, in every form a body can be empty in: the
// lines after the loop run once, the local is gone afterwards, nested and
// older-form loops count their passes, and a loop in a program returns to
// the program's next line.
TEST_F(Control, EmptyBodiesPassAndTheLinesAfterRunOnce) {
  struct Case {
    const char *body;
    const char *values;
  };
  // In the first row `i' expands to nothing after the loop, hence []. The second row shows that
  // blanks and tabs around the close brace do not make it a body line.
  const Case cases[] = {
      {"forvalues i = 1/1000 {\n}\nglobal s [`i']\n", "[]"},
      {"forvalues i = 1/3 {\n   \t }  \nglobal s $s after\n", "after"},
      {"forvalues i = 1/3 {\nforvalues j = 1/50 {\n}\nglobal s $s `i'\n}\n", "1 2 3"},
      {"forvalues i = 1/3 {\nglobal s $s `i'\nforvalues j = 1/9 {\n}\n}\nglobal s $s end\n",
       "1 2 3 end"},
      {"forvalues i = 5(-1)1 {\n}\nforvalues i = 1/2 {\nglobal s $s `i'\n}\n", "1 2"},
      {"version 7\nforvalues i = 1/4 {\n}\nversion 10\nglobal s ok\n", "ok"},
  };
  for (const Case &c : cases) {
    macro_drop("s");
    EXPECT_EQ(run(c.body, true), 0) << c.body;
    EXPECT_EQ(global("s"), c.values) << c.body;
    EXPECT_EQ(executing, 1) << c.body;
    EXPECT_EQ(ctl_block_level, 0) << c.body;
  }
  ASSERT_EQ(run("program define emptyp\nforvalues i = 1/20 {\n}\nglobal s $s done\nend\n", true), 0);
  // The last row left ok in s, which would otherwise give ok done done.
  macro_drop("s");
  EXPECT_EQ(exec("emptyp"), 0);
  // The second call shows that the first left nothing behind that would upset another run.
  EXPECT_EQ(exec("emptyp"), 0);
  EXPECT_EQ(global("s"), "done done");
}

// A Break during an empty loop ends it with rc 1 at the next pass, and the
// lines after it do not run.
int pumps_before_break = 0;
// Raises the Break on exactly one call, the one that brings the count to 0: from 500, the 500th.
// Later calls take the count below 0, which tells how long the loop went on.
void break_after_pumps() {
  if (--pumps_before_break == 0) break_pending = 1;
}
TEST_F(Control, BreakEndsAnEmptyLoop) {
  pumps_before_break = 500;
  pump_set_hook(break_after_pumps);
  // The range is far too long to run out first. The result is held in rc so that the hook is
  // removed and the flag cleared before any check.
  const int rc = run("forvalues i = 1/100000000 {\n}\nglobal s after\n", true);
  pump_set_hook(nullptr);
  // The flag is read before it is cleared because the loop must leave it set for its callers to
  // see; left set, it would break into whatever runs next.
  const bool stopped = break_pending != 0;
  break_pending = 0;
  EXPECT_EQ(rc, 1);
  EXPECT_TRUE(stopped);
  EXPECT_LE(pumps_before_break, 0);
  // At most four more pump calls may follow the Break, taking the count from 0 to -4, so the loop
  // must stop almost at once.
  EXPECT_GT(pumps_before_break, -5);
  EXPECT_EQ(global("s"), "<none>");
  EXPECT_EQ(executing, 1);
}

}  // namespace
