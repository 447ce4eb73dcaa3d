// The reader of a tolerance option, name(#) with a value from 0 to .1, shared
// by the maximisation options of the likelihood estimators.
#pragma once

// Reads name(#) with the minimum abbreviation minlen.  Absent: *value =
// dflt, *given = 0, 0.  A value from 0 to 1/10: *given = 1, 0.  Any other:
// "name must be between 0 and .1" in the error class and 198.
[[nodiscard]] int ml_tolerance_option(const char *name, int minlen, double *value, bool *given,
                                      double dflt);
