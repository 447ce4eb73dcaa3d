// The matrix kernels against independently computed values: the sweep and
// its pivot rules, the Hilbert inverses against their exact rational
// inverses, the ridge inverse, products and small kernels, the symmetric
// eigen decomposition against closed forms and the library's dsyev, and the
// singular value decomposition against closed forms and dgesvd.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/objstore.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matwork.h"
#include "engine/matrix/symeigen.h"
#include "engine/session/settings.h"
#include "support/recorder.h"
#include "w/console.h"

extern "C" {
// Checks the matrix kernels against closed forms, a plain reference sweep, exact inverses read
// from a file, and the LAPACK routines declared here. The in-place kernels work on w, a square
// row-major workspace whose rows are matsize apart; load fills its top left corner and at reads
// the result. The kernels that work by name get their input through put and are read back from the
// matrix store. Tolerances, debug and matsize are globals, so the fixture sets them before each
// test and puts them back afterwards.
void openblas_set_num_threads(int n);
// Arguments go by pointer in the Fortran manner. A call with lwork -1 computes nothing but the
// best workspace size, which it leaves in work[0]. The input matrix is overwritten, and the
// eigenvalues come back in ascending order.
void dsyev_(const char *jobz, const char *uplo, const int *n, double *a, const int *lda,
            double *w, double *work, const int *lwork, int *info);
// The matrix is column-major and is overwritten. With both jobs "N" only the singular values are
// computed, in descending order, and u and vt are not referenced.
void dgesvd_(const char *jobu, const char *jobvt, const int *m, const int *n, double *a,
             const int *lda, double *s, double *u, const int *ldu, double *vt, const int *ldvt,
             double *work, const int *lwork, int *info);
}

namespace {

class MatWork : public ::testing::Test {
 protected:
  // The block size is fixed in SetUp at matsize squared, while at multiplies by the current
  // matsize. A test that lowers matsize therefore must not use w until it has been raised again.
  std::vector<double> w;
  void SetUp() override {
    // On one thread the library does not split its work, so its rounding does not depend on the
    // number of cores.
    openblas_set_num_threads(1);
    obj_delete_all();
    obj_reset();
    matsize = 800;
    w.assign((size_t)matsize * matsize, 0.0);
    debug = 0;
    // tol_1 is relative to the starting diagonal and tol_0 is an absolute floor for dropping a
    // pivot; tol_r 0 takes the pivots in order instead of by size.
    tol_0 = 1e-19, tol_1 = 1e-9, tol_r = 1;
    mat_cur_type = 9;
  }
  void TearDown() override {
    obj_delete_all();
    debug = 0;
    tol_0 = 1e-19, tol_1 = 1e-9, tol_r = 1;
    matsize = 200;
  }
  double &at(int i, int j) { return w[(size_t)i * matsize + j]; }

 public:
  // x has rows of n values and w has rows of matsize. Only the n x n corner is written, so values
  // of an earlier, larger load remain outside it.
  void load(int n, const std::vector<double> &x) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) at(i, j) = x[i * n + j];
  }
  // Public, as svd below calls it from outside the fixture.
  static void put(const char *name, int rows, int cols, std::vector<double> x) {
    mat_cur_type = 9;
    ASSERT_NE(mat_store(name, MAT_DENSE, x.data(), cols, 0, rows - 1, 0, cols - 1), nullptr);
  }
};

