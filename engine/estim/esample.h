// The estimation sample of a command: a byte marker of the observations it
// uses, built from its range, if, variable list and weights, and the filter
// of estimators' return codes under by.
#pragma once

// The marker variable of the last mark_sample (0 none) and, when weights
// were given, the double variable that holds each observation's weight.
extern int sample_marker_var;
extern int sample_weight_var;

// Marks the sample in a scratch byte variable (use_e 0; the "(e)" marker of
// estimators is not kept here).  Observations outside the range, failing
// if, missing in an element of the variable list or in extra_a, extra_b
// (an empty string when it is a string variable) or extra_c, or with a
// missing or non-positive weight (an iweight of 0) are 0.  401 for a
// noninteger frequency weight; 2000 after "no observations" or
// "insufficient observations" when fewer than two are kept (with iweights,
// when their sum is not positive); the code of adding a variable; 1 on
// Break.
[[nodiscard]] int mark_sample(int use_e, int mode, int extra_a, int extra_b, int extra_c);

// A negative code becomes 2000; under by 2000 and 2001 become 0, so that the
// other groups go on.
[[nodiscard]] int est_rc_byok(int rc);
