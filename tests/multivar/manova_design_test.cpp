// The manova design record: its packed term list and the moves of a level
// added in the middle, term sets on a nested design, coefficient labels,
// and the stored payload with its copy to and from the matrix language.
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
#include "engine/multivar/anovatermset.h"
#include "engine/multivar/designs.h"
#include "engine/session/settings.h"
#include "tests/support/recorder.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vmregs.h"

namespace {

// Appends a term of design-variable indices vars (operators ops) with key
// and no levels; its offset.
int32_t add_term(ManovaDesign *d, std::vector<int> vars, std::vector<int> ops, int key) {
  // The list ends in a 4-byte zero word. The new record starts on top of that word, and a fresh
  // one is written behind the record below.
  const int32_t at = termlist_size(d) - 4;
  const int n = (int)vars.size();
  unsigned char *t = d->terms.data + at;
  memset(t, 0, (size_t)(AT_VARS + 3 * n + 4));
  // The first word of a record is its whole length, by which a walk steps to the next one. Each
  // variable takes three bytes: a 2-byte index and a 1-byte operator, all the indices standing
  // before the operators.
  put_i32(t, AT_VARS + 3 * n);
  put_i32(t + AT_LINK, ANOVA_LINK_RESIDUAL);
  termlist_set_key(t + AT_KEY, key);
  t[AT_N] = (unsigned char)n;
  for (int i = 0; i < n; ++i) {
    put_i16(t + AT_VARS + 2 * i, (int16_t)vars[(size_t)i]);
    t[AT_VARS + 2 * n + i] = (unsigned char)ops[(size_t)i];
    // One continuous variable is enough to mark the whole term.
    if (d->kind[vars[(size_t)i]] == AV_CONTINUOUS) t[AT_CONT] = 1;
  }
  // A walk stops at a zero length, so the end word must follow the last record.
  put_i32(t + AT_VARS + 3 * n, 0);
  ++d->nterms;
  return at;
}

// Fixture with a hand-built design, so that no fit has to run. The test owns d, and real and str
// are the two values that carry an exported design back to the import.
struct ManovaRecord : CommandData {
  OutputRecorder rec;
  ManovaDesign *d = nullptr;
  tovi_value *real = nullptr, *str = nullptr;
  void SetUp() override {
    CommandData::SetUp();
    vm_status = 0;
    ASSERT_EQ(run("set obs 2"), 0);
    for (const char *v : {"y1", "y2", "a", "b", "x"}) ASSERT_EQ(run(std::string("generate ") + v + " = _n"), 0);
    d = manova_design_new();
    ASSERT_NE(d, nullptr);
    // Dependent y1 y2; design variables a, b (categorical), x (continuous).
    d->q = 2;
    d->depvars[0] = 1;
    d->depvars[1] = 2;
    d->means[0] = 1.5;
    d->means[1] = -2.25;
    d->p = 3;
    // Variables are numbered in the order they were generated, so y1 and y2 are 1 and 2, and a, b
    // and x are 3, 4 and 5.
    for (int i = 0; i < 3; ++i) d->varnum[i] = (int16_t)(3 + i);
    d->kind[0] = d->kind[1] = AV_CATEGORICAL;
    d->kind[2] = AV_CONTINUOUS;
    real = tovi_alloc("", TV_REAL, 0, 0);
    str = tovi_alloc("", TV_STRING, 0, 0);
  }
  void TearDown() override {
    manova_design_free(d);
    tovi_free_value(real);
    tovi_free_value(str);
    eret_clear();
    CommandData::TearDown();
  }
  // The nested model a, b|a, a*x with its levels: a 1 2, b|a three cells,
  // a*x two.
  void nested() {
    const int32_t ta = add_term(d, {0}, {0}, 0);
    const float one[] = {1}, two[] = {2};
    // The number returned counts the dependent variables first: with q = 2 the first level gives 3
    // and the second 4.
    EXPECT_EQ(termlist_add_level(d, ta, one), 3);
    EXPECT_EQ(termlist_add_level(d, ta, two), 4);
    // An operator stands between its variable and the next, so the last one is 0. Here b comes
    // first, then the bar, then a.
    const int32_t tb = add_term(d, {1, 0}, {AOP_BAR, 0}, 1);
    for (float v : {1.0f, 2.0f, 3.0f}) {
      // The cells are (b 1, a 1), (b 2, a 1) and (b 3, a 2), so each level of b lies within one
      // level of a.
      const float bv[] = {v, v < 3 ? 1.0f : 2.0f};
      termlist_add_level(d, tb, bv);
    }
    const int32_t tx = add_term(d, {0, 2}, {AOP_STAR, 0}, 2);
    for (float v : {1.0f, 2.0f}) {
      // The continuous x has no level of its own, and its place holds 0.
      const float xv[] = {v, 0};
      termlist_add_level(d, tx, xv);
    }
    // Level numbers as the fit would number them.
    for (int32_t at = termlist_next(d, -1); at >= 0; at = termlist_next(d, at)) {
      unsigned char *t = d->terms.data + at;
      // A level is a 2-byte head and then 6 bytes for each variable: a 2-byte level number and a
      // 4-byte float value. The values here are small whole numbers, so they serve as level
      // numbers too.
      for (int l = 0; l < term_L(t); ++l)
        for (int i = 0; i < term_n(t); ++i)
          if (d->kind[term_var(t, i)] == AV_CATEGORICAL)
            put_i16(term_level(t, l) + 2 + 6 * i, (int16_t)level_val(term_level(t, l), i));
    }
    // Plain numbers for the save and load test to find again; they come from no computation.
    d->rank = 7;
    d->N = 40;
  }
  // Copies the stored payload, its size taken from the object's head. A name that is not found
  // gives an empty vector.
  static std::vector<unsigned char> bytes(const char *name) {
    const void *p = obj_lookup(name, EST_POSTED_OBJTYPE);
    if (!p) return {};
    const auto *b = static_cast<const unsigned char *>(p);
    return std::vector<unsigned char>(b, b + obj_head(const_cast<void *>(p))->size);
  }
  // The length is passed explicitly because these strings hold packed binary data, in which zero
  // bytes are ordinary content.
  void set_str(int k, const std::string &s) {
    ASSERT_EQ(tovi_str_set(tovi_strs(str), k, s.data(), (int32_t)s.size()), 0);
  }
  static std::string s_at(const tovi_value *v, int k) {
    const tovi_cstr *s = tovi_strs(v)[k];
    return s ? std::string(s->text, (size_t)tovi_cstr_len(s)) : std::string();
  }
};

TEST_F(ManovaRecord, TheTermListWalksMovesAndRefusesWhenFull) {
  const int32_t t0 = add_term(d, {0}, {0}, 0), t1 = add_term(d, {1}, {0}, 1),
                t2 = add_term(d, {0, 1}, {AOP_STAR, 0}, 2);
  const int32_t len = AT_VARS + 3, len2 = AT_VARS + 6;
  EXPECT_EQ(termlist_size(d), 2 * len + len2 + 4);
  EXPECT_EQ(termlist_next(d, t2), -1);
  EXPECT_EQ(termlist_find_key(d, 7), -1);
  EXPECT_EQ(termlist_find_key(d, 2), t2);
  EXPECT_EQ(termlist_nth(d, 1), t1);
  EXPECT_EQ(termlist_index(d, t2), 2);
  // A level of the first term moves the other two and the end word by 6n + 2.
  const float v[] = {5};
  // Only t0 stays valid after this call. A level of one variable takes 6 + 2 = 8 bytes, so the
  // offsets t1 and t2 taken earlier are now 8 short.
  EXPECT_EQ(termlist_add_level(d, t0, v), d->q + 1);
  EXPECT_EQ(termlist_next(d, t0), t1 + 8);
  EXPECT_EQ(termlist_next(d, t1 + 8), t2 + 8);
  EXPECT_EQ(termlist_next(d, t2 + 8), -1);
  EXPECT_EQ(termlist_size(d), 2 * len + len2 + 4 + 8);
  EXPECT_EQ(termlist_key(d->terms.data + t2 + 8 + AT_KEY), 2);
  EXPECT_EQ(level_val(term_level(d->terms.data + t0, 0), 0), 5.0f);
  // Past matsize, and past the buffer: 146, nothing changed.
  const int32_t before = termlist_size(d);
  // Now q + 1 + nlevels equals matsize, so one more level would pass it. The error comes back
  // negative, which keeps it apart from a level number.
  d->nlevels = (int16_t)(matsize - d->q - 1);
  EXPECT_EQ(termlist_add_level(d, t0, v), -146);
  // The list really holds one level, so the count is put back before the buffer's own limit is
  // tried.
  d->nlevels = 1;
  // One byte less than the 8 a level needs; with exactly 8 the same call succeeds below.
  d->terms.capacity = before + 7;
  EXPECT_EQ(termlist_add_level(d, t0, v), -146);
  EXPECT_EQ(termlist_size(d), before);
  d->terms.capacity = before + 8;
  EXPECT_EQ(termlist_add_level(d, t0, v), d->q + 2);
  // A matsize of 400 gives 35,200, which is raised to 40,000, while 1,000 gives 88,000.
  EXPECT_EQ(termlist_capacity(), std::clamp(88 * matsize, 40000, 4194304));
}

TEST_F(ManovaRecord, TermSetsOfANestedDesign) {
  nested();
  AnovaTermSet *s = manova_termset_new(d);
  ASSERT_NE(s, nullptr);
  // A term the model does not have.
  s->n_terms = 1;
  s->term_end = {2};
  s->elem = {1, 2};
  s->joiner = {AOP_STAR, 0};
  // A set filled in by hand goes through prepare before it is resolved. The set made from a model
  // term below is resolved directly.
  manova_termset_prepare(s);
  EXPECT_EQ(manova_termset_resolve(d, s), 147);
  // a: tested itself; b|a contains it with categorical variables only; a*x not.
  manova_termset_of_term(d, termlist_nth(d, 0), s);
  EXPECT_EQ(manova_termset_resolve(d, s), 0);
  int32_t tested[16], containing[16], nt = 0, nc = 0;
  ASSERT_EQ(manova_termset_columns(d, s, tested, &nt, containing, &nc), 0);
  // Columns count from 0, the constant: a has 1 and 2, b|a has 3 to 5, and a*x has 6 and 7.
  EXPECT_EQ(std::vector<int32_t>(tested, tested + nt), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(std::vector<int32_t>(containing, containing + nc), (std::vector<int32_t>{3, 4, 5}));
  // The set "a*b" takes the model's order and operators.
  s->term_end = {2};
  s->elem = {0, 1};
  s->joiner = {AOP_STAR, 0};
  manova_termset_prepare(s);
  ASSERT_EQ(manova_termset_resolve(d, s), 0);
  EXPECT_EQ(s->elem, (std::vector<int16_t>{1, 0}));
  EXPECT_EQ(s->joiner[0], AOP_BAR);
  manova_termset_free(s);
}

TEST_F(ManovaRecord, CoefficientLabels) {
  nested();
  char out[80];
  const struct {
    int a;
    const char *label;
  } with[] = {{0, "_cons"}, {1, "a[1]"}, {2, "a[2]"}, {3, "b[1]*a[1]"}, {5, "b[3]*a[2]"}, {7, "a[2]*x"}};
  for (const auto &c : with) {
    manova_col_label(d, c.a, nullptr, out, sizeof out);
    EXPECT_STREQ(out, c.label) << c.a;
  }
  // Without the constant each column moves down by one, so column 0 is the first level of a.
  d->constant = 0;
  manova_col_label(d, 0, nullptr, out, sizeof out);
  EXPECT_STREQ(out, "a[1]");
}

TEST_F(ManovaRecord, SavedLoadsBackAndCopiesOutAndInByteForByte) {
  nested();
  d->dev = 1;
  d->unitweight = 0;
  // Seven levels and the constant: 2 for a, 3 for b|a and 2 for a*x. The import refuses a copy
  // whose k differs from this sum.
  const int32_t k = d->nlevels + d->constant;
  ASSERT_NE(manova_design_save(d, k), nullptr);
  ManovaDesign *e = manova_design_load();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->q, d->q);
  EXPECT_EQ(e->p, d->p);
  EXPECT_EQ(e->nterms, d->nterms);
  EXPECT_EQ(e->nlevels, d->nlevels);
  EXPECT_EQ(e->rank, d->rank);
  EXPECT_EQ(e->N, d->N);
  EXPECT_EQ(e->dev, 1);
  EXPECT_EQ(e->unitweight, 0);
  EXPECT_EQ(e->version, 1);
  EXPECT_EQ(e->work_dim, d->work_dim);
  EXPECT_EQ(e->cmdline, nullptr);
  EXPECT_EQ(0, memcmp(e->varnum, d->varnum, 6));
  EXPECT_EQ(0, memcmp(e->kind, d->kind, 3));
  EXPECT_EQ(0, memcmp(e->depvars, d->depvars, 4));
  EXPECT_EQ(e->means[1], -2.25);
  ASSERT_EQ(termlist_size(e), termlist_size(d));
  // Compared over the used size only, end word included; the rest of the buffer is no part of the
  // design.
  EXPECT_EQ(0, memcmp(e->terms.data, d->terms.data, (size_t)termlist_size(d)));
  manova_design_free(e);
  const void *obj = obj_lookup("manova", EST_POSTED_OBJTYPE);
  ASSERT_EQ(manova_design_export(obj, real, str), 0);
  EXPECT_EQ(tovi_count(real), d->q + 23);
  ASSERT_EQ(manova_design_import("manova2", real, str), 0);
  EXPECT_EQ(bytes("manova2"), bytes("manova"));
  EXPECT_EQ(obj_head(const_cast<void *>(obj_lookup("manova2", EST_POSTED_OBJTYPE)))->attr2, 16);
}

TEST_F(ManovaRecord, ABigEndianRenderingReadsTheSameModel) {
  nested();
  ASSERT_NE(manova_design_save(d, d->nlevels + d->constant), nullptr);
  ASSERT_EQ(manova_design_export(obj_lookup("manova", EST_POSTED_OBJTYPE), real, str), 0);
  auto swap_pairs = [](std::string s) {
    for (size_t i = 0; i + 1 < s.size(); i += 2) std::swap(s[i], s[i + 1]);
    return s;
  };
  // Strings 0 and 3 are swapped as runs of 2-byte values. The term list mixes widths, so it cannot
  // be swapped in pairs.
  set_str(0, swap_pairs(s_at(str, 0)));
  set_str(3, swap_pairs(s_at(str, 3)));
  // The term list field by field.
  std::string tl = s_at(str, 2), be = tl;
  auto rev = [&](size_t at, int w) { std::reverse(be.begin() + (long)at, be.begin() + (long)at + w); };
  // Lengths and counts are read from the untouched tl while only be is reversed, since a reversed
  // length would lead the walk astray. The zero end word reads the same in both orders.
  for (size_t at = 0; get_i32(reinterpret_cast<const unsigned char *>(tl.data()) + at);) {
    const auto *t = reinterpret_cast<const unsigned char *>(tl.data()) + at;
    const int n = term_n(t);
    rev(at, 4);
    rev(at + AT_LINK, 4);
    rev(at + AT_KEY, 2);
    rev(at + AT_L, 2);
    for (int v = 0; v < n; ++v) rev(at + AT_VARS + 2 * (size_t)v, 2);
    for (int l = 0; l < term_L(t); ++l) {
      // Levels follow the variables and operators. For b|a, n is 2 and a level has 14 bytes, so
      // the third starts 28 bytes after the first.
      const size_t lv = at + AT_VARS + 3 * (size_t)n + (size_t)l * (size_t)term_level_size(n);
      rev(lv, 2);
      for (int v = 0; v < n; ++v) {
        rev(lv + 2 + 6 * (size_t)v, 2);
        rev(lv + 4 + 6 * (size_t)v, 4);
      }
    }
    at += (size_t)get_i32(t);
  }
  set_str(2, be);
  // Element 4 marks the byte order, and 1 announces the swapped one. The import must turn the
  // fields back, as the stored bytes are then compared with those saved directly.
  tovi_reals(real)[4] = 1;
  ASSERT_EQ(manova_design_import("manovabe", real, str), 0);
  EXPECT_EQ(bytes("manovabe"), bytes("manova"));
}

TEST_F(ManovaRecord, InconsistentCopiesAreRefusedAndLeaveNoObject) {
  nested();
  ASSERT_NE(manova_design_save(d, d->nlevels + d->constant), nullptr);
  ASSERT_EQ(manova_design_export(obj_lookup("manova", EST_POSTED_OBJTYPE), real, str), 0);
  const int64_t n = tovi_count(real);
  const std::vector<double> x(tovi_reals(real), tovi_reals(real) + n);
  const struct {
    const char *what;
    int element;
    double value;
    int rc;
  } cases[] = {{"marker 3", 4, 3, 459}, {"version 2", 0, 2, 610}, {"version 0", 0, 0, 459},
               {"k not levels + constant", 1, x[1] + 1, 459}, {"negative p", 5, -1, 459},
               {"term count one more", 12, x[12] + 1, 459}, {"term count one fewer", 12, x[12] - 1, 459}};
  // Each case starts again from the good vector and changes one element, so the code returned
  // belongs to that change alone. A version above the known one gives 610, the other cases 459.
  for (const auto &c : cases) {
    std::copy(x.begin(), x.end(), tovi_reals(real));
    tovi_reals(real)[c.element] = c.value;
    EXPECT_EQ(manova_design_import("bad", real, str), c.rc) << c.what;
    EXPECT_EQ(obj_lookup("bad", EST_POSTED_OBJTYPE), nullptr) << c.what;
  }
  std::copy(x.begin(), x.end(), tovi_reals(real));
  // One byte too many no longer agrees with the counts in the real vector.
  set_str(1, s_at(str, 1) + "x");
  EXPECT_EQ(manova_design_import("bad", real, str), 459);
  // A real vector of q + 22 elements.
  tovi_resize(real, TV_REAL, TV_ARRAY, 1, (int32_t)n - 1);
  std::copy(x.begin(), x.end() - 1, tovi_reals(real));
  EXPECT_EQ(manova_design_import("bad", real, str), 459);
  EXPECT_EQ(obj_lookup("bad", EST_POSTED_OBJTYPE), nullptr);
}

}  // namespace

