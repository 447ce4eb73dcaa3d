// Action lines of dialog events: the keywords, scripts and their nesting
// limit, help topics, the tokenizer kept for the caller, the loop guard of
// click actions and PROGRAM runs.
#include <cstring>
#include <string>
#include <vector>

#include "dialog/program/dlgprog.h"
#include "viewer/viewer.h"
#include "dialog/runtime/dlgmsg.h"
#include "dialog_fixture.h"
#include "engine/class/clscall.h"
#include "engine/class/clsnamed.h"
#include "engine/core/text.h"
#include "engine/interp/frontend.h"
#include "engine/interp/tokenizer.h"

namespace {

// One member call as the hook saw it. Entries are stored before the hook's answer is worked out,
// so in nested runs the outer call stands ahead of the inner one.
struct Call {
  std::string name;
  cls_key obj;
  std::string args;
};
std::vector<Call> calls;
std::vector<std::string> help_links;
int (*on_call)(const char *name) = nullptr;

// Stands in for running class members. For new and destructor it answers -1 and logs nothing, so
// that making and freeing objects does not disturb the counts. Any other name is logged with what
// the tokenizer has left of the line, leading spaces removed, and succeeds with 0 unless on_call
// supplies another code.
int record(const char *name, cls_key obj) {
  if (!strcmp(name, "new") || !strcmp(name, "destructor")) return -1;
  calls.push_back({name, obj, txt_skip_spaces(tok_rest())});
  return on_call ? on_call(name) : 0;
}

// Builds the chain the messages act on: rck holds the dialog dck as "main", which holds the
// checkbox cck as "c1". The ctx carries all three keys, and a path such as main.c1 leads from rck
// to cck.
struct MessageTest : DialogTest {
  std::vector<char> line;
  cls_key rck = CLS_NULL, dck = CLS_NULL, cck = CLS_NULL;
  ctrlinfo ctx{};

  void SetUp() override {
    DialogTest::SetUp();
    line.assign((size_t)line_bufsize, '\0');
    // The global cmd_line borrows the fixture's buffer, so TearDown sets it back to null before
    // the vector goes away.
    cmd_line = line.data();
    ASSERT_EQ(cls_new_named(&rck, "t_dlg", "d_resource", true), 0);
    (void)cls_deref(&rck, nullptr, nullptr, nullptr);
    ASSERT_EQ(cls_setmember_object(rck, "main", "d_dialog", &dck), 0);
    ASSERT_EQ(cls_setmember_object(dck, "c1", "d_checkbox", &cck), 0);
    ctrlinfo_init(&ctx);
    ctx.cck = cck;
    ctx.dck = dck;
    ctx.rck = rck;
    calls.clear();
    on_call = nullptr;
    cls_member_hook = record;
    help_links.clear();
  }
  void TearDown() override {
    cls_member_hook = nullptr;
    on_call = nullptr;
    cmd_line = nullptr;
    DialogTest::TearDown();
  }
  // Stores the lines as an array member of rck, one string per element; script and program lines
  // both find their text there by name. An ASSERT here leaves only the helper, and the test itself
  // goes on.
  void script(const char *name, std::initializer_list<const char *> lines) {
    ASSERT_EQ(cls_setmember_array(rck, name), 0);
    const cls_key a = cls_member_key(rck, name);
    for (const char *l : lines) ASSERT_EQ(cls_array_push_string(a, l), 0);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (const Call &c : calls) v.push_back(c.name);
    return v;
  }
};

TEST_F(MessageTest, KeywordsChooseTheObjectTheLineRunsOn) {
  struct Case {
    const char *text;
    bool ok;
    const char *name;  // the method run, null for none
    int on;            // 0 the control, 1 the dialog
    const char *args;
  };
  // Empty, blank and lone-dot lines fail without a call. With action the method runs on the
  // control, and the dots before its name do not matter; with gaction or no keyword it runs on
  // rck. What follows the name arrives as the arguments, so "gaction setx 7" gives setx, rck and
  // "7".
  const Case cases[] = {
      {"", false, nullptr, 0, ""},
      {"   ", false, nullptr, 0, ""},
      {".", false, nullptr, 0, ""},
      {". setx", false, nullptr, 0, ""},
      {"action .setx 5", true, "setx", 0, "5"},
      {"action ..setx 5", true, "setx", 0, "5"},
      {"action setx 5", true, "setx", 0, "5"},
      {"  action setx", true, "setx", 0, ""},
      {"gaction setx 7", true, "setx", 1, "7"},
      {"setx 8", true, "setx", 1, "8"},
  };
  for (const Case &c : cases) {
    calls.clear();
    EXPECT_EQ(handle_message(&ctx, c.text), c.ok) << c.text;
    if (!c.name) {
      EXPECT_TRUE(calls.empty()) << c.text;
      continue;
    }
    // Has to be an ASSERT, because the lines below index calls[0].
    ASSERT_EQ(calls.size(), 1u) << c.text;
    EXPECT_EQ(calls[0].name, c.name) << c.text;
    EXPECT_EQ(calls[0].obj, c.on ? rck : cck) << c.text;
    EXPECT_EQ(calls[0].args, c.args) << c.text;
  }
  // A member path without keyword runs on the dialog's member.
  calls.clear();
  EXPECT_TRUE(handle_message(&ctx, "main.c1.setx 9"));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].obj, cck);
  // Without a control, action fails and runs nothing.
  ctrlinfo bare = ctx;
  bare.cck = CLS_NULL;
  calls.clear();
  EXPECT_FALSE(handle_message(&bare, "action setx 5"));
  EXPECT_TRUE(calls.empty());
  // A failing line is false.
  on_call = [](const char *) { return 198; };
  EXPECT_FALSE(handle_message(&ctx, "action setx"));
}

