// The operations behind matrix expressions: each loads its operands densely
// with their stripes, computes, and stores the result with the names the
// operation gives it.  Shapes, missing values and symmetry are checked here,
// with the message of the function in front where the user must know which
// function refused.
#include "engine/matrix/matfuncs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/expr/random.h"
#include "engine/matrix/estpost.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/matrix/matwork.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// The negated comparison makes NaN count as missing too, along with sys_missing and everything
// above it; a plain x >= sys_missing would let NaN through as a number.
bool miss(double x) { return !(x < sys_missing); }

using Stripe = std::vector<StripeElement>;

// One operand, densely, with both stripes (default names when a stripe is
// absent).
struct Dense {
  int32_t r = 0, c = 0;
  bool sym = false;  // stored packed symmetric
  // Row-major with stride c and no padding, full even when the stored matrix is packed symmetric.
  // In a 2 x 3 matrix, at(1, 2) is a[1 * 3 + 2] = a[5].
  std::vector<double> a;
  Stripe rn, cn;
  double &at(int32_t i, int32_t j) { return a[(size_t)i * c + j]; }
  double at(int32_t i, int32_t j) const { return a[(size_t)i * c + j]; }
};

// Names are the prefix and the 1-based position, so three columns give c1, c2, c3. The memset
// leaves the other fields of an element, such as eq and kind, at zero before the name is written.
Stripe default_stripe(int32_t n, char prefix) {
  Stripe s((size_t)n);
  for (int32_t i = 0; i < n; ++i) {
    memset(&s[i], 0, sizeof s[i]);
    snprintf(s[i].name, sizeof s[i].name, "%c%d", prefix, i + 1);
  }
  return s;
}

// The prefixed name is split here: its first letter selects the namespace through matns_type, and
// the rest is the name. A stripe whose length differs from n is replaced by default names, so
// callers can index the result up to n.
Stripe read_stripe(const char *prefixed, bool columns, int32_t n) {
  int32_t count = 0;
  const StripeElement *s = stripe_of(prefixed + 1, matns_type(prefixed), columns, &count);
  if (!s || count != n) return default_stripe(n, columns ? 'c' : 'r');
  return Stripe(s, s + n);
}

// Copies numbers and names out of the store, so d stays valid when a later put overwrites the same
// name. This is what lets a result carry the name of an operand. A failed open returns its code
// with d untouched.
int load(const char *prefixed, Dense *d) {
  MatrixView v;
  if (int rc = mat_open_required(prefixed + 1, matns_type(prefixed), &v)) return rc;
  d->r = v.rows;
  d->c = v.cols;
  d->sym = v.kind == MAT_SYMMETRIC;
  d->a.resize((size_t)v.rows * v.cols);
  mat_copy_view(&v, d->a.data());
  d->rn = read_stripe(prefixed, false, v.rows);
  d->cn = read_stripe(prefixed, true, v.cols);
  return 0;
}

// Takes 64-bit sizes so that callers can pass the product or sum of two int32_t dimensions and
// have it checked before it is narrowed.
int too_big(int64_t rows, int64_t cols) {
  return rows > matsize || cols > matsize ? err_report(908) : 0;
}

// Returns 950 without a message of its own; put reacts by dropping the matrix.
int write_stripe(const char *prefixed, bool columns, const Stripe &s) {
  StripeElement *p = stripe_reuse(prefixed + 1, matns_type(prefixed), columns, (int32_t)s.size());
  if (!p) return 950;
  if (!s.empty()) memcpy(p, s.data(), sizeof(StripeElement) * s.size());
  return 0;
}

// Stores d under the prefixed name, packed symmetric when asked; a result
// whose names cannot be stored is dropped (950).
int put(const char *prefixed, const Dense &d, bool sym) {
  const int type = matns_type(prefixed);
  if (int rc = too_big(d.r, d.c)) return rc;
  // mat_store takes no namespace argument, so the global mat_cur_type must be set first. The same
  // holds before the mat_open calls below.
  mat_cur_type = type;
  if (!mat_store(prefixed + 1, sym ? MAT_SYMMETRIC : MAT_DENSE, d.a.data(), d.c, 0, d.r - 1, 0,
                 d.c - 1)) {
    mat_drop_ns(prefixed + 1, type);
    return 950;
  }
  // The numbers are stored before the names, so a failure here would leave a matrix with
  // incomplete stripes under the result name; it is dropped instead.
  if (write_stripe(prefixed, false, d.rn) || write_stripe(prefixed, true, d.cn)) {
    mat_drop_ns(prefixed + 1, type);
    return 950;
  }
  return 0;
}

// Starts with default names on both sides; operations that derive names from their operands
// overwrite rn or cn afterwards.
Dense blank(int32_t r, int32_t c, double fill = 0.0) {
  Dense d;
  d.r = r;
  d.c = c;
  d.a.assign((size_t)r * c, fill);
  d.rn = default_stripe(r, 'r');
  d.cn = default_stripe(c, 'c');
  return d;
}

