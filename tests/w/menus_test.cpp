// The menus over the fake back end: the definition file's reader and its
// messages, the built-in bar's tags, ids and texts, the menu table under
// `window menu`, the dispatcher's actions and key queue, the File menu's
// dialogs and commands, the item states and the close checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/datamem.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/macros.h"
#include "engine/session/mainloop.h"
#include "session/session_dir.h"
#include "support/command.h"
#include "engine/session/paths.h"
#include "graphics/core/gphstream.h"
#include "support/files.h"
#include "w/batchlog.h"
#include "w/filemenu.h"
#include "w/console.h"
#include "w/keyq_text.h"
#include "w/keyqueue.h"
#include "w/mainclose.h"
#include "w/menubar.h"
#include "w/menudispatch.h"
#include "w/menufile.h"
#include "w/menutable.h"
#include "w/pump.h"
#include "w/uifake.h"

namespace {

class Menus : public SessionDir {
 protected:
  void SetUp() override {
    SessionDir::SetUp();
    ui_fake_install(true);
    ASSERT_FALSE(keyq_alloc(nullptr));
    keyq.raw_wait = false;
    menu_table_clear();
    menu_hooks = MenuStateHooks();
    dispatch_hooks = MenuDispatchHooks();
    close_hooks = CloseHooks();
    eng_batch_mode = 0;
    data_change_count = 0;
    mainwin_attention = true;
    ASSERT_EQ(macro_set("S_ADO", dir.c_str()), 0);
    ASSERT_EQ(macro_set("S_FN", ""), 0);
    write_file("nuvra10.mnu", "* no menus\n");
  }
  void TearDown() override {
    menu_table_clear();
    menu_hooks = MenuStateHooks();
    dispatch_hooks = MenuDispatchHooks();
    close_hooks = CloseHooks();
    data_change_count = 0;
    break_pending = 0;
    break_deferred = 0;
    keyq_reset();
    ui_fake_remove();
    SessionDir::TearDown();
  }
  int run(const std::string &cmd) { return run_command_line(line, cmd); }
  // The boxes' texts, lines joined by "|".
  std::vector<std::string> boxes() const {
    std::vector<std::string> out;
    for (const FakeBox &b : ui_fake().boxes) {
      std::string t;
      for (char c : b.text)
        if (c == '\r') continue;
        else t += c == '\n' ? '|' : c;
      out.push_back(t);
    }
    return out;
  }
  const MenuItem &item(const char *tag, int pos) { return menu_node(menu_by_tag(tag))->items[pos]; }
  std::vector<char> line;
};

// ---- the definition file ---------------------------------------------------------

struct FileCase {
  const char *what;
  std::map<std::string, std::string> files;  // name -> text; "nuvra10.mnu" is the main file
  std::vector<std::string> boxes;            // "PATH" stands for the main file's path
  int data_items;                            // positions of the Data menu afterwards
};

TEST_F(Menus, DefinitionFileCases) {
  std::string long_desc(100, 'd');
  std::string line1006 = "* " + std::string(1004, 'x');
  std::string line1007 = "* " + std::string(1005, 'x');
  const FileCase cases[] = {
      {"comments, blanks and other systems' blocks build nothing",
       {{"nuvra10.mnu", "* c\n\n#if MACINTOSH {\n\"D\" nvData {\nA \"display 1\"\n}\n}\n"
                        "#if UNIX {\n\"D\" nvData {\nA \"display 1\"\n}\n}\n"}},
       {},
       0},
      {"a top-level brace stops the reading",
       {{"nuvra10.mnu", "\"D\" nvData {\n}\n}\n\"D\" nvData {\nA b\n}\n"}},
       {"PATH|line 3|unmatched braces"},
       0},
      {"nvFile fails, its block is skipped, later lines are read",
       {{"nuvra10.mnu", "\"F\" nvFile {\nA b\n}\n\"D\" nvData {\nB c\n}\n"}},
       {"PATH|line 1|addmenu failed"},
       1},
      {"a long description is cut and reported once",
       {{"nuvra10.mnu", "\"D\" nvData {\n\"" + long_desc + "\" b\n\"" + long_desc + "\" c\n}\n"}},
       {"PATH|line 2|description too long"},
       2},
      {"an optional include is silent, a plain one not found goes on",
       {{"nuvra10.mnu", "#include [nosuch]\n#include nosuch\n\"D\" nvData {\nA b\n}\n"}},
       {"file|nosuch.mnu|not found"},
       1},
      {"a line of 1,006 characters is read",
       {{"nuvra10.mnu", line1006 + "\n\"D\" nvData {\nA b\n}\n"}},
       {},
       1},
      {"a line of 1,007 characters stops",
       {{"nuvra10.mnu", line1007 + "\n\"D\" nvData {\nA b\n}\n"}},
       {"PATH|line too long"},
       0},
      {"two errors show only the first",
       {{"nuvra10.mnu", "\"D\" nvData {\nA b c\n}\n}\n"}},
       {"PATH|line 2|syntax error"},
       0},
      {"no main file", {}, {"file|nuvra10.mnu|not found"}, 0},
  };
  for (const FileCase &c : cases) {
    SCOPED_TRACE(c.what);
    for (const char *n : {"nuvra10.mnu", "nosuch.mnu"}) std::remove((dir + "/" + n).c_str());
    for (const auto &[name, text] : c.files) write_file(name, text);
    menu_table_clear();
    ui_fake().boxes.clear();
    menus_build();
    std::vector<std::string> want;
    for (std::string b : c.boxes) {
      const size_t p = b.find("PATH");
      if (p != std::string::npos) b.replace(p, 4, dir + "/nuvra10.mnu");
      want.push_back(b);
    }
    EXPECT_EQ(boxes(), want);
    EXPECT_EQ(menu_item_count(menu_by_tag("nvData")), c.data_items);
    EXPECT_EQ(menu_table.mark, menu_table_count());
  }
  // The cut description keeps its first 79 characters.
  write_file("nuvra10.mnu", "\"D\" nvData {\n\"" + long_desc + "\" b\n}\n");
  menu_table_clear();
  menus_build();
  EXPECT_EQ(item("nvData", 0).text, std::string(79, 'd'));
}

TEST_F(Menus, TenNestedFilesLoadAndAnEleventhStops) {
  for (int levels : {10, 11}) {
    SCOPED_TRACE(levels);
    write_file("nuvra10.mnu", "\"D\" nvData {\n#include f2\n}\n");
    for (int i = 2; i <= levels; ++i) {
      std::string t = "I" + std::to_string(i) + " b\n";
      if (i < levels) t += "#include f" + std::to_string(i + 1) + "\n";
      write_file("f" + std::to_string(i) + ".mnu", t);
    }
    menu_table_clear();
    ui_fake().boxes.clear();
    menus_build();
    if (levels == 10) {
      EXPECT_TRUE(boxes().empty());
      EXPECT_EQ(menu_item_count(menu_by_tag("nvData")), 9);
    } else {
      ASSERT_EQ(boxes().size(), 1u);
      EXPECT_NE(boxes()[0].find("|line 2|too may #includes"), std::string::npos) << boxes()[0];
      EXPECT_EQ(menu_item_count(menu_by_tag("nvData")), 9);
    }
  }
}

// ---- the built-in bar ------------------------------------------------------------

TEST_F(Menus, BuiltInBarTagsIdsAndTexts) {
  menus_build();
  const char *tags[] = {"sysmenu",      "nvFile",     "nvImport",      "nvExport",
                        "nvEdit",       "nvPrefs",    "nvData",        "nvGraphics",
                        "nvStatistics", "nvUser",     "nvUserData",    "nvUserGraphics",
                        "nvUserStatistics", "nvWindow", "nvHelp"};
  ASSERT_GE(menu_table_count(), 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(menu_table.entries[i].name, tags[i]);
    EXPECT_EQ(menu_table.entries[i].action, "PoPoUt");
    EXPECT_EQ(menu_table.entries[i].id, 0);
  }
  const struct {
    int pos, id;
    const char *text;  // null: a separator; "" with id 0: a submenu
  } file[] = {{0, 160, "&Open...\tCtrl+O"}, {1, 49, "Open Grap&h..."}, {2, 0, "Open Recent"},
              {3, 0, nullptr}, {4, 46, "&Save\tCtrl+S"}, {5, 161, "Save &As...\tShift+Ctrl+S"},
              {6, 47, "Save &Graph..."}, {7, 0, nullptr}, {8, 118, "&View..."}, {9, 142, "&Do..."},
              {10, 130, "&Filename..."}, {11, 0, nullptr}, {12, 0, "&Log"}, {13, 0, nullptr},
              {14, 0, "&Import"}, {15, 0, "&Export"}, {16, 0, nullptr}, {17, 0, "&Print"},
              {18, 0, nullptr}, {19, 173, "Example Datasets..."}, {20, 0, nullptr},
              {21, 141, "E&xit\tAlt+F4"}};
  ASSERT_EQ(menu_item_count(menu_by_tag("nvFile")), 22);
  for (const auto &f : file) {
    SCOPED_TRACE(f.pos);
    const MenuItem &it = item("nvFile", f.pos);
    EXPECT_EQ(it.separator, f.text == nullptr);
    if (f.text) {
      EXPECT_EQ(it.text, f.text);
    }
    if (f.id) {
      EXPECT_EQ(it.id, f.id);
    } else if (f.text) {
      EXPECT_NE(it.submenu, 0u);
    }
  }
  EXPECT_EQ(item("nvFile", 14).submenu, menu_by_tag("nvImport"));
  // Edit: five grayed copy and paste items, Preferences at position 7.
  for (int p = 0; p < 5; ++p) EXPECT_FALSE(item("nvEdit", p).enabled);
  EXPECT_EQ(item("nvEdit", 7).submenu, menu_by_tag("nvPrefs"));
  EXPECT_EQ(item("nvPrefs", 0).id, 0xF800);
  EXPECT_EQ(item("nvWindow", 0).text, "&Results\tCtrl+1");
  EXPECT_EQ(item("nvWindow", 6).id, 86);
  EXPECT_EQ(item("nvWindow", 7).text, "&Do-file Editor");
  EXPECT_EQ(item("nvHelp", 10).id, 144);
  EXPECT_EQ(item("nvHelp", 10).text, "&About Nuvra");
  EXPECT_EQ(ui_fake().count("menu_attach"), 1);
}

// ---- the menu table --------------------------------------------------------------

TEST_F(Menus, TableItemsSubmenusChecksDeleteAndClear) {
  write_file("nuvra10.mnu", "\"D\" nvData {\nA \"display 1\"\n}\n\"U\" nvUser {\nUA b\n}\n");
  menus_build();
  const int mark = menu_table.mark;
  ASSERT_EQ(menu_item_count(menu_by_tag("nvUser")), 4);
  // An item for nvFile lands in the User menu.
  EXPECT_EQ(run("window menu append item nvFile \"&It\" \"display 2\""), 0);
  EXPECT_EQ(menu_item_count(menu_by_tag("nvFile")), 22);
  EXPECT_EQ(item("nvUser", 4).text, "&It");
  EXPECT_EQ(menu_table.entries.back().name, "It");
  // "XEQ save" takes Save's id and dispatches as Save.
  EXPECT_EQ(run("window menu append item sysmenu \"Save it\" \"XEQ save\""), 0);
  EXPECT_EQ(item("nvUser", 5).id, 46);
  ASSERT_EQ(macro_set("S_FN", "/d/x.dta"), 0);
  ui_fake().box_answers = {0};
  dispatch_menu_command(0, item("nvUser", 5).id, 0);
  EXPECT_EQ(queued(), "save \"/d/x.dta\", replace\r");
  keyq_reset();
  // A check item of an undefined macro starts checked with "1".
  EXPECT_EQ(run("window menu append item sysmenu Chk \"CHECK mychk\""), 0);
  char v[8];
  EXPECT_STREQ(macro_get("mychk", v, sizeof v), "1");
  EXPECT_TRUE(item("nvUser", 6).checked);
  dispatch_menu_command(0, item("nvUser", 6).id, 0);
  EXPECT_STREQ(macro_get("mychk", v, sizeof v), "0");
  EXPECT_FALSE(item("nvUser", 6).checked);
  // A submenu of a built-in tag does nothing.
  EXPECT_EQ(run("window menu append submenu nvUser nvData"), 0);
  EXPECT_EQ(menu_item_count(menu_by_tag("nvUser")), 7);
  // delete A removes A, B and D.
  const int before = menu_table_count();
  EXPECT_EQ(run("window menu create A"), 0);
  EXPECT_EQ(run("window menu create B"), 0);
  EXPECT_EQ(run("window menu append submenu sysmenu B"), 0);
  EXPECT_EQ(run("window menu popup D"), 0);
  EXPECT_EQ(run("window menu delete A"), 0);
  EXPECT_EQ(menu_table_count(), before);
  EXPECT_EQ(menu_find_name("B"), -1);
  EXPECT_EQ(menu_item_count(menu_by_tag("nvUser")), 7);
  // clear keeps the file's items and empties the User menu below its three.
  EXPECT_EQ(run("window menu append item nvUserData X \"display 3\""), 0);
  EXPECT_EQ(run("window menu clear"), 0);
  EXPECT_EQ(menu_table_count(), mark);
  EXPECT_EQ(menu_item_count(menu_by_tag("nvData")), 1);
  EXPECT_EQ(menu_item_count(menu_by_tag("nvUser")), 3);
  EXPECT_EQ(menu_item_count(menu_by_tag("nvUserData")), 0);
  // track shows the popup with its alignment.
  EXPECT_EQ(run("window menu popup p"), 0);
  EXPECT_EQ(run("window menu track p 400 300 right"), 0);
  EXPECT_EQ(ui_fake().count("menu_track"), 1);
}

// ---- dispatch --------------------------------------------------------------------

struct DlgCall {
  std::string dlg, name, message;
};
std::vector<DlgCall> dlg_calls;

TEST_F(Menus, DispatchOfTableActions) {
  menus_build();
  const UiId user = menu_by_tag("nvUser");
  auto add = [&](const char *action) {
    EXPECT_FALSE(menu_additem("x", action, user));
    return MENU_FIRST_ID + menu_table_count() - 1;
  };
  dispatch_menu_command(0, add("display 1"), 0);
  EXPECT_EQ(queued(), "\xff" "display 1\r");
  keyq_reset();
  dlg_calls.clear();
  dispatch_hooks.dlg_open = [](const char *d, const char *n, const char *m) {
    dlg_calls.push_back({d, n, m});
    return 0;
  };
  dispatch_menu_command(0, add("DB mydlg, __NAME(first) __MESSAGE(hello)"), 0);
  ASSERT_EQ(dlg_calls.size(), 1u);
  EXPECT_EQ(dlg_calls[0].dlg, "mydlg");
  EXPECT_EQ(dlg_calls[0].name, "first");
  EXPECT_EQ(dlg_calls[0].message, "hello");
  dispatch_menu_command(0, add("DB mydlg, __NAME first"), 0);
  EXPECT_EQ(dlg_calls.size(), 1u);
  dispatch_menu_command(0, add("XEQ macsave myvar \"a b\""), 0);
  char v[16];
  EXPECT_STREQ(macro_get("myvar", v, sizeof v), "a b");
  dispatch_menu_command(0, add("XEQ macsave myvar2 \"a b"), 0);
  EXPECT_STREQ(macro_get("myvar2", v, sizeof v), "");
  // A plain action that does not fit is refused whole.
  const std::string waiting(keyq_room() - 100, 'w');
  keyq_push_string(waiting.c_str());
  dispatch_menu_command(0, add(std::string(200, 'x').c_str()), 0);
  EXPECT_EQ(queued(), waiting);
  EXPECT_EQ(ui_fake().count("beep"), 1);
}

TEST_F(Menus, DispatchOfFixedIds) {
  menus_build();
  // 86: the Data Editor's window when it holds the engine, else "edit".
  dispatch_menu_command(0, 86, 0);
  EXPECT_EQ(queued(), "edit\r");
  keyq_reset();
  dispatch_hooks.dataeditor_window = [] { return (UiId)77; };
  dispatch_menu_command(0, 86, 0);
  EXPECT_EQ(queued(), "");
  // 149 with a graph window active prints nothing.
  static int printed = 0;
  dispatch_hooks.active_kind = [] { return 3; };
  dispatch_hooks.print_text = [](int) { ++printed; };
  dispatch_hooks.print_graph = [] { ++printed; };
  dispatch_menu_command(0, 149, 0);
  EXPECT_EQ(printed, 0);
  // 170 asks, and on Yes registers and notes.
  static int registered = 0;
  dispatch_hooks.register_file_types = [](bool forced) { registered += forced; };
  ui_fake().box_answers = {0};
  dispatch_menu_command(0, 170, 0);
  EXPECT_EQ(registered, 1);
  EXPECT_EQ(boxes(), (std::vector<std::string>{
                         "Do you want to restore filetypes|associated with Nuvra (.dta, .do, .gph, .qtag)?",
                         "File associations restored"}));
}

// The fixed ids the dispatcher answers itself with a window brought up or
// the --more-- wait ended: Results (82, 151), contextual help (59), Clear
// --more-- Condition (88) and a Do-file Editor's item (3001 on).
TEST_F(Menus, DispatchOfWindowsHelpAndTheMoreCondition) {
  menus_build();
  UiFake &f = ui_fake();
  const UiId results = ui_frame()->results_frame();
  for (int id : {82, 151}) {
    f.calls.clear();
    dispatch_menu_command(0, id, 0);
    EXPECT_EQ(f.calls, std::vector<std::string>{"window_activate(" + std::to_string(results) + ")"}) << id;
  }
  static std::vector<int> helped;
  helped.clear();
  dispatch_hooks.help_command = [](int id) { helped.push_back(id); };
  dispatch_menu_command(0, 59, 0);
  EXPECT_EQ(helped, std::vector<int>{59});
  // 88 ends a --more-- wait with a blank; without one nothing is left for
  // the next line.
  dispatch_menu_command(0, 88, 0);
  EXPECT_FALSE(keyq.string_pending);
  EXPECT_FALSE(keyq_not_empty());
  f.turns.push_back([] { dispatch_menu_command(0, 88, 0); });
  EXPECT_EQ(keyq_get_rawkey(), KEYQ_STRING);
  EXPECT_TRUE(f.turns.empty());
  EXPECT_FALSE(keyq_not_empty());
  // An editor's item restores and focuses that editor.
  static UiId editors[2];
  editors[0] = f.add_window("doedit");
  editors[1] = f.add_window("doedit");
  menu_hooks.doedit_windows = [] {
    return std::vector<std::pair<UiId, std::string>>{{editors[0], "a.do"}, {editors[1], "b.do"}};
  };
  menu_doedit_rebuild();
  f.calls.clear();
  dispatch_menu_command(0, DOEDIT_FIRST_ID + 1, 0);
  EXPECT_EQ(f.calls, std::vector<std::string>{"doedit_activate(" + std::to_string(editors[1]) + ")"});
  f.calls.clear();
  dispatch_menu_command(0, DOEDIT_FIRST_ID + 5, 0);
  EXPECT_TRUE(f.calls.empty());
}

// Exit (141) asks the main window to close, which runs its close checks,
// whatever other windows (Viewers, graph windows) are open: none of them
// is closed in its place.  The User menu's "XEQ exit" does the same.
TEST_F(Menus, ExitAsksTheMainWindowWhateverWindowsAreOpen) {
  menus_build();
  UiFake &f = ui_fake();
  static int main_closes = 0;
  dispatch_hooks.close_main = [] { ++main_closes; };
  (void)f.add_window("viewer");
  (void)f.add_window("graph");
  f.calls.clear();
  dispatch_menu_command(0, CMD_EXIT, 0);
  EXPECT_EQ(f.count("window_close"), 0);
  EXPECT_EQ(main_closes, 1);
  menu_xeq(0, "XEQ exit");
  EXPECT_EQ(f.count("window_close"), 0);
  EXPECT_EQ(main_closes, 2);
}

TEST_F(Menus, ToolTipsAndAboutMemory) {
  static int log = 0;
  static bool busy = false;
  menu_hooks.log_state = [] { return log; };
  menu_hooks.busy = [] { return busy; };
  const struct {
    int log;
    bool busy;
    const char *tip;
  } rows[] = {{0, false, "Begin Log"}, {1, false, "Close/Suspend Log"},
              {2, false, "Close/Resume Log"}, {1, true, ""}};
  for (const auto &r : rows) {
    log = r.log;
    busy = r.busy;
    EXPECT_EQ(toolbar_tip(79), r.tip);
  }
  std::string t, a;
  dispatch_hooks.memory = [](uint64_t *total, uint64_t *avail) {
    *total = 8ull << 30;  // above 4 GB
    *avail = 5ull << 30;
    return true;
  };
  about_memory_lines(t, a);
  EXPECT_EQ(t, "8388608 KB");
  EXPECT_EQ(a, "5242880 KB");
  dispatch_hooks.memory = [](uint64_t *, uint64_t *) { return false; };
  about_memory_lines(t, a);
  EXPECT_EQ(t, "not available");
  EXPECT_EQ(a, "not available");
}

// ---- the File menu ---------------------------------------------------------------

TEST_F(Menus, FileMenuDialogsAndCommands) {
  menus_build();
  UiFake &f = ui_fake();
  // Open with changed data asks first.
  data_change_count = 1;
  f.box_answers = {0};
  f.file_answers = {{"/d/a b.dta", 0}};
  dispatch_menu_command(0, 160, 0);
  EXPECT_EQ(boxes().at(0),
            "Data in memory have changed since last save.|Do you wish to continue and loose unsaved data? ");
  ASSERT_EQ(f.file_requests.size(), 1u);
  EXPECT_EQ(f.file_requests[0].title, "Clear Current Data and Use New Data");
  EXPECT_EQ(f.file_requests[0].filters.at(0).first, "Nuvra Data (*.dta)");
  EXPECT_EQ(f.file_requests[0].filters.at(1).second, "*.*");
  EXPECT_EQ(f.file_requests[0].initial_name, "*.dta");
  EXPECT_EQ(f.file_requests[0].default_ext, "dta");
  EXPECT_EQ(queued(), "use \"/d/a b.dta\", clear\r");
  keyq_reset();
  data_change_count = 0;
  // Save with S_FN asks to overwrite.
  ASSERT_EQ(macro_set("S_FN", "/d/n.dta"), 0);
  f.boxes.clear();
  f.box_answers = {0};
  dispatch_menu_command(0, 46, 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Overwrite existing file?|/d/n.dta"});
  EXPECT_EQ(queued(), "save \"/d/n.dta\", replace\r");
  keyq_reset();
  // Save without a name runs Save As; a new file has no ", replace".
  ASSERT_EQ(macro_set("S_FN", ""), 0);
  f.file_answers = {{dir + "/new.dta", 0}};
  dispatch_menu_command(0, 46, 0);
  EXPECT_EQ(f.file_requests.back().title, "Save Nuvra Data File");
  EXPECT_EQ(queued(), "save \"" + dir + "/new.dta\"\r");
  EXPECT_FALSE(file_exists((dir + "/new.dta").c_str()));
  keyq_reset();
  write_file("old.dta", "x");
  f.file_answers = {{dir + "/old.dta", 1}};
  dispatch_menu_command(0, 161, 0);
  EXPECT_EQ(queued(), "saveold \"" + dir + "/old.dta\", replace\r");
  keyq_reset();
  // A name the expander would change is quoted so that it cannot.
  f.file_answers = {{"/d/$x.dta", 0}};
  f.box_answers = {};
  data_change_count = 0;
  dispatch_menu_command(0, 160, 0);
  EXPECT_EQ(queued(), "use `\"/d/\\$x.dta\"', clear\r");
  keyq_reset();
  // Filename types the quoted name at the caret and runs nothing (without a
  // Command window the text goes to the key queue as typed).
  f.file_answers = {{"/d/f.do", 1}};
  dispatch_menu_command(0, 130, 0);
  EXPECT_EQ(f.file_requests.back().title, "Choose File Name");
  EXPECT_EQ(f.file_requests.back().filters.size(), 5u);
  EXPECT_EQ(queued(), " \"/d/f.do\" ");
  keyq_reset();
  // Cancel queues nothing.
  dispatch_menu_command(0, 142, 0);
  EXPECT_EQ(f.file_requests.back().title, "Select Batch File to Do");
  EXPECT_EQ(queued(), "");
}

// ---- Save Graph ------------------------------------------------------------------

TEST_F(Menus, SaveGraphFormatsAndRefusals) {
  UiFake &f = ui_fake();
  GraphSaveTarget g;
  EXPECT_FALSE(file_save_graph(g, false));
  EXPECT_EQ(boxes(), std::vector<std::string>{"There is no current graph to save."});
  // A live graph with a file name saves without a dialog.
  g.shown = g.has_name = true;
  g.name = "Graph";
  g.file = dir + "/g.gph";
  EXPECT_TRUE(file_save_graph(g, false));
  EXPECT_EQ(queued(), "graph save Graph \"" + dir + "/g.gph\"\r");
  keyq_reset();
  write_file("g.gph", "x");
  EXPECT_TRUE(file_save_graph(g, false));
  EXPECT_EQ(queued(), "graph save Graph \"" + dir + "/g.gph\", replace\r");
  keyq_reset();
  EXPECT_TRUE(f.file_requests.empty());
  // 48 always asks; the filters' order, with the live graph's first.
  f.file_answers = {{dir + "/fig", 4}};
  static const std::string png_bytes = "PNGDATA";
  graph_writers.png = [](GraphSaveTarget &, int fd) {
    return ::write(fd, png_bytes.data(), png_bytes.size()) != (ssize_t)png_bytes.size();
  };
  EXPECT_FALSE(file_save_graph(g, true));
  ASSERT_EQ(f.file_requests.size(), 1u);
  EXPECT_EQ(f.file_requests[0].title, "Save Nuvra Graph File");
  EXPECT_EQ(f.file_requests[0].filters.size(), 9u);
  EXPECT_EQ(f.file_requests[0].filters[4].first, "Portable Network Graphics (*.png)");
  EXPECT_EQ(read_file("fig.PNG"), png_bytes);
  EXPECT_EQ(g.file, dir + "/fig.PNG");
  // PostScript and EPS go to graph export.
  f.file_answers = {{dir + "/p.ps", 6}, {dir + "/e.eps", 7}};
  (void)file_save_graph(g, true);
  (void)file_save_graph(g, true);
  EXPECT_EQ(queued(), "graph export \"" + dir + "/p.ps\", as(ps) replace\r"
                      "graph export \"" + dir + "/e.eps\", as(eps) preview(on) replace\r");
  keyq_reset();
  // As-is: the stream and the byte 15; without a name the live filter is gone.
  static GphStream st{};
  gph_stream_create(&st, 1);
  gph_stream_reset_write(&st);
  for (char c : std::string("abc")) gph_stream_put_byte(&st, (uint8_t)c);
  g.has_name = false;
  g.stream = &st;
  f.file_answers = {{dir + "/a.gph", 0}};
  (void)file_save_graph(g, true);
  EXPECT_EQ(f.file_requests.back().filters.size(), 8u);
  EXPECT_EQ(read_file("a.gph"), std::string("abc\x0f"));
  gph_stream_close(&st);
  // A missing folder.
  f.boxes.clear();
  f.file_answers = {{dir + "/nosuch/b.png", 3}};
  (void)file_save_graph(g, true);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Path or file not found:|" + dir + "/nosuch/b.png"});
  // A file name beyond 498 characters is refused.
  f.boxes.clear();
  f.file_answers = {{dir + "/" + std::string(500, 'n') + ".png", 3}};
  (void)file_save_graph(g, true);
  ASSERT_EQ(f.boxes.size(), 1u);
  EXPECT_EQ(boxes()[0].rfind("The graph's file name is too long:", 0), 0u);
  graph_writers = GraphWriters();
}

// ---- menu states -----------------------------------------------------------------

TEST_F(Menus, StatesWhenAMenuOpens) {
  menus_build();
  const UiId file = menu_by_tag("nvFile");
  menu_hooks.modal = [] { return true; };
  menu_on_popup(file);
  for (const MenuItem &it : menu_node(file)->items)
    if (!it.separator) {
      EXPECT_EQ(it.enabled, it.id == 141) << it.text;
    }
  menu_hooks.modal = nullptr;
  menu_on_popup(file);
  EXPECT_FALSE(menu_find_id(file, 46)->enabled);  // no variables
  EXPECT_FALSE(menu_find_id(file, 161)->enabled);
  EXPECT_TRUE(menu_find_id(file, 160)->enabled);
  // A suspended log: Close, Resume, View and Translate.
  menu_hooks.log_state = [] { return 2; };
  const UiId log = item("nvFile", 12).submenu;
  menu_on_popup(log);
  for (const MenuItem &it : menu_node(log)->items)
    if (!it.separator) {
      EXPECT_EQ(it.enabled, it.id == 111 || it.id == 113 || it.id == 114 || it.id == 115) << it.id;
    }
  // No saved sets.
  const UiId manage = item("nvPrefs", 3).submenu;
  menu_on_popup(manage);
  EXPECT_FALSE(menu_node(manage)->items[2].enabled);
  EXPECT_EQ(menu_item_count(menu_node(manage)->items[0].submenu), 3);
  // Two Do-file Editor windows.
  menu_hooks.doedit_windows = [] {
    return std::vector<std::pair<UiId, std::string>>{{5, "Do-file Editor - a"}, {6, "Do-file Editor - b"}};
  };
  const UiId doedit = item("nvWindow", 7).submenu;
  for (int round = 0; round < 2; ++round) {
    menu_on_popup(doedit);
    ASSERT_EQ(menu_item_count(doedit), 4);
    EXPECT_TRUE(menu_node(doedit)->items[1].separator);
    EXPECT_EQ(menu_node(doedit)->items[2].text, "Do-file Editor - a");
    EXPECT_EQ(menu_node(doedit)->items[3].id, 3002);  // numbered afresh each time
  }
  EXPECT_EQ(menu_doedit_window(3002), 6u);
}

// ---- closing ---------------------------------------------------------------------

TEST_F(Menus, CloseChecksAndExitSequence) {
  menus_build();
  UiFake &f = ui_fake();
  f.box_answers = {1};  // No
  EXPECT_FALSE(mainwin_close_check(0));
  EXPECT_EQ(f.boxes.back().caption, "Close Nuvra");
  EXPECT_EQ(boxes().back(), "Exit Nuvra...|Are you sure?");
  EXPECT_EQ(queued(), "");
  // The Do-file Editor's exit and the dialog windows' closing come only
  // with an allowed close, in that order.
  static std::vector<std::string> order;
  order.clear();
  close_hooks.doedit_exit = [] { order.push_back("doedit"); };
  close_hooks.close_dialogs = [] { order.push_back("dialogs"); };
  f.box_answers = {1};
  EXPECT_FALSE(mainwin_close_check(0));
  EXPECT_TRUE(order.empty());
  f.box_answers = {0};
  EXPECT_TRUE(mainwin_close_check(0));
  EXPECT_EQ(order, (std::vector<std::string>{"doedit", "dialogs"}));
  // Without a Command window the line is typed: Ctrl+X empties it first.
  EXPECT_EQ(queued(), "\x18" "exit, clear\r");
  // A Do-file Editor that stays open (its own question cancelled) keeps
  // everything as it was.
  keyq_reset();
  order.clear();
  close_hooks.close_doeditors = [] { return false; };
  EXPECT_FALSE(mainwin_close_check(0));
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(queued(), "");
  close_hooks.close_doeditors = nullptr;
  close_hooks.doedit_exit = nullptr;
  close_hooks.close_dialogs = nullptr;
  keyq_reset();
  break_pending = 0;
  // Changed data, Save: the save command, then exit.
  data_change_count = 3;
  f.exit_answers = {6};
  f.file_answers = {{"/x/n.dta", 0}};
  EXPECT_TRUE(mainwin_close_check(0));
  EXPECT_EQ(queued(), "save \"/x/n.dta\"\r\x18" "exit\r");
  keyq_reset();
  break_pending = 0;
  // Cancel in that Save As: Break pending, nothing queued.
  f.exit_answers = {6};
  f.file_answers = {};
  EXPECT_FALSE(mainwin_close_check(0));
  EXPECT_NE(break_pending, 0);
  EXPECT_EQ(queued(), "");
  break_pending = 0;
  data_change_count = 0;
  f.boxes.clear();
  close_hooks.dataeditor_holds = [] { return true; };
  EXPECT_FALSE(mainwin_close_check(0));
  EXPECT_EQ(boxes(), std::vector<std::string>{"You must exit the Data Editor before closing Nuvra."});
  f.boxes.clear();
  EXPECT_FALSE(mainwin_query_logoff());
  EXPECT_EQ(boxes(), std::vector<std::string>{"Please exit Nuvra before exiting Windows."});
}

TEST_F(Menus, RestoringTheMinimisedWindowInBatch) {
  eng_batch_mode = 1;
  eng_gui_started = 1;
  std::snprintf(batch_job_name, sizeof batch_job_name, "job");
  std::snprintf(batch_log_path, sizeof batch_log_path, "/x/job.log");
  UiFake &f = ui_fake();
  f.box_answers = {1};  // No: Break
  EXPECT_FALSE(mainwin_query_open());
  EXPECT_EQ(boxes().back(), "job has been interrupted.|Would you like the batch job to continue?");
  EXPECT_NE(break_pending, 0);
  break_pending = 0;
  mainwin_attention = false;
  EXPECT_FALSE(mainwin_query_open());
  EXPECT_EQ(boxes().back(), "job has completed.|Output has been saved in the file|/x/job.log");
  EXPECT_TRUE(mainwin_attention);
  EXPECT_EQ(f.boxes.size(), 2u);
  keyq.restore_requested = false;
  eng_batch_mode = 0;
  eng_gui_started = 0;
}

}  // namespace

// Table Copy Options: the stored option preset, the chosen button stored,
// Cancel keeping what was in force.
TEST_F(Menus, TableCopyOptionsDialog) {
  UiFake &f = ui_fake();
  gui_set_table_bar_option(3);
  f.choice_answers = {1102, -1};
  dispatch_menu_command(0, 133, 0);
  ASSERT_EQ(f.choices.size(), 1u);
  EXPECT_EQ(f.choices[0].caption, "Table Copy Options");
  EXPECT_EQ(f.choices[0].text, "Vertical bars:");
  EXPECT_EQ(f.choices[0].preset, 1103);
  ASSERT_EQ(f.choices[0].radios.size(), 3u);
  EXPECT_EQ(f.choices[0].radios[2].second, "&Smart remove");
  EXPECT_EQ(gui_table_bar_option(), 2);
  dispatch_menu_command(0, 133, 0);
  EXPECT_EQ(f.choices[1].preset, 1102);
  EXPECT_EQ(gui_table_bar_option(), 2);
  gui_set_table_bar_option(1);
}
