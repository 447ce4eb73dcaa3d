// The open-dialog table: the instance names of the dialogs whose objects
// the system keeps, at most maxdb of them; an entry is open while its
// object has _dlg_hwnd, closed when the object exists without it.
#pragma once

constexpr int DLG_TABLE_SIZE = 500;
constexpr int DLG_TABLE_NAME = 37;  // 36 characters and the terminator

// Empties all 500 slots (start-up, discard).
void dlgtab_clear();
// Presses Cancel on every open entry, then empties the table.
void dlgtab_cancel_all();
// The number of open entries.
int dlgtab_count_open();
// The number of names in the table.
int dlgtab_count_names();
bool dlgtab_contains(const char *name);
// Enters the name; when the table is full the first closed entry (else the
// first whose object is gone) is evicted and its object dropped.  With
// neither, the stop box of dlgtab_find_closed shows and the name is not
// entered.
void dlgtab_add(const char *name);
// The slot of the first entry whose object exists and is closed; -1, after
// a stop box, when there is none.
int dlgtab_find_closed();
// Drops the object of slot i and moves the later names up.
void dlgtab_remove_at(int i);
void dlgtab_remove(const char *name);
// The name in slot i ("" for an empty slot).
const char *dlgtab_name(int i);