bool any_missing(const Dense &d) {
  return std::any_of(d.a.begin(), d.a.end(), [](double x) { return miss(x); });
}


// Prints in the error class and puts the previous output class back, then hands rc through so that
// a caller can report and return in one statement.
int error_line(const char *text, int rc) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_text(text);
  out_newline();
  out_class = saved;
  return rc;
}

// A dimension argument: missing 198, rounded below 1 198, above matsize 908.
int dim_arg(double x, int32_t *n) {
  if (miss(x)) return err_report(198);
  // Halves round away from zero, so 2.5 gives 3 and 0.5 gives 1, while 0.4 gives 0 and is refused.
  // Both range checks are made on the double, before the conversion to int32_t.
  const double r = std::round(x);
  if (r < 1) return err_report(198);
  if (r > matsize) return err_report(908);
  *n = (int32_t)r;
  return 0;
}

// An inverse maps the column space back to the row space, so its rows take the operand's column
// names and its columns the row names.
void transpose_names(Dense *d) { std::swap(d->rn, d->cn); }

// The order of the tests decides which code the user sees: 503 for not square, then 505 for not
// symmetric, then the missing-value message with the function's name. The symmetry test is skipped
// for packed storage, which holds one triangle only, and otherwise runs on the stored matrix, not
// on d.
int square_sym_nomiss(const char *prefixed, const Dense &d, const char *what) {
  if (d.r != d.c) return err_report(503);
  if (!d.sym && !mat_is_symmetric(prefixed + 1, matns_type(prefixed))) return err_report(505);
  if (any_missing(d)) return mat_msg_missing(what);
  return 0;
}

// Element composed of an outer name (as equation) and an inner element.
StripeElement compose(const StripeElement &outer, int32_t outer_pos, char prefix,
                      const StripeElement &inner) {
  StripeElement e = inner;
  // An outer element named "|" carries no usable name, so its position is used: the second one
  // with prefix c gives the equation c2. The inner element's own equation is overwritten in either
  // case.
  if (!strcmp(outer.name, "|")) snprintf(e.eq, sizeof e.eq, "%c%d", prefix, outer_pos + 1);
  else snprintf(e.eq, sizeof e.eq, "%.32s", outer.name);
  return e;
}

}  // namespace

// ---- constructors ---------------------------------------------------------------

int mat_fn_identity(const char *result, double n) {
  int32_t k;
  if (int rc = dim_arg(n, &k)) return rc;
  Dense d = blank(k, k);
  for (int32_t i = 0; i < k; ++i) d.at(i, i) = 1.0;
  return put(result, d, true);
}

int mat_fn_constant(const char *result, double r, double c, double z) {
  int32_t nr, nc;
  // Both arguments are tested for missing before either is range-checked, so a missing c gives 198
  // even when r alone would give 908.
  if (miss(r) || miss(c)) return err_report(198);
  if (int rc = dim_arg(r, &nr)) return rc;
  if (int rc = dim_arg(c, &nc)) return rc;
  // A square constant matrix is symmetric whatever z is, so it can be stored packed.
  return put(result, blank(nr, nc, z), nr == nc);
}

int mat_fn_uniform(const char *result, double r, double c) {
  int32_t nr, nc;
  if (int rc = dim_arg(r, &nr)) return rc;
  if (int rc = dim_arg(c, &nc)) return rc;
  Dense d = blank(nr, nc);
  // Draws are made row by row, and only after both dimensions have been accepted, so a refused
  // call consumes no random numbers. Changing this order would change the matrix a given generator
  // state produces.
  for (double &x : d.a) x = rng_uniform();
  return put(result, d, false);
}

// ---- operators ----------------------------------------------------------------------

int mat_op_add(const char *result, const char *a, const char *b) {
  Dense A, B;
  if (int rc = load(a, &A)) return rc;
  if (int rc = load(b, &B)) return rc;
  if (A.r != B.r || A.c != B.c) return err_report(503);
  // The sum is built in B, so the result carries the names of the second operand. A missing value
  // on either side becomes sys_missing, whatever missing code it had.
  for (size_t k = 0; k < B.a.size(); ++k)
    B.a[k] = miss(A.a[k]) || miss(B.a[k]) ? sys_missing : A.a[k] + B.a[k];
  return put(result, B, A.sym && B.sym);
}

int mat_op_scale(const char *result, const char *a, double x) {
  Dense A;
  if (int rc = load(a, &A)) return rc;
  // A missing factor turns the whole matrix into sys_missing; with an ordinary factor, elements
  // that are already missing keep their own code.
  for (double &e : A.a) e = miss(x) ? sys_missing : miss(e) ? e : e * x;
  return put(result, A, A.sym);
}

