// select() where a count or a view is the point: kept pointer targets gain
// one reference each, strings are duplicated, an all-ones selector gives X
// itself (a view stays that view), a view selector is read through the
// dataset, and the destination form resizes what it is given.
#include "builtin_fixture.h"
#include "tovi/numeric/select.h"

namespace {

using Select = Bi;

TEST_F(Select, PointerTargetsGainOneReferenceEach) {
  tovi_value *a = r1(1), *b = r1(2), *c = r1(3);
  for (tovi_value *t : {a, b, c}) ++t->refs;  // held here
  tovi_value *p = pointers(3, 1, {a, b, c});
  ++p->refs;  // X outlives the call
  const int32_t before[3] = {a->refs, b->refs, c->refs};
  ASSERT_EQ(call(353, {p, col({1, 0, 1})}), "p2x1: obj obj");
  EXPECT_EQ(a->refs, before[0] + 1);
  EXPECT_EQ(b->refs, before[1]);
  EXPECT_EQ(c->refs, before[2] + 1);
  EXPECT_EQ(tovi_slots(*vm_top)[1], c);
  vm_drop();
  EXPECT_EQ(a->refs, before[0]);
  EXPECT_EQ(c->refs, before[2]);
  for (tovi_value *t : {p, a, b, c}) tovi_unref(t);
}

TEST_F(Select, StringsAreDuplicated) {
  tovi_value *s = strings(2, 1, {"ab", "cd"});
  ++s->refs;
  ASSERT_EQ(call(353, {s, col({0, 1})}), "s1x1: 'cd'");
  EXPECT_NE(tovi_strs(*vm_top)[0], tovi_strs(s)[1]);
  vm_drop();
  EXPECT_EQ(str_at(s, 1), "cd");
  tovi_unref(s);
}

TEST_F(Select, AllChosenGivesTheArgumentItself) {
  tovi_value *x = real(2, 2, {1, 2, 3, 4});
  ASSERT_EQ(call(353, {x, col({1, .5})}), "r2x2: 1 2 3 4");
  EXPECT_EQ(*vm_top, x);
  vm_drop();
  tovi_value *v = view(TV_REAL, {1, 2});
  ASSERT_EQ(call(353, {v, row({1, 1})}), "r3x2: 1 10 2 0 3 30");
  EXPECT_EQ(*vm_top, v);
  vm_drop();
  // Of a view, the chosen rows become an array.
  ASSERT_EQ(call(353, {view(TV_REAL, {1, 2}), col({0, 1, 1})}), "r2x2: 2 0 3 30");
  EXPECT_FALSE(tovi_is_view(*vm_top));
  vm_drop();
  // A view as the selector: x2 is 10, 0, 30.
  EXPECT_EQ(eval(353, {col({7, 8, 9}), view(TV_REAL, {2})}), "r2x1: 7 9");
  EXPECT_EQ(eval(353, {view(TV_STRING, {3}), col({1, 0, 1})}), "s2x1: 'ab' ''");
}

TEST_F(Select, IntoADestination) {
  tovi_value *x = real(3, 2, {1, 2, 3, 4, 5, 6});
  tovi_value *v = col({1, 1, 1});
  tovi_value *dest = strings(1, 1, {"old"});
  EXPECT_EQ(tovi_select_into(x, v, dest), dest);
  EXPECT_EQ(show(dest), "r3x2: 1 2 3 4 5 6");
  tovi_reals(v)[1] = 0;
  EXPECT_EQ(tovi_select_into(x, v, dest), dest);
  EXPECT_EQ(show(dest), "r2x2: 1 2 5 6");
  vm_status = 0;
  EXPECT_EQ(tovi_select_into(x, row({1, 1, 1}), dest), nullptr);
  EXPECT_EQ(vm_status, 3200);
  vm_status = 0;
  for (tovi_value *t : {x, v, dest}) tovi_free_value(t);
}

TEST_F(Select, Refusals) {
  EXPECT_EQ(eval(353, {fn(), r1(1)}), "!3102");
  EXPECT_EQ(failed_name, "select()");
  EXPECT_EQ(eval(353, {row({1, 2}), strings(1, 2, {"1", "0"})}), "!3253");
  EXPECT_EQ(eval(353, {row({1, 2}), real(2, 2, {1, 1, 1, 1})}), "!3201");
}

}  // namespace
