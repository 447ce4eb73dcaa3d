// Dispatch of menu command ids: the menu table's items, Open Recent, the
// Do-file Editor and window lists, and the fixed commands.
#include "w/menudispatch.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sys/sysinfo.h>

#include "dialog/runtime/dlgsvc.h"
#include "engine/interp/macros.h"
#include "graphwin/gprefsdlg.h"
#include "w/bridge.h"
#include "w/cmdwin.h"
#include "w/filemenu.h"
#include "w/fontprefs.h"
#include "w/keyqueue.h"
#include "w/logdlg.h"
#include "w/menubar.h"
#include "w/menutable.h"
#include "w/msgbox.h"
#include "w/prefsdlg.h"
#include "w/pump.h"
#include "w/recent.h"
#include "w/review.h"
#include "w/varwin.h"
#include "w/winprefs.h"
#include "w/winsets.h"
#include "w/winsvc.h"

// Turns a chosen command id into its action. The frame's hook may claim an id first; then the id
// ranges are tried, for table items, recent files, preference sets, Viewers, help, graphs and
// Do-file Editors, and what is left goes to a switch of fixed commands. A table item's action text
// is carried out as a built-in verb, a dialog, a check toggle or a silent command put in the key
// queue. Work owned by other windows is reached through hooks, which are tested for null before
// use.
MenuDispatchHooks dispatch_hooks;

namespace {

// A plain action runs as a silent command: 255, the text and Enter, or
// nothing at all (one beep) when the whole does not fit.
void push_silent(const char *action) {
  const size_t n = std::strlen(action);
  // The two extra places are for the leading 255 and the closing Enter: an action of 8 characters
  // needs room for 10. Checking first keeps half a command out of the queue.
  if (keyq_room() < n + 2) {
    ui().beep();
    return;
  }
  keyq_push_key(255);
  keyq_push_string(action);
  keyq_push_key(13);
}

// The text after key and "(" up to ")", at most max characters; false
// when key is present without "(" directly after it or without ")".
bool keyword_arg(const std::string &action, const char *key, size_t max, std::string &out) {
  out.clear();
  const size_t k = action.find(key);
  // A missing key is no error: the result is true with out empty. Only a key without proper
  // parentheses gives false.
  if (k == std::string::npos) return true;
  size_t p = k + std::strlen(key);
  if (p >= action.size() || action[p] != '(') return false;
  // The first closing parenthesis ends the text, so the text itself cannot contain one. In
  // "__NAME(reg2)" the four characters between the parentheses are taken, or fewer if max is
  // smaller.
  const size_t e = action.find(')', p + 1);
  if (e == std::string::npos) return false;
  out = action.substr(p + 1, std::min(e - p - 1, max));
  return true;
}

// Takes "DB regress, __NAME(r1)" apart into dialog "regress" and name "r1". Keywords are looked
// for only when there is a comma, and a malformed one drops the whole action, so no dialog opens.
void db_action(UiId window, const std::string &action) {
  std::string dlg = action.substr(3);
  const size_t comma = dlg.find(',');
  std::string name, message;
  if (comma != std::string::npos) {
    dlg.resize(comma);
    if (!keyword_arg(action, "__MESSAGE", 502, message)) return;
    if (!keyword_arg(action, "__NAME", 31, name)) return;
  }
  menu_open_dialog(window, dlg.c_str(), name.c_str(), message.c_str());
}

// Sets a macro from a name and the rest of the line. With F1  "a b" as input the name is F1, the
// value is trimmed of outer blanks, and the quotes are taken off to leave a b. A name alone sets
// an empty value.
void macsave(const std::string &rest) {
  // rest: "NAME value..."
  size_t b = rest.find_first_not_of(' ');
  if (b == std::string::npos) return;
  const size_t e = rest.find(' ', b);
  const std::string name = rest.substr(b, e == std::string::npos ? std::string::npos : e - b);
  std::string value = e == std::string::npos ? "" : rest.substr(e);
  const size_t vb = value.find_first_not_of(' ');
  const size_t ve = value.find_last_not_of(' ');
  value = vb == std::string::npos ? "" : value.substr(vb, ve - vb + 1);
  if (!value.empty() && value[0] == '"') {
    // An opening quote without its closing partner leaves the macro as it was. The size test
    // catches a lone quote, which would otherwise pass as both ends.
    if (value.size() < 2 || value.back() != '"') return;
    value = value.substr(1, value.size() - 2);
  }
  // The limit is applied after the quotes are off, so it counts characters of the value only.
  if (value.size() > 5400) value.resize(5400);
  (void)macro_set(name.c_str(), value.c_str());
}

// Gives the focus back to the Command window once the action returns, whatever came of it.
void then_command(void (*action)()) {
  action();
  cmdwin_activate();
}

void restore_associations() {
  if (stopbox(3, "Do you want to restore filetypes",
              "associated with Nuvra (.dta, .do, .gph, .qtag)?") != 0)
    return;
  if (dispatch_hooks.register_file_types) dispatch_hooks.register_file_types(true);
  (void)stopbox(1, "File associations restored");
}

void exit_command() {
  if (dispatch_hooks.close_main) dispatch_hooks.close_main();
}

// The Results window comes to the front: the floating frame while the
// window floats, else its child frame in the workspace.
void results_front() {
  if (const UiFrameOps *f = ui_frame(); f && f->results_frame) win_activate(f->results_frame());
}

// An open Data Editor is brought forward and nothing is typed; otherwise the command goes through
// the key queue as if the user had entered it.
void editor_or_typed(const char *typed) {
  const UiId w = dispatch_hooks.dataeditor_window ? dispatch_hooks.dataeditor_window() : 0;
  if (w) {
    if (const UiFrameOps *f = ui_frame(); f && f->window_activate) f->window_activate(w);
    return;
  }
  (void)keyq_push_command(typed);
}

}  // namespace

