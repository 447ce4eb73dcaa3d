// Marker jitter and the generator behind it; also the fresh seeds of
// c(jitterseed) and the gdi(newjitterseed) query, drawn from a seed source
// that starts at 1001 and is never reset.
#include "graphics/core/gphjitter.h"

#include <cmath>
#include <utility>

#include "graphics/core/gdi.h"
#include "graphics/core/gph.h"

namespace {
uint32_t seed_source = 1001;
}

double gph_rand_uniform(uint32_t *state, double lo, double hi) {
  *state = gph_rand_step(*state);
  return lo + (double)*state / 2147483646.0 * (hi - lo);
}

int32_t gph_rand_int(uint32_t *state, int32_t lo, int32_t hi) {
  *state = gph_rand_step(*state);
  return lo + (int32_t)((double)*state / 2147483646.0 * (double)(hi - lo) + 0.5);
}

void gph_jitter(double *x, double *y, uint32_t *state, double xlo, double xhi, double ylo,
                double yhi, double amount) {
  if (xlo > xhi) std::swap(xlo, xhi);
  if (ylo > yhi) std::swap(ylo, yhi);
  if (!(amount > 0)) return;
  const double r = amount / 2;
  const double dx = gph_rand_uniform(state, -r, r);
  const double h = std::sqrt(std::fmax(r * r - dx * dx, 0.0));
  const double dy = gph_rand_uniform(state, -h, h);
  *x += dx;
  *y += dy;
  if (*x < xlo) *x = xlo;
  else if (*x > xhi) *x = xhi;
  if (*y < ylo) *y = ylo;
  else if (*y > yhi) *y = yhi;
}

uint32_t gph_jitter_state(double seed) { return (uint32_t)gdi_saturate(seed); }

int32_t gph_random_seed() {
  const int32_t a = gph_rand_int(&seed_source, 1000, 99999);
  const int32_t c = gph_rand_int(&seed_source, 1, 5);
  return 10 * a + 2 * c - 1;
}
