// The expression evaluator: runs a compiled expression's program for one
// observation on its numeric and string stacks and delivers a number or a
// string.  It never fails: trouble gives "." or a shorter string.
#pragma once
#include <cstdint>

#include "engine/expr/compile.h"

constexpr int EVAL_STR_SIZE = 246;  // a string slot; results keep 244 characters
constexpr int EVAL_STR_KEEP = 244;

// The numeric result of the last evaluation.
extern double expr_result;

// Where the entry points take the observation window from: the command's
// range and its current by-group (first, last each).  The command-line parse
// installs its own; without one the window is observations 1 to N.
struct EvalWindow {
  int32_t obs_first, obs_last, grp_first, grp_last;
};
using eval_window_fn = EvalWindow (*)();
extern eval_window_fn eval_window_source;

// Fills the record's window, runs the program at observation obs (from 1)
// and returns the number ("." for a result that is not finite).  For an
// expression of result kind 0.
double eval_expr_double(CompiledExpr *rec, int32_t obs);
// The same for a string expression: copies the result into buf (246 bytes)
// and returns buf.  For a numeric expression buf stays as it was.
char *eval_expr_string(CompiledExpr *rec, int32_t obs, char *buf);
// The run loop alone, on the window already in the record; a string result
// goes to out when out is not null.
void eval_expr(CompiledExpr *rec, int32_t obs, char *out);
// True when the evaluator can run the opcode (the compiler refuses the
// others as unknown functions).
bool eval_can_run(int op);
