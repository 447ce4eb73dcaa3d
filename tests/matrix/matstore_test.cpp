// The named-matrix store and stripes: storage kinds and the sparse decision,
// reuse of unchanged shapes, namespaces and their object types, moves and
// copies across namespaces, references to the posted e(b) and e(V), the
// symmetry test, the stripe parser, lookup and text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/estim/regsummary.h"
#include "engine/interp/macros.h"
#include "engine/interp/scalars.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/session/settings.h"
#include "support/recorder.h"

namespace {

// Drives the named-matrix store from an emptied object store and checks what comes back through
// views, reads by name, references to posted results and name stripes. Reads by name use the
// namespace held in the global mat_cur_type, which put sets and leaves set, while calls with a
// type number or a prefix letter name their own namespace. A matrix of type 9 keeps its row stripe
// in type 10 and its column stripe in type 11, so copies and moves are checked on the stripes as
// well as the values. Tests that change local_level or the allocation hook put them back
// themselves.
class MatStore : public ::testing::Test {
 protected:
  // Objects and est_kind are global and outlive a test, so both are cleared here as well as in
  // TearDown. mat_cur_type is not reset, so a test that reads by name first sets it or calls put.
  void SetUp() override {
    obj_delete_all();
    obj_reset();
    matsize = 200;
    est_kind = 0;
  }
  void TearDown() override {
    obj_delete_all();
    est_kind = 0;
  }
  // Stores rows x cols values (row-major) under name in type.
  static void put(const char *name, int type, int kind, int32_t rows, int32_t cols,
                  std::vector<double> x) {
    // This stays in force after the call, and later reads by name in the same test rely on it.
    mat_cur_type = type;
    // cols is also the distance between the rows of x, and the four bounds are inclusive: a 3 x 3
    // matrix passes 0, 2, 0, 2. A failed ASSERT leaves only put, and the calling test goes on.
    ASSERT_NE(mat_store(name, kind, x.data(), cols, 0, rows - 1, 0, cols - 1), nullptr);
  }
};

// Sparse storage is a request that the store may turn down. The cases weigh 12 per kept entry
// against 8 per cell, so in a 3 x 3 matrix four entries give 48 < 72 and stay sparse, while seven
// give 84 and become dense.
TEST_F(MatStore, SparseDecisionAndElementReads) {
  const double nan = std::nan("");
  struct Case {
    std::vector<double> x;
    int kind;
    int32_t stored;  // entries kept when sparse
  } cases[] = {
      {{0, 0, 5, 0, 0, 0, 0, sys_missing, 0}, MAT_SPARSE, 2},  // 24 < 72, a missing value counts
      {{1, 2, 3, 0, 0, 0, 4, 5, 6}, MAT_DENSE, 0},             // 72 is not less than 72
      // A negative zero is a zero and is not kept; a NaN is a value.
      {{-0.0, 0, 0, 0, nan, 0, 0, 0, -0.0}, MAT_SPARSE, 1},
      {{-0.0, 1, -0.0, 2, -0.0, 3, -0.0, 4, -0.0}, MAT_SPARSE, 4},
      {{nan, 1, -0.0, 2, nan, 3, -0.0, 4, nan}, MAT_DENSE, 0},
  };
  for (const Case &c : cases) {
    put("A", 9, MAT_SPARSE, 3, 3, c.x);
    MatrixView v;
    mat_open("A", &v);
    EXPECT_EQ(v.kind, c.kind);
    EXPECT_EQ(v.nstored, c.stored);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const double want = c.x[i * 3 + j], got = mat_el(&v, i, j);
        // NaN is unequal to itself and needs its own test. A cell given as -0.0 passes the plain
        // comparison even if it is read back as 0.0, because the two compare equal.
        if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << i << "," << j;
        else EXPECT_EQ(got, want) << i << "," << j;
      }
    mat_set_el(&v, 0, 0, 9.0);  // a sparse view is left unchanged
    // Cell (0, 0) is a zero of either sign in each sparse case, so 0.0 shows that the write had no
    // effect there; the dense cases take the 9.
    EXPECT_EQ(mat_el(&v, 0, 0), c.kind == MAT_SPARSE ? 0.0 : 9.0);
  }
  // For symmetric storage the lower triangle counts and the zeros above the diagonal are ignored:
  // reading (0, 2) gives the 4 that was stored at (2, 0).
  put("S", 9, MAT_SYMMETRIC, 3, 3, {1, 0, 0, 2, 3, 0, 4, 5, 6});
  EXPECT_EQ(mat_el_byname("S", 0, 2), 4.0);
  std::vector<double> w(9);
  mat_cur_type = 9;
  // Loading expands the symmetric matrix to a full square, here with rows 3 apart in w, so both
  // triangles are filled.
  ASSERT_EQ(mat_load_strided("S", w.data(), 3), 0);
  EXPECT_EQ(w, (std::vector<double>{1, 2, 4, 2, 3, 5, 4, 5, 6}));
}

