// The built-in dialog commands and the window file dialogs on the fake back
// end: what reaches the main window, what is refused, and the path a
// scripted file dialog hands back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "builtin_fixture.h"
#include "dialog/builtin/builtincmd.h"
#include "engine/interp/pipeline.h"
#include "support/command.h"
#include "w/cwd.h"

namespace {

// Runs dialog commands through the interpreter or calls dlg_builtin_open directly, then checks the
// return code, the recorded output and the calls the fake back end logged. BuiltinCmd covers the
// commands that post an id to the main window and the cases where they are ignored. FileDialog
// queues answers for the window fopen and fsave dialogs, then reads the macro they fill and the
// request each dialog received. The fake's lists grow with each command, so a test clears them or
// indexes them in order.
class BuiltinCmd : public BuiltinTest {};

TEST_F(BuiltinCmd, TheSixAskTheMainWindow) {
  const std::pair<const char *, int> cases[] = {{"about_dlg", 144}, {"do_dlg", 142},
                                                {"search_dlg", 121}, {"log_dlg", 79},
                                                {"save_dlg", 161},   {"use_dlg", 160}};
  for (const auto &[name, id] : cases) {
    // Cleared on each round, so a count of 1 belongs to this command alone.
    ui_fake().calls.clear();
    EXPECT_EQ(exec(name), 0) << name;
    EXPECT_EQ(ui_fake().count("command"), 1) << name;
    EXPECT_NE(std::find(ui_fake().calls.begin(), ui_fake().calls.end(),
                        "command(" + std::to_string(id) + ")"),
              ui_fake().calls.end())
        << name;
  }
  // The log dialog's call runs with the engine not busy, and the flag comes
  // back after it.
  cmd_busy = 1;
  ui_fake().calls.clear();
  EXPECT_EQ(dlg_builtin_open("log_dlg"), 0);
  EXPECT_EQ(cmd_busy, 1);
  // The whole list is compared, so this also shows that set_bar_state is not sent when the flag
  // was already set on entry.
  EXPECT_EQ(ui_fake().calls, std::vector<std::string>{"command(79)"});
  // Called while idle, the command bars are told the engine is ready after.
  cmd_busy = 0;
  ui_fake().calls.clear();
  EXPECT_EQ(dlg_builtin_open("log_dlg"), 0);
  EXPECT_EQ(ui_fake().calls, (std::vector<std::string>{"command(79)", "set_bar_state(3,true)"}));
}

TEST_F(BuiltinCmd, WordsAfterTheCommandAndUnknownNames) {
  ui_fake().calls.clear();
  EXPECT_EQ(exec("about_dlg x"), 198);
  EXPECT_TRUE(contains(rec.all(), "invalid syntax"));
  // Called directly, an unknown name gives 1, not the interpreter's 198 for bad syntax.
  EXPECT_EQ(dlg_builtin_open("zz"), 1);
  EXPECT_EQ(ui_fake().count("command"), 0);
}

TEST_F(BuiltinCmd, BatchModeIgnoresThem) {
  eng_batch_mode = 1;
  // about_dlg x gives 198 outside batch mode but 0 here, so the batch check comes before the
  // syntax check.
  for (const char *line : {"about_dlg", "about_dlg x", "use_dlg", "notes_dlg", "labeldefine_dlg",
                           "odbcload_dlg", "window fopen f \"T\" \"A|*.*\""}) {
    rec.clear();
    EXPECT_EQ(exec(line), 0) << line;
    EXPECT_TRUE(contains(rec.all(), "request ignored because of batch mode")) << line;
  }
  // The flag is a global. The loop uses only EXPECT, so a failed check still reaches this reset.
  eng_batch_mode = 0;
  EXPECT_EQ(ui_fake().count("command"), 0);
}

TEST_F(BuiltinCmd, TheTerminalMakesNoWindowsToWaitOn) {
  // eng_batch_mode stays untouched here; the terminal back end alone brings the same message and
  // return code 0.
  ui_set_backend(&ui_terminal_backend());
  for (const char *line : {"labeldefine_dlg", "notes_dlg", "odbcload_dlg", "wdlg \"T\" . . 10 10",
                           "wdctl edit 1 1 1 1 m", "window fsave f \"T\" \"A|*.*\""}) {
    rec.clear();
    EXPECT_EQ(exec(line), 0) << line;
    EXPECT_TRUE(contains(rec.all(), "request ignored because of batch mode")) << line;
  }
}

class FileDialog : public BuiltinTest {
 protected:
  std::string start;
  void SetUp() override {
    BuiltinTest::SetUp();
    ASSERT_TRUE(get_cwd(&start));
  }
  void TearDown() override {
    std::string now;
    EXPECT_TRUE(get_cwd(&now));
    EXPECT_EQ(now, start);  // the working folder is never changed
    BuiltinTest::TearDown();
  }
  // The marker keeps a macro that does not exist apart from one that is defined but empty.
  static std::string g(const char *name) {
    const char *v = macro_find(name);
    return v ? v : "<none>";
  }
};

TEST_F(FileDialog, AChosenPathGoesIntoTheMacro) {
  ASSERT_EQ(macro_set("f", "old.dta"), 0);
  ui_fake().file_answers = {{"/d/x.dta", 0}};
  EXPECT_EQ(exec("window fopen f \"Open\" \"Data|*.dta|All|*.*\" dta"), 0);
  EXPECT_EQ(g("f"), "/d/x.dta");
  ASSERT_EQ(ui_fake().file_requests.size(), 1u);
  // Read r only before the next exec, which adds a request and may move the stored ones.
  const UiFileDialogRequest &r = ui_fake().file_requests[0];
  EXPECT_EQ(r.kind, UI_FILE_OPEN);
  EXPECT_EQ(r.title, "Open");
  // The filter text splits at each bar and pairs up: four pieces, Data, *.dta, All and *.*, make
  // two filters.
  EXPECT_EQ(r.filters, (std::vector<std::pair<std::string, std::string>>{{"Data", "*.dta"},
                                                                          {"All", "*.*"}}));
  EXPECT_EQ(r.default_ext, "dta");
  EXPECT_EQ(r.initial_name, "old.dta");
  EXPECT_TRUE(r.must_exist);
  ui_fake().file_answers = {{dir / "y.dta", 0}};
  EXPECT_EQ(exec("window fsave f \"Save\" \"All|*.*\""), 0);
  EXPECT_EQ(g("f"), dir / "y.dta");
  EXPECT_EQ(ui_fake().file_requests[1].kind, UI_FILE_SAVE);
  EXPECT_TRUE(ui_fake().file_requests[1].must_exist);
  // The next dialog opens in the folder the last one ended in.
  ui_fake().file_answers = {{}};
  EXPECT_EQ(exec("window fopen f \"Open\" \"All|*.*\""), 601);
  // Index 2 is the third request. Its folder comes from the y.dta answer, not from the earlier
  // /d/x.dta.
  EXPECT_EQ(ui_fake().file_requests[2].folder, dir.path);
}

TEST_F(FileDialog, CancelDropsTheMacro) {
  ASSERT_EQ(macro_set("f", "before"), 0);
  rec.clear();
  std::vector<char> line;
  // No answer is queued, which the fake plays as a cancel: 601, and the macro's earlier value is
  // removed, not kept.
  EXPECT_EQ(run_command_line(line, "window fopen f \"Open\" \"All|*.*\""), 601);
  EXPECT_EQ(g("f"), "<none>");
  EXPECT_EQ(rec.all(), "");
}

TEST_F(FileDialog, BadArgumentsAreRefusedWhole) {
  // fopen offers the macro's current text as the initial name, so a long value is enough to get
  // the last case refused.
  ASSERT_EQ(macro_set("long", std::string(499, 'p').c_str()), 0);
  struct Case {
    std::string line;
    int rc;
    std::string message;
  };
  const Case cases[] = {
      {"window fopen f", 198, "invalid syntax"},
      {"window fopen f \"T\"", 198, "invalid syntax"},
      {"window fopen 1f \"T\" \"A|*.*\"", 198, ""},
      {"window fopen f \"T\" \"A|*.*\" dta x", 101, "x not allowed"},
      {"window fopen f \"" + std::string(499, 't') + "\" \"A|*.*\"", 198, "title too long"},
      {"window fsave f \"T\" \"A|*.*\" " + std::string(33, 'e'), 198, "extension too long"},
      {"window fopen long \"T\" \"A|*.*\"", 198, std::string(499, 'p') + ": filename too long"},
  };
  for (const Case &c : cases) {
    rec.clear();
    EXPECT_EQ(exec(c.line), c.rc) << c.line;
    EXPECT_TRUE(contains(rec.all(), c.message)) << c.line << ": " << rec.all();
  }
  // Every case is refused before a dialog is requested, and the macro keeps its value, unlike
  // after a cancel.
  EXPECT_TRUE(ui_fake().file_requests.empty());
  EXPECT_EQ(g("long"), std::string(499, 'p'));
}

}  // namespace