int mat_op_mult(const char *result, const char *a, const char *b) {
  Dense A, B;
  if (int rc = load(a, &A)) return rc;
  if (int rc = load(b, &B)) return rc;
  // The scalar reading of a 1 x 1 operand is tried only when the shapes do not conform. A 1 x 1
  // times a 1 x 3 is therefore an ordinary product, with the row name of the first operand, while
  // a 1 x 1 times a 2 x 3 is a scaling that keeps the names of the 2 x 3.
  if (A.c != B.r) {
    if (A.r == 1 && A.c == 1) return mat_op_scale(result, b, A.a[0]);
    if (B.r == 1 && B.c == 1) return mat_op_scale(result, a, B.a[0]);
    return err_report(503);
  }
  if (int rc = too_big(A.r, B.c)) return rc;
  Dense R = blank(A.r, B.c);
  R.rn = A.rn;
  R.cn = B.cn;
  for (int32_t i = 0; i < A.r; ++i)
    for (int32_t j = 0; j < B.c; ++j) {
      double s = 0.0;
      for (int32_t k = 0; k < A.c; ++k) {
        const double x = A.at(i, k), y = B.at(k, j);
        // One missing factor makes the whole element missing, even if the other factor is zero, so
        // the rest of the sum is skipped.
        if (miss(x) || miss(y)) {
          s = sys_missing;
          break;
        }
        s += x * y;
      }
      R.at(i, j) = s;
    }
  return put(result, R, false);
}

int mat_op_transpose(const char *result, const char *a) {
  Dense A;
  if (int rc = load(a, &A)) return rc;
  // Symmetry carries over, so a packed operand gives a packed result; the names still change
  // sides, since rows and columns may be named differently.
  Dense T = blank(A.c, A.r);
  for (int32_t i = 0; i < A.r; ++i)
    for (int32_t j = 0; j < A.c; ++j) T.at(j, i) = A.at(i, j);
  T.rn = A.cn;
  T.cn = A.rn;
  return put(result, T, A.sym);
}

// An operand of a join that is absent or empty is no operand.
static bool join_empty(const char *prefixed) {
  MatrixView v;
  mat_cur_type = matns_type(prefixed);
  mat_open(prefixed + 1, &v);
  return !v.hdr || v.rows == 0 || v.cols == 0;
}

// Serves both joins; rows selects stacking B below A, otherwise B goes to the right of A. The
// shared dimension must agree, and its names come from A, while the names along the joined
// dimension are A's followed by B's.
static int join(const char *result, const char *a, const char *b, bool rows) {
  const bool ea = join_empty(a), eb = join_empty(b);
  if (ea && eb) return err_matnotfound(b + 1);
  // With a single usable operand the join is a copy of it, names included, stored dense even if it
  // was packed symmetric. This lets a matrix be built up from one that does not exist yet.
  if (ea || eb) {
    Dense only;
    if (int rc = load(ea ? b : a, &only)) return rc;
    return put(result, only, false);
  }
  Dense A, B;
  if (int rc = load(a, &A)) return rc;
  if (int rc = load(b, &B)) return rc;
  if (rows ? A.c != B.c : A.r != B.r) return err_report(503);
  // The sums are formed in 64 bits and checked against matsize before they are narrowed for blank.
  const int64_t nr = rows ? (int64_t)A.r + B.r : A.r, nc = rows ? A.c : (int64_t)A.c + B.c;
  if (int rc = too_big(nr, nc)) return rc;
  Dense R = blank((int32_t)nr, (int32_t)nc);
  for (int32_t i = 0; i < A.r; ++i)
    for (int32_t j = 0; j < A.c; ++j) R.at(i, j) = A.at(i, j);
  for (int32_t i = 0; i < B.r; ++i)
    for (int32_t j = 0; j < B.c; ++j) R.at(rows ? A.r + i : i, rows ? j : A.c + j) = B.at(i, j);
  if (rows) {
    R.cn = A.cn;
    R.rn = A.rn;
    R.rn.insert(R.rn.end(), B.rn.begin(), B.rn.end());
  } else {
    R.rn = A.rn;
    R.cn = A.cn;
    R.cn.insert(R.cn.end(), B.cn.begin(), B.cn.end());
  }
  return put(result, R, false);
}

int mat_op_coljoin(const char *result, const char *a, const char *b) {
  return join(result, a, b, false);
}
int mat_op_rowjoin(const char *result, const char *a, const char *b) {
  return join(result, a, b, true);
}

