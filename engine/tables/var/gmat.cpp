// The GMAT operations of the VAR standard-error commands: products, sums,
// Kronecker products and quadratic forms over matrix views, summing in index
// order from 0, with the shape checks and messages the commands rely on.
#include "engine/tables/var/gmat.h"

#include <cstdio>

#include "engine/core/errors.h"
#include "engine/output/output.h"

namespace {

bool same_shape(const Gmat *a, const Gmat *b) { return a->rows == b->rows && a->cols == b->cols; }
// The bounds are 64-bit so that a computed product, such as the size of a Kronecker product, is
// compared without narrowing.
bool has_shape(const Gmat *a, int64_t r, int64_t c) { return a->rows == r && a->cols == c; }

// The last column + 1 of row i that an element-wise write visits: a packed
// symmetric matrix keeps one cell for [i][j] and [j][i], which must be
// written once (twice would add or scale it twice).
int32_t row_end(const Gmat *out, int32_t i) {
  // For a 3 by 3 packed matrix rows 0, 1 and 2 visit 1, 2 and 3 columns, the lower triangle with
  // its diagonal; other kinds visit full rows.
  return out->kind == MAT_SYMMETRIC && i + 1 < out->cols ? i + 1 : out->cols;
}

}  // namespace

int gmat_err_shape(const char *what) {
  out_class = OUT_ERROR;
  out_qtag("{p 0 4}\n");
  out_text(what);
  out_qtag("\n");
  out_qtag("does not have the correct dimensions\n");
  out_qtag("{p_end}\n");
  return err_report(503);
}

int gmat_err_alloc(const char *what, int64_t er, int64_t ec, int32_t rr, int32_t rc) {
  out_class = OUT_ERROR;
  out_qtag("{p 0 4}\n");
  out_text(what);
  out_text(" improperly allocated");
  // Sizes are printed if both dimensions differ: 4 by 3 against 2 by 1 shows them, 4 by 3 against
  // 4 by 1 does not.
  if (er != rr && ec != rc) {
    char buf[96];
    out_text(":  expected");
    out_qtag("\n");
    snprintf(buf, sizeof buf, "%lld by %lld; received %d by %d", (long long)er, (long long)ec, rr,
             rc);
    out_text(buf);
  } else {
    out_qtag("\n");
  }
  out_qtag("{p_end}\n");
  return err_report(503);
}

int gmat_err_line(const char *line) {
  out_class = OUT_ERROR;
  out_qtag(line);
  out_flush();
  return err_report(503);
}

// Returns the bare code so that a caller can add a closing line first, as gmat_dot does through
// gmat_err_line.
int gmat_err_notvector(const char *what) {
  out_class = OUT_ERROR;
  out_text(what);
  out_qtag(" is not a vector\n");
  return 503;
}

int gmat_err_notgmat(const char *what) {
  out_class = OUT_ERROR;
  out_text(what);
  out_qtag(" is not a GMAT\n");
  return 498;
}

// A and B must both be n by c, with W c by c. work and out have to be storage apart from the
// inputs and from each other, since inputs are still read after the first writes.
int gmat_quadform(const Gmat *A, const Gmat *W, const Gmat *B, Gmat *out, Gmat *work) {
  const int32_t n = A->rows, c = A->cols;
  if (!has_shape(W, c, c)) return gmat_err_shape("weight matrix in quadradic form");
  if (!has_shape(B, n, c)) return gmat_err_shape("third matrix in quadradic form");
  if (!has_shape(work, c, n)) return gmat_err_shape("work matrix for quadradic form");
  if (!has_shape(out, n, n)) return gmat_err_shape("output matrix for quadradic form");
  // B is read along its row j, which gives W B' without forming the transpose.
  for (int32_t i = 0; i < c; ++i)
    for (int32_t j = 0; j < n; ++j) {
      double s = 0;
      for (int32_t l = 0; l < c; ++l) s += mat_el(W, i, l) * mat_el(B, j, l);
      mat_set_el(work, i, j, s);
    }
  // The full square is visited, not just row_end: a write here replaces the cell, so nothing is
  // added twice. A packed out is still only suitable where the product is symmetric.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      double s = 0;
      for (int32_t l = 0; l < c; ++l) s += mat_el(A, i, l) * mat_el(work, l, j);
      mat_set_el(out, i, j, s);
    }
  return 0;
}

