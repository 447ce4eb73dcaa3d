// The console periphery over the fake back end: the Log menu and its
// choices, the Translate form's checks and command, the update reminder's
// answers, the Review window's whole-contents copy and save, bringing up
// the Review and Variables panes, the label position setting and the file
// associations written under the user's data folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/interp/frontend.h"
#include "engine/output/logcmd.h"
#include "engine/session/mainloop.h"
#include "engine/session/settings.h"
#include "net/update.h"
#include "platform/settings_store.h"
#include "session/session_dir.h"
#include "support/command.h"
#include "support/files.h"
#include "support/scoped_env.h"
#include "viewer/viewer.h"
#include "viewer/viewerset.h"
#include "w/bootstrap.h"
#include "w/bridge.h"
#include "w/cmdwin.h"
#include "w/consolewins.h"
#include "w/fileassoc.h"
#include "w/keyq_text.h"
#include "w/keyqueue.h"
#include "w/logdlg.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/review.h"
#include "w/uifake.h"
#include "w/updprompt.h"
#include "w/varwin.h"
#include "w/winpos.h"

namespace {

// At file scope because the go-to tap set in SetUp captures nothing and is given no user pointer;
// SetUp empties it for each test.
std::vector<std::string> viewed;

// The page the first open Viewer shows, as its kind and link text.
std::string shown_page() {
  // Reads the history entry at the current position, so a log opened in the Viewer gives its kind,
  // a space and the link, as in 19 "/dir/t.qtag" with the quotes part of the link. Without a
  // Viewer, a history or a current entry there is nothing to index, so it returns early.
  const Viewer *v = viewer_first();
  if (!v || !v->history || v->history->cur < 0) return "";
  const history_entry &e = v->history->entries[v->history->cur];
  return std::to_string(e.kind) + " " + e.text;
}

// Runs menu commands against the fake back end: a test lines up the answers the dialogs will get,
// dispatches a command, then looks at the boxes, the recorded dialog requests and the text left in
// the key queue. A dispatched log command is only queued, not run; a test that needs the log to
// change state calls run() itself.
class Periphery : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    ui_fake_install(true);
    // keyq_alloc answers false on success. A failure here stops SetUp, and googletest then skips
    // the test body but still calls TearDown.
    ASSERT_FALSE(keyq_alloc(nullptr));
    keyq.raw_wait = false;
    dispatch_hooks = MenuDispatchHooks();
    viewed.clear();
    viewer_set_goto_tap([](void *, const char *link, int kind) {
      viewed.push_back(std::to_string(kind) + " " + link);
    }, nullptr);
    saved_linesize = linesize;
  }
  void TearDown() override {
    // State 0 is no log, 1 a log that is on and 2 a suspended one, so a log left in either of the
    // last two is closed, before SessionDir::TearDown ends the session that runs the command.
    if (log_unnamed_state(nullptr)) (void)run("log close");
    viewer_set_goto_tap(nullptr, nullptr);
    viewer_set_clear();
    translate_form = nullptr;
    dispatch_hooks = MenuDispatchHooks();
    linesize = saved_linesize;
    keyq_reset();
    review_reset_all();
    console_windows = ConsoleWindows{};
    ui_fake_remove();
    SessionDir::TearDown();
  }
  int run(const std::string &cmd) { return run_command_line(line, cmd); }
  // Flattens each box to one line so that it can be compared with a plain literal: carriage
  // returns are dropped and line feeds become a bar, so "a\r\nb" reads "a|b".
  static std::vector<std::string> boxes() {
    std::vector<std::string> out;
    for (const FakeBox &b : ui_fake().boxes) {
      std::string t;
      for (char c : b.text)
        if (c != '\r') t += c == '\n' ? '|' : c;
      out.push_back(t);
    }
    return out;
  }
  // A file that cannot be opened reads as empty text, the same as an empty file, so tests that
  // care whether a file exists call access instead.
  static std::string slurp(const std::string &p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::vector<char> line;
  // The 79 matters only when SetUp stops before saving the real value: TearDown still runs then
  // and writes this into linesize.
  int32_t saved_linesize = 79;
};

// ---- the Log menu ----------------------------------------------------------------

