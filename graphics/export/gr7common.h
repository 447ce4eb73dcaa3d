// What the older graph commands share: the page size options and the
// random integers of their jitter.
#pragma once
#include <cstdint>

// name(#) of the page size in inches, read into value when given; outside
// .5 to 20 (missing included) "NAME() must be between .5 and 20.0", 198.
[[nodiscard]] int gr7_opt_inches(const char *name, int minlen, double *value);
// ysize() then xsize(), over the defaults already in place.
[[nodiscard]] int gr7_opt_size(double *xsize, double *ysize);
// lo + the integer part of u × (hi - lo + 1), u from the secondary
// congruential generator (set seed0).
int32_t gr7_rand_int(int32_t lo, int32_t hi);
