// List subscripts x[i, j] and x[i] and range subscripts x[|s|], read and
// stored, on arrays of every element type and on views onto the dataset.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "tovi/compiler/values/copies.h"
#include "tovi/compiler/values/transfer.h"
#include "tovi/compiler/vm/operators.h"
#include "tovi/compiler/vm/opsupport.h"
#include "tovi/compiler/vm/vm.h"

namespace {

// Sets the status and yields false in one expression, so a bool function can write return
// fail(code); the functions that return a pointer use the comma form fail(code), nullptr.
inline bool fail(int code) {
  vm_status = code;
  return false;
}
inline bool is_scalar(const tovi_value *v) { return v->rows == 1 && v->cols == 1; }
// True for 1 x 1 and for empty 1 x 0 or 0 x 1 shapes as well, so code that treats a single element
// apart has to ask is_scalar first.
inline bool is_vector(const tovi_value *v) { return v->rows == 1 || v->cols == 1; }
inline bool is_ref(const tovi_value *v) { return v->eltype == TV_POINTER || v->eltype == TV_STRUCT; }

// A scalar subscript against extent n: -1 for "all", else the 0-based
// position; -2 with status 3301 when outside 1 to n.
int64_t scalar_position(double x, int64_t n) {
  // Only -2 sets the status. Callers test for -2 first and return, since -1 is a valid answer that
  // they turn into a whole row or column.
  const int64_t p = tovi_subscript_at(x, n);
  if (p == -2) vm_status = 3301;
  return p;
}

// The positions a subscript selects in a dimension of extent n.
bool subscript_list(const tovi_value *s, int64_t n, std::vector<int64_t> &out, bool *all) {
  out.clear();
  *all = false;
  const int64_t count = tovi_count(s);
  // A missing value means "all" only when it is the sole subscript; inside a longer list it is
  // refused with 3301 below. For n = 3 the list becomes 0, 1, 2, so callers that ignore the all
  // flag still get the right positions.
  if (count == 1 && tovi_miss(tovi_real_at(s, 0))) {
    *all = true;
    out.resize((size_t)n);
    for (int64_t k = 0; k < n; ++k) out[(size_t)k] = k;
    return true;
  }
  // An empty subscript passes through here with no iterations and succeeds with an empty list,
  // which gives an empty selection and not an error.
  out.reserve((size_t)count);
  for (int64_t k = 0; k < count; ++k) {
    const double x = tovi_real_at(s, k);
    // The range is tested on the double before the cast, because converting an out-of-range double
    // to an integer is undefined. The negated x >= 1 also turns away NaN. Fractions are cut off:
    // with n = 3, 3.7 is below 4 and selects position 2, while 4 is refused.
    if (tovi_miss(x) || !(x >= 1) || x >= (double)n + 1) return fail(3301);
    out.push_back((int64_t)x - 1);
  }
  return true;
}

// Element (i, j) of x into element (k, l) of out, which has x's element
// type; pointer and struct elements are shared, their targets counted.
bool read_elem(tovi_value *out, int64_t k, int64_t l, const tovi_value *x, int64_t i, int64_t j) {
  if (is_ref(x)) {
    tovi_ptr_set(tovi_slots(out), k * out->cols + l, tovi_slots(x)[i * x->cols + j]);
    return true;
  }
  return tovi_elem_copy(out, (int32_t)k, (int32_t)l, x, (int32_t)i, (int32_t)j) == 0;
}

// A new value of x's element type (an array even for a view).
tovi_value *alloc_like(const tovi_value *x, int64_t rows, int64_t cols) {
  return tovi_alloc_shape(x->eltype, rows, cols);
}

// The selection of the rows and columns listed, or null (status set).
tovi_value *select(const tovi_value *x, const std::vector<int64_t> &ri, const std::vector<int64_t> &ci,
                   bool all_cols) {
  // Rows and columns come out in list order and may repeat: ri = {2, 0, 2} gives the third, first
  // and third row of x. The positions are used unchecked, so they have to come from
  // subscript_list.
  tovi_value *out = alloc_like(x, (int64_t)ri.size(), (int64_t)ci.size());
  if (!out) return nullptr;
  for (size_t r = 0; r < ri.size() && !ci.empty(); ++r) {
    // With all columns wanted, a row is one contiguous rectangle of x and is copied in a single
    // call. Pointer and struct elements take the element loop instead, where read_elem shares
    // their targets and counts them.
    if (all_cols && !is_ref(x)) {
      if (tovi_copy_rect(out, (int32_t)r, 0, x, (int32_t)ri[r], 0, 1, x->cols)) {
        tovi_discard(out);
        return nullptr;
      }
      continue;
    }
    for (size_t c = 0; c < ci.size(); ++c)
      if (!read_elem(out, (int64_t)r, (int64_t)c, x, ri[r], ci[c])) {
        tovi_discard(out);
        return nullptr;
      }
  }
  return out;
}

// ---- reads ----------------------------------------------------------------------------

tovi_value *index2(const tovi_value *x, const tovi_value *i, const tovi_value *j) {
  // Both subscripts have to be real before tovi_real_at reads them.
  if (i->eltype != TV_REAL || j->eltype != TV_REAL) return fail(3253), nullptr;
  // Two scalars are settled without building position lists. A row out of range is reported before
  // the column is looked at.
  if (is_scalar(i) && is_scalar(j)) {
    const int64_t r = scalar_position(tovi_real_at(i, 0), x->rows);
    if (r == -2) return nullptr;
    const int64_t c = scalar_position(tovi_real_at(j, 0), x->cols);
    if (c == -2) return nullptr;
    if (r >= 0 && c >= 0) {
      tovi_value *out = alloc_like(x, 1, 1);
      if (out && !read_elem(out, 0, 0, x, r, c)) {
        tovi_discard(out);
        return nullptr;
      }
      return out;
    }
    // One side or both mean "all" here, so the result is a rectangle. On a 3 x 4 x with r = 1 and
    // c = -1, r0 = 1, c0 = 0, nr = 1 and nc = 4, which is the whole second row.
    const int32_t r0 = r < 0 ? 0 : (int32_t)r, c0 = c < 0 ? 0 : (int32_t)c;
    const int32_t nr = r < 0 ? x->rows : 1, nc = c < 0 ? x->cols : 1;
    tovi_value *out = alloc_like(x, nr, nc);
    if (out && tovi_copy_rect(out, 0, 0, x, r0, c0, nr, nc)) {
      tovi_discard(out);
      return nullptr;
    }
    return out;
  }
  // At least one subscript is a list, which may be a row or a column; a true matrix is refused.
  if (!is_vector(i) || !is_vector(j)) return fail(3301), nullptr;
  std::vector<int64_t> ri, ci;
  bool all_r, all_c;
  if (!subscript_list(i, x->rows, ri, &all_r) || !subscript_list(j, x->cols, ci, &all_c))
    return nullptr;
  return select(x, ri, ci, all_c);
}

// The result takes its direction from x and not from the subscript: a row x gives a row even when
// i is a column. A 1 x 1 x counts as a row.
tovi_value *index1(const tovi_value *x, const tovi_value *i) {
  if (!is_vector(x) || !is_vector(i)) return fail(3201), nullptr;
  if (i->eltype != TV_REAL) return fail(3253), nullptr;
  const int64_t n = tovi_count(x);
  const bool row = x->rows == 1;
  if (is_scalar(i)) {
    // One element: no position list to make.
    const int64_t p = scalar_position(tovi_real_at(i, 0), n);
    if (p == -2) return nullptr;
    // "All" of a vector is the vector itself, so a duplicate is returned and the caller owns it
    // like the other results.
    if (p == -1) return tovi_dup(x);
    tovi_value *out = alloc_like(x, 1, 1);
    if (out && !(row ? read_elem(out, 0, 0, x, 0, p) : read_elem(out, 0, 0, x, p, 0))) {
      tovi_discard(out);
      return nullptr;
    }
    return out;
  }
  std::vector<int64_t> pos;
  bool all;
  if (!subscript_list(i, n, pos, &all)) return nullptr;
  tovi_value *out = row ? alloc_like(x, 1, (int64_t)pos.size()) : alloc_like(x, (int64_t)pos.size(), 1);
  if (!out) return nullptr;
  for (size_t k = 0; k < pos.size(); ++k) {
    const bool ok = row ? read_elem(out, 0, (int64_t)k, x, 0, pos[k]) : read_elem(out, (int64_t)k, 0, x, pos[k], 0);
    if (!ok) {
      tovi_discard(out);
      return nullptr;
    }
  }
  return out;
}

// ---- stores ---------------------------------------------------------------------------

// One element of v (position (vi, vj)) into element (i, j) of x, by the
// rule of x's element type, which never changes.
bool store_elem(tovi_value *x, int64_t i, int64_t j, const tovi_value *v, int64_t vi, int64_t vj) {
  // k and vk are flat row-major positions for direct slot access. They do not apply to a view x,
  // which is written by row and column through tovi_view_put. In each case below the type of v is
  // tested before anything is written.
  const int64_t k = i * x->cols + j, vk = vi * v->cols + vj;
  switch (x->eltype) {
    case TV_REAL:
      if (v->eltype != TV_REAL) return fail(3253);
      if (tovi_is_view(x)) tovi_view_put(x, (int32_t)i, (int32_t)j, tovi_real_at(v, vk));
      else tovi_reals(x)[k] = tovi_real_at(v, vk);
      return true;
    case TV_STRING:
      if (v->eltype != TV_STRING) return fail(3254);
      return tovi_elem_copy(x, (int32_t)i, (int32_t)j, v, (int32_t)vi, (int32_t)vj) == 0;
    case TV_COMPLEX:
      if (v->eltype != TV_COMPLEX && v->eltype != TV_REAL) return fail(3250);
      return tovi_elem_copy(x, (int32_t)i, (int32_t)j, v, (int32_t)vi, (int32_t)vj) == 0;
    // A pointer element takes a pointer or a struct and shares its target through tovi_ptr_set. A
    // struct element accepts only a struct and goes through tovi_copy_struct_elem.
    case TV_POINTER:
      if (!is_ref(v)) return fail(3257);
      tovi_ptr_set(tovi_slots(x), k, tovi_slots(v)[vk]);
      return true;
    case TV_STRUCT:
      if (v->eltype != TV_STRUCT) return fail(3259);
      return !tovi_copy_struct_elem(tovi_slots(x) + k, tovi_slots(v)[vk]);
    default: return fail(3999);
  }
}

// Changes x in place and never its shape or element type. The value v has to be distinct from x,
// which with_distinct_value arranges for the instructions below.
bool store2(tovi_value *x, const tovi_value *i, const tovi_value *j, const tovi_value *v) {
  if (i->eltype != TV_REAL || j->eltype != TV_REAL) return fail(3253);
  if (is_scalar(i) && is_scalar(j)) {
    const int64_t r = scalar_position(tovi_real_at(i, 0), x->rows);
    if (r == -2) return false;
    const int64_t c = scalar_position(tovi_real_at(j, 0), x->cols);
    if (c == -2) return false;
    if (r >= 0 && c >= 0) {
      if (!is_scalar(v)) return fail(3200);
      return store_elem(x, r, c, v, 0, 0);
    }
    const int32_t r0 = r < 0 ? 0 : (int32_t)r, c0 = c < 0 ? 0 : (int32_t)c;
    const int32_t nr = r < 0 ? x->rows : 1, nc = c < 0 ? x->cols : 1;
    // A value is not spread over the selection: its shape has to equal the rectangle named, so a
    // whole row of a 3 x 4 x needs a 1 x 4 v.
    if (v->rows != nr || v->cols != nc) return fail(3200);
    return !tovi_copy_rect(x, r0, c0, v, 0, 0, nr, nc);
  }
  if (!is_vector(i) || !is_vector(j)) return fail(3301);
  std::vector<int64_t> ri, ci;
  bool all_r, all_c;
  // Both lists are resolved and compared with v's shape before the first write, so a bad subscript
  // leaves x as it was. A shape mismatch gives 3301 here, where the scalar path above gives 3200.
  if (!subscript_list(i, x->rows, ri, &all_r) || !subscript_list(j, x->cols, ci, &all_c)) return false;
  if ((int64_t)ri.size() != v->rows || (int64_t)ci.size() != v->cols) return fail(3301);
  // Two plain arrays of one element type go through store_elem; views and mixed types are left to
  // tovi_elem_copy. Elements are stored in list order, so with a repeated position the last one
  // stays: rows {0, 0} with values 5 and 7 leave 7.
  const bool direct = !tovi_is_view(x) && !tovi_is_view(v) && x->eltype == v->eltype;
  for (size_t r = 0; r < ri.size(); ++r)
    for (size_t c = 0; c < ci.size(); ++c) {
      const bool ok = direct ? store_elem(x, ri[r], ci[c], v, (int64_t)r, (int64_t)c)
                             : tovi_elem_copy(x, (int32_t)ri[r], (int32_t)ci[c], v, (int32_t)r, (int32_t)c) == 0;
      if (!ok) return false;
    }
  return true;
}

// The one-subscript counterpart of store2, with the same demand that v is not x.
bool store1(tovi_value *x, const tovi_value *i, const tovi_value *v) {
  if (!is_vector(x) || !is_vector(i)) return fail(3201);
  if (i->eltype != TV_REAL) return fail(3253);
  const int64_t n = tovi_count(x);
  const bool row = x->rows == 1;
  if (is_scalar(i)) {
    const int64_t p = scalar_position(tovi_real_at(i, 0), n);
    if (p == -2) return false;
    if (p == -1) {
      if (v->rows != x->rows || v->cols != x->cols) return fail(3200);
      return !tovi_copy_rect(x, 0, 0, v, 0, 0, x->rows, x->cols);
    }
    if (!is_scalar(v)) return fail(3200);
    return row ? store_elem(x, 0, p, v, 0, 0) : store_elem(x, p, 0, v, 0, 0);
  }
  // v has to lie in the same direction as x: a row x takes only a row of values. The direction of
  // the subscript i does not matter.
  if (row ? v->rows != 1 : v->cols != 1) return fail(3200);
  std::vector<int64_t> pos;
  bool all;
  if (!subscript_list(i, n, pos, &all)) return false;
  if ((int64_t)pos.size() != tovi_count(v)) return fail(3301);
  const bool direct = !tovi_is_view(x) && !tovi_is_view(v) && x->eltype == v->eltype;
  for (size_t k = 0; k < pos.size(); ++k) {
    // The varying index goes into the column for a row x and into the row for a column x; the
    // other index stays 0, for x and v alike.
    const int64_t xi = row ? 0 : pos[k], xj = row ? pos[k] : 0;
    const int64_t vi = row ? 0 : (int64_t)k, vj = row ? (int64_t)k : 0;
    const bool ok = direct ? store_elem(x, xi, xj, v, vi, vj)
                           : tovi_elem_copy(x, (int32_t)xi, (int32_t)xj, v, (int32_t)vi, (int32_t)vj) == 0;
    if (!ok) return false;
  }
  return true;
}

// ---- range subscripts -----------------------------------------------------------------

struct Block {
  // Both corners are 0-based and inclusive, so a block has r1 - r0 + 1 rows. While decode_range
  // works, -1 marks a side left open.
  int64_t r0, c0, r1, c1;
};

// One corner value against extent n: -1 open, else the 0-based position.
bool corner(double x, int64_t n, int64_t *out) {
  if (tovi_miss(x)) {
    *out = -1;
    return true;
  }
  // The fixed upper limit keeps the cast in range before the exact test against n, and the negated
  // comparison refuses NaN. A fraction is cut off: 2.9 gives position 1.
  if (!(x >= 1) || x >= 2147483647.0) return fail(3301);
  const int64_t p = (int64_t)x - 1;
  if (p >= n) return fail(3301);
  *out = p;
  return true;
}

// The subscript is read in row-major order: first row and column, then last row and column. With
// 2, 1 over 3, missing on a 4 x 5 x, r0 = 1, c0 = 0, r1 = 2 and c1 is open and becomes 4, which is
// a 2 x 5 block.
bool decode_range(const tovi_value *s, const tovi_value *x, Block *b) {
  const int64_t nr = x->rows, nc = x->cols;
  if (s->rows < 1 || s->rows > 2 || s->cols < 1 || s->cols > 2) return fail(3301);
  b->r0 = b->c0 = b->r1 = b->c1 = -1;
  if (s->cols == 2) {
    if (!corner(tovi_real_at(s, 0), nr, &b->r0) || !corner(tovi_real_at(s, 1), nc, &b->c0)) return false;
    if (s->rows == 2) {
      if (!corner(tovi_real_at(s, 2), nr, &b->r1) || !corner(tovi_real_at(s, 3), nc, &b->c1)) return false;
    } else {
      // A single row names both corners at once. An open side is copied as -1 to both ends, so it
      // later widens to the full extent: (2, missing) selects the whole second row.
      b->r1 = b->r0;
      b->c1 = b->c0;
    }
  } else if (x->rows == 1 || x->cols == 1) {
    // A one-column subscript counts along a vector, so its values are checked against the vector's
    // length and the other dimension is fixed at 0. For a matrix this form is refused with 3301.
    const bool row = x->rows == 1;
    const int64_t n = row ? nc : nr;
    int64_t p0, p1;
    if (!corner(tovi_real_at(s, 0), n, &p0)) return false;
    if (s->rows == 2) {
      if (!corner(tovi_real_at(s, 1), n, &p1)) return false;
    } else {
      p1 = p0;
    }
    if (row) {
      b->r0 = b->r1 = 0;
      b->c0 = p0;
      b->c1 = p1;
    } else {
      b->c0 = b->c1 = 0;
      b->r0 = p0;
      b->r1 = p1;
    }
  } else {
    return fail(3301);
  }
  // Open starts become 0 and open ends the last position. This comes before the order test, which
  // therefore also refuses an open side of an empty dimension: with nr = 0, r1 is -1 and lies
  // below r0 = 0.
  if (b->r0 < 0) b->r0 = 0;
  if (b->c0 < 0) b->c0 = 0;
  if (b->r1 < 0) b->r1 = nr - 1;
  if (b->c1 < 0) b->c1 = nc - 1;
  if (b->r1 < b->r0 || b->c1 < b->c0) return fail(3301);
  return true;
}

// Has to pass before range_fast_index runs, since that function reads the subscript straight from
// tovi_reals, which needs a real array and not a view.
bool check_range_subscript(const tovi_value *s) {
  if (tovi_is_view(s)) return fail(3103);
  if (s->eltype != TV_REAL) return fail(3253);
  return true;
}

// The single real element a one-row subscript names in a real array, or
// -1 when the general path must decide.
int64_t range_fast_index(const tovi_value *x, const tovi_value *s) {
  // Sets no status: -1 only sends the caller on to decode_range, which either handles the
  // subscript or reports the error.
  if (x->eltype != TV_REAL || tovi_is_view(x) || s->rows != 1) return -1;
  const double *p = tovi_reals(s);
  if (s->cols == 1 && is_vector(x)) {
    const double a = p[0];
    return a >= 1 && a < (double)tovi_count(x) + 1 ? (int64_t)a - 1 : -1;
  }
  if (s->cols == 2) {
    // On a 4 x 5 x, (2, 3) gives (2 - 1) * 5 + 3 - 1 = 7, the flat row-major position. Open or
    // out-of-range corners are not resolved here.
    const double a = p[0], b = p[1];
    if (a >= 1 && a < (double)x->rows + 1 && b >= 1 && b < (double)x->cols + 1)
      return ((int64_t)a - 1) * x->cols + (int64_t)b - 1;
  }
  return -1;
}

tovi_value *index_range(const tovi_value *x, const tovi_value *s) {
  if (!check_range_subscript(s)) return nullptr;
  // A single real element is answered before the poll step, so element reads in a loop skip both
  // the poll and the decoding.
  const int64_t at = range_fast_index(x, s);
  if (at >= 0) return tovi_new_real(tovi_reals(x)[at]);
  if (vm_poll_step()) return nullptr;
  Block b;
  if (!decode_range(s, x, &b)) return nullptr;
  // decode_range has made sure that each last position is not below its first, so both counts are
  // at least 1.
  const int32_t nr = (int32_t)(b.r1 - b.r0 + 1), nc = (int32_t)(b.c1 - b.c0 + 1);
  tovi_value *out = alloc_like(x, nr, nc);
  if (out && tovi_copy_rect(out, 0, 0, x, (int32_t)b.r0, (int32_t)b.c0, nr, nc)) {
    tovi_discard(out);
    return nullptr;
  }
  return out;
}

bool store_range(tovi_value *x, const tovi_value *s, const tovi_value *v) {
  if (!check_range_subscript(s)) return false;
  // v is read directly as one double, so it has to be a real 1 x 1 array. Whether x can be written
  // directly is decided by range_fast_index.
  if (v->eltype == TV_REAL && !tovi_is_view(v) && is_scalar(v)) {
    const int64_t at = range_fast_index(x, s);
    if (at >= 0) {
      tovi_reals(x)[at] = tovi_reals(v)[0];
      return true;
    }
  }
  if (vm_poll_step()) return false;
  Block b;
  if (!decode_range(s, x, &b)) return false;
  const int32_t nr = (int32_t)(b.r1 - b.r0 + 1), nc = (int32_t)(b.c1 - b.c0 + 1);
  // The shapes have to match exactly, and a scalar v is not spread over a larger block.
  if (v->rows != nr || v->cols != nc) return fail(3301);
  return !tovi_copy_rect(x, (int32_t)b.r0, (int32_t)b.c0, v, 0, 0, nr, nc);
}

// ---- the instruction forms ------------------------------------------------------------

// x from the frame slot named by the operand word.
tovi_value *slot_operand() {
  // The operand word is read only once vm_fits(2) has passed. vm_pc is left alone here; the
  // callers step over the word themselves.
  if (!vm_fits(2)) return nullptr;
  tovi_value *x = vm_frame_slot(vm_code[vm_pc + 1]);
  if (!x) return nullptr;
  if (tovi_is_function(x)) return fail(3102), nullptr;
  return x;
}

// Runs a store with v a private copy when v is x itself.
template <class F>
bool with_distinct_value(tovi_value *x, tovi_value *v, F store) {
  // Storing x into itself would read elements already overwritten. With x = (1, 2) and positions
  // {1, 0}, the first store makes x (1, 1) and the second then reads 1 in place of 2; from a copy
  // the result is (2, 1). The copy is freed whether or not the store succeeds.
  if (v != x) return store(v);
  tovi_value *c = tovi_dup(v);
  if (!c) return false;
  const bool ok = store(c);
  tovi_free_value(c);
  return ok;
}

// For the assign forms, whose target comes from the stack and not from a frame slot. Both tests
// come before any store, so a refused target is unchanged.
bool assign_target_ok(const tovi_value *x) {
  if (tovi_is_function(x)) return fail(3102);
  if (x->refs == 1) return fail(3011);
  return true;
}

}  // namespace

