// The sort-order list of the dataset: the variable numbers the data are
// sorted by, ended by 0.  Commands that change variables cut it before the
// first changed one.
#pragma once

// Cuts the list at the first variable of the variable-list result that it
// holds: those keys and the ones after them no longer hold.
void sortlist_forget();
// 0-based position of variable v in the list; -1 when it is not there.
int sortlist_pos(int v);
// Ends the list at pos (0 <= pos < the list's capacity; others do nothing).
void sortlist_cut(int pos);
