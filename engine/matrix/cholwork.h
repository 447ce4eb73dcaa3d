// Kernels of the multivariate tests on matsize-strided work arrays: the
// Cholesky factor with compensated sums, the inverse of a lower-triangular
// factor, the sandwich Li H Li' and the quadratic forms L X L', R' Z R and
// A M A' of named matrices.
#pragma once
#include <cstdint>

struct MatrixView;

// The lower Cholesky factor of rows and columns first..last of a symmetric
// array, in place (the part above the diagonal set to 0).  A column whose
// diagonal is 0 is skipped (left 0).  506 ("matrix not positive definite")
// when a pivot's remainder does not exceed its starting diagonal times
// 1.176836507e-16 times its position in the block; 1 on Break.
[[nodiscard]] int chol_lower(double *a, int32_t first, int32_t last);
// The inverse of the lower-triangular n x n block in place; 506 for a zero
// diagonal; 1 on Break.
[[nodiscard]] int tri_lower_inverse(double *a, int32_t n);
// m = li h li' (n x n; li lower triangular, h symmetric), both triangles
// of m filled; m is neither li nor h.  1 on Break.
[[nodiscard]] int chol_sandwich(const double *li, const double *h, double *m, int32_t n);
// out = L X L' (L r x k, X k x k symmetric), r x r symmetric.
[[nodiscard]] int mat_quad_lxl(const MatrixView *l, const MatrixView *x, double *out);
// out = R' Z R (R r x q, Z r x r symmetric array), q x q symmetric.
[[nodiscard]] int mat_quad_rzr(const double *r, int32_t nr, int32_t q, const double *z, double *out);
// out = A M A' (A d x q, M q x q symmetric array), d x d symmetric.
[[nodiscard]] int mat_quad_axa(const MatrixView *a, const double *m, double *out);
