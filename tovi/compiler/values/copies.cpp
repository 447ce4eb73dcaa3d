// Rectangle copies between Tovi values.  Arrays are copied by row
// segments; views are read and written one element at a time.
#include "tovi/compiler/values/copies.h"

#include <cstring>

#include "engine/core/cells.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/vm/vmregs.h"

// Copies a rows x cols block from (sr, sc) of src to (dr, dc) of dst, counting from 0; callers
// must make sure that it fits. tovi_copy_rect chooses a routine by the two element types, and the
// routines can also be called directly when the types are known. A true result means failure, and
// this helper also leaves the code in vm_status. Complex arrays hold all real parts first and the
// imaginary parts tovi_count cells later. Pointer and struct copies also keep reference counts
// right.
static bool fail(int code) {
  vm_status = code;
  return true;
}

// Cells lie row by row: with 4 columns, (2, 1) is cell 9. The row is widened first because 50,000
// x 50,000 cells would overflow 32 bits.
static int64_t at(const tovi_value *v, int32_t i, int32_t j) { return (int64_t)i * v->cols + j; }

bool tovi_copy_rect(TOVI_RECT_ARGS) {
  // Real widens to complex and a struct may go into a pointer slot, but not the other way round.
  // Other mixed pairs give 3250, and an unknown target type gives 3999.
  switch (dst->eltype) {
    case TV_REAL:
      if (src->eltype == TV_REAL) return tovi_copy_real_rect(dst, dr, dc, src, sr, sc, rows, cols);
      return fail(3250);
    case TV_COMPLEX: return tovi_copy_to_complex_rect(dst, dr, dc, src, sr, sc, rows, cols);
    case TV_STRING:
      if (src->eltype == TV_STRING)
        return tovi_copy_string_rect(dst, dr, dc, src, sr, sc, rows, cols);
      return fail(3250);
    case TV_POINTER:
      if (src->eltype == TV_POINTER || src->eltype == TV_STRUCT)
        return tovi_copy_pointer_rect(dst, dr, dc, src, sr, sc, rows, cols);
      return fail(3250);
    case TV_STRUCT:
      if (src->eltype == TV_STRUCT)
        return tovi_copy_struct_rect(dst, dr, dc, src, sr, sc, rows, cols);
      return fail(3250);
    default: return fail(3999);
  }
}

bool tovi_copy_to_complex_rect(TOVI_RECT_ARGS) {
  if (src->eltype == TV_COMPLEX) return tovi_copy_complex_rect(dst, dr, dc, src, sr, sc, rows, cols);
  if (src->eltype == TV_REAL) return tovi_real_to_complex_rect(dst, dr, dc, src, sr, sc, rows, cols);
  return fail(3250);
}

// The real elements of the rectangle into plane 0 of dst (its first
// rows x cols doubles), from an array by rows or a view by elements.
static void real_plane(TOVI_RECT_ARGS) {
  // Whole rows of a real view into whole rows of an array: read a column
  // run at a time, many rows in pieces on the pool.
  if (tovi_is_view(src) && !tovi_is_view(dst) && src->eltype == TV_REAL && sc == 0 && dc == 0 &&
      cols == src->cols && cols == dst->cols) {
    tovi_view_rows_copy(src, sr, rows, tovi_reals(dst) + at(dst, dr, 0));
    return;
  }
  for (int32_t i = 0; i < rows; ++i) {
    if (!tovi_is_view(src) && !tovi_is_view(dst)) {
      if (cols > 0)
        memcpy(tovi_reals(dst) + at(dst, dr + i, dc), tovi_reals(src) + at(src, sr + i, sc),
               (size_t)cols * sizeof(double));
      continue;
    }
    // Reached when at least one side is a view, whose cells are only available through the get and
    // put calls.
    for (int32_t j = 0; j < cols; ++j) {
      const double x = tovi_is_view(src) ? tovi_view_get(src, sr + i, sc + j)
                                         : tovi_reals(src)[at(src, sr + i, sc + j)];
      if (tovi_is_view(dst)) tovi_view_put(dst, dr + i, dc + j, x);
      else tovi_reals(dst)[at(dst, dr + i, dc + j)] = x;
    }
  }
}

bool tovi_copy_real_rect(TOVI_RECT_ARGS) {
  real_plane(dst, dr, dc, src, sr, sc, rows, cols);
  return false;
}

bool tovi_copy_complex_rect(TOVI_RECT_ARGS) {
  // The two arrays may differ in size, so each needs its own offset to the imaginary plane: 6 for
  // a 2 x 3 array, 20 for a 4 x 5 one.
  const int64_t dn = tovi_count(dst), sn = tovi_count(src);
  for (int32_t i = 0; i < rows && cols > 0; ++i)
    for (int plane = 0; plane < 2; ++plane)
      memcpy(tovi_reals(dst) + plane * dn + at(dst, dr + i, dc),
             tovi_reals(src) + plane * sn + at(src, sr + i, sc), (size_t)cols * sizeof(double));
  return false;
}

bool tovi_real_to_complex_rect(TOVI_RECT_ARGS) {
  real_plane(dst, dr, dc, src, sr, sc, rows, cols);
  const int64_t dn = tovi_count(dst);
  double *x = tovi_reals(dst);
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < cols; ++j) {
      const int64_t k = at(dst, dr + i, dc + j);
      // A missing value, which is any number from sys_missing up, goes into both planes; 3.5
      // becomes 3.5 and 0. Reading back the plane just written makes this work for views and
      // arrays alike.
      x[dn + k] = x[k] >= sys_missing ? x[k] : 0.0;
    }
  return false;
}