// Element (i, j) of A scales a whole copy of B placed at block (i, j). With a 2 x 2 B, A(1, 0) *
// B(0, 1) lands in row 1 * 2 + 0 = 2, column 0 * 2 + 1 = 1. Names follow the same layout: A's name
// becomes the equation and B's name stays the name.
int mat_op_kron(const char *result, const char *a, const char *b) {
  Dense A, B;
  if (int rc = load(a, &A)) return rc;
  if (int rc = load(b, &B)) return rc;
  if (int rc = too_big((int64_t)A.r * B.r, (int64_t)A.c * B.c)) return rc;
  Dense R = blank(A.r * B.r, A.c * B.c);
  for (int32_t i = 0; i < A.r; ++i)
    for (int32_t j = 0; j < A.c; ++j)
      for (int32_t k = 0; k < B.r; ++k)
        for (int32_t l = 0; l < B.c; ++l) {
          const double x = A.at(i, j), y = B.at(k, l);
          R.at(i * B.r + k, j * B.c + l) = miss(x) || miss(y) ? sys_missing : x * y;
        }
  for (int32_t i = 0; i < A.r; ++i)
    for (int32_t k = 0; k < B.r; ++k) R.rn[(size_t)i * B.r + k] = compose(A.rn[i], i, 'r', B.rn[k]);
  for (int32_t j = 0; j < A.c; ++j)
    for (int32_t l = 0; l < B.c; ++l) R.cn[(size_t)j * B.c + l] = compose(A.cn[j], j, 'c', B.cn[l]);
  return put(result, R, false);
}

int mat_op_hadamard(const char *result, const char *a, const char *b) {
  Dense A, B;
  if (int rc = load(a, &A)) return rc;
  if (int rc = load(b, &B)) return rc;
  if (A.r != B.r || A.c != B.c) return err_report(503);
  // As in mat_op_add, the product is written over B, so the second operand supplies the names.
  for (size_t k = 0; k < B.a.size(); ++k)
    B.a[k] = miss(A.a[k]) || miss(B.a[k]) ? sys_missing : A.a[k] * B.a[k];
  return put(result, B, A.sym && B.sym);
}

// ---- functions of one matrix --------------------------------------------------------

int mat_fn_vec(const char *result, const char *a) {
  Dense A;
  if (int rc = load(a, &A)) return rc;
  if (int rc = too_big((int64_t)A.r * A.c, 1)) return rc;
  Dense R = blank(A.r * A.c, 1);
  // Columns are stacked one below the other, so for a 2 x 3 matrix element (0, 1) goes to row 1 *
  // 2 + 0 = 2. The column name becomes the equation and the row name the name of the new row.
  for (int32_t j = 0; j < A.c; ++j)
    for (int32_t i = 0; i < A.r; ++i) {
      R.a[(size_t)j * A.r + i] = A.at(i, j);
      R.rn[(size_t)j * A.r + i] = compose(A.cn[j], j, 'c', A.rn[i]);
    }
  return put(result, R, false);
}

int mat_fn_invsym(const char *result, const char *a) {
  Dense A;
  if (int rc = load(a, &A)) return rc;
  if (int rc = square_sym_nomiss(a, A, "invsym()")) return rc;
  // The work area is addressed with a stride of matsize, so an operand larger than that would run
  // over into the next row.
  if (int rc = too_big(A.r, A.c)) return rc;
  double *work = mat_work_alloc();
  if (!work) return err_report(909);
  for (int32_t i = 0; i < A.r; ++i)
    for (int32_t j = 0; j < A.c; ++j) work[(size_t)i * matsize + j] = A.at(i, j);
  const int rc = mat_invsym(work, 0, A.r - 1, -1);
  // The inverse is copied back only on success; the work area is then freed on both paths before
  // rc is looked at.
  if (rc == 0)
    for (int32_t i = 0; i < A.r; ++i)
      for (int32_t j = 0; j < A.c; ++j) A.at(i, j) = work[(size_t)i * matsize + j];
  mat_work_free(work);
  if (rc) return rc;
  transpose_names(&A);
  return put(result, A, true);
}

int mat_fn_corr(const char *result, const char *a) {
  Dense A;
  if (int rc = load(a, &A)) return rc;
  if (int rc = square_sym_nomiss(a, A, "corr()")) return rc;
  const int32_t n = A.r;
  std::vector<double> s((size_t)n);
  for (int32_t r = 0; r < n; ++r) {
    // The negated test also catches a diagonal of exactly zero. It must come before the square
    // root and the division below.
    if (!(A.at(r, r) > 0))
      return error_line("corr(): matrix has zero or negative values on diagonal", 504);
    s[r] = std::sqrt(A.at(r, r));
    // Reads the upper triangle and writes the lower one, so the covariances still to be read are
    // not overwritten. With variances 4 and 9 and covariance 3 the result is 3 / (2 * 3) = 0.5.
    for (int32_t i = 0; i < r; ++i) A.at(r, i) = A.at(i, r) / (s[r] * s[i]);
  }
  // The diagonal is set to exactly 1 and the lower triangle mirrored into the upper only now,
  // because the first loop needs the original diagonal and upper triangle.
  for (int32_t r = 0; r < n; ++r) {
    A.at(r, r) = 1.0;
    for (int32_t i = 0; i < r; ++i) A.at(i, r) = A.at(r, i);
  }
  return put(result, A, true);
}

