// The Viewer's small dialogs on the fake back end: the link texts their
// answers make, the kept texts and the keyword preset, cancelled dialogs,
// the choosers, the Help-menu table, the busy flag, and the browser started
// with the target as one argument.
#include "viewer/vdialogs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/session/mainloop.h"
#include "net/websearch.h"
#include "session/session_dir.h"
#include "support/command.h"
#include "support/scoped_env.h"
#include "viewer/links.h"
#include "viewer/vboxes.h"
#include "viewer/viewer.h"
#include "viewer/viewerset.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/uifake.h"

namespace {

// The scripted answers of the forms: the typed text and radio button, or
// cancel; and every form shown.
struct FormAnswer {
  // False plays the Cancel button: fake_form() then leaves the form as it came, whatever text and
  // choice say.
  bool ok;
  std::string text;
  // Zero keeps the radio button the form came with, so a preset passes through unchanged.
  int choice = 0;
};
// Taken from the front, one for each form shown. A form that comes up when the queue is empty is
// cancelled.
std::deque<FormAnswer> answers;
// Copies made before an answer is applied: they hold what the dialog offered, not what was then
// typed into it.
std::vector<ViewerDialogForm> shown;

// Takes the place of the real form through viewer_dialog_form. The form is recorded first, so even
// an unplanned one is counted, and its answer leaves the queue even when it is a cancel.
bool fake_form(ViewerDialogForm *f) {
  shown.push_back(*f);
  if (answers.empty()) return false;
  const FormAnswer a = answers.front();
  answers.pop_front();
  if (!a.ok) return false;
  f->text = a.text;
  if (a.choice) f->choice = a.choice;
  return true;
}

// Link text and kind of each link that reaches the goto tap set in SetUp().
std::vector<std::pair<std::string, int>> tapped;

class VDialogs : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    // False gives a back end without a main window: links go to the tap and no page is loaded.
    ui_fake_install(false);
    eng_batch_mode = 0;
    help_busy = false;
    viewer_set_clear();
    answers.clear();
    shown.clear();
    tapped.clear();
    viewer_dialog_form = fake_form;
    // The kept texts outlive a test. The site dialog is expected to start at net_site_address(),
    // which holds only from a fresh state.
    viewer_dialogs_reset();
    viewer_dialogs_install();
    // The lambda captures nothing, so it converts to a plain function pointer; the null at the end
    // is the context it ignores.
    viewer_set_goto_tap([](void *, const char *link, int kind) { tapped.emplace_back(link, kind); }, nullptr);
  }
  // The Viewers are cleared while the fake back end that serves their windows is still installed,
  // and the base class goes last.
  void TearDown() override {
    viewer_set_goto_tap(nullptr, nullptr);
    viewer_dialog_form = nullptr;
    // Set by single tests, not by SetUp(), and cleared here so that a later test does not call a
    // leftover lambda.
    viewer_desktop_open = nullptr;
    viewer_link_hooks = ViewerLinkHooks();
    viewer_set_clear();
    ui_fake_remove();
    SessionDir::TearDown();
  }
};