// The stack holds x, row subscript, column subscript, with the last on top. All three are replaced
// by the result only on success; after a failure they stay in place and vm_status tells why.
void op_index2() {
  tovi_value *x = vm_top[-2];
  if (tovi_is_function(x)) return (void)fail(3102);
  if (tovi_value *out = index2(x, vm_top[-1], vm_top[0])) vm_replace(3, out);
}

// The stack holds x below its one subscript, and the two give way to the result.
void op_index1() {
  tovi_value *x = vm_top[-1];
  if (tovi_is_function(x)) return (void)fail(3102);
  if (tovi_value *out = index1(x, vm_top[0])) vm_replace(2, out);
}

void op_index_range() {
  tovi_value *x = vm_top[-1];
  if (tovi_is_function(x)) return (void)fail(3102);
  if (tovi_value *out = index_range(x, vm_top[0])) vm_replace(2, out);
}

// The stack holds the value, then the two subscripts, while x comes from the frame. Without pop
// only the subscripts are dropped, so the value stays on top as the result of the assignment.
static void store_index2(bool pop) {
  tovi_value *x = slot_operand();
  if (!x) return;
  // Steps over the operand word. This has to follow slot_operand, which finds the word at vm_pc +
  // 1.
  ++vm_pc;
  tovi_value *v = vm_top[-2];
  if (!with_distinct_value(x, v, [&](tovi_value *w) { return store2(x, vm_top[-1], vm_top[0], w); }))
    return;
  vm_drop_n(pop ? 3 : 2);
}