TEST_F(MatWork, SweepInverseAndPivotRules) {
  load(3, {4, 2, 1, 2, 5, 3, 1, 3, 6});
  ASSERT_EQ(mat_invsym(w.data(), 0, 2, -1), 0);
  // The determinant is 67, so the inverse is this adjugate divided by 67; 21, for example, is 5 *
  // 6 - 3 * 3.
  const double want[] = {21, -9, 1, -9, 23, -10, 1, -10, 16};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(at(i, j), want[i * 3 + j] / 67, 1e-14);
  // The largest diagonal first, then row 1; row 2 is collinear and dropped.
  load(3, {1, 1, 2, 1, 1, 2, 2, 2, 5});
  ASSERT_EQ(mat_invsym(w.data(), 0, 2, -1), 0);
  // Sweeping the 5 leaves 1 - 2 * 2 / 5 = 0.2 in each entry of the other two rows. Sweeping row 0
  // then brings the diagonal of row 1 to 0, and its row and column become zeros. What remains is
  // the inverse of {1, 2; 2, 5}, whose determinant is 1.
  const double col[] = {5, 0, -2, 0, 0, 0, -2, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(at(k / 3, k % 3), col[k], 1e-14);
  // A negative diagonal cannot serve as a pivot: its row and column end as zeros, while the other
  // pivot is inverted as usual.
  load(2, {-3, 0, 0, 2});
  ASSERT_EQ(mat_invsym(w.data(), 0, 1, -1), 0);
  EXPECT_EQ(at(0, 0), 0.0);
  EXPECT_DOUBLE_EQ(at(1, 1), 0.5);
  // A given last pivot is swept last: with 0 and 1 collinear, it is 1 that
  // survives although 0 has the larger diagonal.
  for (int last : {-1, 0}) {
    load(2, {4, 2, 2, 1});
    ASSERT_EQ(mat_invsym(w.data(), 0, 1, last), 0);
    // Without a last pivot the 4 goes first and leaves 1 - 2 * 2 / 4 = 0 for row 1. With 0 held
    // back, row 1 is swept to 1 and row 0 is the one left with 4 - 2 * 2 / 1 = 0.
    EXPECT_EQ(at(1, 1) == 0.0, last < 0);
  }
  tol_r = 0;  // in order: pivot 0 first, so 1 is the one dropped
  load(2, {1, 2, 2, 4});
  ASSERT_EQ(mat_invsym(w.data(), 0, 1, -1), 0);
  EXPECT_EQ(at(0, 0), 1.0);
  EXPECT_EQ(at(1, 1), 0.0);
}

// A plain sweep of the full n x n matrix b (row-major), pivots chosen as
// mat_sweep chooses them: the preferred ones (ended by -1), then the
// largest remaining diagonal, last (-1 none) at the end; a diagonal below
// max(d * tol_1, tol_0) of its start value d is dropped.
void reference_sweep(std::vector<double> &b, int n, const std::vector<int> &pref, int last) {
  auto B = [&](int i, int j) -> double & { return b[(size_t)i * n + j]; };
  std::vector<double> tol(n);
  std::vector<int> done(n, 0);
  for (int i = 0; i < n; ++i) {
    // A negative diagonal counts as zero from the start. It then gets the tolerance tol_1 instead
    // of a product that would be 0, and a zero pivot falls below it.
    B(i, i) = std::max(B(i, i), 0.0);
    tol[i] = B(i, i) == 0 ? tol_1 : std::max(B(i, i) * tol_1, tol_0);
  }
  for (int s = 0; s < n; ++s) {
    int k = -1;
    // Order matters here: tol_r 0 overrides both the preferred and the last pivot. The comparison
    // by size is strict, so among equal diagonals the lowest index wins.
    if (tol_r == 0) k = s;
    else if (s < (int)pref.size() && pref[s] >= 0) k = pref[s];
    else if (last >= 0 && s == n - 1) k = last;
    else
      for (int i = 0; i < n; ++i)
        if (!done[i] && i != last && (k < 0 || B(i, i) > B(k, k))) k = i;
    done[k] = 1;
    const double d = B(k, k);
    if (tol[k] > d) {
      // Clearing the row and column keeps a dropped pivot out of the later updates and leaves
      // zeros in its place in the result.
      for (int i = 0; i < n; ++i) B(i, k) = B(k, i) = 0;
      continue;
    }
    // This has to come before the pivot row and column are rescaled, because it reads their old
    // values.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (i != k && j != k) B(i, j) -= B(i, k) * B(k, j) / d;
    // The column takes the opposite sign, so the matrix is not symmetric halfway through. Once
    // both of two pivots are swept, the signs agree again.
    for (int j = 0; j < n; ++j)
      if (j != k) B(k, j) /= d, B(j, k) = -B(j, k) / d;
    B(k, k) = 1 / d;
  }
}

// The sweep of larger blocks: odd and even orders, dropped pivots (some of
// them chosen right after a pivot that was kept), preferred and last
// pivots, pivots in order, a block that does not start at row 0.  It agrees
// with the plain sweep, and with `set debug on` it gives the very same
// digits besides printing its dump.
TEST_F(MatWork, SweepOfLargerBlocks) {
  struct Case {
    int n, rank, first;
    std::vector<int> pref;  // relative to the block
    int last;               // relative, -1 none
    int tol_r;
  };
  // The rank decides how many pivots are dropped: {36, 30, 0, {}, 5} has six too many and takes
  // pivot 5 at the end. A first above 0 moves the block away from the corner of the workspace.
  const Case cases[] = {
      {37, 37, 3, {}, -1, 1},     {36, 30, 0, {}, 5, 1},  {20, 20, 0, {19, 4, 7}, -1, 1},
      {21, 15, 2, {2, 0}, 20, 1}, {9, 6, 0, {}, -1, 0},   {2, 2, 0, {}, -1, 1},
      {3, 1, 1, {}, -1, 1},
  };
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> u(-1, 1);
  for (const Case &c : cases) {
    const int n = c.n;
    // X'X of a rank x n matrix X: positive definite or of rank c.rank.
    std::vector<double> x((size_t)c.rank * n), b((size_t)n * n, 0.0);
    for (double &v : x) v = u(rng);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int r = 0; r < c.rank; ++r) b[(size_t)i * n + j] += x[(size_t)r * n + i] * x[(size_t)r * n + j];
    tol_r = c.tol_r;
    // mat_sweep takes positions in the whole workspace, so the block-relative pivots are shifted
    // by first. The -1 ends the list and must be present even when it is empty.
    std::vector<int> pref;
    for (int p : c.pref) pref.push_back(p + c.first);
    pref.push_back(-1);
    const int last = c.last >= 0 ? c.last + c.first : -1;
    std::vector<double> swept[2];
    for (int dump = 0; dump < 2; ++dump) {
      // The workspace is cleared for each run, so that a nonzero value beside the block can only
      // have come from the sweep.
      std::fill(w.begin(), w.end(), 0.0);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) at(c.first + i, c.first + j) = b[(size_t)i * n + j];
      debug = dump;
      OutputRecorder rec;
      ASSERT_EQ(mat_sweep(w.data(), c.first, c.first + n - 1, pref.data(), last), 0);
      debug = 0;
      EXPECT_EQ(rec.all().empty(), dump == 0) << n;
      swept[dump] = w;
    }
    // This is an exact comparison of the whole workspace, so even a change of summation order
    // under debug would show.
    EXPECT_TRUE(swept[0] == swept[1]) << "set debug changed the result, order " << n;
    // The reference works on the bare block, so its pivots stay unshifted, and it stops at the end
    // of the vector without needing a -1.
    std::vector<int> rel_pref(c.pref);
    reference_sweep(b, n, rel_pref, c.last);
    // The error is judged against the largest element of the reference result, since small
    // elements can be the difference of large ones.
    double scale = 0;
    for (double v : b) scale = std::max(scale, std::fabs(v));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        EXPECT_NEAR(swept[0][(size_t)(c.first + i) * matsize + c.first + j], b[(size_t)i * n + j],
                    1e-10 * scale)
            << n << " " << i << " " << j;
    // Nothing outside the block is touched.
    for (int i = 0; i < c.first + n + 1; ++i) {
      // These are the column and the row directly behind the block: for order 37 starting at 3,
      // column 40 and row 40.
      EXPECT_EQ(swept[0][(size_t)i * matsize + c.first + n], 0.0);
      EXPECT_EQ(swept[0][(size_t)(c.first + n) * matsize + i], 0.0);
    }
  }
  tol_r = 1;
}

