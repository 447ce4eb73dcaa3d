// Extremes and minindex() on what no statement can make yet: views as
// input and as output, functions, and the outputs replaced in place.
#include "builtin_fixture.h"
#include "engine/session/startup.h"

namespace {

using Extremes = Bi;

enum { ROWMAXABS = 103, COLMAXABS = 104, ROWMINMAX = 137, COLMINMAX = 138, MINMAX = 139,
       MININDEX = 360 };

TEST_F(Extremes, ViewsAndFunctions) {
  ASSERT_FALSE(eng_fplimits_init());
  struct Case {
    int op;
    std::vector<tovi_value *> args;
    std::string expect;
  };
  const Case cases[] = {
      {ROWMINMAX, {view(TV_REAL, {1, 2})}, "r3x2: 1 10 0 2 3 30"},
      {COLMINMAX, {view(TV_REAL, {1, 2})}, "r2x2: 1 0 3 30"},
      {MINMAX, {view(TV_REAL, {2}), view(TV_REAL, {1})}, "!3204"},
      {MINMAX, {fn()}, "!3102"},
      {MINMAX, {r1(1), fn()}, "!3102"},
      {ROWMAXABS, {view(TV_REAL, {2})}, "r3x1: 10 0 30"},
      {COLMAXABS, {fn()}, "!3102"},
      {MININDEX, {view(TV_REAL, {2}), r1(-1), real(1, 1), real(1, 1)}, "r0x0:"},
      {MININDEX, {row({1}), r1(1), view(TV_REAL, {1}), real(1, 1)}, "!3103"},
      {MININDEX, {row({1}), r1(1), real(1, 1), view(TV_REAL, {1})}, "!3103"},
      {MININDEX, {row({1}), r1(1), real(1, 1), fn()}, "!3102"},
      {MININDEX, {s1("a"), r1(1), real(1, 1), real(1, 1)}, "!3253"},
  };
  for (const Case &c : cases) EXPECT_EQ(eval_list(c.op, c.args), c.expect) << c.op;
  // The outputs are replaced whatever they held: here strings.
  tovi_value *i = strings(1, 1, {"x"}), *w = strings(2, 2, {"a", "b", "c", "d"});
  ++i->refs;
  ++w->refs;
  EXPECT_EQ(eval(MININDEX, {view(TV_REAL, {2}), r1(-2), i, w}), "r0x0:");
  EXPECT_EQ(show(i), "r2x1: 3 1");
  EXPECT_EQ(show(w), "r2x2: 1 1 2 1");
  tovi_unref(i);
  tovi_unref(w);
}

}  // namespace
