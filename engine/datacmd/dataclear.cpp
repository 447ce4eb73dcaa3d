// Clearing the data in memory.
#include "engine/datacmd/dataclear.h"

#include "engine/core/chars.h"
#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/macros.h"
#include "w/bridge.h"

// Puts every observation back in its own record.  The map is often in
// order already (nothing sorted it since the last clear), so each run of
// entries is compared first and written only when out of order: reading
// the map costs about half what writing it does.
static void reset_map() {
  int32_t *const map = dataset.map;
  const int32_t n = dataset.tmaxobs;
  constexpr int32_t RUN = 4096;
  for (int32_t i = 0; i < n; i += RUN) {
    const int32_t e = n - i < RUN ? n : i + RUN;
    int32_t off = 0;
    for (int32_t j = i; j < e; ++j) off |= map[j] ^ j;
    if (off)
      for (int32_t j = i; j < e; ++j) map[j] = j;
  }
  dataset.scattered = false;
}

void data_clear(bool with_labels) {
  if (with_labels) obj_delete_type(VLAB_OBJTYPE);
  char_drop_owner(nullptr);
  macro_drop("S_FN");
  macro_drop("S_FNDATE");
  recent_setpending("");
  reset_map();
  var_table.count = 0;
  dataset.N = 0;
  if (var_table.sort_list) var_table.sort_list[0] = 0;
  data_label[0] = 0;
  cmd_state.nvars_visible = 0;
  data_last_varcount = 0;
  data_change_count = 0;
  dataset.vars_changed = true;
}
