// The operator instructions on hand-built operands: the shape rule and the
// element-wise kernels, comparisons, matrix arithmetic, logic, transposes,
// joins, ranges and the string meanings, with their failures, reuse of
// temporaries and Break.
#include "operators_fixture.h"

namespace {

// Doubles as the plain missing operand. num() prints "." for exactly this value and ".?" for
// anything above it, so an expected "." also proves that an extended code or an overflow was
// reduced to it.
constexpr double MV = sys_missing;
const double DA = missing_value(1);  // .a

// One binary instruction and its expected description. Running a case gives up its operands, so a
// value may not appear in two cases unless something else holds a reference to it.
struct Case {
  int32_t op;
  tovi_value *l, *r;
  const char *expect;
};

// The whole list is built before the first case runs, so every operand exists at once. The count n
// starts at 1 and names the failing entry in the message.
void run_cases(Ops &t, std::initializer_list<Case> cases) {
  int n = 0;
  for (const Case &c : cases) {
    ++n;
    EXPECT_EQ(t.bin(c.op, c.l, c.r), c.expect) << "case " << n << " op " << c.op;
  }
}

// Colon operators stretch a row, a column or a scalar to the other operand's shape. A 3 x 1 column
// against a 1 x 3 row is refused with 3200, not expanded to 3 x 3.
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
      {C_ADD, r1(5e307), r1(5e307), "r1x1: ."},  // finite, but no number reads as missing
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
  // The dictionary holds one reference and the stack adds another while x is an operand. That
  // second count is what must keep the instruction from writing into x.
  tovi_value *x = global("x", row({1, 2}));
  // x :+ 1 makes a new value and leaves x as it was.
  ASSERT_EQ(run_op(C_ADD, {x, r1(1)}), "r1x2: 2 3");
  // run_op leaves a successful result on the stack, unlike bin, so its address can be compared
  // with that of later results.
  tovi_value *first = *vm_top;
  EXPECT_NE(first, x);
  EXPECT_EQ(show(x), "r1x2: 1 2");
  EXPECT_EQ(x->refs, 1);
  // (x :+ 1) :+ 1 writes into the first sum, and (A :+ B) :* W lands in
  // the same block: no allocation beyond the operands' own.
  tovi_value *one = r1(1), *w = row({2, 10});
  // Counting starts after one and w are built, so any call counted belongs to running the
  // instructions.
  allocator_calls = 0;
  mem_fail_hook = count_call;
  // Only the right operand is pushed here. The left one is the sum already on the stack, so arity
  // 2 tells run_op that two entries are replaced.
  ASSERT_EQ(run_op(C_ADD, {one}, 2), "r1x2: 3 4");
  EXPECT_EQ(*vm_top, first);
  EXPECT_EQ(first->refs, 1);
  ASSERT_EQ(run_op(C_MUL, {w}, 2), "r1x2: 6 40");
  EXPECT_EQ(*vm_top, first);
  EXPECT_EQ(allocator_calls, 0);
  // The hook is global and has to be taken off before other code allocates.
  mem_fail_hook = nullptr;
  vm_drop();
  // A temporary right operand of a left scalar case takes the result.
  tovi_value *tmp = row({1, 2});
  // The left operand has one element and cannot hold the two results 5-1 and 5-2, so the block of
  // tmp is used.
  ASSERT_EQ(run_op(C_SUB, {r1(5), tmp}), "r1x2: 4 3");
  EXPECT_EQ(*vm_top, tmp);
  EXPECT_EQ(tmp->refs, 1);
  vm_drop();
  // Complex temporaries too.
  tovi_value *z = complex(1, 2, {1, 2}, {1, 1});
  // Multiplying by i turns 1+1i into -1+1i and 2+1i into -1+2i. Each new part depends on both old
  // parts, so an in-place loop must read the pair before writing either.
  ASSERT_EQ(run_op(C_MUL, {z, c1(0, 1)}), "c1x2: -1,1 -1,2");
  EXPECT_EQ(*vm_top, z);
  vm_drop();
  EXPECT_EQ(depth(), 0);
}


TEST_F(Ops, ElementwiseComparisons) {
  // Serves two cases in the list. Against it stands a separate instance with the same member, and
  // both compare equal: struct elements are compared by contents, not by address.
  tovi_value *inst = instance({r1(1)});
  // The order tested: numbers, then the plain missing value, then extended codes; for strings ""
  // before "a", "a" before "ab", and "B" before "a". A real operand is widened to meet a complex
  // one, but complex values have equality only and refuse the ordering operators.
  run_cases(*this, {
      {C_LT, strings(1, 2, {"a", "b"}), s1("b"), "r1x2: 1 0"},
      {C_LT, s1(""), s1("a"), "r1x1: 1"},
      {C_GT, s1("ab"), s1("a"), "r1x1: 1"},
      {C_LT, s1("B"), s1("a"), "r1x1: 1"},
      {C_EQ, r1(MV), r1(MV), "r1x1: 1"},
      {C_GT, r1(DA), r1(MV), "r1x1: 1"},
      {C_GT, r1(MV), r1(1e300), "r1x1: 1"},
      {C_EQ, c1(1, 0), r1(1), "r1x1: 1"},
      {C_EQ, c1(1, 2), r1(1), "r1x1: 0"},
      {C_NE, c1(1, 2), complex(1, 2, {1, 1}, {0, 2}), "r1x2: 1 0"},
      {C_EQ, complex(1, 1, {MV}, {MV}), r1(MV), "r1x1: 1"},
      {C_GE, real(2, 3, {1, 2, 3, 4, 5, 6}), row({2, 2, 2}), "r2x3: 0 1 1 1 1 1"},
      {C_GE, real(2, 3, {1, 2, 3, 4, 5, 6}), col({1, 2, 3}), "!3200"},
      {C_LE, empty(0, 2), r1(1), "r0x2:"},
      {C_EQ, s1("a"), r1(1), "!3253"},
      {C_LT, c1(1, 1), r1(2), "!3253"},
      {C_EQ, pointers(1, 1, {}), pointers(1, 1, {}), "!3253"},
      {C_EQ, structs(1, 1, {}), r1(1), "!3259"},
      {C_EQ, c1(1, 0), s1("a"), "!3251"},
      {C_EQ, c1(1, 0), pointers(1, 1, {}), "!3253"},
      {C_EQ, structs(1, 2, {inst, instance({r1(1)})}), structs(1, 1, {inst}), "r1x2: 1 1"},
      {C_NE, structs(1, 1, {instance({r1(2)})}), structs(1, 1, {instance({r1(1)})}), "r1x1: 1"},
  });
}