TEST_F(VDialogs, AnswersMakeTheLinkTextsOfTheirKinds) {
  // Outer blanks and a surrounding pair of quotes are taken off, but a lone quote stays, having no
  // partner. Text that is empty or blank counts as cancelled. The keyword dialog adds its radio
  // button to the text: "words" becomes "words, net" or "words, all", and stays "words" for
  // documentation.
  const struct {
    int kind;
    FormAnswer answer;
    const char *resource;
    const char *typed;  // null: cancelled
  } cases[] = {
      {LINK_VIEW_D, {true, "\"/d/a b.log\""}, "VIEW", "/d/a b.log"},
      {LINK_VIEW_D, {true, "   /d/c.log  "}, "VIEW", "/d/c.log"},
      {LINK_VIEW_D, {true, "\""}, "VIEW", "\""},
      {LINK_HELP_D, {true, "regress"}, "COMMAND", "regress"},
      {LINK_HELP_D, {true, "   "}, "COMMAND", nullptr},
      {LINK_HELP_D, {true, ""}, "COMMAND", nullptr},
      {LINK_HELP_D, {false, "regress"}, "COMMAND", nullptr},
      {LINK_ADO_D, {true, "words"}, "ADOSRCH", "words"},
      {LINK_NETFROM_D, {true, "SITE"}, "NETFROM", "SITE"},
      {LINK_UPDATE_D, {true, "http://u"}, "UPDFROM", "http://u"},
      {LINK_SEARCH_D, {true, "words", VDLG_NET}, "LOOKSRCH", "words, net"},
      {LINK_SEARCH_D, {true, "words", VDLG_ALL}, "LOOKSRCH", "words, all"},
      {LINK_SEARCH_D, {true, "words", VDLG_DOCS}, "LOOKSRCH", "words"},
      {LINK_SEARCH_D, {true, ""}, "LOOKSRCH", nullptr},
  };
  for (const auto &c : cases) {
    // One answer a row: a second form would be cancelled and then caught by the size check below.
    answers = {c.answer};
    shown.clear();
    // A text that no row gives, to prove that a cancelled dialog leaves the caller's string alone.
    std::string typed = "unchanged";
    const bool ok = viewer_link_dialog(c.kind, &typed);
    ASSERT_EQ(shown.size(), 1u) << c.resource;
    EXPECT_STREQ(shown[0].resource, c.resource);
    EXPECT_EQ(ok, c.typed != nullptr) << c.resource << " " << c.answer.text;
    if (c.typed) EXPECT_EQ(typed, c.typed) << c.resource;
    else EXPECT_EQ(typed, "unchanged") << c.resource;
  }
}

TEST_F(VDialogs, FormsShowTheirTextsAndKeepWhatWasTyped) {
  answers = {{true, "  abc  "}};
  std::string t;
  ASSERT_TRUE(viewer_dialog_command(&t));
  // This form is only looked at. Cancelling is enough, because it is filled with the kept text
  // before the answer comes.
  answers = {{false, ""}};
  EXPECT_FALSE(viewer_dialog_command(&t));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_STREQ(shown[1].caption, "Nuvra command");
  EXPECT_STREQ(shown[1].prompt, "Command:");
  EXPECT_EQ(shown[1].text, "abc");  // kept from the first, cleaned
  EXPECT_EQ(shown[1].browse, 0);
  // The two site dialogs share one text, starting as the maker's site.
  shown.clear();
  answers = {{true, "http://mirror"}, {false, ""}};
  ASSERT_TRUE(viewer_dialog_netfrom(&t));
  EXPECT_FALSE(viewer_dialog_updfrom(&t));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, net_site_address());
  EXPECT_EQ(shown[0].browse, 87);
  EXPECT_STREQ(shown[1].caption, "Choose Official Update Site");
  EXPECT_EQ(shown[1].text, "http://mirror");
  // A kept text never passes the box's 255 characters.
  answers = {{true, std::string(300, 'x')}, {false, ""}};
  shown.clear();
  ASSERT_TRUE(viewer_dialog_view(&t));
  // The cut applies to the text handed back as well as to the kept one: 300 characters typed give
  // 255 in both.
  EXPECT_EQ(t.size(), 255u);
  EXPECT_FALSE(viewer_dialog_view(&t));
  EXPECT_EQ(shown[1].text.size(), 255u);
  EXPECT_EQ(shown[1].browse, 86);
}