struct BeginCase {
  // Names the failing row in the test's trace.
  const char *what;
  const char *name;  // chosen in the dialog, "D/" the test's folder
  // Index from 0 of the filter picked in the dialog; 1 is "Log (*.log)".
  int filter;
  // When true the test makes the file before the dispatch, which brings up the options dialog that
  // the next field answers.
  bool exists;
  int answer;          // the Logapnd answer when the file exists
  const char *queued;  // "D/" the test's folder; "" nothing
};

// An extension is added only to a name that has none: "mylog" becomes mylog.log under filter 1 and
// mylog.qtag under filters 0 and 2. A name with its own extension is kept, and "a.txt" under
// filter 1 gets the text option instead.
TEST_F(Periphery, BeginNamesTheLogAndItsOptions) {
  const BeginCase cases[] = {
      {"qtag name, first filter", "D/mylog.qtag", 0, false, 0, "log using \"D/mylog.qtag\"\r"},
      {"no extension, first filter", "D/mylog", 0, false, 0, "log using \"D/mylog.qtag\"\r"},
      {"no extension, second filter", "D/mylog", 1, false, 0, "log using \"D/mylog.log\"\r"},
      {"third filter, no extension", "D/mylog", 2, false, 0, "log using \"D/mylog.qtag\"\r"},
      {"second filter, other extension", "D/a.txt", 1, false, 0,
       "log using \"D/a.txt\", text\r"},
      {"third filter, log extension", "D/a.log", 2, false, 0, "log using \"D/a.log\"\r"},
      {"exists, append, txt", "D/x.txt", 0, true, 1104, "log using \"D/x.txt\", append qtag\r"},
      {"exists, overwrite", "D/x.qtag", 0, true, 1105, "log using \"D/x.qtag\", replace\r"},
      {"exists, cancel", "D/x.qtag", 0, true, -1, ""},
      {"a dollar in the name is quoted", "D/a$b.qtag", 0, false, 0,
       "log using `\"D/a\\$b.qtag\"'\r"},
  };
  for (const BeginCase &c : cases) {
    SCOPED_TRACE(c.what);
    // The queue keeps its text between rows, so without this a row would be compared with its own
    // command behind the earlier ones.
    keyq_reset();
    auto d = [&](std::string s) {
      // The search goes on after each replacement: a folder whose name
      // ends in "D" must not be taken for the mark again.
      for (size_t p = 0; (p = s.find("D/", p)) != std::string::npos; p += dir.size() + 1)
        s.replace(p, 2, dir + "/");
      return s;
    };
    const std::string name = d(c.name);
    if (c.exists) write_file(name, "old\n");
    // The dialogs take their answers while the dispatch runs, so these go in first. The choice
    // answer is added only for an existing file; for a new name no options dialog asks for it, and
    // the leftover could reach a later row.
    ui_fake().file_answers.push_back({name, c.filter});
    if (c.exists) ui_fake().choice_answers.push_back(c.answer);
    dispatch_menu_command(0, CMD_LOG_BEGIN, 0);
    EXPECT_EQ(queued(), d(c.queued));
    // Two rows use x.qtag, and each has to make its own copy.
    if (c.exists) unlink(name.c_str());
  }
  const UiFileDialogRequest &r = ui_fake().file_requests.back();
  EXPECT_EQ(r.title, "Begin logging Nuvra output");
  EXPECT_EQ(r.initial_name, "Untitled.qtag");
  EXPECT_EQ(r.default_ext, "qtag");
  ASSERT_EQ(r.filters.size(), 3u);
  EXPECT_EQ(r.filters[1].first, "Log (*.log)");
  // The last options dialog belongs to the cancel row, as the dollar row after it names a file
  // that does not exist.
  EXPECT_EQ(ui_fake().choices.back().caption, "Nuvra Log Options");
  EXPECT_EQ(ui_fake().choices.back().text, "Log file already exists:");
}

TEST_F(Periphery, BeginOnAnExistingFileCanViewIt) {
  const std::string name = path("seen.qtag");
  write_file("seen.qtag", "x\n");
  ui_fake().file_answers.push_back({name, 0});
  // 1103 is the View answer, the same number as in the toolbar button's dialog. It opens the log
  // in the Viewer and queues no command.
  ui_fake().choice_answers.push_back(1103);
  dispatch_menu_command(0, CMD_LOG_BEGIN, 0);
  EXPECT_EQ(queued(), "");
  EXPECT_EQ(shown_page(), "19 \"" + name + "\"");
}

