// State of the `by` prefix, read engine-wide: which group pass a built-in
// command runs in, and whether a recall loop runs.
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
