// Operations on GMATs: named user matrices opened as views, on which the VAR
// standard-error commands do their algebra.  Each operation checks the
// shapes of its operands in a fixed order, prints its own message and
// returns 503 (498 for a matrix of the wrong storage kind) before writing
// anything; none allocates.
#pragma once
#include <cstdint>

#include "engine/matrix/matstore.h"

using Gmat = MatrixView;

// The message forms (all in the error class).  Shape error: the text as a
// paragraph, "does not have the correct dimensions" and the 503 message.
[[nodiscard]] int gmat_err_shape(const char *what);
// Allocation error: "{p 0 4}", what, " improperly allocated" and, when both
// dimensions differ, the expected and received shapes; then 503's message.
[[nodiscard]] int gmat_err_alloc(const char *what, int64_t er, int64_t ec, int32_t rr, int32_t rc);
// A line that ends in "\n", flushed, then 503's message.
[[nodiscard]] int gmat_err_line(const char *line);
// what " is not a vector"; 503 without the reporter's message.
[[nodiscard]] int gmat_err_notvector(const char *what);
// what " is not a GMAT"; 498 without the reporter's message.
[[nodiscard]] int gmat_err_notgmat(const char *what);

// out = A W B' through work = W B'.
[[nodiscard]] int gmat_quadform(const Gmat *A, const Gmat *W, const Gmat *B, Gmat *out, Gmat *work);
// s = a W b' through work = W b' (a and b rows).
[[nodiscard]] int gmat_quadform_scalar(const Gmat *a, const Gmat *W, const Gmat *b, double *s,
                                       Gmat *work);
// out = A (x) B, A's elements the outer blocks.
[[nodiscard]] int gmat_kron(const Gmat *A, const Gmat *B, Gmat *out);
void gmat_fill(Gmat *A, double x);
[[nodiscard]] int gmat_add(const Gmat *A, const Gmat *B, Gmat *out);
[[nodiscard]] int gmat_add_to(Gmat *A, const Gmat *B);
[[nodiscard]] int gmat_sub(const Gmat *A, const Gmat *B, Gmat *out);
[[nodiscard]] int gmat_mul(const Gmat *A, const Gmat *B, Gmat *out);
// out = A B'.
[[nodiscard]] int gmat_mul_t(const Gmat *A, const Gmat *B, Gmat *out);
// out = A times the transpose of row `row` (1-based) of B.
[[nodiscard]] int gmat_mul_row(const Gmat *A, const Gmat *B, int32_t row, Gmat *out);
// s = row `row` (1-based) of A times the column v.
[[nodiscard]] int gmat_row_dot(const Gmat *A, const Gmat *v, int32_t row, double *s);
// s = a . b for two rows of one length.
[[nodiscard]] int gmat_dot(const Gmat *a, const Gmat *b, double *s);
void gmat_scale(Gmat *A, double x);
[[nodiscard]] int gmat_scale_to(const Gmat *A, double x, Gmat *out);