TEST_F(MatStore, CreateReusesSameShapeAndStoreAllocatesNothing) {
  mat_cur_type = 9;
  MatrixView v, w;
  ASSERT_NE(mat_create(&v, "A", MAT_DENSE, 2, 3), nullptr);
  for (int k = 0; k < 6; ++k) v.el[k] = k;
  ASSERT_NE(mat_create(&w, "A", MAT_DENSE, 2, 3), nullptr);
  // The same name, kind and shape give back the same header with the elements untouched, which is
  // why the 5 written through v is visible through w. A caller that needs zeros has to write them.
  EXPECT_EQ(w.hdr, v.hdr);
  EXPECT_EQ(w.el[5], 5.0);
  // 3 x 2 also has six elements, but reuse goes by shape and not by size, so the view has to
  // report the new rows.
  ASSERT_NE(mat_create(&w, "A", MAT_DENSE, 3, 2), nullptr);
  EXPECT_EQ(w.rows, 3);
  std::vector<double> x(6, 1.0);
  void *first = mat_store("B", MAT_DENSE, x.data(), 3, 0, 1, 0, 2);
  for (int i = 0; i < 10000; ++i) {
    x[0] = i;
    // Storing an unchanged shape overwrites the values in place, so the address from the first
    // store stays valid through all 10000 rounds.
    ASSERT_EQ(mat_store("B", MAT_DENSE, x.data(), 3, 0, 1, 0, 2), first);
  }
  EXPECT_EQ(mat_el_byname("B", 0, 0), 9999.0);
}

TEST_F(MatStore, AbsentLimitsAndCopyDense) {
  mat_cur_type = 9;
  MatrixView v;
  // A stale value is planted so that the zero below proves that opening an absent matrix resets
  // the view and does not merely leave it alone.
  v.rows = 7;
  mat_open("Z", &v);
  EXPECT_EQ(v.kind, 1);
  EXPECT_EQ(v.rows, 0);
  EXPECT_EQ(v.cols, 0);
  EXPECT_EQ(v.el, nullptr);
  EXPECT_EQ(v.hdr, nullptr);
  {
    OutputRecorder rec;
    // Unlike mat_open, which reports an absent matrix through kind 1, these two lookups return
    // 111. The recorder collects the output of both calls.
    EXPECT_EQ(mat_open_required("A", 9, &v), 111);
    EXPECT_EQ(mat_find_checked("A", &v), 111);
    EXPECT_NE(rec.all().find("matrix A not found"), std::string::npos);
  }
  {
    OutputRecorder rec;
    // 32767 x 32767 is 1073676289 doubles, about 8.6e9 bytes and more than a 32-bit size can hold,
    // so the request has to end in a null return and a message.
    EXPECT_EQ(mat_create(&v, "H", MAT_DENSE, 32767, 32767), nullptr);
    EXPECT_NE(rec.all().find("insufficient memory for matrix"), std::string::npos);
  }
  std::vector<double> x(250, 2.0), out(250);
  // Storing 250 columns works although matsize is 200: the limit is applied by mat_copy_dense,
  // which returns 1 until matsize reaches 250. A length equal to the limit is accepted.
  put("R", 9, MAT_DENSE, 1, 250, x);
  EXPECT_EQ(mat_copy_dense("R", out.data()), 1);
  matsize = 250;
  EXPECT_EQ(mat_copy_dense("R", out.data()), 0);
  EXPECT_EQ(out[249], 2.0);
  EXPECT_TRUE(mat_selfcheck());
}

