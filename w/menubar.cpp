// The built-in menu bar, built at run time, and the states of its items
// set each time a menu opens.
#include "w/menubar.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/datamem.h"
#include "w/bridge.h"
#include "w/cmdwin.h"
#include "w/menufile.h"
#include "w/menutable.h"
#include "w/recent.h"

// Builds the main window's menu bar once, then brings its items up to date as menus open and
// windows come and go. Menus that are looked up by name go into the menu table under a tag; the
// other submenus are kept in file-level ids. menu_on_popup reads the state hooks and either sets
// item states or refills a list, and the lookup functions later turn a listed item's id back into
// its window or set name. Several functions address items by position, so the order in build() and
// those position numbers must change together. Code that edits a node's items directly calls
// menu_notify afterwards.
MenuStateHooks menu_hooks;

namespace {

bool menubar_on = true;

bool hook(bool (*f)()) { return f && f(); }
bool modal() { return hook(menu_hooks.modal); }
// A modal state counts as busy too, so whatever busy grays stays gray under a modal window even
// when the busy hook is null.
bool busy() { return modal() || hook(menu_hooks.busy); }

struct Fixed {
  int id;  // 0 with text null: a separator
  const char *text;
};

void fill(UiId menu, std::initializer_list<Fixed> items) {
  for (const Fixed &f : items) {
    if (!f.text)
      menu_append_sep(menu);
    else
      menu_append_item(menu, f.id, f.text);
  }
}

// Enters the new menu in the menu table so that menu_by_tag can find it, and hangs it under parent
// unless parent is 0. A menu made by sub() gets no table entry and is reached through the variable
// that keeps its id.
UiId menu_register(UiId parent, const char *text, const char *tag) {
  const UiId m = menu_create(false);
  menu_table_add(m, 0, "PoPoUt", tag);
  if (parent) menu_append_sub(parent, m, text);
  return m;
}

UiId sub(UiId parent, const char *text) {
  const UiId m = menu_create(false);
  menu_append_sub(parent, m, text);
  return m;
}

// All of these are 0 until build() runs. menu_on_popup tells the untagged menus apart by comparing
// against them, which is why it turns away a menu id of 0 first.
UiId open_recent = 0, log_menu = 0, print_menu = 0, graph_menu = 0, viewer_menu = 0;
UiId doedit_menu = 0, manage_menu = 0, load_menu = 0, save_menu = 0, delete_menu = 0;
UiId web_menu = 0;
// The id the next Do-file Editor entry gets. It only counts up between rebuilds, so an id freed by
// a removed entry is not handed out again until the list is refilled.
int doedit_next = DOEDIT_FIRST_ID;

// The list's own follower before the bar was built (a window's menu).
void (*recent_follower)(const RecentMenu &) = nullptr;

// Follows the recent list once the bar exists: passes the change on to the earlier follower, then
// rebuilds Open Recent from nothing. The earlier follower is called even when the submenu cannot
// be found.
void recent_changed(const RecentMenu &list) {
  if (recent_follower) recent_follower(list);
  if (!open_recent) return;
  MenuNode *n = menu_node(open_recent);
  if (!n) return;
  n->items.clear();
  for (size_t i = 0; i < list.items.size(); ++i) {
    MenuItem it;
    // The id carries the list position, and the dispatcher subtracts the base again: the third
    // file gets RECENT_FIRST_ID + 2 and is opened as items[2]. Menu and list must therefore keep
    // the same order.
    it.id = RECENT_FIRST_ID + (int)i;
    it.text = list.items[i];
    n->items.push_back(it);
  }
  menu_notify(open_recent);
}

void build() {
  const UiId bar = menu_create(false);
  // Set before anything else is built, as menubar_build takes a nonzero bar to mean that the build
  // has been done.
  menu_table.bar = bar;
  menu_table_add(bar, 0, "PoPoUt", "sysmenu");
  const UiId file = menu_register(bar, "&File", "nvFile");
  menu_append_item(file, CMD_OPEN, "&Open...\tCtrl+O");
  menu_append_item(file, CMD_OPEN_GRAPH, "Open Grap&h...");
  open_recent = sub(file, "Open Recent");
  fill(file, {{0, nullptr}, {CMD_SAVE, "&Save\tCtrl+S"}, {CMD_SAVE_AS, "Save &As...\tShift+Ctrl+S"},
              {CMD_SAVE_GRAPH, "Save &Graph..."}, {0, nullptr}, {CMD_VIEW, "&View..."},
              {CMD_DO, "&Do..."}, {CMD_FILENAME, "&Filename..."}, {0, nullptr}});
  log_menu = sub(file, "&Log");
  fill(log_menu, {{CMD_LOG_BEGIN, "&Begin..."}, {0, nullptr}, {CMD_LOG_CLOSE, "&Close"},
                  {CMD_LOG_SUSPEND, "&Suspend"}, {CMD_LOG_RESUME, "&Resume"}, {0, nullptr},
                  {CMD_LOG_VIEW, "&View..."}, {CMD_LOG_TRANSLATE, "&Translate..."}});
  menu_append_sep(file);
  menu_register(file, "&Import", "nvImport");
  menu_register(file, "&Export", "nvExport");
  menu_append_sep(file);
  print_menu = sub(file, "&Print");
  fill(file, {{0, nullptr}, {173, "Example Datasets..."}, {0, nullptr}, {CMD_EXIT, "E&xit\tAlt+F4"}});

  const UiId edit = menu_register(bar, "&Edit", "nvEdit");
  fill(edit, {{146, "&Copy\tCtrl+C"}, {131, "&Copy Table\tShift+Ctrl+C"},
              {171, "Copy Table as &HTML\tShift+Ctrl+Alt+C"}, {163, "Copy as P&icture"},
              {147, "&Paste\tCtrl+V"}, {133, "&Table Copy Options..."}, {0, nullptr}});
  // The copy and paste items start gray; their real states are worked out each time the Edit menu
  // opens.
  for (int id : {146, 131, 171, 163, 147}) menu_enable_id(edit, id, false);
  // Preferences lands at position 7 of the Edit menu, after six commands and a separator.
  // menubar_enable switches it by that number, so an item added above it shifts the position.
  const UiId prefs = menu_register(edit, "Pre&ferences", "nvPrefs");
  fill(prefs, {{CMD_PREFS_GENERAL, "G&eneral Preferences..."},
               {CMD_PREFS_GRAPH, "&Graph Preferences..."}, {0, nullptr}});
  manage_menu = sub(prefs, "&Manage Preferences");
  load_menu = sub(manage_menu, "&Load Preferences");
  // Three fixed entries stand here, one in Save and none in Delete. refill_prefs passes these
  // counts as the number of items to keep, so a new fixed entry needs its count raised or the next
  // refill deletes it.
  fill(load_menu, {{CMD_FACTORY, "&Factory Settings"}, {189, "&Maximized Window Settings"},
                   {190, "&Compact Window Settings"}});
  save_menu = sub(manage_menu, "&Save Preferences");
  menu_append_item(save_menu, 6999, "&New Preferences Set...");
  delete_menu = sub(manage_menu, "&Delete Preferences");
  fill(prefs, {{0, nullptr}, {CMD_ASSOC, "Restore File &Associations"}});

  menu_register(bar, "&Data", "nvData");
  menu_register(bar, "&Graphics", "nvGraphics");
  menu_register(bar, "&Statistics", "nvStatistics");
  // The three submenus take positions 0 to 2, which menu_on_popup uses to gray those that are
  // still empty.
  const UiId user = menu_register(bar, "&User", "nvUser");
  menu_register(user, "&Data", "nvUserData");
  menu_register(user, "&Graphics", "nvUserGraphics");
  menu_register(user, "&Statistics", "nvUserStatistics");

  // Positions in this menu matter to menubar_enable: Results 0, Graph 1, Viewer 2, Command 3,
  // Review 4, Variables 5, Data Editor 6, Do-file Editor 7.
  const UiId window = menu_register(bar, "&Window", "nvWindow");
  menu_append_item(window, 151, "&Results\tCtrl+1");
  graph_menu = sub(window, "&Graph");
  fill(graph_menu, {{152, "&Top Graph\tCtrl+2"}, {0, nullptr}, {188, "&Close All Graphs"}});
  menu_enable_id(graph_menu, 152, false);
  menu_enable_id(graph_menu, 188, false);
  viewer_menu = sub(window, "&Viewer");
  // Item, separator, last item is the shape menu_window_item_set and menu_window_item_remove count
  // on; they recognise a submenu without windows by its three items.
  fill(viewer_menu, {{CMD_NEW_VIEWER, "&New Viewer\tCtrl+3"}, {0, nullptr}, {187, "&Close All Viewers"}});
  menu_enable_id(viewer_menu, 187, false);
  fill(window, {{CMD_COMMAND, "&Command\tCtrl+4"}, {CMD_REVIEW, "R&eview\tCtrl+5"},
                {CMD_VARIABLES, "&Variables\tCtrl+6"}, {CMD_DATA_EDITOR, "Data &Editor\tCtrl+7"}});
  doedit_menu = sub(window, "&Do-file Editor");
  menu_append_item(doedit_menu, 85, "&New Do-file\tCtrl+8");

  const UiId help = menu_register(bar, "&Help", "nvHelp");
  fill(help, {{120, "&Contents"}, {121, "&Search..."}, {122, "Nuvra C&ommand..."},
              {123, "What's &New?"}, {0, nullptr}, {132, "N&ews"}, {124, "Official &Updates"},
              {125, "PQ and User-written &Programs"}});
  web_menu = sub(help, "Nuvra &Web Site");
  fill(web_menu, {{126, "&Main Web Site"}, {127, "User &Support"}, {128, "&Frequently Asked Questions"}});
  fill(help, {{0, nullptr}, {CMD_ABOUT, "&About Nuvra"}});

  // The follower already in place is kept so that it still hears of changes. The test stops
  // recent_changed from being stored as its own follower, which would make it call itself without
  // end.
  if (recent_datasets.changed != recent_changed) recent_follower = recent_datasets.changed;
  recent_datasets.changed = recent_changed;
  recent_fillmenu(recent_datasets, "Recent_Files");
  // Fills Open Recent directly, so the submenu is right whether or not loading the list reported a
  // change.
  recent_changed(recent_datasets);
  menu_table.mark = menu_table_count();
}

void set_enabled(UiId menu, int id, bool on) { menu_enable_id(menu, id, on); }

// Replaces everything from position first_keep on with the current preference sets. The limit of
// 50 keeps the id ranges apart: with base 7000 the last id is 7049, and 7050 already belongs to
// Save. The separator lies behind the kept items, so the next refill removes it with the sets.
void fill_sets(UiId menu, int first_keep, int base, bool separator) {
  menu_delete_from(menu, first_keep);
  const std::vector<std::string> sets =
      menu_hooks.pref_sets ? menu_hooks.pref_sets() : std::vector<std::string>();
  if (!sets.empty() && separator) menu_append_sep(menu);
  for (size_t i = 0; i < sets.size() && i < 50; ++i)
    menu_append_item(menu, base + (int)i, sets[i]);
}

void refill_prefs() {
  fill_sets(load_menu, 3, 7000, true);
  fill_sets(save_menu, 1, 7050, true);
  fill_sets(delete_menu, 0, 7100, false);
  const bool any = menu_hooks.pref_sets && !menu_hooks.pref_sets().empty();
  // Position 2 of Manage Preferences is the Delete submenu, which is grayed while there is no set
  // to delete.
  if (MenuNode *n = menu_node(manage_menu)) n->items[2].enabled = any;
  menu_notify(manage_menu);
}

}  // namespace

