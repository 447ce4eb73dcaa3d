// Marker jitter: the small multiplicative generator whose state travels with
// a graph's jitter seed register, the jitter of one marker position, and the
// process's own seed source for fresh seeds.
#pragma once
#include <cstdint>

// One step of the generator: s * 68969 modulo 2^31.
inline uint32_t gph_rand_step(uint32_t s) {
  const uint32_t a = (s * 3433u) & 0x7FFFFFFFu;
  const uint32_t b = (s * 65536u) & 0x7FFFFFFFu;
  return (a + b) & 0x7FFFFFFFu;
}
// Steps the state, then lo + s / (2^31 - 2) * (hi - lo).
double gph_rand_uniform(uint32_t *state, double lo, double hi);
// Steps the state, then lo + the integer part of the scaled draw + 0.5.
int32_t gph_rand_int(uint32_t *state, int32_t lo, int32_t hi);
// Moves (x, y) by a random offset within the circle of radius amount / 2,
// then holds it inside the bounds (given in either order).  Amount 0 or
// below leaves the position and the state alone.
void gph_jitter(double *x, double *y, uint32_t *state, double xlo, double xhi, double ylo,
                double yhi, double amount);
// A jitter seed register as the generator's state (saturated, NaN as 0).
uint32_t gph_jitter_state(double seed);