// Tries the four log commands in each of the three states. Every pairing checks both the boxes and
// the queue, so a refusal must queue nothing and an accepted command must show no box.
TEST_F(Periphery, RefusalsInEachLogState) {
  struct StateCase {
    int id;
    // In the order of the state numbers: 0, 1, 2.
    const char *none, *on, *suspended;  // the box, or "" when a command is queued
  };
  const StateCase cases[] = {
      {CMD_LOG_BEGIN, "", "Logging already on", "Logging already on"},
      {CMD_LOG_CLOSE, "There is no log to close", "", ""},
      {CMD_LOG_SUSPEND, "There is no log to suspend", "", "Logging is already suspended"},
      {CMD_LOG_RESUME, "There is no log to resume", "Logging is not suspended", ""},
  };
  // Rows follow the order of cases and columns the state number. The Begin row is empty even with
  // no log, because its file dialog has no answer lined up and so counts as cancelled.
  const char *commands[4][3] = {{"", "", ""},
                                {"", "log close\r", "log close\r"},
                                {"", "log off\r", ""},
                                {"", "", "log on\r"}};
  for (int state = 0; state < 3; ++state) {
    // The states build on one another: the log opened for state 1 stays open and is switched off
    // for state 2. The dispatches in the inner loop only queue text, so they cannot move the log
    // out of the state under test.
    if (state == 1) {
      ASSERT_EQ(run("log using \"" + path("l.qtag") + "\""), 0);
    }
    if (state == 2) {
      ASSERT_EQ(run("log off"), 0);
    }
    ASSERT_EQ(log_unnamed_state(nullptr), state);
    for (int i = 0; i < 4; ++i) {
      const StateCase &c = cases[i];
      SCOPED_TRACE(std::to_string(c.id) + " in state " + std::to_string(state));
      // Boxes pile up in the fake, so they are cleared before each command.
      ui_fake().boxes.clear();
      keyq_reset();
      const char *box = state == 0 ? c.none : state == 1 ? c.on : c.suspended;
      dispatch_menu_command(0, c.id, 0);
      if (*box)
        EXPECT_EQ(boxes(), std::vector<std::string>{box});
      else
        EXPECT_TRUE(boxes().empty());
      EXPECT_EQ(queued(), commands[i][state]);
    }
  }
}

// One button, three outcomes: the Begin dialog without a log, a dialog offering Suspend while it
// is on, and one offering Resume while it is suspended.
TEST_F(Periphery, ToolbarButtonFollowsTheLogState) {
  // No log: the Begin dialog.
  dispatch_menu_command(0, CMD_LOG_BUTTON, 0);
  // No file answer is lined up, so the dialog is asked for and then cancelled.
  EXPECT_EQ(ui_fake().file_requests.size(), 1u);
  // A log that is on: Logup1, Suspend queues log off.
  ASSERT_EQ(run("log using \"" + path("t.qtag") + "\""), 0);
  // What a number means depends on the dialog: 1105 is Suspend here but Overwrite in the options
  // dialog for an existing file.
  ui_fake().choice_answers.push_back(1105);
  dispatch_menu_command(0, CMD_LOG_BUTTON, 0);
  EXPECT_EQ(queued(), "log off\r");
  // The first press asked only for a file, so this is the first choice dialog and has index 0.
  ASSERT_EQ(ui_fake().choices.size(), 1u);
  EXPECT_EQ(ui_fake().choices[0].text, "Select action for current log:");
  EXPECT_EQ(ui_fake().choices[0].radios[2].first, 1105);
  // A suspended log: Logup2 offers Resume; View shows the file, queues nothing.
  keyq_reset();
  // The button only queued "log off" and nothing has run it, so the log is still on until the
  // command is run here.
  ASSERT_EQ(run("log off"), 0);
  ui_fake().choice_answers.push_back(1106);
  dispatch_menu_command(0, CMD_LOG_BUTTON, 0);
  EXPECT_EQ(ui_fake().choices[1].radios[2].second, "&Resume suspended log file");
  EXPECT_EQ(queued(), "log on\r");
  // Drops the "log on" of the Resume answer; otherwise the empty queue expected after View would
  // fail.
  keyq_reset();
  ui_fake().choice_answers.push_back(1103);
  dispatch_menu_command(0, CMD_LOG_BUTTON, 0);
  EXPECT_EQ(queued(), "");
  EXPECT_EQ(shown_page(), "19 \"" + path("t.qtag") + "\"");
  // Cancel does nothing.
  ui_fake().choice_answers.push_back(-1);
  dispatch_menu_command(0, CMD_LOG_BUTTON, 0);
  EXPECT_EQ(queued(), "");
}

