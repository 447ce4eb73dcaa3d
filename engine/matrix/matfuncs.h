// The operations behind matrix expressions: constructors, operators,
// functions of one matrix, subscripts and the scalar functions of matrices.
// Operands and results are prefixed names (namespace letter, then the name);
// a result may carry the name of an operand, which is read completely first.
#pragma once
#include <cstdint>

// ---- constructors -------------------------------------------------------------
[[nodiscard]] int mat_fn_identity(const char *result, double n);
[[nodiscard]] int mat_fn_constant(const char *result, double r, double c, double z);
[[nodiscard]] int mat_fn_uniform(const char *result, double r, double c);

// ---- operators ------------------------------------------------------------------
[[nodiscard]] int mat_op_add(const char *result, const char *a, const char *b);
[[nodiscard]] int mat_op_mult(const char *result, const char *a, const char *b);
[[nodiscard]] int mat_op_scale(const char *result, const char *a, double x);
[[nodiscard]] int mat_op_transpose(const char *result, const char *a);
[[nodiscard]] int mat_op_coljoin(const char *result, const char *a, const char *b);
[[nodiscard]] int mat_op_rowjoin(const char *result, const char *a, const char *b);
[[nodiscard]] int mat_op_kron(const char *result, const char *a, const char *b);
[[nodiscard]] int mat_op_hadamard(const char *result, const char *a, const char *b);

// ---- functions of one matrix ----------------------------------------------------
[[nodiscard]] int mat_fn_vec(const char *result, const char *a);
[[nodiscard]] int mat_fn_invsym(const char *result, const char *a);
[[nodiscard]] int mat_fn_corr(const char *result, const char *a);
[[nodiscard]] int mat_fn_diag(const char *result, const char *v);
[[nodiscard]] int mat_fn_vecdiag(const char *result, const char *a);
[[nodiscard]] int mat_fn_cholesky(const char *result, const char *a);
[[nodiscard]] int mat_fn_inv(const char *result, const char *a);
[[nodiscard]] int mat_fn_sweep(const char *result, const char *a, double k);
// The posted matrix "_b", "VCE" or another posted object, as a user matrix.
[[nodiscard]] int mat_fn_get(const char *result, const char *posted);

// ---- subscripts -------------------------------------------------------------------
// Rows r1..r2 and columns c1..c2, 1-based; a missing upper bound is the last,
// a missing lower bound 1 (only with a missing upper bound).
[[nodiscard]] int mat_subscript_block(const char *result, const char *a, double r1, double r2,
                                      double c1, double c2);
// The first and last index of a row (columns false) or column name; 503
// without a stripe on that side, 111 when the name is not there.
[[nodiscard]] int mat_subscript_name(const char *a, bool columns, const char *name,
                                     int32_t *first, int32_t *last);

// ---- scalar functions (an absent matrix gives missing) ----------------------------
double matsc_trace(const char *a);
double matsc_det(const char *a);
double matsc_dim(const char *a, bool columns);
double matsc_numb(const char *a, bool columns, const char *name);
double matsc_el(const char *a, double i, double j);
double matsc_diag0cnt(const char *a);
double matsc_matmissing(const char *a);
double matsc_issym(const char *a);
double matsc_mreldif(const char *a, const char *b);

// Every stripe element named "|" of the matrix becomes r<i> or c<j>.
void bar_names_fix(const char *prefixed);

// The inverse of a square matrix by LU decomposition with scaled partial
// pivoting; the target (n x n) must exist.  504 when singular, 909 when no
// memory.
[[nodiscard]] int mat_inv_lu(const char *target, int ttype, const char *source, int stype);
