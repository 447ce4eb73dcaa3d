// The n-point Gauss-Hermite rule (weight exp(-x^2)): Newton's method on the
// orthonormal Hermite recurrence from fixed initial guesses for the roots
// of the positive half, mirrored for the negative half.
#include <cmath>

#include "engine/core/cells.h"
#include "engine/tables/xtre.h"
#include "w/console.h"

int gh_newton(int32_t n, double *z, double *w) {
  constexpr double PI_M4 = 0.7511255444649425;  // pi^(-1/4)
  double x = *z;
  for (int it = 0; it < 20; ++it) {
    if (poll_step()) return 1;
    // The recurrence runs over degrees 0..n; only the last two are kept.
    double p1 = 0, p2 = PI_M4;
    for (int32_t j = 3; j <= n + 2; ++j) {
      const double jj = (double)(j - 2);
      const double p3 = x * std::sqrt(2 / jj) * p2 - std::sqrt((jj - 1) / jj) * p1;
      p1 = p2;
      p2 = p3;
    }
    const double pp = std::sqrt(2.0 * n) * p1;
    const double d = p2 / pp;
    x -= d;
    if (std::fabs(d) < 1e-12) {
      *z = x;
      *w = 2 / (pp * pp);
      return 0;
    }
  }
  return 801;
}

int gh_nodes() {
  const xtre_context *c = xtre_ctx;
  const int32_t n = c->n_nodes;
  if (n <= 0) return 0;
  const int32_t m = (n + 1) / 2;
  const double s = 2.0 * n + 1;
  double z = 0;
  auto abscissa = [&](int32_t i) { return data_getnum(c->node_abscissas, i); };
  for (int32_t i = 1; i <= m; ++i) {
    if (poll_inner_steps(1)) return 1;
    if (i == 1) z = std::sqrt(s) - 1.85575 * std::pow(s, -1.0 / 6);
    else if (i == 2) z -= 1.14 * std::pow((double)n, 0.426) / z;
    else if (i == 3) z = 1.86 * z - 0.86 * abscissa(1);
    else if (i == 4) z = 1.91 * z - 0.91 * abscissa(2);
    else z = 2 * z - abscissa(i - 2);
    double w = 0;
    if (int rc = gh_newton(n, &z, &w)) return rc;
    data_putnum(c->node_abscissas, i, z);
    data_putnum(c->node_weights, i, w);
  }
  for (int32_t i = m + 1; i <= n; ++i) {
    data_putnum(c->node_abscissas, i, -abscissa(n + 1 - i));
    data_putnum(c->node_weights, i, data_getnum(c->node_weights, n + 1 - i));
  }
  return 0;
}