// a and b may be the same view, as for a variance d V d', because both are only read. *s is set at
// the end, so an error leaves it untouched.
int gmat_quadform_scalar(const Gmat *a, const Gmat *W, const Gmat *b, double *s, Gmat *work) {
  if (a->rows != 1) return gmat_err_notvector("first matrix in quadratic form");
  const int32_t c = a->cols;
  if (!has_shape(W, c, c)) return gmat_err_shape("weight matrix in scalar quadradic form");
  if (!has_shape(b, 1, c)) return gmat_err_shape("third matrix in scalar quadradic form");
  if (!has_shape(work, c, 1)) return gmat_err_shape("work matrix for scalar quadradic form");
  for (int32_t i = 0; i < c; ++i) {
    double t = 0;
    for (int32_t l = 0; l < c; ++l) t += mat_el(W, i, l) * mat_el(b, 0, l);
    mat_set_el(work, i, 0, t);
  }
  double t = 0;
  for (int32_t l = 0; l < c; ++l) t += mat_el(a, 0, l) * mat_el(work, l, 0);
  *s = t;
  return 0;
}

int gmat_kron(const Gmat *A, const Gmat *B, Gmat *out) {
  // The product's shape in 64 bits: it is compared, never narrowed.
  const int64_t er = (int64_t)A->rows * B->rows, ec = (int64_t)A->cols * B->cols;
  if (!has_shape(out, er, ec))
    return gmat_err_alloc("space for kroneker product", er, ec, out->rows, out->cols);
  // B's shape is the size of a block, and A's indices choose the block. With A 1 by 2 and B 1 by
  // 3, A[0][1] * B[0][2] goes to column 2 + 3 * 1 = 5.
  const int32_t r2 = B->rows, c2 = B->cols;
  for (int32_t i = 0; i < A->rows; ++i)
    for (int32_t j = 0; j < A->cols; ++j) {
      const double a = mat_el(A, i, j);
      for (int32_t k = 0; k < r2; ++k)
        for (int32_t l = 0; l < c2; ++l)
          mat_set_el(out, k + r2 * i, l + c2 * j, a * mat_el(B, k, l));
    }
  return 0;
}

// One write to a packed off-diagonal cell sets both of its mirrored elements.
void gmat_fill(Gmat *A, double x) {
  for (int32_t i = 0; i < A->rows; ++i)
    for (int32_t j = 0; j < row_end(A, i); ++j) mat_set_el(A, i, j, x);
}

// An element depends only on the same position in A and B, so out may be one of them. If out is
// packed, only the lower triangles of A and B are used.
int gmat_add(const Gmat *A, const Gmat *B, Gmat *out) {
  if (!same_shape(B, A)) return gmat_err_shape("second matrix for addition");
  if (!same_shape(out, A)) return gmat_err_shape("output matrix for addition");
  for (int32_t i = 0; i < A->rows; ++i)
    for (int32_t j = 0; j < row_end(out, i); ++j)
      mat_set_el(out, i, j, mat_el(A, i, j) + mat_el(B, i, j));
  return 0;
}

// The row_end limit matters most here, as A is both read and written: a packed off-diagonal 1 plus
// 2 must become 3, while a second visit would make it 5.
int gmat_add_to(Gmat *A, const Gmat *B) {
  if (!same_shape(B, A)) return gmat_err_shape("second matrix");
  for (int32_t i = 0; i < A->rows; ++i)
    for (int32_t j = 0; j < row_end(A, i); ++j) mat_set_el(A, i, j, mat_el(A, i, j) + mat_el(B, i, j));
  return 0;
}

// The order counts: B is taken from A. Shapes are tested against A, B first and then out.
int gmat_sub(const Gmat *A, const Gmat *B, Gmat *out) {
  if (!same_shape(B, A)) return gmat_err_shape("subtraction matrix");
  if (!same_shape(out, A)) return gmat_err_shape("output matrix for subtraction");
  for (int32_t i = 0; i < A->rows; ++i)
    for (int32_t j = 0; j < row_end(out, i); ++j)
      mat_set_el(out, i, j, mat_el(A, i, j) - mat_el(B, i, j));
  return 0;
}

