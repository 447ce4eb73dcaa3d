// The menus of the console layer and the menu table, with the `window
// menu` command that builds user menus at run time.
#include "w/menutable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "engine/core/errors.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/mainloop.h"
#include "w/bridge.h"
#include "w/console.h"
#include "w/recent.h"

// Keeps menus in two structures that must agree. The model, menus, maps a handle to a node with
// its items and is what the front end is told about through menu_notify and menu_attach_bar. The
// flat menu_table records each added menu or item with its handle, action and name, and serves
// lookups by name and by command id. An ordinary item's id is MENU_FIRST_ID plus its table index,
// so entries are added and dropped only at the end. wmenu_cmd reads its words from the shared
// tokenizer, so its helpers must take them in the order they are typed.
MenuTable menu_table;

namespace {

std::map<UiId, MenuNode> menus;
// Handles start at 1, leaving 0 to mean no menu. They are not reused until menu_model_clear, so a
// handle to a destroyed menu finds nothing rather than another menu.
UiId next_menu = 1;

}  // namespace

UiId menu_create(bool popup) {
  const UiId id = next_menu++;
  menus[id].popup = popup;
  return id;
}

// Removes just this node. Submenu items elsewhere that point to it stay until the caller sweeps
// them, as menu_clear_to_mark and delete_menu do.
void menu_destroy(UiId menu) { menus.erase(menu); }

// The pointer stays good while other menus are added, since map nodes do not move, but ends with
// menu_destroy of this menu.
MenuNode *menu_node(UiId menu) {
  auto it = menus.find(menu);
  return it == menus.end() ? nullptr : &it->second;
}

int menu_item_count(UiId menu) {
  const MenuNode *n = menu_node(menu);
  return n ? (int)n->items.size() : 0;
}

void menu_notify(UiId menu) {
  if (ui().menu_changed) ui().menu_changed(menu);
}

namespace {

void append(UiId menu, MenuItem it) {
  MenuNode *n = menu_node(menu);
  // An unknown handle, 0 included, drops the item without an error.
  if (!n) return;
  n->items.push_back(std::move(it));
  menu_notify(menu);
}

}  // namespace

void menu_append_item(UiId menu, int id, const std::string &text) {
  MenuItem it;
  it.id = id;
  it.text = text;
  append(menu, std::move(it));
}

void menu_append_sub(UiId menu, UiId sub, const std::string &text) {
  MenuItem it;
  // The submenu is linked by handle, not copied, so one menu can hang under several parents and
  // show the same items in each.
  it.submenu = sub;
  it.text = text;
  append(menu, std::move(it));
}

void menu_append_sep(UiId menu) {
  MenuItem it;
  it.separator = true;
  append(menu, std::move(it));
}

void menu_remove_at(UiId menu, int pos) {
  MenuNode *n = menu_node(menu);
  if (!n || pos < 0 || pos >= (int)n->items.size()) return;
  n->items.erase(n->items.begin() + pos);
  menu_notify(menu);
}

// Searches depth first and returns the first match. An item that opens a submenu is searched
// through but never matched itself.
MenuItem *menu_find_id(UiId menu, int id) {
  MenuNode *n = menu_node(menu);
  if (!n) return nullptr;
  for (MenuItem &it : n->items) {
    if (it.submenu) {
      if (MenuItem *found = menu_find_id(it.submenu, id)) return found;
    } else if (!it.separator && it.id == id) {
      return &it;
    }
  }
  return nullptr;
}

void menu_enable_id(UiId menu, int id, bool on) {
  // Changes the first item with the id and sends no menu_notify.
  if (MenuItem *it = menu_find_id(menu, id)) it->enabled = on;
}

void menu_set_text_id(UiId menu, int id, const char *text) {
  if (MenuItem *it = menu_find_id(menu, id)) it->text = text;
}

void menu_model_clear() {
  menus.clear();
  // Numbering starts over, so handles kept from before the clear may later name different menus.
  next_menu = 1;
}

int menu_table_count() { return (int)menu_table.entries.size(); }

void menu_table_clear() {
  menu_table = MenuTable();
  menu_model_clear();
}

