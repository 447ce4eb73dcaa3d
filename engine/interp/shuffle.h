// Small shared services: the private generator with which the sorts shuffle
// ties (seeded by `set sortseed`), byte-order reversal for files that store
// numbers as raw bytes, and a few numeric and display helpers.
#pragma once
#include <cstdint>

// The shuffle generator: state 1001 at start, s' = 68,969 s mod 2^31.
int32_t rand_seed_get();
void rand_seed_set(int32_t seed);
// The next draws fall in low..high.
void rand_range_set(int32_t low, int32_t high);
// Advances the state; low + trunc(state / 2,147,483,646 * width + 0.5).
int32_t rand_range_draw();
// n draws into out, the same draws and final state as n calls of
// rand_range_draw.
void rand_range_draws(int32_t *out, int64_t n);

// Reverses the n bytes at value in place (n at most 84; 1 does nothing).
void byte_swap(void *value, int n);

// "." for a missing x, else |x| times the machine epsilon (2^-52).
double math_epsilon(double x);
// x! for a whole x from 0 to 167; "." otherwise.
double math_factorial(double x);
// Blanks as wide as the display format (9 for an invalid one), in the
// shared message buffer.
const char *numfmt_blank(const char *format);
