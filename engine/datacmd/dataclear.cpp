// Clearing the data in memory.
#include "engine/datacmd/dataclear.h"

#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"

void data_clear(bool with_labels) {
  if (with_labels) obj_delete_type(VLAB_OBJTYPE);
  char_drop_owner(nullptr);
  macro_drop("S_FN");
  macro_drop("S_FNDATE");
  for (int32_t i = 0; i < dataset.tmaxobs; ++i) dataset.map[i] = i;
  var_table.count = 0;
  dataset.N = 0;
  if (var_table.sort_list) var_table.sort_list[0] = 0;
  data_label[0] = 0;
  cmd_state.nvars_visible = 0;
  data_last_varcount = 0;
  data_change_count = 0;
  dataset.vars_changed = true;
}