TEST_F(MatStore, NamespaceTypes) {
  EXPECT_EQ(mattype_rowtype(9), 10);
  EXPECT_EQ(mattype_coltype(9), 11);
  EXPECT_EQ(mattype_scalartype(9), 15);
  EXPECT_EQ(mattype_rowtype(22), 23);
  EXPECT_EQ(mattype_coltype(22), 24);
  EXPECT_EQ(mattype_scalartype(22), 20);
  EXPECT_EQ(mattype_rowtype(27), 28);
  EXPECT_EQ(mattype_coltype(27), 29);
  EXPECT_EQ(mattype_scalartype(27), 25);
  // The types of local matrices are computed from local_level. At level 3361 the matrix type is
  // 3553, its rows 3617, its columns 3681 and its scalars 3425. SetUp does not reset local_level,
  // so it is saved here and put back after the loop.
  const int32_t saved = local_level;
  for (int32_t L : {3361, 3362}) {
    local_level = L;
    EXPECT_EQ(mattype_rowtype(L + 192), L + 256);
    EXPECT_EQ(mattype_coltype(L + 192), L + 320);
    EXPECT_EQ(mattype_scalartype(L + 192), L + 64);
    // Prefixes are case-sensitive: lower-case r names type 22, while upper-case R, like the letter
    // q, gives the type of the current local level.
    EXPECT_EQ(matns_type("RX"), L + 192);
    EXPECT_EQ(matns_type("qX"), L + 192);
  }
  local_level = saved;
  EXPECT_EQ(matns_type("mA"), 9);
  EXPECT_EQ(matns_type("rA"), 22);
  EXPECT_EQ(matns_type("eA"), 27);
}

