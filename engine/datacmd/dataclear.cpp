// Clearing the data in memory.
#include "engine/datacmd/dataclear.h"

#include "engine/core/datamem.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdstate.h"

void data_clear(bool with_labels) {
  // Value-label sets have no drop-all yet; they are kept either way.
  (void)with_labels;
  for (int32_t i = 0; i < dataset.tmaxobs; ++i) dataset.map[i] = i;
  var_table.count = 0;
  dataset.N = 0;
  if (var_table.sort_list) var_table.sort_list[0] = 0;
  cmd_state.nvars_visible = 0;
  data_last_varcount = 0;
  data_change_count = 0;
}