TEST_F(VDialogs, TheKeywordPresetReturnsToDocumentationAfterAChoice) {
  std::string t;
  // The net search link presets net resources.
  answers = {{false, ""}};
  EXPECT_FALSE(viewer_link_dialog(LINK_NET_D, &t));
  // The choice in the recorded form is the preset itself, since the cancelled answer changed
  // nothing.
  EXPECT_EQ(shown.back().choice, VDLG_NET);
  EXPECT_STREQ(shown.back().caption, "Keyword Search");
  // A cancelled dialog leaves the preset; the next search starts there.
  answers = {{true, "x", VDLG_NET}};
  ASSERT_TRUE(viewer_link_dialog(LINK_SEARCH_D, &t));
  EXPECT_EQ(shown.back().choice, VDLG_NET);
  EXPECT_EQ(t, "x, net");
  // An accepted search uses the preset up, so the next form starts at documentation again.
  EXPECT_EQ(viewer_keyword_preset, 0);
  answers = {{false, ""}};
  EXPECT_FALSE(viewer_link_dialog(LINK_SEARCH_D, &t));
  EXPECT_EQ(shown.back().choice, VDLG_DOCS);
  // The bare word is kept, not the link text "x, net" that was returned.
  EXPECT_EQ(shown.back().text, "x");
}

TEST_F(VDialogs, ChoosersAskTheFileDialogAndRefuseLongPaths) {
  // Used in this order: a path that fits, one of 255 characters that is refused, an empty one that
  // counts as no choice, and a folder for browse_folder().
  ui_fake().file_answers = {{"/d/f.log"}, {std::string(255, 'p')}, {""}, {"/d/folder"}};
  std::string t = "old";
  ASSERT_TRUE(browse_file(&t));
  EXPECT_EQ(t, "/d/f.log");
  EXPECT_FALSE(browse_file(&t));
  EXPECT_FALSE(browse_file(&t));
  // The caller's string is written only on success, so two refusals leave the path of the first
  // call.
  EXPECT_EQ(t, "/d/f.log");
  ASSERT_TRUE(browse_folder(&t));
  EXPECT_EQ(t, "/d/folder");
  const auto &req = ui_fake().file_requests;
  // Three file requests and one folder request: a long path is refused after the dialog has
  // answered, not before it is shown.
  ASSERT_EQ(req.size(), 4u);
  EXPECT_EQ(req[0].title, "Choose File Name");
  EXPECT_EQ(req[0].initial_name, "*.qtag");
  ASSERT_EQ(req[0].filters.size(), 6u);
  EXPECT_EQ(req[0].filters[0].second, "*.qtag");
  EXPECT_EQ(req[3].kind, UI_FILE_FOLDER);
  EXPECT_EQ(req[3].title, "Select a folder:");
}

TEST_F(VDialogs, HelpMenuTable) {
  // Items with a fixed topic send it as a help link. Items that ask first send an empty link whose
  // kind names the dialog, so the text is still to come from the user.
  const struct {
    int command;
    const char *link;
    int kind;
  } cases[] = {
      {80, "advice", LINK_HELP},      {119, "advice", LINK_HELP},          {120, "contents", LINK_HELP},
      {121, "", LINK_SEARCH_D},       {122, "", LINK_HELP_D},              {123, "whatsnew", LINK_HELP},
      {124, "", LINK_UPDATE},         {125, "net_mnu", LINK_HELP},         {132, "news", LINK_NEWS},
      {173, "dta_contents", LINK_HELP}, {33111, "graph_editor", LINK_HELP}, {114, "", LINK_VIEW_D},
      {118, "", LINK_VIEW_D},
  };
  for (const auto &c : cases) {
    tapped.clear();
    help_menu_command(c.command);
    ASSERT_EQ(tapped.size(), 1u) << c.command;
    EXPECT_EQ(tapped[0].first, c.link) << c.command;
    EXPECT_EQ(tapped[0].second, c.kind) << c.command;
  }
  tapped.clear();
  // An unknown command does nothing, so the single tap counted below comes from
  // help_menu_advice().
  help_menu_command(999);
  help_menu_advice();
  ASSERT_EQ(tapped.size(), 1u);
  EXPECT_EQ(tapped[0].first, "advice");
  // Nothing runs while the help system is busy.
  tapped.clear();
  help_busy = true;
  help_menu_command(120);
  help_menu_advice();
  help_busy = false;
  EXPECT_TRUE(tapped.empty());
}