void menu_open_dialog(UiId window, const char *dlg, const char *name, const char *message) {
  (void)window;
  if (!dispatch_hooks.dlg_open) return;
  // A nonzero result means the dialog did not open, and is reported together with the dialog's
  // name.
  if (int rc = dispatch_hooks.dlg_open(dlg, name, message)) (void)dlg_invoke_error(rc, dlg);
}

// Carries out the verb after "XEQ ". Verbs other than newgprefs are compared by prefix, so the
// order counts: "saveas" has to be tested before "save", which would match it too. An unknown verb
// does nothing.
void menu_xeq(UiId window, const char *action) {
  const std::string a = action;
  const std::string w = a.size() > 4 ? a.substr(4) : "";
  if (w.compare(0, 7, "macsave") == 0) {
    if (w.size() > 7 && w[7] == ' ') macsave(w.substr(8));
  } else if (w.compare(0, 3, "use") == 0) {
    file_open_data();
  } else if (w.compare(0, 6, "saveas") == 0) {
    (void)file_save_data_as();
  } else if (w.compare(0, 4, "save") == 0) {
    file_save_data();
  } else if (w.compare(0, 5, "about") == 0) {
    about_box(window);
  } else if (w.compare(0, 4, "exit") == 0) {
    exit_command();
  } else if (w == "newgprefs") {
    // Goes back through the dispatcher, so the frame's hook sees this command just as it does when
    // the menu item is chosen.
    dispatch_menu_command(window, CMD_PREFS_GRAPH, 0);
  }
}

// Kind 3 is a graph, 2 a Viewer and 1 the Results window. A text-only request prints nothing for a
// graph, and any other kind is ignored.
void gui_print_window(bool text_only) {
  const int kind = dispatch_hooks.active_kind ? dispatch_hooks.active_kind() : 0;
  if (kind == 3) {
    if (!text_only && dispatch_hooks.print_graph) dispatch_hooks.print_graph();
    return;
  }
  if ((kind == 1 || kind == 2) && dispatch_hooks.print_text) dispatch_hooks.print_text(kind);
}

