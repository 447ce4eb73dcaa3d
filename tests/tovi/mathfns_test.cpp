// The element-wise mathematical built-ins against the command language's
// functions of the same names, called through the evaluator's own entry,
// bit for bit over points that cross every domain edge; and the argument
// rules the statements cannot reach (views, functions).
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "builtin_fixture.h"
#include "language_ref.h"
#include "engine/expr/funcdispatch.h"
#include "engine/expr/functable.h"
#include "engine/interp/shuffle.h"

namespace {

using MathFns = Bi;

// Missing codes, domain edges, 709/710, +-1e18, the integers -20 to 168,
// fractions, the extremes of the doubles and a spread of ordinary values.
std::vector<double> points() {
  std::vector<double> p = {sys_missing, missing_value(1), missing_z, 0.0, -0.0, 1, -1, 2, -2,
                           0.5, -0.5, 1.5, 2.5, -2.5, 1e-300, -1e-300, 5e-324, 1e-153, 1e-154,
                           709, 709.5, 710, -709, -709.5, -710, 1e18, -1e18, 1.0000001e18,
                           -1.0000001e18, 1e300, -1e300, 1.7976931348623157e308, -1e7,
                           -1e7 - 0.5, -2147483648.0, -2147483649.0, 1e304, 1e305, 3.14159,
                           -3.14159, 0.999999, -0.999999, 1.000001, -1.000001};
  for (int i = -20; i <= 168; ++i) p.push_back(i);
  for (int i = 1; i <= 40; ++i) p.push_back(std::ldexp((double)(i * 7919 % 1000) - 500, i % 20 - 10));
  return p;
}


TEST_F(MathFns, RealKernelsAreTheLanguagesFunctions) {
  struct Case {
    int opcode;
    const char *name;  // the language's
  };
  const Case cases[] = {{13, "sqrt"},     {14, "ln"},       {15, "exp"},     {31, "sin"},
                        {32, "cos"},      {33, "tan"},      {34, "asin"},    {35, "acos"},
                        {36, "atan"},     {37, "lngamma"},  {38, "trunc"},   {39, "round"},
                        {40, "lnfactorial"}, {51, "floor"}, {52, "ceil"},    {219, "digamma"},
                        {220, "trigamma"}, {404, "float"}};
  const std::vector<double> p = points();
  for (const Case &c : cases) {
    const int op = language_op(c.name);
    tovi_value *x = tovi_alloc("", TV_REAL, 1, (int32_t)p.size());
    std::copy(p.begin(), p.end(), tovi_reals(x));
    ASSERT_NE(call(c.opcode, {x})[0], '!') << c.name;
    const double *r = tovi_reals(*vm_top);
    for (size_t k = 0; k < p.size(); ++k)
      EXPECT_TRUE(same_bits(r[k], language(op, {p[k]}))) << c.name << "(" << p[k] << ") = " << r[k];
    vm_drop();
  }
  // factorial() has no function of the language: the engine's own routine.
  tovi_value *x = tovi_alloc("", TV_REAL, 1, (int32_t)p.size());
  std::copy(p.begin(), p.end(), tovi_reals(x));
  ASSERT_NE(call(30, {x})[0], '!');
  for (size_t k = 0; k < p.size(); ++k)
    EXPECT_TRUE(same_bits(tovi_reals(*vm_top)[k], math_factorial(p[k]))) << p[k];
  vm_drop();
}

TEST_F(MathFns, TwoArgumentKernelsAreTheLanguagesFunctions) {
  const double grid[] = {sys_missing, missing_value(2), 0, -0.0, 1, -1, 2, 3, -3, 0.5, 2.5, 7, 10,
                         100, 1234, -1234, 1e-300, 1e300, 52, 26, 1030, 1031, 60, 30};
  const int n = (int)std::size(grid);
  tovi_value *a = tovi_alloc("", TV_REAL, n, 1), *b = tovi_alloc("", TV_REAL, 1, n);
  std::copy(grid, grid + n, tovi_reals(a));
  std::copy(grid, grid + n, tovi_reals(b));
  a->refs = b->refs = 1;  // held across the calls
  struct Case {
    int opcode;
    const char *name;
    bool exchanged;  // the language takes the operands the other way round
  };
  const Case cases[] = {{217, "mod", false}, {218, "comb", false}, {39, "round", false},
                        {216, "atan2", true}};
  for (const Case &c : cases) {
    const int op = language_op(c.name);
    ASSERT_NE(call(c.opcode, {a, b})[0], '!') << c.name;
    const double *r = tovi_reals(*vm_top);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const double x = grid[i], y = grid[j];
        const double want = c.exchanged ? language(op, {y, x}) : language(op, {x, y});
        EXPECT_TRUE(same_bits(r[i * n + j], want)) << c.name << "(" << x << ", " << y << ")";
      }
    vm_drop();
  }
  tovi_unref(a);
  tovi_unref(b);
}

TEST_F(MathFns, ArgumentsTheStatementsCannotMake) {
  struct Case {
    int opcode;
    std::vector<tovi_value *> args;
    std::string expect;
  };
  const std::string root10 = num(std::sqrt(10.0)), root30 = num(std::sqrt(30.0));
  const Case cases[] = {
      {13, {view(TV_REAL, {2})}, "r3x1: " + root10 + " 0 " + root30},
      {13, {fn()}, "!3102"},
      {13, {view(TV_STRING, {3})}, "!3251"},
      {30, {c1(1, 0)}, "!3253"},
      {38, {view(TV_REAL, {1})}, "r3x1: 1 2 3"},
      {38, {fn()}, "!3102"},
      {217, {view(TV_REAL, {2}), r1(7)}, "r3x1: 3 0 2"},
      {217, {r1(1), fn()}, "!3102"},
      {39, {row({1.25, 2.5, 3.75}), col({0.5, 1})}, "r2x3: 1.5 2.5 4 1 3 4"},
      {71, {view(TV_REAL, {1})}, "!3103"},
      {71, {row({1, 2})}, "!3252"},
      {71, {fn()}, "!3102"},
      {71, {complex(1, 3, {1, 0, sys_missing}, {1, -2, 0})},
       "r1x3: " + num(std::atan2(1.0, 1.0)) + " " + num(std::atan2(-2.0, 0.0)) + " ."},
  };
  for (const Case &c : cases) EXPECT_EQ(eval_list(c.opcode, c.args), c.expect) << c.opcode;
  // ln() and log() share one handler, which names itself "ln()".
  EXPECT_EQ(eval(14, {s1("a")}), "!3251");
  EXPECT_EQ(failed_name, "ln()");
  // round() serves one or two arguments and no other count.
  vm_status = 0;
  vm_dispatch(OP_LAST + 39, 3);
  EXPECT_EQ(vm_status, 3001);
  vm_status = 0;
}

}  // namespace
