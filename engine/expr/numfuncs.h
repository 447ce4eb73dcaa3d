// The small numeric functions of the expression language (mod, reldif,
// max/min, recode, irecode, autocode, inlist, inrange, clip, chop, abs,
// sign, log10).  "Missing" means at or above "."; none of them fails.
#pragma once

double fn_abs(double x);    // "." for a missing x
double fn_sign(double x);   // -1, 0 or 1; "." for a missing x
double fn_log10(double x);  // "." for a missing x or x <= 0
// x stored into a float cell and read back: float precision, missing
// values through the float codes, "." outside the float range.
double fn_float(double x);
// x - y floor(x/y), in [0, y); "." when either is missing or y <= 0.
double fn_mod(double x, double y);
// |x - y| / (|y| + 1); "." when either is missing, except that from
// version 8 two equal arguments (two equal missing values too) give 0.
double fn_reldif(double x, double y);

// The functions of a variable number of arguments take them in the order
// written: args[0] is the first.
// The largest (want_max) or smallest nonmissing argument; "." when all are
// missing.
double fn_minmax(const double *args, int n, bool want_max);
// x = args[0] recoded to the first of args[1..n-1] at or above it (the last
// when it exceeds them all); a missing x unchanged; "." unless ascending.
double fn_recode(const double *args, int n);
// The number of args[1..n-1] below x = args[0]; "." for a missing x or when
// they are not ascending.
double fn_irecode(const double *args, int n);
// 1 when args[0] equals one of the others (missing values too), else 0.
double fn_inlist(const double *args, int n);

// x recoded to the top of its interval among n equal ones from x0 to x1.
double fn_autocode(double x, double n, double x0, double x1);
// 1 when a <= x <= b, a missing bound being no bound; 0 for a missing x.
double fn_inrange(double x, double a, double b);
// x limited to [a, b], a missing bound being no bound.
double fn_clip(double x, double a, double b);
// x rounded to an integer when it lies within eps of it.
double fn_chop(double x, double eps);