TEST_F(MatWork, HilbertInversesAgreeWithTheExactOnes) {
  std::ifstream in(std::string(getenv("NUVRA_TEST_SRC")) + "/tests/matrix/hilbert_inverse.txt");
  ASSERT_TRUE(in);
  std::string line;
  // The file holds one line before each matrix, which is read and skipped, and then n lines of n
  // values. Order 8 is allowed a larger relative error because Hilbert matrices quickly become
  // ill-conditioned as the order grows.
  for (auto [n, rel] : {std::pair{6, 1e-9}, std::pair{8, 1e-6}}) {
    ASSERT_TRUE(std::getline(in, line));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) at(i, j) = 1.0 / (i + j + 1);
    ASSERT_EQ(mat_invsym(w.data(), 0, n - 1, -1), 0);
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(std::getline(in, line));
      std::istringstream row(line);
      for (int j = 0; j < n; ++j) {
        double exact;
        row >> exact;
        EXPECT_NEAR(at(i, j), exact, rel * std::fabs(exact)) << n << " " << i << " " << j;
      }
    }
  }
  // A tighter tolerance drops pivot 5 of order 6.
  tol_1 = 1e-5;
  debug = 1;
  // The matrix is built again because the inversion above replaced it in w.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) at(i, j) = 1.0 / (i + j + 1);
  OutputRecorder rec;
  ASSERT_EQ(mat_invsym(w.data(), 0, 5, -1), 0);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(at(4, k), 0.0);  // the fifth
  EXPECT_NE(at(5, 5), 0.0);
}

