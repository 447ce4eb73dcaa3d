// _regress: linear regression by least squares on the cross products of
// the estimation sample, with conventional, robust, cluster, HC2 and HC3
// variance and two-stage least squares; and _huber, the sandwich variance
// after a regression.
#pragma once
#include <cstdint>

[[nodiscard]] int regress_cmd();
[[nodiscard]] int huber_cmd();

// Solves X'X b = X'y on the first e rows of the matsize-strided xtx by a
// Cholesky factor of the matrix scaled to a unit diagonal; rows with a zero
// diagonal are skipped and give 0.  xtx is overwritten.  0 or 506 when a
// pivot is too small.
[[nodiscard]] int reg_chol_solve(double *xtx, int32_t stride, int32_t e, const double *xty,
                                 double *b);
// The same on long double cross products.
[[nodiscard]] int reg_chol_solve_ld(long double *xtx, int32_t stride, int32_t e,
                                    const long double *xty, double *b);
// The constant's row and column of the inverse V (index q) of a fit on
// centred cross products, from the inverse of the regressors first..last
// and their means: V(q,j) = -sum_h mean_h V(j,h), V(q,q) = 1/N - sum_j
// mean_j V(j,q).  mean is indexed like V.
void reg_cons_row(double *V, int32_t stride, int32_t first, int32_t last, int32_t q,
                  const double *mean, double N);
// x'Vx for the n-vector x.
double reg_leverage(const double *x, const double *V, int32_t stride, int32_t n);

struct AnovaDesign;
struct RegressSummary;

// The display of the last regression: mask (one byte per coefficient, 0
// hides, null all), beta, header, eform title (null none), plus.  After an
// anova the rows are labelled from its design (the one given, else the
// stored one).  0, 1 on Break, or the code.
[[nodiscard]] int regress_display(const uint8_t *mask, bool beta, bool header, const char *eform,
                                  bool plus, const AnovaDesign *design = nullptr);
// Posts a summary record as the last regression's results: the object
// "regress", the numbered slots, e(N), e(df_m) and e(df_r).  0 or 950.
[[nodiscard]] int regress_post_summary(const RegressSummary *r);
