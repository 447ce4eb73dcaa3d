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

// A function of numbers only that reads nothing but its arguments (not the
// generator, the by-groups, stored results or other stores), so that it may
// be computed for many observations ahead of their turn.  nargs is its
// count of arguments, -1 when the operand word gives it; n1 and n2 are its
// routine when it takes one or two and fn_call is not needed; miss_dot says
// that a missing argument gives "." without calling it.
struct FnPure {
  int nargs = 0;
  bool miss_dot = false;
  double (*n1)(double) = nullptr;
  double (*n2)(double, double) = nullptr;
};
// True, with *f filled, when op is such a function.
bool fn_pure_numeric(int op, FnPure *f);

// The adapters between the language's functions and the library's routines
// (argument order, flooring, the version rule, missing arguments), shared
// with Tovi's built-ins of the same names so that both give one number.
double fn_dofd(double x);
double fn_yw(double y, double p);
double fn_ym(double y, double p);
double fn_yq(double y, double p);
double fn_yh(double y, double p);
double fn_hms(double h, double m, double s);
double fn_Chms(double h, double m, double s);
double ev_F(double df1, double df2, double f);
double ev_Ftail(double df1, double df2, double f);
double ev_Binomial(double n, double k, double p);
double ev_binomial(double n, double k, double p);
double ev_invbinomial(double n, double k, double p);
double ev_normalden_s(double x, double s);
double ev_lnnormalden_s(double x, double s);
