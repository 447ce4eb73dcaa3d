// The bivariate standard normal probability P(X <= h, Y <= k) with
// correlation r, from a power series in two arguments and the normal
// distribution; the expression function binormal() and Tovi's computes it.
// Also the unit-circle ordinate that factor scoring passes as a function.
#pragma once

// The probability, 0 below 1e-15; missing for a missing argument or |r| > 1.
double binormal_prob(double h, double k, double r);
// The signed piece of one argument pair; missing when its series does not
// settle (and neither argument is below 1e-6).
double binormal_piece(double x, double y);
// The series for h >= 0 and 0 <= q <= 1 over 2 pi; missing when it has not
// settled after 30,000 terms.
double binormal_series(double h, double q);

// sqrt(1 - x^2) when x^2 <= 1, else 0 (a missing x gives 0).
double circle_ordinate(double x);