TEST_F(MatStore, UserMatrixReplacesScalarAndGetsDefaultNames) {
  // Scalars and user matrices share their names, so creating matrix A has to remove scalar A.
  ASSERT_EQ(scalar_setnum("A", 1.0), 0);
  MatrixView v;
  ASSERT_EQ(mat_create_user(&v, "A", MAT_DENSE, 2, 3), 0);
  int32_t attr;
  EXPECT_EQ(scalar_find("A", &attr), nullptr);
  int32_t n;
  StripeElement *r = stripe_of("A", 9, false, &n);
  ASSERT_NE(r, nullptr);
  char buf[200];
  ASSERT_EQ(stripe_names_text(r, n, 1, false, false, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "r1 r2");
  StripeElement *c = stripe_of("A", 9, true, &n);
  ASSERT_EQ(stripe_names_text(c, n, 1, false, false, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "c1 c2 c3");
}

TEST_F(MatStore, MovesAndCopiesCarryStripes) {
  MatrixView v;
  ASSERT_EQ(mat_create_user(&v, "A", MAT_DENSE, 1, 2), 0);
  v.el[0] = 1, v.el[1] = 2;
  ASSERT_EQ(mat_copy_prefixed("rC", "mA", true), 0);
  EXPECT_NE(stripe_of("C", 22, false, nullptr), nullptr);
  EXPECT_NE(stripe_of("C", 22, true, nullptr), nullptr);
  // The stripe calls above were told the type, but a read by name follows mat_cur_type and would
  // look for C in the wrong namespace without this.
  mat_cur_type = 22;
  EXPECT_EQ(mat_el_byname("C", 0, 1), 2.0);
  // A move takes the source away, so A must be gone from type 9 afterwards; the copy above left it
  // in place.
  ASSERT_EQ(mat_move_prefixed("eB", "mA", true), 0);
  EXPECT_EQ(obj_lookup("A", 9), nullptr);
  EXPECT_NE(stripe_of("B", 27, true, nullptr), nullptr);
  // A source without its row stripe still moves, with the stripe it has.
  obj_delete(stripe_of("B", 27, false, nullptr));
  ASSERT_EQ(mat_move_prefixed("mD", "eB", false), 0);
  EXPECT_NE(obj_lookup("D", 9), nullptr);
  EXPECT_EQ(stripe_of("D", 9, false, nullptr), nullptr);
  EXPECT_NE(stripe_of("D", 9, true, nullptr), nullptr);
  OutputRecorder rec;
  EXPECT_EQ(mat_move_prefixed("mY", "mX", false), 111);
  EXPECT_EQ(mat_copy_prefixed("mY", "mX", false), 111);
  EXPECT_NE(rec.all().find("matrix X not found"), std::string::npos);
}

TEST_F(MatStore, ReferencesFallBackToPostedResults) {
  put("_b", 5, MAT_DENSE, 1, 3, {1, 2, 3});
  put("VCE", 5, MAT_DENSE, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  // The summary belongs to the object store and is released with obj_delete below. Its mse scales
  // the posted VCE when e(V) is read.
  auto *reg = static_cast<RegressSummary *>(obj_create("regress", 5, 0, sizeof(RegressSummary)));
  reg->mse = 2.5;
  est_kind = 1;
  MatrixRef ref;
  // No V is stored in type 27, so the reference falls back to VCE in type 5, and each element is
  // multiplied by mse on reading: (1, 2) gives 6 * 2.5 = 15.
  matref_open(&ref, "V", 27);
  EXPECT_EQ(ref.kind, 3);
  EXPECT_EQ(ref.ns_used, 5);
  EXPECT_EQ(ref.rows, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(matref_el(&ref, i, j), 2.5 * (i * 3 + j + 1));
  matref_open(&ref, "b", 27);
  EXPECT_EQ(ref.kind, 4);
  put("_b", 5, MAT_DENSE, 2, 3, {1, 2, 3, 4, 5, 6});
  // With this est_kind a _b of several rows is read as one long row. The 2 x 3 matrix becomes 1 x
  // 6, and column 4 is element (1, 1), the value 5.
  est_kind = 10;
  matref_open(&ref, "b", 27);
  EXPECT_EQ(ref.kind, 5);
  EXPECT_EQ(ref.rows, 1);
  EXPECT_EQ(ref.cols, 6);
  EXPECT_EQ(matref_el(&ref, 0, 4), 5.0);
  obj_delete(reg);
  est_kind = 1;
  // VCE is still stored, but without the regress summary there is no mse to scale it by, and the
  // reference comes back as absent, with kind 1 and no rows.
  matref_open(&ref, "V", 27);
  EXPECT_EQ(ref.kind, 1);
  EXPECT_EQ(ref.rows, 0);
}

// A dense matrix has to be square and its mirrored elements may differ slightly: 0 against 1e-9
// passes and 0 against 1e-7 does not. A missing value facing a number is a mismatch. Symmetric
// storage passes whatever the input held above the diagonal.
TEST_F(MatStore, SymmetryTest) {
  struct Case {
    int kind, rows, cols;
    std::vector<double> x;
    bool symmetric;
  } cases[] = {
      {MAT_SYMMETRIC, 2, 2, {1, 0, 2, 3}, true},
      {MAT_DENSE, 2, 3, {1, 2, 3, 4, 5, 6}, false},
      {MAT_DENSE, 2, 2, {1, 2, 2 * (1 + 1e-9), 1}, true},
      {MAT_DENSE, 2, 2, {1, sys_missing, 2, 1}, false},
      {MAT_DENSE, 2, 2, {0, 1e-9, 0, 0}, true},
      {MAT_DENSE, 2, 2, {0, 1e-7, 0, 0}, false},
  };
  for (const Case &c : cases) {
    put("A", 9, c.kind, c.rows, c.cols, c.x);
    EXPECT_EQ(mat_is_symmetric("A", 9), c.symmetric) << c.x[1];
  }
}

// Operators written one after another are joined, so L.D.x gives LD. A leading slash makes the
// word an equation with the name _cons, and is refused with 198 after an explicit equation.
// Surplus colons and unbalanced quotes give 550.
TEST_F(MatStore, StripeParsing) {
  struct Case {
    const char *text;
    int rc;
    const char *eq, *op, *name;
  } cases[] = {
      {"eq1:L2D.gdp", 0, "eq1", "L2D", "gdp"},
      {"L.D.x", 0, "", "LD", "x"},
      {"_:x", 0, "_", "", "x"},
      {"x", 0, "", "", "x"},
      {"/sigma", 0, "sigma", "", "_cons"},
      {"eq:/sigma", 198, "", "", ""},
      {"a:b:c", 550, "", "", ""},
      {"\"a", 550, "", "", ""},
      {"`x", 550, "", "", ""},
      {"\"a\" b", 550, "", "", ""},
      {"`\"\"eq\":x\"'", 0, "eq", "", "x"},
  };
  for (const Case &c : cases) {
    StripeElement e;
    EXPECT_EQ(stripe_parse_name(c.text, &e, true, false), c.rc) << c.text;
    // The texts in the rows with an error code are placeholders, so the element is not compared
    // after a failed parse.
    if (c.rc) continue;
    EXPECT_STREQ(e.eq, c.eq) << c.text;
    EXPECT_STREQ(e.op, c.op) << c.text;
    EXPECT_STREQ(e.name, c.name) << c.text;
  }
  StripeElement e;
  // The longest accepted name has 33 characters, and one more gives 198.
  EXPECT_EQ(stripe_parse_name(std::string(33, 'n').c_str(), &e, true, false), 0);
  EXPECT_EQ(stripe_parse_name(std::string(34, 'n').c_str(), &e, true, false), 198);
  // "_:x" and "x" are found by "x" in mode 2.
  StripeElement s[2];
  ASSERT_EQ(stripe_parse_name("_:x", &s[0], true, false), 0);
  ASSERT_EQ(stripe_parse_name("x", &s[1], true, false), 0);
  for (int i = 0; i < 2; ++i) {
    int32_t k;
    ASSERT_EQ(stripe_find(&s[i], 1, "x", 2, true, &k), 0);
    EXPECT_EQ(k, 0);
  }
  // The quoted full name parses back to the same element.
  ASSERT_EQ(stripe_parse_name("eq:x", &s[0], true, false), 0);
  char buf[100];
  ASSERT_EQ(stripe_names_text(s, 1, 2, false, true, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "`\"\"eq\":x\"'");
  ASSERT_EQ(stripe_parse_name(buf, &s[1], true, false), 0);
  EXPECT_EQ(stripe_elem_compare(&s[0], &s[1], 0, false), 0);
}

std::vector<StripeElement> stripe_of_texts(std::vector<const char *> texts) {
  std::vector<StripeElement> s(texts.size());
  // EXPECT is used because a fatal gtest assertion can only stand in a function returning void. An
  // element that fails to parse stays in the list.
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(stripe_parse_name(texts[i], &s[i], true, false), 0);
  return s;
}

TEST_F(MatStore, StripeFindingAndText) {
  int32_t k, first, last;
  {
    auto s = stripe_of_texts({"price", "print"});
    OutputRecorder rec;
    EXPECT_EQ(stripe_find(s.data(), 2, "pri", 1, false, &k), 111);
    EXPECT_NE(rec.all().find("pri ambiguous abbreviation"), std::string::npos);
    rec.clear();
    EXPECT_EQ(stripe_find(s.data(), 2, "zz", 1, false, &k), 111);
    EXPECT_NE(rec.all().find("zz not found"), std::string::npos);
  }
  {
    auto s = stripe_of_texts({"price", "pri"});
    // An exact match wins over an abbreviation, even though price comes first and also begins with
    // pri.
    ASSERT_EQ(stripe_find(s.data(), 2, "pri", 1, false, &k), 0);
    EXPECT_EQ(k, 1);
  }
  auto s = stripe_of_texts({"a:x", "a:y", "b:z"});
  StripeElement none{};
  // An element with an empty equation selects the first equation, a, whose elements 0 and 1 are
  // returned as an inclusive range.
  ASSERT_EQ(stripe_eq_range(s.data(), 3, &none, false, &first, &last), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  ASSERT_EQ(stripe_find_range(s.data(), 3, "b:", false, &first, &last), 0);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);
  {
    OutputRecorder rec;
    // Only the equations a and b occur in the list, so the third does not exist although there are
    // three elements.
    EXPECT_EQ(stripe_eq_range_num(s.data(), 3, 3, false, &first, &last), 111);
    EXPECT_NE(rec.all().find("equation 3 not found"), std::string::npos);
  }
  char buf[100];
  const char *want[] = {"a a b", "x y z", "a:x a:y b:z"};
  for (int part = 0; part < 3; ++part) {
    ASSERT_EQ(stripe_names_text(s.data(), 3, part, false, false, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, want[part]);
  }
  auto t = stripe_of_texts({"x"});
  ASSERT_EQ(stripe_names_text(t.data(), 1, 0, false, false, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "_");
  OutputRecorder rec;
  // The full text needs 11 characters and a terminator, so a buffer of 5 gives 1000. This runs
  // before the kind of s[1] is spoiled for the 550 check.
  EXPECT_EQ(stripe_names_text(s.data(), 3, 2, false, false, 5, buf), 1000);
  s[1].kind = 7;
  EXPECT_EQ(stripe_names_text(s.data(), 3, 1, false, false, sizeof buf, buf), 550);
}

}  // namespace

namespace {

TEST_F(MatStore, TransposedStripesAndMerging) {
  MatrixView v;
  ASSERT_EQ(mat_create_user(&v, "A", MAT_DENSE, 1, 2), 0);
  // Transposing a matrix's stripes onto itself goes through the scratch
  // stripe, which is gone afterwards.
  ASSERT_EQ(stripe_copy_transposed("mA", "mA"), 0);
  int32_t n;
  char buf[100];
  StripeElement *r = stripe_of("A", 9, false, &n);
  ASSERT_EQ(stripe_names_text(r, n, 1, false, false, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "c1 c2");
  StripeElement *c = stripe_of("A", 9, true, &n);
  ASSERT_EQ(stripe_names_text(c, n, 1, false, false, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "r1");
  // Type 10 is where the row stripe of a type 9 matrix is kept, so a leftover scratch stripe would
  // be found here.
  EXPECT_EQ(obj_lookup("1<>2", 10), nullptr);
  ASSERT_EQ(mat_create_user(&v, "B", MAT_DENSE, 2, 1), 0);
  // The source is A after its own transposition, so its row names are now c1 c2, and they become
  // the column names of B.
  ASSERT_EQ(stripe_copy_transposed("mB", "mA"), 0);
  c = stripe_of("B", 9, true, &n);
  ASSERT_EQ(stripe_names_text(c, n, 1, false, false, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "c1 c2");
  // Merging: "_" clears the equation, an equation alone keeps the name.
  StripeElement dst, src;
  ASSERT_EQ(stripe_parse_name("eq:L.x", &dst, true, false), 0);
  // With the last argument true a bare word is read as an equation, so src carries no name to
  // replace the x.
  ASSERT_EQ(stripe_parse_name("other", &src, true, true), 0);
  ASSERT_EQ(stripe_elem_merge(&dst, &src), 0);
  EXPECT_STREQ(dst.eq, "other");
  EXPECT_STREQ(dst.name, "x");
  EXPECT_STREQ(dst.op, "L");
  ASSERT_EQ(stripe_parse_name("_:y", &src, true, false), 0);
  ASSERT_EQ(stripe_elem_merge(&dst, &src), 0);
  EXPECT_STREQ(dst.eq, "");
  EXPECT_STREQ(dst.name, "y");
  EXPECT_STREQ(dst.op, "");
  src.kind = 1;
  EXPECT_EQ(stripe_elem_merge(&dst, &src), 550);
}

}  // namespace

namespace {

TEST_F(MatStore, ARefusedCopyGives950) {
  MatrixView v;
  ASSERT_EQ(mat_create_user(&v, "A", MAT_DENSE, 2, 2), 0);
  // Each allocation is refused from here on, so A has to be created before this line.
  mem_fail_hook = [](uint32_t) { return true; };
  int rc;
  {
    OutputRecorder rec;
    // The code is kept and checked later, because a fatal assertion here would leave the test with
    // the hook still installed and make allocations fail in the tests that follow.
    rc = mat_copy_prefixed("rC", "mA", true);
  }
  mem_fail_hook = nullptr;
  EXPECT_EQ(rc, 950);
  EXPECT_EQ(obj_lookup("C", 22), nullptr);
  EXPECT_NE(obj_lookup("A", 9), nullptr);  // the source is kept
}

}  // namespace
