// The incomplete beta and gamma ratios and the special functions beneath
// them: significant-digit algorithms (the incomplete beta ratio of ACM TOMS
// 708 and the incomplete gamma ratio of TOMS 654) in IEEE double arithmetic,
// with no allocation and no state between calls.  Failures come back only
// through the error flag or the error value of the entry points.
#pragma once
#include <cstdint>

// Every series and continued fraction stops after this many steps: far more
// than any convergent case takes, so an argument that never meets its test
// ends with an error instead of hanging the engine.
constexpr int32_t SPECFUN_STEPS_MAX = 100000;

// I_x(a, b) into *w and 1 - I_x(a, b) into *w1, y being 1 - x as the caller
// computed it.  *ierr: 0 success; 1 a or b negative; 2 both 0; 3 x outside
// [0, 1]; 4 y outside [0, 1]; 5 x + y not 1; 6 x = a = 0; 7 y = b = 0;
// 8 a series did not converge within SPECFUN_STEPS_MAX.  On any error both
// results are 0.
void bratio(double a, double b, double x, double y, double *w, double *w1, int32_t *ierr);
// P(a, x) into *ans and Q(a, x) into *qans; ind 0 the most accurate, 1 six
// digits, anything else three.  *ans = 2 (and *qans untouched) for a or x
// negative, a = x = 0, an indeterminate result, or a series that did not
// converge.
void gratio(double a, double x, double *ans, double *qans, int32_t ind);

// Gamma(a) for any a; 0 where it is undefined or cannot be represented.
double gamma_fn(double a);
// x - 1 - ln x for x > 0.
double rlog(double x);

// Support routines shared by the two ratios (and tested on their own).
double spmpar(int32_t i);
int32_t ipmpar(int32_t i);
double exparg(int32_t l);
double rexp(double x);      // exp(x) - 1
double alnrel(double a);    // ln(1 + a)
double rlog1(double x);     // x - ln(1 + x)
double gam1(double a);      // 1/Gamma(a + 1) - 1 for -0.5 <= a <= 1.5
double gamln1(double a);    // ln Gamma(1 + a) for -0.2 <= a <= 1.25
double gamln(double a);     // ln Gamma(a), a > 0
double betaln(double a, double b);
double psi(double x);       // the digamma function
double erf_fn(double x);
double erfc1(int32_t ind, double x);  // erfc(x), or exp(x^2) erfc(x) for ind != 0
double bfrac(double a, double b, double x, double y, double lambda, double eps);
double basym(double a, double b, double lambda, double eps);