namespace {

TEST_F(ManovaRecord, AnovadefListsTheManovaColumnsAndTheDependentVariablesLine) {
  nested();
  ASSERT_NE(manova_design_save(d, d->nlevels + d->constant), nullptr);
  // No fit was run, so the kind is set by hand for anovadef to take the saved design as that of
  // the current estimates. It is cleared again at the end.
  est_kind = 25;
  ASSERT_EQ(est_kind_class(), 9);
  // Drops what the setup commands wrote, so that only the listing is searched.
  rec.clear();
  ASSERT_EQ(run("anovadef, showorder"), 0);
  const std::string out = rec.literal();
  for (const char *want : {"_cons", "(a==2)", "(b==3)*(a==2)", "(a==2)*x",
                           " repeated for each of the 2 dependent variables"})
    EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
  ASSERT_EQ(run("anovadef, alt"), 0);
  auto r = [](const char *name) {
    char buf[64];
    // res_found_text takes no name and reads what the last res_find found, so the two calls belong
    // together.
    res_find(RES_R, name);
    return std::string(res_found_text(buf, sizeof buf));
  };
  // These names count from 1, so tn6 and tl6 describe column 5, which is b 3 within a 2. In tl8,
  // column 7, the letter c stands in place of a level for the continuous x.
  EXPECT_EQ(r("tn6"), "b a");
  EXPECT_EQ(r("tl6"), "3 2");
  EXPECT_EQ(r("tl8"), "2 c");
  est_kind = 0;
}

}  // namespace