TEST_F(Ops, WholeComparisonsAndTheTruthRegister) {
  // expect is the digit of the truth value or "!" and a status. The first character decides which
  // checks the loop makes.
  struct W {
    int32_t op;
    tovi_value *l, *r;
    const char *expect;
  };
  // Every operand is used once: a case releases its operands.
  tovi_value *a = r1(1), *b = r1(2);
  // All five matrices point at the same a and b, so equality can hold by address. Separate
  // matrices are needed because each case releases the ones it is given.
  tovi_value *p1 = pointers(1, 2, {a, b}), *p2 = pointers(1, 2, {a, b});
  tovi_value *p3 = pointers(1, 2, {a, b}), *p4 = pointers(1, 2, {a, b}), *p5 = pointers(1, 2, {a, b});
  // Each call builds a new instance, so two of them are equal only if their members are compared,
  // the absent one included.
  auto inst = [] { return structs(1, 1, {instance({r1(1), nullptr, s1("x")})}); };
  // An ordering holds only if every pair satisfies it: (1,2) < (2,2) fails at 2 < 2. Unequal
  // shapes are simply unequal for EQ and NE but an error for LT. Two reals compare with sign, so
  // -3 > 2 is 0; once one side is complex the moduli count, so -3 > 2i compares 3 with 2 and is 1.
  const W cases[] = {
      {EQ, row({1, 2}), row({1, 2}), "1"},       {EQ, row({1, 2}), col({1, 2}), "0"},
      {NE, row({1, 2}), row({1, 2, 3}), "1"},    {EQ, r1(1), s1("a"), "0"},
      {EQ, r1(MV), r1(MV), "1"},                 {EQ, r1(DA), r1(MV), "0"},
      {EQ, c1(1, 0), r1(1), "1"},                {EQ, c1(1, 2), r1(1), "0"},
      {LT, row({1, 2}), row({2, 3}), "1"},       {LT, row({1, 2}), row({2, 2}), "0"},
      {LE, row({1, 2}), row({2, 2}), "1"},       {LT, row({1, 2}), row({1, 2, 3}), "!3200"},
      {LT, empty(0, 0), empty(0, 0), "0"},       {LE, empty(0, 0), empty(0, 0), "1"},
      {EQ, empty(0, 0), empty(0, 0), "1"},       {LT, strings(1, 2, {"a", "b"}), strings(1, 2, {"b", "c"}), "1"},
      {LT, s1("a"), r1(1), "!3250"},             {GT, c1(0, 3), r1(2), "1"},
      {GT, r1(-3), r1(2), "0"},                  {GT, r1(-3), c1(0, 2), "1"},
      {EQ, p1, p2, "1"},                         {GT, p3, p4, "!3012"},
      {LT, p5, row({1, 2}), "!3250"},            {EQ, inst(), inst(), "1"},
      {GE, inst(), inst(), "!3012"},
      {EQ, fn(), r1(1), "!3102"},
  };
  int n = 0;
  for (const W &c : cases) {
    ++n;
    // A value no comparison yields, so a register left unset cannot pass for a result.
    vm_truth = -1;
    const std::string got = bin(c.op, c.l, c.r);
    // A failed case has no truth value to check, and run_op has already dropped its operands.
    if (c.expect[0] == '!') {
      EXPECT_EQ(got, c.expect) << n;
      continue;
    }
    EXPECT_EQ(got, std::string("r1x1: ") + c.expect) << n;
    EXPECT_EQ(vm_truth, c.expect[0] - '0') << n;
  }
  // The fast path writes the truth into a temporary operand.
  tovi_value *t = r1(3);
  // The temporary 3 is overwritten with the truth value 1, so the comparison needs no new block.
  ASSERT_EQ(run_op(LT, {t, r1(4)}), "r1x1: 1");
  EXPECT_EQ(*vm_top, t);
  vm_drop();
}

// Unlike the colon forms, plain + and - want equal shapes: a row plus a scalar is 3200.
TEST_F(Ops, AdditionAndSubtraction) {
  // Overflow is judged element by element for reals: 5e307 + 5e307 turns missing while 1 + 1
  // beside it stays 2. For complex values the unit is the pair, so an imaginary part of 2e308
  // makes the real part missing too.
  run_cases(*this, {
      {ADD, row({1, 2}), row({3, 4}), "r1x2: 4 6"},
      {ADD, row({1, 2}), r1(1), "!3200"},
      {ADD, r1(1), r1(2), "r1x1: 3"},
      {SUB, row({1, MV}), row({1, 1}), "r1x2: 0 ."},
      {ADD, r1(1e308), r1(1e308), "r1x1: ."},
      {ADD, row({5e307, 1}), row({5e307, 1}), "r1x2: . 2"},
      {MUL, r1(1e154), r1(1e154), "r1x1: ."},
      {SUB, c1(1, 2), r1(1), "c1x1: 0,2"},
      {SUB, r1(1), c1(1, 2), "c1x1: 0,-2"},
      {ADD, complex(1, 1, {MV}, {MV}), r1(1), "c1x1: .,."},
      {ADD, c1(1e308, 1), c1(1e308, 1), "c1x1: .,."},
      {SUB, c1(1, 1e308), c1(1, -1e308), "c1x1: .,."},
      {ADD, strings(1, 2, {"a", "b"}), strings(1, 2, {"c", "d"}), "s1x2: 'ac' 'bd'"},
      {ADD, strings(1, 2, {"a", "b"}), strings(1, 2, {"c", ""}), "s1x2: 'ac' 'b'"},
      {SUB, s1("a"), s1("b"), "!3253"},
      {ADD, s1("a"), r1(1), "!3250"},
      {ADD, pointers(1, 1, {}), pointers(1, 1, {}), "!3012"},
      {SUB, structs(1, 1, {}), c1(1, 1), "!3012"},
      {ADD, empty(0, 0), empty(0, 0), "r0x0:"},
  });
  // The flag outlasts the call it stops, so both lines below run with a Break pending.
  break_pending = 1;
  EXPECT_EQ(bin(ADD, row({1, 2}), row({3, 4})), "!1");
  EXPECT_EQ(bin(ADD, r1(1), r1(2)), "r1x1: 3");  // the scalar path does not poll
  break_pending = 0;
}