// out must not share storage with A or B, because a finished element would be read again as an
// operand of a later one. Two different error forms tell a mismatch of the operands from a wrong
// output shape.
int gmat_mul(const Gmat *A, const Gmat *B, Gmat *out) {
  if (A->cols != B->rows)
    return gmat_err_line("matrices not conformable, matrix product cannot be computed\n");
  if (!has_shape(out, A->rows, B->cols)) return gmat_err_shape("output of matrix product");
  for (int32_t i = 0; i < A->rows; ++i)
    for (int32_t j = 0; j < B->cols; ++j) {
      double s = 0;
      for (int32_t l = 0; l < A->cols; ++l) s += mat_el(A, i, l) * mat_el(B, l, j);
      mat_set_el(out, i, j, s);
    }
  return 0;
}

// The column counts must agree, and B's rows become the columns of out: a 1 by K row times the
// transpose of a K by K matrix gives a 1 by K row.
int gmat_mul_t(const Gmat *A, const Gmat *B, Gmat *out) {
  if (A->cols != B->cols) return gmat_err_line("matrix product with transpose cannot be computed\n");
  if (!has_shape(out, A->rows, B->rows))
    return gmat_err_shape("output matrix of product with transpose");
  for (int32_t i = 0; i < A->rows; ++i)
    for (int32_t j = 0; j < B->rows; ++j) {
      double s = 0;
      for (int32_t l = 0; l < A->cols; ++l) s += mat_el(A, i, l) * mat_el(B, j, l);
      mat_set_el(out, i, j, s);
    }
  return 0;
}

// Picks one row of B as a column vector, so out is A->rows by 1. The row is tested first, since
// row - 1 indexes B directly.
int gmat_mul_row(const Gmat *A, const Gmat *B, int32_t row, Gmat *out) {
  if (row < 1 || row > B->rows)
    return gmat_err_line("the row specified in the matrix product is out of range\n");
  if (B->cols != A->cols)
    return gmat_err_line("the second matrix does not have the correct number of columns\n");
  if (!has_shape(out, A->rows, 1)) return gmat_err_shape("output vector");
  for (int32_t i = 0; i < A->rows; ++i) {
    double s = 0;
    for (int32_t j = 0; j < A->cols; ++j) s += mat_el(A, i, j) * mat_el(B, row - 1, j);
    mat_set_el(out, i, 0, s);
  }
  return 0;
}

// Here row counts from 1 but v is a column, so v needs as many rows as A has columns.
int gmat_row_dot(const Gmat *A, const Gmat *v, int32_t row, double *s) {
  if (row < 1 || row > A->rows)
    return gmat_err_line("the row specified in the inner product is out of range\n");
  if (!has_shape(v, A->cols, 1)) return gmat_err_shape("column vector");
  double t = 0;
  for (int32_t i = 0; i < A->cols; ++i) t += mat_el(A, row - 1, i) * mat_el(v, i, 0);
  *s = t;
  return 0;
}

// Every failure prints two messages, the particular reason and then the common closing line, and
// the code returned comes from the latter. The first test that fails decides the reason.
int gmat_dot(const Gmat *a, const Gmat *b, double *s) {
  int rc = 0;
  if (a->rows != 1) rc = gmat_err_notvector("first matrix");
  else if (b->rows != 1) rc = gmat_err_notvector("second matrix");
  else if (a->cols != b->cols) {
    out_class = OUT_ERROR;
    out_qtag("the two vectors do not have the same length\n");
    rc = 503;
  }
  if (rc) return gmat_err_line("    cannot compute inner product\n");
  double t = 0;
  for (int32_t i = 0; i < a->cols; ++i) t += mat_el(a, 0, i) * mat_el(b, 0, i);
  *s = t;
  return 0;
}

// A second visit to a packed cell would apply x twice: 2 scaled by 3 would end as 18 instead of 6.
void gmat_scale(Gmat *A, double x) {
  for (int32_t i = 0; i < A->rows; ++i)
    for (int32_t j = 0; j < row_end(A, i); ++j) mat_set_el(A, i, j, x * mat_el(A, i, j));
}

// The form of gmat_scale for a matrix that must be kept, such as a running sum; the product goes
// to out.
int gmat_scale_to(const Gmat *A, double x, Gmat *out) {
  if (!same_shape(out, A)) {
    out_class = OUT_ERROR;
    out_qtag("output matrix not conformable\n");
    return gmat_err_line("    scalar times matrix cannot be computed\n");
  }
  for (int32_t i = 0; i < A->rows; ++i)
    for (int32_t j = 0; j < row_end(out, i); ++j) mat_set_el(out, i, j, x * mat_el(A, i, j));
  return 0;
}