TEST_F(MatWork, DebugDumpAndBreak) {
  load(3, {1, 1, 2, 1, 1, 2, 2, 2, 5});
  debug = 1;
  OutputRecorder rec;
  ASSERT_EQ(mat_invsym(w.data(), 0, 2, -1), 0);
  const std::string out = rec.all();
  // Position 0 means that nothing may be printed ahead of the input dump.
  EXPECT_EQ(out.find("matrin input\n"), 0u) << out;
  EXPECT_NE(out.find("  1.00000e+00   1.00000e+00 \n"), std::string::npos);
  // A pivot line shows the index from 0, the current diagonal and its tolerance: 5 * 1e-9 for the
  // pivot taken first. The closing star in the line for pivot 1 marks it as dropped, since 0 is
  // below 1e-9.
  EXPECT_NE(out.find("* 2  5.00000e+00  5.00000e-09\n"), std::string::npos) << out;
  EXPECT_NE(out.find("* 1  0.00000e+00  1.00000e-09*\n"), std::string::npos) << out;
  EXPECT_NE(out.find("matrin output\n"), std::string::npos);
  debug = 0;
  // A pending break makes both mat_invsym and mat_svd return 1. The fixture does not clear this
  // flag, so the test does so at its end.
  break_pending = 1;
  load(2, {2, 0, 0, 2});
  EXPECT_EQ(mat_invsym(w.data(), 0, 1, -1), 1);
  put("<mat1>", 2, 2, {1, 0, 0, 1});
  std::vector<double> sv(2);
  EXPECT_EQ(mat_svd(sv.data()), 1);
  break_pending = 0;
}

