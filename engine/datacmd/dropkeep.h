// Removing variables and observations: the keep and drop commands and the
// services behind them.  Observations are removed by marking them in the
// scratch variable _delete and compacting the observation map; variables by
// marking them in the scratch observation one past the last and closing
// every gap at once.
#pragma once
#include <cstdint>

struct ValueLabelSet;

// Command handlers: keep_drop_cmd(true) is keep, (false) drop.
[[nodiscard]] int keep_drop_cmd(bool keep);
[[nodiscard]] int keep_cmd();
[[nodiscard]] int drop_cmd();

// Drops the variables of the variable-list result (keep false), or keeps
// them, and "(e)" when there is one, dropping every other (keep true).  When
// no variable is left the dataset is cleared.  0, or 909 no memory for the
// markers, 1000 more variables than maxvar, or the printed code of making
// room for the scratch observation.
[[nodiscard]] int vars_keep_drop(bool keep);

// Writes variable v's marker into observation obs: 1 (or "1") to drop, 0
// (or "0") to keep.
void var_mark_scratch(int v, int32_t obs, bool drop);

// Modes of obs_keep_drop.
enum : int {
  OBS_DROP = 0,       // remove the observations of the range that satisfy if
  OBS_KEEP = 1,       // keep those, remove every other
  OBS_DROP_EQUAL = 3  // remove those of the range whose value of variable
                      // ref_var equals its value in observation ref_obs
};
// Removes observations of the command's range (the by-group under by) as
// mode says.  Under by the groups only mark, and the last group removes;
// the note "(n observations deleted)" gives the total once.  0, or the
// printed code of adding _delete.
[[nodiscard]] int obs_keep_drop(int mode, int ref_var, int32_t ref_obs);

// Removes every observation whose long variable v holds a nonzero value (the
// caller has filled it for every observation).
void obs_drop_marked(int v);

// Brings the observations marked 0 in the long variable marker to positions
// 1 to kept, in their order, by swapping map entries only.
void obs_compact(int marker, int32_t kept);

// One value-label set per variable of the variable-list result into *out
// (an array of mem_alloc the caller frees; nothing for an empty list): with
// labels the set named by the variable's value-label name, else none.  0,
// 103 for a list longer than maxvar, 909 when there is no memory.
[[nodiscard]] int vlab_for_varlist(bool labels, ValueLabelSet ***out);
