// Views onto the dataset: making them from selectors, taking views or
// arrays apart by rows and columns, and telling a view from an array.  A
// view holds variable and observation numbers, never addresses, so it
// stays sound whatever the data area does after it was made.
#include <cstring>

#include "engine/core/memory.h"
#include "tovi/compiler/values/copies.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/select.h"
#include "tovi/system/dataset.h"
#include "tovi/system/dsselect.h"

namespace {

// A view's data is one vector of int32_t: first a variable number per column, then the
// observations, which are a single first number for TV_VIEW1 and one number per row for TV_VIEW2.
int32_t *index_of(const tovi_value *v) { return static_cast<int32_t *>(v->data); }

// The raw observation number behind row r (from 0) of a view.
int32_t view_obs_raw(const tovi_value *v, int64_t r) {
  // With two columns and data {3, 7, 10}, row 4 of a TV_VIEW1 is observation 14; in a TV_VIEW2
  // holding {3, 7, 10, 15}, row 1 is observation 15.
  const int32_t *ix = index_of(v);
  return v->org == TV_VIEW1 ? ix[v->cols] + (int32_t)r : ix[v->cols + r];
}

// out takes the storage that tmp holds; out's old storage goes with tmp.
void move_into(tovi_value *out, tovi_value *tmp) {
  // Results are built in tmp and moved only when complete, so out may be the very value that tmp
  // was made from, and a failure before this point leaves it as it was.
  tovi_swap_storage(out, tmp);
  tovi_free_value(tmp);
}

// A copy of a view's header and index vector.
tovi_value *view_copy(const tovi_value *v) {
  // Same form and dimensions mean the same size, so the index vector is copied as one block. Null
  // when the allocation fails.
  tovi_value *c = tovi_alloc_view(v->eltype, v->org, v->rows, v->cols);
  if (c) memcpy(c->data, v->data, (size_t)c->size);
  return c;
}

// The view of the kept observations of rows and one column per variable.
void make_view(int argc, bool text) {
  vm_builtin_name = text ? "nv_sview()" : "nv_view()";
  tovi_value *v = tovi_arg(argc, 0);
  const tovi_value *i = tovi_arg(argc, 1), *j = tovi_arg(argc, 2);
  const tovi_value *sel = argc == 4 ? tovi_arg(argc, 3) : nullptr;
  // The selectors and the plan come before v is resized, so a bad selector leaves v as it was.
  if (tovi_ds_check_selectors(i, j, sel) || tovi_require_matrix(v)) return;
  tovi_ds_plan p;
  if (tovi_ds_plan_make(&p, i, j, sel, TOVI_DS_READSEL, text, false)) return;
  // A single unfiltered range is one number however long; no rows at all
  // have no first observation to give.
  const uint8_t org = p.nranges == 1 && p.select == TOVI_DS_NONE ? TV_VIEW1 : TV_VIEW2;
  // Bounds the length of the index vector, variables plus observations, to an int32_t; it also
  // makes the cast of p.count below exact. For TV_VIEW1 the bound is stricter than its single
  // stored observation needs.
  if (p.count > INT32_MAX - (int64_t)p.nvars - 1) {
    vm_status = 3900;
    tovi_ds_plan_free(&p);
    return;
  }
  // Failure shows only in vm_status, and the plan must be released on that path too.
  tovi_resize(v, text ? TV_STRING : TV_REAL, org, (int32_t)p.count, p.nvars);
  if (vm_status) {
    tovi_ds_plan_free(&p);
    return;
  }
  int32_t *ix = index_of(v);
  // Variable numbers take 4 bytes each; the observations are written right after them.
  memcpy(ix, p.vars, (size_t)p.nvars * 4);
  ix += p.nvars;
  if (org == TV_VIEW1) *ix = p.ranges[0][0];
  else tovi_ds_each_row(&p, [ix](int32_t obs, int64_t row) { ix[row] = obs; });
  tovi_ds_plan_free(&p);
  (void)tovi_return_void(argc);
}

// One range of rows (columns) of n: a single index (a missing one means
// all), or the pair (a, b), each end the last when missing.  Ends are
// rounded as reals, halves upward; false when out of range.
bool sub_range(double a, double b, bool pair, int32_t n, int32_t out[2]) {
  if (!pair) {
    if (is_missing(a)) {
      // With n of 0 this is the range 1 to 0, which counts as zero rows rather than as an error.
      out[0] = 1;
      out[1] = n;
      return true;
    }
    // An index of 2.5 selects row 3, and one of 0.4 rounds to 0 and is refused.
    const double x = math_floor(a + 0.5);
    if (!(x >= 1 && x <= n)) return false;
    out[0] = out[1] = (int32_t)x;
    return true;
  }
  // With n of 10 the pair (8, missing) means 8 to 10, and two missing ends mean row 10 alone, not
  // all rows.
  const double first = is_missing(a) ? n : math_floor(a + 0.5), last = is_missing(b) ? n : math_floor(b + 0.5);
  // A last end one below the first is an empty range, not an error. It may sit at either edge: (1,
  // 0) and (11, 10) both pass for n of 10, whereas (5, 3) is refused below.
  if (last - first + 1 == 0) {
    if (!(first >= 0 && first <= (double)n + 1 && last >= 0 && last <= (double)n + 1)) return false;
  } else if (!(first >= 1 && first <= n && last >= 1 && last <= n && last >= first)) {
    return false;
  }
  // Both ends have been checked against n by now, so the casts cannot overflow.
  out[0] = (int32_t)first;
  out[1] = (int32_t)last;
  return true;
}

}  // namespace

