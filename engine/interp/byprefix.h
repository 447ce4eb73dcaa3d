// The `by` and `bysort` prefixes, and their state read engine-wide: which
// group pass a built-in command runs in, and whether a recall loop runs.
#pragma once
#include <cstdint>
#include <vector>

// What a program learns of the by-loop that runs it: its group, the group's
// first and last observation, the kind of loop (0 none, 1 onecall, 2
// recall, 3 recall without headers) and whether this is the last call.
struct ProgramByState {
  int32_t group = 1;
  int32_t first = 1, last = 1;
  uint8_t kind = 0;
  uint8_t lastcall = 1;
};

struct ByState {
  int32_t pass = 0;             // 0 not under by, 1 first group, 2 later groups
  int32_t nvars = 0;            // by-variables and their numbers
  int16_t vars[100] = {};
  unsigned char last_group = 0; // set while the last group runs
  int32_t depth = 0;            // nesting of by prefixes that run programs
  unsigned char loading = 0;    // set while the prefix autoloads the command
  unsigned char recall = 0;     // set while a recall loop runs
  int32_t varcount_mark = -1;   // variable count to restore when the loop ends
  int32_t handled_last = 0;     // set by a command that ran the groups up to here
  ProgramByState prog;          // the running program's by situation
};

extern ByState by_state;
// Counts the built-in loops started, never restarting with the by state, so
// that what a loop's groups keep for each other is never taken for the
// keepings of an earlier loop (0 before the first).
extern uint32_t by_loop_serial;
// Handed to the next program that starts, then cleared (kind 0).
extern ProgramByState by_pending;

// True while a by-loop runs (a built-in pass or a recall loop).
inline bool by_running() { return by_state.pass != 0 || by_state.recall != 0; }

// What a running program learns of the by-loop it runs under: by_active 1
// when a by prefix runs it (or a built-in pass runs), else 0; for recall
// programs by_lastcall the last-call flag, by_index the group number and
// by_bound the group's first (first set) or last observation; each 1 for
// every other program.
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

// Called when a program starts, its arguments stored: sets the locals
// _byvars, _byrc0 and _byindex of the by prefix that runs it, takes the
// pending by information as the program's own and clears it, so that the
// programs it calls are not under by.  0 or the store's code.
[[nodiscard]] int by_program_locals();

// Drops variable v as `drop` does (a loop's marker, a program's index).
void by_drop_var(int v);

// True when observations i and j (1-based) lie in one by-group: j is an
// observation and every by-variable holds equal values in both (numbers
// compared as doubles, strings byte by byte).
bool by_same_group(int32_t i, int32_t j);
// The last observation of the by-group that starts at observation first
// (1 <= first <= N): the last j from first on with by_same_group(first, j).
int32_t by_group_last(int32_t first);

// The first observation of every by-group from observation first (the
// start of a group) to last (the end of one), in order, then last + 1: the
// groups by_group_last gives one after the other, found on the pool.  0, or
// 1 for a Break (then *starts is left empty).
[[nodiscard]] int by_group_starts(int32_t first, int32_t last, std::vector<int32_t> *starts);

// The header line of the group that starts at observation obs:
// "-> a = 1, b = xyz" under a rule, values by their display formats and
// value labels, trimmed.
void by_header(int32_t obs);
