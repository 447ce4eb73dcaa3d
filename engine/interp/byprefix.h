// The `by` and `bysort` prefixes, and their state read engine-wide: which
// group pass a built-in command runs in, and whether a recall loop runs.
#pragma once
#include <cstdint>

struct ByState {
  int32_t pass = 0;             // 0 not under by, 1 first group, 2 later groups
  int32_t nvars = 0;            // by-variables and their numbers
  int16_t vars[100] = {};
  unsigned char last_group = 0; // set while the last group runs
  int32_t depth = 0;            // nesting of by prefixes that run programs
  unsigned char loading = 0;    // set while the prefix autoloads the command
  unsigned char recall = 0;     // set while a recall loop runs
  int32_t varcount_mark = -1;   // variable count to restore when the loop ends
};

extern ByState by_state;

// True while a by-loop runs (a built-in pass or a recall loop).
inline bool by_running() { return by_state.pass != 0 || by_state.recall != 0; }

// What a running program learns of the by-loop it runs under: by_active 1
// under `by`, else 0; by_lastcall the last-group flag, by_index the group's
// index and by_bound its first (first set) or last observation, each 1
// outside `by`.  Groups are not counted yet, so by_index and by_bound give
// their outside-by answer under `by` as well.
int by_active();
int by_lastcall();
int by_index();
int by_bound(int first);

// Handlers of `by` (no sort unless asked) and `bysort` (sort unless
// `nosort`): by varlist [, sort rc0]: command.  A byable built-in command
// runs once per group of observations with equal by-variables, its range
// set to the group.  100 without ":", 198 for a nested by or bad groups, 5
// when the data are not sorted, 190 for a command that cannot run under by.
[[nodiscard]] int by_prefix(bool sort_default);
[[nodiscard]] int by_cmd();
[[nodiscard]] int bysort_cmd();

// True when observations i and j (1-based) lie in one by-group: j is an
// observation and every by-variable holds equal values in both (numbers
// compared as doubles, strings byte by byte).
bool by_same_group(int32_t i, int32_t j);

// The header line of the group that starts at observation obs:
// "-> a = 1, b = xyz" under a rule, values by their display formats and
// value labels, trimmed.
void by_header(int32_t obs);
