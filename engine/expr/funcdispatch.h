// Calling the function library from the evaluator: how each built-in
// function's opcode takes its arguments off the numeric and string stacks,
// which routine computes it, and where its result goes.
#pragma once
#include <cstdint>

#include "engine/expr/strfuncs.h"

// True when op is a built-in function that the library computes.
bool fn_can_run(int op);

// Runs function opcode op on the evaluator's stacks.  The first argument of
// each kind is on top of its stack (arguments are compiled last to first);
// operand is the argument count that follows the opcodes of a variable
// number of arguments (unused by the others).  A numeric result replaces
// the arguments on the numeric stack; a string result ends in the slot of
// the deepest string argument, or in a new slot when there is none.  ns and
// ss are the stack heights, updated.  Never fails: bad arguments give "."
// or a shorter text.
void fn_call(int op, int operand, double *num, int &ns, char (*str)[STR_SLOT_SIZE], int &ss);