// Covers the inner product, scaling by a scalar on either side, and the Kronecker product, with
// the shape and type refusals of each.
TEST_F(Ops, ProductsAndKronecker) {
  run_cases(*this, {
      {MUL, row({1, 2}), col({3, 4}), "r1x1: 11"},
      {MUL, r1(2), row({1, 2}), "r1x2: 2 4"},
      {MUL, row({1, 2}), r1(2), "r1x2: 2 4"},
      {MUL, row({1, MV}), col({1, 1}), "r1x1: ."},
      {MUL, real(2, 2, {1, MV, 3, 4}), real(2, 2, {1, 0, 0, 1}), "r2x2: . . 3 4"},
      {MUL, real(2, 2, {1, 0, 0, 1}), real(2, 2, {1, 2, MV, 4}), "r2x2: . 2 . 4"},
      {MUL, r1(MV), row({1, 2}), "r1x2: . ."},
      {MUL, r1(1e200), r1(1e200), "r1x1: ."},
      {MUL, real(1, 2, {1e200, 1}), real(2, 1, {1e200, 1}), "r1x1: ."},
      {MUL, complex(1, 2, {1, 0}, {0, 1}), col({1, 1}), "c1x1: 1,1"},
      {MUL, complex(1, 2, {1, 0}, {0, 1}), complex(2, 1, {1, 0}, {0, 1}), "c1x1: 0,0"},
      {MUL, c1(0, 2), row({1, 2}), "c1x2: 0,2 0,4"},
      {MUL, c1(MV, MV), row({1, 2}), "c1x2: .,. .,."},
      {KRON, row({1, 2}), col({1, 1}), "r2x2: 1 2 1 2"},
      {KRON, row({MV, 1e200}), r1(1e200), "r1x2: . ."},
      {KRON, c1(0, 1), row({1, 2}), "c1x2: 0,1 0,2"},
      {KRON, s1("a"), r1(1), "!3251"},
      {MUL, empty(0, 3), real(3, 2, {1, 2, 3, 4, 5, 6}), "r0x2:"},
      {MUL, empty(2, 0), empty(0, 2), "r2x2: 0 0 0 0"},
      {MUL, pointers(1, 1, {}), row({1, 2}), "!3251"},
      {MUL, complex(1, 2, {1, 1}, {1, 1}), structs(2, 1, {}), "!3251"},
      {MUL, fn(), r1(1), "!3102"},
  });
  // A failure records the operator as the name to report. run_op clears the name before each run,
  // so the null after the next product shows that success leaves it unset.
  EXPECT_EQ(bin(MUL, row({1, 2}), row({3, 4})), "!3200");
  EXPECT_STREQ(vm_builtin_name, "*");
  EXPECT_EQ(bin(MUL, row({1, 2}), col({3, 4})), "r1x1: 11");
  EXPECT_EQ(vm_builtin_name, nullptr);
  // A temporary matrix times a scalar is overwritten.
  tovi_value *m = row({1, 2, 3});
  // The result has the shape of m, so m is reused although it is the right operand.
  ASSERT_EQ(run_op(MUL, {r1(2), m}), "r1x3: 2 4 6");
  EXPECT_EQ(*vm_top, m);
  vm_drop();
}

TEST_F(Ops, DivisionAndPower) {
  // The divisor must be a scalar, and ^ takes scalars on both sides; otherwise 3204. A real power
  // without a real answer is missing, as for (-8)^(1/3), while (-8)^2 is 64. A missing base stays
  // missing even to the power 0.
  run_cases(*this, {
      {DIV, r1(6), r1(3), "r1x1: 2"},
      {DIV, r1(1), r1(0), "r1x1: ."},
      {DIV, r1(0), r1(0), "r1x1: ."},
      {DIV, r1(MV), r1(2), "r1x1: ."},
      {DIV, row({2, 4}), r1(2), "r1x2: 1 2"},
      {DIV, r1(2), row({1, 2}), "!3204"},
      {DIV, complex(1, 2, {1, 2}, {2, 0}), r1(2), "c1x2: 0.5,1 1,0"},
      {DIV, c1(0, 1), c1(0, 1), "c1x1: 1,0"},
      {DIV, s1("a"), r1(2), "!3251"},
      {DIV, pointers(1, 1, {}), r1(2), "!3251"},
      {POW, r1(2), r1(10), "r1x1: 1024"},
      {POW, r1(2), r1(-1), "r1x1: 0.5"},
      {POW, r1(-8), r1(1.0 / 3), "r1x1: ."},
      {POW, r1(-8), r1(2), "r1x1: 64"},
      {POW, r1(MV), r1(0), "r1x1: ."},
      {POW, r1(-1), r1(0.5), "r1x1: ."},
      {POW, row({1, 2}), r1(2), "!3204"},
      {POW, s1("a"), r1(2), "!3251"},
      {POW, structs(1, 1, {}), r1(2), "!3251"},
      {POW, c1(0, 0), c1(2, 1), "c1x1: 0,0"},
      {POW, c1(2, 1), c1(0, 0), "c1x1: 1,0"},
  });
  // The same power of a real -1 is missing above; a complex base selects complex arithmetic, where
  // the root is i.
  ASSERT_EQ(run_op(POW, {c1(-1, 0), r1(0.5)}), "c1x1: 0,1");
  vm_drop();
  // (1+i)^2 is 2i, but a general complex power may round, so only the type and shape are matched
  // as text and the two parts are checked within 1e-15.
  ASSERT_EQ(run_op(POW, {c1(1, 1), r1(2)}).substr(0, 5), "c1x1:");
  EXPECT_NEAR(tovi_reals(*vm_top)[0], 0, 1e-15);
  EXPECT_NEAR(tovi_reals(*vm_top)[1], 2, 1e-15);
  vm_drop();
  EXPECT_EQ(bin(POW, row({1, 2}), r1(2)), "!3204");
  EXPECT_STREQ(vm_builtin_name, "^");
}

