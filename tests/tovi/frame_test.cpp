// The frame of built-in handlers, through handlers of the test's own put in
// for its duration: checks that leave the stack as it was, results in the
// first argument's slot, conformable arguments of the element-wise helpers,
// the numeric helper's reuse of an unshared argument, and the Break poll.
#include <cmath>

#include "builtin_fixture.h"
#include "engine/expr/mathfuncs.h"
#include "tovi/numeric/complex.h"
#include "tovi/numeric/frame.h"

namespace {

// Any opcode serves: its own handler comes back at the end of the test.
constexpr int TEST_OP = 438;

struct Registered {
  int k;
  tovi_builtin_fn old;
  Registered(int op, tovi_builtin_fn f) : k(op), old(vm_builtin_replace(op, f)) {}
  ~Registered() { (void)vm_builtin_replace(k, old); }
};

// 10 a + b, so that a result shows which element of each operand it took;
// missing when either is.
double combine(double a, double b) { return a >= sys_missing || b >= sys_missing ? sys_missing : 10 * a + b; }
double twice(double a) { return a >= sys_missing ? a : 2 * a; }

void two_args(int) {
  vm_builtin_name = "frametest()";
  tovi_apply2(combine);
}
void two_args_exchanged(int) {
  vm_builtin_name = "frametest()";
  tovi_apply2r(combine);
}
void one_arg(int) {
  vm_builtin_name = "frametest()";
  tovi_apply1(twice);
}
void no_args(int) {
  vm_builtin_name = "frametest()";
  (void)tovi_return_real(0, 42);
}
void root(int) { tovi_apply_numeric("sqrt()", math_sqrt, tovi_csqrt); }
void root_real_only(int) { tovi_apply_numeric("sqrt()", math_sqrt, nullptr); }

using Frame = Bi;

TEST_F(Frame, ChecksLeaveTheStackAndSuccessTakesTheFirstSlot) {
  Registered reg(TEST_OP, two_args);
  tovi_value *g = global("g", row({1, 2}));
  struct Case {
    tovi_value *a, *b;
    std::string expect;
  };
  const Case cases[] = {
      {r1(1), r1(2), "r1x1: 12"},
      {fn(), r1(2), "!3102"},
      {r1(1), fn(), "!3102"},
      {s1("a"), fn(), "!3102"},  // every argument a value before any type
      {r1(1), s1("a"), "!3253"},
      {real(2, 3), real(3, 2), "!3200"},
      {g, r1(3), "r1x2: 13 23"},
      {g, s1("a"), "!3253"},
      {g, g, "r1x2: 11 22"},
  };
  for (const Case &c : cases) {
    const int depth_before = depth();
    EXPECT_EQ(eval(TEST_OP, {c.a, c.b}), c.expect);
    if (c.expect[0] == '!') {
      EXPECT_EQ(failed_name, "frametest()");
    }
    EXPECT_EQ(depth(), depth_before);
    // Both paths release the global's stack references, no more.
    EXPECT_EQ(g->refs, 1) << c.expect;
    EXPECT_EQ(show(g), "r1x2: 1 2");
  }
  // A result that cannot be had: the allocator's report, the arguments
  // left in place.
  {
    OutputRecorder rec;
    tovi_value *x = r1(100);
    mem_fail_hook = refuse_all;
    EXPECT_EQ(eval(BI_I, {x}), "!10001");
    mem_fail_hook = nullptr;
    EXPECT_EQ(vm_first_error, 3900);
    EXPECT_PRED_FORMAT2(testing::IsSubstring, "unable to allocate real <tmp>[100,100]", rec.all());
    vm_first_error = 0;
  }
  // An empty string result of its own, as the file built-ins push.
  ASSERT_TRUE(tovi_push_empty_string());
  EXPECT_EQ(show(*vm_top), "s0x0:");
  vm_drop();
  // Without arguments the result is pushed.
  Registered reg0(TEST_OP + 0, no_args);
  const int depth_before = depth();
  EXPECT_EQ(call(TEST_OP, {}), "r1x1: 42");
  EXPECT_EQ(depth(), depth_before + 1);
  vm_drop();
}

TEST_F(Frame, ConformableArgumentsOfTheElementWiseHelpers) {
  Registered reg(TEST_OP, two_args);
  // Observations 2 to 4 of x1: the fourth is past the last.
  tovi_value *beyond = view(TV_REAL, {1});
  static_cast<int32_t *>(beyond->data)[1] = 2;
  struct Case {
    tovi_value *a, *b;
    std::string expect;
  };
  const Case cases[] = {
      {row({1, 2, 3}), col({4, 5, 6}), "r3x3: 14 24 34 15 25 35 16 26 36"},
      {col({4, 5, 6}), row({1, 2, 3}), "r3x3: 41 42 43 51 52 53 61 62 63"},
      {real(2, 3, {1, 2, 3, 4, 5, 6}), row({1, 2, 3}), "r2x3: 11 22 33 41 52 63"},
      {real(2, 3, {1, 2, 3, 4, 5, 6}), col({1, 2}), "r2x3: 11 21 31 42 52 62"},
      {real(2, 3, {1, 2, 3, 4, 5, 6}), r1(0), "r2x3: 10 20 30 40 50 60"},
      {real(2, 3), real(3, 2), "!3200"},
      {real(2, 3), row({1, 2}), "!3200"},
      {empty(0, 0), r1(1), "!3200"},
      {empty(0, 0), empty(0, 0), "r0x0:"},
      {empty(3, 0), empty(1, 0), "r3x0:"},
      {fn(), r1(1), "!3102"},
      {r1(1), s1("a"), "!3253"},
      {view(TV_REAL, {1, 2}), row({1, 2}), "r3x2: 11 102 21 2 31 302"},
      {beyond, r1(0), "r3x1: 20 30 ."},
  };
  for (const Case &c : cases) EXPECT_EQ(eval(TEST_OP, {c.a, c.b}), c.expect);
  Registered reg_r(TEST_OP, two_args_exchanged);
  EXPECT_EQ(eval(TEST_OP, {r1(1), r1(2)}), "r1x1: 21");
  EXPECT_EQ(eval(TEST_OP, {row({1, 2, 3}), col({4, 5, 6})}), "r3x3: 41 42 43 51 52 53 61 62 63");
}

TEST_F(Frame, OneArgumentHelperReadsViewsColumnByColumn) {
  Registered reg(TEST_OP, one_arg);
  // Observations 3, 9 (none) and 1 of x1, x2, the string s and a variable
  // 7 that does not exist.
  tovi_value *v2 = tovi_alloc_view(TV_REAL, TV_VIEW2, 3, 4);
  const int32_t ix[] = {1, 2, 3, 7, 3, 9, 1};
  memcpy(v2->data, ix, sizeof ix);
  EXPECT_EQ(eval(TEST_OP, {v2}), "r3x4: 6 60 . . . . . . 2 20 . .");
  EXPECT_EQ(eval(TEST_OP, {view(TV_REAL, {2, 1})}), "r3x2: 20 2 0 4 60 6");
  EXPECT_EQ(eval(TEST_OP, {view(TV_STRING, {3})}), "!3253");
  EXPECT_EQ(eval(TEST_OP, {fn()}), "!3102");
  // Rows past a block of the reading and past the observations.
  tovi_value *long_view = tovi_alloc_view(TV_REAL, TV_VIEW1, 600, 1);
  static_cast<int32_t *>(long_view->data)[0] = 1;
  static_cast<int32_t *>(long_view->data)[1] = 1;
  const int32_t saved = pollrate;
  pollrate = 1000000000;
  poll_counter = 0;
  ASSERT_EQ(call(TEST_OP, {long_view}).substr(0, 16), "r600x1: 2 4 6 . ");
  EXPECT_EQ(tovi_count(*vm_top), 600);
  EXPECT_EQ(tovi_reals(*vm_top)[599], sys_missing);
  EXPECT_EQ(poll_counter, 600);
  vm_drop();
  pollrate = saved;
}

TEST_F(Frame, NumericHelperReusesOnlyAnUnsharedArray) {
  Registered reg(TEST_OP, root);
  EXPECT_EQ(eval(TEST_OP, {r1(-1)}), "r1x1: .");
  EXPECT_EQ(eval(TEST_OP, {c1(-1, 0)}), "c1x1: 0,1");
  EXPECT_EQ(eval(TEST_OP, {complex(1, 2, {4, sys_missing}, {0, 0})}), "c1x2: 2,0 .,.");
  EXPECT_EQ(eval(TEST_OP, {s1("a")}), "!3251");
  EXPECT_EQ(failed_name, "sqrt()");
  EXPECT_EQ(eval(TEST_OP, {fn()}), "!3102");
  // Held by its slot alone: overwritten and left there.
  tovi_value *t = row({4, 9});
  const void *block = t->data;
  EXPECT_EQ(call(TEST_OP, {t}), "r1x2: 2 3");
  EXPECT_EQ(*vm_top, t);
  EXPECT_EQ(t->data, block);
  vm_drop();
  // Held by a variable too: left as it was.
  tovi_value *g = global("g", row({4, 9}));
  EXPECT_EQ(call(TEST_OP, {g}), "r1x2: 2 3");
  EXPECT_NE(*vm_top, g);
  vm_drop();
  EXPECT_EQ(show(g), "r1x2: 4 9");
  EXPECT_EQ(g->refs, 1);
  // A view is read, never written.
  tovi_value *v = view(TV_REAL, {2});
  EXPECT_EQ(call(TEST_OP, {v}), "r3x1: " + num(std::sqrt(10.0)) + " 0 " + num(std::sqrt(30.0)));
  EXPECT_NE(*vm_top, v);
  vm_drop();
  EXPECT_EQ(data_getnum(2, 1), 10);
  Registered reg_real(TEST_OP, root_real_only);
  EXPECT_EQ(eval(TEST_OP, {c1(-1, 0)}), "!3253");
  EXPECT_EQ(eval(TEST_OP, {r1(4)}), "r1x1: 2");
}

TEST_F(Frame, BreakEndsWithoutAResultAndPollsCountRows) {
  Registered reg(TEST_OP, one_arg);
  const int32_t saved_rate = pollrate, saved_inner = pollrate_inner;
  break_pending = 1;
  EXPECT_EQ(eval(TEST_OP, {real(1000, 2)}), "!1");
  EXPECT_EQ(eval(BI_I, {r1(1000)}), "!1");
  EXPECT_EQ(eval(BI_DIAGONAL, {real(3, 3)}), "!1");
  EXPECT_EQ(eval(BI_J, {r1(2), r1(2), r1(0)}), "!1");
  vm_status = 0;
  EXPECT_TRUE(tovi_break_poll_inner(1));
  EXPECT_EQ(vm_status, VM_BREAK);
  vm_status = 0;
  break_pending = 0;
  // One step per row of the result, against pollrate.
  pollrate = 1000000000;
  poll_counter = 0;
  EXPECT_EQ(eval(TEST_OP, {real(1000, 2)}).substr(0, 8), "r1000x2:");
  EXPECT_EQ(poll_counter, 1000);
  pollrate = 7;
  poll_counter = 0;
  EXPECT_EQ(eval(TEST_OP, {real(1000, 2)}).substr(0, 8), "r1000x2:");
  EXPECT_EQ(poll_counter, 1000 % 7);
  // One step for the whole of I(), J() and diagonal().
  pollrate = 1000000000;
  for (int op : {BI_I, BI_DIAGONAL}) {
    poll_counter = 0;
    (void)eval(op, {op == BI_I ? r1(100) : real(100, 100)});
    EXPECT_EQ(poll_counter, 1) << op;
  }
  // Inner loops count their steps apart, against pollrate_inner.
  pollrate_inner = 1000000000;
  poll_inner_counter = 0;
  EXPECT_FALSE(tovi_break_poll_inner(500));
  EXPECT_FALSE(tovi_break_poll_inner(500));
  EXPECT_EQ(poll_inner_counter, 1000);
  EXPECT_EQ(poll_counter, 1);
  pollrate_inner = 300;
  poll_inner_counter = 0;
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(tovi_break_poll_inner(1));
  EXPECT_EQ(poll_inner_counter, 1000 % 300);
  pollrate = saved_rate;
  pollrate_inner = saved_inner;
}

TEST_F(Frame, DimensionRule) {
  struct Case {
    double x;
    int32_t n;
    int status;
  };
  const Case cases[] = {{0, 0, 0},          {2.9, 2, 0},        {2147483647.0, 2147483647, 0},
                        {-0.5, 0, 3300},    {-1, 0, 3300},      {2147483647.5, 0, 3300},
                        {2147483648.0, 0, 3300}, {sys_missing, 0, 3300}, {missing_value(1), 0, 3300}};
  for (const Case &c : cases) {
    vm_status = 0;
    EXPECT_EQ(tovi_dim_arg(c.x), c.n) << c.x;
    EXPECT_EQ(vm_status, c.status) << c.x;
  }
  vm_status = 0;
}

}  // namespace