bool tovi_copy_string_rect(TOVI_RECT_ARGS) {
  char buf[TOVI_SVIEW_BUF];
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < cols; ++j) {
      // text may point into buf, so each string has to be stored before the next one is read. A
      // null slot of an array counts as the empty string.
      const char *text;
      int32_t len;
      if (tovi_is_view(src)) {
        text = tovi_sview_get(src, sr + i, sc + j, buf);
        len = (int32_t)strlen(text);
      } else {
        const tovi_cstr *s = tovi_strs(src)[at(src, sr + i, sc + j)];
        text = s ? s->text : "";
        len = tovi_cstr_len(s);
      }
      if (tovi_is_view(dst)) tovi_sview_put(dst, dr + i, dc + j, text);
      else if (tovi_str_set(tovi_strs(dst), at(dst, dr + i, dc + j), text, len)) return true;
    }
  return false;
}

bool tovi_copy_pointer_rect(TOVI_RECT_ARGS) {
  for (int32_t i = 0; i < rows && cols > 0; ++i) {
    tovi_value **s = tovi_slots(src) + at(src, sr + i, sc);
    tovi_value **d = tovi_slots(dst) + at(dst, dr + i, dc);
    // The new targets gain first, so that a segment copied onto itself
    // never drops a target to zero.
    for (int32_t j = 0; j < cols; ++j)
      if (s[j]) ++s[j]->refs;
    // The slot gets its new target before the old one is released. Copying a slot onto itself
    // takes a count of 1 to 2 and back to 1, so the target survives.
    for (int32_t j = 0; j < cols; ++j) {
      tovi_value *old = d[j];
      d[j] = s[j];
      if (old) tovi_unref(old);
    }
  }
  return false;
}

bool tovi_copy_struct_rect(TOVI_RECT_ARGS) {
  // Each instance is copied member by member, so dst shares no member values with src. A failure
  // stops at once and leaves the elements already copied.
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < cols; ++j)
      if (tovi_copy_struct_elem(tovi_slots(dst) + at(dst, dr + i, dc + j),
                                tovi_slots(src)[at(src, sr + i, sc + j)]))
        return true;
  return false;
}

bool tovi_copy_struct_elem(tovi_value **slot, const tovi_value *instance) {
  // An empty source empties the slot, which is cleared before the release so that it never refers
  // to a freed block.
  if (!instance) {
    if (tovi_value *old = *slot) {
      *slot = nullptr;
      tovi_unref(old);
    }
    return false;
  }
  // The same instance already: clearing its members first would lose the
  // very values to be copied.
  if (*slot == instance) return false;
  const int32_t m = instance->rows;
  tovi_value *block = *slot;
  // An empty slot gets a new block and counts as its one reference. A block of the right shape is
  // reused, and any other is resized to m x 1.
  if (!block) {
    if (!(block = tovi_alloc("", TV_POINTER, m, 1))) return true;
    ++block->refs;
    *slot = block;
  } else if (block->rows == m && block->cols == 1 && block->eltype == TV_POINTER) {
    // Old members must go first, because the loop below skips null members and would otherwise
    // leave the old ones in their slots.
    for (int32_t k = 0; k < m; ++k) tovi_ptr_set(tovi_slots(block), k, nullptr);
  } else {
    tovi_resize(block, TV_POINTER, TV_ARRAY, m, 1);
    if (!block->data) return true;
  }
  for (int32_t k = 0; k < m; ++k) {
    tovi_value *member = tovi_slots(instance)[k];
    if (!member) continue;
    tovi_value *copy = tovi_alloc("", member->eltype, member->rows, member->cols);
    if (!copy) return true;
    // The copy is hung into the block before it is filled, so that it already has an owner if
    // tovi_assign fails.
    tovi_ptr_set(tovi_slots(block), k, copy);
    if (tovi_assign(copy, member, false)) return true;
  }
  return false;
}

bool tovi_imag_of_rect(TOVI_RECT_ARGS) {
  const int64_t sn = tovi_count(src);
  const double *s = tovi_reals(src);
  double *d = tovi_reals(dst);
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < cols; ++j) {
      const int64_t ks = at(src, sr + i, sc + j);
      // A missing real part makes the result missing; otherwise the value comes from the imaginary
      // plane. So (2, 5) gives 5.
      d[at(dst, dr + i, dc + j)] = s[ks] >= sys_missing ? s[ks] : s[sn + ks];
    }
  return false;
}

// Fills in the imaginary parts of dst from a real src; the real parts must already be in place.
bool tovi_complex_of_rect(TOVI_RECT_ARGS) {
  const int64_t dn = tovi_count(dst);
  double *d = tovi_reals(dst);
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < cols; ++j) {
      const int64_t k = at(dst, dr + i, dc + j);
      d[dn + k] = tovi_is_view(src) ? tovi_view_get(src, sr + i, sc + j)
                                    : tovi_reals(src)[at(src, sr + i, sc + j)];
      // A complex number is missing in both parts or in neither. If both parts are missing, the
      // code in the real part wins.
      if (d[k] >= sys_missing) d[dn + k] = d[k];
      else if (d[dn + k] >= sys_missing) d[k] = d[dn + k];
    }
  return false;
}

// Moves the first rows x cols cells as plain bytes, in storage order from the start of both
// values. No reference count changes, and of a complex value this covers just one plane when the
// count matches its shape.
void tovi_copy_data(tovi_value *dst, const tovi_value *src, int32_t rows, int32_t cols) {
  const int64_t n = (int64_t)rows * cols;
  if (n > 0) memcpy(dst->data, src->data, (size_t)n * sizeof(double));
}
