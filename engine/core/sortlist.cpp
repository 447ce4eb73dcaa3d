// The sort-order list: finding a variable in it and cutting it short.
#include "engine/core/sortlist.h"

#include "engine/core/datamem.h"

int sortlist_pos(int v) {
  const int16_t *s = var_table.sort_list;
  if (!s) return -1;
  for (int i = 0; s[i]; ++i)
    if (s[i] == v) return i;
  return -1;
}

void sortlist_cut(int pos) {
  // The list holds maxvar variables and its ending 0.
  if (var_table.sort_list && pos >= 0 && pos < var_table.capacity + 1)
    var_table.sort_list[pos] = 0;
}

void sortlist_forget() {
  for (int j = 0; j < var_table.vl_count; ++j) sortlist_cut(sortlist_pos(var_table.vl_numbers[j]));
}
