// The Data Editor's subset view: the observations chosen by if/in kept in a
// byte marker (missing: in the view) and a long index of the view's rows,
// two variables after the user's that live as long as the session.
#include <cstring>

#include "editors/dedit.h"
#include "engine/core/cells.h"
#include "engine/core/colmoves.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"

namespace {

// Works only on the highest-numbered variable, so whatever is to be dropped must first stand last
// in the table.
void drop_last_var() { ed_cut_vars(var_table.count - 1); }

// Adds the variable in the engine's internal mode; its code.
int add_internal(const char *name, int type) {
  const bool saved = dataset.internal_add;
  dataset.internal_add = true;
  const int rc = var_add(name, type);
  dataset.internal_add = saved;
  return rc;
}

int no_observations() {
  (void)err_report(2000);
  return 2000;
}

}  // namespace

int dedit_subset_begin() {
  EditorState &s = *dedit_state();
  s.subset = 0;
  if (!obs_range.if_given && !obs_range.in_given) {
    s.rows_shown = dataset.N;
    return 0;
  }
  if (dataset.N == 0) return no_observations();
  // The long map is added before the byte marker, and the index arithmetic after the two adds
  // relies on that order: with 12 variables before, the map is 13 and the marker 14.
  s.subset = 1;
  (void)tmp_varname(s.aux_names[0]);
  (void)tmp_varname(s.aux_names[1]);
  if (int rc = add_internal(s.aux_names[0], TYPE_LONG)) {
    s.subset = 0;
    return rc;
  }
  // When the marker cannot be added, the map is already in the table and has to go again, or a
  // failed start would leave a stray variable in the data.
  if (int rc = add_internal(s.aux_names[1], TYPE_BYTE)) {
    drop_last_var();
    s.subset = 0;
    return rc;
  }
  s.map_var = var_table.count - 1;
  s.marker_var = var_table.count;
  const int32_t first = obs_range.in_given ? obs_range.first : 1;
  const int32_t last = obs_range.in_given ? obs_range.last : dataset.N;
  int32_t marked = 0;
  for (int32_t i = 1; i <= dataset.N; ++i) {
    const bool in = i >= first && i <= last && cmd_touse(i);
    // Missing marks a row as in the view and 0 as out of it: with "in 3/5" and no if, rows 3, 4
    // and 5 get missing.
    data_putnum(s.marker_var, i, in ? sys_missing : 0);
    marked += in;
  }
  // An empty view and one that covers every observation both go without the two variables, but
  // only the empty one is an error.
  if (marked == 0 || (marked == dataset.N && first <= 1 && last >= dataset.N)) {
    drop_last_var();
    drop_last_var();
    s.subset = 0;
    s.rows_shown = dataset.N;
    return marked == 0 ? no_observations() : 0;
  }
  cmd_state.nvars_visible = var_table.count;
  dedit_subset_rebuild();
  return 0;
}

void dedit_subset_rebuild() {
  EditorState *s = dedit_state();
  if (!s) return;
  if (!s->subset) {
    s->rows_shown = dataset.N;
    return;
  }
  int32_t count = 0;
  // The map is filled from the top: markers at rows 2 and 5 give map[1] = 2 and map[2] = 5. The
  // count never passes i, so the writes stay within the data; entries beyond rows_shown are
  // leftovers and must not be read.
  for (int32_t i = 1; i <= dataset.N; ++i)
    if (is_missing(data_getnum(s->marker_var, i))) data_putnum(s->map_var, ++count, i);
  s->rows_shown = count;
}

// Variable numbers shift when other variables are added, dropped or moved, so both are looked up
// again by their names.
void dedit_subset_relocate() {
  EditorState *s = dedit_state();
  if (!s || !s->subset) return;
  s->map_var = var_index(s->aux_names[0]);
  s->marker_var = var_index(s->aux_names[1]);
}

void dedit_subset_end() {
  EditorState *s = dedit_state();
  if (!s || !s->subset) return;
  dedit_subset_relocate();
  // The higher number goes first: moving and dropping it leaves the numbers below it unchanged, so
  // lo still names the right variable on the second turn.
  const int hi = s->map_var > s->marker_var ? s->map_var : s->marker_var;
  const int lo = s->map_var > s->marker_var ? s->marker_var : s->map_var;
  for (int v : {hi, lo}) {
    if (v < 1) continue;
    if (v != var_table.count && var_move(v, var_table.count, false)) continue;
    drop_last_var();
  }
  s->subset = 0;
  s->map_var = s->marker_var = 0;
}

int32_t dedit_row_obs(int32_t row) {
  const EditorState &s = *dedit_state();
  // Rows below the view's last stand for observations past the end of the data: with 100
  // observations and 10 rows shown, row 11 is 101. The sum is taken in 64 bits so that it cannot
  // overflow midway.
  if (row > s.rows_shown) return (int32_t)((int64_t)row + dataset.N - s.rows_shown);
  if (row < 1) return row;
  return (int32_t)data_getnum(s.map_var, row);
}

int32_t dedit_row_to_obs(int32_t row) {
  const EditorState *s = dedit_state();
  return s && s->subset ? dedit_row_obs(row) : row;
}
