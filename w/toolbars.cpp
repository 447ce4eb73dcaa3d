// The toolbars' tables and their drop-down lists, built from the window
// menus each time a list opens, and the print targets that the Print
// button's list and the File menu's Print submenu share.
#include "w/toolbars.h"

#include <map>

#include "w/menubar.h"
#include "w/menutable.h"

namespace {

// The object toolbar's resource of each object kind 1 to 28.
constexpr int OBJECT_RESOURCES[] = {208, 216, 209, 223, 222, 232, 210, 204, 211, 217,
                                    246, 228, 233, 227, 229, 224, 226, 231, 230, 240,
                                    241, 242, 243, 244, 248, 245, 247, 225};

// Built on the first call and shared by toolbar_resource and toolbar_resource_register, so a
// registration made while other statics are still being initialised finds the two fixed entries in
// place.
std::map<int, std::vector<int>> &resources() {
  static std::map<int, std::vector<int>> r = {
      {128, std::vector<int>(std::begin(MAIN_TOOLBAR_IDS), std::end(MAIN_TOOLBAR_IDS))},
      {212, {32918}},
  };
  return r;
}

// The items of a window submenu from first to the position count - back.
std::vector<const MenuItem *> items_between(UiId menu, int first, int back) {
  std::vector<const MenuItem *> out;
  const MenuNode *n = menu_node(menu);
  if (!n) return out;
  // The last position taken, inclusive. With 7 items, first 2 and back 3 it is 4, so positions 2,
  // 3 and 4 are looked at; a menu of 2 items gives -1 and the loop does not run.
  const int last = (int)n->items.size() - back;
  for (int p = first; p <= last && p < (int)n->items.size(); ++p)
    if (!n->items[p].separator && !n->items[p].submenu) out.push_back(&n->items[p]);
  return out;
}

DropItem item_of(const MenuItem &it) {
  DropItem d;
  d.id = it.id;
  d.text = it.text;
  d.window = it.data;
  return d;
}

}  // namespace

// Positions count from 0 in MAIN_TOOLBAR_IDS, so the groups begin before buttons 79, 85 and 88.
bool toolbar_group_begins(int position) { return position == 3 || position == 6 || position == 9; }

bool toolbar_has_dropdown(int id) {
  return id == 150 || id == 160 || id == 80 || id == 83 || id == 85;
}

bool toolbar_resource(int resource, std::vector<int> *buttons) {
  const auto it = resources().find(resource);
  // An unknown resource leaves *buttons as it was.
  if (it == resources().end()) return false;
  *buttons = it->second;
  return true;
}

void toolbar_resource_register(int resource, const std::vector<int> &buttons) {
  // A second registration of the same resource replaces its buttons, those of 128 and 212
  // included.
  resources()[resource] = buttons;
}

int toolbar_object_resource(int kind) {
  // Kinds count from 1 and the table from 0: kind 1 gives 208, kind 28 gives 225, and 0 or 29
  // gives 212.
  return kind >= 1 && kind <= 28 ? OBJECT_RESOURCES[kind - 1] : 212;
}

std::vector<DropItem> toolbar_dropdown(int id) {
  std::vector<DropItem> out;
  switch (id) {
    case 160:
      for (const MenuItem *it : items_between(menubar_submenu(MENU_SUB_RECENT), 0, 1))
        out.push_back(item_of(*it));
      break;
    case 80:
    case 83: {
      const UiId menu = menubar_submenu(id == 80 ? MENU_SUB_VIEWER : MENU_SUB_GRAPH);
      for (const MenuItem *it : items_between(menu, 2, 3)) out.push_back(item_of(*it));
      // The closing item is added only under at least one window, so an empty submenu still ends
      // as the lone "none" below.
      if (!out.empty()) {
        DropItem close;
        close.id = id == 80 ? 187 : 188;
        close.text = id == 80 ? "Close All Viewers" : "&Close All Graphs";
        close.group = true;
        out.push_back(close);
      }
      break;
    }
    case 85:
      // The submenu is refreshed before it is read, since items_between hands out pointers into
      // the menu's own items.
      menu_doedit_rebuild();
      for (const MenuItem *it : items_between(menubar_submenu(MENU_SUB_DOEDIT), 2, 1))
        out.push_back(item_of(*it));
      break;
    default:
      break;
  }
  if (out.empty()) {
    // Its id stays 0, which is how dropdown_is_empty knows it from a real item.
    DropItem none;
    none.text = "none";
    none.enabled = false;
    out.push_back(none);
  }
  return out;
}

std::vector<PrintTarget> print_targets(const std::string &results_title,
                                       const std::vector<ViewerPaneInfo> &viewers) {
  std::vector<PrintTarget> out;
  auto add = [&](int source, int kind, UiId window, const std::string &caption) {
    PrintTarget t;
    t.source_id = source;
    // Numbered by the place in the list: with two Viewers, Results is 6000, the Viewers 6001 and
    // 6002, and the first graph 6003.
    t.command_id = PRINT_FIRST_ID + (int)out.size();
    t.kind = kind;
    t.window = window;
    t.caption = caption.substr(0, 255);
    out.push_back(t);
  };
  add(0, PRINT_RESULTS, 0, results_title);
  for (const ViewerPaneInfo &v : viewers) add(0, PRINT_VIEWER, v.window, v.title);
  for (const MenuItem *it : items_between(menubar_submenu(MENU_SUB_GRAPH), 2, 3))
    add(it->id, PRINT_GRAPH, it->data, it->text);
  menu_doedit_rebuild();
  for (const MenuItem *it : items_between(menubar_submenu(MENU_SUB_DOEDIT), 2, 1))
    add(it->id, PRINT_DOEDIT, it->data, it->text);
  return out;
}

void print_menu_fill(UiId menu, const std::vector<PrintTarget> &targets) {
  MenuNode *n = menu_node(menu);
  if (!n) return;
  // Emptied first, so that filling the menu again replaces the old targets.
  n->items.clear();
  for (const PrintTarget &t : targets) {
    MenuItem it;
    it.id = t.command_id;
    it.text = t.caption;
    it.data = t.window;
    n->items.push_back(it);
  }
  menu_notify(menu);
}
