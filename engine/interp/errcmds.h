// The smaller built-in commands of the interpreter: error (end with a chosen
// return code), assert (verify a condition over the data), discard (forget
// what was loaded automatically), the shell escapes, and the services that
// clear the old numbered result slots and the estimation results.
#pragma once
#include <cstdint>

// The old numbered result slots, read by the expression function _result().
constexpr int RESULT_SLOTS = 21;
extern double ret_result_slots[RESULT_SLOTS];

// Command handlers.
[[nodiscard]] int error_cmd();
[[nodiscard]] int assert_cmd();
[[nodiscard]] int discard_cmd();
[[nodiscard]] int shell_cmd();   // also "!"; "!!" runs as xshell
[[nodiscard]] int xshell_cmd();

// True when a compiled expression reads the current observation (the
// variable and subscript operations); every operand word is skipped with
// the compiler's operand counts, so none passes for an operation.
struct CompiledExpr;
bool assert_reads_obs(const CompiledExpr &rec);

// Prints the message of return code x and returns it (0 prints nothing;
// below 0, above 100,000 and missing values become 100,000).
[[nodiscard]] int error_exit(double x);
// Everything discard forgets: the autoloaded programs, the old result
// slots and what the neighbouring stores keep loaded.
void discard_all();
// Drops every autoloaded program that is not running and no class member.
void prog_discard_ado();
// Clears r() and sets the numbered slots to missing.
void ret_clear_slots();
// A numeric r() result and the numbered slot (1 to 20; 0 none) that gets
// the same value.
struct SlotResult {
  const char *name;
  int slot;
  double value;
};
// Posts the results in order; rret_setnum's code (950) at the first that
// cannot be kept.
[[nodiscard]] int ret_post_slots(const SlotResult *results, int count);
// Clears the estimation results (and with drop_marker the sample marker);
// returns 1 when a Break is pending, else 950, for estimators' failure paths.
[[nodiscard]] int est_clear(bool drop_marker);
