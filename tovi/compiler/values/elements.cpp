// Element access of Tovi values: operand checks, missing values, the view
// readers and writers over the dataset, counted strings and pointer slots.
#include "tovi/compiler/values/elements.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/workpool.h"
#include "tovi/compiler/vm/vmerror.h"
#include "tovi/compiler/vm/vmregs.h"

// ---- checks ---------------------------------------------------------------------------

int tovi_conformable(int32_t r, int32_t c, const tovi_value *v) {
  // For a 3 x 4 result this accepts 3 x 4, 1 x 1, 3 x 1 and 1 x 4 operands.
  return (v->rows == r && v->cols == c) || (v->rows == 1 && v->cols == 1) ||
         (v->rows == r && v->cols == 1) || (v->rows == 1 && v->cols == c);
}

int64_t tovi_conform_index(int32_t r, int32_t c, int32_t i, int32_t j, const tovi_value *v) {
  // Relies on tovi_conformable having passed, since the last return takes the row vector case
  // unchecked. Element (2, 1) of a 3 x 4 result reads index 9 of a full operand, 0 of a scalar, 2
  // of a column and 1 of a row.
  if (v->rows == r && v->cols == c) return (int64_t)i * v->cols + j;
  if (v->rows == 1 && v->cols == 1) return 0;
  if (v->rows == r && v->cols == 1) return i;
  return j;
}

static int fail(int code) {
  // Records the code and yields -1, so a check can fail in one expression; tovi_vector_length
  // hands the same -1 back in place of a length.
  vm_status = code;
  return -1;
}

int tovi_require_matrix(const tovi_value *v) { return tovi_is_function(v) ? fail(3102) : 0; }
int tovi_require_array(const tovi_value *v) { return tovi_is_view(v) ? fail(3103) : 0; }

int tovi_same_shape(const tovi_value *a, const tovi_value *b) {
  return a->rows == b->rows && a->cols == b->cols ? 0 : fail(3200);
}

int32_t tovi_vector_length(const tovi_value *v) {
  if (v->rows != 1 && v->cols != 1) return fail(3200);
  return std::max(v->rows, v->cols);
}

int tovi_require_real(const tovi_value *v) { return v->eltype == TV_REAL ? 0 : fail(3253); }
int tovi_require_numeric(const tovi_value *v) {
  return v->eltype == TV_REAL || v->eltype == TV_COMPLEX ? 0 : fail(3251);
}
int tovi_require_string(const tovi_value *v) { return v->eltype == TV_STRING ? 0 : fail(3254); }
int tovi_require_scalar(const tovi_value *v) {
  return v->rows == 1 && v->cols == 1 ? 0 : fail(3204);
}
int tovi_require_scalar_or_empty(const tovi_value *v) {
  return (v->rows == 1 && v->cols == 1) || (v->rows == 0 && v->cols == 0) ? 0 : fail(3204);
}

// ---- missing values -------------------------------------------------------------------

int tovi_hasmissing(const tovi_value *v, bool empty_ok) {
  // Strings answer 1 without a look at their elements, which also keeps string views away from the
  // numeric reader below.
  if (v->eltype == TV_STRING) return 1;
  const int64_t n = tovi_count(v);
  if (n == 0) return empty_ok ? 0 : 1;
  if (tovi_is_view(v)) {
    // Missing values sort from sys_missing upwards, so >= catches the extended ones as well.
    for (int64_t k = 0; k < n; ++k)
      if (tovi_view_get_at(v, k) >= sys_missing) return 1;
    return 0;
  }
  if (v->eltype == TV_REAL || v->eltype == TV_COMPLEX) {
    const double *x = tovi_reals(v);
    for (int64_t k = 0; k < n; ++k)
      if (x[k] >= sys_missing) return 1;
    return 0;
  }
  if (v->eltype == TV_POINTER || v->eltype == TV_STRUCT) {
    tovi_value **s = tovi_slots(v);
    // A null slot is the missing value of pointers and structures.
    return std::find(s, s + n, nullptr) != s + n ? 1 : 0;
  }
  return 0;
}

int tovi_fill_missing(tovi_value *v) {
  // The comma keeps the vm_status set by fail but returns 1 in place of its -1.
  if (tovi_is_view(v)) return fail(3103), 1;
  const int64_t n = tovi_count(v);
  switch (v->eltype) {
    case TV_REAL: std::fill_n(tovi_reals(v), n, sys_missing); return 0;
    case TV_COMPLEX: std::fill_n(tovi_reals(v), 2 * n, sys_missing); return 0;
    // An empty string is stored as a null slot, so freeing the strings is the whole fill.
    case TV_STRING: tovi_str_free_all(v); return 0;
    case TV_POINTER:
    case TV_STRUCT:
      // Goes through tovi_ptr_set so that each old target loses the reference this slot held.
      for (int64_t k = 0; k < n; ++k) tovi_ptr_set(tovi_slots(v), k, nullptr);
      return 0;
    default: return fail(3999), 1;
  }
}