// ---- Translate -------------------------------------------------------------------

std::deque<TranslateFields> forms;
// Shared with the form callback below, which captures nothing.
int forms_shown = 0;
// The width the form held when first shown, before the callback put its own fields in.
std::string first_width;

// The form comes back after each refusal until it is accepted or cancelled. The callback plays the
// user: each showing takes the next entry from forms and fills it in.
TEST_F(Periphery, TranslateChecksItsFieldsAndQueuesTheCommand) {
  forms.clear();
  forms_shown = 0;
  linesize = 79;
  translate_form = [](TranslateFields *f) {
    ++forms_shown;
    // With no entries left the form counts as cancelled, which ends the showing; otherwise a
    // refused last entry would bring it back for ever.
    if (forms.empty()) return false;
    // Must come before the assignment below, which overwrites the width the form arrived with.
    if (forms_shown == 1) first_width = f->width;
    *f = forms.front();
    forms.pop_front();
    return true;
  };
  // 39 and 256 lie just outside the accepted 40 to 255. Four of the five entries are refused, each
  // for one reason, which gives four boxes and five showings.
  forms = {{"", "out.log", "80"},        {"in.qtag", "", "80"},
           {"in.qtag", "out.log", "39"}, {"in.qtag", "out.log", "256"},
           {"in.qtag", "out.log", "80"}};
  dispatch_menu_command(0, CMD_LOG_TRANSLATE, 0);
  EXPECT_EQ(forms_shown, 5);
  EXPECT_EQ(first_width, "79");
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Must specify input file", "Must specify output file",
                                               "Line width must be between 40 and 255",
                                               "Line width must be between 40 and 255"}));
  EXPECT_EQ(queued(), "translate \"in.qtag\" \"out.log\", replace linesize(80) translator(qtag2log)\r");
  // The accepted width also becomes the session's line size, here from 79 to 80.
  EXPECT_EQ(linesize, 80);

  // A refused width leaves the line size; a name with a backquote is quoted.
  keyq_reset();
  // The form is refused at 30 and accepted at 100, so only 100 reaches linesize.
  forms = {{"in.qtag", "out.log", "30"}, {"a`b.qtag", "o.log", "100"}};
  forms_shown = 0;
  dispatch_menu_command(0, CMD_LOG_TRANSLATE, 0);
  EXPECT_EQ(linesize, 100);
  EXPECT_EQ(queued(),
            "translate `\"a\\`b.qtag\"' \"o.log\", replace linesize(100) translator(qtag2log)\r");
  keyq_reset();
  // 30 is refused, and the second showing finds no entry and cancels: the line size stays at the
  // 100 of the form before, and nothing is queued.
  forms = {{"in.qtag", "out.log", "30"}};
  dispatch_menu_command(0, CMD_LOG_TRANSLATE, 0);
  EXPECT_EQ(linesize, 100);
  EXPECT_EQ(queued(), "");
}

TEST_F(Periphery, TranslateBrowseButtons) {
  std::string field = "keep";
  // 87 is the input file's button and 86 the output file's. With no answer lined up the dialog is
  // cancelled, and the field keeps its text.
  EXPECT_FALSE(translate_browse(87, &field));
  EXPECT_EQ(field, "keep");
  ui_fake().file_answers.push_back({"/d/in.qtag", 0});
  ui_fake().file_answers.push_back({"/d/out.log", 0});
  EXPECT_TRUE(translate_browse(87, &field));
  EXPECT_EQ(field, "/d/in.qtag");
  EXPECT_TRUE(translate_browse(86, &field));
  EXPECT_EQ(field, "/d/out.log");
  const auto &r = ui_fake().file_requests;
  // The cancelled dialog was recorded too, as request 0, so the two answered ones are 1 and 2.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1].kind, UI_FILE_OPEN);
  EXPECT_EQ(r[1].title, "Choose Input File Name");
  EXPECT_EQ(r[1].initial_name, "*.qtag");
  EXPECT_EQ(r[1].default_ext, "dta");
  EXPECT_EQ(r[1].filters[0].first, "Formatted Log (*.qtag)");
  EXPECT_EQ(r[2].kind, UI_FILE_SAVE);
  EXPECT_EQ(r[2].title, "Choose Output File Name");
  EXPECT_EQ(r[2].initial_name, "*.log");
  EXPECT_EQ(r[2].default_ext, "log");
  EXPECT_EQ(r[2].filters[0].first, "Log (*.log)");
}