TEST_F(MatWork, RidgeInverse) {
  load(2, {1, 1, 1, 1});
  ASSERT_EQ(mat_invsym_ridge(w.data(), 0, 1, -1), 0);
  EXPECT_TRUE(ridge_applied);
  // The input is singular. These values are the inverse of {2, 1; 1, 2}, so here the ridge has
  // added 1 to each diagonal element.
  EXPECT_NEAR(at(0, 0), 2.0 / 3, 1e-15);
  EXPECT_NEAR(at(0, 1), -1.0 / 3, 1e-15);
  EXPECT_NEAR(at(1, 1), 2.0 / 3, 1e-15);
  EXPECT_EQ(obj_lookup("matrin3", 9), nullptr);
  std::vector<double> pd = {4, 2, 1, 2, 5, 3, 1, 3, 6};
  load(3, pd);
  ASSERT_EQ(mat_invsym_ridge(w.data(), 0, 2, -1), 0);
  EXPECT_FALSE(ridge_applied);
  // The first three rows are copied at full width because the next load and inversion reuse w. The
  // comparison is exact: a matrix that needs no ridge has to give the same digits as mat_invsym.
  std::vector<double> ridge(w.begin(), w.begin() + 3 * matsize);
  load(3, pd);
  ASSERT_EQ(mat_invsym(w.data(), 0, 2, -1), 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(ridge[i * matsize + j], at(i, j));
  // An infinite diagonal ends once the ridge factor is no longer finite.
  load(2, {INFINITY, 0, 0, 1});
  ASSERT_EQ(mat_invsym_ridge(w.data(), 0, 1, -1), 0);
  EXPECT_TRUE(ridge_applied);
}

TEST_F(MatWork, ProductsAndSmallKernels) {
  put("A", 2, 3, {1, 2, 3, 4, 5, 6});
  put("B", 2, 4, {1, 0, 2, 1, 0, 1, 1, 3});
  // Flag 2 transposes the first factor, so 3 x 2 times 2 x 4 gives 3 x 4. Element (2, 3) joins
  // column 2 of A, {3, 6}, with column 3 of B, {1, 3}.
  ASSERT_EQ(mat_mult("C", "A", "B", 2), 0);
  MatrixView v;
  mat_open("C", &v);
  ASSERT_EQ(v.rows, 3);
  ASSERT_EQ(v.cols, 4);
  EXPECT_EQ(mat_el(&v, 2, 3), 3 * 1 + 6 * 3);
  put("B3", 3, 2, {1, 2, 3, 4, 5, 6});
  ASSERT_EQ(mat_mult("D", "A", "B", 0), 0);  // inner dimension min(3, 2)
  // Only the first two columns of A take part, because B has two rows: 4 * 2 + 5 * 1 = 13.
  EXPECT_EQ(mat_el_byname("D", 1, 2), 4 * 2 + 5 * 1);
  put("r", 1, 3, {2, 3, 4});
  put("q", 1, 2, {10, 100});
  put("S2", 2, 2, {1, 2, 3, 4});
  // A vector stands for a diagonal matrix: flag 4 applies the second operand to the columns of the
  // first, flag 8 the first to the rows of the second, and 12 applies the second on both sides.
  struct Case {
    const char *a, *b;
    int flags, i, j;
    double want;
  } cases[] = {
      {"A", "r", 4, 1, 2, 6 * 4},           // columns scaled
      {"q", "A", 8, 1, 2, 100 * 6},         // rows scaled
      {"S2", "q", 12, 1, 0, 3 * 10 * 100},  // both sides
  };
  for (const Case &c : cases) {
    ASSERT_EQ(mat_mult("E", c.a, c.b, c.flags), 0);
    EXPECT_EQ(mat_el_byname("E", c.i, c.j), c.want) << c.flags;
  }
  matsize = 2;
  {
    OutputRecorder rec;
    // The operands are already stored, but the 3 x 4 result exceeds a matsize of 2, and the
    // product is refused with 908.
    EXPECT_EQ(mat_mult("E", "A", "B", 2), 908);
  }
  matsize = 800;
  OutputRecorder rec;
  EXPECT_EQ(mat_apply2("E", "A", "B", [](double x, double y) { return x + y; }), 503);
  ASSERT_EQ(mat_apply2("E", "A", "A", [](double x, double y) { return x * y; }), 0);
  EXPECT_EQ(mat_el_byname("E", 1, 2), 36.0);
  // Source and target may be the same matrix.
  ASSERT_EQ(mat_apply("A", "A", [](double x) { return -x; }), 0);
  EXPECT_EQ(mat_el_byname("A", 0, 1), -2.0);
  put("S", 2, 2, {1, 2, 3, 4});
  // mat_diag expects a vector, so a 2 x 2 matrix gives 503, while the 1 x 3 r becomes a symmetric
  // 3 x 3 matrix with zeros off the diagonal.
  EXPECT_EQ(mat_diag("E", "S"), 503);
  ASSERT_EQ(mat_diag("E", "r"), 0);
  mat_open("E", &v);
  EXPECT_EQ(v.kind, MAT_SYMMETRIC);
  EXPECT_EQ(mat_el(&v, 2, 2), 4.0);
  EXPECT_EQ(mat_el(&v, 0, 2), 0.0);
  EXPECT_EQ(mat_trace("S", 9), 5.0);
  put("S", 2, 2, {1, 2, 3, sys_missing});
  // One missing diagonal element makes the whole trace missing.
  EXPECT_EQ(mat_trace("S", 9), sys_missing);
  put("P", 2, 2, {1, 0, 2, 0});
  put("Q", 2, 1, {1, 1});
  EXPECT_EQ(mat_orthonormalize("P", "Q"), 3);
  // Q now has three rows against the two of P, which gives 9999.
  put("Q", 3, 1, {1, 1, 1});
  EXPECT_EQ(mat_orthonormalize("P", "Q"), 9999);
}

// The -1, 2, -1 matrix of order n.
void second_difference(double *w, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) w[(size_t)i * matsize + j] = i == j ? 2 : (std::abs(i - j) == 1 ? -1 : 0);
}