TEST_F(Ops, LogicNegationTranspose) {
  // The double-sign forms accept scalars only. A null pointer counts as false and a struct element
  // holding an instance as true.
  run_cases(*this, {
      {AND, r1(1), r1(MV), "r1x1: 1"},
      {OR, r1(0), r1(0), "r1x1: 0"},
      {AND, row({1, 1}), r1(1), "!3204"},
      {AND, s1("a"), r1(1), "!3250"},
      {OR, r1(0), c1(1, 1), "!3250"},
      {AND, pointers(1, 1, {}), r1(1), "r1x1: 0"},
      {OR, pointers(1, 1, {}), structs(1, 1, {instance({})}), "r1x1: 1"},
  });
  struct U {
    int32_t op;
    tovi_value *v;
    const char *expect;
  };
  // Transposing a complex matrix also conjugates it: 1+2i becomes 1-2i, and the zero imaginary
  // part of 3 prints as -0. A missing element stays missing in both parts. Negation turns an
  // extended missing code into the plain one.
  const U cases[] = {
      {NOT, row({0, 2, MV}), "r1x3: 1 0 0"},
      {NOT, s1("a"), "!3253"},
      {NEG, row({1, MV, DA}), "r1x3: -1 . ."},
      {NEG, c1(1, 2), "c1x1: -1,-2"},
      {NEG, s1("a"), "!3251"},
      {NEG, pointers(1, 1, {}), "!3251"},
      {TRANSPOSE, complex(1, 2, {1, 3}, {2, 0}), "c2x1: 1,-2 3,-0"},
      {TRANSPOSE, real(2, 2, {1, 2, 3, 4}), "r2x2: 1 3 2 4"},
      {TRANSPOSE, complex(2, 2, {1, 2, 3, MV}, {1, 2, 3, MV}), "c2x2: 1,-1 3,-3 2,-2 .,."},
      {TRANSPOSE, strings(2, 3, {"a", "b", "c", "d", "e", "f"}), "s3x2: 'a' 'd' 'b' 'e' 'c' 'f'"},
      {TRANSPOSE, empty(0, 3), "r3x0:"},
      {TRANSPOSE, real(2, 3, {1, 2, 3, 4, 5, 6}), "r3x2: 1 4 2 5 3 6"},
      {NOT, fn(), "!3102"},
  };
  for (const U &c : cases) EXPECT_EQ(una(c.op, c.v), c.expect) << c.op;
  // Temporary vectors and square matrices transpose in place, without any
  // allocation; a named value is copied.
  tovi_value *v = row({1, 2, 3}), *sq = strings(2, 2, {"a", "b", "c", "d"});
  // Counting starts once v and sq exist, so it covers only the two transposes.
  allocator_calls = 0;
  mem_fail_hook = count_call;
  // A vector's elements keep their order when transposed; only the row and column counts change
  // places.
  ASSERT_EQ(run_op(TRANSPOSE, {v}), "r3x1: 1 2 3");
  EXPECT_EQ(*vm_top, v);
  ASSERT_EQ(run_op(TRANSPOSE, {sq}), "s2x2: 'a' 'c' 'b' 'd'");
  EXPECT_EQ(*vm_top, sq);
  EXPECT_EQ(allocator_calls, 0);
  mem_fail_hook = nullptr;
  // Both results are still on the stack, v below sq.
  vm_drop_n(2);
  tovi_value *g = global("g", real(2, 2, {1, 2, 3, 4}));
  // While g is an operand the dictionary also holds it, so swapping elements in place would change
  // the named matrix.
  ASSERT_EQ(run_op(TRANSPOSE, {g}), "r2x2: 1 3 2 4");
  EXPECT_NE(*vm_top, g);
  EXPECT_EQ(show(g), "r2x2: 1 2 3 4");
  vm_drop();
}