void dispatch_menu_command(UiId window, int id, intptr_t lparam) {
  (void)lparam;
  // The frame comes first: when its hook returns true the id is used up, even one that has a case
  // below.
  if (dispatch_hooks.frame_command && dispatch_hooks.frame_command(id)) return;
  if (id >= MENU_FIRST_ID && id < MENU_FIRST_ID + MENU_TABLE_MAX) {
    const char *p = menu_action(id);
    if (!p) return;
    // A copy of its own, so the text stays valid whatever the action does to the menu table while
    // it runs.
    const std::string action = p;
    if (action.compare(0, 3, "XEQ") == 0)
      menu_xeq(window, action.c_str());
    else if (action.compare(0, 3, "DB ") == 0)
      db_action(window, action);
    else if (action.compare(0, 5, "CHECK") == 0)
      menu_check_toggle(id - MENU_FIRST_ID, action);
    else
      push_silent(action.c_str());
    return;
  }
  if (id >= RECENT_FIRST_ID && id < RECENT_FIRST_ID + RECENT_MAX) {
    const size_t p = (size_t)(id - RECENT_FIRST_ID);
    // The list may have become shorter since the menu was filled; an id beyond its end is ignored.
    if (p < recent_datasets.items.size()) (void)recent_use(recent_datasets.items[p].c_str());
    return;
  }
  if (id >= 7000 && id < 7150) {
    // Load, save over or delete the set the item names.
    const std::string name = menu_pref_set_text(id);
    // An empty name means that the submenu no longer has the item, so nothing is loaded, saved or
    // deleted.
    if (name.empty()) return;
    if (id < 7050)
      (void)winset_load(name);
    else if (id < 7100)
      (void)winset_save(name);
    else
      winset_delete_asked(name);
    return;
  }
  if (id == CMD_NEW_VIEWER || id == 187 || (id >= 4000 && id <= 4999)) {
    if (dispatch_hooks.viewer_command) dispatch_hooks.viewer_command(id);
    return;
  }
  if (id == CMD_HELP_CONTEXT || id == CMD_LOG_VIEW || (id >= CMD_VIEW && id <= 128) || id == 132 ||
      id == 173 || id == 33111) {
    if (dispatch_hooks.help_command) dispatch_hooks.help_command(id);
    return;
  }
  // The toolbar's ids are shifted onto the Window menu's: 11105 becomes 5005, so both lists bring
  // up the same graph.
  if ((id >= 5000 && id <= 5999) || (id >= 11100 && id <= 11200)) {
    // A graph's Window-menu item, or its item in the toolbar's list.
    if (dispatch_hooks.graph_front) dispatch_hooks.graph_front(id < 11100 ? id : id - 6100);
    return;
  }
  if (id >= 3000 && id <= DOEDIT_LAST_ID) {
    // The id is resolved through the Do-file Editor submenu as last filled, so the lookup must
    // come before any rebuild renumbers it.
    gui_doedit_activate(menu_doedit_window(id));
    return;
  }
  switch (id) {
    case CMD_SAVE: then_command(file_save_data); break;
    case CMD_SAVE_GRAPH:
    case CMD_SAVE_GRAPH_ASK: {
      // An empty target stands in when there is no current graph, so file_save_graph is called
      // either way.
      GraphSaveTarget none;
      GraphSaveTarget *g = dispatch_hooks.current_graph ? dispatch_hooks.current_graph() : nullptr;
      (void)file_save_graph(g ? *g : none, id == CMD_SAVE_GRAPH_ASK);
      break;
    }
    case CMD_OPEN_GRAPH: file_open_graph(); break;
    case CMD_RESULTS: case CMD_RESULTS_WINDOW: results_front(); break;
    case 83: case 152:
      // Passes 0 instead of a graph's id, as this command names no particular graph.
      if (dispatch_hooks.graph_front) dispatch_hooks.graph_front(0);
      break;
    case 85: (void)gui_doedit_open(nullptr); break;
    case CMD_DATA_EDITOR: editor_or_typed("edit"); break;
    case CMD_DATA_BROWSER: editor_or_typed("browse"); break;
    case CMD_CLEAR_MORE: keyq_end_raw_wait(); break;
    case 89: break_request(); break;
    case CMD_FILENAME: then_command(file_filename); break;
    case 131: case 146: case 147: case 163: case 171:
      if (dispatch_hooks.forward) dispatch_hooks.forward(id);
      break;
    // The main window's close checks, as its own close runs them: the
    // other windows open do not stand in for it.
    case CMD_EXIT: exit_command(); break;
    case CMD_DO: then_command(file_do); break;
    case CMD_ABOUT: about_box(window); break;
    case CMD_PRINT_TEXT: gui_print_window(true); break;
    case CMD_PRINT: gui_print_window(false); break;
    case CMD_COMMAND: cmdwin_activate(); break;
    case 157: winset_save_settings(); break;
    case 158: winset_load_settings(); break;
    case 6999: winset_new(); break;
    case CMD_OPEN: then_command(file_open_data); break;
    // Written out because file_save_data_as returns a value and so does not fit the pointer
    // then_command takes.
    case CMD_SAVE_AS: (void)file_save_data_as(); cmdwin_activate(); break;
    case CMD_ASSOC: restore_associations(); break;
    case 133: tabcopy_dialog(); break;
    case CMD_LOG_BUTTON: case CMD_LOG_BEGIN: case CMD_LOG_CLOSE: case CMD_LOG_SUSPEND:
    case CMD_LOG_RESUME: case CMD_LOG_TRANSLATE:
      log_menu_command(id);
      break;
    case CMD_REVIEW: review_show(); break;
    case CMD_VARIABLES: varwin_open(); break;
    case CMD_PREFS_GENERAL: prefs_dialog_open(0); break;
    case CMD_PREFS_GRAPH: gph_prefs_dialog(window); break;
    // One call serves both ids: 175 passes true and 176 false.
    case 175: case 176: gui_cycle_pane_focus(id == 175); break;
    case 188: gui_close_all_graphs(); break;
    default: break;
  }
}