TEST_F(MatWork, EigenOfTheSecondDifferenceMatrix) {
  for (int n : {1, 2, 5, 50}) {
    second_difference(w.data(), n);
    std::vector<double> d(n);
    // The eigenvectors replace the matrix as the columns of w, and the values come back in
    // descending order in d.
    ASSERT_EQ(sym_eigen(n, w.data(), d.data()), 0);
    for (int k = 1; k <= n; ++k) {
      // Descending: the k-th value belongs to the (n + 1 - k)-th frequency.
      const int f = n + 1 - k;
      // For n = 5 and k = 1 the frequency is 5, and the value is 2 - 2 cos(150 degrees), about
      // 3.732.
      EXPECT_NEAR(d[k - 1], 2 - 2 * std::cos(f * M_PI / (n + 1)), 1e-14) << n;
      double norm = 0, sum = 0;
      for (int j = 1; j <= n; ++j) norm += std::pow(std::sin(j * f * M_PI / (n + 1)), 2);
      norm = std::sqrt(norm);
      for (int j = 1; j <= n; ++j) sum += std::sin(j * f * M_PI / (n + 1));
      // A vector whose elements sum to 0 keeps the sign the iteration gave.
      double sgn = sum < -1e-12 ? -1 : 1;
      // For n = 2 and frequency 2 the elements sin(120) and sin(240) degrees cancel, so the sum
      // cannot fix the sign. The first element decides which of the two directions to expect.
      if (std::fabs(sum) < 1e-9 && at(0, k - 1) * std::sin(f * M_PI / (n + 1)) < 0) sgn = -sgn;
      for (int j = 1; j <= n; ++j)
        EXPECT_NEAR(at(j - 1, k - 1), sgn * std::sin(j * f * M_PI / (n + 1)) / norm, 1e-12);
    }
  }
  // A diagonal input: sorted, columns permuted; the reduction gives e = 0.
  load(3, {1, 0, 0, 0, 3, 0, 0, 0, 2});
  // e starts at 7 so that the zeros expected below must have been written by the reduction. V
  // needs three rows of full matsize width.
  std::vector<double> d(3), e(3, 7.0), V((size_t)matsize * 3);
  sym_tridiag(3, w.data(), d.data(), e.data(), V.data());
  // The reduction keeps the order of the diagonal; the sorting to 3, 2, 1 happens in sym_eigen,
  // which is given the same w afterwards.
  EXPECT_EQ(d, (std::vector<double>{1, 3, 2}));
  EXPECT_EQ(e, (std::vector<double>{0, 0, 0}));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(V[(size_t)i * matsize + j], i == j ? 1.0 : 0.0);
  ASSERT_EQ(sym_eigen(3, w.data(), d.data()), 0);
  EXPECT_EQ(d, (std::vector<double>{3, 2, 1}));
  // The ones follow the sorting: the value 3 came from row 1, the 2 from row 2 and the 1 from row
  // 0.
  EXPECT_EQ(at(1, 0), 1.0);
  EXPECT_EQ(at(2, 1), 1.0);
  EXPECT_EQ(at(0, 2), 1.0);
  double d1 = 5, e1 = 9, z = -1;
  // Order 1 has nothing to iterate, so success is returned and the three arguments keep their
  // values.
  EXPECT_EQ(ql_implicit(1, &d1, &e1, &z), 0);
  EXPECT_EQ(d1, 5);
  EXPECT_EQ(e1, 9);
  EXPECT_EQ(z, -1);
}