// ---- views ----------------------------------------------------------------------------

// The dataset cell behind element (i, j); false when it no longer exists.
static bool view_cell(const tovi_value *v, int32_t i, int32_t j, int *var, int *obs) {
  *var = tovi_view_var(v, j);
  *obs = tovi_view_obs(v, i);
  // Variable and observation numbers start at 1; 0 stands for one that is gone.
  return *var && *obs;
}

// One column run of storage type Type at cell offset off; rows whose
// observation no longer exists read as missing.
template <int Type>
static void column_run(const tovi_value *v, int type, size_t off, int32_t i0, int32_t n,
                       double *out, int64_t stride) {
  const int32_t *ix = static_cast<const int32_t *>(v->data);
  const int32_t *map = dataset.map, N = dataset.N;
  const unsigned char *base = dataset.base;
  const size_t width = (size_t)dataset.width;
  // Observation o is found through map, which gives its record's position in memory. A nonzero
  // Type is a compile-time constant, so cell_value can be specialised for it; 0 falls back to the
  // type passed at run time.
  const auto cell = [&](int64_t o) {
    return cell_value(base + (size_t)map[o - 1] * width + off, Type ? Type : type);
  };
  if (v->org != TV_VIEW1) {
    // Other views list one observation number per row, after the first cols entries of the data
    // block.
    const int32_t *obs = ix + v->cols + i0;
    for (int32_t t = 0; t < n; ++t, out += stride) {
      const int64_t o = obs[t];
      *out = o >= 1 && o <= N ? cell(o) : sys_missing;
    }
    return;
  }
  // A View1's observations are consecutive: the rows that exist are one
  // stretch [lo, hi) of the run.
  const int64_t first = (int64_t)ix[v->cols] + i0;
  // With N = 10, first = 8 and n = 5, lo is 0 and hi is 3: observations 8 to 10 are read and two
  // rows are missing. The 64-bit sums cannot overflow, and clamping hi from lo keeps the stretch
  // from turning negative when the run lies outside the data.
  const int32_t lo = (int32_t)std::clamp<int64_t>(1 - first, 0, n);
  const int32_t hi = (int32_t)std::clamp<int64_t>(N + 1 - first, lo, n);
  int32_t t = 0;
  for (; t < lo; ++t, out += stride) *out = sys_missing;
  for (; t < hi; ++t, out += stride) *out = cell(first + t);
  for (; t < n; ++t, out += stride) *out = sys_missing;
}

void tovi_view_column(const tovi_value *v, int32_t j, int32_t i0, int32_t n, double *out,
                      int64_t stride) {
  const int32_t var = tovi_view_var(v, j);
  // Must precede the table reads, which would otherwise use index -1.
  if (!var) {
    for (int32_t t = 0; t < n; ++t) out[t * stride] = sys_missing;
    return;
  }
  const int type = var_table.types[var - 1];
  const size_t off = (size_t)var_table.offsets[var - 1];
  switch (type) {
    case TYPE_DOUBLE: return column_run<TYPE_DOUBLE>(v, type, off, i0, n, out, stride);
    case TYPE_FLOAT: return column_run<TYPE_FLOAT>(v, type, off, i0, n, out, stride);
    case TYPE_LONG: return column_run<TYPE_LONG>(v, type, off, i0, n, out, stride);
    case TYPE_INT: return column_run<TYPE_INT>(v, type, off, i0, n, out, stride);
    case TYPE_BYTE: return column_run<TYPE_BYTE>(v, type, off, i0, n, out, stride);
    default: return column_run<0>(v, type, off, i0, n, out, stride);
  }
}

// Columns j0 .. j0 + m - 1 (m <= 16) of rows i0 .. i0 + n - 1 of a View1
// into out (row stride c) a record at a time, when every one is a double
// variable: the cells of a row lie in one record, which is then read once
// for all of them.  False, with nothing read, for any other columns.
static bool double_records(const tovi_value *v, int32_t j0, int32_t m, int32_t i0, int32_t n,
                           double *out, int32_t c) {
  size_t off[16];
  // The whole block of columns is checked before out is touched, so after false the caller can
  // read it column by column.
  for (int32_t j = 0; j < m; ++j) {
    const int32_t var = tovi_view_var(v, j0 + j);
    if (!var || var_table.types[var - 1] != TYPE_DOUBLE) return false;
    off[j] = (size_t)var_table.offsets[var - 1];
  }
  const int32_t *ix = static_cast<const int32_t *>(v->data);
  const int32_t *map = dataset.map, N = dataset.N;
  const unsigned char *base = dataset.base;
  const size_t width = (size_t)dataset.width;
  const int64_t first = (int64_t)ix[c] + i0;
  const int32_t lo = (int32_t)std::clamp<int64_t>(1 - first, 0, n);
  const int32_t hi = (int32_t)std::clamp<int64_t>(N + 1 - first, lo, n);
  for (int32_t t = 0; t < n; ++t, out += c) {
    if (t < lo || t >= hi) {
      std::fill_n(out + j0, m, sys_missing);
      continue;
    }
    // The bytes are copied unconverted, which is why double_records insists on double variables.
    const unsigned char *rec = base + (size_t)map[first + t - 1] * width;
    for (int32_t j = 0; j < m; ++j) memcpy(out + j0 + j, rec + off[j], 8);
  }
  return true;
}

