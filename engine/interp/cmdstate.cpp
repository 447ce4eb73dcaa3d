// The command parse modes and their reset values, and their save and
// restore around nested commands.
#include "engine/interp/cmdstate.h"

#include "engine/core/datamem.h"
#include "engine/core/sortlist.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/frontend.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matstore.h"
#include "engine/output/output.h"

cmd_state_rec cmd_state;
uint8_t cmd_fv_mode = 3;
const void *cmd_fv_terms = nullptr;
char cmd_using[CMD_USING_SIZE];

void cmd_reset_state() {
  const int32_t by_pass = cmd_state.by_pass;
  cmd_state = cmd_state_rec{
      .nvars_visible = var_table.count,
      .exp_kind = 0,
      .varlist_mode = 0,
      .in_mode = 0,
      .if_mode = 0,
      .tsop_mode = 3,
      .weight_mode = 3,
      .using_mode = 3,
      .exp_mode = 3,
      .by_mode = 3,
      .options_mode = 3,
      .need_varlist_or_range = 0,
      .free_text = 0,
      .skip_allowed = 0,
      .existing_vars = 1,
      .weight_types = 3,
      .out_class = 0,
      .few_obs_none = 0,
      .by_pass = by_pass,
  };
  mat_cur_type = 5;  // the posted results' type until a command sets its own
  cmd_fv_mode = 3;
  cmd_fv_terms = nullptr;
}

void cmd_reset_state_noby() {
  cmd_reset_state();
  cmd_state.by_pass = 0;
}

void cmd_state_save(cmd_state_rec *st) { *st = cmd_state; }
void cmd_state_restore(const cmd_state_rec *st) { cmd_state = *st; }

void cmd_drop_unkept_vars() {
  const int32_t keep = cmd_state.nvars_visible;
  if (keep < 0 || var_table.count <= keep) return;
  var_table.count = keep;
  const int16_t *s = var_table.sort_list;
  for (int i = 0; s && s[i]; ++i)
    if (s[i] > keep) {
      sortlist_cut(i);
      break;
    }
}
