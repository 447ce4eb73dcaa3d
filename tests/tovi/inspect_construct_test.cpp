// Inspection and construction built-ins on what no statement can make yet:
// functions, structures and views as arguments, the reference counts that
// J() gives a pointer's target, and blocks that reshaping takes over.
#include <climits>

#include "builtin_fixture.h"

namespace {

using Inspect = Bi;

// A function declared with element type code t and organisation code o.
tovi_value *declared(int32_t t, int16_t o) {
  // A function's header describes its declared result: cols carries the element type and eltype
  // the organisation, so declared(2, 3) reads as a string rowvector.
  tovi_value *f = Ops::fn();
  f->cols = t;
  f->eltype = o;
  return f;
}

TEST_F(Inspect, TypesOfFunctionsStructuresAndViews) {
  struct Case {
    tovi_value *v;
    std::string eltype, orgtype, missingof;
  };
  // The functions answer from their declared codes, and codes outside the known ones give unknown.
  // The other rows answer from their shape: views here are three rows deep, so variables {1, 2}
  // make a 3x2 matrix and {3} a 3x1 colvector.
  const Case cases[] = {
      {declared(1, 1), "real", "scalar", "!3102"},
      {declared(2, 3), "string", "rowvector", "!3102"},
      {declared(6, 5), "struct", "void", "!3102"},
      {declared(-1, 0), "structdef", "matrix", "!3102"},
      {declared(9, 9), "unknown", "unknown", "!3102"},
      {structs(1, 2, {instance({r1(1)}), nullptr}), "struct", "rowvector", "st1x1: null"},
      {view(TV_REAL, {1, 2}), "real", "matrix", "r1x1: ."},
      {view(TV_STRING, {3}), "string", "colvector", "s1x1: ''"},
  };
  for (const Case &c : cases) {
    ++c.v->refs;  // held for all the calls
    const bool f = tovi_is_function(c.v);
    EXPECT_EQ(eval(BI_ELTYPE, {c.v}), "s1x1: '" + c.eltype + "'");
    EXPECT_EQ(eval(BI_ORGTYPE, {c.v}), "s1x1: '" + c.orgtype + "'");
    EXPECT_EQ(eval(BI_MISSINGOF, {c.v}), c.missingof);
    // A function has no element type of its own to test.
    EXPECT_EQ(eval(BI_ISREAL, {c.v}), !f && c.eltype == "real" ? "r1x1: 1" : "r1x1: 0");
    EXPECT_EQ(eval(BI_ISSTRING, {c.v}), !f && c.eltype == "string" ? "r1x1: 1" : "r1x1: 0");
    EXPECT_EQ(eval(BI_ROWS, {c.v}), f ? "!3102" : "r1x1: " + std::to_string(c.v->rows));
    EXPECT_EQ(eval(BI_COLS, {c.v}), f ? "!3102" : "r1x1: " + std::to_string(c.v->cols));
    EXPECT_EQ(eval(BI_LENGTH, {c.v}), f ? "!3102" : "r1x1: " + std::to_string(tovi_count(c.v)));
    tovi_unref(c.v);
  }
}

TEST_F(Inspect, SizesLinkCountsAndRealValues) {
  tovi_value *f = fn();
  // Taken before any call, so the expected text is the count f had on its own.
  const std::string held = "r1x1: " + std::to_string(f->refs);
  EXPECT_EQ(eval(BI_SIZEOF, {f}), "r1x1: " + std::to_string(f->size));
  EXPECT_EQ(eval(BI_LINKCOUNT, {f}), held);
  EXPECT_EQ(eval(BI_ISREALVALUES, {f}), "!3102");
  tovi_value *g = global("g", row({1, 2}));
  struct Case {
    tovi_value *v;
    std::string size, linkcount, realvalues;
  };
  // Strings take 8 bytes an element plus their characters: 2 * 8 + 3 = 19. Complex elements take
  // 16, so three make 48. A missing imaginary part still counts as a real value, but 1e-300 does
  // not: the test is for exact zero, with no tolerance. All rows are built before the loop runs,
  // so the pointer in the last row already counts when g is measured.
  const Case cases[] = {
      {strings(2, 1, {"abc", ""}), "r1x1: 19", "r1x1: 1", "!3251"},
      {view(TV_REAL, {1, 2}), "r1x1: 12", "r1x1: 1", "r1x1: 1"},
      {complex(1, 3, {1, 2, sys_missing}, {0, sys_missing, 0}), "r1x1: 48", "r1x1: 1", "r1x1: 1"},
      {complex(1, 2, {1, 2}, {sys_missing, 1e-300}), "r1x1: 32", "r1x1: 1", "r1x1: 0"},
      {g, "r1x1: 16", "r1x1: 3", "r1x1: 1"},  // the dictionary, the hold, the pointer below
      {pointers(1, 1, {g}), "r1x1: 8", "r1x1: 1", "!3251"},
  };
  for (const Case &c : cases) {
    ++c.v->refs;  // held for all the calls
    EXPECT_EQ(eval(BI_SIZEOF, {c.v}), c.size);
    EXPECT_EQ(eval(BI_LINKCOUNT, {c.v}), c.linkcount);
    EXPECT_EQ(eval(BI_ISREALVALUES, {c.v}), c.realvalues);
    tovi_unref(c.v);
  }
  // Freeing the pointer matrix gave its count back, which leaves the dictionary's.
  EXPECT_EQ(g->refs, 1);
  // A temporary is held by its slot alone.
  EXPECT_EQ(eval(BI_LINKCOUNT, {real(2, 2)}), "r1x1: 0");
}

TEST_F(Inspect, PointerFillsRaiseTheTargetWithinItsCount) {
  tovi_value *x = global("x", r1(5));
  EXPECT_EQ(call(BI_J, {r1(2), r1(2), pointers(1, 1, {x})}), "p2x2: obj obj obj obj");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(tovi_slots(*vm_top)[k], x);
  // One count from the dictionary and one for each of the four elements; the count held by the
  // pointer argument went when the call consumed it.
  EXPECT_EQ(x->refs, 5);
  vm_drop();
  EXPECT_EQ(x->refs, 1);
  // A count that would pass the largest int32 is refused, nothing changed.
  tovi_value *t = r1(1);
  tovi_value *p = pointers(1, 1, {t});
  ++p->refs;
  // Four new pointers would take this count to INT32_MAX + 1. The next try starts one lower and
  // lands exactly on INT32_MAX, which is allowed.
  t->refs = INT32_MAX - 3;
  EXPECT_EQ(eval(BI_J, {r1(2), r1(2), p}), "!3900");
  EXPECT_EQ(t->refs, INT32_MAX - 3);
  t->refs = INT32_MAX - 4;
  EXPECT_EQ(call(BI_J, {r1(2), r1(2), p}), "p2x2: obj obj obj obj");
  EXPECT_EQ(t->refs, INT32_MAX);
  vm_drop();
  EXPECT_EQ(t->refs, INT32_MAX - 4);
  // Back to the single count that p's element stands for, so that releasing p can release t as
  // well.
  t->refs = 1;
  tovi_unref(p);
  // Structures are copied deep into every element; J2() takes neither.
  tovi_value *inst = instance({r1(7)});
  tovi_value *s = structs(1, 1, {inst});
  ++s->refs;
  EXPECT_EQ(call(BI_J, {r1(1), r1(2), s}), "st1x2: obj obj");
  const tovi_value *const *e = tovi_slots(*vm_top);
  // Neither element may be the source instance, nor may the two share one, or a change to one
  // structure would show in another.
  EXPECT_NE(e[0], inst);
  EXPECT_NE(e[0], e[1]);
  EXPECT_EQ(show(tovi_slots(e[1])[0]), "r1x1: 7");
  vm_drop();
  EXPECT_EQ(eval(BI_J2, {s, r1(1), r1(2)}), "!3999");
  EXPECT_EQ(eval(BI_J2, {pointers(1, 1, {x}), r1(1), r1(2)}), "!3999");
  EXPECT_EQ(x->refs, 1);
  tovi_unref(s);
}

TEST_F(Inspect, ReshapingTakesOverAnUnsharedBlock) {
  tovi_value *t = row({1, 2, 3, 4, 5, 6});
  // Kept before the call, because t is consumed by it; an equal address afterwards means that the
  // block was handed over and not copied.
  const void *block = t->data;
  EXPECT_EQ(call(BI_ROWSHAPE, {t, r1(2)}), "r2x3: 1 2 3 4 5 6");
  EXPECT_EQ((*vm_top)->data, block);
  vm_drop();
  tovi_value *g = global("g", row({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(call(BI_COLSHAPE, {g, r1(3)}), "r2x3: 1 2 3 4 5 6");
  // The dictionary still holds g, so its block can't be taken and the result needs one of its own.
  EXPECT_NE((*vm_top)->data, g->data);
  vm_drop();
  EXPECT_EQ(show(g), "r1x6: 1 2 3 4 5 6");
  struct Case {
    int op;
    tovi_value *x, *n;
    std::string expect;
  };
  // The element count must divide evenly: 6 elements into 4 rows is refused, as is 0 columns for a
  // matrix that has elements. An empty matrix goes into 0 rows or into 5, giving 5x0. The size
  // argument must be a real scalar and not negative, and each of these failures has its own code
  // except the negative one, which shares 3300 with the uneven split.
  const Case cases[] = {
      {BI_ROWSHAPE, strings(2, 2, {"a", "b", "c", ""}), r1(1), "s1x4: 'a' 'b' 'c' ''"},
      {BI_COLSHAPE, complex(1, 4, {1, 2, 3, 4}, {5, 6, 7, 8}), r1(2), "c2x2: 1,5 2,6 3,7 4,8"},
      {BI_ROWSHAPE, pointers(1, 2, {g, nullptr}), r1(2), "p2x1: obj null"},
      {BI_ROWSHAPE, real(2, 3), r1(4), "!3300"},
      {BI_ROWSHAPE, empty(0, 5), r1(0), "r0x0:"},
      {BI_ROWSHAPE, empty(0, 5), r1(5), "r5x0:"},
      {BI_COLSHAPE, real(2, 3), r1(0), "!3300"},
      {BI_ROWSHAPE, view(TV_REAL, {1}), r1(1), "!3103"},
      {BI_ROWSHAPE, fn(), r1(1), "!3102"},
      {BI_ROWSHAPE, real(1, 2), row({1, 2}), "!3204"},
      {BI_ROWSHAPE, real(1, 2), s1("1"), "!3253"},
      {BI_ROWSHAPE, real(1, 2), r1(-1), "!3300"},
  };
  for (const Case &c : cases) EXPECT_EQ(eval(c.op, {c.x, c.n}), c.expect);
  EXPECT_EQ(g->refs, 1);
}

TEST_F(Inspect, DiagonalsAndFillsInPlace) {
  struct Case {
    tovi_value *x;
    std::string expect;
  };
  // The length is the smaller extent. For 2x5 stored by rows, the elements are at 0 and 1 * 5 + 1
  // = 6, which hold 1 and 7.
  const Case cases[] = {
      {real(2, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "r2x1: 1 7"},
      {complex(2, 2, {1, 2, 3, 4}, {5, 6, 7, 8}), "c2x1: 1,5 4,8"},
      {view(TV_REAL, {1, 2}), "r2x1: 1 0"},
      {empty(0, 3), "r0x1:"},
      {strings(1, 1, {"a"}), "!3251"},
      {view(TV_STRING, {3}), "!3251"},
      {fn(), "!3102"},
  };
  for (const Case &c : cases) EXPECT_EQ(eval(BI_DIAGONAL, {c.x}), c.expect);
  tovi_value *g = global("g", r1(1));
  struct Fill {
    tovi_value *x;
    std::string after;
  };
  const Fill fills[] = {
      {row({1, 2}), "r1x2: . ."},
      {complex(1, 1, {1}, {2}), "c1x1: .,."},
      {strings(1, 2, {"a", "bc"}), "s1x2: '' ''"},
      {pointers(2, 1, {g, g}), "p2x1: null null"},
  };
  for (const Fill &f : fills) {
    // The built-in returns only an empty result, so a hold is needed to look at the argument after
    // the call.
    ++f.x->refs;
    EXPECT_EQ(eval(BI_FILLMISSING, {f.x}), "r0x0:");
    EXPECT_EQ(show(f.x), f.after);
    tovi_unref(f.x);
  }
  // Overwriting the two pointers with null must release both of their counts on g.
  EXPECT_EQ(g->refs, 1);
  tovi_value *v = view(TV_REAL, {1});
  ++v->refs;
  EXPECT_EQ(eval(BI_FILLMISSING, {v}), "!3103");
  EXPECT_EQ(show(v), "r3x1: 1 2 3");
  tovi_unref(v);
}

}  // namespace