void menubar_build() {
  // The nonzero bar id guards against a second build, which would register the tags again;
  // attaching is repeated on every call.
  if (!menu_table.bar) build();
  menu_attach_bar();
}

void menus_build() {
  menubar_build();
  (void)menufile_load();
  // Moves the mark set by build() past the entries the definition file added.
  menu_table.mark = menu_table_count();
}

void menubar_enable(bool on) {
  // Recorded before the bar is looked up, so menubar_enabled() gives the last request even when
  // there is no bar yet.
  menubar_on = on;
  const UiId bar = menu_table.bar;
  MenuNode *n = menu_node(bar);
  if (!n) return;
  const bool editing = hook(menu_hooks.graph_editing);
  for (MenuItem &top : n->items) {
    if (!top.submenu) {
      if (top.id) top.enabled = on;
      continue;
    }
    // The Edit menu itself stays open to the user; only Preferences inside it is switched.
    if (top.submenu == menu_by_tag("nvEdit")) {
      if (MenuNode *e = menu_node(top.submenu); e && e->items.size() > 7) e->items[7].enabled = on;
      menu_notify(top.submenu);
    } else if (top.submenu == menu_by_tag("nvWindow")) {
      MenuNode *w = menu_node(top.submenu);
      // With a graph in the Graph Editor the positions are Command, Review, Variables and Data
      // Editor; otherwise Graph, Command, Review and Variables. Results is in neither list, so it
      // is left alone.
      const std::initializer_list<int> edit_pos = {3, 4, 5, 6}, plain_pos = {1, 3, 4, 5};
      for (int p : editing ? edit_pos : plain_pos)
        if (w && p < (int)w->items.size()) w->items[p].enabled = on;
      menu_notify(top.submenu);
    } else if (top.submenu != menu_by_tag("nvHelp")) {
      top.enabled = on;
    }
  }
  menu_notify(bar);
}

