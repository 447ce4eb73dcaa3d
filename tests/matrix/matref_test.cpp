// Matrices read by reference to their written names: plain, r() and e()
// matrices in place, e(b) and e(V) from the posted results through a
// scratch matrix that does not outlive the read, and names that find
// nothing.
#include <gtest/gtest.h>

#include <vector>

#include "core/command_data.h"
#include "engine/core/objstore.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/estpost.h"
#include "engine/matrix/matref.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/session/settings.h"

namespace {

struct MatRef : CommandData {
  void SetUp() override {
    CommandData::SetUp();
    matsize = 200;
    est_kind = 0;
  }
  void TearDown() override {
    (void)est_clear(true);
    // The results are cleared while the base fixture is still up, and only then is the kind reset.
    est_kind = 0;
    CommandData::TearDown();
  }
  static void mat(const char *name, int32_t rows, int32_t cols, const std::vector<double> &x) {
    MatrixView v;
    ASSERT_EQ(mat_create_user(&v, name, MAT_DENSE, rows, cols), 0);
    // The elements are stored row by row, as in x.
    for (int32_t k = 0; k < rows * cols; ++k) v.el[k] = x[(size_t)k];
  }
  // Posts b (1 x k) and a diagonal V with ereturn post.
  static void post(int32_t k) {
    std::vector<double> b((size_t)k), V((size_t)k * k, 0.0);
    // For k = 3, b is 1, 2, 3 and the diagonal of V is 2, 3, 4, so the two cannot be mistaken for
    // each other.
    for (int32_t j = 0; j < k; ++j) b[(size_t)j] = j + 1, V[(size_t)j * k + j] = j + 2;
    mat("b", 1, k, b);
    mat("V", k, k, V);
    // This names the rows of V c1, c2 and so on like the columns of b, instead of r1, r2.
    ASSERT_EQ(stripe_set_default1("V", MAT_USER_TYPE, false, "c"), 0);
    std::string line = "b V";
    // est_post_cmd reads its arguments from the tokenizer, which is given a pointer into line. The
    // string must therefore stay alive until the command returns.
    tok_set(line.data());
    ASSERT_EQ(est_post_cmd(), 0);
  }
};

TEST_F(MatRef, DimensionsOfThePostedVarianceLeaveNoScratchMatrix) {
  post(3);
  int64_t n = 0;
  // The last argument selects the size: 1 gives the rows, 2 the columns, and 0 the number of
  // elements, which is 9 for a 3 x 3 matrix.
  EXPECT_EQ(mat_ref_dims("e(V)", &n, 1), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(mat_ref_dims("e(b)", &n, 2), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(mat_ref_dims("e(V)", &n, 0), 0);
  EXPECT_EQ(n, 9);
  // "<mat1>" is the scratch matrix through which posted results are read. It must be gone after
  // the call, or it would remain among the user matrices.
  EXPECT_EQ(obj_lookup("<mat1>", MAT_USER_TYPE), nullptr);
  std::vector<double> v(9);
  EXPECT_EQ(mat_ref_values("e(V)", v.data()), 0);
  // The values arrive as a full matrix row by row, so the diagonal of a 3 x 3 is at 0, 4 and 8.
  EXPECT_EQ(v[0], 2);
  EXPECT_EQ(v[4], 3);
  EXPECT_EQ(v[8], 4);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(obj_lookup("<mat1>", MAT_USER_TYPE), nullptr);
  EXPECT_TRUE(eb_ev_posted(RES_EMAT, 'b'));
  EXPECT_TRUE(eb_ev_posted(RES_EMAT, 'V'));
  // The same letter in the r() class does not refer to the posted results.
  EXPECT_FALSE(eb_ev_posted(RES_RMAT, 'V'));
}

TEST_F(MatRef, PlainMatricesAndNamesThatFindNothing) {
  mat("A", 2, 3, {1, 2, 3, 4, 5, 6});
  int64_t n = 0;
  EXPECT_EQ(mat_ref_dims("A", &n, 1), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(mat_ref_dims("A", &n, 2), 0);
  EXPECT_EQ(n, 3);
  std::vector<double> v(6);
  EXPECT_EQ(mat_ref_values("A", v.data()), 0);
  EXPECT_EQ(v[5], 6);
  for (const char *text : {"nosuch", "e(V)", "e(b)", "r(A)", "1bad", "e(V", ""}) {
    // n is reset before each call, so the -1 must have been written by that call and not left by
    // the one before.
    n = 0;
    EXPECT_EQ(mat_ref_dims(text, &n, 1), 1) << text;
    EXPECT_EQ(n, -1) << text;
  }
  EXPECT_FALSE(eb_ev_posted(RES_EMAT, 'V'));
  EXPECT_EQ(obj_lookup("<mat1>", MAT_USER_TYPE), nullptr);
}

TEST_F(MatRef, NamesOneByOne) {
  mat("A", 2, 2, {1, 2, 3, 4});
  StripeElement *c = stripe_reuse("A", MAT_USER_TYPE, true, 2);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(stripe_parse_name("eq1:x", &c[0], true, false), 0);
  // The second name has an equation and a lag operator, and both must come back in the listed
  // text.
  ASSERT_EQ(stripe_parse_name("eq2:L.y", &c[1], true, false), 0);
  const char *names[4] = {};
  char buf[200];
  int32_t n = 0;
  ASSERT_EQ(mat_names_list("A", names, 4, buf, sizeof buf, true, 2, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(names[0], "eq1:x");
  EXPECT_STREQ(names[1], "eq2:L.y");
  ASSERT_EQ(mat_names_list("A", names, 4, buf, sizeof buf, false, 2, &n), 0);
  ASSERT_EQ(n, 2);
  // Only the columns were named, so the rows still answer with their defaults r1 and r2.
  EXPECT_STREQ(names[1], "r2");
  post(2);
  // e(b) has one row, called y1, whatever the number of coefficients.
  ASSERT_EQ(mat_names_list("e(b)", names, 4, buf, sizeof buf, false, 2, &n), 0);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(names[0], "y1");
  ASSERT_EQ(mat_names_list("e(V)", names, 4, buf, sizeof buf, true, 1, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(names[1], "c2");
  EXPECT_EQ(mat_names_list("nosuch", names, 4, buf, sizeof buf, true, 2, &n), 111);
  // A failed lookup sets the count to 0, so the 2 from the call before does not linger.
  EXPECT_EQ(n, 0);
  // Four bytes cannot hold even the first name, eq1:x, and the call reports this with 1000.
  EXPECT_EQ(mat_names_list("A", names, 4, buf, 4, true, 2, &n), 1000);
}

}  // namespace