int mat_fn_diag(const char *result, const char *v) {
  Dense V;
  if (int rc = load(v, &V)) return rc;
  if (V.r != 1 && V.c != 1) return err_report(503);
  const int32_t n = V.r == 1 ? V.c : V.r;
  Dense R = blank(n, n);
  // Indexing V.a directly works for a row and a column alike, since one dimension is 1. The names
  // come from the long side and are used for both rows and columns; a 1 x 1 operand counts as a
  // row.
  for (int32_t i = 0; i < n; ++i) R.at(i, i) = V.a[i];
  R.rn = R.cn = V.r == 1 ? V.cn : V.rn;
  return put(result, R, true);
}

int mat_fn_vecdiag(const char *result, const char *a) {
  Dense A;
  if (int rc = load(a, &A)) return rc;
  if (A.r != A.c) return err_report(503);
  // The single row keeps the default name r1; the columns take the names of A's columns.
  Dense R = blank(1, A.c);
  for (int32_t i = 0; i < A.c; ++i) R.a[i] = A.at(i, i);
  R.cn = A.cn;
  return put(result, R, false);
}

int mat_fn_cholesky(const char *result, const char *a) {
  Dense A;
  if (int rc = load(a, &A)) return rc;
  if (int rc = square_sym_nomiss(a, A, "cholesky()")) return rc;
  const int32_t n = A.r;
  // Copying A is a way to take over its shape and names; the numbers are cleared so that the upper
  // triangle of L stays zero.
  Dense L = A;
  std::fill(L.a.begin(), L.a.end(), 0.0);
  // Works column by column: the diagonal of column r is found first, because the elements below it
  // are divided by it. For rows (4, 2) and (2, 5): L(0, 0) = 2, L(1, 0) = 2 / 2 = 1, and L(1, 1) =
  // sqrt(5 - 1) = 2.
  for (int32_t r = 0; r < n; ++r)
    for (int32_t i = r; i < n; ++i) {
      double m = 0.0;
      for (int32_t j = 0; j < r; ++j) m += L.at(r, j) * L.at(i, j);
      const double o = A.at(i, r), d = o - m;
      if (i == r) {
        // What is left of the diagonal must exceed a rounding tolerance relative to the original
        // element, growing with the column number; otherwise the matrix is refused as not positive
        // definite. The negated form also refuses NaN.
        if (!(d > o * 1.176836407e-16 * (r + 1))) return err_report(506);
        L.at(r, r) = std::sqrt(d);
      } else {
        L.at(i, r) = d / L.at(r, r);
      }
    }
  return put(result, L, false);
}

// Crout's method with implicit scaled partial pivoting on the n x n dense
// a, then the inverse column by column into inv.  504 when singular, 1 on
// Break.
static int lu_invert(std::vector<double> &a, int32_t n, std::vector<double> &inv) {
  auto A = [&](int32_t i, int32_t j) -> double & { return a[(size_t)i * n + j]; };
  std::vector<int32_t> piv((size_t)n);
  std::vector<double> scale((size_t)n);
  for (int32_t i = 0; i < n; ++i) {
    double big = 0.0;
    for (int32_t j = 0; j < n; ++j) big = std::max(big, std::fabs(A(i, j)));
    // A row of zeros is singular, and its scale would be a division by zero.
    if (big == 0.0) return err_report(504);
    scale[i] = 1.0 / big;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (poll_step()) return 1;
    // Elements above the diagonal of column i. Rows go downward because each one uses the elements
    // of this column already finished above it.
    for (int32_t r = 0; r < i; ++r) {
      double s = A(r, i);
      for (int32_t m = 0; m < r; ++m) s -= A(r, m) * A(m, i);
      A(r, i) = s;
    }
    double big = 0.0;
    int32_t p = i;
    for (int32_t r = i; r < n; ++r) {
      double s = A(r, i);
      for (int32_t m = 0; m < i; ++m) s -= A(r, m) * A(m, i);
      A(r, i) = s;
      // Candidates are compared relative to the largest element of their original row. For rows
      // (1, 1000) and (1, 1) the first column ties at 1, but the scaled values are 0.001 and 1, so
      // the second row becomes the pivot. On an exact tie the later row wins.
      const double t = std::fabs(s) * scale[r];
      if (t >= big) {
        big = t;
        p = r;
      }
    }
    if (p != i) {
      // Whole rows are swapped, including the part of L already computed. Only scale[p] needs
      // updating, since scale[i] is not read again.
      for (int32_t j = 0; j < n; ++j) std::swap(A(p, j), A(i, j));
      scale[p] = scale[i];
    }
    piv[i] = p;
    // The pivot is the largest scaled candidate, so a zero here means the rest of the column is
    // zero as well.
    if (A(i, i) == 0.0) return err_report(504);
    const double inv_d = 1.0 / A(i, i);
    for (int32_t r = i + 1; r < n; ++r) A(r, i) *= inv_d;
  }
  inv.assign((size_t)n * n, 0.0);
  std::vector<double> b((size_t)n);
  for (int32_t col = 0; col < n; ++col) {
    if (poll_step()) return 1;
    std::fill(b.begin(), b.end(), 0.0);
    b[col] = 1.0;
    // Index of the first nonzero element of the permuted right-hand side, or -1 until it is found.
    // Before it the forward solution is zero, so the sums over that part are skipped.
    int32_t first = -1;
    for (int32_t i = 0; i < n; ++i) {
      // Replays the row swaps of the factorization on the unit vector, in the same order, while
      // the forward substitution runs. No division is needed, because L has a unit diagonal.
      const int32_t p = piv[i];
      double s = b[p];
      b[p] = b[i];
      if (first >= 0) {
        for (int32_t j = first; j < i; ++j) s -= A(i, j) * b[j];
      } else if (s != 0.0) {
        first = i;
      }
      b[i] = s;
    }
    // Back substitution through U from the last row up; after it b holds column col of the
    // inverse.
    for (int32_t i = n - 1; i >= 0; --i) {
      double s = b[i];
      for (int32_t j = i + 1; j < n; ++j) s -= A(i, j) * b[j];
      b[i] = s / A(i, i);
    }
    for (int32_t i = 0; i < n; ++i) inv[(size_t)i * n + col] = b[i];
  }
  return 0;
}

