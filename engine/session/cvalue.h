// The c() system values: read-only named values that describe the running
// system, looked up by name.
#pragma once

// Kinds of a value.
enum : int { CVAL_NONE = 0, CVAL_NUMBER = 1, CVAL_STRING = 2 };

// Looks name up: CVAL_NUMBER with *num, CVAL_STRING with *text (valid until
// the next lookup), or CVAL_NONE (0 and the empty text) for a name that is
// no system value.
int cvalue(const char *name, double *num, const char **text);