// One subscript lies above the value, so one entry is dropped, or two when the value goes as well.
static void store_index1(bool pop) {
  tovi_value *x = slot_operand();
  if (!x) return;
  ++vm_pc;
  tovi_value *v = vm_top[-1];
  if (!with_distinct_value(x, v, [&](tovi_value *w) { return store1(x, vm_top[0], w); })) return;
  vm_drop_n(pop ? 2 : 1);
}

// Same stack layout and drop counts as store_index1, with the subscript read as a range.
static void store_index_range(bool pop) {
  tovi_value *x = slot_operand();
  if (!x) return;
  ++vm_pc;
  tovi_value *v = vm_top[-1];
  if (!with_distinct_value(x, v, [&](tovi_value *w) { return store_range(x, vm_top[0], w); })) return;
  vm_drop_n(pop ? 2 : 1);
}

void op_store_index2() { store_index2(false); }
void op_store_index2_pop() { store_index2(true); }
void op_store_index1() { store_index1(false); }
void op_store_index1_pop() { store_index1(true); }
void op_store_index_range() { store_index_range(false); }
void op_store_index_range_pop() { store_index_range(true); }

// Here the target itself is on the stack, between the value and the subscripts: v, x, i, j.
// Dropping three entries leaves v on top for an enclosing expression.
void op_assign_index2() {
  tovi_value *v = vm_top[-3], *x = vm_top[-2];
  if (!assign_target_ok(x)) return;
  if (!with_distinct_value(x, v, [&](tovi_value *w) { return store2(x, vm_top[-1], vm_top[0], w); }))
    return;
  vm_drop_n(3);
}

// The layout is v, x, i, so dropping two leaves the value.
void op_assign_index1() {
  tovi_value *v = vm_top[-2], *x = vm_top[-1];
  if (!assign_target_ok(x)) return;
  if (!with_distinct_value(x, v, [&](tovi_value *w) { return store1(x, vm_top[0], w); })) return;
  vm_drop_n(2);
}

void op_assign_index_range() {
  tovi_value *v = vm_top[-2], *x = vm_top[-1];
  if (!assign_target_ok(x)) return;
  if (!with_distinct_value(x, v, [&](tovi_value *w) { return store_range(x, vm_top[0], w); })) return;
  vm_drop_n(2);
}