int mat_inv_lu(const char *target, int ttype, const char *source, int stype) {
  MatrixView v;
  mat_cur_type = stype;
  mat_open(source, &v);
  if (!v.hdr || v.rows != v.cols) return err_report(503);
  const int32_t n = v.rows;
  std::vector<double> a((size_t)n * n), inv;
  mat_copy_view(&v, a.data());
  // The target is opened and written only after the inverse is complete, so source and target may
  // be the same matrix, and a singular matrix or Break leaves the target as it was. Only the
  // elements are replaced; the stripes are not touched.
  if (int rc = lu_invert(a, n, inv)) return rc;
  mat_cur_type = ttype;
  MatrixView t;
  mat_open(target, &t);
  if (!t.hdr || t.kind != MAT_DENSE || t.rows != n || t.cols != n) return err_report(503);
  memcpy(t.el, inv.data(), sizeof(double) * inv.size());
  return 0;
}

int mat_fn_inv(const char *result, const char *a) {
  Dense A;
  if (int rc = load(a, &A)) return rc;
  if (A.r != A.c) return err_report(503);
  if (any_missing(A)) return mat_msg_missing("inv()");
  std::vector<double> inv;
  // The factorization destroys A.a, which is then replaced by the inverse; the shape and names in
  // A remain usable.
  if (int rc = lu_invert(A.a, A.r, inv)) return rc;
  A.a = inv;
  transpose_names(&A);
  return put(result, A, false);
}

int mat_fn_sweep(const char *result, const char *a, double kd) {
  Dense A;
  if (int rc = load(a, &A)) return rc;
  // The upper limit is exclusive at n + 1 because k is truncated below: for a 3 x 3 matrix 3.7 is
  // accepted and means the third row, and 4 is refused.
  if (A.r != A.c || miss(kd) || kd < 1 || kd >= (double)A.r + 1) return err_report(503);
  if (any_missing(A)) return mat_msg_missing("sweep()");
  const int32_t k = (int32_t)std::floor(kd) - 1, n = A.r;
  const double d = A.at(k, k);
  // The pivot divides every element computed below. The function name is printed without a newline
  // so that the message of err_report continues the same line.
  if (d == 0.0) {
    const unsigned char saved = out_class;
    out_class = OUT_ERROR;
    out_text("sweep(): ");
    out_class = saved;
    return err_report(508);
  }
  // Results go to a copy because the formulas need the original pivot row and column throughout.
  // Sweeping rows (2, 4) and (6, 8) on the first element gives (0.5, 2) and (-3, 8 - 6 * 4 / 2 =
  // -4).
  Dense R = A;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      if (i == k && j == k) R.at(i, j) = 1.0 / d;
      else if (i == k) R.at(i, j) = A.at(k, j) / d;
      else if (j == k) R.at(i, j) = -A.at(i, k) / d;
      else R.at(i, j) = A.at(i, j) - A.at(i, k) * A.at(k, j) / d;
    }
  // The pivot variable changes sides, so its row and column names are exchanged while the others
  // stay in place.
  std::swap(R.rn[k], R.cn[k]);
  return put(result, R, false);
}

// Goes through the temporary user matrix <mat1>, which est_matrix_fetch leaves behind, and then
// moves it to the result name. The failure paths after the fetch drop the temporary so that it
// does not linger.
int mat_fn_get(const char *result, const char *posted) {
  double *work = mat_work_alloc();
  if (!work) return err_report(909);
  int rc = est_matrix_fetch(posted, work);
  mat_work_free(work);
  if (rc) {
    mat_drop_user("<mat1>");
    return rc;
  }
  mat_cur_type = MAT_USER_TYPE;
  // A posted matrix counts as found only when both of its stripes exist.
  if (!obj_lookup("<mat1>", MAT_USER_ROWTYPE) || !obj_lookup("<mat1>", MAT_USER_COLTYPE)) {
    mat_drop_user("<mat1>");
    return err_matnotfound(posted);
  }
  // When the result is the temporary itself, it is already in place, and dropping it below would
  // lose the result.
  if (!strcmp(result + 1, "<mat1>") && result[0] == 'm') return 0;
  rc = mat_move_prefixed(result, "m<mat1>", true);
  mat_drop_user("<mat1>");
  return rc;
}

