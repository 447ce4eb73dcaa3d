// The GMAT operations on small integer matrices: each result, and each
// shape check in its order with the exact error-class stream and code; a
// failing operation leaves its output as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/output/output.h"
#include "engine/tables/var/gmat.h"
#include "matrix/matrix_fixture.h"

namespace {

// Runs the GMAT operations against matrices built from MatSpec entries, whose elements are listed
// row by row. GmatData creates and opens them, reads results back with els and collects error text
// with errors. One test checks values and a silent error stream, another gives each operation
// arguments it must reject and compares return code, message and untouched output, and the last
// covers symmetric storage. Within a test the cases share matrices and run in table order, so some
// results feed later checks.
struct MatSpec {
  const char *name;
  int32_t rows, cols;
  std::vector<double> x;
};

// The views returned by make line up with specs by position, so the tests bind references as m[0],
// m[1] and so on. Inserting a matrix in the middle of a list shifts every binding after it.
struct GmatData : EstimationData {
  // Creates every matrix first (creation may move payloads), then opens them.
  std::vector<Gmat> make(const std::vector<MatSpec> &specs) {
    for (const MatSpec &s : specs) user_matrix(s.name, s.rows, s.cols, s.x);
    std::vector<Gmat> v(specs.size());
    mat_cur_type = MAT_USER_TYPE;
    for (size_t i = 0; i < specs.size(); ++i) mat_open(specs[i].name, &v[i]);
    return v;
  }
  // Joins the text of all error-class writes since the last rec.clear(), whatever their mode.
  // Markup directives such as {p 0 4} therefore appear in the result as they were written, and the
  // expected strings must contain them.
  std::string errors() const {
    std::string s;
    for (const RecordedWrite &w : rec.writes)
      if (w.cls == OUT_ERROR) s += w.text;
    return s;
  }
  // Reads through mat_el with 0-based indexes, row by row, so a symmetric matrix comes back in
  // full: a 2 x 2 one gives four values, with the off-diagonal element twice.
  static std::vector<double> els(const Gmat &g) {
    std::vector<double> x;
    for (int32_t i = 0; i < g.rows; ++i)
      for (int32_t j = 0; j < g.cols; ++j) x.push_back(mat_el(&g, i, j));
    return x;
  }
};

// Has no newline at its end; the comparison in ShapeChecksInOrder strips trailing newlines from
// the recorded text to match.
const std::string CONF = "conformability error";

// Expected text of the common dimension message, with what naming the matrix at fault. The
// paragraph directives belong to the text, and the conformability line follows after {p_end}.
std::string shape(const std::string &what) {
  return "{p 0 4}\n" + what + "\ndoes not have the correct dimensions\n{p_end}\n" + CONF;
}

// Output matrices start filled with 9, so an element that an operation fails to write shows up as
// a wrong value.
TEST_F(GmatData, ResultsOfEachOperation) {
  // A 2 x 3, B 3 x 2, W 3 x 3, C 2 x 3, r rows of 3, K output shapes.
  auto m = make({{"A", 2, 3, {1, 2, 3, 4, 5, 6}},
                 {"B", 3, 2, {1, -1, 0, 2, 3, 1}},
                 {"W", 3, 3, {2, 0, 1, 0, 1, 0, 1, 0, 3}},
                 {"C", 2, 3, {1, 0, -1, 2, 1, 0}},
                 {"r1", 1, 3, {1, 2, -1}},
                 {"r2", 1, 3, {3, 0, 2}},
                 {"o22", 2, 2, std::vector<double>(4, 9)},
                 {"o23", 2, 3, std::vector<double>(6, 9)},
                 {"w32", 3, 2, std::vector<double>(6, 9)},
                 {"w31", 3, 1, std::vector<double>(3, 9)},
                 {"o21", 2, 1, std::vector<double>(2, 9)},
                 {"kr", 2, 9, std::vector<double>(18, 9)},
                 {"v3", 3, 1, {1, 0, 2}}});
  Gmat &A = m[0], &B = m[1], &W = m[2], &C = m[3], &r1 = m[4], &r2 = m[5], &o22 = m[6],
       &o23 = m[7], &w32 = m[8], &w31 = m[9], &o21 = m[10], &kr = m[11], &v3 = m[12];
  double s = 0;
  struct Case {
    const char *what;
    std::function<int()> run;
    const Gmat *out;
    std::vector<double> want;
  };
  // quadform is A W C': W times the first row of C is (1, 0, -2), and row 1 of A times that is 1 -
  // 6 = -5. The w32 argument is its 3 x 2 work space. mul_row takes a 1-based row, so 2 means (2,
  // 1, 0) of C and gives (4, 13). add_to updates o23 in place and needs the scale_to result just
  // before it: -2 + 1 = -1 is its first element.
  const std::vector<Case> cases = {
      {"quadform", [&] { return gmat_quadform(&A, &W, &C, &o22, &w32); }, &o22, {-5, 12, -8, 33}},
      {"mul", [&] { return gmat_mul(&A, &B, &o22); }, &o22, {10, 6, 22, 12}},
      {"mul_t", [&] { return gmat_mul_t(&A, &C, &o22); }, &o22, {-2, 4, -2, 13}},
      {"mul_row", [&] { return gmat_mul_row(&A, &C, 2, &o21); }, &o21, {4, 13}},
      {"add", [&] { return gmat_add(&A, &C, &o23); }, &o23, {2, 2, 2, 6, 6, 6}},
      {"sub", [&] { return gmat_sub(&A, &C, &o23); }, &o23, {0, 2, 4, 2, 4, 6}},
      {"scale_to", [&] { return gmat_scale_to(&A, -2, &o23); }, &o23, {-2, -4, -6, -8, -10, -12}},
      {"kron", [&] { return gmat_kron(&r1, &C, &kr); }, &kr,
       {1, 0, -1, 2, 0, -2, -1, 0, 1, 2, 1, 0, 4, 2, 0, -2, -1, 0}},
      {"add_to", [&] { return gmat_add_to(&o23, &C); }, &o23, {-1, -4, -7, -6, -9, -12}},
  };
  // Each output is compared right after its own run, because o22 and o23 are reused by later
  // cases.
  for (const Case &c : cases) {
    EXPECT_EQ(c.run(), 0) << c.what;
    EXPECT_EQ(els(*c.out), c.want) << c.what;
  }
  ASSERT_EQ(gmat_quadform_scalar(&r1, &W, &r2, &s, &w31), 0);
  EXPECT_EQ(s, -1.0);  // W r2' = (8, 0, 9)': 8 - 9
  ASSERT_EQ(gmat_row_dot(&A, &v3, 2, &s), 0);
  // Row 2 of A is (4, 5, 6) and v3 is (1, 0, 2), so 4 + 0 + 12 = 16; the row number is 1-based
  // here too.
  EXPECT_EQ(s, 16.0);
  ASSERT_EQ(gmat_dot(&r1, &r2, &s), 0);
  EXPECT_EQ(s, 1.0);
  gmat_scale(&o21, 0.5);
  // o21 still holds (4, 13) from the mul_row case, halved in place.
  EXPECT_EQ(els(o21), (std::vector<double>{2, 6.5}));
  gmat_fill(&o21, 3);
  EXPECT_EQ(els(o21), (std::vector<double>{3, 3}));
  EXPECT_EQ(errors(), "");
}

// Where two arguments are wrong at once, the expected message names the one checked first. In "add
// B", for example, both W3 and o22 have the wrong shape for A, and the second matrix is reported
// rather than the output.
TEST_F(GmatData, ShapeChecksInOrder) {
  auto m = make({{"A", 2, 3, {1, 2, 3, 4, 5, 6}},
                 {"W3", 3, 3, std::vector<double>(9, 1)},
                 {"W2", 2, 2, std::vector<double>(4, 1)},
                 {"B23", 2, 3, std::vector<double>(6, 1)},
                 {"B33", 3, 3, std::vector<double>(9, 1)},
                 {"w32", 3, 2, std::vector<double>(6, 0)},
                 {"w22", 2, 2, std::vector<double>(4, 0)},
                 {"o22", 2, 2, std::vector<double>(4, 7)},
                 {"o33", 3, 3, std::vector<double>(9, 7)},
                 {"r3", 1, 3, {1, 2, 3}},
                 {"r2", 1, 2, {1, 2}},
                 {"w31", 3, 1, std::vector<double>(3, 0)},
                 {"w21", 2, 1, std::vector<double>(2, 0)},
                 {"k54", 5, 3, std::vector<double>(15, 7)},
                 {"s22", 2, 2, {1, 2, 3, 4}},
                 {"o21", 2, 1, std::vector<double>(2, 7)}});
  // k54 is 5 x 3 whatever its name suggests: against the 6 x 3 product of A and w31 only its rows
  // are wrong, while against the 6 x 6 product of A and w32 both dimensions are.
  Gmat &A = m[0], &W3 = m[1], &W2 = m[2], &B23 = m[3], &B33 = m[4], &w32 = m[5], &w22 = m[6],
       &o22 = m[7], &o33 = m[8], &r3 = m[9], &r2 = m[10], &w31 = m[11], &w21 = m[12],
       &k54 = m[13], &s22 = m[14], &o21 = m[15];
  double s = 5;
  struct Case {
    const char *what;
    std::function<int()> run;
    int rc;
    std::string stream;
    const Gmat *out;  // must be untouched (every element 7), or null
  };
  const std::string dot_tail = "    cannot compute inner product\n" + CONF;
  // Rows 0 and 3 lie just outside the valid range 1 to 2 of the two-row matrices. "mul_row out"
  // passes w31 as its output but has a null out, since w31 is filled with 0 and would fail the
  // check for 7.
  const std::vector<Case> cases = {
      // W of the wrong order is reported before B, which is wrong too.
      {"quadform W", [&] { return gmat_quadform(&A, &W2, &B33, &o22, &w32); }, 503,
       shape("weight matrix in quadradic form"), &o22},
      {"quadform B", [&] { return gmat_quadform(&A, &W3, &B33, &o22, &w32); }, 503,
       shape("third matrix in quadradic form"), &o22},
      {"quadform work", [&] { return gmat_quadform(&A, &W3, &B23, &o22, &w22); }, 503,
       shape("work matrix for quadradic form"), &o22},
      {"quadform out", [&] { return gmat_quadform(&A, &W3, &B23, &o33, &w32); }, 503,
       shape("output matrix for quadradic form"), &o33},
      {"quadform_scalar a", [&] { return gmat_quadform_scalar(&A, &W3, &r3, &s, &w31); }, 503,
       "first matrix in quadratic form is not a vector\n", nullptr},
      {"quadform_scalar W", [&] { return gmat_quadform_scalar(&r3, &W2, &r3, &s, &w31); }, 503,
       shape("weight matrix in scalar quadradic form"), nullptr},
      {"quadform_scalar b", [&] { return gmat_quadform_scalar(&r3, &W3, &r2, &s, &w31); }, 503,
       shape("third matrix in scalar quadradic form"), nullptr},
      {"quadform_scalar work", [&] { return gmat_quadform_scalar(&r3, &W3, &r3, &s, &w21); }, 503,
       shape("work matrix for scalar quadradic form"), nullptr},
      // A 2 x 3 (x) a 3 x 1 wants 6 x 3: only the rows wrong prints no shapes.
      {"kron rows", [&] { return gmat_kron(&A, &w31, &k54); }, 503,
       "{p 0 4}\nspace for kroneker product improperly allocated\n{p_end}\n" + CONF, &k54},
      {"kron both", [&] { return gmat_kron(&A, &w32, &k54); }, 503,
       "{p 0 4}\nspace for kroneker product improperly allocated:  expected\n6 by 6; received 5 by 3"
       "{p_end}\n" + CONF, &k54},
      {"add B", [&] { return gmat_add(&A, &W3, &o22); }, 503, shape("second matrix for addition"), &o22},
      {"add out", [&] { return gmat_add(&A, &B23, &o22); }, 503, shape("output matrix for addition"),
       &o22},
      {"add_to", [&] { return gmat_add_to(&o22, &A); }, 503, shape("second matrix"), &o22},
      {"sub B", [&] { return gmat_sub(&A, &W3, &o22); }, 503, shape("subtraction matrix"), &o22},
      {"sub out", [&] { return gmat_sub(&A, &B23, &o22); }, 503,
       shape("output matrix for subtraction"), &o22},
      {"mul inner", [&] { return gmat_mul(&A, &B23, &o22); }, 503,
       "matrices not conformable, matrix product cannot be computed\n" + CONF, &o22},
      {"mul out", [&] { return gmat_mul(&A, &W3, &o22); }, 503, shape("output of matrix product"),
       &o22},
      {"mul_t inner", [&] { return gmat_mul_t(&A, &W2, &o22); }, 503,
       "matrix product with transpose cannot be computed\n" + CONF, &o22},
      {"mul_t out", [&] { return gmat_mul_t(&A, &W3, &o22); }, 503,
       shape("output matrix of product with transpose"), &o22},
      {"mul_row 0", [&] { return gmat_mul_row(&A, &B23, 0, &o21); }, 503,
       "the row specified in the matrix product is out of range\n" + CONF, &o21},
      {"mul_row 3", [&] { return gmat_mul_row(&A, &B23, 3, &o21); }, 503,
       "the row specified in the matrix product is out of range\n" + CONF, &o21},
      {"mul_row cols", [&] { return gmat_mul_row(&A, &W2, 1, &o21); }, 503,
       "the second matrix does not have the correct number of columns\n" + CONF, &o21},
      {"mul_row out", [&] { return gmat_mul_row(&A, &B23, 1, &w31); }, 503, shape("output vector"),
       nullptr},
      {"row_dot row", [&] { return gmat_row_dot(&A, &w31, 3, &s); }, 503,
       "the row specified in the inner product is out of range\n" + CONF, nullptr},
      {"row_dot v", [&] { return gmat_row_dot(&A, &w21, 1, &s); }, 503, shape("column vector"),
       nullptr},
      {"dot first", [&] { return gmat_dot(&s22, &r2, &s); }, 503,
       "first matrix is not a vector\n" + dot_tail, nullptr},
      {"dot second", [&] { return gmat_dot(&r2, &s22, &s); }, 503,
       "second matrix is not a vector\n" + dot_tail, nullptr},
      {"dot length", [&] { return gmat_dot(&r2, &r3, &s); }, 503,
       "the two vectors do not have the same length\n" + dot_tail, nullptr},
      {"scale_to", [&] { return gmat_scale_to(&A, 2, &o22); }, 503,
       "output matrix not conformable\n    scalar times matrix cannot be computed\n" + CONF, &o22},
      {"not a GMAT", [] { return gmat_err_notgmat("internal error: omega_s"); }, 498,
       "internal error: omega_s is not a GMAT\n", nullptr},
  };
  for (const Case &c : cases) {
    // Without this, errors() would also return the messages of the earlier cases.
    rec.clear();
    EXPECT_EQ(c.run(), c.rc) << c.what;
    // Trailing newlines are dropped only when the expected text does not end in one, so messages
    // written with a final newline are still compared exactly.
    std::string got = errors();
    while (!got.empty() && got.back() == '\n' && c.stream.back() != '\n') got.pop_back();
    EXPECT_EQ(got, c.stream) << c.what;
    if (c.out) {
      for (double x : els(*c.out)) EXPECT_EQ(x, 7.0) << c.what;
    }
  }
  EXPECT_EQ(s, 5.0);  // no scalar result was written either
}

// A packed symmetric output keeps one cell for [i][j] and [j][i]: sums and
// scalings reach it once.
TEST_F(GmatData, PackedSymmetricCellsWrittenOnce) {
  // S is created first and opened again after make has created B, since a creation may move
  // payloads and leave the first view stale.
  MatrixView v;
  mat_cur_type = MAT_USER_TYPE;
  ASSERT_EQ(mat_create_user(&v, "S", MAT_SYMMETRIC, 2, 2), 0);
  auto m = make({{"B", 2, 2, {1, 2, 2, 3}}});
  mat_open("S", &v);
  gmat_fill(&v, 1);
  ASSERT_EQ(gmat_add_to(&v, &m[0]), 0);
  // The off-diagonal cell is 1 + 2 = 3; adding once for [0][1] and again for [1][0] would give 5.
  EXPECT_EQ(els(v), (std::vector<double>{2, 3, 3, 4}));
  gmat_scale(&v, 2);
  // Likewise 3 doubles to 6, where scaling the shared cell twice would give 12.
  EXPECT_EQ(els(v), (std::vector<double>{4, 6, 6, 8}));
}

}  // namespace