TEST_F(Ops, JoinsAndRanges) {
  tovi_value *i1 = instance({r1(1)}), *i2 = instance({r1(2)});
  // Taken before i1 is put into any struct matrix, as the base for the count checked after the
  // join.
  const int32_t before1 = i1->refs;
  // Joining a real to a complex widens it: 1 becomes 1+0i and a missing value is missing in both
  // parts. Empty operands must still conform, so 0 x 0 beside 1 x 1 is refused but 0 x 3 above 2 x
  // 3 is accepted. Ranges step by 1 and stop before passing the end: 0.5 to 3 gives 0.5, 1.5, 2.5,
  // since 3.5 is too far.
  run_cases(*this, {
      {ROW_JOIN, r1(1), r1(2), "r1x2: 1 2"},
      {COL_JOIN, r1(1), r1(2), "r2x1: 1 2"},
      {COL_JOIN, row({1, 2}), row({3, 4}), "r2x2: 1 2 3 4"},
      {COL_JOIN, row({1, 2}), r1(3), "!3200"},
      {ROW_JOIN, r1(1), c1(0, 2), "c1x2: 1,0 0,2"},
      {ROW_JOIN, r1(MV), c1(0, 2), "c1x2: .,. 0,2"},
      {ROW_JOIN, r1(1), s1("a"), "!3250"},
      {ROW_JOIN, s1("a"), s1("b"), "s1x2: 'a' 'b'"},
      {ROW_JOIN, pointers(1, 1, {}), structs(1, 1, {}), "!3250"},
      {ROW_JOIN, empty(0, 0), r1(1), "!3200"},
      {COL_JOIN, empty(0, 3), real(2, 3, {0, 0, 0, 0, 0, 0}), "r2x3: 0 0 0 0 0 0"},
      {ROW_JOIN, fn(), r1(1), "!3102"},
      {RANGE_ROW, r1(1), r1(4), "r1x4: 1 2 3 4"},
      {RANGE_ROW, r1(4), r1(1), "r1x4: 4 3 2 1"},
      {RANGE_COL, r1(1), r1(3), "r3x1: 1 2 3"},
      {RANGE_ROW, r1(0.5), r1(3), "r1x3: 0.5 1.5 2.5"},
      {RANGE_ROW, r1(3), r1(0.5), "r1x3: 3 2 1"},
      {RANGE_ROW, r1(2), r1(2), "r1x1: 2"},
      {RANGE_ROW, r1(1), r1(MV), "r1x1: ."},
      {RANGE_ROW, row({1, 2}), r1(3), "!3204"},
      {RANGE_ROW, s1("a"), r1(3), "!3253"},
  });
  // Joined struct matrices share their instances.
  ASSERT_EQ(run_op(ROW_JOIN, {structs(1, 1, {i1}), structs(1, 1, {i2})}), "st1x2: obj obj");
  EXPECT_EQ(tovi_slots(*vm_top)[0], i1);
  EXPECT_EQ(tovi_slots(*vm_top)[1], i2);
  EXPECT_EQ(i1->refs, before1 + 1);  // the operand matrix is gone, the join holds it
  vm_drop();
  // A range too long for a 32-bit count fails after its operands left.
  for (double b : {3e9, 2147483648.0, -2147483648.0}) {
    // Done without run_op, which expects a failing instruction to leave its operands in place.
    // From 0 to 2147483648 there are 2147483649 elements, beyond the largest 32-bit count of
    // 2147483647; the descending range is as long.
    vm_status = 0;
    ASSERT_TRUE(vm_push(r1(0)));
    ASSERT_TRUE(vm_push(r1(b)));
    Asm a;
    a.op(RANGE_ROW);
    step(a);
    EXPECT_EQ(vm_status, 3300) << b;
    EXPECT_EQ(depth(), 0) << b;
  }
  vm_status = 0;
}

TEST_F(Ops, StringOperators) {
  // The repeat count is cut to a whole number, so 2.7 gives two copies, and a negative or missing
  // count gives "". Two bytes repeated 1073741824 times would need 2147483648 bytes, one more than
  // a signed 32-bit length can hold, hence 3492.
  run_cases(*this, {
      {C_ADD, s1("ab"), strings(1, 2, {"c", "d"}), "s1x2: 'abc' 'abd'"},
      {C_ADD, strings(2, 1, {"a", "b"}), strings(1, 2, {"x", "y"}), "!3200"},
      {C_MUL, s1("ab"), r1(3), "s1x1: 'ababab'"},
      {C_MUL, row({1, 2}), s1("x"), "s1x2: 'x' 'xx'"},
      {C_MUL, s1("ab"), r1(-1), "s1x1: ''"},
      {C_MUL, s1("ab"), r1(MV), "s1x1: ''"},
      {C_MUL, s1("ab"), r1(2.7), "s1x1: 'abab'"},
      {MUL, s1("-"), r1(3), "s1x1: '---'"},
      {MUL, strings(1, 2, {"a", "bc"}), r1(2), "s1x2: 'aa' 'bcbc'"},
      {MUL, r1(3e9), s1("a"), "s1x1: ''"},
      {MUL, r1(MV), s1("a"), "s1x1: ''"},
      {C_MUL, s1("a"), r1(3e9), "!3492"},
      {C_MUL, s1("ab"), r1(1073741824), "!3492"},
      {MUL, s1("ab"), r1(1073741824), "!3492"},
      {C_MUL, s1("a"), c1(1, 1), "!3253"},
      {C_MUL, s1("a"), s1("b"), "!3253"},
      {MUL, s1("a"), row({1, 2}), "!3204"},
      {MUL, s1("a"), s1("b"), "!3251"},
      {MUL, s1("a"), c1(1, 0), "!3251"},
  });
  ASSERT_EQ(run_op(C_ADD, {s1(""), s1("")}), "s1x1: ''");
  // Code that reads string slots must therefore take a null pointer as the empty string, as show()
  // does.
  EXPECT_EQ(tovi_strs(*vm_top)[0], nullptr);  // an empty slot, no block
  vm_drop();
}

TEST_F(Ops, BreakStopsAtARowStart) {
  tovi_value *a = tovi_alloc("", TV_REAL, 1000, 1000), *b = tovi_alloc("", TV_REAL, 1000, 1000);
  std::fill_n(tovi_reals(a), 1000000, 1.0);
  std::fill_n(tovi_reals(b), 1000000, 2.0);
  // global() copies its contents and frees the source, so a and b must not be used after this
  // line.
  tovi_value *ga = global("A", a), *gb = global("B", b);
  break_pending = 1;
  EXPECT_EQ(run_op(C_ADD, {ga, gb}), "!1");
  EXPECT_EQ(depth(), 0);
  // A temporary left operand chosen as the result is stopped before its
  // first row is written.
  tovi_value *t = real(2, 2, {1, 2, 3, 4});
  // Pushed by hand because run_op drops only what it pushed itself. After the failure t is still
  // on the stack and its elements can be read.
  ASSERT_TRUE(vm_push(t));
  EXPECT_EQ(run_op(C_ADD, {r1(1)}, 2), "!1");
  EXPECT_EQ(show(t), "r2x2: 1 2 3 4");
  vm_drop();
  tovi_value *x = row({1, 2}), *y = row({3, 4});
  EXPECT_EQ(bin(C_MUL, x, y), "!1");
  EXPECT_EQ(bin(MUL, real(2, 2, {1, 2, 3, 4}), real(2, 2, {1, 2, 3, 4})), "!1");
  // Division polls even for two scalars, unlike the scalar path of addition.
  EXPECT_EQ(bin(DIV, r1(1), r1(2)), "!1");
  EXPECT_EQ(bin(RANGE_ROW, r1(1), r1(2)), "!1");
  break_pending = 0;
}

// ---- subscripts -----------------------------------------------------------------------