bool menubar_enabled() { return menubar_on; }

void menu_enable_all_but_exit(UiId menu, bool on) {
  MenuNode *n = menu_node(menu);
  if (!n) return;
  // A submenu is switched whatever id it carries; the id is compared only for plain items.
  for (MenuItem &it : n->items)
    if (it.submenu || it.id != CMD_EXIT) it.enabled = on;
  menu_notify(menu);
}

void menu_delete_from(UiId menu, int first) {
  const int count = menu_item_count(menu);
  if (first < 0 || first > count) first = 0;
  // Runs from the end backwards, since each removal moves the later items down and a forward loop
  // would skip some.
  for (int p = count - 1; p >= first; --p) menu_remove_at(menu, p);
}

void menu_doedit_add(UiId menu, UiId window, const std::string &title) {
  MenuNode *n = menu_node(menu);
  if (!n) return;
  // A single item means only New Do-file is there, so the first window also brings the separator.
  if (n->items.size() == 1) menu_append_sep(menu);
  // Entries run from the first id to the last; the counter starts again
  // with each refill, so ids never reach the Viewers' range.
  if (doedit_next > DOEDIT_LAST_ID) return;
  MenuItem it;
  it.id = doedit_next++;
  it.text = title.substr(0, 497);
  // The window travels with the item; menu_doedit_window reads it back when the id is chosen.
  it.data = window;
  n->items.push_back(it);
  menu_notify(menu);
}