// ---- the update reminder -------------------------------------------------------------

TEST_F(Periphery, UpdateReminderAnswers) {
  // Process-wide settings that TearDown does not put back; the test restores them at its end.
  const unsigned char old_query = update_query, old_prompt = update_prompt;
  const int32_t old_interval = update_interval;
  const int old_batch = eng_batch_flag;
  eng_batch_flag = 0;
  // The same interval must turn up in the dialog's text and in its third radio button.
  update_interval = 9;
  update_prompt_install();
  // Gives every round the same start: both settings on, the stored date reset and the start time
  // now. Without it an earlier answer, such as Disable, would keep the next reminder from showing.
  auto check = [&](int answer) {
    update_query = 1;
    update_prompt = 1;
    update_started_at = time(nullptr);
    (void)reg_write_setting("set_w", "update_query_date", "");
    ui_fake().choice_answers.push_back(answer);
    update_startup_check(nullptr);
  };
  char buf[64];
  // In some days: today's date stored, nothing checked.
  check(UPDATE_IN_DAYS);
  ASSERT_EQ(ui_fake().choices.size(), 1u);
  // Read before the next check(), since another dialog added to the list could move the one this
  // refers to.
  const UiChoiceDialog &d = ui_fake().choices[0];
  EXPECT_EQ(d.caption, "Check for Updates");
  EXPECT_EQ(d.text,
            "It has been 9 days since you last checked for updates.  Would you like to check now?");
  EXPECT_EQ(d.radios[2].second, "C&heck in 9 days");
  EXPECT_EQ(d.preset, UPDATE_CHECK_NOW);
  EXPECT_TRUE(d.check);
  ASSERT_TRUE(reg_read_setting("set_w", "update_query_date", "", buf, sizeof buf));
  // check() reset the date just before the dialog, so what is found here was written by the
  // answer.
  EXPECT_NE(std::string(buf), "");
  EXPECT_EQ(update_query, 1);
  // Next time: nothing stored; the check box clear is saved.
  ui_fake().check_answers.push_back(false);
  check(UPDATE_NEXT_TIME);
  ASSERT_TRUE(reg_read_setting("set_w", "update_query_date", "", buf, sizeof buf));
  EXPECT_EQ(std::string(buf), "");
  EXPECT_EQ(update_prompt, 0);
  ASSERT_TRUE(reg_read_setting("set_w", "update_prompt", "", buf, sizeof buf));
  EXPECT_EQ(std::string(buf), "0");
  // Disable: update_query off and saved.
  check(UPDATE_DISABLE);
  EXPECT_EQ(update_query, 0);
  ASSERT_TRUE(reg_read_setting("set_w", "update_query", "", buf, sizeof buf));
  EXPECT_EQ(std::string(buf), "0");
  // A check that is not due shows no dialog.
  (void)reg_write_setting("set_w", "update_query_date", "");
  update_query = 1;
  update_prompt = 1;
  const size_t shown = ui_fake().choices.size();
  // Apart from the missing answer, only the start time differs from check(): it lies a minute
  // back, and that alone makes the reminder not due.
  update_started_at = time(nullptr) - 60;
  update_startup_check(nullptr);
  EXPECT_EQ(ui_fake().choices.size(), shown);
  // Takes the reminder's dialog out again, so later tests are not asked.
  update_prompt_ask = nullptr;
  update_query = old_query;
  update_prompt = old_prompt;
  update_interval = old_interval;
  eng_batch_flag = old_batch;
}

// ---- Review and Variables ---------------------------------------------------------

TEST_F(Periphery, ReviewAndVariablesPanesComeUpWithTheFocus) {
  // Uses the fake's own panes as the two windows; without a Review window the menu command would
  // have to make one.
  console_windows.review = ui_fake().panes[2];
  console_windows.variables = ui_fake().panes[1];
  // Leaves only the calls of the two commands below to be counted, one of each kind per command.
  ui_fake().calls.clear();
  dispatch_menu_command(0, CMD_REVIEW, 0);
  dispatch_menu_command(0, CMD_VARIABLES, 0);
  EXPECT_EQ(ui_fake().count("show_pane"), 2);
  EXPECT_EQ(ui_fake().count("window_activate"), 2);
}

