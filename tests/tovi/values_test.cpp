// Tovi values: constructor sizes and counts, refused allocations, the
// header and block caches, assignment with and without stealing, reshaping
// that fails, and reference counts through pointers and cycles.
#include <climits>

#include "support/recorder.h"
#include "tovi_fixture.h"

namespace {

using Values = ToviTest;

// Exercises the value layer directly, without running any bytecode: making, resizing, assigning
// and freeing values, then checking sizes, counts and caches. Tests steer it through vm_depth,
// which decides who owns a new named value, and through mem_fail_hook, which counts or refuses
// allocations. Many checks compare block addresses, because whether storage is kept, swapped or
// copied is part of what is tested.
TEST_F(Values, ConstructorsGiveSizesSlotsAndCounts) {
  struct Case {
    int16_t eltype;
    int32_t rows, cols, size;
  };
  // A real takes 8 bytes and a complex 16, so 2x3 gives 48 and 96; strings, pointers and structs
  // take one 8-byte slot each, so 2x2 strings give 32.
  const Case cases[] = {{TV_REAL, 2, 3, 48},   {TV_COMPLEX, 2, 3, 96}, {TV_REAL, 0, 0, 0},
                        {TV_COMPLEX, 0, 4, 0}, {TV_STRING, 2, 2, 32},  {TV_POINTER, 1, 3, 24},
                        {TV_STRUCT, 3, 1, 24}};
  for (const Case &c : cases) {
    tovi_value *v = tovi_alloc("", c.eltype, c.rows, c.cols);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->size, c.size) << c.eltype << " " << c.rows << "x" << c.cols;
    EXPECT_EQ(v->rows, c.rows);
    EXPECT_EQ(v->cols, c.cols);
    EXPECT_EQ(v->org, TV_ARRAY);
    EXPECT_EQ(v->refs, 0);
    EXPECT_EQ(v->level, 0);
    EXPECT_EQ(tovi_kind(v), TOVI_VALUE_KIND);
    if (c.eltype < TV_WORK) {
      for (int64_t k = 0; k < tovi_count(v); ++k) EXPECT_EQ(tovi_slots(v)[k], nullptr);
    }
  }
  // At depth 0 a named value starts with one count and level -1. Inside a call it starts with
  // none, and an unnamed one takes the current depth as its level. A global gets its count and
  // level -1 at any depth.
  vm_depth = 0;
  tovi_value *top = tovi_alloc("x", TV_REAL, 1, 1);
  EXPECT_EQ(top->refs, 1);
  EXPECT_EQ(top->level, -1);
  vm_depth = 3;
  tovi_value *deep = tovi_alloc("y", TV_REAL, 1, 1);
  EXPECT_EQ(deep->refs, 0);
  tovi_value *anon = tovi_alloc("", TV_REAL, 1, 1);
  EXPECT_EQ(anon->level, 3);
  EXPECT_EQ(anon->refs, 0);
  tovi_value *g = tovi_alloc_global("g", TV_REAL, 1, 1);
  EXPECT_EQ(g->refs, 1);
  EXPECT_EQ(g->level, -1);
  // A work value asked for 0 bytes still gets 8.
  tovi_value *tmp = tovi_alloc_tmp(0);
  EXPECT_EQ(tmp->size, 8);
  EXPECT_EQ(tmp->eltype, TV_WORK);
  EXPECT_EQ(tmp->level, 3);
  EXPECT_STREQ(tovi_eltype_name(tmp->eltype), "unknown");
  tovi_value *view = tovi_alloc_view(TV_REAL, TV_VIEW1, 5, 0);
  EXPECT_EQ(view->size, 4);
  tovi_value *view2 = tovi_alloc_view(TV_STRING, TV_VIEW2, 0, 0);
  EXPECT_EQ(view2->size, 8);
  tovi_resize(anon, TV_REAL, TV_ARRAY, 0, 0);
  // Shrinking a value to 0x0 keeps its 8-byte block, whereas one made empty has size 0.
  EXPECT_EQ(anon->size, 8);
  EXPECT_EQ(vm_status, 0);
}