// The main menus' Help items reach the Help-menu commands through the
// dispatcher, the web items the site's pages; New Viewer (80) is the
// dispatcher's own, at the topic "viewer".
TEST_F(VDialogs, TheDispatcherRunsTheHelpMenu) {
  // Static, because a lambda without captures can still reach such variables and remain a plain
  // function pointer. They outlive the test body, hence the clearing by hand.
  static std::vector<std::string> went;
  static std::vector<std::string> opened;
  went.clear();
  opened.clear();
  // Takes the place of the fixture's tap and joins link and kind into one text: "advice" of kind
  // 12 becomes "advice/12", and a dialog link with no text becomes "/5".
  viewer_set_goto_tap([](void *, const char *link, int kind) {
    went.push_back(std::string(link) + "/" + std::to_string(kind));
  }, nullptr);
  // The comma records the target and then answers true, which counts as opened, so no launcher is
  // started.
  viewer_desktop_open = [](const char *t) { return opened.emplace_back(t), true; };
  // Connects the dispatcher to the Viewer; dispatch_menu_command() below relies on these hooks.
  viewer_hooks_install();
  const struct {
    int id;
    const char *went;
  } cases[] = {
      {80, "viewer/12"},         {119, "advice/12"},   {120, "contents/12"},  {121, "/5"},
      {122, "/2"},               {123, "whatsnew/12"}, {124, "/17"},          {125, "net_mnu/12"},
      {132, "news/20"},          {173, "dta_contents/12"}, {33111, "graph_editor/12"},
      {114, "/7"},               {118, "/7"},
  };
  for (const auto &c : cases) {
    went.clear();
    dispatch_menu_command(0, c.id, 0);
    ASSERT_EQ(went.size(), 1u) << c.id;
    EXPECT_EQ(went[0], c.went) << c.id;
  }
  const std::string home = net_site_address();
  for (int id : {126, 127, 128}) dispatch_menu_command(0, id, 0);
  EXPECT_EQ(opened, (std::vector<std::string>{home, home + "/support/", home + "/support/faqs/"}));
  // Nothing runs while the help system is busy.
  went.clear();
  help_busy = true;
  // Both paths are tried, the dispatcher's own New Viewer and a command handed to the Help menu,
  // since each has to respect the busy flag.
  dispatch_menu_command(0, 80, 0);
  dispatch_menu_command(0, 120, 0);
  help_busy = false;
  EXPECT_TRUE(went.empty());
  // TearDown() of this fixture leaves the dispatcher's hooks alone, so the test puts them back
  // itself.
  dispatch_hooks = MenuDispatchHooks();
}

TEST_F(VDialogs, AFileToViewReachesItsLinkOnceQuotedAndTheLogPresetsTheDialog) {
  // This test loads a real page, so the back end is installed again with a main window and the tap
  // is taken away.
  ui_fake_install(true);
  viewer_set_goto_tap(nullptr, nullptr);
  ASSERT_FALSE(achar_init(nullptr));
  // The blank in the name is what makes the quotes in the link necessary.
  write_file("a b.log", "first line\n");
  const std::string file = path("a b.log");
  Viewer *v = viewer_new();
  // Typed with quotes. The dialog strips them and the link adds its own pair; if the dialog kept
  // them, the history entry would carry two pairs.
  answers = {{true, "\"" + file + "\""}};
  EXPECT_TRUE(viewer_goto(v, "", LINK_VIEW_D));
  ASSERT_GE(v->history->cur, 0);
  const history_entry &e = v->history->entries[v->history->cur];
  EXPECT_EQ(e.kind, LINK_VIEW);
  EXPECT_EQ(std::string(e.text), "\"" + file + "\"");
  // With a log open the menu's dialog starts at the log, then the kept
  // text is back.
  std::vector<char> line;
  ASSERT_EQ(run_command_line(line, "log using menu.log, text"), 0);
  answers = {{false, ""}};
  help_menu_command(114);
  ASSERT_FALSE(shown.empty());
  // Only the file name is looked for, since the form may show the log with its folder.
  EXPECT_NE(shown.back().text.find("menu.log"), std::string::npos) << shown.back().text;
  ASSERT_EQ(run_command_line(line, "log close"), 0);
  answers = {{false, ""}};
  std::string t;
  EXPECT_FALSE(viewer_dialog_view(&t));
  // The log was a preset for one showing and did not replace the kept text, which is the path
  // without quotes.
  EXPECT_EQ(shown.back().text, file);
}