// ---- subscripts ------------------------------------------------------------------------

// A 1-based bound truncated toward minus infinity, range-checked before the
// conversion.
static int32_t bound(double x) {
  const double f = std::floor(x);
  if (!(f >= -1e9 && f <= 1e9)) return -1;
  return (int32_t)f;
}

int mat_subscript_block(const char *result, const char *a, double r1, double r2, double c1,
                        double c2) {
  Dense A;
  if (int rc = load(a, &A)) return rc;
  int32_t lo[2], hi[2];
  const double in_lo[2] = {r1, c1}, in_hi[2] = {r2, c2};
  const int32_t ext[2] = {A.r, A.c};
  // The same rules run for rows (s = 0) and columns (s = 1). With five rows, bounds 2 and missing
  // select 2 to 5, and 2.9 to 4.2 selects 2 to 4. A given upper bound with a missing lower one is
  // 503.
  for (int s = 0; s < 2; ++s) {
    if (miss(in_hi[s])) {
      hi[s] = ext[s];
      lo[s] = miss(in_lo[s]) ? 1 : bound(in_lo[s]);
    } else {
      if (miss(in_lo[s])) return err_report(503);
      lo[s] = bound(in_lo[s]);
      hi[s] = bound(in_hi[s]);
    }
    if (lo[s] < 1 || hi[s] > ext[s] || hi[s] < lo[s]) return err_report(503);
  }
  Dense R = blank(hi[0] - lo[0] + 1, hi[1] - lo[1] + 1);
  for (int32_t i = 0; i < R.r; ++i)
    for (int32_t j = 0; j < R.c; ++j) R.at(i, j) = A.at(lo[0] - 1 + i, lo[1] - 1 + j);
  // lo and hi are 1-based and inclusive, while the end of an iterator range is exclusive, so only
  // lo is reduced by 1.
  R.rn.assign(A.rn.begin() + lo[0] - 1, A.rn.begin() + hi[0]);
  R.cn.assign(A.cn.begin() + lo[1] - 1, A.cn.begin() + hi[1]);
  return put(result, R, false);
}

int mat_subscript_name(const char *a, bool columns, const char *name, int32_t *first,
                       int32_t *last) {
  MatrixView v;
  if (int rc = mat_open_required(a + 1, matns_type(a), &v)) return rc;
  int32_t n = 0;
  const StripeElement *s = stripe_of(a + 1, matns_type(a), columns, &n);
  if (!s) return err_report(503);
  if (int rc = stripe_find_range(s, n, name, false, first, last)) return rc;
  // A negative last means the name matched a single element, not a range. The 0-based results are
  // then raised to 1-based, so a single match at index 2 gives first = last = 3.
  if (*last < 0) *last = *first;
  ++*first;
  ++*last;
  return 0;
}

// ---- scalar functions -----------------------------------------------------------------

// The operand when it exists with at least one row and column; e(b) and
// e(V) fall back to the posted results.
static bool peek(const char *a, Dense *d) {
  MatrixRef ref;
  matref_open(&ref, a + 1, matns_type(a));
  if (!ref.mview.hdr || ref.rows == 0 || ref.cols == 0) return false;
  d->r = ref.rows;
  d->c = ref.cols;
  d->sym = ref.mview.kind == MAT_SYMMETRIC && ref.kind != 5;
  d->a.resize((size_t)ref.rows * ref.cols);
  for (int32_t i = 0; i < ref.rows; ++i)
    for (int32_t j = 0; j < ref.cols; ++j) d->at(i, j) = matref_el(&ref, i, j);
  return true;
}

double matsc_trace(const char *a) {
  Dense A;
  if (!peek(a, &A) || A.r != A.c) return sys_missing;
  double s = 0.0;
  for (int32_t i = 0; i < A.r; ++i) {
    if (miss(A.at(i, i))) return sys_missing;
    s += A.at(i, i);
  }
  return s;
}

