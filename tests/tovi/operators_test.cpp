// The operator instructions on hand-built operands: the shape rule and the
// element-wise kernels, comparisons, matrix arithmetic, logic, transposes,
// joins, ranges and the string meanings, with their failures, reuse of
// temporaries and Break.
#include "operators_fixture.h"

namespace {

constexpr double MV = sys_missing;
const double DA = missing_value(1);  // .a

struct Case {
  int32_t op;
  tovi_value *l, *r;
  const char *expect;
};

void run_cases(Ops &t, std::initializer_list<Case> cases) {
  int n = 0;
  for (const Case &c : cases) {
    ++n;
    EXPECT_EQ(t.bin(c.op, c.l, c.r), c.expect) << "case " << n << " op " << c.op;
  }
}

TEST_F(Ops, ColonArithmetic) {
  run_cases(*this, {
      {C_ADD, row({1, 2, 3}), real(2, 3, {1, 1, 1, 2, 2, 2}), "r2x3: 2 3 4 3 4 5"},
      {C_ADD, real(2, 3, {1, 1, 1, 2, 2, 2}), row({1, 2, 3}), "r2x3: 2 3 4 3 4 5"},
      {C_SUB, real(2, 2, {5, 6, 7, 8}), col({1, 2}), "r2x2: 4 5 5 6"},
      {C_SUB, col({10, 20}), real(2, 2, {1, 2, 3, 4}), "r2x2: 9 8 17 16"},
      {C_SUB, r1(10), row({1, 2}), "r1x2: 9 8"},
      {C_ADD, col({1, 2, 3}), row({1, 2, 3}), "!3200"},
      {C_ADD, empty(0, 3), r1(1), "r0x3:"},
      {C_DIV, row({1, 2}), row({0, 2}), "r1x2: . 1"},
      {C_SUB, r1(DA), r1(1), "r1x1: ."},
      {C_MUL, r1(1e308), r1(10), "r1x1: ."},
      {C_POW, row({2, -8, 0}), row({10, 1.0 / 3, -1}), "r1x3: 1024 . ."},
      {C_AND, row({0, MV, 2}), r1(1), "r1x3: 0 1 1"},
      {C_OR, row({0, MV}), r1(0), "r1x2: 0 1"},
      {C_ADD, c1(1, 2), r1(1), "c1x1: 2,2"},
      {C_ADD, complex(1, 2, {MV, 1}, {MV, 1}), r1(1), "c1x2: .,. 2,1"},
      {C_ADD, c1(1e308, 1), c1(1e308, 1), "c1x1: .,."},
      {C_MUL, c1(1, 2), c1(3, 4), "c1x1: -5,10"},
      {C_DIV, c1(1, 2), c1(0, 0), "c1x1: .,."},
      {C_SUB, s1("a"), s1("b"), "!3251"},
      {C_ADD, s1("a"), r1(1), "!3251"},
      {C_AND, c1(1, 1), r1(1), "!3253"},
      {C_ADD, pointers(1, 1, {}), r1(1), "!3251"},
      {C_MUL, c1(1, 1), structs(1, 1, {}), "!3251"},
      {C_POW, pointers(1, 1, {}), c1(1, 0), "!3251"},
  });
}

TEST_F(Ops, TemporariesAreOverwrittenNamedValuesAreNot) {
  tovi_value *x = global("x", row({1, 2}));
  // x :+ 1 makes a new value and leaves x as it was.
  ASSERT_EQ(run_op(C_ADD, {x, r1(1)}), "r1x2: 2 3");
  tovi_value *first = *vm_top;
  EXPECT_NE(first, x);
  EXPECT_EQ(show(x), "r1x2: 1 2");
  EXPECT_EQ(x->refs, 1);
  // (x :+ 1) :+ 1 writes into the first sum, and (A :+ B) :* W lands in
  // the same block: no allocation beyond the operands' own.
  tovi_value *one = r1(1), *w = row({2, 10});
  allocator_calls = 0;
  mem_fail_hook = count_call;
  ASSERT_EQ(run_op(C_ADD, {one}, 2), "r1x2: 3 4");
  EXPECT_EQ(*vm_top, first);
  EXPECT_EQ(first->refs, 1);
  ASSERT_EQ(run_op(C_MUL, {w}, 2), "r1x2: 6 40");
  EXPECT_EQ(*vm_top, first);
  EXPECT_EQ(allocator_calls, 0);
  mem_fail_hook = nullptr;
  vm_drop();
  // A temporary right operand of a left scalar case takes the result.
  tovi_value *tmp = row({1, 2});
  ASSERT_EQ(run_op(C_SUB, {r1(5), tmp}), "r1x2: 4 3");
  EXPECT_EQ(*vm_top, tmp);
  EXPECT_EQ(tmp->refs, 1);
  vm_drop();
  // Complex temporaries too.
  tovi_value *z = complex(1, 2, {1, 2}, {1, 1});
  ASSERT_EQ(run_op(C_MUL, {z, c1(0, 1)}), "c1x2: -1,1 -1,2");
  EXPECT_EQ(*vm_top, z);
  vm_drop();
  EXPECT_EQ(depth(), 0);
}

}  // namespace
