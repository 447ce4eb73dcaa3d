// Constants, reductions and edits on what no statement can make yet: the
// constants' bits, views and functions as arguments, pointer and struct
// matches, and a Break before an edit.
#include <cmath>

#include "builtin_fixture.h"
#include "engine/session/startup.h"

namespace {

using Reductions = Bi;

// Numbers passed as the first argument of call(), eval() and eval_list() to choose the function
// under test.
enum { ROWMISSING = 45, ALL = 76, ANY = 77, ALLOF = 78, ANYOF = 79, EDITMISSING = 105,
       MISSING = 140, SWAP = 231, MINDOUBLE = 238, MAXDOUBLE = 239, SMALLESTDOUBLE = 240,
       EDITVALUE = 288 };

TEST_F(Reductions, ConstantsAreTheLimitsOfTheDoubles) {
  ASSERT_FALSE(eng_fplimits_init());
  // Runs a constant without arguments and checks only its shape. The number is copied out before
  // vm_drop() gives up the value on top of the stack.
  auto pushed = [this](int op) {
    EXPECT_EQ(call(op, {}).substr(0, 5), "r1x1:");
    const double x = tovi_reals(*vm_top)[0];
    vm_drop();
    return x;
  };
  const double mx = pushed(MAXDOUBLE), mn = pushed(MINDOUBLE), sm = pushed(SMALLESTDOUBLE);
  EXPECT_LT(mx, sys_missing);
  // No double lies between the largest value and sys_missing, so the next step up is already
  // missing.
  EXPECT_EQ(std::nextafter(mx, HUGE_VAL), sys_missing);
  EXPECT_EQ(mn, -1.7976931348623157e+308);
  // Exponent field 1 with every fraction bit set, the double just below 2^-1021. Comparing the
  // bits avoids any rounding in a printed decimal.
  EXPECT_EQ(std::bit_cast<uint64_t>(sm), UINT64_C(0x001FFFFFFFFFFFFF));
}

TEST_F(Reductions, ViewsFunctionsPointersAndStructures) {
  tovi_value *g = global("g", r1(1));
  tovi_value *inst = instance({r1(7)});
  // Held by the test as well, since several cases share inst; the unref after the loop gives this
  // reference back.
  ++inst->refs;
  struct Case {
    int op;
    std::vector<tovi_value *> args;
    // Either "!" and the error code, or the type letter, the shape and the elements row by row.
    std::string expect;
  };
  // Every argument is built here, before the first case runs. Structures match by content: a
  // separate instance holding 7 equals inst, one holding 8 does not.
  const Case cases[] = {
      {ANY, {view(TV_REAL, {2})}, "r1x1: 1"},
      {ALL, {view(TV_REAL, {2})}, "r1x1: 0"},
      {ANY, {fn()}, "!3102"},
      {ANYOF, {view(TV_REAL, {1}), r1(2)}, "r1x1: 1"},
      {ANYOF, {view(TV_STRING, {3}), s1("c")}, "r1x1: 1"},
      {ALLOF, {view(TV_STRING, {3}), s1("c")}, "r1x1: 0"},
      {ANYOF, {r1(1), fn()}, "!3102"},
      {ANYOF, {pointers(1, 2, {g, nullptr}), pointers(1, 1, {g})}, "r1x1: 1"},
      {ALLOF, {pointers(1, 2, {g, nullptr}), pointers(1, 1, {g})}, "r1x1: 0"},
      {ANYOF, {structs(1, 1, {instance({r1(7)})}), structs(1, 1, {inst})}, "r1x1: 1"},
      {ANYOF, {structs(1, 1, {instance({r1(8)})}), structs(1, 1, {inst})}, "r1x1: 0"},
      {ANYOF, {pointers(1, 1, {g}), structs(1, 1, {inst})}, "r1x1: 0"},
      {ROWMISSING, {view(TV_REAL, {1, 2})}, "r3x1: 0 0 0"},
      {MISSING, {view(TV_STRING, {3})}, "!3251"},
      {EDITMISSING, {view(TV_REAL, {1}), r1(0)}, "!3103"},
      {EDITMISSING, {row({1, sys_missing}), view(TV_REAL, {2})}, "!3204"},
      {EDITVALUE, {view(TV_STRING, {3}), s1(""), s1("x")}, "!3103"},
      {SWAP, {fn(), r1(1)}, "!3102"},
  };
  for (const Case &c : cases) EXPECT_EQ(eval_list(c.op, c.args), c.expect) << c.op;
  tovi_unref(inst);
  // A 1 x 1 view as the value that fills: x2 at observation 1.
  tovi_value *x = row({1, sys_missing}), *cell = tovi_alloc_view(TV_REAL, TV_VIEW1, 1, 1);
  // The variable number goes first, then the observation. That cell holds 10, so {1, missing}
  // becomes {1, 10}.
  static_cast<int32_t *>(cell->data)[0] = 2;
  static_cast<int32_t *>(cell->data)[1] = 1;
  // The edit returns an empty result and changes x in place, so the test keeps a reference to look
  // at x afterwards.
  ++x->refs;
  EXPECT_EQ(eval(EDITMISSING, {x, cell}), "r0x0:");
  EXPECT_EQ(show(x), "r1x2: 1 10");
  tovi_unref(x);
  // swap() exchanges what two values hold, views included, and leaves their
  // names and counts.
  tovi_value *v = view(TV_REAL, {1});
  ++v->refs;
  EXPECT_EQ(eval(SWAP, {g, v}), "r0x0:");
  EXPECT_EQ(show(g), "r3x1: 1 2 3");
  EXPECT_TRUE(tovi_is_view(g));
  EXPECT_EQ(show(v), "r1x1: 1");
  EXPECT_EQ(g->refs, 1);
  EXPECT_STREQ(g->name, "g");
  tovi_unref(v);
}

TEST_F(Reductions, ABreakBeforeAnEditLeavesItUntouched) {
  tovi_value *x = row({1, sys_missing});
  tovi_value *s = strings(1, 2, {"a", ""});
  ++x->refs;
  ++s->refs;
  // Stays set through all four calls, so each must end with code 1, including ROWMISSING, which
  // only reads x.
  break_pending = 1;
  EXPECT_EQ(eval(EDITMISSING, {x, r1(0)}), "!1");
  EXPECT_EQ(eval(EDITVALUE, {x, r1(1), r1(2)}), "!1");
  EXPECT_EQ(eval(EDITVALUE, {s, s1(""), s1("b")}), "!1");
  EXPECT_EQ(eval(ROWMISSING, {x}), "!1");
  // The flag is global and would otherwise carry over into later tests.
  break_pending = 0;
  EXPECT_EQ(show(x), "r1x2: 1 .");
  EXPECT_EQ(show(s), "s1x2: 'a' ''");
  tovi_unref(x);
  tovi_unref(s);
}

}  // namespace