// Gaussian elimination on a private copy, multiplying up the pivots. Swapping whenever a larger
// element turns up leaves the largest one of the column on the diagonal, and each swap flips the
// sign: rows (0, 1) and (1, 0) need one swap, giving -1.
double matsc_det(const char *a) {
  Dense M;
  if (!peek(a, &M) || M.r != M.c || any_missing(M)) return sys_missing;
  const int32_t n = M.r;
  double det = 1.0;
  for (int32_t q = 0; q < n; ++q) {
    for (int32_t r = q + 1; r < n; ++r)
      if (std::fabs(M.at(r, q)) > std::fabs(M.at(q, q))) {
        for (int32_t s = 0; s < n; ++s) std::swap(M.at(r, s), M.at(q, s));
        det = -det;
      }
    // After the search a zero pivot means the column has nothing left below it, so the determinant
    // is exactly 0 and the division below is avoided.
    if (M.at(q, q) == 0.0) return 0.0;
    det *= M.at(q, q);
    for (int32_t r = q + 1; r < n; ++r) {
      const double f = M.at(r, q) / M.at(q, q);
      for (int32_t s = 0; s < n; ++s) M.at(r, s) -= M.at(q, s) * f;
    }
  }
  return det;
}

double matsc_dim(const char *a, bool columns) {
  MatrixRef ref;
  matref_open(&ref, a + 1, matns_type(a));
  if (!ref.mview.hdr) return sys_missing;
  // Unlike the functions built on peek, an existing matrix with no rows or columns gives 0 here,
  // not missing.
  return columns ? ref.cols : ref.rows;
}

double matsc_numb(const char *a, bool columns, const char *name) {
  MatrixView v;
  mat_cur_type = matns_type(a);
  mat_open(a + 1, &v);
  if (!v.hdr) return sys_missing;
  int32_t n = 0;
  const StripeElement *s = stripe_of(a + 1, matns_type(a), columns, &n);
  if (!s) return sys_missing;
  int32_t index = -1;
  // A failed lookup and an index left at -1 both become missing, so an unknown name is no error
  // here.
  if (stripe_find(s, n, name, 2, true, &index) || index < 0) return sys_missing;
  return index + 1;
}

double matsc_el(const char *a, double i, double j) {
  MatrixRef ref;
  matref_open(&ref, a + 1, matns_type(a));
  if (!ref.mview.hdr || miss(i) || miss(j)) return sys_missing;
  const double fi = std::floor(i), fj = std::floor(j);
  // The range is tested on the floored doubles, before the conversion to int32_t; a subscript
  // outside the matrix gives missing instead of an error.
  if (!(fi >= 1 && fi <= ref.rows && fj >= 1 && fj <= ref.cols)) return sys_missing;
  return matref_el(&ref, (int32_t)fi - 1, (int32_t)fj - 1);
}

double matsc_diag0cnt(const char *a) {
  Dense A;
  if (!peek(a, &A) || A.r != A.c) return sys_missing;
  int32_t n = 0;
  // Only exact zeros count; missing diagonal elements and tiny values do not.
  for (int32_t i = 0; i < A.r; ++i) n += A.at(i, i) == 0.0;
  return n;
}

double matsc_matmissing(const char *a) {
  Dense A;
  if (!peek(a, &A)) return sys_missing;
  return any_missing(A) ? 1 : 0;
}

double matsc_issym(const char *a) {
  Dense A;
  if (!peek(a, &A)) return sys_missing;
  if (A.sym) return 1;
  if (A.r != A.c) return 0;
  // Compares the two triangles exactly, with no tolerance, so a difference in the last bit makes
  // the matrix not symmetric.
  for (int32_t i = 0; i < A.r; ++i)
    for (int32_t j = 0; j < i; ++j)
      if (A.at(i, j) != A.at(j, i)) return 0;
  return 1;
}

double matsc_mreldif(const char *a, const char *b) {
  Dense A, B;
  if (!peek(a, &A) || !peek(b, &B) || A.r != B.r || A.c != B.c) return sys_missing;
  double m = 0.0;
  for (size_t k = 0; k < A.a.size(); ++k) {
    const double x = A.a[k], y = B.a[k];
    // From version 800 on, equal elements are skipped, and that includes two equal missing codes
    // or two NaNs. Under earlier versions a missing value on either side makes the whole result
    // missing.
    if (version >= 800 && (x == y || (miss(x) && miss(y) && (x == y || (std::isnan(x) && std::isnan(y))))))
      continue;
    if (miss(x) || miss(y)) return sys_missing;
    // The difference is relative to the second matrix, so the order of the arguments matters: 3
    // against 1 gives 2 / 2 = 1, but 1 against 3 gives 2 / 4 = 0.5. Adding 1 keeps the divisor
    // away from zero.
    m = std::max(m, std::fabs(x - y) / (std::fabs(y) + 1));
  }
  return m;
}

// Edits the stored stripes in place, and a side without a stripe is skipped. Only elements of kind
// 0 are renamed; a "|" in the third column becomes c3.
void bar_names_fix(const char *prefixed) {
  for (bool columns : {false, true}) {
    int32_t n = 0;
    StripeElement *s = stripe_of(prefixed + 1, matns_type(prefixed), columns, &n);
    for (int32_t i = 0; s && i < n; ++i)
      if (s[i].kind == 0 && !strcmp(s[i].name, "|"))
        snprintf(s[i].name, sizeof s[i].name, "%c%d", columns ? 'c' : 'r', i + 1);
  }
}
