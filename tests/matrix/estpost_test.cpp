// Posting estimation results from user matrices and reading them back: what
// ereturn post and repost move and check, the variance clean-up, options,
// the sample marker, that refused posts change nothing, the read-back of
// posted matrices, coefficient references in expressions, ereturn clear and
// the shared notes.  No command makes a user matrix yet, so the fixture
// makes them through the store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/core/objstore.h"
#include "engine/core/sortlist.h"
#include "engine/core/variables.h"
#include "engine/estim/regsummary.h"
#include "engine/interp/macros.h"
#include "engine/interp/programs.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/estpost.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/session/settings.h"
#include "tests/matrix/matrix_fixture.h"
#include "tests/support/recorder.h"

namespace {

struct EstPost : EstimationData {
  // A dense user matrix with the given row and column names (empty lists:
  // r1.., c1..).
  static void mat(const char *name, int32_t rows, int32_t cols, std::vector<double> x,
                  std::vector<std::string> colnames = {}, std::vector<std::string> rownames = {}) {
    user_matrix(name, rows, cols, x, colnames, rownames);
  }
  // b (1 x k) and V (k x k) over the same names.
  static void bv(std::vector<std::string> names, std::vector<double> b, std::vector<double> V) {
    const int32_t k = (int32_t)names.size();
    mat("b", 1, k, b, names);
    mat("V", k, k, V, names, names);
  }
  // A packed symmetric user matrix from its lower triangle by rows.
  static void packed(const char *name, std::vector<double> lower, std::vector<std::string> names) {
    const int32_t k = (int32_t)names.size();
    MatrixView v;
    ASSERT_EQ(mat_create_user(&v, name, MAT_SYMMETRIC, k, k), 0);
    // The elements are stored as the lower triangle row by row: {4, 1, 9} is V11 = 4, V21 = 1, V22
    // = 9.
    for (size_t i = 0; i < lower.size(); ++i) v.el[i] = lower[i];
    // Side 0 is the row names and side 1 the column names; a symmetric matrix gets the same list
    // on both.
    for (int side = 0; side < 2; ++side) {
      StripeElement *st = stripe_reuse(name, MAT_USER_TYPE, side == 1, k);
      ASSERT_NE(st, nullptr);
      for (int32_t i = 0; i < k; ++i)
        ASSERT_EQ(stripe_parse_name(names[(size_t)i].c_str(), &st[i], true, false), 0);
    }
  }
  static bool user_exists(const char *name) { return obj_lookup(name, MAT_USER_TYPE) != nullptr; }
  // The elements of matrix name of the object type, row by row.
  static std::vector<double> elements(const char *name, int type) {
    MatrixView v;
    // mat_open takes no object type and looks the name up under mat_cur_type, so the type must be
    // set first. It stays set after the return.
    mat_cur_type = type;
    mat_open(name, &v);
    std::vector<double> x;
    // Going through mat_el rather than el gives the full matrix for either storage: a packed {4,
    // 1, 9} comes out as 4, 1, 1, 9.
    for (int32_t i = 0; i < v.rows; ++i)
      for (int32_t j = 0; j < v.cols; ++j) x.push_back(mat_el(&v, i, j));
    return x;
  }
  static std::vector<double> user_elements(const char *name) {
    return elements(name, MAT_USER_TYPE);
  }
  static std::vector<double> posted(const char *name) {
    return elements(name, EST_POSTED_OBJTYPE);
  }
  static int32_t stripe_count(const char *name) {
    // The count comes from the payload size, as the object holds nothing but an array of elements.
    // -1 tells a missing object from an empty one.
    void *o = obj_lookup(name, EST_STRIPE_OBJTYPE);
    return o ? (int32_t)(obj_head(o)->size / sizeof(StripeElement)) : -1;
  }
  static PostedHeader header() {
    PostedHeader h;
    EXPECT_TRUE(est_posted_header(&h));
    return h;
  }
  // A numeric variable of n observations; type as given.
  void var(const char *name, int type, std::vector<double> x) {
    ASSERT_EQ(add(type, name), 0);
    // The first variable sets the number of observations. Later ones are written into the existing
    // rows, so they must not have more values than the first.
    if (dataset.N == 0) {
      ASSERT_EQ(data_growobs((int64_t)x.size() + 1), 0);
      dataset.N = (int32_t)x.size();
    }
    // The new variable is the last one, so its index is var_table.count; variables and
    // observations both count from 1.
    for (size_t i = 0; i < x.size(); ++i) data_putnum(var_table.count, (int)i + 1, x[i]);
    cmd_state.nvars_visible = var_table.count;
  }
  std::string out() { return rec.all(); }
};

TEST_F(EstPost, PostWithoutMatricesAndWithB) {
  ASSERT_EQ(run("ereturn post"), 0);
  EXPECT_EQ(est_kind, 18);
  PostedHeader h = header();
  // ncoef is -1 rather than 0 when no b was posted, while the kind is 18 just as for a b without
  // equation names.
  EXPECT_EQ(h.ncoef, -1);
  EXPECT_EQ(h.has_b, 0);
  // The temporary vector lives until the end of the full expression, so the returned text may
  // still be read here.
  EXPECT_EQ(eret_getstr("properties", std::vector<char>(64).data(), 64)[0], 0);
  EXPECT_EQ(sizeof(PostedHeader) >= (size_t)POSTED_HEADER_SIZE, true);

  prog_results_class = RCLASS_R;  // inside a non-e-class program alike
  mat("b", 1, 3, {1, 2, 3}, {"x", "z", "_cons"});
  ASSERT_EQ(run("ereturn post b"), 0);
  EXPECT_EQ(est_kind, 18);
  EXPECT_EQ(stripe_count("colnames"), 3);
  // A post without V must leave no variance behind, and the default e(properties) then names b
  // alone.
  EXPECT_EQ(est_posted_V(), nullptr);
  char buf[64];
  EXPECT_STREQ(eret_getstr("properties", buf, sizeof buf), "b");
  EXPECT_FALSE(user_exists("b"));
  EXPECT_EQ(posted("_b"), (std::vector<double>{1, 2, 3}));
}

TEST_F(EstPost, EquationNames) {
  // Three coefficients fall into two equations. The kind becomes 19 instead of 18, and "_bn" lists
  // each equation once, in the order of the columns.
  mat("b", 1, 3, {1, 2, 3}, {"eq1:x", "eq1:_cons", "eq2:x"});
  ASSERT_EQ(run("ereturn post b"), 0);
  EXPECT_EQ(est_kind, 19);
  ASSERT_EQ(stripe_count("_bn"), 2);
  auto *bn = static_cast<const StripeElement *>(obj_lookup("_bn", EST_STRIPE_OBJTYPE));
  EXPECT_STREQ(bn[0].name, "eq1");
  EXPECT_STREQ(bn[1].name, "eq2");
  EXPECT_EQ(header().has_eq, 1);

  // One name has an equation and the other has none. Such a mixture is refused with 507, and b
  // remains a user matrix.
  mat("b", 1, 2, {1, 2}, {"eq1:x", "y"});
  rec.clear();
  EXPECT_EQ(run("ereturn post b"), 507);
  EXPECT_NE(out().find("name conflict"), std::string::npos);
  EXPECT_TRUE(user_exists("b"));
}

TEST_F(EstPost, ConformabilityMissingAndNames) {
  struct Case {
    const char *line;
    int rc;
    const char *msg;
  } cases[] = {
      {"ereturn post b2", 503, "conformability error"},
      {"ereturn post b V2", 503, "conformability error"},
      {"ereturn post b V3", 503, "conformability error"},
      {"ereturn post b V C2", 503, "conformability error"},
      {"ereturn post bm", 504, "estimates post: matrix has missing values"},
      {"ereturn post b V Cm", 504, "estimates post: matrix has missing values"},
      {"ereturn post b Vp", 504, "estimates post: matrix has missing values"},
      {"ereturn post nosuch", 111, "matrix nosuch not found"},
      {"ereturn post b Vn", 507, "name conflict"},
  };
  for (const Case &c : cases) {
    bv({"x", "z"}, {1, 2}, {4, 1, 1, 9});
    // The shape cases are a b with two rows, a V that is not square, a 3 x 3 V for two
    // coefficients, and a constraint matrix with two columns where k + 1 = 3 are needed. V2 and V3
    // also carry default names that differ from b's, yet they give 503, so the shape is reported
    // ahead of the names.
    mat("b2", 2, 2, {1, 2, 3, 4}, {"x", "z"});
    mat("V2", 2, 3, {1, 0, 0, 0, 1, 0});
    mat("V3", 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    mat("C2", 1, 2, {1, 0});
    // The shape is right here, with three columns for two coefficients, so it is the missing value
    // that gives 504.
    mat("Cm", 1, 3, {1, sys_missing, 0});
    mat("bm", 1, 2, {1, sys_missing}, {"x", "z"});
    mat("Vm", 2, 2, {4, 0, sys_missing, 9}, {"x", "z"}, {"x", "z"});
    // The row names agree with b and only the second column name differs, which is enough for 507.
    mat("Vn", 2, 2, {4, 0, 0, 9}, {"x", "w"}, {"x", "z"});
    // A missing value in a packed V is refused outright. A dense V with a missing upper element is
    // posted as zeros with a warning instead, as VarianceChecks shows.
    packed("Vp", {4, sys_missing, 9}, {"x", "z"});
    rec.clear();
    EXPECT_EQ(run(c.line), c.rc) << c.line;
    EXPECT_NE(out().find(c.msg), std::string::npos) << c.line << ": " << out();
    EXPECT_EQ(est_kind, 0) << c.line;
  }
}

TEST_F(EstPost, VarianceChecks) {
  // s is the largest covariance the variances 4 and 9 allow, sqrt(36) = 6. An element of
  // 6.00000000006 counts as rounding and is clamped to 6, whereas 6.006 is beyond the tolerance
  // and spoils the whole matrix.
  const double s = std::sqrt(4.0 * 9.0);
  struct Case {
    std::vector<double> V;
    const char *opts;
    int rc;
    bool warning;
    std::vector<double> posted;
  } cases[] = {
      // clamped to exactly sqrt(V11 V22)
      {{4, 1.00000000001 * s, 1.00000000001 * s, 9}, "", 0, false, {4, s, s, 9}},
      {{4, -1.00000000001 * s, -1.00000000001 * s, 9}, "", 0, false, {4, -s, -s, 9}},
      // beyond the bound: zeros with the warning, or 506 under fatal
      {{4, 1.001 * s, 1.001 * s, 9}, "", 0, true, {0, 0, 0, 0}},
      {{4, 1.001 * s, 1.001 * s, 9}, ", fatal", 506, false, {}},
      // a correlation of exactly 1 and a zero variance are left alone
      {{4, s, s, 9}, "", 0, false, {4, s, s, 9}},
      {{0, 5, 5, 9}, "", 0, false, {0, 5, 5, 9}},
      // nearly symmetric: the mean; a missing upper element: zeros
      {{4, 1, 1 + 1e-12, 9}, "", 0, false, {4, 1 + 0.5e-12, 1 + 0.5e-12, 9}},
      {{4, sys_missing, 1, 9}, "", 0, true, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    // Both matrices are made anew in each pass, because a successful post takes them out of the
    // user matrices.
    bv({"x", "z"}, {1, 2}, c.V);
    rec.clear();
    ASSERT_EQ(run(std::string("ereturn post b V") + c.opts), c.rc) << out();
    // The comparison works both ways: the warning must appear where it is expected and must be
    // absent everywhere else.
    EXPECT_EQ(out().find("Warning:  variance matrix is nonsymmetric or highly singular") !=
                  std::string::npos,
              c.warning)
        << out();
    if (c.rc) {
      EXPECT_NE(out().find("matrix not positive definite"), std::string::npos);
      EXPECT_EQ(user_elements("V"), c.V);  // refused: V as it was
      continue;
    }
    const std::vector<double> got = posted("VCE");
    ASSERT_EQ(got.size(), 4u);
    // The symmetrised elements are means of two rounded numbers, so this comparison allows a few
    // units in the last place. Clamped elements are compared again below without any tolerance.
    for (size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(got[k], c.posted[k]) << k;
    if (c.posted[1] == s || c.posted[1] == -s) {
      EXPECT_EQ(got[1], c.posted[1]);  // exactly
    }
  }
  // A packed symmetric V is posted unchanged without a warning.
  mat("b", 1, 2, {1, 2}, {"x", "z"});
  packed("V", {4, 1, 9}, {"x", "z"});
  // The address is taken before the post, since afterwards "V" no longer exists as a user matrix.
  void *payload = obj_lookup("V", MAT_USER_TYPE);
  rec.clear();
  ASSERT_EQ(run("ereturn post b V"), 0);
  EXPECT_EQ(out().find("Warning"), std::string::npos);
  EXPECT_EQ(posted("VCE"), (std::vector<double>{4, 1, 1, 9}));
  EXPECT_EQ(obj_lookup("VCE", EST_POSTED_OBJTYPE), payload);  // moved, not copied
}

TEST_F(EstPost, LargePostMovesThePayloads) {
  // The 800 x 800 V needs the limit raised first. It holds 640,000 elements, so a post that copied
  // it would need a second block of that size.
  matsize = 800;
  const int32_t k = 800;
  std::vector<double> V((size_t)k * k, 0.0);
  for (int32_t i = 0; i < k; ++i) V[(size_t)i * k + i] = 1.0 + i;
  mat("b", 1, k, std::vector<double>((size_t)k, 1.0));
  mat("V", k, k, V);
  // The rows of V would otherwise be called r1, r2 and so on, while the columns of b are c1, c2.
  // This gives the rows the c names too.
  ASSERT_EQ(stripe_set_default1("V", MAT_USER_TYPE, false, "c"), 0);  // V's names are b's
  // The payload addresses are kept to show that the objects found under the posted names are the
  // very same blocks.
  void *pb = obj_lookup("b", MAT_USER_TYPE), *pv = obj_lookup("V", MAT_USER_TYPE);
  ASSERT_EQ(run("ereturn post b V"), 0);
  EXPECT_EQ(obj_lookup("_b", EST_POSTED_OBJTYPE), pb);
  EXPECT_EQ(obj_lookup("VCE", EST_POSTED_OBJTYPE), pv);
  EXPECT_EQ(stripe_count("colnames"), k);
  EXPECT_EQ(header().ncoef, k);
}

TEST_F(EstPost, Options) {
  struct Case {
    const char *opts;
    int rc;
    double N;  // sys_missing: no e(N)
    const char *msg;
  } cases[] = {
      {"obs(1000000)", 0, sys_missing, ""},
      {"obs(12.9)", 0, 12, ""},
      {"obs(-3.7)", 0, -3, ""},
      {"obs(3e10)", 0, sys_missing, ""},
      {"obs(abc)", 198, sys_missing, "option obs() incorrectly specified"},
      {"depname(abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcd)", 198, sys_missing,
       "option depname() incorrectly specified"},
      {"properties(b 1x)", 198, sys_missing, "1x invalid name"},
  };
  // obs() drops the fraction towards zero: 12.9 gives 12 and -3.7 gives -3, not -4. 3e10 does not
  // fit a 32-bit integer; the post still succeeds, but without e(N).
  for (const Case &c : cases) {
    mat("b", 1, 1, {1}, {"x"});
    rec.clear();
    EXPECT_EQ(run(std::string("ereturn post b, ") + c.opts), c.rc) << c.opts << out();
    // The refused cases also expect a missing e(N): they come after the obs(3e10) post, which left
    // none, and a refused post sets nothing.
    EXPECT_EQ(eret_getnum("N"), c.N) << c.opts;
    EXPECT_NE(out().find(c.msg), std::string::npos) << c.opts << ": " << out();
  }
  mat("b", 1, 1, {1}, {"x"});
  // dof() drops its fraction like obs(), so 7.5 gives 7. The words of properties() are joined by
  // single spaces, whatever spacing was typed.
  ASSERT_EQ(run("ereturn post b, dof(7.5) depname(y) properties( b  mine )"), 0);
  EXPECT_EQ(eret_getnum("df_r"), 7);
  EXPECT_STREQ(header().depname, "y");
  char buf[64];
  EXPECT_STREQ(eret_getstr("properties", buf, sizeof buf), "b mine");
  // noclear keeps e(N) and takes it as the default of obs().
  ASSERT_EQ(run("ereturn post, obs(40)"), 0);
  // The title shows that noclear keeps results which the post itself does not set.
  ASSERT_EQ(eret_setstr("title", "kept"), 0);
  mat("b", 1, 1, {1}, {"x"});
  ASSERT_EQ(run("ereturn post b, noclear"), 0);
  EXPECT_EQ(eret_getnum("N"), 40);
  // The default reaches the posted header as well as e(N).
  EXPECT_EQ(header().nobs, 40);
  EXPECT_STREQ(eret_getstr("title", buf, sizeof buf), "kept");
  // A name after Cns is refused by the parse.
  bv({"x"}, {1}, {1});
  mat("C", 1, 2, {1, 0});
  mat("D", 1, 2, {1, 0});
  EXPECT_EQ(run("ereturn post b V C D"), 101);  // varlist not allowed
  EXPECT_TRUE(user_exists("b"));
}

TEST_F(EstPost, SampleMarker) {
  var("y", TYPE_DOUBLE, {1, 2, 3, 4});
  var("touse", TYPE_BYTE, {1, 0, 1, 1});
  // The data are marked as sorted by variable 2, touse, and the 0 ends the list. Once that
  // variable has become the marker it must no longer be among the sort keys, which the
  // sortlist_pos check below confirms.
  var_table.sort_list[0] = 2;
  var_table.sort_list[1] = 0;
  bv({"x"}, {1}, {1});
  ASSERT_EQ(run("ereturn post b V, esample(tous)"), 0);  // abbreviated
  // The variable is used up by the post: its name is gone, and its values are found under "(e)".
  EXPECT_EQ(var_index("touse"), 0);
  const int e = var_index("(e)");
  ASSERT_GT(e, 0);
  EXPECT_EQ(sortlist_pos(e), -1);
  rec.clear();
  // touse is 1, 0, 1, 1, so e(sample) holds for three observations.
  ASSERT_EQ(run("count if e(sample)"), 0);
  EXPECT_NE(out().find("3"), std::string::npos) << out();

  // A float variable is copied into a new marker and dropped.
  ASSERT_EQ(run("ereturn clear"), 0);
  EXPECT_EQ(var_index("(e)"), 0);
  var("f", TYPE_FLOAT, {0, 1, 1, 0});
  bv({"x"}, {1}, {1});
  ASSERT_EQ(run("ereturn post b V, esample(f)"), 0);
  EXPECT_EQ(var_index("f"), 0);
  const int m = var_index("(e)");
  ASSERT_GT(m, 0);
  // The marker is a byte variable although f was float, and its values follow f: 1 in the second
  // observation, 0 in the fourth.
  EXPECT_EQ(var_table.types[m - 1], TYPE_BYTE);
  EXPECT_EQ(data_getnum(m, 2), 1);
  EXPECT_EQ(data_getnum(m, 4), 0);

  // Values other than 0 and 1 are refused, and nothing changes.
  var("bad", TYPE_DOUBLE, {0, 2, 1, 0});
  var("miss", TYPE_DOUBLE, {0, sys_missing, 1, 0});
  for (const char *name : {"bad", "miss"}) {
    bv({"x"}, {1}, {1});
    rec.clear();
    // The refusal comes before anything is moved, so b and V are still user matrices and the
    // marker made from f still belongs to results in force.
    EXPECT_EQ(run(std::string("ereturn post b V, esample(") + name + ")"), 471);
    EXPECT_NE(out().find("esample() invalid"), std::string::npos);
    EXPECT_EQ(est_kind, 18);  // the earlier results stay
    EXPECT_TRUE(user_exists("b"));
    EXPECT_EQ(user_elements("V"), (std::vector<double>{1}));
  }
}

TEST_F(EstPost, RefusedPostsLeaveEverything) {
  // These results are the ones that must survive the refusals below; their b of 5, 6 differs from
  // the later b of 1, 2, so a partial post would show.
  bv({"x", "z"}, {5, 6}, {1, 0, 0, 1});
  ASSERT_EQ(run("ereturn post b V"), 0);
  const std::vector<double> V = {4, 1, 1 + 1e-12, 9};
  bv({"x", "z"}, {1, 2}, V);
  // 506 under fatal after a symmetrising would be wanted: V stays as typed
  mat("V", 2, 2, {4, 7, 7 + 1e-9, 9}, {"x", "z"}, {"x", "z"});
  // The covariance of 7 exceeds sqrt(4 * 9) = 6, and the two off-diagonal elements differ by 1e-9.
  // The refusal must leave even that small difference in place.
  EXPECT_EQ(run("ereturn post b V, fatal"), 506);
  EXPECT_EQ(user_elements("V"), (std::vector<double>{4, 7, 7 + 1e-9, 9}));
  EXPECT_EQ(posted("_b"), (std::vector<double>{5, 6}));
  EXPECT_EQ(est_kind, 18);
  // A nearly symmetric V with an option error is not symmetrised.
  bv({"x", "z"}, {1, 2}, V);
  // The two off-diagonal elements differ by 1e-12, which a successful post would average. The
  // exact comparison below shows that the option error stops the command before V is written to.
  EXPECT_EQ(run("ereturn post b V, obs(x)"), 198);
  EXPECT_EQ(user_elements("V"), V);

  // No room for "gamma": 950, no results, b and V still user matrices.
  static uint32_t gamma_size;
  // The size is kept in a static because the lambda has no captures, and a static local can be
  // used without one.
  gamma_size = (uint32_t)(sizeof(NamedObject) + POSTED_HEADER_SIZE);
  // Only requests in this narrow range of sizes are refused; the other allocations of the post go
  // through.
  mem_fail_hook = [](uint32_t size) { return size >= gamma_size && size <= gamma_size + 16; };
  const int rc = run("ereturn post b V");
  mem_fail_hook = nullptr;
  EXPECT_EQ(rc, 950);
  // Unlike the option errors above, this failure comes after the earlier results were dropped, so
  // nothing is in force afterwards. The new matrices must still go back to the user.
  EXPECT_EQ(est_kind, 0);
  EXPECT_TRUE(user_exists("b"));
  EXPECT_TRUE(user_exists("V"));
}

TEST_F(EstPost, Repost) {
  bv({"x", "z"}, {1, 2}, {1, 0, 0, 1});
  // The program class is checked before the results: outside an e-class program the answer is 152,
  // and only inside one does the lack of results give 301.
  EXPECT_EQ(run("ereturn repost b = b"), 152);
  prog_results_class = RCLASS_E;
  EXPECT_EQ(run("ereturn repost b = b"), 301);
  ASSERT_EQ(run("ereturn post b V"), 0);
  mat("c", 1, 3, {1, 2, 3});
  // The new b must have as many columns as the posted one, here 3 against 2.
  EXPECT_EQ(run("ereturn repost b = c"), 503);
  mat("c", 1, 2, {7, 8}, {"eq1:a", "eq2:b"});
  // rename replaces the posted names by those of c. They bring in two equations, so the kind
  // changes from 18 to 19 and "_bn" appears.
  ASSERT_EQ(run("ereturn repost b = c, rename"), 0);
  EXPECT_EQ(posted("_b"), (std::vector<double>{7, 8}));
  EXPECT_EQ(est_kind, 19);
  EXPECT_EQ(stripe_count("_bn"), 2);
  // The successful repost took c away, so it has to be made again for the lines that follow.
  mat("c", 1, 2, {7, 8});
  rec.clear();
  // rename concerns the names that come with a new b, so it is refused when no b is given.
  EXPECT_EQ(run("ereturn repost, rename"), 198);
  EXPECT_NE(out().find("option rename not allowed"), std::string::npos) << out();
  // Each target may be given once, and a target such as x is not accepted.
  EXPECT_EQ(run("ereturn repost b = c b = c"), 198);
  EXPECT_EQ(run("ereturn repost x = c"), 198);
  mat("W", 2, 2, {2, 0, 0, 2}, {"x", "z"}, {"x", "z"});
  // W is named x and z while the posted names are by now eq1:a and eq2:b. The repost succeeds all
  // the same, so V's names need not match here as they must in a post.
  ASSERT_EQ(run("ereturn repost V = W"), 0);
  EXPECT_EQ(posted("VCE"), (std::vector<double>{2, 0, 0, 2}));
  EXPECT_FALSE(user_exists("W"));

  // esample() alone moves only the marker.
  var("t", TYPE_BYTE, {1, 0});
  const std::vector<double> before = posted("_b");
  ASSERT_EQ(run("ereturn repost, esample(t)"), 0);
  EXPECT_GT(var_index("(e)"), 0);
  EXPECT_EQ(posted("_b"), before);
  EXPECT_EQ(est_kind, 19);

  // Kind 1: V = W is 301; b = c, rename copies the names without equations.
  est_kind = 1;
  mat("W", 2, 2, {2, 0, 0, 2});
  EXPECT_EQ(run("ereturn repost V = W"), 301);
  mat("c", 1, 2, {3, 4}, {"eq1:p", "eq1:q"});
  ASSERT_EQ(run("ereturn repost b = c, rename"), 0);
  auto *cn = static_cast<const StripeElement *>(obj_lookup("colnames", EST_STRIPE_OBJTYPE));
  EXPECT_STREQ(cn[0].name, "p");
  EXPECT_STREQ(cn[1].eq, "");
}

TEST_F(EstPost, ReadBack) {
  // The buffer is sized for the largest matrix that matsize admits.
  std::vector<double> work((size_t)matsize * matsize);
  EXPECT_EQ(est_matrix_fetch("VCE", work.data()), 301);
  bv({"x", "z"}, {1, 2}, {4, 1, 1, 9});
  // Two coefficients need k + 1 = 3 columns in the constraint matrix.
  mat("Cns", 1, 3, {1, -1, 0});
  ASSERT_EQ(run("ereturn post b V Cns"), 0);
  // Class 1 reads VCE scaled by the regression's mse.
  est_kind = 1;
  RegressSummary reg{};
  reg.mse = 2.5;
  // Scaling needs the regression summary, which ereturn post does not make, so a record with
  // nothing but the mse is stored by hand.
  ASSERT_NE(obj_create_copy1("regress", EST_POSTED_OBJTYPE, sizeof reg, &reg, sizeof reg),
            nullptr);
  ASSERT_EQ(est_matrix_fetch("VCE", work.data()), 0);
  MatrixView v;
  mat_cur_type = MAT_USER_TYPE;
  mat_open("<mat1>", &v);
  EXPECT_EQ(v.kind, MAT_SYMMETRIC);
  // The posted covariance is 1, and 1 * 2.5 = 2.5.
  EXPECT_EQ(mat_el(&v, 1, 0), 2.5);
  int32_t n = 0;
  const StripeElement *rs = stripe_of("<mat1>", MAT_USER_TYPE, false, &n);
  ASSERT_NE(rs, nullptr);
  // The row names of the variance are the coefficient names, while the single row of "_b" is
  // called y1 and the columns of "Cns", made without names, are c1 to c3.
  EXPECT_STREQ(rs[1].name, "z");
  ASSERT_EQ(est_matrix_fetch("_b", work.data()), 0);
  rs = stripe_of("<mat1>", MAT_USER_TYPE, false, &n);
  ASSERT_NE(rs, nullptr);
  EXPECT_STREQ(rs[0].name, "y1");
  ASSERT_EQ(est_matrix_fetch("Cns", work.data()), 0);
  const StripeElement *cs = stripe_of("<mat1>", MAT_USER_TYPE, true, &n);
  char buf[48];
  EXPECT_STREQ(stripe_name(cs, 2, buf), "c3");
  EXPECT_EQ(est_matrix_fetch("nosuch", work.data()), 111);

  // Multinomial results: "_b" is equations x variables, read back as one
  // row; before version 6 as it is, the equations of its names cleared.
  mat("b", 1, 4, {1, 2, 3, 4}, {"a:x", "a:_cons", "b:x", "b:_cons"});
  ASSERT_EQ(run("ereturn post b"), 0);
  mat_cur_type = EST_POSTED_OBJTYPE;
  const double b4[] = {1, 2, 3, 4};
  // "_b" is replaced by a 2 x 2 matrix, one row per equation: 1, 2 for a and 3, 4 for b. The names
  // stay as the post left them.
  ASSERT_NE(mat_store("_b", MAT_DENSE, b4, 2, 0, 1, 0, 1), nullptr);
  est_kind = 10;
  for (int32_t ver : {1000, 500}) {
    version = ver;
    ASSERT_EQ(est_matrix_fetch("_b", work.data()), 0);
    EXPECT_EQ(user_elements("<mat1>"), (std::vector<double>{1, 2, 3, 4}));
    cs = stripe_of("<mat1>", MAT_USER_TYPE, true, &n);
    // From version 6 on there are four full names and element n - 2 = 2 is b:x. Before it there
    // are two and element 0 is x with its equation cleared. The values are the same either way.
    ASSERT_EQ(n, ver >= 600 ? 4 : 2);
    EXPECT_STREQ(cs[n - 2].eq, ver >= 600 ? "b" : "");
    EXPECT_STREQ(cs[n - 2].name, "x");
  }
  version = 1000;
  matsize = 1;
  // The single row has four columns and no longer fits a matsize of 1, which gives 908. The limit
  // is put back afterwards.
  EXPECT_EQ(est_matrix_fetch("_b", work.data()), 908);
  matsize = 200;
}

TEST_F(EstPost, CoefficientReferences) {
  rec.clear();
  // Without results a coefficient reference fails with 111, the same code as for an unknown
  // coefficient name.
  EXPECT_EQ(run("display _b[x]"), 111);
  // The diagonal of V is 4, 9, 16, so the standard errors are 2, 3 and 4. The compound expression
  // is 1.5 * 2 + 3 = 6.
  bv({"x", "z", "_cons"}, {1.5, -2, 3}, {4, 0, 0, 0, 9, 0, 0, 0, 16});
  ASSERT_EQ(run("ereturn post b V"), 0);
  struct Case {
    const char *expr;
    int rc;
    const char *text;
  } cases[] = {
      {"_b[x]", 0, "1.5"},      {"_coef[z]", 0, "-2"},     {"_se[x]", 0, "2"},
      {"_se[_cons]", 0, "4"},   {"_b[x]*2+_b[_cons]", 0, "6"},
      {"_b[nosuch]", 111, "[nosuch] not found"},
  };
  for (const Case &c : cases) {
    rec.clear();
    EXPECT_EQ(run(std::string("display ") + c.expr), c.rc) << c.expr;
    EXPECT_NE(out().find(c.text), std::string::npos) << c.expr << ": " << out();
  }
  mat("b", 1, 3, {1, 2, 3}, {"eq1:x", "eq1:_cons", "eq2:x"});
  ASSERT_EQ(run("ereturn post b"), 0);
  // An equation may be given by name or by its number after #, with or without _b. The three
  // spellings mean the x of eq2, whose value is 3.
  for (const char *e : {"[eq2]_b[x]", "[#2]x", "[eq2]x"}) {
    rec.clear();
    EXPECT_EQ(run(std::string("display ") + e), 0) << e;
    EXPECT_NE(out().find("3"), std::string::npos) << e << ": " << out();
  }
  rec.clear();
  // An unknown equation has its own code, 303, apart from the 111 for an unknown coefficient.
  EXPECT_EQ(run("display [eq9]x"), 303);
  EXPECT_NE(out().find("equation [eq9] not found"), std::string::npos) << out();
  // A post without matrices does put results in force, but they hold no coefficients, so both
  // references fail again.
  ASSERT_EQ(run("ereturn post"), 0);
  EXPECT_EQ(run("display _b[x]"), 111);
  EXPECT_EQ(run("display _se[x]"), 111);
}

TEST_F(EstPost, ClearAndSmallServices) {
  rec.clear();
  // The noun follows the count, and a count of 0 prints nothing, so two lines come from three
  // calls.
  note_missing_gen(1, true);
  note_missing_gen(3, true);
  note_missing_gen(0, true);
  EXPECT_EQ(out(), "(1 missing value generated)\n(3 missing values generated)\n");
  // The command and the dependent variable are recorded twice, in e() and in the S_E_ macros, and
  // ereturn clear has to empty both places.
  ASSERT_EQ(est_set_cmd("logit", "y"), 0);
  char buf[64];
  EXPECT_STREQ(eret_getstr("cmd", buf, sizeof buf), "logit");
  EXPECT_STREQ(eret_getstr("depvar", buf, sizeof buf), "y");
  EXPECT_STREQ(macro_get("S_E_cmd", buf, sizeof buf), "logit");
  EXPECT_STREQ(macro_get("S_E_depv", buf, sizeof buf), "y");
  // ereturn clear takes no arguments, and the refusal comes before anything is cleared.
  EXPECT_EQ(run("ereturn clear x"), 198);
  var("y", TYPE_DOUBLE, {1, 2});
  var("t", TYPE_BYTE, {1, 1});
  bv({"x"}, {1}, {1});
  ASSERT_EQ(run("ereturn post b V, esample(t)"), 0);
  ASSERT_EQ(est_set_cmd("logit", "y"), 0);
  ASSERT_EQ(run("ereturn clear"), 0);
  EXPECT_EQ(est_kind, 0);
  EXPECT_EQ(var_index("(e)"), 0);
  // t became the marker and goes with the results, so of the two variables only y is left.
  EXPECT_EQ(var_table.count, 1);
  EXPECT_EQ(est_posted_b(), nullptr);
  EXPECT_EQ(obj_lookup("gamma", EST_POSTED_OBJTYPE), nullptr);
  EXPECT_EQ(obj_lookup("colnames", EST_STRIPE_OBJTYPE), nullptr);
  EXPECT_STREQ(macro_get("S_E_cmd", buf, sizeof buf), "");
}

}  // namespace