TEST_F(Values, RefusedAllocationsLeaveNoHeader) {
  OutputRecorder rec;
  // This would need 20,000,000,000 bytes, more than a signed 32-bit size can express, and is
  // refused with no hook set.
  tovi_value *v = tovi_alloc("", TV_REAL, 50000, 50000);
  EXPECT_EQ(v, nullptr);
  EXPECT_NE(rec.all().find("unable to allocate real <tmp>[50000,50000]"), std::string::npos)
      << rec.all();
  EXPECT_EQ(vm_first_error, 3900);
  EXPECT_EQ(vm_status, VM_REPORTED);
  EXPECT_EQ(store_headers(), 0);

  // A header in the cache while the block is refused goes back to it.
  tovi_free_value(real(2, 2));
  ASSERT_EQ(tovi_header_cache_count(), 1);
  mem_fail_hook = refuse_all;
  rec.clear();
  vm_status = vm_first_error = 0;
  // The header comes from the cache, so the refusal falls on the block, and the message names the
  // value instead of <tmp>.
  EXPECT_EQ(tovi_alloc("big", TV_COMPLEX, 3, 3), nullptr);
  EXPECT_NE(rec.all().find("unable to allocate complex big[3,3]"), std::string::npos) << rec.all();
  EXPECT_EQ(tovi_header_cache_count(), 1);
  EXPECT_TRUE(live_values().empty());
  tovi_caches_empty();
  // With no cached header the store refuses the header itself.
  vm_status = vm_first_error = 0;
  EXPECT_EQ(tovi_alloc_tmp(16), nullptr);
  EXPECT_EQ(vm_first_error, 3900);
  EXPECT_EQ(tovi_alloc_view(TV_REAL, TV_VIEW1, 2, 2), nullptr);
  EXPECT_EQ(tovi_workspace(10), nullptr);
  EXPECT_EQ(store_headers(), 0);
  mem_fail_hook = nullptr;
  // A negative dimension is refused even with the allocator working.
  EXPECT_EQ(tovi_alloc("", TV_REAL, -1, 2), nullptr);
  EXPECT_EQ(store_headers(), 0);
}

TEST_F(Values, CachesRecycleScalarsWithoutTheAllocator) {
  std::vector<tovi_value *> made;
  // 600 scalars are more than either cache holds, so freeing them fills both to their limits.
  for (int i = 0; i < 600; ++i) made.push_back(tovi_new_real(i));
  for (tovi_value *v : made) tovi_free_value(v);
  EXPECT_EQ(tovi_header_cache_count(), TOVI_HEADER_CACHE);
  EXPECT_EQ(tovi_block_cache_count(), TOVI_BLOCK_CACHE);
  allocator_calls = 0;
  mem_fail_hook = count_call;
  made.clear();
  for (int i = 0; i < 250; ++i) made.push_back(tovi_new_real(2.5));
  // 250 scalars use up the block cache exactly, without a single allocator call.
  EXPECT_EQ(allocator_calls, 0);
  mem_fail_hook = nullptr;
  for (tovi_value *v : made) {
    EXPECT_EQ(tovi_reals(v)[0], 2.5);
    EXPECT_EQ(v->rows, 1);
    EXPECT_EQ(v->eltype, TV_REAL);
  }
  EXPECT_EQ(tovi_block_cache_count(), 0);
  // The general path: the block cache is empty.
  tovi_value *fresh = tovi_new_real(2.5);
  EXPECT_EQ(tovi_reals(fresh)[0], 2.5);
  for (tovi_value *v : made) tovi_free_value(v);
  tovi_free_value(fresh);

  tovi_depth = 1;
  // Nothing is released while tovi_depth is above 0; at depth 0 both caches are emptied.
  tovi_cache_release();
  EXPECT_GT(tovi_header_cache_count(), 0);
  tovi_depth = 0;
  tovi_cache_release();
  EXPECT_EQ(tovi_header_cache_count(), 0);
  EXPECT_EQ(tovi_block_cache_count(), 0);
  EXPECT_EQ(store_headers(), 0);
  // Both caches empty: a scalar comes from the allocator and holds x.
  tovi_value *again = tovi_new_real(-7.25);
  EXPECT_EQ(tovi_reals(again)[0], -7.25);
}

