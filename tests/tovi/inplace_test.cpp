// The in-place built-ins through their handlers: transposition of many
// shapes against a plain out-of-place transpose, both element types, and
// the arguments no statement can make (views, functions, a Break midway).
#include "builtin_fixture.h"

namespace {

using InPlace = Bi;

enum { MAKESYMMETRIC = 55, EPSILON = 73, TRANSPOSEONLY = 110, TRANSPOSE = 236, CONJ = 237,
       DIAG = 362 };

// The size of block refused while a transposition must do without its copy.
uint32_t refused_size = 0;
bool refuse_copy(uint32_t size) { return size == refused_size; }

TEST_F(InPlace, TransposesEveryShapeAsAPlainCopyWould) {
  const std::pair<int32_t, int32_t> shapes[] = {{2, 3}, {3, 2}, {1, 7}, {7, 1}, {5, 5},
                                                 {4, 9}, {16, 17}, {37, 53}, {53, 37}, {1, 1},
                                                 {40, 70}, {70, 40}};
  // Through the copy, and by the cycle walk when no copy can be had.
  for (bool walk : {false, true})
  for (auto [r, c] : shapes)
    for (bool cplx : {false, true}) {
      const int64_t n = (int64_t)r * c;
      tovi_value *a = tovi_alloc("", cplx ? TV_COMPLEX : TV_REAL, r, c);
      for (int64_t k = 0; k < n * (cplx ? 2 : 1); ++k) tovi_reals(a)[k] = (double)k;
      ++a->refs;
      refused_size = (uint32_t)(n * 8);
      mem_fail_hook = walk ? refuse_copy : nullptr;
      const std::string got = eval(cplx ? TRANSPOSE : TRANSPOSEONLY, {a});
      mem_fail_hook = nullptr;
      ASSERT_EQ(got, "r0x0:");
      ASSERT_EQ(a->rows, c);
      ASSERT_EQ(a->cols, r);
      for (int32_t i = 0; i < c; ++i)
        for (int32_t j = 0; j < r; ++j) {
          const int64_t from = (int64_t)j * c + i, to = (int64_t)i * r + j;
          ASSERT_EQ(tovi_reals(a)[to], (double)from) << r << "x" << c;
          // _transpose() conjugates; the imaginary part of element 0 is n.
          if (cplx) {
            ASSERT_EQ(tovi_reals(a)[n + to], -(double)(n + from)) << r << "x" << c;
          }
        }
      tovi_unref(a);
    }
}

TEST_F(InPlace, ViewsFunctionsAndABreakMidway) {
  struct Case {
    int op;
    std::vector<tovi_value *> args;
    std::string expect;
  };
  const Case cases[] = {
      {TRANSPOSEONLY, {view(TV_REAL, {1, 2})}, "!3103"},
      {TRANSPOSE, {fn()}, "!3102"},
      {CONJ, {view(TV_REAL, {1})}, "r0x0:"},
      {CONJ, {view(TV_STRING, {3})}, "!3251"},
      {DIAG, {view(TV_REAL, {1}), r1(1)}, "!3103"},
      {DIAG, {real(2, 2), view(TV_REAL, {1})}, "!3103"},
      {DIAG, {real(2, 2), fn()}, "!3102"},
      {DIAG, {pointers(2, 2, {}), r1(1)}, "!3251"},
      {DIAG, {real(0, 3), row({1, 2})}, "!3200"},
      {DIAG, {real(0, 3), r1(1)}, "r0x0:"},
      {MAKESYMMETRIC, {view(TV_REAL, {1})}, "!3103"},
      {EPSILON, {view(TV_REAL, {1})}, "!3103"},
      {EPSILON, {row({2, 5})}, "r1x1: " + num(2 * 2.220446049250313e-16)},
  };
  for (const Case &c : cases) EXPECT_EQ(eval_list(c.op, c.args), c.expect) << c.op;
  // An unshared scalar becomes epsilon()'s result.
  tovi_value *x = r1(1);
  EXPECT_EQ(call(EPSILON, {x}), "r1x1: " + num(2.220446049250313e-16));
  EXPECT_EQ(*vm_top, x);
  vm_drop();
  // _diag() of a string A or v writes nothing.
  tovi_value *s = strings(2, 2, {"a", "b", "c", "d"});
  ++s->refs;
  EXPECT_EQ(eval(DIAG, {s, r1(1)}), "!3251");
  EXPECT_EQ(show(s), "s2x2: 'a' 'b' 'c' 'd'");
  tovi_unref(s);
  // A Break found at the first row's poll: nothing is changed.
  tovi_value *a = real(3, 3, {1, 9, 9, 2, 3, 9, 4, 5, 6});
  ++a->refs;
  break_pending = 1;
  EXPECT_EQ(eval(MAKESYMMETRIC, {a}), "!1");
  break_pending = 0;
  EXPECT_EQ(show(a), "r3x3: 1 9 9 2 3 9 4 5 6");
  EXPECT_EQ(eval(MAKESYMMETRIC, {a}), "r0x0:");
  EXPECT_EQ(show(a), "r3x3: 1 2 4 2 3 5 4 5 6");
  tovi_unref(a);
}

}  // namespace