TEST_F(Periphery, ReviewContentsCopyAndSave) {
  review_list_created(0);
  // With no commands in the list there is nothing to copy or save.
  EXPECT_FALSE(review_contents_enabled());
  review_add_command("sysuse auto", true);
  review_add_command("summarize price", true);
  EXPECT_TRUE(review_contents_enabled());
  ASSERT_TRUE(review_copy_contents());
  // Every command ends in a line break, the last one too; the saved file has exactly the same
  // text.
  EXPECT_EQ(ui_fake().clipboard, "sysuse auto\r\nsummarize price\r\n");

  const std::string r = path("r.do");
  ui_fake().file_answers.push_back({r, 0});
  ASSERT_TRUE(review_save_contents());
  EXPECT_EQ(slurp(r), "sysuse auto\r\nsummarize price\r\n");
  const UiFileDialogRequest &q = ui_fake().file_requests.back();
  EXPECT_EQ(q.title, "Save Nuvra Do File");
  EXPECT_EQ(q.default_ext, "do");
  EXPECT_EQ(q.filters[0].first, "Do Files (*.do)");

  // Two targets that cannot be written, each with a box of its own: a name in a folder that does
  // not exist, and the test's folder itself.
  ui_fake().file_answers.push_back({path("no/such/r.do"), 0});
  EXPECT_FALSE(review_save_contents());
  ui_fake().file_answers.push_back({dir, 0});
  EXPECT_FALSE(review_save_contents());
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Path or file not found:|" + path("no/such/r.do"),
                                               "File is read only or is a directory:|" + dir}));
}

// Makes the write fail part of the way. The command is 29 characters long, well over the limit of
// 8 bytes, while the 4 bytes already in the file were written before the limit was set.
TEST_F(Periphery, ReviewSaveKeepsTheOldFileWhenTheWriteFails) {
  review_list_created(0);
  review_add_command("list price mpg weight in 1/10", true);
  write_file("keep.do", "old\n");
  // Files may grow to 8 bytes only: the new contents cannot be written.
  rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Only the soft limit goes down; with the hard one unchanged, the process may raise it again
  // afterwards.
  rlimit small = old_limit;
  small.rlim_cur = 8;
  // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored the
  // write fails with an error instead, which the save can report.
  void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ui_fake().file_answers.push_back({path("keep.do"), 0});
  const bool saved = review_save_contents();
  // Put back before the expectations, so that no later write in this process meets the limit.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(slurp(path("keep.do")), "old\n");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "File error, could not save Review contents:|" + path("keep.do"));
}

// The lines handed over each time a console Review window was made, the newest last.
std::vector<std::vector<std::string>> made_lists;

TEST_F(Periphery, ConsoleReviewWindowWithoutAFrameworkOne) {
  uint32_t used = 0;
  ASSERT_FALSE(review_init(&used));
  made_lists.clear();
  // Stands in for making the window: it records the lines and returns a fake window's handle,
  // which then appears in console_windows.review.
  console_review_make = [](UiRect, const std::vector<std::string> &lines) {
    made_lists.push_back(lines);
    return ui_fake().add_window("control", ui_fake().main);
  };
  review_add("first", 1);
  review_add("second", 1);
  // Not asked for and its entry says hidden: nothing is made.
  winpos_set(WINPOS_REVIEW_NF, 0, 10, 10, 200, 300);
  EXPECT_FALSE(review_create(false));
  // Review from the menu makes it, empty the first time, and focuses it.
  dispatch_menu_command(0, CMD_REVIEW, 0);
  ASSERT_NE(console_windows.review, 0u);
  // Two commands were added before this, yet the first window starts without them; only the one
  // made after a close is filled.
  EXPECT_EQ(made_lists.back(), std::vector<std::string>{});
  EXPECT_GE(ui_fake().count("window_activate"), 1);
  // A click puts the line in the Command window (here, with no Command
  // window, the queue's clear-line key and the text); a double click runs it.
  review_console_click("summarize", false);
  // The \x18 escape ends at the first character that is not a hex digit, here the s. A command
  // starting with a digit or a to f would be swallowed into it and need a split literal.
  EXPECT_EQ(queued(), "\x18summarize");
  review_console_click("list", true);
  // The queue is not reset between the clicks, so the second command stands behind the first. The
  // carriage return is what makes the double click run it.
  EXPECT_EQ(queued(), "\x18summarize\x18list\r");
  // Closed and made again: the recent commands, oldest first.
  review_console_destroyed();
  EXPECT_EQ(console_windows.review, 0u);
  ASSERT_TRUE(review_create(true));
  EXPECT_EQ(made_lists.back(), (std::vector<std::string>{"first", "second"}));
  // TearDown does not clear this hook, so it is taken out here; review_free matches the
  // review_init above.
  console_review_make = nullptr;
  review_free();
}

