// The command's factor-variable view of its parsed variable list: thin
// layers over the term table, so that a command reads its columns the same
// way whether or not the list held factor variables.
#pragma once
#include <cstdint>

// Set when the list has factor or interaction terms (or a command asks for
// columns through the table).
extern uint8_t cmd_fv_flag;

// 171 when the table has no levels yet; sets the flag for factor terms.
[[nodiscard]] int cmd_fv_check();
// Operated variables of the list (or of the terms) as scratch variables;
// 172 when the table is not freshly parsed.
[[nodiscard]] int cmd_fv_makevars();
// The sample and the levels of the terms; 172 below the parse.
[[nodiscard]] int cmd_fv_levels();
// The columns of the terms when the flag is set.
[[nodiscard]] int cmd_fv_build();
int cmd_varlist_ncols();
[[nodiscard]] int cmd_fv_omit(int k);
double cmd_varlist_value(int k, int32_t obs);
