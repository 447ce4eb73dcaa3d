// Complex scalar kernels: each takes complex numbers as (real, imaginary)
// pairs of doubles and delivers a pair.  A result is either wholly valid
// or has both parts missing (an operand part missing, a part not finite,
// or a point where the function is not defined).
#pragma once

void tovi_cmul(double a, double b, double c, double d, double *re, double *im);
void tovi_cdiv(double a, double b, double c, double d, double *re, double *im);
void tovi_cpow(double a, double b, double c, double d, double *re, double *im);
void tovi_cexp(double x, double y, double *re, double *im);
void tovi_clog(double x, double y, double *re, double *im);
void tovi_csqrt(double x, double y, double *re, double *im);
void tovi_csin(double x, double y, double *re, double *im);
void tovi_ccos(double x, double y, double *re, double *im);
void tovi_ctan(double x, double y, double *re, double *im);
void tovi_clngamma(double x, double y, double *re, double *im);