struct Subscripts : Ops {
  // Built anew for each case, since reads release their operands and stores change the matrix.
  static tovi_value *x22() { return real(2, 2, {1, 2, 3, 4}); }
  static tovi_value *x23() { return real(2, 3, {1, 2, 3, 4, 5, 6}); }
  std::string read2(tovi_value *x, tovi_value *i, tovi_value *j) {
    // Only a success leaves something to drop; on failure run_op has removed the operands itself.
    // Dropping again would take an entry that is not ours.
    std::string s = run_op(INDEX2, {x, i, j});
    if (s[0] != '!') vm_drop();
    return s;
  }
  std::string read1(int32_t op, tovi_value *x, tovi_value *i) {
    std::string s = run_op(op, {x, i});
    if (s[0] != '!') vm_drop();
    return s;
  }
  // x is frame slot 0, below the value and the subscripts; x afterwards.
  std::string store(int32_t op, tovi_value *x, std::initializer_list<tovi_value *> rest) {
    // The stack must be empty here: x has to be the first entry, because the instruction finds its
    // target by frame slot and not on top of the stack.
    vm_status = 0;
    EXPECT_TRUE(vm_push(x));
    for (tovi_value *v : rest) EXPECT_TRUE(vm_push(v));
    tovi_value **before = vm_top;
    Asm a;
    a.op(op, {0});
    // The frame takes in x, the value and the subscripts, which makes x slot 0, the operand given
    // above.
    step(a, (int)rest.size() + 1);
    std::string out;
    if (vm_status != 0) {
      out = "!" + std::to_string(vm_status);
      EXPECT_EQ(vm_top, before) << out;
      vm_status = 0;
    } else {
      // The plain forms leave the stored value on top for use in a larger expression, the POP
      // forms remove it. With a value and two subscripts the top falls by 2 or by 3.
      const bool pop = op == STORE_INDEX2_POP || op == STORE_INDEX1_POP || op == STORE_INDEX_RANGE_POP;
      EXPECT_EQ(vm_top, before - (int64_t)rest.size() + (pop ? 0 : 1));
      if (!pop) {
        // The value left is the very one pushed, not a copy.
        EXPECT_EQ(*vm_top, *rest.begin());
      }
      // x is described before the stack is emptied, since the drop below may free it.
      out = show(x);
    }
    while (vm_top > tovi_stack) vm_drop();
    return out;
  }
};

TEST_F(Subscripts, ListReads) {
  struct R {
    tovi_value *x, *i, *j;
    const char *expect;
  };
  // A missing scalar subscript selects the whole dimension, but inside a list it is an error.
  // Lists may reorder and repeat: rows (2,1) give 3 4 1 2. Fractions are cut, so 1.9 means 1. An
  // empty list gives zero rows, and a 2 x 2 subscript is refused.
  const R cases[] = {
      {x22(), r1(2), r1(1), "r1x1: 3"},
      {x22(), r1(2), r1(MV), "r1x2: 3 4"},
      {x22(), r1(MV), r1(1), "r2x1: 1 3"},
      {x22(), r1(MV), r1(MV), "r2x2: 1 2 3 4"},
      {x22(), row({2, 1}), r1(MV), "r2x2: 3 4 1 2"},
      {x22(), row({1, 1}), r1(2), "r2x1: 2 2"},
      {x22(), empty(1, 0), r1(1), "r0x1:"},
      {x22(), r1(3), r1(1), "!3301"},
      {x22(), r1(0), r1(1), "!3301"},
      {x22(), row({1, MV}), r1(1), "!3301"},
      {x22(), r1(1.9), r1(1), "r1x1: 1"},
      {x22(), real(2, 2, {1, 1, 1, 1}), r1(1), "!3301"},
      {x22(), s1("a"), r1(1), "!3253"},
      {complex(1, 2, {1, 2}, {3, 4}), r1(1), row({2, 1}), "c1x2: 2,4 1,3"},
      {strings(1, 2, {"a", "b"}), r1(1), r1(2), "s1x1: 'b'"},
  };
  int n = 0;
  for (const R &c : cases) EXPECT_EQ(read2(c.x, c.i, c.j), c.expect) << ++n;
  tovi_value *v3 = row({1, 2, 3});
  EXPECT_EQ(read1(INDEX1, row({1, 2, 3}), r1(2)), "r1x1: 2");
  // With one subscript the result keeps the direction of x, not of the list: picking (3,1) from a
  // column gives 2 x 1. A true matrix is refused with 3201.
  EXPECT_EQ(read1(INDEX1, row({1, 2, 3}), row({3, 1})), "r1x2: 3 1");
  EXPECT_EQ(read1(INDEX1, col({1, 2, 3}), row({3, 1})), "r2x1: 3 1");
  EXPECT_EQ(read1(INDEX1, v3, r1(MV)), "r1x3: 1 2 3");
  EXPECT_EQ(read1(INDEX1, x22(), r1(1)), "!3201");
  EXPECT_EQ(read1(INDEX1, row({1, 2, 3}), r1(4)), "!3301");
  // Pointer and struct elements are shared.
  tovi_value *inst = instance({r1(1)});
  // The element read is the same instance, held by both matrices for a time, so a change through
  // one would show in the other.
  ASSERT_EQ(run_op(INDEX1, {structs(1, 2, {nullptr, inst}), r1(2)}), "st1x1: obj");
  EXPECT_EQ(tovi_slots(*vm_top)[0], inst);
  vm_drop();
}

