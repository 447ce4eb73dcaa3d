// The numerical kernels shared by the matrix command, the matrix functions
// and the estimators: the sweep and the generalised inverse, the ridge
// inverse, products, element-wise application, small constructors, traces,
// Gram-Schmidt and the singular value decomposition.  They compute in
// matsize-strided work arrays and store their results as named matrices.
#pragma once
#include <cstdint>

// Set by mat_invsym_ridge when ridges had to be added.
extern bool ridge_applied;

// Sweeps rows and columns first..last of a work array, each pivot once:
// preferred pivots (absolute indexes, ended by -1) first, then the largest
// remaining diagonal, last_pivot (absolute, -1 none) at the final step.
// Leaves the generalised inverse, both triangles filled, dropped rows and
// columns zero.  0; 1 on Break; 909 when no memory.
[[nodiscard]] int mat_sweep(double *work, int32_t first, int32_t last, const int32_t *preferred,
                            int32_t last_pivot);
// mat_sweep of an array whose rows lie stride doubles apart (mat_sweep's
// are matsize apart).
[[nodiscard]] int mat_sweep_stride(double *work, int64_t stride, int32_t first, int32_t last,
                                   const int32_t *preferred, int32_t last_pivot);
[[nodiscard]] int mat_invsym(double *work, int32_t first, int32_t last, int32_t last_pivot);
// mat_sweep of F A F, F = diag(2^exps[i]) (exps indexed like the array,
// absolute), scaled back to the inverse of A: a block whose elements lie
// far outside the range of 1 is swept at the scale of its columns.  With
// every exponent 0 (or exps null) exactly mat_sweep.  1400 when a scaled
// back element overflows or a variance underflows.
[[nodiscard]] int mat_sweep_scaled(double *work, int32_t first, int32_t last,
                                   const int32_t *preferred, int32_t last_pivot, const int *exps);
[[nodiscard]] int mat_invsym_scaled(double *work, int32_t first, int32_t last,
                                    int32_t last_pivot, const int *exps);
// The block times 2^(exps[i] + exps[j]) element by element, and the way
// back for its inverse: 1400 when an element overflows or a variance (a
// nonzero diagonal element) underflows, a figure no double can show.
void mat_scale_block(double *work, int32_t first, int32_t last, const int *exps);
[[nodiscard]] int mat_unscale_inverse(double *work, int32_t first, int32_t last, const int *exps);
// exps[i] for i = first..last: the power of two that brings the diagonal
// element (i, i) near 1 when applied on both sides (0 for a zero diagonal).
void mat_diag_exps(const double *work, int32_t first, int32_t last, int *exps);
// Whether every element of the n x n block (row stride stride) is finite.
bool mat_finite(const double *a, int32_t n, int32_t stride);
// mat_diag_exps when some diagonal element lies below 1e-10 (where the
// tolerance floor of the sweep would drop it whatever its neighbours) or
// above 2^800, else all 0; true in the first case.  For matrices of
// variances, whose scale is that of the data.
bool mat_far_diag_exps(const double *work, int32_t first, int32_t last, int *exps);
// Whether a positive diagonal element of the block (rows stride doubles
// apart) is one mat_far_diag_exps counts as far from 1.
bool mat_diag_far(const double *work, int64_t stride, int32_t first, int32_t last);
// mat_sweep and mat_invsym of a matrix of variances: swept at the scale of
// its diagonal (mat_far_diag_exps) when that lies far from 1, else exactly
// as they are.
[[nodiscard]] int mat_sweep_far(double *work, int32_t first, int32_t last,
                                const int32_t *preferred, int32_t last_pivot);
[[nodiscard]] int mat_invsym_far(double *work, int32_t first, int32_t last, int32_t last_pivot);
[[nodiscard]] int mat_invsym_ridge(double *work, int32_t first, int32_t last, int32_t last_pivot);
[[nodiscard]] int mat_invsym_named(const char *result, const char *source);
[[nodiscard]] int mat_invsym_named_work(const char *result, const char *source, double *work);

// Products: flags bit 1 transposes A, bit 0 B, bits 2-3 the mode (0 product,
// 1 columns scaled by the row vector B, 2 rows scaled by the row vector A,
// 3 both sides scaled by B).
[[nodiscard]] int mat_mult(const char *result, const char *a, const char *b, int flags);
[[nodiscard]] int mat_mult_work(const char *result, const char *a, const char *b, int flags,
                                double *work);
[[nodiscard]] int mat_apply(const char *result, const char *source, double (*f)(double));
[[nodiscard]] int mat_apply2(const char *result, const char *a, const char *b,
                             double (*f)(double, double));
[[nodiscard]] int mat_scalar_diag(const char *name, int32_t n, double x);
[[nodiscard]] int mat_diag(const char *result, const char *vector);
[[nodiscard]] int mat_copy_ns(const char *result, int rtype, const char *source, int stype,
                              bool diag_only);
[[nodiscard]] int mat_submatrix(const char *result, int32_t rows, int32_t cols,
                                const char *source, int32_t r0, int32_t c0);
[[nodiscard]] int mat_submatrix_work(const char *result, int32_t rows, int32_t cols,
                                     const char *source, int32_t r0, int32_t c0, double *work);
double mat_trace(const char *name, int type);
// 0; q + 2 when row q of A vanishes; 9999 when the row counts differ.
int mat_orthonormalize(const char *a, const char *b);

// The singular value decomposition of "<mat1>" (m x n, m >= n): "<mat1>"
// becomes U, "<mat2>" (1 x n) the singular values, "<mat3>" V.  w holds n
// doubles.  0; 1 on Break; 430 when not converged.
[[nodiscard]] int mat_svd(double *w);
// The Golub-Reinsch decomposition A = U diag(w) V' of the row-major m x n
// a (m >= n >= 1) in place: a becomes U, w (n) the singular values, not
// sorted and never negative, v (n x n, row-major) V.  Elements far from 1
// are scaled by a power of 4 first and back after.  0; 1 on Break; 430
// when 30 passes do not bring a value to converge (nothing reported).
[[nodiscard]] int mat_svd_kernel(double *a, int32_t m, int32_t n, double *w, double *v);
[[nodiscard]] int svd_copy_input(const char *source, bool transpose);