void menu_doedit_remove(UiId menu, const std::string &title) {
  MenuNode *n = menu_node(menu);
  if (!n) return;
  // Three items are New Do-file, the separator and one last entry, so entry and separator go
  // together. Position 2 goes first, while position 1 still is the separator.
  if (n->items.size() == 3) {
    menu_remove_at(menu, 2);
    menu_remove_at(menu, 1);
    return;
  }
  // Both titles are cut to 497 characters because menu_doedit_add stored them so; a longer title
  // would otherwise never match. The first match is removed and the search ends.
  for (int p = 2; p < (int)n->items.size(); ++p)
    if (n->items[p].text.substr(0, 497) == title.substr(0, 497)) {
      menu_remove_at(menu, p);
      return;
    }
}

void menu_window_item_set(UiId menu, int id, const std::string &title, std::initializer_list<int> follow) {
  MenuNode *node = menu_node(menu);
  if (!node || id <= 0) return;
  if (MenuItem *item = menu_find_id(menu, id)) {
    item->text = title;
  } else {
    // First window: New, separator, Close All gains a second separator before Close All, which
    // makes four items.
    if (node->items.size() == 3) {
      MenuItem sep;
      sep.separator = true;
      node->items.insert(node->items.end() - 1, sep);
    }
    MenuItem item_new;
    item_new.id = id;
    item_new.text = title;
    // Two places before the end lies just ahead of the second separator, so windows are listed in
    // the order they arrive: the first gives five items, the next six.
    node->items.insert(node->items.end() - 2, item_new);
    for (int f : follow) menu_enable_id(menu, f, true);
  }
  menu_notify(menu);
}