void tovi_view_rows(const tovi_value *v, int32_t i0, int32_t n, double *out) {
  const int32_t c = v->cols;
  // Blocks of 16 match the size of off in double_records. With 20 columns the blocks are 0 to 15
  // and 16 to 19, and a block with another storage type falls back without slowing the other.
  for (int32_t j0 = 0; j0 < c; j0 += 16) {
    const int32_t m = std::min(c - j0, 16);
    if (c > 1 && v->org == TV_VIEW1 && double_records(v, j0, m, i0, n, out, c)) continue;
    for (int32_t j = j0; j < j0 + m; ++j) tovi_view_column(v, j, i0, n, out + j, c);
  }
}

// Rows of a piece, and the cells below which a copy stays in one pass.
constexpr int64_t VIEW_PIECE_CELLS = 1 << 17, VIEW_POOL_CELLS = 1 << 19;

void tovi_view_rows_copy(const tovi_value *v, int32_t i0, int32_t n, double *out) {
  const int64_t c = v->cols;
  // Also catches a view without columns, which would divide by zero below.
  if (pool_threads() <= 1 || (int64_t)n * c < VIEW_POOL_CELLS) return tovi_view_rows(v, i0, n, out);
  // Aims at 131072 cells a piece but at least 64 rows: 4 columns give 32768 rows, 4096 columns
  // would give 32 and get 64. Pieces write separate row ranges of out, so they need no locking.
  pool_for_whole(n, std::max<int64_t>(VIEW_PIECE_CELLS / c, 64), [&](int64_t, int64_t b, int64_t e) {
    tovi_view_rows(v, i0 + (int32_t)b, (int32_t)(e - b), out + b * c);
    return 0;
  });
}

void tovi_view_put(const tovi_value *v, int32_t i, int32_t j, double x) {
  int var, obs;
  // A write to a cell that no longer exists is dropped silently.
  if (view_cell(v, i, j, &var, &obs)) data_putnum(var, obs, x);
}

void tovi_view_put_at(const tovi_value *v, int64_t k, double x) {
  // Elements are numbered by rows: with 3 columns, k = 7 is row 2, column 1. The view must have at
  // least one column.
  tovi_view_put(v, (int32_t)(k / v->cols), (int32_t)(k % v->cols), x);
}

static char shared_empty[1] = "";

const char *tovi_sview_get(const tovi_value *v, int32_t i, int32_t j, char *buf) {
  int var, obs;
  // Here buf stays untouched, so callers must use the returned pointer and not assume the text is
  // in buf.
  if (!view_cell(v, i, j, &var, &obs)) return shared_empty;
  return data_getstr(var, obs, buf);
}

const char *tovi_sview_get_at(const tovi_value *v, int64_t k, char *buf) {
  return tovi_sview_get(v, (int32_t)(k / v->cols), (int32_t)(k % v->cols), buf);
}

void tovi_sview_put(const tovi_value *v, int32_t i, int32_t j, const char *text) {
  int var, obs;
  // Text for a variable that is not of a fixed-length string type is ignored.
  if (view_cell(v, i, j, &var, &obs) && var_table.types[var - 1] <= TYPE_STR_MAX)
    data_putstrz(var, obs, text);
}

tovi_cstr *tovi_sview_get_counted_ij(const tovi_value *v, int32_t i, int32_t j, tovi_cstr *cstr) {
  char buf[TOVI_SVIEW_BUF];
  const char *text = tovi_sview_get(v, i, j, buf);
  const size_t len = strlen(text);
  // n counts the terminator, so "abc" gives 4, while an empty string gives 0. The caller's block
  // must have room for the text and its terminator.
  cstr->n = len ? (int32_t)len + 1 : 0;
  memcpy(cstr->text, text, len + 1);
  return cstr;
}

tovi_cstr *tovi_sview_get_counted(const tovi_value *v, int64_t k, tovi_cstr *cstr) {
  return tovi_sview_get_counted_ij(v, (int32_t)(k / v->cols), (int32_t)(k % v->cols), cstr);
}