void tovi_bi_nv_view(int argc) { make_view(argc, false); }
void tovi_bi_nv_sview(int argc) { make_view(argc, true); }

// Cuts v by ranges of rows and columns and puts the result in x. Each row of i is one row range
// and each column of j one column range; ranges are taken in the order given and may repeat or
// overlap. A view gives a view, an array a copy of its elements.
void tovi_bi_nv_subview(int) {
  vm_builtin_name = "nv_subview()";
  tovi_value *x = vm_top[-3];
  const tovi_value *v = vm_top[-2], *i = vm_top[-1], *j = vm_top[0];
  if (tovi_require_matrix(x) || tovi_require_matrix(v)) return;
  if (v->eltype != TV_REAL && v->eltype != TV_STRING) {
    vm_status = 3255;
    return;
  }
  if (tovi_require_matrix(i) || tovi_require_real(i)) return;
  if (i->cols != 1 && i->cols != 2) {
    vm_status = 3200;
    return;
  }
  if (tovi_require_matrix(j) || tovi_require_real(j)) return;
  if (j->rows != 1 && j->rows != 2) {
    vm_status = 3200;
    return;
  }
  const int64_t nr = i->rows, nc = j->cols;
  // Each range takes two int32_t, 8 bytes, and the workspace size is passed as an int32_t.
  if (8 * (nr + nc) > INT32_MAX) {
    vm_status = 3900;
    return;
  }
  auto *ranges = static_cast<int32_t(*)[2]>(tovi_workspace((int32_t)(8 * (nr + nc))));
  if (!ranges) return;
  // Row and column ranges share one block, so freeing ranges releases both.
  int32_t(*cranges)[2] = ranges + nr;
  int64_t rows = 0, cols = 0;
  bool ok = true;
  for (int64_t r = 0; r < nr && ok; ++r) {
    const bool pair = i->cols == 2;
    // Elements are numbered along the rows: in a two-column i, range r has its ends at r * 2 and r
    // * 2 + 1. For j they lie one row apart, at c and nc + c.
    ok = sub_range(tovi_ds_real_at(i, r * i->cols), pair ? tovi_ds_real_at(i, r * 2 + 1) : 0, pair, v->rows,
                   ranges[r]);
    // Summed in 64 bits, since repeated ranges can add up to far more rows than v has; the total
    // is checked before it is narrowed.
    if (ok) rows += ranges[r][1] - ranges[r][0] + 1;
  }
  for (int64_t c = 0; c < nc && ok; ++c) {
    const bool pair = j->rows == 2;
    ok = sub_range(tovi_ds_real_at(j, c), pair ? tovi_ds_real_at(j, nc + c) : 0, pair, v->cols, cranges[c]);
    if (ok) cols += cranges[c][1] - cranges[c][0] + 1;
  }
  // The result stays TV_VIEW1 only when the source is one and a single row range is asked for,
  // since several ranges need not be consecutive. Otherwise each observation number is written
  // out.
  tovi_value *out = nullptr;
  if (!ok) vm_status = 3300;
  else if (rows > INT32_MAX || cols > INT32_MAX || (int64_t)rows * cols > INT32_MAX / 8) vm_status = 3900;
  else if (!tovi_is_view(v)) out = tovi_alloc("", v->eltype, (int32_t)rows, (int32_t)cols);
  else if (cols + (v->org == TV_VIEW1 && nr == 1 ? 1 : rows) > INT32_MAX / 4) vm_status = 3900;
  else out = tovi_alloc_view(v->eltype, v->org == TV_VIEW1 && nr == 1 ? TV_VIEW1 : TV_VIEW2, (int32_t)rows,
                             (int32_t)cols);
  // Covers bad ranges, excessive sizes and a failed allocation alike; x has not been touched.
  if (!out) {
    mem_free(ranges);
    return;
  }
  if (tovi_is_view(v)) {
    int32_t *ix = index_of(out);
    const int32_t *src = index_of(v);
    // Numbers are copied from v's own vector, so the new view refers to the dataset directly and
    // does not depend on v.
    for (int64_t c = 0; c < nc; ++c)
      for (int32_t k = cranges[c][0]; k <= cranges[c][1]; ++k) *ix++ = src[k - 1];
    if (out->org == TV_VIEW1) {
      *ix = view_obs_raw(v, ranges[0][0] - 1);
    } else {
      for (int64_t r = 0; r < nr; ++r)
        for (int32_t k = ranges[r][0]; k <= ranges[r][1]; ++k) *ix++ = view_obs_raw(v, k - 1);
    }
  } else {
    // at_r and at_c are where the next block lands in out; they advance by the size of each range,
    // and empty ranges copy nothing.
    int32_t at_r = 0;
    for (int64_t r = 0; r < nr && ok; ++r) {
      const int32_t n_r = ranges[r][1] - ranges[r][0] + 1;
      int32_t at_c = 0;
      for (int64_t c = 0; c < nc && ok; ++c) {
        const int32_t n_c = cranges[c][1] - cranges[c][0] + 1;
        if (n_r > 0 && n_c > 0)
          ok = !tovi_copy_rect(out, at_r, at_c, v, ranges[r][0] - 1, cranges[c][0] - 1, n_r, n_c);
        at_c += n_c;
      }
      at_r += n_r;
    }
  }
  mem_free(ranges);
  if (!ok) {
    tovi_free_value(out);
    return;
  }
  // Done last because x may be v itself, which is read until the copying ends.
  move_into(x, out);
  (void)tovi_return_void(4);
}