TEST_F(MessageTest, ScriptsRunEachLineInOrder) {
  script("s", {"action .a", "gaction .b", "action .c"});
  // Only b fails, with 198. The script still goes on to c and counts as true, so the failure of
  // one line neither stops the script nor reaches its result.
  on_call = [](const char *name) { return strcmp(name, "b") ? 0 : 198; };
  EXPECT_TRUE(handle_message(&ctx, "script s"));
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
  calls.clear();
  // An extra word, an unknown array and a missing name are each refused before any line runs, and
  // the nesting depth is back at 0 afterwards.
  EXPECT_FALSE(handle_message(&ctx, "script s x"));
  EXPECT_FALSE(handle_message(&ctx, "script nosuch"));
  EXPECT_FALSE(handle_message(&ctx, "script"));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(dlg_nest_depth, 0);
}

TEST_F(MessageTest, AScriptThatRunsItselfStopsSilently) {
  // Each round logs one tick and then goes one level deeper. With a limit of 3 there would be 4
  // ticks, hence DLG_NEST_MAX + 1. The refused innermost script line does not make the outer ones
  // fail, the depth unwinds to 0 and nothing is printed.
  script("loop", {"action .tick", "script loop"});
  EXPECT_TRUE(handle_message(&ctx, "script loop"));
  EXPECT_EQ(calls.size(), (size_t)DLG_NEST_MAX + 1);
  EXPECT_EQ(dlg_nest_depth, 0);
  EXPECT_EQ(rec.all(), "");
}

TEST_F(MessageTest, ViewHandsTheTopicOver) {
  // The tap gets everything after "view " as one link. Its lambda captures nothing, so it collects
  // into the file-level vector, and it is removed again because it is global.
  viewer_set_goto_tap([](void *, const char *link, int) { help_links.push_back(link); }, nullptr);
  EXPECT_TRUE(handle_message(&ctx, "view help regress"));
  viewer_set_goto_tap(nullptr, nullptr);
  EXPECT_EQ(help_links, std::vector<std::string>{"help regress"});
}

TEST_F(MessageTest, ProgramsRunAndTheirCommandIsDropped) {
  script("command", {"put \"regress y x\""});
  EXPECT_TRUE(handle_message(&ctx, "program command"));
  EXPECT_FALSE(handle_message(&ctx, "program command x"));
  EXPECT_FALSE(handle_message(&ctx, "program nosuch"));
  // Starting from "old" shows that the run writes the buffer in both outcomes: the command on
  // success, an empty string when the program is not found.
  char buf[DLG_CMD_SIZE] = "old";
  EXPECT_EQ(dlg_program_run(rck, "command", buf, nullptr), 0);
  EXPECT_STREQ(buf, "regress y x");
  debug = 1;
  rec.clear();
  EXPECT_EQ(dlg_program_run(rck, "nosuch", buf, nullptr), 9016);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(errors(), "program nosuch not found\n");
  rec.clear();
  // Sets the depth past the limit directly instead of recursing. Both routes refuse, yet the
  // message is expected once only: the direct run prints it and the message line adds nothing. The
  // depth is global and must go back to 0.
  dlg_nest_depth = DLG_NEST_MAX + 1;
  EXPECT_EQ(dlg_program_run(rck, "command", buf, nullptr), 9996);
  EXPECT_FALSE(handle_message(&ctx, "program command"));
  dlg_nest_depth = 0;
  EXPECT_EQ(errors(), "program nested too deeply\n");
}

TEST_F(MessageTest, DebugTracesEachLineAndTheCallerKeepsItsTokens) {
  char outer[] = "first second third";
  tok_set(outer);
  EXPECT_STREQ(tok_next(tok_chars_std), "first");
  debug = 1;
  EXPECT_TRUE(handle_message(&ctx, "action setx 5"));
  EXPECT_EQ(in_class(OUT_TEXT), "handle_message { : action setx 5\n} end handle_message\n");
  // handle_message splits its own line with the same tokenizer, so it has to put the caller's
  // position back. After "first" has been taken, the next token must be "second" and not part of
  // the action line.
  EXPECT_STREQ(tok_next(tok_chars_std), "second");
  EXPECT_STREQ(txt_skip_spaces(tok_rest()), "third");
}

// ---- the loop guard ---------------------------------------------------------------

ctrlinfo *guarded_ctx = nullptr;

TEST_F(MessageTest, AClickActionNestsOnceAtMost) {
  // The msgcount property on the control is the guard's counter. The first click runs the hook,
  // which clicks again, and that hook clicks a third time. The third is stopped but still returns
  // true, leaving 2 calls and the count back at 0.
  ASSERT_EQ(cls_setmember_double(cck, "msgcount", 0), 0);
  // on_call is a plain function pointer, so its lambda cannot capture ctx and reaches it through
  // this global.
  guarded_ctx = &ctx;
  on_call = [](const char *) {
    EXPECT_TRUE(handle_message_guarded(guarded_ctx, "action .click", "chk_msg_clickon"));
    return 0;
  };
  debug = 1;
  EXPECT_TRUE(handle_message_guarded(&ctx, "action .click", "chk_msg_clickon"));
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(dlg_get_num(cck, "msgcount"), 0);
  EXPECT_EQ(errors(), "possible endless loop prevented in chk_msg_clickon\n");
}

TEST_F(MessageTest, AControlWithoutCountRunsUnguarded) {
  // Does not click again: without msgcount nothing would end the recursion. The last check makes
  // sure the guard does not create the member on its own.
  on_call = [](const char *) { return 0; };
  EXPECT_TRUE(handle_message_guarded(&ctx, "action .click", "chk_msg_clickon"));
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(cls_member_key(cck, "msgcount"), CLS_NULL);
}

}  // namespace