// A value without elements has no block of its own: making one (the result
// of every void built-in) never calls the allocator, so it cannot be
// refused, and its storage moves, resizes and frees like any other.
TEST_F(Values, EmptyValuesTakeNoBlock) {
  tovi_value *a = real(2, 2), *b = real(1, 3), *c = real(1, 1);
  // The three freed values leave one cached header each for e, z and f, so that any allocator call
  // counted below could only be for a block.
  for (tovi_value *v : {a, b, c}) tovi_free_value(v);
  ASSERT_EQ(tovi_header_cache_count(), 3);
  allocator_calls = 0;
  mem_fail_hook = count_call;
  tovi_value *e = tovi_alloc("", TV_REAL, 0, 0), *z = tovi_alloc("", TV_COMPLEX, 0, 4);
  EXPECT_EQ(allocator_calls, 0);
  mem_fail_hook = refuse_all;
  tovi_value *f = tovi_alloc("", TV_REAL, 0, 0);
  mem_fail_hook = nullptr;
  ASSERT_NE(e, nullptr);
  ASSERT_NE(z, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(e->size, 0);
  tovi_free_value(f);
  // Resized into a matrix it gets a block of its own; the stolen block of
  // another value and an empty one trade places.
  tovi_resize(e, TV_REAL, TV_ARRAY, 2, 2);
  ASSERT_EQ(vm_status, 0);
  for (int k = 0; k < 4; ++k) tovi_reals(e)[k] = k;
  // A single count marks e as a temporary, which the steal below may strip of its block.
  e->refs = 1;
  EXPECT_EQ(tovi_assign(z, e, true), 0);
  EXPECT_EQ(z->rows, 2);
  EXPECT_EQ(tovi_reals(z)[3], 3);
  EXPECT_EQ(e->rows, 0);
  tovi_value *s = tovi_alloc("", TV_STRING, 0, 0);
  tovi_resize(s, TV_STRING, TV_ARRAY, 0, 3);
  for (tovi_value *v : {e, z, s}) tovi_free_value(v);
  EXPECT_TRUE(live_values().empty());
}

TEST_F(Values, AssignmentCopiesStealsAndMaterialises) {
  tovi_value *a = real(2, 2, {1, 2, 3, 4});
  void *block = a->data;
  // Assigning a value to itself must not free or move its own block.
  EXPECT_EQ(tovi_assign(a, a, false), 0);
  EXPECT_EQ(a->data, block);
  EXPECT_EQ(tovi_reals(a)[3], 4);

  tovi_value *lhs = tovi_alloc("x", TV_REAL, 1, 3);
  tovi_value *rhs = real(2, 2, {5, 6, 7, 8});
  rhs->refs = 1;  // held by the stack only: a temporary
  void *lhs_block = lhs->data, *rhs_block = rhs->data;
  // Stealing swaps the blocks and shapes, so rhs ends as the old 1x3 value and frees that block.
  // The name, level and count stay with lhs, since others know it by them.
  EXPECT_EQ(tovi_assign(lhs, rhs, true), 0);
  EXPECT_EQ(lhs->data, rhs_block);
  EXPECT_EQ(rhs->data, lhs_block);
  EXPECT_STREQ(lhs->name, "x");
  EXPECT_EQ(lhs->level, -1);
  EXPECT_EQ(lhs->refs, 1);
  EXPECT_EQ(lhs->rows, 2);
  EXPECT_EQ(rhs->cols, 3);
  tovi_free_value(rhs);

  // Without the steal flag the contents are copied and the source kept.
  tovi_value *src = complex(1, 2, {1, 2}, {3, 4});
  src->refs = 1;
  // The source has one count here as well, so it is the flag alone that prevents the steal.
  EXPECT_EQ(tovi_assign(lhs, src, false), 0);
  EXPECT_NE(lhs->data, src->data);
  EXPECT_EQ(lhs->eltype, TV_COMPLEX);
  EXPECT_EQ(tovi_reals(lhs)[3], 4);

  tovi_value *s = strings(1, 2, {"ab", "cde"});
  EXPECT_EQ(tovi_assign(lhs, s, false), 0);
  EXPECT_EQ(str_at(lhs, 1), "cde");
  // Strings are copied too, so freeing one value cannot take the text from the other.
  EXPECT_NE(tovi_strs(lhs)[1], tovi_strs(s)[1]);
}

TEST_F(Values, SameSizeResizeOfStringsFreesThem) {
  tovi_value *s = strings(2, 2, {"one", "two", "", "four"});
  void *block = s->data;
  // 2x2 and 4x1 both need four slots, so the block is reused, but the old strings are still
  // released and the slots set to null.
  tovi_resize(s, TV_STRING, TV_ARRAY, 4, 1);
  EXPECT_EQ(s->data, block);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(tovi_strs(s)[k], nullptr);
  EXPECT_EQ(tovi_resize_missing(s, TV_REAL, 1, 2), 0);
  // Missing values order at or above sys_missing, so the comparison accepts any of them.
  EXPECT_GE(tovi_reals(s)[1], sys_missing);
}

TEST_F(Values, RefusedResizeLeavesAnEmptyValue) {
  tovi_value *s = strings(2, 2, {"one", "two", "three", "four"});
  OutputRecorder rec;
  mem_fail_hook = refuse_all;
  tovi_resize(s, TV_REAL, TV_ARRAY, 30, 30);
  mem_fail_hook = nullptr;
  // A refused resize only sets the status and prints nothing, unlike a refused tovi_alloc, which
  // prints a message and records 3900. The value stays a valid 0x0 one that can be freed.
  EXPECT_EQ(vm_status, 3998);
  EXPECT_TRUE(rec.writes.empty());
  EXPECT_EQ(s->rows, 0);
  EXPECT_EQ(s->cols, 0);
  EXPECT_EQ(tovi_count(s), 0);
  vm_status = 0;
  tovi_value *t = strings(1, 1, {"x"});
  tovi_value *big = real(5, 5);
  mem_fail_hook = refuse_all;
  EXPECT_EQ(tovi_assign(t, big, false), 1);
  mem_fail_hook = nullptr;
  tovi_free_value(s);
  tovi_free_value(t);
}

TEST_F(Values, PointerSlotsCountTheirTargets) {
  tovi_value *a = real(1, 1, {1});
  tovi_value *b = real(1, 1, {2});
  ++a->refs;  // someone else holds a
  tovi_value *p = tovi_alloc("", TV_POINTER, 1, 3);
  tovi_ptr_set(tovi_slots(p), 0, a);
  tovi_ptr_set(tovi_slots(p), 1, a);
  tovi_ptr_set(tovi_slots(p), 2, b);
  // One count is the outside holder's and two come from the slots.
  EXPECT_EQ(a->refs, 3);
  tovi_ptr_set(tovi_slots(p), 0, a);  // the target the slot holds
  EXPECT_EQ(a->refs, 3);
  EXPECT_EQ(b->refs, 1);
  // Freeing p gives back its three counts: a falls from 3 to 1 and lives on, while b falls to 0
  // and is freed with it.
  tovi_free_value(p);
  EXPECT_EQ(a->refs, 1);
  EXPECT_EQ(b->allocated, 0);
  EXPECT_EQ(live_values().size(), 1u);
}

TEST_F(Values, CyclesAndHeldGlobalsOutliveTheirNames) {
  tovi_value *p = tovi_alloc("p", TV_POINTER, 1, 1);
  tovi_value *q = tovi_alloc("q", TV_POINTER, 1, 1);
  tovi_ptr_set(tovi_slots(p), 0, q);
  tovi_ptr_set(tovi_slots(q), 0, p);
  // Each value has two counts, its name's and the other's slot. Dropping the name leaves one, so
  // neither is freed, though no name leads to them any more.
  EXPECT_FALSE(tovi_drop_name(p));
  EXPECT_FALSE(tovi_drop_name(q));
  EXPECT_EQ(live_values().size(), 2u);
  EXPECT_EQ(p->name[0], 0);
  EXPECT_FALSE(tovi_listable(p));
  EXPECT_EQ(tovi_find_named("p"), nullptr);
  EXPECT_EQ(tovi_find_named("q"), nullptr);

  tovi_value *g = tovi_alloc_global("g", TV_REAL, 1, 1);
  tovi_value *holder = tovi_alloc("", TV_POINTER, 1, 1);
  tovi_ptr_set(tovi_slots(holder), 0, g);
  // The holder's slot keeps g alive after its name is gone; freeing the holder removes the last
  // count and g with it.
  tovi_drop_global("g");
  EXPECT_EQ(g->allocated, 1);
  EXPECT_EQ(g->refs, 1);
  EXPECT_EQ(tovi_find_global("g"), nullptr);
  EXPECT_EQ(tovi_slots(holder)[0], g);
  tovi_free_value(holder);
  EXPECT_EQ(g->allocated, 0);
}

TEST_F(Values, ReleasingSlotsInACycleKeepsTheValue) {
  // p points at itself: reshaping it releases the target that is p.
  tovi_value *p = tovi_alloc("p", TV_POINTER, 1, 1);
  tovi_ptr_set(tovi_slots(p), 0, p);
  // One count is for the name and one for its own slot. The resize gives back only the second, so
  // p must survive its own release.
  EXPECT_EQ(p->refs, 2);
  tovi_resize(p, TV_REAL, TV_ARRAY, 1, 1);
  EXPECT_EQ(p->allocated, 1);
  EXPECT_EQ(p->refs, 1);
  EXPECT_EQ(p->eltype, TV_REAL);
}

}  // namespace