TEST_F(MatWork, EigenAgreesWithTheLibrary) {
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int n : {10, 100, 400}) {
    std::vector<double> a((size_t)n * n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) a[(size_t)i * n + j] = a[(size_t)j * n + i] = u(rng);
    load(n, a);
    // lib is a copy because dsyev overwrites its input, and a is needed again for the residual.
    std::vector<double> d(n), lw(n), lib = a;
    ASSERT_EQ(sym_eigen(n, w.data(), d.data()), 0);
    int lwork = -1, info = 0;
    double q;
    dsyev_("N", "U", &n, lib.data(), &n, lw.data(), &q, &lwork, &info);
    lwork = (int)q;
    std::vector<double> work(lwork);
    dsyev_("N", "U", &n, lib.data(), &n, lw.data(), work.data(), &lwork, &info);
    ASSERT_EQ(info, 0);
    // The values are ascending, so the largest magnitude is at one of the two ends. For the same
    // reason the comparison below reads lw backwards.
    const double lmax = std::max(std::fabs(lw[0]), std::fabs(lw[n - 1]));
    double anorm = 0;
    for (double x : a) anorm = std::max(anorm, std::fabs(x));
    anorm *= n;  // a bound of the norm
    for (int k = 0; k < n; ++k) EXPECT_NEAR(d[k], lw[n - 1 - k], 1e-12 * lmax);
    double res = 0, orth = 0;
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < n; ++k) {
        // av is one element of A times vector k, to be compared with the value times the vector;
        // vv is the product of vectors i and k, which should be 1 for i == k and 0 otherwise.
        double av = 0, vv = 0;
        for (int j = 0; j < n; ++j) {
          av += a[(size_t)i * n + j] * at(j, k);
          vv += at(j, i) * at(j, k);
        }
        res = std::max(res, std::fabs(av - d[k] * at(i, k)));
        orth = std::max(orth, std::fabs(vv - (i == k)));
      }
    EXPECT_LT(res, 1e-13 * n * anorm) << n;
    EXPECT_LT(orth, 1e-13 * n * anorm) << n;
  }
}

// Runs the SVD of an m x n matrix; U, w, V back.
void svd(const std::vector<double> &a, int m, int n, std::vector<double> *U, std::vector<double> *wv,
         std::vector<double> *V) {
  MatWork::put("X", m, n, a);
  // mat_svd takes no matrix argument and works on <mat1>, so X has to be copied there first.
  ASSERT_EQ(svd_copy_input("X", false), 0);
  wv->assign(n, 0);
  ASSERT_EQ(mat_svd(wv->data()), 0);
  MatrixView v;
  mat_open("<mat1>", &v);
  // U has taken the place of the input in <mat1>. The elements are copied out because the view
  // points into the store, and the next call reuses these names.
  U->assign(v.el, v.el + (size_t)m * n);
  mat_open("<mat3>", &v);
  V->assign(v.el, v.el + (size_t)n * n);
}

TEST_F(MatWork, SvdSmallCases) {
  std::vector<double> U, wv, V;
  const std::vector<double> a = {3, 2, 2, 3, 2, -2};
  svd(a, 3, 2, &U, &wv, &V);
  // The singular values come in no promised order, so a copy is sorted. wv itself has to keep its
  // order, as its k-th value belongs to column k of U and V. The values are 5 and 3, since A'A is
  // {17, 8; 8, 17} with eigenvalues 25 and 9.
  std::vector<double> sorted = wv;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_NEAR(sorted[0], 3, 3e-15);
  EXPECT_NEAR(sorted[1], 5, 5e-15);
  // The sign of each pair of vectors is fixed by a column sum of U that is not negative.
  for (int j = 0; j < 2; ++j) EXPECT_GE(U[j] + U[2 + j] + U[4 + j], 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      double x = 0;
      for (int k = 0; k < 2; ++k) x += U[i * 2 + k] * wv[k] * V[j * 2 + k];
      EXPECT_NEAR(x, a[i * 2 + j], 1e-14);
    }
  // Rank 2: the third value is negligible.
  svd({1, 2, 3, 2, 4, 6, 0, 1, 1, 1, 3, 4}, 4, 3, &U, &wv, &V);
  std::sort(wv.begin(), wv.end());
  EXPECT_LT(wv[0], 1e-15 * wv[2]) << wv[0];
  // Far from 1 the results scale with the input.
  for (double s : {1e200, 1e-200}) {
    svd({3 * s, 2 * s, 2 * s, 3 * s, 2 * s, -2 * s}, 3, 2, &U, &wv, &V);
    std::sort(wv.begin(), wv.end());
    EXPECT_NEAR(wv[0] / s, 3, 1e-14) << s;
    EXPECT_NEAR(wv[1] / s, 5, 1e-14) << s;
  }
}

