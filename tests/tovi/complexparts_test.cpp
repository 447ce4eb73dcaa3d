// Complex parts and the absolute value on what no statement can make yet:
// views and functions as arguments, and which results keep the argument's
// own storage.
#include "builtin_fixture.h"

namespace {

using ComplexParts = Bi;

enum { ABS = 12, RE = 66, IM = 67, C = 68, CONJ = 70 };

TEST_F(ComplexParts, ViewsAndFunctions) {
  struct Case {
    int op;
    std::vector<tovi_value *> args;
    std::string expect;
  };
  const Case cases[] = {
      {CONJ, {view(TV_REAL, {1})}, "!3103"},
      {IM, {view(TV_REAL, {1})}, "!3103"},
      {C, {view(TV_REAL, {1})}, "!3103"},
      {C, {r1(1), view(TV_REAL, {1})}, "!3103"},
      {C, {fn(), view(TV_REAL, {1})}, "!3102"},
      {ABS, {view(TV_REAL, {2})}, "r3x1: 10 0 30"},
      {RE, {view(TV_STRING, {3})}, "!3251"},
      {ABS, {fn()}, "!3102"},
      {CONJ, {pointers(1, 1, {nullptr})}, "!3251"},
      {CONJ, {complex(1, 2, {1, sys_missing}, {-2, sys_missing})}, "c1x2: 1,2 .,."},
  };
  for (const Case &c : cases) EXPECT_EQ(eval_list(c.op, c.args), c.expect) << c.op;
  // A missing imaginary part gives its code to both parts, unless the real
  // part is missing: that one's code wins.
  EXPECT_EQ(call(C, {row({1, sys_missing}), col({missing_value(3), 4})}), "c2x2: .?,.? .,. 1,4 .,.");
  for (int k : {0, 4}) EXPECT_EQ(missing_code(tovi_reals(*vm_top)[k]), 3) << k;
  vm_drop();
  // Re() gives a real view back as it is.
  tovi_value *v = view(TV_REAL, {1});
  EXPECT_EQ(call(RE, {v}), "r3x1: 1 2 3");
  EXPECT_EQ(*vm_top, v);
  vm_drop();
}

TEST_F(ComplexParts, UnsharedArgumentsAreReused) {
  struct Case {
    int op;
    tovi_value *x;
    bool reused;
    std::string expect;
  };
  const Case cases[] = {
      {CONJ, complex(1, 1, {1}, {2}), true, "c1x1: 1,-2"},
      {IM, row({1, 2}), true, "r1x2: 0 0"},
      {IM, complex(1, 1, {1}, {2}), false, "r1x1: 2"},
      {ABS, row({-1, 2}), true, "r1x2: 1 2"},
      {RE, row({-1, 2}), true, "r1x2: -1 2"},
      {C, complex(1, 1, {1}, {2}), true, "c1x1: 1,2"},
      {C, row({3}), false, "c1x1: 3,0"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(call(c.op, {c.x}), c.expect) << c.op;
    EXPECT_EQ(*vm_top == c.x, c.reused) << c.op;
    vm_drop();
  }
  // Held by a variable too: never overwritten.
  tovi_value *g = global("g", complex(1, 1, {1}, {2}));
  EXPECT_EQ(eval(CONJ, {g}), "c1x1: 1,-2");
  EXPECT_EQ(show(g), "c1x1: 1,2");
  tovi_value *h = global("h", row({-1, 2}));
  EXPECT_EQ(eval(ABS, {h}), "r1x2: 1 2");
  EXPECT_EQ(eval(IM, {h}), "r1x2: 0 0");
  EXPECT_EQ(show(h), "r1x2: -1 2");
}

}  // namespace