TEST_F(Periphery, ConsoleVariablesListLabelsAndMenu) {
  varlabelpos = 8;
  // Three past the name width of 8; names are cut to that width, as "a_rather_long_name" is to
  // "a_rather".
  EXPECT_EQ(varwin_console_label_column(), 11);
  EXPECT_EQ(varwin_console_name("a_rather_long_name"), "a_rather");
  EXPECT_EQ(varwin_console_name("short"), "short");
  // A source gives the number of variables, the number of the estimation-sample marker (0 for
  // none) and a row's contents. These are static because varwin_set_source is given their address,
  // which must stay good until the next source replaces it.
  static const VarSource none = {[] { return (int32_t)0; }, [] { return (int32_t)0; },
                                 [](int32_t, VarRow *) {}};
  varwin_set_source(&none);
  // Starts as the opposite of what the call must answer, so a call that left it alone would fail;
  // the next source finds it false and must set it true.
  bool enabled = true;
  EXPECT_EQ(varwin_console_menu_text(-1, &enabled), "Define Notes for Data...");
  EXPECT_FALSE(enabled);
  static const VarSource one = {[] { return (int32_t)1; }, [] { return (int32_t)0; },
                                [](int32_t, VarRow *r) { r->name = "price"; }};
  varwin_set_source(&one);
  EXPECT_EQ(varwin_console_menu_text(0, &enabled), "Define Notes for Variable 'price'...");
  EXPECT_TRUE(enabled);
  EXPECT_EQ(varwin_console_shown(), 1);
  // Rows count from 0 and variables from 1, which leaves 0 to mean that no variable is on the row.
  EXPECT_EQ(varwin_console_row_variable(0), 1);
  EXPECT_EQ(varwin_console_row_variable(1), 0);
  // The estimation-sample marker is not listed: the rows below it show the
  // variables after it, so a click there names the variable drawn on it.
  static const VarSource marked = {[] { return (int32_t)4; }, [] { return (int32_t)2; },
                                   [](int32_t, VarRow *) {}};
  varwin_set_source(&marked);
  EXPECT_EQ(varwin_console_shown(), 3);
  // Variable 2 of 4 is the marker: row 0 shows 1, and rows 1 and 2 skip ahead to 3 and 4. Rows 3
  // and 4 lie below the list.
  const int32_t want[] = {1, 3, 4, 0, 0};
  for (int32_t row = 0; row < 5; ++row) EXPECT_EQ(varwin_console_row_variable(row), want[row]) << row;
  EXPECT_EQ(varwin_console_row_variable(-1), 0);
  // The sources and the label position outlive the test, so both are put back by hand.
  varwin_set_source(nullptr);
  varlabelpos = 32;
}

TEST_F(Periphery, LabelPositionSetting) {
  struct Case {
    const char *stored;
    int expect;
  };
  // 8 to 32 is accepted. 7 does not become 8: like 33 it gives 32. The rows run in order and
  // varlabelpos is not reset between them, so a row can start from the value the one before it
  // left.
  const Case cases[] = {{"7", 32}, {"33", 32}, {"8", 8}, {"20", 20}, {"", 20}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    (void)reg_write_setting("global", "vlblpos", c.stored);
    varwin_prefs_load("global");
    EXPECT_EQ(varlabelpos, c.expect);
  }
  varlabelpos = 32;
}

// ---- file associations ---------------------------------------------------------------

