// Moving, ordering and dropping variables: their bytes are rearranged inside
// every observation record, in place, with the scratch observation N + 1 as
// the buffer, and their table entries shifted to match.
#pragma once
#include <cstdint>

#include "engine/core/datamem.h"

// A variable's table entry, as var_save_entry keeps it.
struct VarEntry {
  char name[VAR_NAME_SIZE];
  char label_name[VAR_NAME_SIZE];
  char format[VAR_FORMAT_SIZE];
  unsigned char type;
};
void var_save_entry(VarEntry *out, int v);
void var_restore_entry(int v, const VarEntry *entry);
void var_copy_entry(int to, int from);

// Moves variable from to position to (1-based); the variables between shift
// by one place, and the sort list (and, with adjust_list, the variable-list
// result) is renumbered.  False on success, true when the scratch
// observation cannot be made available.
[[nodiscard]] bool var_move(int from, int to, bool adjust_list);
// Puts the variables of the variable-list result first, in list order (a
// repeated variable counts once).  True as soon as a move fails.
[[nodiscard]] bool var_order_list();
// Moves the estimation-sample marker "(e)", when there is one, to the last
// place and returns the number of the other variables; k otherwise.
int var_hide_esample();

// Drops every variable marked 1 in the scratch observation.  The caller has
// counted the scratch observation in N and written one marker per variable
// (numeric 1 or 0, or a string starting "1" or "0"); N is lowered again.
void var_dropmarked();
// The highest variable among 1 to v whose marker differs from flag; 0 none.
int var_last_marked(int v, int flag);
// Total width of variables a to b (0 when a > b).
int32_t var_width_sum(int a, int b);
