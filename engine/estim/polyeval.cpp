// Horner's rule with the running value stored as a double after each step.
#include "engine/estim/polyeval.h"

double poly_eval(double x, const double *coef, int n) {
  double r = coef[0];
  for (int i = 1; i <= n; i++) r = r * x + coef[i];
  return r;
}

double poly_eval_monic(double x, const double *coef, int n) {
  double r = x + coef[0];
  for (int i = 1; i < n; i++) r = r * x + coef[i];
  return r;
}