bool menu_table_add(UiId handle, int id, const std::string &action, const std::string &name) {
  // Refuses when full; callers then report failure or undo what they have made. Long actions and
  // names are cut, not refused.
  if (menu_table_count() >= MENU_TABLE_MAX) return false;
  menu_table.entries.push_back(
      {handle, id, action.substr(0, MENU_ACTION_MAX), name.substr(0, MENU_NAME_MAX)});
  return true;
}

// Drops double quotes and, unless the marks are kept, single ampersands, while a doubled one
// becomes a literal one: "&Save && Exit" gives "Save & Exit". With the marks kept, ampersands pass
// through unchanged.
std::string menu_strip(const std::string &text, bool keep_access_marks) {
  std::string out;
  for (size_t i = 0; i < text.size() && out.size() < MENU_NAME_MAX; ++i) {
    const char c = text[i];
    if (c == '"') continue;
    if (c == '&' && !keep_access_marks) {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += c;
  }
  return out;
}

int menu_find_name(const std::string &name) {
  const std::string want = menu_strip(name, false);
  // Searching from the end makes the latest entry win when a name occurs more than once.
  for (int i = menu_table_count() - 1; i >= 0; --i)
    if (menu_table.entries[i].name == want) return i;
  return -1;
}

UiId menu_by_tag(const char *tag) {
  const int i = menu_find_name(tag);
  return i < 0 ? 0 : menu_table.entries[i].handle;
}

namespace {

constexpr const char *builtin_tags[] = {"nvFile",       "nFile",    "nvEdit",   "Edit",
                                        "nvPrefs",      "Prefs",    "nvData",   "nvGraphics",
                                        "nvStatistics", "nvWindow", "Window",   "nvHelp",
                                        "nHelp",        "nvImport", "nvExport"};

// A marker entry's handle is the menu it describes; an item's handle is the menu that contains it.
// Destroying menus by handle must therefore be limited to markers.
bool is_marker(const std::string &action) { return action == "PoPoUt" || action == "PoPuP"; }

}  // namespace

bool menu_is_builtin_tag(const std::string &name) {
  for (const char *t : builtin_tags)
    if (name == t) return true;
  return false;
}

UiId menu_redirect_builtin(const std::string &name, UiId handle) {
  // User commands that name a built-in menu act on nvUser instead. For example, an item appended
  // to "nvFile" lands in nvUser, while one for "nvUserData" goes where it was asked.
  if (name == "sysmenu" || menu_is_builtin_tag(name)) return menu_by_tag("nvUser");
  return handle;
}

UiId menu_addmenu(const char *text, const char *tag, UiId parent) {
  const std::string t = tag ? tag : "";
  if (!parent) {
    // Without a parent nothing is created: the tag must be one of these, and the handle of the
    // existing menu is returned.
    for (const char *top : {"nvData", "nvGraphics", "nvStatistics", "nvUser", "nvImport", "nvExport"})
      if (t == top) return menu_by_tag(top);
    return 0;
  }
  // Checked before menu_create, so a full table leaves no menu without an entry and the add below
  // cannot fail.
  if (menu_table_count() >= MENU_TABLE_MAX) return 0;
  const UiId m = menu_create(false);
  menu_table_add(m, 0, "PoPoUt", t);
  menu_append_sub(parent, m, text ? text : "");
  return m;
}

// Returns true on failure. Null text and action together ask for a separator, which takes no table
// entry.
bool menu_additem(const char *text, const char *action, UiId parent) {
  if (!text && !action) {
    menu_append_sep(parent);
    return false;
  }
  if (!text) return true;
  // The index is read before the add, so it is the new entry's own position and the id leads back
  // to it in menu_action.
  const int index = menu_table_count();
  if (!menu_table_add(parent, MENU_FIRST_ID + index, action ? action : "", text)) return true;
  menu_append_item(parent, MENU_FIRST_ID + index, text);
  return false;
}

void menu_check_toggle(int index, const std::string &action) {
  if (index < 0 || index >= menu_table_count()) return;
  // Skips the six characters of "CHECK " and trims spaces: "CHECK  foo " gives the macro name
  // "foo".
  size_t b = action.size() > 6 ? 6 : action.size();
  size_t e = action.size();
  while (b < e && action[b] == ' ') ++b;
  while (e > b && action[e - 1] == ' ') --e;
  const std::string name = action.substr(b, e - b);
  char value[8];
  macro_get(name.c_str(), value, sizeof value);
  // The macro holds the state: "1" turns the check off and stores "0", and any other value turns
  // it on and stores "1".
  const bool on = std::strcmp(value, "1") != 0;
  const MenuEntry &en = menu_table.entries[index];
  if (MenuNode *n = menu_node(en.handle)) {
    for (MenuItem &it : n->items)
      if (!it.submenu && !it.separator && it.id == en.id) it.checked = on;
    menu_notify(en.handle);
  }
  (void)macro_set(name.c_str(), on ? "1" : "0");
}

// Reverses the id rule: MENU_FIRST_ID + 3 gives the action of entry 3, and an id outside the table
// gives null. The pointer is into the entry, so use it before the table changes.
const char *menu_action(int id) {
  const int i = id - MENU_FIRST_ID;
  if (i < 0 || i >= menu_table_count()) return nullptr;
  return menu_table.entries[i].action.c_str();
}

int menu_mapped_id(const std::string &action) {
  static const struct {
    const char *action;
    int id;
  } mapped[] = {{"XEQ savegr", 47},  {"XEQ use", 160},     {"XEQ save", 46},
                {"XEQ saveas", 161}, {"prgphdlg", 148},    {"XEQ printgr", 148},
                {"XEQ printlog", 149}, {"XEQ printview", 149}, {"XEQ exit", 141},
                {"XEQ conhelp", 59}};
  // The match is exact, case and spacing included: "XEQ save" gives 46, while "XEQ save x" gives
  // 0.
  for (const auto &m : mapped)
    if (action == m.action) return m.id;
  return 0;
}

void menu_attach_bar() {
  if (menu_table.bar && ui().menu_attach) ui().menu_attach(menu_table.bar);
}

// ---- window menu -----------------------------------------------------------------

namespace {

// The next word: a quoted one without its leading quote.
std::string word() {
  // The caller cannot tell a quoted word from a bare one, nor an empty string from the end of the
  // line; code that needs the difference calls tok_next itself.
  const char *t = tok_next(tok_chars_std);
  return t[0] == '"' ? std::string(t + 1) : std::string(t);
}

// Nothing may follow.
int at_end() {
  const char *t = tok_next(tok_chars_std);
  if (!*t) return 0;
  return err_notallowed(t[0] == '"' ? t + 1 : t);
}

int table_full() {
  char line[64];
  std::snprintf(line, sizeof line, "too many menus (limit of %d)", MENU_TABLE_MAX);
  return err_line(line, 1000);
}

int not_found(const std::string &w) { return err_name(5, w.c_str()); }

void menu_clear_to_mark() {
  for (int i = menu_table_count() - 1; i >= menu_table.mark; --i) {
    const MenuEntry &e = menu_table.entries[i];
    // The menus go before the table is cut back, because the entries hold their handles. With a
    // mark of 20 and 25 entries, 24 down to 20 are visited and 0 to 19 stay.
    if (is_marker(e.action)) menu_destroy(e.handle);
  }
  menu_table.entries.resize(menu_table.mark);
  // Submenu items whose menu is gone go with it.
  for (auto &[id, node] : menus) {
    (void)id;
    std::erase_if(node.items, [](const MenuItem &it) { return it.submenu && !menu_node(it.submenu); });
  }
  // The first three items of nvUser are kept and the rest removed. The three menus below are
  // emptied but not destroyed.
  const UiId user = menu_by_tag("nvUser");
  while (menu_item_count(user) > 3) menu_remove_at(user, 3);
  for (const char *t : {"nvUserData", "nvUserGraphics", "nvUserStatistics"}) {
    const UiId m = menu_by_tag(t);
    while (menu_item_count(m) > 0) menu_remove_at(m, 0);
  }
  // The sweep above edits the nodes directly, without notifying, so every remaining menu is
  // announced here.
  for (auto &[id, node] : menus) {
    (void)node;
    menu_notify(id);
  }
  menu_attach_bar();
}

int append_submenu() {
  const std::string parent = word();
  const int pi = menu_find_name(parent);
  if (pi < 0) return not_found(parent);
  const UiId target = menu_redirect_builtin(menu_table.entries[pi].name, menu_table.entries[pi].handle);
  const std::string sub = word();
  // Appending a built-in menu as a submenu is accepted and ignored, with return code 0.
  if (menu_is_builtin_tag(sub)) return 0;
  if (int rc = at_end()) return rc;
  const int si = menu_find_name(sub);
  if (si >= 0) {
    // A known name links the existing menu; an unknown one is created below, so a script can
    // append a submenu before defining it.
    menu_append_sub(target, menu_table.entries[si].handle, menu_table.entries[si].name);
    return 0;
  }
  const int index = menu_table_count();
  const UiId m = menu_create(false);
  // The table keeps the name without access marks for lookup, while the visible text below keeps
  // them.
  if (!menu_table_add(m, MENU_FIRST_ID + index, "PoPoUt", menu_strip(sub, false))) {
    menu_destroy(m);
    return table_full();
  }
  menu_append_sub(target, m, menu_strip(sub, true));
  return 0;
}

int append_item() {
  tok_state st;
  tok_save(&st);
  const char *t = tok_next(tok_chars_std);
  UiId target = 0;
  if (t[0] != '"' && match_abbrev(t, "sysmenu", 7)) {
    target = menu_by_tag("nvUser");
  } else {
    // Testing for sysmenu used up a word, so the tokenizer goes back and reads it again as a menu
    // name. A quoted "sysmenu" takes this path too.
    tok_restore(&st);
    const std::string parent = word();
    const int pi = menu_find_name(parent);
    if (pi < 0) return not_found(parent);
    target = menu_redirect_builtin(menu_table.entries[pi].name, menu_table.entries[pi].handle);
  }
  const std::string text = menu_strip(word(), true);
  std::string action = word();
  if (action.size() > MENU_ACTION_MAX) action.resize(MENU_ACTION_MAX);
  if (int rc = at_end()) return rc;
  const int index = menu_table_count();
  const int mapped = menu_mapped_id(action);
  // An item with a mapped action takes the built-in command's id but still gets a table entry, so
  // later entries keep index and id in step.
  const int id = mapped ? mapped : MENU_FIRST_ID + index;
  if (!menu_table_add(target, id, action, menu_strip(text, false))) return table_full();
  menu_append_item(target, id, text);
  // Must follow the append, since the toggle looks for the item in the menu to set its check mark.
  if (action.compare(0, 5, "CHECK") == 0) menu_check_toggle(index, action);
  return 0;
}

int append_separator() {
  const std::string parent = word();
  const int pi = menu_find_name(parent);
  if (pi < 0) return not_found(parent);
  const UiId target = menu_redirect_builtin(menu_table.entries[pi].name, menu_table.entries[pi].handle);
  if (int rc = at_end()) return rc;
  menu_append_sep(target);
  return 0;
}

int create_menu(bool popup) {
  const std::string name = word();
  if (int rc = at_end()) return rc;
  const int index = menu_table_count();
  const UiId m = menu_create(popup);
  // The result can be ignored because wmenu_cmd has already refused a full table. The new menu is
  // not shown until it is appended, set or tracked by name.
  menu_table_add(m, MENU_FIRST_ID + index, popup ? "PoPuP" : "PoPoUt", menu_strip(name, false));
  return 0;
}

bool is_integer(const std::string &w, int *out) {
  if (w.empty()) return false;
  size_t i = w[0] == '-' ? 1 : 0;
  // A lone "-" is not a number, and neither is a word with a leading "+".
  if (i == w.size()) return false;
  for (size_t k = i; k < w.size(); ++k)
    if (w[k] < '0' || w[k] > '9') return false;
  *out = std::atoi(w.c_str());
  return true;
}

int track() {
  const std::string name = word();
  const int i = menu_find_name(name);
  if (i < 0) return not_found(name);
  // A copy, so the handle used after gui_vars_refresh does not depend on the table staying as it
  // was.
  const MenuEntry e = menu_table.entries[i];
  if (e.action != "PoPuP") return err_line((e.name + " is not a popup menu.").c_str(), 198);
  int xy[2];
  for (int &v : xy) {
    const std::string w = word();
    if (!is_integer(w, &v)) return not_found(w);
  }
  const std::string a = word();
  int align;
  if (a == "center") align = 0;
  else if (a == "left") align = 1;
  else if (a == "right") align = 2;
  else return not_found(a);
  if (int rc = at_end()) return rc;
  gui_vars_refresh();
  if (ui().menu_track) ui().menu_track(e.handle, xy[0], xy[1], align);
  pump_pending();
  return 0;
}

int delete_menu() {
  const std::string name = word();
  const int i = menu_find_name(name);
  if (i < 0) return not_found(name);
  if (int rc = at_end()) return rc;
  // Deleting a menu also drops every entry added after it: with ten entries and a match at 6,
  // entries 6 to 9 go and 0 to 5 keep their indexes and ids.
  for (int k = menu_table_count() - 1; k >= i; --k)
    if (is_marker(menu_table.entries[k].action)) menu_destroy(menu_table.entries[k].handle);
  menu_table.entries.resize(i);
  for (auto &[id, node] : menus) {
    // Only menus that really lost an item are announced.
    if (std::erase_if(node.items, [](const MenuItem &it) {
          return it.submenu && !menu_node(it.submenu);
        }))
      menu_notify(id);
  }
  return 0;
}

int set_menu() {
  tok_state st;
  tok_save(&st);
  const char *t = tok_next(tok_chars_std);
  if (!(t[0] != '"' && match_abbrev(t, "sysmenu", 7))) {
    tok_restore(&st);
    const std::string name = word();
    const int i = menu_find_name(name);
    if (i < 0) return not_found(name);
    if (int rc = at_end()) return rc;
    const MenuEntry e = menu_table.entries[i];
    // Naming the bar itself only attaches it again, as sysmenu does. Any other menu must be a
    // PoPoUt one and is hung under nvUser first.
    if (e.handle != menu_table.bar) {
      if (e.action != "PoPoUt") return err_line((e.name + " is not a menu.").c_str(), 198);
      menu_append_sub(menu_by_tag("nvUser"), e.handle, menu_strip(e.name, true));
    }
  }
  menu_attach_bar();
  return 0;
}

}  // namespace

int wmenu_cmd() {
  if (eng_batch_mode) return err_report(8002);
  tok_state st;
  tok_save(&st);
  const std::string sub = word();
  if (match_abbrev(sub.c_str(), "add_recentfiles", 15)) return recent_files_cmd();
  if (sub == "clear") {
    if (int rc = at_end()) return rc;
    menu_clear_to_mark();
    return 0;
  }
  // Comes after clear, so a full table can still be emptied, and ahead of the commands that add
  // entries.
  if (menu_table_count() >= MENU_TABLE_MAX) return table_full();
  if (sub == "append") {
    const std::string kind = word();
    if (kind == "submenu" || kind == "popout") return append_submenu();
    if (kind == "item" || kind == "string") return append_item();
    if (match_abbrev(kind.c_str(), "separator", 3)) return append_separator();
    return err_notallowed(kind.c_str());
  }
  if (sub == "popout" || sub == "create") return create_menu(false);
  if (sub == "popup") return create_menu(true);
  if (sub == "track") return track();
  if (sub == "delete") return delete_menu();
  if (sub == "refresh") {
    if (int rc = at_end()) return rc;
    menu_attach_bar();
    return 0;
  }
  if (sub == "set") return set_menu();
  return err_notallowed(sub.c_str());
}

int sysmenu_cmd() {
  if (eng_batch_mode) return err_report(8002);
  // Attaches the current bar again without rebuilding or clearing any menu.
  menu_attach_bar();
  return 0;
}