void menu_window_item_remove(UiId menu, int id, std::initializer_list<int> follow) {
  MenuNode *node = menu_node(menu);
  if (!node || id <= 0) return;
  auto it = std::find_if(node->items.begin(), node->items.end(),
                         [&](const MenuItem &i) { return i.id == id && !i.submenu && !i.separator; });
  if (it == node->items.end()) return;
  node->items.erase(it);
  // Four items left means no window remains and two separators stand side by side; one goes, which
  // restores the three-item shape the next insertion tests for.
  if (node->items.size() == 4) node->items.erase(node->items.begin() + 1);
  if (node->items.size() == 3)
    for (int f : follow) menu_enable_id(menu, f, false);
  menu_notify(menu);
}

// Drops all but New Do-file and numbers the windows afresh from DOEDIT_FIRST_ID. An entry's id
// therefore holds only until the next rebuild and must not be kept.
void menu_doedit_rebuild() {
  menu_delete_from(doedit_menu, 1);
  doedit_next = DOEDIT_FIRST_ID;
  if (!menu_hooks.doedit_windows) return;
  for (const auto &[w, title] : menu_hooks.doedit_windows()) menu_doedit_add(doedit_menu, w, title);
}

UiId menubar_submenu(int which) {
  switch (which) {
    case MENU_SUB_RECENT: return open_recent;
    case MENU_SUB_PRINT: return print_menu;
    case MENU_SUB_GRAPH: return graph_menu;
    case MENU_SUB_VIEWER: return viewer_menu;
    case MENU_SUB_DOEDIT: return doedit_menu;
    default: return 0;
  }
}

std::string menu_pref_set_text(int id) {
  // The id range picks the submenu: 7049 is looked up in Load, 7050 in Save, 7100 in Delete. The
  // name comes from the item as last filled, cut to 32 characters.
  const UiId menu = id < 7050 ? load_menu : id < 7100 ? save_menu : delete_menu;
  if (const MenuNode *n = menu_node(menu))
    for (const MenuItem &it : n->items)
      if (!it.separator && !it.submenu && it.id == id) return it.text.substr(0, 32);
  return "";
}

UiId menu_doedit_window(int id) {
  const MenuNode *n = menu_node(doedit_menu);
  if (!n) return 0;
  for (const MenuItem &it : n->items)
    if (!it.separator && !it.submenu && it.id == id) return it.data;
  return 0;
}

