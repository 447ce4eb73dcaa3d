// The traceback a failing run prints: one line per level, innermost first,
// the built-in's own line, source lines and word offsets, errors printed
// once, silent exits, the generic texts, and a function given to display.
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "tovi/compiler/vm/vmerror.h"
#include "vm_fixture.h"

namespace {

using Traceback = VmTest;

// Builds small bytecode functions with Asm, runs them as statements and compares the recorded
// output with the exact traceback text. The chain made here is f calling g, which passes the 2x2
// matrix M to built-in 5, so the failure starts three levels below the statement. A LINE word in g
// is optional, which lets the same chain test the output with and without a source line.
void define_chain(bool with_line) {
  tovi_value *m = tovi_alloc_global("M", TV_REAL, 2, 2);
  (void)m;
  Asm g;
  if (with_line) g.op(LINE, {12});
  g.named(PUSH_EXTERNAL, {256}, "M").builtin(5, 1).op(RETURN);
  g.make("g");
  Asm().named(PUSH_FUNCTION, {0, 0, 0}, "g").op(CALL_TOP, {0}).op(RETURN).make("f");
}

// Only the innermost line carries the code and its text; each caller shows a dash and the generic
// text.
const char *const chain_lines =
    "                  exit():  3204  matrix found where scalar required\n"
    "                     g():     -  function returned error\n"
    "                     f():     -  function returned error\n"
    "                 <istmt>:     -  function returned error\n";

TEST_F(Traceback, OneLinePerLevelInnermostFirst) {
  define_chain(false);
  OutputRecorder rec;
  run(statement(Asm().named(PUSH_FUNCTION, {0, 0, 0}, "f").op(CALL_TOP, {0}).op(RETURN)));
  // The first error keeps the original 3204 while the status has become 2, the code for a function
  // that returned an error.
  EXPECT_EQ(vm_first_error, 3204);
  EXPECT_EQ(vm_status, 2);
  EXPECT_EQ(rec.all(), chain_lines);
  for (const RecordedWrite &w : rec.writes) EXPECT_EQ(w.cls, OUT_ERROR) << w.text;
}

TEST_F(Traceback, SourceLineAndWordOffset) {
  define_chain(true);
  const unsigned char saved = tovidebug;
  OutputRecorder rec;
  run(statement(Asm().named(PUSH_FUNCTION, {0, 0, 0}, "f").op(CALL_TOP, {0}).op(RETURN)));
  // Only g has a LINE word, so [12] follows its line and f's line has none.
  EXPECT_PRED_FORMAT2(testing::IsSubstring,
                      "                     g():     -  function returned error [12]\n"
                      "                     f():     -  function returned error\n",
                      rec.all());
  // With tovidebug the word the machine stopped at follows: in g, the last
  // word of the built-in call (line 2-3, external 4-7, call 8-10).
  tovidebug = 1;
  rec.clear();
  // The first run ended in an error, so the registers are put back before the second.
  top_registers();
  run(statement(Asm().named(PUSH_FUNCTION, {0, 0, 0}, "f").op(CALL_TOP, {0}).op(RETURN)));
  tovidebug = saved;
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "g():     -  function returned error [12] {10}\n",
                      rec.all());
}

TEST_F(Traceback, AnErrorWithItsOwnMessagePrintsOnce) {
  // f insists on 2 arguments and gets 3. The message with both counts takes the place of f's
  // generic line, while the statement above it still gets its own.
  Asm().op(ARGC, {2}).op(RETURN_VOID).make("f");
  OutputRecorder rec;
  run(statement(Asm().op(PUSH_ONE).op(PUSH_ONE).op(PUSH_ONE).named(PUSH_FUNCTION, {0, 0, 0}, "f")
                    .op(CALL_TOP, {3}).op(RETURN)));
  EXPECT_EQ(vm_first_error, 3001);
  EXPECT_EQ(rec.all(),
            "                     f():  3001  expected 2 arguments but received 3\n"
            "                 <istmt>:     -  function returned error\n");
}

TEST_F(Traceback, StatusTexts) {
  struct Case {
    int code;
    const char *text;
  };
  const Case cases[] = {{612, "file error"},
                        {459, "Nuvra returned error"},
                        {3999, "Nuvra returned error"},
                        {601, "file not found"},
                        {3998, "stack overflow"},
                        {2, "function returned error"}};
  for (const Case &c : cases) EXPECT_STREQ(tovi_status_message(c.code), c.text) << c.code;
  // These codes have no text, so nothing is printed for them.
  for (int quiet : {0, 1, -3, VM_RETURN, VM_REPORTED, VM_SILENT_EXIT})
    EXPECT_EQ(tovi_status_message(quiet), nullptr) << quiet;
  // Reported through the loop with the function's label.
  OutputRecorder rec;
  // The registers are set by hand, as if the statement had just failed with 612; reporting prints
  // its line and turns the status into 2 for the next level up.
  vm_status = 612;
  vm_function = statement(Asm().op(RETURN_VOID));
  EXPECT_EQ(tovi_report_error(), 0);
  EXPECT_EQ(vm_status, 2);
  EXPECT_EQ(rec.all(), "                 <istmt>:   612  file error\n");
  // The function register is cleared so that it does not outlast the test's function.
  vm_function = nullptr;
}

TEST_F(Traceback, DisplayOfAFunctionIsAnError) {
  tovi_value *f = Asm().op(RETURN_VOID).make("fn");
  OutputRecorder rec;
  run(statement(Asm().named(PUSH_FUNCTION, {0, 0, 0}, "fn").op(DISPLAY).op(RETURN)));
  EXPECT_EQ(vm_first_error, 3102);
  EXPECT_NE(vm_status, VM_BREAK);
  EXPECT_EQ(rec.all(), "fn is not a matrix\n");
  // The name alone holds the function again: the count taken by the push was released on the error
  // path.
  EXPECT_EQ(f->refs, 1);
  // An empty matrix shows nothing.
  rec.clear();
  top_registers();
  run(statement(Asm().op(PUSH_EMPTY).op(DISPLAY).op(RETURN)));
  EXPECT_EQ(vm_status, 0);
  EXPECT_TRUE(rec.all().empty());
}

}  // namespace