void tovi_bi_nv_select(int) {
  vm_builtin_name = "nv_select()";
  tovi_value *x = vm_top[-2], *v = vm_top[-1];
  const tovi_value *sel = vm_top[0];
  if (tovi_require_matrix(x) || tovi_require_matrix(v)) return;
  if (!tovi_is_view(v)) {
    tovi_value *r = tovi_select_into(v, sel, nullptr);
    if (!r) return;
    // The selection may hand back v itself instead of a new value. Then v must not be moved from:
    // x gets its own copy, or nothing happens when x is v.
    if (r != v) move_into(x, r);
    else if (x != v && tovi_assign(x, v, false)) return;
    (void)tovi_return_void(3);
    return;
  }
  tovi_select_plan_rec plan;
  if (tovi_select_plan(v, sel, &plan)) return;
  const int32_t n = (int32_t)plan.count;
  tovi_value *out;
  // Everything is kept, so the copy preserves the form; a TV_VIEW1 does not grow into a list of
  // observations.
  if (n == (plan.rows ? v->rows : v->cols)) {
    out = view_copy(v);
  } else if (plan.rows) {
    // Kept rows need not be consecutive, so the result lists each one: from a TV_VIEW1 starting at
    // 10, keeping its first and third rows stores 10 and 12.
    out = tovi_alloc_view(v->eltype, TV_VIEW2, n, v->cols);
    if (out) {
      int32_t *ix = index_of(out);
      memcpy(ix, v->data, (size_t)v->cols * 4);
      ix += v->cols;
      for (int32_t r = 0; r < v->rows; ++r)
        if (tovi_ds_real_at(sel, r) != 0) *ix++ = view_obs_raw(v, r);
    }
  } else {
    out = tovi_alloc_view(v->eltype, v->org, v->rows, n);
    if (out) {
      int32_t *ix = index_of(out);
      const int32_t *src = index_of(v);
      for (int32_t c = 0; c < v->cols; ++c)
        if (tovi_ds_real_at(sel, c) != 0) *ix++ = src[c];
      // Dropping columns leaves the observations alone, so their part is copied unchanged: one
      // entry for TV_VIEW1, one per row for TV_VIEW2.
      memcpy(ix, src + v->cols, (size_t)(v->org == TV_VIEW1 ? 1 : v->rows) * 4);
    }
  }
  if (!out) return;
  move_into(x, out);
  (void)tovi_return_void(3);
}

void tovi_bi_isview(int) {
  vm_builtin_name = "isview()";
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x)) return;
  (void)tovi_return_real(1, tovi_is_view(x) ? 1 : 0);
}

void tovi_bi_tovi_representation(int) {
  vm_builtin_name = "tovi_representation()";
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x)) return;
  const char *text = x->org == TV_ARRAY ? "Array" : x->org == TV_VIEW1 ? "View1" : x->org == TV_VIEW2 ? "View2" : "unknown";
  (void)tovi_return_string(1, text);
}