void menu_on_popup(UiId menu) {
  if (!menu) return;
  const bool is_modal = modal();
  const bool is_busy = busy();
  if (menu == menu_by_tag("nvFile")) {
    // Sets the whole menu first, leaving Exit alone; the lines below then override single items,
    // so they have to come after it.
    menu_enable_all_but_exit(menu, !is_modal);
    set_enabled(menu, CMD_SAVE_GRAPH, hook(menu_hooks.graph_shown));
    for (int id : {CMD_OPEN, CMD_VIEW, CMD_FILENAME, CMD_DO}) set_enabled(menu, id, !is_modal);
    // Saving data needs at least one variable in memory, besides no modal state.
    const bool vars = var_table.count > 0;
    set_enabled(menu, CMD_SAVE, vars && !is_modal);
    set_enabled(menu, CMD_SAVE_AS, vars && !is_modal);
  } else if (menu == print_menu) {
    gui_fill_print_menu(menu);
  } else if (menu == doedit_menu) {
    menu_doedit_rebuild();
  } else if (menu == log_menu) {
    // Begin needs no log (0), Suspend a running one (1), Resume a suspended one (2), and Close
    // either of the last two. While busy all six items are gray.
    const int log = menu_hooks.log_state ? menu_hooks.log_state() : 0;
    set_enabled(menu, CMD_LOG_BEGIN, log == 0 && !is_busy);
    set_enabled(menu, CMD_LOG_CLOSE, log != 0 && !is_busy);
    set_enabled(menu, CMD_LOG_SUSPEND, log == 1 && !is_busy);
    set_enabled(menu, CMD_LOG_RESUME, log == 2 && !is_busy);
    set_enabled(menu, CMD_LOG_VIEW, !is_busy);
    set_enabled(menu, CMD_LOG_TRANSLATE, !is_busy);
  } else if (menu == menu_by_tag("nvEdit")) {
    // An earlier opening may have changed the Paste text to the Command window wording, so the
    // texts and the gray Paste are restored before the cases below.
    menu_set_text_id(menu, 146, "&Copy\tCtrl+C");
    menu_set_text_id(menu, 147, "&Paste\tCtrl+V");
    set_enabled(menu, 147, false);
    const bool sel = hook(menu_hooks.results_selection);
    for (int id : {146, 131, 171, 163}) set_enabled(menu, id, sel);
    // The Data Editor, while it holds the main window, answers for its
    // grid; else the window with the focus adjusts Copy and Paste for
    // itself: the Command window by its selection, else the Results window
    // offers to paste into the Command window.
    std::string clip;
    const bool text = ui().clipboard_get_text && ui().clipboard_get_text(&clip) && !clip.empty();
    if (hook(menu_hooks.dataeditor_open) && menu_hooks.dataeditor_edit_states) {
      bool copy = false, paste = false;
      menu_hooks.dataeditor_edit_states(&copy, &paste);
      set_enabled(menu, 146, copy);
      set_enabled(menu, 147, paste);
    } else if (cmdwin_focused()) {
      // Only ever turns Copy on: without a selection in the Command window, the state taken from
      // the Results selection stands.
      if (cmdwin_has_selection()) set_enabled(menu, 146, true);
      set_enabled(menu, 147, text);
    } else if (text) {
      set_enabled(menu, 147, true);
      menu_set_text_id(menu, 147, "&Paste Text in Command Window\tCtrl+V");
    }
  } else if (menu == manage_menu || menu == load_menu || menu == save_menu || menu == delete_menu) {
    refill_prefs();
  } else if (menu == menu_by_tag("nvWindow")) {
    menu_set_text_id(menu, CMD_DATA_EDITOR,
                     hook(menu_hooks.dataeditor_open) && hook(menu_hooks.dataeditor_browse)
                         ? "Data &Browser\tCtrl+7"
                         : "D&ata Editor\tCtrl+7");
    const bool editing = hook(menu_hooks.graph_editing);
    for (int id : {CMD_COMMAND, CMD_REVIEW, CMD_VARIABLES})
      set_enabled(menu, id, editing ? false : !is_modal);
    set_enabled(menu, CMD_DATA_EDITOR, !editing);
    set_enabled(menu, 151, true);
  } else if (menu == menu_by_tag("nvUser")) {
    // Grays each of the three user submenus until something has been added to it.
    if (MenuNode *n = menu_node(menu))
      for (int p = 0; p < 3 && p < (int)n->items.size(); ++p)
        n->items[p].enabled = menu_item_count(n->items[p].submenu) > 0;
  } else if (menu == menu_by_tag("nvHelp")) {
    const bool off = hook(menu_hooks.graph_editing) || is_modal;
    set_enabled(menu, 132, !off);
    set_enabled(menu, 124, !off);
  }
  menu_notify(menu);
}
