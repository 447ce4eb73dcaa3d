// The table of open dialogs: 500 names of at most 36 characters.
#include "dialog/dlgtable.h"

#include <cstring>

static char dlg_names[DLG_TABLE_SIZE][37];
static int dlg_open_count = 0;

int dlg_count_open() { return dlg_open_count; }

void dlg_table_clear() {
  std::memset(dlg_names, 0, sizeof dlg_names);
  dlg_open_count = 0;
}
