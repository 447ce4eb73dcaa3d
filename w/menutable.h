// The menu table of the menus that the definition file and `window menu`
// add: at most 1,250 entries, each a command id 200 plus its index.
#pragma once
#include <cstdint>

constexpr int MENU_TABLE_MAX = 1250;
constexpr int MENU_FIRST_ID = 200;

// Entries in use.
extern int menu_table_count;
// Empties the table (the bootstrap, before any menu is built).
void menu_table_clear();
