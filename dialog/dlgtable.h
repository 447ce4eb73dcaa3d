// The table of open dialogs.
#pragma once

constexpr int DLG_TABLE_SIZE = 500;

// The number of open dialogs.
int dlg_count_open();
// Empties the table and resets its count (start-up).
void dlg_table_clear();