TEST_F(Subscripts, ListStores) {
  // The order on the stack is the value first, then the row and the column subscript.
  EXPECT_EQ(store(STORE_INDEX2, x22(), {r1(9), r1(1), r1(2)}), "r2x2: 1 9 3 4");
  EXPECT_EQ(store(STORE_INDEX2, x22(), {col({7, 8}), r1(MV), r1(1)}), "r2x2: 7 2 8 4");
  EXPECT_EQ(store(STORE_INDEX2, x22(), {row({7, 8}), r1(MV), r1(1)}), "!3200");
  // The value must have the shape of the selection, here 2 x 1. The same two numbers as a row fail
  // with 3301 for a list, but with 3200 when the whole dimension is selected.
  EXPECT_EQ(store(STORE_INDEX2, x22(), {col({5, 6}), row({1, 2}), r1(1)}), "r2x2: 5 2 6 4");
  EXPECT_EQ(store(STORE_INDEX2, x22(), {row({5, 6}), row({1, 2}), r1(1)}), "!3301");
  EXPECT_EQ(store(STORE_INDEX2, x22(), {s1("a"), r1(1), r1(1)}), "!3253");
  EXPECT_EQ(store(STORE_INDEX2, x22(), {row({1, 2}), r1(1), r1(1)}), "!3200");
  EXPECT_EQ(store(STORE_INDEX2, x22(), {r1(1), r1(3), r1(1)}), "!3301");
  // A real is widened when stored into a complex matrix and clears the old imaginary part.
  EXPECT_EQ(store(STORE_INDEX2, complex(1, 1, {1}, {1}), {r1(2), r1(1), r1(1)}), "c1x1: 2,0");
  // The status for a wrong element type depends on the target: 3254 for string, 3257 for pointer,
  // 3259 for struct.
  EXPECT_EQ(store(STORE_INDEX2, strings(1, 1, {"a"}), {r1(2), r1(1), r1(1)}), "!3254");
  EXPECT_EQ(store(STORE_INDEX2, strings(1, 2, {"a", "b"}), {s1("z"), r1(1), r1(2)}), "s1x2: 'a' 'z'");
  EXPECT_EQ(store(STORE_INDEX2, pointers(1, 1, {}), {r1(2), r1(1), r1(1)}), "!3257");
  EXPECT_EQ(store(STORE_INDEX2, structs(1, 1, {}), {r1(2), r1(1), r1(1)}), "!3259");
  EXPECT_EQ(store(STORE_INDEX2_POP, x22(), {r1(0), r1(2), r1(2)}), "r2x2: 1 2 3 0");
  EXPECT_EQ(store(STORE_INDEX1, row({1, 2, 3}), {r1(9), r1(3)}), "r1x3: 1 2 9");
  // Values pair with subscripts in list order: x[3] = 8, then x[1] = 9, which leaves 9 2 8.
  EXPECT_EQ(store(STORE_INDEX1, row({1, 2, 3}), {row({8, 9}), row({3, 1})}), "r1x3: 9 2 8");
  EXPECT_EQ(store(STORE_INDEX1, row({1, 2, 3}), {col({8, 9}), row({3, 1})}), "!3200");
  EXPECT_EQ(store(STORE_INDEX1, row({1, 2, 3}), {row({8, 9}), row({3, 1, 2})}), "!3301");
  EXPECT_EQ(store(STORE_INDEX1, row({1, 2, 3}), {row({7, 8, 9}), r1(MV)}), "r1x3: 7 8 9");
  EXPECT_EQ(store(STORE_INDEX1_POP, col({1, 2}), {r1(5), r1(2)}), "r2x1: 1 5");
  EXPECT_EQ(store(STORE_INDEX1, x22(), {r1(5), r1(2)}), "!3201");
  // x[1,2] = x stores a copy of the old x.
  tovi_value *x = real(1, 2, {1, 2});
  EXPECT_EQ(store(STORE_INDEX2, x, {x, r1(1), r1(MV)}), "r1x2: 1 2");
  // The assign forms need an lvalue: a temporary is refused.
  tovi_value *g = global("g", x22());
  // Here the target lies on the stack between the value and its subscripts, so four entries shrink
  // to the one value. g survives because the dictionary still holds it.
  EXPECT_EQ(run_op(ASSIGN_INDEX2, {r1(7), g, r1(2), r1(1)}, 4), "r1x1: 7");
  vm_drop();
  EXPECT_EQ(show(g), "r2x2: 1 2 7 4");
  EXPECT_EQ(run_op(ASSIGN_INDEX2, {r1(7), x22(), r1(2), r1(1)}), "!3011");
  EXPECT_EQ(run_op(ASSIGN_INDEX1, {r1(5), g, r1(1)}), "!3201");
  EXPECT_EQ(run_op(ASSIGN_INDEX_RANGE, {r1(0), g, row({1, 1})}, 3), "r1x1: 0");
  vm_drop();
  EXPECT_EQ(show(g), "r2x2: 0 2 7 4");
}

TEST_F(Subscripts, RangeReadsAndStores) {
  struct R {
    tovi_value *x, *s;
    const char *expect;
  };
  const R cases[] = {
      {x23(), real(2, 2, {1, 2, 2, 3}), "r2x2: 2 3 5 6"},
      {x23(), row({2, 1}), "r1x1: 4"},
      {x23(), real(2, 2, {MV, 2, MV, 3}), "r2x2: 2 3 5 6"},
      {x23(), real(2, 2, {2, MV, 2, MV}), "r1x3: 4 5 6"},
      {x23(), row({MV, 2}), "r2x1: 2 5"},
      {x23(), row({MV, MV}), "r2x3: 1 2 3 4 5 6"},
      {row({10, 20, 30}), r1(2), "r1x1: 20"},
      {row({10, 20, 30}), col({2, 3}), "r1x2: 20 30"},
      {col({10, 20, 30}), col({2, 3}), "r2x1: 20 30"},
      {row({10, 20, 30}), r1(MV), "r1x3: 10 20 30"},
      {x23(), r1(2), "!3301"},
      {x23(), real(2, 2, {2, 1, 1, 1}), "!3301"},
      {x23(), row({0.5, 1}), "!3301"},
      {x23(), row({3, 1}), "!3301"},
      {x23(), row({1, 2, 3}), "!3301"},
      {x23(), strings(1, 2, {"a", "b"}), "!3253"},
      {strings(1, 2, {"a", "b"}), row({1, 2}), "s1x1: 'b'"},
  };
  int n = 0;
  for (const R &c : cases) EXPECT_EQ(read1(INDEX_RANGE, c.x, c.s), c.expect) << ++n;
  // The block covers columns 1 and 2 of both rows, so column 3 keeps its 3 and 6.
  EXPECT_EQ(store(STORE_INDEX_RANGE, x23(), {real(2, 2, {0, 0, 0, 0}), real(2, 2, {1, 1, 2, 2})}),
            "r2x3: 0 0 3 0 0 6");
  // Four elements are not enough: the value must be 2 x 2 like the block, not 1 x 4.
  EXPECT_EQ(store(STORE_INDEX_RANGE, x23(), {row({0, 0, 0, 0}), real(2, 2, {1, 1, 2, 2})}), "!3301");
  EXPECT_EQ(store(STORE_INDEX_RANGE_POP, x23(), {r1(9), row({2, 3})}), "r2x3: 1 2 3 4 5 9");
  // Widening on a store keeps a missing real missing in both parts, while 5 becomes 5+0i.
  EXPECT_EQ(store(STORE_INDEX_RANGE, complex(1, 2, {1, 2}, {1, 1}), {row({MV, 5}), row({1, MV})}),
            "c1x2: .,. 5,0");
  EXPECT_EQ(store(STORE_INDEX_RANGE, x23(), {s1("a"), row({1, 1})}), "!3250");
}