TEST_F(MatWork, SvdAgreesWithTheLibrary) {
  std::mt19937_64 rng(28);
  std::uniform_real_distribution<double> u(-1, 1);
  for (auto [m, n] : {std::pair{50, 20}, std::pair{200, 200}}) {
    std::vector<double> a((size_t)m * n);
    for (double &x : a) x = u(rng);
    std::vector<double> U, wv, V;
    svd(a, m, n, &U, &wv, &V);
    // The library works column-major: hand it the transpose, same values.
    std::vector<double> at = a, s(n);
    // The dimensions are swapped to match the transpose, so the leading dimension is n. No vectors
    // are requested, which is why dummy serves for both of them.
    int lda = n, ldu = 1, ldvt = 1, lwork = -1, info = 0;
    double q, dummy;
    dgesvd_("N", "N", &n, &m, at.data(), &lda, s.data(), &dummy, &ldu, &dummy, &ldvt, &q, &lwork,
            &info);
    lwork = (int)q;
    std::vector<double> work(lwork);
    dgesvd_("N", "N", &n, &m, at.data(), &lda, s.data(), &dummy, &ldu, &dummy, &ldvt,
            work.data(), &lwork, &info);
    ASSERT_EQ(info, 0);
    std::vector<double> mine = wv;
    std::sort(mine.begin(), mine.end());
    std::sort(s.begin(), s.end());
    // After sorting, s[n - 1] is the largest singular value and sets the scale of the allowed
    // error.
    for (int k = 0; k < n; ++k) EXPECT_NEAR(mine[k], s[k], 1e-13 * s[n - 1]) << m;
    double uu = 0, vv = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double x = 0, y = 0;
        // The columns of U run over m rows and those of V over n; both sets have to be
        // orthonormal.
        for (int k = 0; k < m; ++k) x += U[(size_t)k * n + i] * U[(size_t)k * n + j];
        for (int k = 0; k < n; ++k) y += V[(size_t)k * n + i] * V[(size_t)k * n + j];
        uu = std::max(uu, std::fabs(x - (i == j)));
        vv = std::max(vv, std::fabs(y - (i == j)));
      }
    EXPECT_LT(uu, 1e-13) << m;
    EXPECT_LT(vv, 1e-13) << m;
  }
}

}  // namespace

namespace {

TEST_F(MatWork, NamedEigenReplacesTheMatrixByItsVectors) {
  put("A", 2, 2, {2, 1, 1, 2});
  ASSERT_EQ(mat_symeigen_named("A", "L"), 0);
  EXPECT_NEAR(mat_el_byname("L", 0, 0), 3, 1e-15);
  EXPECT_NEAR(mat_el_byname("L", 0, 1), 1, 1e-15);
  const double r = std::sqrt(0.5);
  EXPECT_NEAR(mat_el_byname("A", 0, 0), r, 1e-15);
  EXPECT_NEAR(mat_el_byname("A", 1, 0), r, 1e-15);
  // The second vector is (1, -1) times the root of one half. Its elements sum to 0, so either sign
  // is accepted, but the two elements must be opposite.
  EXPECT_NEAR(std::fabs(mat_el_byname("A", 0, 1)), r, 1e-15);
  EXPECT_NEAR(mat_el_byname("A", 0, 1), -mat_el_byname("A", 1, 1), 1e-15);
  // The order 2 now exceeds the limit, which gives 908. TearDown puts matsize back.
  matsize = 1;
  OutputRecorder rec;
  EXPECT_EQ(mat_symeigen_named("A", "L"), 908);
}

}  // namespace