void tabcopy_dialog() {
  if (!ui().choice_dialog) return;
  UiChoiceDialog d;
  d.caption = "Table Copy Options";
  d.text = "Vertical bars:";
  d.radios = {{1101, "Remove &all"}, {1102, "Remove &none"}, {1103, "&Smart remove"}};
  // Options 1 to 3 match radio ids 1101 to 1103, and the choice is turned back by subtracting
  // 1100. Any option other than 2 or 3 preselects the first radio.
  const int now = gui_table_bar_option();
  d.preset = now == 2 ? 1102 : now == 3 ? 1103 : 1101;
  bool check = false;
  const int chosen = ui().choice_dialog(d, &check);
  // Cancel keeps the option in force.
  if (chosen >= 1101 && chosen <= 1103) gui_set_table_bar_option(chosen - 1100);
}

void about_memory_lines(std::string &total, std::string &avail) {
  uint64_t t = 0, a = 0;
  bool ok;
  if (dispatch_hooks.memory) {
    ok = dispatch_hooks.memory(&t, &a);
  } else {
    struct sysinfo si;
    ok = sysinfo(&si) == 0;
    if (ok) {
      // sysinfo counts in units of mem_unit bytes. Widening to 64 bits before the multiplication
      // keeps large totals from overflowing where long has 32 bits.
      t = (uint64_t)si.totalram * si.mem_unit;
      a = (uint64_t)si.freeram * si.mem_unit;
    }
  }
  if (!ok) {
    total = avail = "not available";
    return;
  }
  char buf[48];
  // Whole kilobytes, rounded down: 8388608 bytes show as "8192 KB".
  std::snprintf(buf, sizeof buf, "%" PRIu64 " KB", t / 1024);
  total = buf;
  std::snprintf(buf, sizeof buf, "%" PRIu64 " KB", a / 1024);
  avail = buf;
}

void about_box(UiId owner) {
  (void)owner;
  std::string total, avail;
  about_memory_lines(total, avail);
  if (ui().about_box) {
    ui().about_box("Nuvra 10.0", total.c_str(), avail.c_str());
  } else {
    const std::string t = "Total physical memory: " + total;
    const std::string a = "Available physical memory: " + avail;
    (void)stopbox(1, "Nuvra 10.0", t.c_str(), a.c_str());
  }
  // The Command window takes over again after either form of the box.
  if (const UiFrameOps *f = ui_frame(); f && f->activate_command) f->activate_command();
}

std::string toolbar_tip(int id) {
  const bool modal = menu_hooks.modal && menu_hooks.modal();
  // Follows the menu bar's rule that a modal state is busy as well; the helpers there are private
  // to their own file.
  const bool busy = modal || (menu_hooks.busy && menu_hooks.busy());
  const int log = menu_hooks.log_state ? menu_hooks.log_state() : 0;
  const int kind = dispatch_hooks.active_kind ? dispatch_hooks.active_kind() : 0;
  const bool editor = dispatch_hooks.dataeditor_window && dispatch_hooks.dataeditor_window();
  switch (id) {
    case CMD_SAVE: return "Save";
    case CMD_LOG_BUTTON:
      // While busy the log button has no tip at all; otherwise the text follows the log state 0, 1
      // or 2.
      if (busy) return "";
      return log == 0 ? "Begin Log" : log == 1 ? "Close/Suspend Log" : "Close/Resume Log";
    // Without windows the submenu holds three items, so more than three means at least one Viewer
    // is listed.
    case CMD_NEW_VIEWER:
      // A Viewer listed in the Window menu's Viewer submenu.
      return menu_item_count(menubar_submenu(MENU_SUB_VIEWER)) > 3 ? "Bring Viewer to Front"
                                                                     : "Start Viewer";
    case 82: return "Bring Results Window to Front";
    case 83: return "Bring Graph Window to Front";
    case 85: return "Do-file Editor";
    case CMD_DATA_EDITOR: return editor ? "Bring Data Editor to Front" : "Data Editor";
    case CMD_DATA_BROWSER: return editor ? "Bring Data Browser to Front" : "Data Browser";
    case 88: return "Clear --more-- Condition";
    case 89: return "Break";
    case 146: return "Copy";
    case CMD_PRINT:
      return kind == 3 ? "Print Graph" : kind == 2 ? "Print Viewer" : kind == 1 ? "Print Results" : "Print";
    case CMD_OPEN: return "Open (use)";
    default: return "";
  }
}