// ---- views onto the dataset -----------------------------------------------------------

TEST_F(OpsData, ViewsAsOperands) {
  // Variable 3 is the string s, whose last observation is "", so that row becomes just "x".
  EXPECT_EQ(bin(C_ADD, view(TV_STRING, {3}), s1("x")), "s3x1: 'abx' 'cx' 'x'");
  EXPECT_EQ(bin(ADD, view(TV_STRING, {3}), strings(3, 1, {"1", "2", "3"})), "s3x1: 'ab1' 'c2' '3'");
  EXPECT_EQ(bin(C_LT, view(TV_STRING, {3}), s1("b")), "r3x1: 1 0 1");
  // Rows are observations and columns variables: observation 1 gives 1+1 and 10+2, observation 3
  // gives 3+1 and 30+2.
  EXPECT_EQ(bin(C_ADD, view(TV_REAL, {1, 2}), row({1, 2})), "r3x2: 2 12 3 2 4 32");
  EXPECT_EQ(bin(ADD, view(TV_REAL, {1}), col({1, 1, 1})), "r3x1: 2 3 4");
  EXPECT_EQ(bin(ADD, view(TV_REAL, {1}), pointers(3, 1, {})), "!3012");
  EXPECT_EQ(bin(EQ, view(TV_REAL, {1}), col({1, 2, 3})), "r1x1: 1");
  // The Kronecker product refuses a view that the ordinary product below accepts.
  EXPECT_EQ(bin(KRON, view(TV_REAL, {1}), r1(1)), "!3103");
  EXPECT_EQ(bin(MUL, r1(2), view(TV_REAL, {1})), "r3x1: 2 4 6");
  EXPECT_EQ(bin(MUL, view(TV_REAL, {1}), c1(0, 1)), "c3x1: 0,1 0,2 0,3");
  EXPECT_EQ(una(NEG, view(TV_REAL, {2})), "r3x1: -10 -0 -30");
  EXPECT_EQ(una(NOT, view(TV_REAL, {2})), "r3x1: 0 1 0");
  EXPECT_EQ(una(TRANSPOSE, view(TV_REAL, {1, 2})), "r2x3: 1 2 3 10 0 30");
  EXPECT_EQ(una(TRANSPOSE, view(TV_STRING, {3})), "s1x3: 'ab' 'c' ''");
  EXPECT_EQ(bin(ROW_JOIN, view(TV_REAL, {1}), c1(0, 1)), "!3200");
  EXPECT_EQ(bin(ROW_JOIN, view(TV_REAL, {1}), view(TV_REAL, {2})), "r3x2: 1 10 2 0 3 30");
  EXPECT_EQ(bin(INDEX_RANGE, row({1, 2}), view(TV_REAL, {1})), "!3103");
  // A product with a view is the product with its array copy, real and
  // complex partners alike.
  const std::string want = bin(MUL, real(2, 3, {1, 2, 3, 4, 5, 6}), real(3, 2, {1, 10, 2, 0, 3, 30}));
  // The expected text comes from the same instruction on an array holding the values of x1 and x2,
  // so only the way the view is read can make a difference.
  EXPECT_EQ(bin(MUL, real(2, 3, {1, 2, 3, 4, 5, 6}), view(TV_REAL, {1, 2})), want);
  const std::string wantc = bin(MUL, real(3, 2, {1, 10, 2, 0, 3, 30}), complex(2, 1, {1, 2}, {1, -1}));
  EXPECT_EQ(bin(MUL, view(TV_REAL, {1, 2}), complex(2, 1, {1, 2}, {1, -1})), wantc);
  // Stores through a view change the dataset.
  tovi_value *sv = view(TV_STRING, {3});
  // The view is the first entry on an empty stack and so becomes frame slot 0. Arity 3 counts only
  // the value and its two subscripts; the view stays below the result, which is why a loop and not
  // one drop clears the stack.
  EXPECT_EQ(run_op(STORE_INDEX2, {sv, s1("new"), r1(3), r1(1)}, 3, 0, 4).substr(0, 4), "s1x1");
  while (vm_top > tovi_stack) vm_drop();
  char buf[TOVI_SVIEW_BUF];
  // Read back from the dataset itself, variable 3 at observation 3, not through the view.
  EXPECT_STREQ(data_getstr(3, 3, buf), "new");
  tovi_value *rv = view(TV_REAL, {1, 2});
  // Row 2 and column 2 of the view are observation 2 of x2, which held 0.
  EXPECT_EQ(run_op(STORE_INDEX2, {rv, r1(-5), r1(2), r1(2)}, 3, 0, 4), "r1x1: -5");
  while (vm_top > tovi_stack) vm_drop();
  EXPECT_EQ(data_getnum(2, 2), -5);
  tovi_value *rv2 = view(TV_REAL, {1});
  EXPECT_EQ(run_op(STORE_INDEX2, {rv2, s1("a"), r1(2), r1(1)}, 3, 0, 4), "!3253");
  while (vm_top > tovi_stack) vm_drop();
}

}  // namespace