TEST_F(Periphery, FileAssociationsWrittenWhenMissingOrForced) {
  // Sends the entries into the test's folder rather than the real user's data folder, and the PATH
  // below keeps any desktop tool from being found and run.
  ScopedEnv xdg("XDG_DATA_HOME", dir + "/share");
  ScopedEnv no_tools("PATH", "/nonexistent");
  const std::string apps = dir + "/share/applications";
  register_file_types(false, "/opt/nuvra/wnuvra");
  // Kept whole to compare with what the forced run writes at the end.
  const std::string dof = slurp(apps + "/Nuvra10Do.desktop");
  EXPECT_NE(dof.find("Name=Nuvra Do-file\n"), std::string::npos);
  EXPECT_NE(dof.find("Exec=\"/opt/nuvra/wnuvra\" do %f\n"), std::string::npos);
  EXPECT_NE(dof.find("Exec=\"/opt/nuvra/wnuvra\" doedit %f\n"), std::string::npos);
  EXPECT_NE(dof.find("MimeType=application/x-nuvra-do;"), std::string::npos);
  // The quote before view is the one that closes the program's path.
  EXPECT_NE(slurp(apps + "/Nuvra10Qtag.desktop").find("\" view %f\n"), std::string::npos);
  const std::string data = slurp(apps + "/Nuvra10Data.desktop");
  EXPECT_NE(data.find("\" use %f\n"), std::string::npos);
  EXPECT_NE(data.find("Icon="), std::string::npos);
  const std::string gph = slurp(apps + "/Nuvra10Graph.desktop");
  EXPECT_NE(gph.find("\" graph use %f\n"), std::string::npos);
  EXPECT_NE(gph.find("\" /k200 gr_print %f\n"), std::string::npos);
  EXPECT_NE(gph.find("\" /k200 gr_print %f default\n"), std::string::npos);
  const std::string mime = slurp(dir + "/share/mime/packages/nuvra10.xml");
  for (const char *g : {"*.do", "*.qtag", "*.dta", "*.gph"})
    EXPECT_NE(mime.find(std::string("pattern=\"") + g + "\""), std::string::npos) << g;

  // A second start writes nothing and leaves the older release's entries.
  write_file(apps + "/NuvraData.desktop", "old\n");
  write_file(apps + "/NuvraGraph.desktop", "old\n");
  // A mark that a second write would destroy; finding it again shows that the unforced start left
  // the file alone.
  write_file(apps + "/Nuvra10Do.desktop", "mine\n");
  register_file_types(false, "/opt/nuvra/wnuvra");
  EXPECT_EQ(slurp(apps + "/Nuvra10Do.desktop"), "mine\n");
  // slurp could not tell a removed file from an empty one, so access is asked.
  EXPECT_EQ(access((apps + "/NuvraData.desktop").c_str(), F_OK), 0);
  // Forced: everything again, the older entries gone.
  register_file_types(true, "/opt/nuvra/wnuvra");
  // The forced run replaces the marked file with the same text as the first run.
  EXPECT_EQ(slurp(apps + "/Nuvra10Do.desktop"), dof);
  EXPECT_NE(access((apps + "/NuvraData.desktop").c_str(), F_OK), 0);
  EXPECT_NE(access((apps + "/NuvraGraph.desktop").c_str(), F_OK), 0);
}

TEST_F(Periphery, FileAssociationsOnAFolderThatCannotBeWrittenWriteNothingAndTheNoteShows) {
  // A data folder that is a plain file: nothing can be made under it.
  write_file(path("ro"), "");
  // A path through a plain file fails for every user, root included, which taking away write
  // permission would not ensure.
  ScopedEnv xdg("XDG_DATA_HOME", dir + "/ro");
  // The menu command reaches the registration through this hook, so the test can pass a program
  // path of its own. SetUp and TearDown reset the hooks.
  dispatch_hooks.register_file_types = [](bool forced) { register_file_types(forced, "/x/wnuvra"); };
  ui_fake().box_answers.push_back(0);  // Yes
  dispatch_menu_command(0, CMD_ASSOC, 0);
  EXPECT_EQ(slurp(path("ro")), "");
  EXPECT_EQ(boxes(), (std::vector<std::string>{
                         "Do you want to restore filetypes|associated with Nuvra (.dta, .do, .gph, .qtag)?",
                         "File associations restored"}));
}

// A space needs only the quotes. Other special characters are escaped twice, once for the quoted
// argument and once for the desktop file's own strings: a dollar gets two backslashes before it,
// and one backslash becomes four.
TEST_F(Periphery, ExecLineQuotesTheProgramPath) {
  EXPECT_EQ(assoc_exec_line("/a b/w", "do %f"), "\"/a b/w\" do %f");
  EXPECT_EQ(assoc_exec_line("/a$b\\c", "use %f"), "\"/a\\\\$b\\\\\\\\c\" use %f");
}

}  // namespace
