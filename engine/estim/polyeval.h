// Polynomials with their coefficients stored highest power first, as the
// rational approximations of special functions keep them.
#pragma once

// coef[0] x^n + ... + coef[n] (n + 1 coefficients), by Horner's rule.
double poly_eval(double x, const double *coef, int n);
// x^n + coef[0] x^(n-1) + ... + coef[n-1]: the leading 1 is not stored.
double poly_eval_monic(double x, const double *coef, int n);
