// The symmetric eigen decomposition: Householder reduction to tridiagonal
// form with the accumulated transformation, the implicit QL iteration with
// shifts, and the routine that runs both on a work array or a named matrix.
#pragma once
#include <cstdint>

// Reduces the symmetric n x n matrix A (lower triangle read; stride
// matsize) to tridiagonal form: d its diagonal, e[1..n-1] its subdiagonal
// (e[0] = 0), V the orthogonal transformation.  V may be A itself.
int sym_tridiag(int32_t n, const double *A, double *d, double *e, double *V);
// Eigenvalues (d, descending) and eigenvectors (columns of Z, each with a
// non-negative sum) of the tridiagonal matrix; 1 when an eigenvalue takes
// more than 30 iterations.
int ql_implicit(int32_t n, double *d, double *e, double *Z);
// Eigenvalues of the n x n block of a work array into values, eigenvectors
// into its columns.  0; 1 not converged; 909 no memory.
[[nodiscard]] int sym_eigen(int32_t n, double *work, double *values);
// Replaces the named symmetric matrix by its eigenvectors and stores the
// eigenvalues as a row vector under values (in mat_cur_type).
[[nodiscard]] int mat_symeigen_named(const char *vectors, const char *values);