// ---- strings --------------------------------------------------------------------------

static tovi_cstr *cstr_new(int32_t len) {
  // Four bytes of count, the text and a terminator make len + 5; the limit keeps that sum within
  // int32_t.
  if (len < 0 || len > INT32_MAX - 5) return nullptr;
  auto *s = static_cast<tovi_cstr *>(mem_alloc((uint32_t)len + 5));
  if (s) s->n = len + 1;
  return s;
}

static int str_nomem(tovi_cstr **slots, int64_t k) {
  // After a failed allocation the slot is empty: the old string is freed as well, not kept.
  if (slots[k]) mem_free(slots[k]);
  slots[k] = nullptr;
  tovi_error_msg(3900, "unable to allocate string");
  return 1;
}

int tovi_str_alloc(tovi_cstr **slots, int64_t k, int32_t len) {
  tovi_cstr *old = slots[k];
  if (len == 0) {
    if (old) mem_free(old);
    slots[k] = nullptr;
    return 0;
  }
  // A block of the right length is kept with its old text. A new one gets its count but no text or
  // terminator, which are left to the caller.
  if (old && old->n == len + 1) return 0;
  tovi_cstr *s = cstr_new(len);
  if (!s) return str_nomem(slots, k);
  if (old) mem_free(old);
  slots[k] = s;
  return 0;
}

int tovi_str_set(tovi_cstr **slots, int64_t k, const char *text, int32_t len) {
  tovi_cstr *old = slots[k];
  if (!text || len <= 0) {
    if (old) mem_free(old);
    slots[k] = nullptr;
    return 0;
  }
  // The text may be the slot's own: a block of the right length is
  // rewritten in place, any other is freed only after the copy.
  if (old && old->n == len + 1) {
    memmove(old->text, text, (size_t)len);
    old->text[len] = 0;
    return 0;
  }
  tovi_cstr *s = cstr_new(len);
  if (!s) return str_nomem(slots, k);
  memcpy(s->text, text, (size_t)len);
  s->text[len] = 0;
  slots[k] = s;
  if (old) mem_free(old);
  return 0;
}

tovi_cstr *tovi_str_detach(tovi_cstr **slots, int64_t k) {
  // Ownership passes to the caller, who has to free the block; the slot now reads as empty.
  tovi_cstr *s = slots[k];
  slots[k] = nullptr;
  return s;
}

void tovi_str_free_all(tovi_value *v) {
  if (v->eltype != TV_STRING || v->org != TV_ARRAY || !v->data) return;
  tovi_cstr **s = tovi_strs(v);
  const int64_t n = tovi_count(v);
  for (int64_t k = 0; k < n; ++k)
    if (s[k]) {
      mem_free(s[k]);
      // Cleared slots make a second call harmless, and the value stays usable as a matrix of empty
      // strings.
      s[k] = nullptr;
    }
}

int tovi_str_compare(const tovi_cstr *a, const tovi_cstr *b) {
  const int32_t la = tovi_cstr_len(a), lb = tovi_cstr_len(b);
  // Empty strings can be null slots, so they are settled before any text is read.
  if (la == 0 || lb == 0) return la == lb ? 0 : la == 0 ? -1 : 1;
  // Compares bytes, not letters of a locale. "ab" and "abc" agree over two bytes, and the shorter
  // then sorts first, giving -1.
  const int c = memcmp(a->text, b->text, (size_t)std::min(la, lb));
  if (c != 0) return c > 0 ? 1 : -1;
  return la == lb ? 0 : la < lb ? -1 : 1;
}

const char *tovi_str_element(const tovi_value *v, int32_t i, int32_t j, char *buf, int32_t *len) {
  if (tovi_is_view(v)) {
    const char *text = tovi_sview_get(v, i, j, buf);
    *len = (int32_t)strlen(text);
    return text;
  }
  // The text is not copied: the pointer leads into the slot's own block and lasts until that
  // string is replaced or freed.
  const tovi_cstr *c = tovi_strs(v)[(int64_t)i * v->cols + j];
  *len = tovi_cstr_len(c);
  return c ? c->text : "";
}

// ---- pointer slots --------------------------------------------------------------------

void tovi_ptr_set(tovi_value **slots, int64_t k, tovi_value *target) {
  // The new target is counted before the old one is released. If both are the same object, or the
  // old one holds the last reference to the new, releasing first could free the target being
  // stored.
  if (target) ++target->refs;
  tovi_value *old = slots[k];
  slots[k] = target;
  if (old) tovi_unref(old);
}

void tovi_null_slots(tovi_value *v) {
  const int64_t n = tovi_count(v);
  // Overwrites the slots without releasing anything, so it suits a fresh block; references already
  // held there would never be given back.
  if (n > 0) memset(v->data, 0, (size_t)n * sizeof(void *));
}
