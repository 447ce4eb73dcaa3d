// The menu table's entries in use.
#include "w/menutable.h"

int menu_table_count = 0;

void menu_table_clear() { menu_table_count = 0; }
