// The stored anova design's services that only other subsystems call: the
// coefficient names and labels, and the copy to and from the matrix
// language's values in either byte order, with every refusal of the copy in.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "engine/core/objstore.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/multivar/anova.h"
#include "tests/support/recorder.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vmregs.h"

namespace {

// Fits one anova with two factors and two continuous variables, then works on the design record it
// leaves in the object store. The tests load that record, export it into a row of reals and a row
// of strings, alter those values, and import them under a new name. SetUp allocates the two values
// empty and the export gives them their size, so the export must run before a test reads or
// changes an element. Records returned by a load belong to the test, which frees them.
struct AnovaDesignStore : CommandData {
  OutputRecorder rec;
  tovi_value *real = nullptr, *str = nullptr;
  void SetUp() override {
    CommandData::SetUp();
    vm_status = 0;
    ASSERT_EQ(run("set obs 24"), 0);
    ASSERT_EQ(run("generate a = 1 + mod(_n, 3)"), 0);
    ASSERT_EQ(run("generate b = 1 + mod(_n, 2)"), 0);
    ASSERT_EQ(run("generate x = mod(_n * 7, 11) / 4"), 0);
    ASSERT_EQ(run("generate z = mod(_n * 5, 13) / 3"), 0);
    ASSERT_EQ(run("generate y = mod(_n * _n, 17) + x"), 0);
    ASSERT_EQ(run("quietly anova y a b a*b a*x z, continuous(x z)"), 0) << rec.all();
    real = tovi_alloc("", TV_REAL, 0, 0);
    str = tovi_alloc("", TV_STRING, 0, 0);
  }
  void TearDown() override {
    tovi_free_value(real);
    tovi_free_value(str);
    eret_clear();
    CommandData::TearDown();
  }
  // Null when no posted object has the name, which is how the refusal test sees that nothing was
  // created.
  static const void *stored(const char *name) { return obj_lookup(name, EST_POSTED_OBJTYPE); }
  // Copies by stored length and not up to a zero byte, since the variable numbers and the term
  // list are binary. A null element reads as an empty string.
  static std::string s_at(const tovi_value *v, int k) {
    const tovi_cstr *s = tovi_strs(v)[k];
    return s ? std::string(s->text, (size_t)tovi_cstr_len(s)) : std::string();
  }
  void set_str(int k, const std::string &s) {
    ASSERT_EQ(tovi_str_set(tovi_strs(str), k, s.data(), (int32_t)s.size()), 0);
  }
  // Two records equal in every head field, array and term-list byte.
  static void expect_equal(const AnovaDesign *a, const AnovaDesign *b) {
    EXPECT_EQ(a->h.centre, b->h.centre);
    EXPECT_EQ(a->h.var_cap, b->h.var_cap);
    EXPECT_EQ(a->h.term_cap, b->h.term_cap);
    EXPECT_EQ(a->h.work_dim, b->h.work_dim);
    EXPECT_EQ(a->h.depvar, b->h.depvar);
    EXPECT_EQ(a->h.nvars, b->h.nvars);
    EXPECT_EQ(a->h.nterms, b->h.nterms);
    EXPECT_EQ(a->h.ncols, b->h.ncols);
    EXPECT_EQ(a->h.constant, b->h.constant);
    EXPECT_EQ(a->h.dev, b->h.dev);
    EXPECT_EQ(a->h.sstype, b->h.sstype);
    EXPECT_EQ(a->h.unitweight, b->h.unitweight);
    EXPECT_STREQ(a->h.depname, b->h.depname);
    // Variable numbers take two bytes each, kinds one.
    EXPECT_EQ(0, memcmp(a->varnum, b->varnum, 2 * (size_t)a->h.nvars));
    EXPECT_EQ(0, memcmp(a->kind, b->kind, (size_t)a->h.nvars));
    const int32_t ts = reclist_size(&a->terms);
    // Must stop here on a difference, or the memcmp below could read past the shorter list.
    ASSERT_EQ(ts, reclist_size(&b->terms));
    EXPECT_EQ(0, memcmp(a->terms.data, b->terms.data, (size_t)ts));
    // The command line is not part of what a load brings back.
    EXPECT_EQ(b->cmdline, nullptr);
  }
};

TEST_F(AnovaDesignStore, NamesAndLabelsOfCoefficients) {
  AnovaDesign *d = anova_design_load();
  ASSERT_NE(d, nullptr);
  // Coefficients by the terms' keys: _cons; a 1..3; b 4..5; z 6;
  // a*x 7..9; a*b 10..15.
  struct {
    int a;
    const char *name;
  } const names[] = {{0, "_cons"}, {1, "a[1]"}, {6, "z"}, {8, "a[2]*x"}, {11, "a[1]*b[2]"},
                     {14, "a[3]*b[1]"}};
  // The index follows the term keys, not the order typed: z was typed last but comes before both
  // two-way terms. Within a*b the last variable moves fastest, so 14 is four past the first
  // column, 10, and names a[3]*b[1].
  for (const auto &c : names) {
    char out[80];
    anova_col_name(d, c.a, out, sizeof out);
    EXPECT_STREQ(out, c.name) << c.a;
  }
  char b1[80], b2[80], b3[80];
  // The second level of the two-way term: its level numbers only.
  anova_col_label(d, 11, b1, b2, b3);
  EXPECT_STREQ(b1, "        1  2");
  EXPECT_STREQ(b2, "");
  // A term of continuous variables only has no level text.
  anova_col_label(d, 6, b1, b2, b3);
  EXPECT_STREQ(b1, "z");
  EXPECT_STREQ(b2, "");
  EXPECT_STREQ(b3, "");
  anova_design_free(d);
}

TEST_F(AnovaDesignStore, CopiedOutAndInUnderAnotherNameLoadsEqual) {
  ASSERT_EQ(anova_design_to_tovi(stored("anova"), real, str), 0);
  // The strings are the dependent variable's name, the variable numbers, the kinds and the term
  // list, in that order.
  ASSERT_EQ(tovi_count(real), 20);
  ASSERT_EQ(tovi_count(str), 4);
  EXPECT_EQ(tovi_reals(real)[0], 1);
  EXPECT_EQ(tovi_reals(real)[2], 14);
  // Element 4 tells the byte order of the binary strings: 2 for little-endian, as here, and 1 for
  // big-endian.
  EXPECT_EQ(tovi_reals(real)[4], 2);
  EXPECT_EQ(s_at(str, 0), "y");
  ASSERT_EQ(anova_design_from_tovi("anova2", real, str), 0);
  int32_t k1 = 0, k2 = 0;
  ASSERT_NE(obj_find("anova", EST_POSTED_OBJTYPE, &k1), nullptr);
  ASSERT_NE(obj_find("anova2", EST_POSTED_OBJTYPE, &k2), nullptr);
  EXPECT_EQ(k1, k2);
  // The copy in must also restore the object's own attribute, the 14 seen in element 2 of the
  // reals.
  EXPECT_EQ(obj_head(const_cast<void *>(stored("anova2")))->attr2, 14);
  AnovaDesign *a = anova_design_load(), *b = anova_design_load(stored("anova2"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  expect_equal(a, b);
  anova_design_free(a);
  anova_design_free(b);
}

// The big-endian rendering of the strings, written field by field from the
// record layout: variable numbers, and per term the length, link, key,
// level count, variable indices, and each level's column, numbers and values.
std::string big_endian_terms(const std::string &le, int nterms) {
  // Fields are reversed in this copy while lengths and counts are still read from le. Read from
  // the copy, they would already be reversed and the walk would lose its place.
  std::string be = le;
  auto rev = [&](size_t at, int w) { std::reverse(be.begin() + (long)at, be.begin() + (long)at + w); };
  size_t at = 0;
  for (int i = 0; i < nterms; ++i) {
    const auto *t = reinterpret_cast<const unsigned char *>(le.data()) + at;
    const int32_t len = get_i32(t);
    const int n = term_n(t), L = term_L(t);
    rev(at, 4);
    rev(at + AT_LINK, 4);
    rev(at + AT_KEY, 2);
    rev(at + AT_L, 2);
    for (int v = 0; v < n; ++v) rev(at + AT_VARS + 2 * (size_t)v, 2);
    for (int l = 0; l < L; ++l) {
      // Levels begin after 3n bytes: a two-byte index per variable, reversed above, and one
      // further byte each, which has no order to change. With n = 2 that is 6 bytes past AT_VARS;
      // inside a level the column is at 0, the numbers at 2 and 8, and the values at 4 and 10.
      const size_t lv = at + AT_VARS + 3 * (size_t)n + (size_t)l * (size_t)term_level_size(n);
      rev(lv, 2);
      for (int v = 0; v < n; ++v) {
        rev(lv + 2 + 6 * (size_t)v, 2);
        rev(lv + 4 + 6 * (size_t)v, 4);
      }
    }
    // The length covers the whole record, so it leads to the next one. The four zero bytes that
    // end the list are never visited and read the same in either order.
    at += (size_t)len;
  }
  return be;
}

TEST_F(AnovaDesignStore, ABigEndianCopyLoadsEqualToTheLittleEndianOne) {
  ASSERT_EQ(anova_design_to_tovi(stored("anova"), real, str), 0);
  const int nterms = (int)tovi_reals(real)[11];
  std::string vars = s_at(str, 1);
  // Only the two-byte variable numbers need swapping here; the kinds in string 2 are single bytes
  // and stay as exported.
  for (size_t i = 0; i + 1 < vars.size(); i += 2) std::swap(vars[i], vars[i + 1]);
  set_str(1, vars);
  set_str(3, big_endian_terms(s_at(str, 3), nterms));
  // The marker has to agree with the bytes of strings 1 and 3, so all three change before the copy
  // in.
  tovi_reals(real)[4] = 1;
  ASSERT_EQ(anova_design_from_tovi("anovabe", real, str), 0);
  AnovaDesign *a = anova_design_load(), *b = anova_design_load(stored("anovabe"));
  ASSERT_NE(b, nullptr);
  expect_equal(a, b);
  anova_design_free(a);
  anova_design_free(b);
}

TEST_F(AnovaDesignStore, InconsistentCopiesAreRefusedAndMakeNoObject) {
  ASSERT_EQ(anova_design_to_tovi(stored("anova"), real, str), 0);
  const std::vector<double> x(tovi_reals(real), tovi_reals(real) + 20);
  std::vector<std::string> s;
  for (int k = 0; k < 4; ++k) s.push_back(s_at(str, k));
  const int32_t ts = (int32_t)x[6];
  // The term list without its last record, and with one record more.
  const std::string &tl = s[3];
  // Ends as the offset of the last record, found by stepping over the lengths because records
  // differ in size.
  int32_t last = 0;
  for (int32_t at = 0, i = 0; i < (int)x[11]; ++i) {
    last = at;
    at += get_i32(reinterpret_cast<const unsigned char *>(tl.data()) + at);
  }
  // Both lists stay well formed, with the four-byte zero end in place, and their cases also update
  // the size in element 6. What is left to refuse is the disagreement with the term count in
  // element 11.
  const std::string fewer = tl.substr(0, (size_t)last) + std::string(4, '\0');
  const std::string more = tl.substr(0, tl.size() - 4) + tl.substr((size_t)last);
  // Each case names its fault, applies it to freshly restored values, and gives the object name to
  // use and the return code expected. The long-name case spoils nothing, as its fault is the name
  // itself.
  struct Case {
    const char *what;
    std::function<void()> spoil;
    const char *name;
    int rc;
  } const cases[] = {
      {"one term fewer", [&] { set_str(3, fewer); tovi_reals(real)[6] = (double)fewer.size(); }, "bad", 459},
      {"one term more", [&] { set_str(3, more); tovi_reals(real)[6] = (double)more.size(); }, "bad", 459},
      {"kinds of the wrong length", [&] { set_str(2, s[2] + "x"); }, "bad", 459},
      {"byte order 3", [&] { tovi_reals(real)[4] = 3; }, "bad", 459},
      {"a name of 34 bytes", [] {}, "abcdefghijabcdefghijabcdefghijabcd", 459},
      {"k not columns + constant", [&] { tovi_reals(real)[1] = x[1] + 1; }, "bad", 459},
      {"format version 2", [&] { tovi_reals(real)[0] = 2; }, "bad", 610},
      {"format version 0", [&] { tovi_reals(real)[0] = 0; }, "bad", 459},
      {"a negative term-list size", [&] { tovi_reals(real)[6] = -4; }, "bad", 459},
  };
  (void)ts;
  for (const Case &c : cases) {
    // Restores the reals and strings first, so that a case carries nothing over from the one
    // before.
    std::copy(x.begin(), x.end(), tovi_reals(real));
    for (int k = 0; k < 4; ++k) set_str(k, s[(size_t)k]);
    c.spoil();
    // A format version above the current 1 has its own code, 610; version 0 counts as a plain
    // inconsistency, 459.
    EXPECT_EQ(anova_design_from_tovi(c.name, real, str), c.rc) << c.what;
    EXPECT_EQ(stored(c.name), nullptr) << c.what;
  }
  // A real row of the wrong length.
  tovi_resize(real, TV_REAL, TV_ARRAY, 1, 19);
  EXPECT_EQ(anova_design_from_tovi("bad", real, str), 459);
}

}  // namespace