TEST_F(VDialogs, BoxesRunTheirLinks) {
  // The search box's modes add the same endings as the keyword dialog's radio buttons.
  const struct {
    int mode;
    const char *link;
  } cases[] = {{0, "x"}, {1, "x, net"}, {2, "x, all"}};
  for (const auto &c : cases) {
    tapped.clear();
    // Set to a nonzero value first, so that zero afterwards proves the search box cleared it.
    viewer_keyword_preset = 1;
    Viewer *v = viewer_new();
    v->search_mode = c.mode;
    viewer_search_enter(v, "x");
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0].first, c.link);
    EXPECT_EQ(tapped[0].second, LINK_SEARCH);
    EXPECT_EQ(viewer_keyword_preset, 0);
  }
  tapped.clear();
  viewer_command_enter(viewer_new(), "help regress");
  ASSERT_EQ(tapped.size(), 1u);
  // Kind -1 hands the typed line on unparsed, with the word "help" still in it.
  EXPECT_EQ(tapped[0], (std::pair<std::string, int>("help regress", -1)));
  help_busy = true;
  Viewer *busy = viewer_new();
  viewer_command_enter(busy, "help regress");
  viewer_search_enter(busy, "x");
  help_busy = false;
  viewer_discard(busy);
  // Still the one link from before: neither box sent anything while the help system was busy.
  EXPECT_EQ(tapped.size(), 1u);
  // The search-mode commands and the edit menu's states.
  EXPECT_EQ(viewer_search_mode_of(33116), 0);
  EXPECT_EQ(viewer_search_mode_of(33118), 2);
  EXPECT_EQ(viewer_search_mode_of(33119), -1);
  EXPECT_TRUE(viewer_edit_item_enabled(147, false, true));
  EXPECT_FALSE(viewer_edit_item_enabled(147, true, false));
  EXPECT_FALSE(viewer_edit_item_enabled(166, false, true));
  EXPECT_TRUE(viewer_edit_item_enabled(102, false, false));
}

TEST_F(VDialogs, TheBrowserGetsTheTargetAsOneArgument) {
  // A launcher on PATH that records its arguments, one a line.
  ASSERT_EQ(mkdir("bin", 0755), 0);
  // The script appends to a file named after itself, so the log lies beside it in bin. Its last
  // line makes it exit with an error when the first argument is "fail".
  write_file("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n"
                             "[ \"$1\" != fail ]\n");
  ASSERT_EQ(chmod("bin/xdg-open", 0755), 0);
  const char *old = getenv("PATH");
  // The test's folder goes in front so that its xdg-open is found before an installed one.
  ScopedEnv path_env("PATH", path("bin") + ":" + (old ? old : "/usr/bin:/bin"));
  // A shell would end the quoted text at the inner quote and run what follows the semicolon. One
  // recorded line and no file "pwned" show that no shell read the target.
  open_in_browser("http://x/a b\" ; touch pwned \"c");
  // Read right after the call, so open_in_browser() must not return before the launcher has
  // written its arguments.
  EXPECT_EQ(read_file("bin/xdg-open.args"), "http://x/a b\" ; touch pwned \"c\n");
  EXPECT_NE(access("pwned", F_OK), 0);
  EXPECT_TRUE(ui_fake().boxes.empty());
  open_in_browser("fail");
  ASSERT_EQ(ui_fake().boxes.size(), 1u);
  EXPECT_EQ(ui_fake().boxes[0].text, "Could not launch browser.");
  // The desktop's opener comes first.
  viewer_desktop_open = [](const char *) { return true; };
  open_in_browser("http://y");
  // Unchanged since the failed call, so the launcher was not started for the third target.
  EXPECT_EQ(read_file("bin/xdg-open.args"), "http://x/a b\" ; touch pwned \"c\nfail\n");
}

}  // namespace
