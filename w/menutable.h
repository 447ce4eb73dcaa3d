// The menus the console layer keeps (every menu's items, which a back end
// shows) and the menu table: the menus and items that the built-in bar,
// the menu definition file and `window menu` enter, found by tag or name,
// with the action each item runs.  Also the `window menu` command.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "w/uibackend.h"

constexpr int MENU_TABLE_MAX = 1250;
constexpr int MENU_FIRST_ID = 200;
constexpr size_t MENU_NAME_MAX = 79;
constexpr size_t MENU_ACTION_MAX = 503;

// One position of a menu: a command item, a submenu or a separator.
struct MenuItem {
  int id = 0;
  std::string text;
  UiId submenu = 0;
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  uint32_t data = 0;  // a window the item stands for
};
struct MenuNode {
  std::vector<MenuItem> items;
  bool popup = false;  // free-standing (tracked), not cascading
};

// Menus by handle (0 none); a destroyed handle has no node.
UiId menu_create(bool popup);
void menu_destroy(UiId menu);
MenuNode *menu_node(UiId menu);
int menu_item_count(UiId menu);
void menu_append_item(UiId menu, int id, const std::string &text);
void menu_append_sub(UiId menu, UiId sub, const std::string &text);
void menu_append_sep(UiId menu);
void menu_remove_at(UiId menu, int pos);
// The item of the id in the menu or its submenus, null when none.
MenuItem *menu_find_id(UiId menu, int id);
void menu_enable_id(UiId menu, int id, bool on);
void menu_set_text_id(UiId menu, int id, const char *text);
// Tells the back end that the menu's items changed.
void menu_notify(UiId menu);
// Forgets every menu (the bootstrap, and tests).
void menu_model_clear();

// `MenuEntry`: handle (a menu's own, or the menu holding an item), command
// id, action (an item's, or "PoPoUt"/"PoPuP" for a menu), name (a menu's
// tag, an item's text).
struct MenuEntry {
  UiId handle = 0;
  int id = 0;
  std::string action, name;
};
struct MenuTable {
  std::vector<MenuEntry> entries;  // at most MENU_TABLE_MAX
  int mark = 0;
  UiId bar = 0;  // the built-in menu bar, 0 until built
};
extern MenuTable menu_table;

// Entries in use.
int menu_table_count();
// Empties the table and the menus (the bootstrap, before any is built).
void menu_table_clear();
// Appends an entry; false when the table is full.
bool menu_table_add(UiId handle, int id, const std::string &action, const std::string &name);
// The last entry of the (cleaned) name, -1 when none.
int menu_find_name(const std::string &name);
// The handle of the entry with the tag, 0 when none.
UiId menu_by_tag(const char *tag);

// Building, for the menu file: a submenu (at the top level one of the six
// built-in menus that the file fills, none for any other tag), and an item
// (both texts null: a separator).  menu_additem returns true on failure.
UiId menu_addmenu(const char *text, const char *tag, UiId parent);
bool menu_additem(const char *text, const char *action, UiId parent);

std::string menu_strip(const std::string &text, bool keep_access_marks);
UiId menu_redirect_builtin(const std::string &name, UiId handle);
bool menu_is_builtin_tag(const std::string &name);
void menu_check_toggle(int index, const std::string &action);
// The action of the item with the id (200 and on), null when none.
const char *menu_action(int id);
// The id an appended item's action maps to, 0 when none.
int menu_mapped_id(const std::string &action);

// `window menu` and `wmenu`; `sysmenu`.
[[nodiscard]] int wmenu_cmd();
[[nodiscard]] int sysmenu_cmd();
// Attaches the built-in bar to the main window again.
void menu_attach_bar();
