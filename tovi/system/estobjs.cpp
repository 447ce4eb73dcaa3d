// Saved estimation objects, their stripes and e() matrices copied out into
// a portable pair of row vectors (reals R, strings S) and built back from
// them.  Records are read and written field by field at fixed widths, and
// every count and size read from R is checked against S before any copy.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/datamem.h"
#include "engine/core/objstore.h"
#include "engine/core/text.h"
#include "engine/estim/mlcontrol.h"
#include "engine/estim/mlogit.h"
#include "engine/estim/mlrules.h"
#include "engine/estim/ordered.h"
#include "engine/estim/regsummary.h"
#include "engine/interp/results.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/designs.h"
#include "engine/multivar/factor.h"
#include "engine/tables/tobit.h"
#include "tovi/numeric/frame.h"
#include "tovi/system/estobjs.h"
#include "w/console.h"

namespace {

// The kind is part of an object's identity in the store, so the same name can exist once under
// each of these three. The built-ins at the end differ mainly in which kind they look up and
// create.
constexpr int USB_TYPE = EST_POSTED_OBJTYPE;
constexpr int STRIPE_TYPE = EST_STRIPE_OBJTYPE;
constexpr int EMAT_TYPE = RES_EMAT;
constexpr int32_t DIM_MAX = 32767;  // the matrix header keeps its sizes in 16 bits
// Longest text stripe_put accepts for one element; 97 bytes are refused with 459, not cut.
constexpr int STRIPE_TEXT_LIMIT = 96;

// The return code of a get or put that has finished its work: 1 when a Break is waiting, else 0.
// The vectors or the object are complete by then, so a 1 does not mean that nothing was done.
int pending() { return break_pending ? 1 : 0; }

// ---- reading R and S -----------------------------------------------------------

int64_t ncols(const tovi_value *v) { return tovi_count(v); }
const double *rv(const tovi_value *r) { return tovi_reals(r); }

// An integer field's value from R: truncated toward zero; false for a
// missing or non-finite value, or one no 64-bit integer holds.
bool whole(double x, int64_t *out) {
  // Written as a negated comparison so that NaN fails too. The bound lies just below 2^63, about
  // 9.223e18, which keeps the cast defined; -3.7 gives -3.
  if (!(std::fabs(x) < 9.2e18)) return false;
  *out = (int64_t)x;
  return true;
}

// Element k of S up to its first zero byte.
std::string_view text_of(const tovi_value *s, int64_t k) {
  // A null element reads as empty text. The view points into the element itself, so it must not
  // outlive a change to S.
  const tovi_cstr *c = tovi_strs(s)[k];
  if (!c) return {};
  const int32_t n = tovi_cstr_len(c);
  return {c->text, strnlen(c->text, (size_t)n)};
}
// The whole element, zero bytes included.
std::string_view bytes_of(const tovi_value *s, int64_t k) {
  const tovi_cstr *c = tovi_strs(s)[k];
  return c ? std::string_view(c->text, (size_t)tovi_cstr_len(c)) : std::string_view();
}

// The version check of a put: 0, 610 for a later format, 459 for none.
int version(const tovi_value *r) {
  // Truncation comes before the comparison: 1.9 passes as format 1, 0.5 gives 459 and 2 gives 610.
  // A missing value fails the first test and counts as a later format. R needs at least one
  // element here, which the put built-ins ensure by refusing fewer than four.
  const double v = rv(r)[0];
  if (!(v < 9.2e18)) return 610;
  const int64_t k = (int64_t)v;
  return k > 1 ? 610 : k < 1 ? 459 : 0;
}

// ---- filling R and S ---------------------------------------------------------

// R and S resized to the vector form's shape; false with the status set.
bool shape(tovi_value *r, int64_t n, tovi_value *s, int64_t m) {
  // Dimensions are 32-bit, so the lengths are tested before the casts below could shorten them.
  if (n > INT32_MAX || m > INT32_MAX) {
    vm_status = 3900;
    return false;
  }
  tovi_resize(r, TV_REAL, TV_ARRAY, 1, (int32_t)n);
  if (vm_status) return false;
  tovi_resize(s, TV_STRING, TV_ARRAY, 1, (int32_t)m);
  return vm_status == 0;
}
// The four leading slots that every form shares: format 1, the object's two attributes, and either
// the payload size or a missing value. The second attribute is the subtype, and put_any picks its
// routine from that slot.
void head(tovi_value *r, const NamedObject *o, double r3) {
  double *x = tovi_reals(r);
  x[0] = 1;
  x[1] = o->attr1;
  x[2] = o->attr2;
  x[3] = r3;
}
// The bytes of a text field before its first zero byte; "" when the field
// has none within width.
bool set_field_text(tovi_value *s, int64_t k, const unsigned char *field, size_t width) {
  // A field holding "mpg" and then zeros has its zero at offset 3, so three bytes are copied. The
  // search stops at width, so an unterminated field never leads into the next one.
  const void *z = memchr(field, 0, width);
  const int32_t len = z ? (int32_t)(static_cast<const unsigned char *>(z) - field) : 0;
  return tovi_str_set(tovi_strs(s), k, reinterpret_cast<const char *>(field), len) == 0;
}
// A text into a field of width bytes: at most max characters and a zero
// byte, the rest of the field zero.
void put_field_text(unsigned char *field, size_t width, size_t max, std::string_view t) {
  // Clearing the whole field first supplies both the terminator and the padding. That relies on
  // max being less than width, as in the 32 characters kept of a 33-byte name.
  memset(field, 0, width);
  if (!t.empty()) memcpy(field, t.data(), std::min(t.size(), max));
}

template <class T>
T rd(const unsigned char *p) {
  // Copying bytes avoids any demand on alignment, which matters because the offsets come from
  // tables and packed entries, not from typed pointers.
  T v;
  memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void wr(unsigned char *p, T v) {
  memcpy(p, &v, sizeof v);
}

// ---- fixed records (subtypes 2 to 8) -------------------------------------------

// One slot of a record's vector form, in vector-form order: a field of the
// record (double, int32, byte or text at off) or a slot the record does
// not keep (0 or "" on get, ignored on put).
enum : uint8_t { F_D, F_I, F_B, F_T, F_NR, F_NS };
// Numeric kinds need just an offset; the three text sizes stay 0 for them. Offsets are 16 bits
// wide, so a described field must start within the first 65536 bytes of its record.
struct field {
  uint8_t kind;
  uint16_t off = 0;
  uint8_t width = 0;   // text: the field's bytes
  uint8_t getmax = 0;  // text: bytes get looks in for the zero byte
  uint8_t putmax = 0;  // text: characters a put keeps
};
// One table drives both directions: record_get and record_put walk f in the same order, so what
// one writes the other reads back. The size is used when building; a get asks for no more than
// reach() finds.
struct record {
  const field *f;
  int n;
  uint32_t size;  // the payload of a rebuilt record
  bool zero_rc;   // returns 0, not the pending Break code
};

// An ordinary text field: a get searches all of it for the zero byte, and a put keeps one
// character less than the width, so 33 bytes hold 32 characters.
constexpr field T(size_t off, int width) {
  return {F_T, (uint16_t)off, (uint8_t)width, (uint8_t)width, (uint8_t)(width - 1)};
}
// Each macro turns a member and an index into a byte offset, with steps of 8 for doubles and 4 for
// integers: wclass element 3 lies 24 bytes past wclass.
#define D(s, m, i) field{F_D, (uint16_t)(offsetof(s, m) + 8 * (i))}
#define I(s, m, i) field{F_I, (uint16_t)(offsetof(s, m) + 4 * (i))}
#define B(s, m) field{F_B, (uint16_t)offsetof(s, m)}
constexpr field NR{F_NR}, NS{F_NS};

// The order of entries is the saved format, so moving or dropping one, even an NR slot, makes
// existing vectors unreadable. This table has 27 numeric slots and 2 text slots, which gives an R
// of 31 with the leading four, and an S of 2.
constexpr field regress_f[] = {
    D(RegressSummary, sum_y, 0), D(RegressSummary, yy, 0), D(RegressSummary, rss, 0),
    D(RegressSummary, tss, 0), D(RegressSummary, mss, 0), D(RegressSummary, mse, 0),
    D(RegressSummary, r2, 0), D(RegressSummary, r2_a, 0), D(RegressSummary, F, 0),
    D(RegressSummary, N, 0), NR, NR, NR, NR,
    I(RegressSummary, df_r, 0), I(RegressSummary, df_t, 0), I(RegressSummary, k_nz, 0),
    I(RegressSummary, df_m, 0), I(RegressSummary, stepwise, 0),
    T(offsetof(RegressSummary, depvar), 33), T(offsetof(RegressSummary, depvar_ops), 20),
    B(RegressSummary, has_constant), B(RegressSummary, hascons), B(RegressSummary, weighted),
    B(RegressSummary, centred), NR, NR, NR, NR};

// Numbers and texts advance separately, so crit_given, listed after the texts, still follows state
// directly in R. The NS slot keeps the second element of S in place: a get leaves it empty and a
// put skips it.
constexpr field probit_f[] = {
    D(MlControl, crit, 0), D(MlControl, ll_0, 0), D(MlControl, tol, 0), D(MlControl, ltol, 0),
    D(MlControl, ybar, 0), D(MlControl, ysd, 0), D(MlControl, n_pos, 0), D(MlControl, n_neg, 0),
    D(MlControl, wclass, 0), D(MlControl, wclass, 1), D(MlControl, wclass, 2),
    D(MlControl, wclass, 3), D(MlControl, wdet, 0), D(MlControl, wdet, 1),
    I(MlControl, nclass, 0), I(MlControl, nclass, 1), I(MlControl, nclass, 2),
    I(MlControl, nclass, 3), I(MlControl, ndet, 0), I(MlControl, ndet, 1), I(MlControl, nobs, 0),
    I(MlControl, offset_var, 0), I(MlControl, n_cov, 0), I(MlControl, k, 0),
    I(MlControl, k_eq, 0), I(MlControl, n_cut, 0), I(MlControl, iterate, 0),
    I(MlControl, iter, 0), I(MlControl, model_kind, 0),
    B(MlControl, cons), B(MlControl, collinear), B(MlControl, trace), B(MlControl, weighted),
    B(MlControl, nonfreq), B(MlControl, tol_given), B(MlControl, ltol_given),
    B(MlControl, show_log), B(MlControl, stop_at_zero), B(MlControl, state),
    // The record keeps the dependent variable with its operators in one field.
    T(offsetof(MlControl, depvar), 53), NS, T(offsetof(MlControl, failvar), 33),
    T(offsetof(MlControl, crit_name), 32), B(MlControl, crit_given)};

constexpr field mlogit_f[] = {I(MlogitData, ncat, 0)};

// Described by raw offsets. The text runs from byte 11 to the end of the header, but a get looks
// for its zero byte in the first 54 bytes, and a put keeps 32 characters and clears the rest.
constexpr field gamma_f[] = {field{F_I, 0}, field{F_I, 4}, field{F_B, 8}, field{F_B, 9},
                             field{F_B, 10},
                             field{F_T, 11, POSTED_HEADER_SIZE - 11, 54, 32}};

constexpr field tobit_f[] = {D(CensorLimits, ul, 0),    D(CensorLimits, ll, 0),
                             D(CensorLimits, count, 0), D(CensorLimits, count, 1),
                             D(CensorLimits, count, 2), I(CensorLimits, censvar, 0),
                             B(CensorLimits, ul_given), B(CensorLimits, ll_given)};

// The index sequence expands into 100 double fields at offsets 0, 8, 16 and so on up to 792,
// followed by the category count. With the leading four slots, R has 105 elements.
template <size_t... K>
constexpr std::array<field, 101> ordered_fields(std::index_sequence<K...>) {
  return {field{F_D, (uint16_t)(8 * K)}..., I(OrderedData, ncat, 0)};
}
constexpr auto ordered_f = ordered_fields(std::make_index_sequence<100>{});

// The 28 numeric slots give an R of 32. The closing NS makes S one element long although no text
// is kept, and a put insists on that length.
constexpr field factor_f[] = {
    D(FactorResults, mineigen, 0), D(FactorResults, best_crit, 0), D(FactorResults, ll_0, 0),
    D(FactorResults, ltol, 0), I(FactorResults, n_vars, 0), I(FactorResults, n_factors, 0),
    I(FactorResults, n_rotate, 0), I(FactorResults, method, 0), I(FactorResults, reserved, 0),
    I(FactorResults, n_scores, 0), I(FactorResults, eval_count, 0),
    I(FactorResults, citerate, 0), I(FactorResults, protect, 0), I(FactorResults, rotation, 0),
    I(FactorResults, bartlett, 0), I(FactorResults, use_rotated, 0),
    B(FactorResults, covariance), B(FactorResults, aweights), B(FactorResults, format),
    B(FactorResults, demean), B(FactorResults, means), B(FactorResults, heywood),
    B(FactorResults, factors_not_given), B(FactorResults, co_inverted), B(FactorResults, rotated),
    B(FactorResults, gen_vars), B(FactorResults, trace), B(FactorResults, horst), NS};
#undef D
#undef I
#undef B

// N is deduced from the array, so the entry count follows the table when a field is added. The
// Break code is switched off for records built this way.
template <size_t N>
constexpr record rec(const field (&f)[N], uint32_t size) {
  return {f, (int)N, size, true};
}
// Position is meaning here: the first entry serves subtype 2 and the last subtype 8, as record_of
// subtracts 2. A new entry in the middle would shift the ones after it.
const record records[] = {
    rec(regress_f, sizeof(RegressSummary)),
    rec(probit_f, sizeof(MlControl)),
    rec(mlogit_f, sizeof(MlogitData)),
    rec(gamma_f, POSTED_HEADER_SIZE),
    rec(tobit_f, sizeof(CensorLimits)),
    {ordered_f.data(), (int)ordered_f.size(), sizeof(OrderedData), true},
    rec(factor_f, sizeof(FactorResults)),
};
// There is no range check, so callers must pass 2 to 8; get_any and put_any test that before they
// come here.
const record &record_of(int subtype) { return records[subtype - 2]; }

void counts(const record &rc, int64_t *nr, int64_t *ns) {
  *nr = 4;
  *ns = 0;
  // Starting from the four leading slots, text and NS entries count toward S and the other kinds,
  // NR included, toward R.
  for (int i = 0; i < rc.n; ++i) ++*(rc.f[i].kind == F_T || rc.f[i].kind == F_NS ? ns : nr);
}
// The bytes of the record the vector form reaches.
uint32_t reach(const record &rc) {
  // The furthest end over the fields kept, using the full width of a text. It can be less than the
  // structure's size, so a record without its trailing padding is still readable.
  uint32_t end = 0;
  for (int i = 0; i < rc.n; ++i) {
    const field &f = rc.f[i];
    const uint32_t w = f.kind == F_D ? 8 : f.kind == F_I ? 4 : f.kind == F_B ? 1 : f.width;
    if (f.kind != F_NR && f.kind != F_NS) end = std::max(end, (uint32_t)f.off + w);
  }
  return end;
}

int record_get(int subtype, void *obj, tovi_value *r, tovi_value *s) {
  const record &rc = record_of(subtype);
  const NamedObject *o = obj_head(obj);
  // Refuses a short object before R and S are resized or a field is read; every offset used below
  // lies inside reach().
  if (o->size < reach(rc)) return 459;
  int64_t nr, ns;
  counts(rc, &nr, &ns);
  if (!shape(r, nr, s, ns)) return -1;
  head(r, o, sys_missing);
  const auto *p = static_cast<const unsigned char *>(obj);
  double *x = tovi_reals(r) + 4;
  int64_t k = 0;
  for (int i = 0; i < rc.n; ++i) {
    const field &f = rc.f[i];
    switch (f.kind) {
      case F_D: *x++ = rd<double>(p + f.off); break;
      case F_I: *x++ = rd<int32_t>(p + f.off); break;
      case F_B: *x++ = p[f.off]; break;
      case F_NR: *x++ = 0; break;
      // Nothing is stored for an absent text; k still moves, so the texts after it land in their
      // own elements.
      case F_NS: ++k; break;
      default:
        if (!set_field_text(s, k++, p + f.off, f.getmax)) return -1;
    }
  }
  return rc.zero_rc ? 0 : pending();
}

int record_put(int subtype, const char *name, const tovi_value *r, const tovi_value *s) {
  const record &rc = record_of(subtype);
  int64_t nr, ns;
  counts(rc, &nr, &ns);
  // The lengths must match exactly, because the loop below advances x and k through R and S
  // without further bounds checks.
  if (ncols(r) != nr || ncols(s) != ns) return 459;
  if (int v = version(r)) return v;
  int64_t a1, a2;
  const double *x = rv(r);
  if (!whole(x[1], &a1) || !whole(x[2], &a2)) return 459;
  // The record is assembled in a zeroed buffer and stored once complete. Bytes no field covers are
  // therefore zero, and a bad value found halfway leaves no object behind.
  std::string buf(rc.size, '\0');
  auto *p = reinterpret_cast<unsigned char *>(buf.data());
  x += 4;
  int64_t k = 0;
  for (int i = 0; i < rc.n; ++i) {
    const field &f = rc.f[i];
    int64_t w = 0;
    if ((f.kind == F_I || f.kind == F_B) && !whole(*x, &w)) return 459;
    switch (f.kind) {
      case F_D: wr(p + f.off, *x++); break;
      // The value wraps to 32 bits instead of being refused: 4294967295 is stored as -1. A byte
      // field likewise keeps the low eight bits, so 256 becomes 0.
      case F_I: wr(p + f.off, (int32_t)(uint32_t)w), ++x; break;
      case F_B: p[f.off] = (unsigned char)w, ++x; break;
      case F_NR: ++x; break;
      case F_NS: ++k; break;
      default: put_field_text(p + f.off, f.width, f.putmax, text_of(s, k++));
    }
  }
  if (!obj_create_copy(name, USB_TYPE, (int32_t)a1, (int32_t)a2, p, rc.size)) return 950;
  return rc.zero_rc ? 0 : pending();
}

// ---- matrices (subtype 1) ------------------------------------------------------

// The number of stored values of a matrix of that kind and shape; -1 for a
// kind there is none of.
int64_t stored_values(int64_t kind, int64_t count, int64_t rows, int64_t cols) {
  // Numbers taken up in R, not bytes in memory. A dense 2 x 3 matrix has 6, a packed 3 x 3 one has
  // (3 + 1) * 3 / 2 = 6, and a sparse one has a row, a column and a value per entry.
  if (kind == MAT_DENSE) return rows * cols;
  if (kind == MAT_SYMMETRIC) return (cols + 1) * rows / 2;
  if (kind == MAT_SPARSE) return 3 * count;
  return -1;
}

int matrix_get(void *obj, tovi_value *r, tovi_value *s) {
  const NamedObject *o = obj_head(obj);
  if (o->size < (uint32_t)MAT_HDR) return 459;
  const auto *p = static_cast<const unsigned char *>(obj);
  // The header holds the entry count in four bytes and then the two sizes in two bytes each; the
  // kind is not in it but in the object's first attribute.
  const int64_t kind = o->attr1, count = rd<int32_t>(p), rows = rd<int16_t>(p + 4),
                cols = rd<int16_t>(p + 6);
  const int64_t q = stored_values(kind, count, rows, cols);
  if (q < 0 || rows < 0 || cols < 0 || count < 0) return 459;
  // A sparse entry takes less memory than the three doubles it becomes in R, so its bytes are
  // worked out separately. The sum is then held against the object's size before anything is
  // copied.
  const int64_t bytes = kind == MAT_SPARSE ? count * MAT_SPARSE_ENTRY : q * 8;
  if (MAT_HDR + bytes > (int64_t)o->size) return 459;
  if (!shape(r, 8 + q, s, 0)) return -1;
  head(r, o, sys_missing);
  double *x = tovi_reals(r);
  x[4] = (double)kind;
  x[5] = (double)count;
  x[6] = (double)rows;
  x[7] = (double)cols;
  x += 8;
  const unsigned char *e = p + MAT_HDR;
  if (kind == MAT_SPARSE) {
    // In memory the value comes first and its row and column follow at bytes 8 and 10; R lists
    // row, column, value.
    for (int64_t i = 0; i < count; ++i, e += MAT_SPARSE_ENTRY) {
      *x++ = rd<int16_t>(e + 8);
      *x++ = rd<int16_t>(e + 10);
      *x++ = rd<double>(e);
    }
  } else if (q) {
    // Dense and packed elements have the same layout in R as in memory, so one copy serves both.
    memcpy(x, e, (size_t)q * 8);
  }
  return pending();
}

int matrix_put(const char *name, const tovi_value *r, const tovi_value *s) {
  const int64_t n = ncols(r);
  // Eight slots come before the elements, so that is the least length, that of a matrix storing
  // nothing.
  if (n <= 7 || ncols(s) != 0) return 459;
  if (int v = version(r)) return v;
  const double *x = rv(r);
  int64_t a1, a2, kind, count, rows, cols;
  // The first attribute is checked but not used for the new object, whose kind comes from the
  // fifth slot.
  if (!whole(x[1], &a1) || !whole(x[2], &a2) || a1 < 0 || a2 < 0) return 459;
  if (!is_missing(x[3])) return 459;
  if (!whole(x[4], &kind) || !whole(x[5], &count) || !whole(x[6], &rows) || !whole(x[7], &cols))
    return 459;
  if (kind < MAT_DENSE || kind > MAT_SPARSE) return 459;
  // The header holds sizes in 16 bits; a packed matrix is square; a sparse
  // one stores no more entries than it has cells.
  if (rows < 0 || rows > DIM_MAX || cols < 0 || cols > DIM_MAX) return 459;
  if (kind == MAT_SYMMETRIC && rows != cols) return 459;
  if (kind == MAT_SPARSE && (count < 0 || count > rows * cols)) return 459;
  const int64_t q = stored_values(kind, count, rows, cols);
  // With the sizes bounded above, q cannot overflow 64 bits, and this equality ties it to the real
  // length of R. The copies and loops below rely on that.
  if (8 + q != n) return 459;
  x += 8;
  if (kind != MAT_SPARSE) {
    MatrixView view;
    // The caller must have set mat_cur_type to the kind of object wanted; get and put of e()
    // matrices and of the other kind share this routine.
    if (!mat_create(&view, name, (int)kind, (int32_t)rows, (int32_t)cols)) return 950;
    if (q) memcpy(view.el, x, (size_t)q * 8);
    return pending();
  }
  // All indices are checked before the object is created, so a bad one leaves nothing in the
  // store. They count from 0: a matrix of 3 rows accepts 0, 1 and 2.
  for (int64_t i = 0; i < count; ++i) {
    int64_t er, ec;
    if (!whole(x[3 * i], &er) || !whole(x[3 * i + 1], &ec) || er < 0 || er >= rows || ec < 0 ||
        ec >= cols)
      return 459;
  }
  const uint32_t bytes = (uint32_t)(MAT_HDR + count * MAT_SPARSE_ENTRY);
  auto *p = static_cast<unsigned char *>(obj_create_attr(name, mat_cur_type, MAT_SPARSE, 1, bytes));
  if (!p) return 950;
  wr(p, (int32_t)count);
  wr(p + 4, (int16_t)rows);
  wr(p + 6, (int16_t)cols);
  unsigned char *e = p + MAT_HDR;
  // The casts need no test here, as the pass above showed each row and column to be whole and
  // below a size of at most 32767.
  for (int64_t i = 0; i < count; ++i, e += MAT_SPARSE_ENTRY) {
    wr(e, x[3 * i + 2]);
    wr(e + 8, (int16_t)x[3 * i]);
    wr(e + 10, (int16_t)x[3 * i + 1]);
  }
  return pending();
}

// ---- names, raw bytes, int16 arrays, doubles, one integer -----------------------

constexpr int NAME_SLOT = 33;

int names_get(void *obj, tovi_value *r, tovi_value *s) {
  const NamedObject *o = obj_head(obj);
  const int64_t k = o->attr1;
  // The first attribute is the number of names. The product is formed in 64 bits, so a huge count
  // cannot wrap round and pass.
  if (k < 0 || k * NAME_SLOT > (int64_t)o->size) return 459;
  if (!shape(r, 4, s, k)) return -1;
  head(r, o, sys_missing);
  const auto *p = static_cast<const unsigned char *>(obj);
  for (int64_t i = 0; i < k; ++i)
    if (!set_field_text(s, i, p + i * NAME_SLOT, NAME_SLOT)) return -1;
  return pending();
}

int names_put(const char *name, const tovi_value *r, const tovi_value *s) {
  if (ncols(r) != 4) return 459;
  if (int v = version(r)) return v;
  const double *x = rv(r);
  int64_t k, a2;
  if (!whole(x[1], &k) || !whole(x[2], &a2) || k != ncols(s)) return 459;
  // A name over 32 bytes is refused, not shortened, and all are looked at before the object
  // exists. Only the part before a zero byte counts, the same part that is stored later.
  for (int64_t i = 0; i < k; ++i)
    if (text_of(s, i).size() > NAME_SLOT - 1) return 459;
  if (k * NAME_SLOT > UINT32_MAX) return 950;
  auto *p = static_cast<unsigned char *>(
      obj_create_attr(name, USB_TYPE, (int32_t)k, (int32_t)a2, (uint32_t)(k * NAME_SLOT)));
  if (!p) return 950;
  for (int64_t i = 0; i < k; ++i) put_field_text(p + i * NAME_SLOT, NAME_SLOT, NAME_SLOT - 1, text_of(s, i));
  return pending();
}

int raw_get(void *obj, tovi_value *r, tovi_value *s) {
  const NamedObject *o = obj_head(obj);
  // Two failures share this line: a payload too long for a string element returns 459, and a
  // failed resize returns -1 because its status is already set.
  if (o->size > INT32_MAX - 1 || !shape(r, 4, s, 1)) return o->size > INT32_MAX - 1 ? 459 : -1;
  head(r, o, o->size);
  if (tovi_str_set(tovi_strs(s), 0, static_cast<const char *>(obj), (int32_t)o->size)) return -1;
  return pending();
}

int raw_put(const char *name, const tovi_value *r, const tovi_value *s) {
  if (ncols(r) != 4 || ncols(s) != 1) return 459;
  if (int v = version(r)) return v;
  const double *x = rv(r);
  const std::string_view b = bytes_of(s, 0);
  int64_t a1, a2, size;
  // The length is stated three times, as first attribute, as fourth slot and as the string itself,
  // and the three must agree. The string is measured with its zero bytes, since the payload may
  // contain them.
  if (!whole(x[1], &a1) || !whole(x[2], &a2) || !whole(x[3], &size) || a1 != (int64_t)b.size() ||
      size != a1)
    return 459;
  // An empty element may have a null data pointer, so a literal stands in for it.
  if (!obj_create_copy(name, USB_TYPE, (int32_t)a1, (int32_t)a2, b.empty() ? "" : b.data(),
                       (uint32_t)b.size()))
    return 950;
  return pending();
}

int int16_get(void *obj, tovi_value *r, tovi_value *s) {
  const NamedObject *o = obj_head(obj);
  // The first attribute counts bytes here, not values: 6 bytes are 3 integers and give an R of 7.
  if (o->attr1 < 0 || (uint32_t)o->attr1 != o->size || o->size % 2) return 459;
  const int64_t k = o->size / 2;
  if (!shape(r, 4 + k, s, 0)) return -1;
  head(r, o, o->size);
  const auto *p = static_cast<const unsigned char *>(obj);
  double *x = tovi_reals(r) + 4;
  for (int64_t i = 0; i < k; ++i) x[i] = rd<int16_t>(p + 2 * i);
  return pending();
}

int int16_put(const char *name, const tovi_value *r, const tovi_value *s) {
  const int64_t n = ncols(r);
  if (n <= 3 || ncols(s) != 0) return 459;
  if (int v = version(r)) return v;
  const double *x = rv(r);
  int64_t a1, a2, size;
  // The declared size must be even and match the elements present: with n = 7 it has to be 6.
  if (!whole(x[1], &a1) || !whole(x[2], &a2) || !whole(x[3], &size) || size != a1 || size % 2 ||
      size < 0 || size / 2 != n - 4)
    return 459;
  std::string buf((size_t)size, '\0');
  for (int64_t i = 0; i < size / 2; ++i) {
    int64_t w;
    if (!whole(x[4 + i], &w)) return 459;
    // Values outside 16 bits wrap: 65535 is stored as -1.
    wr(reinterpret_cast<unsigned char *>(buf.data()) + 2 * i, (int16_t)(uint16_t)w);
  }
  if (!obj_create_copy(name, USB_TYPE, (int32_t)a1, (int32_t)a2, buf.data(), (uint32_t)size))
    return 950;
  return pending();
}

// Room for 15 doubles. The object has this size however many are in use; the first attribute tells
// how many are.
constexpr int DOUBLES_BYTES = 120;

int doubles_get(void *obj, tovi_value *r, tovi_value *s) {
  const NamedObject *o = obj_head(obj);
  const int64_t k = o->attr1;
  if (o->size != DOUBLES_BYTES || k < 0 || k > DOUBLES_BYTES / 8) return 459;
  if (!shape(r, 4 + k, s, 0)) return -1;
  head(r, o, DOUBLES_BYTES);
  // Just the k doubles in use go to R, so whatever the remaining slots hold is not carried over.
  if (k) memcpy(tovi_reals(r) + 4, obj, (size_t)k * 8);
  return pending();
}

int doubles_put(const char *name, const tovi_value *r, const tovi_value *s) {
  const int64_t n = ncols(r);
  if (n <= 3 || ncols(s) != 0) return 459;
  if (int v = version(r)) return v;
  const double *x = rv(r);
  int64_t k, a2, size;
  if (!whole(x[1], &k) || !whole(x[2], &a2) || !whole(x[3], &size) || size != DOUBLES_BYTES ||
      k < 0 || 8 * k > DOUBLES_BYTES || n != k + 4)
    return 459;
  // Starts as zeros, so slots beyond k are zero in the new object, which is stored at its full 120
  // bytes.
  double rec[DOUBLES_BYTES / 8] = {};
  if (k) memcpy(rec, x + 4, (size_t)k * 8);
  if (!obj_create_copy(name, USB_TYPE, (int32_t)k, (int32_t)a2, rec, DOUBLES_BYTES)) return 950;
  return pending();
}

int one_get(void *obj, tovi_value *r, tovi_value *s) {
  const NamedObject *o = obj_head(obj);
  if (o->attr1 != 1 || o->size != 4) return 459;
  if (!shape(r, 5, s, 0)) return -1;
  head(r, o, 4);
  tovi_reals(r)[4] = rd<int32_t>(static_cast<const unsigned char *>(obj));
  return pending();
}

int one_put(const char *name, const tovi_value *r, const tovi_value *s) {
  if (ncols(r) != 5 || ncols(s) != 0) return 459;
  if (int v = version(r)) return v;
  const double *x = rv(r);
  int64_t a1, a2, size, w;
  if (!whole(x[1], &a1) || !whole(x[2], &a2) || !whole(x[3], &size) || !whole(x[4], &w) ||
      a1 != 1 || size != 4)
    return 459;
  // Wraps to 32 bits, as the integer fields of the records do.
  const int32_t v32 = (int32_t)(uint32_t)w;
  if (!obj_create_copy(name, USB_TYPE, 1, (int32_t)a2, &v32, 4)) return 950;
  return pending();
}

// ---- stripes (subtype 15) --------------------------------------------------------

int stripe_get(void *obj, tovi_value *r, tovi_value *s) {
  const NamedObject *o = obj_head(obj);
  const int64_t k = o->attr1;
  if (k < 0 || k * (int64_t)sizeof(StripeElement) > (int64_t)o->size) return 459;
  if (!shape(r, 4, s, k)) return -1;
  head(r, o, sys_missing);
  const auto *e = static_cast<const StripeElement *>(obj);
  char buf[512];
  for (int64_t i = 0; i < k; ++i) {
    // Quoted only when the equation needs it to read back.
    const std::string_view eq(e[i].eq, strnlen(e[i].eq, sizeof e[i].eq));
    // An equation containing a space, quote, colon or macro quote would not read back if written
    // bare.
    const bool quoted = eq.find_first_of(" \":`'") != std::string_view::npos;
    if (stripe_names_text(e + i, 1, 2, false, quoted, sizeof buf, buf)) return 459;
    std::string_view t(buf);
    // S holds the text without its enclosing compound quotes, two bytes at each end: a 9-byte
    // quoted a b:x leaves the 5 bytes between them.
    if (t.size() >= 4 && t.substr(0, 2) == "`\"") t = t.substr(2, t.size() - 4);
    if (tovi_str_set(tovi_strs(s), i, t.data(), (int32_t)t.size())) return -1;
  }
  return pending();
}

int stripe_put(const char *name, const tovi_value *r, const tovi_value *s) {
  if (int v = version(r)) return v;
  const double *x = rv(r);
  int64_t k, a2;
  // A stripe has no numbers beyond the four leading slots. Those slots are read before the length
  // is compared, which is sound because callers have refused an R shorter than four.
  if (!whole(x[1], &k) || !whole(x[2], &a2) || k < 0 || a2 < 0 || !is_missing(x[3]) ||
      ncols(r) != 4 || ncols(s) != k)
    return 459;
  // Made under the stripe kind, not the one the other subtypes use. The names are parsed straight
  // into the new elements, so a bad one means deleting the object before returning 459.
  StripeElement *e = stripe_create(name, STRIPE_TYPE, (int32_t)k);
  if (!e) return 950;
  for (int64_t i = 0; i < k; ++i) {
    const std::string t(text_of(s, i));
    if (t.size() > STRIPE_TEXT_LIMIT || stripe_parse_name(t.c_str(), e + i, true, false)) {
      obj_delete(e);
      return 459;
    }
  }
  return pending();
}

// ---- rules (subtype 17) -------------------------------------------------------

constexpr int64_t RULE_BYTES = sizeof(MlRule);

int rules_get(void *obj, tovi_value *r, tovi_value *s) {
  const NamedObject *o = obj_head(obj);
  const int64_t k = o->attr1;
  // The size must be a whole number of rules and hold at least k of them; spare rules past k are
  // accepted and not copied.
  if (k < 0 || o->size % RULE_BYTES || (int64_t)o->size / RULE_BYTES < k) return 459;
  // Each rule gives four numbers and two texts, so two rules make an R of 12 and an S of 4.
  if (!shape(r, 4 + 4 * k, s, 2 * k)) return -1;
  head(r, o, sys_missing);
  const auto *p = static_cast<const unsigned char *>(obj);
  double *x = tovi_reals(r) + 4;
  for (int64_t i = 0; i < k; ++i, p += RULE_BYTES) {
    *x++ = rd<double>(p + offsetof(MlRule, value));
    *x++ = rd<int32_t>(p + offsetof(MlRule, nobs_dropped));
    *x++ = p[offsetof(MlRule, kind)];
    *x++ = p[offsetof(MlRule, flag)];
    if (!set_field_text(s, 2 * i, p + offsetof(MlRule, name), sizeof(MlRule::name)) ||
        !set_field_text(s, 2 * i + 1, p + offsetof(MlRule, op), sizeof(MlRule::op)))
      return -1;
  }
  return pending();
}

int rules_put(const char *name, const tovi_value *r, const tovi_value *s) {
  if (int v = version(r)) return v;
  const double *x = rv(r);
  int64_t k, a2;
  // The upper limit on k is the engine's variable limit; it is tested before the lengths and
  // before k enters the allocation size.
  if (!whole(x[1], &k) || !whole(x[2], &a2) || k < 0 || k > maxvar || !is_missing(x[3]) ||
      ncols(r) != 4 + 4 * k || ncols(s) != 2 * k)
    return 459;
  for (int64_t i = 0; i < k; ++i) {
    int64_t w;
    // Starts at 1 because the first number of a rule is a plain double that may be missing; the
    // other three become integers and must convert.
    for (int j = 1; j < 4; ++j)
      if (!whole(x[4 + 4 * i + j], &w)) return 459;
    if (text_of(s, 2 * i).size() > sizeof(MlRule::name) - 1 ||
        text_of(s, 2 * i + 1).size() > sizeof(MlRule::op) - 1)
      return 459;
  }
  auto *p = static_cast<unsigned char *>(
      obj_create_attr(name, USB_TYPE, (int32_t)k, (int32_t)a2, (uint32_t)(k * RULE_BYTES)));
  if (!p) return 950;
  // Clears the padding between members too, so the object's bytes depend on nothing but R and S.
  memset(p, 0, (size_t)(k * RULE_BYTES));
  for (int64_t i = 0; i < k; ++i, p += RULE_BYTES) {
    const double *e = x + 4 + 4 * i;
    wr(p + offsetof(MlRule, value), e[0]);
    wr(p + offsetof(MlRule, nobs_dropped), (int32_t)(uint32_t)(int64_t)e[1]);
    p[offsetof(MlRule, kind)] = (unsigned char)(int64_t)e[2];
    p[offsetof(MlRule, flag)] = (unsigned char)(int64_t)e[3];
    put_field_text(p + offsetof(MlRule, name), sizeof(MlRule::name), sizeof(MlRule::name) - 1,
                   text_of(s, 2 * i));
    put_field_text(p + offsetof(MlRule, op), sizeof(MlRule::op), sizeof(MlRule::op) - 1,
                   text_of(s, 2 * i + 1));
  }
  return pending();
}

// ---- dispatch ------------------------------------------------------------------

// The get of an object by its subtype; -1 when a status ended it.
int get_any(void *obj, tovi_value *r, tovi_value *s) {
  // The second attribute alone decides how the payload is read; each routine then checks the size
  // before trusting that choice.
  const int sub = obj_head(obj)->attr2;
  switch (sub) {
    case 1: mat_cur_type = USB_TYPE; return matrix_get(obj, r, s);
    case 9: return names_get(obj, r, s);
    case 10: return raw_get(obj, r, s);
    case 11: return int16_get(obj, r, s);
    case 12: return doubles_get(obj, r, s);
    case 13: return one_get(obj, r, s);
    case 14: {
      const int rc = anova_design_to_tovi(obj, r, s);
      // The design code can fail by status or by return code. A status becomes -1, which keeps
      // finish() from pushing a result over it.
      return vm_status ? -1 : rc ? rc : pending();
    }
    case 15: return stripe_get(obj, r, s);
    case 16: {
      const int rc = manova_design_export(obj, r, s);
      return vm_status ? -1 : rc ? rc : pending();
    }
    case 17: return rules_get(obj, r, s);
    default: return sub >= 2 && sub <= 8 ? record_get(sub, obj, r, s) : 459;
  }
}

int put_any(const char *name, const tovi_value *r, const tovi_value *s) {
  int64_t sub;
  // The subtype is taken from the third slot and truncated, so 2.5 selects 2. Each put routine
  // does its own check of the format number.
  if (!whole(rv(r)[2], &sub)) return 459;
  switch (sub) {
    case 1: mat_cur_type = USB_TYPE; return matrix_put(name, r, s);
    case 9: return names_put(name, r, s);
    case 10: return raw_put(name, r, s);
    case 11: return int16_put(name, r, s);
    case 12: return doubles_put(name, r, s);
    case 13: return one_put(name, r, s);
    case 14: {
      const int rc = anova_design_from_tovi(name, r, s);
      return rc ? rc : pending();
    }
    case 15: return stripe_put(name, r, s);
    case 16: {
      const int rc = manova_design_import(name, r, s);
      return rc ? rc : pending();
    }
    case 17: return rules_put(name, r, s);
    default: return sub >= 2 && sub <= 8 ? record_put((int)sub, name, r, s) : 459;
  }
}

// The name argument: a value, an array, 1 x 1, a string; its text up to a
// zero byte.  True with the status set.
bool name_arg(const tovi_value *v, std::string *out) {
  if (tovi_require_matrix(v) || tovi_require_array(v) || tovi_require_scalar(v) ||
      tovi_require_string(v))
    return true;
  *out = std::string(text_of(v, 0));
  return false;
}

// A name the store can hold: no object has a longer one.
bool storable(const std::string &name) { return name.size() <= OBJ_NAME_MAX; }

// The argument checks of a get and the emptied R and S; true with the
// status set.
bool get_args(std::string *name, tovi_value *r, tovi_value *s) {
  const tovi_value *n = tovi_arg(3, 0);
  if (name_arg(n, name) || tovi_require_matrix(r) || tovi_require_matrix(s)) return true;
  // Both are emptied before the object is looked up, so a get that returns 111 leaves them 1 x 0
  // instead of holding an earlier result.
  tovi_resize(r, TV_REAL, TV_ARRAY, 1, 0);
  if (vm_status) return true;
  tovi_resize(s, TV_STRING, TV_ARRAY, 1, 0);
  return vm_status != 0;
}

// The argument checks of a put; true with the status set.
bool put_args(std::string *name, const tovi_value *r, const tovi_value *s) {
  if (name_arg(tovi_arg(3, 0), name)) return true;
  if (tovi_require_matrix(r) || tovi_require_array(r)) return true;
  // R is checked in full before S is looked at, so when both are wrong the status describes R. The
  // comma expression sets the status and returns true.
  if (r->rows != 1) return vm_status = 3202, true;
  if (tovi_require_real(r) || tovi_require_matrix(s) || tovi_require_array(s)) return true;
  if (s->rows != 1) return vm_status = 3202, true;
  return tovi_require_string(s) != 0;
}

void finish(int rc) {
  // A negative code means a status is already set, and no result is pushed. Anything else, 0
  // included, becomes the built-in's real result.
  if (rc >= 0) (void)tovi_return_real(3, rc);
}

// The NAME of e(NAME); false when the text is not of that form.
bool ematrix_name(const std::string &text, std::string *out) {
  // Four characters is the least, a one-letter name: e(V) has size 4, and 4 - 3 = 1 character is
  // taken from position 2.
  if (text.size() < 4 || text.compare(0, 2, "e(") || text.back() != ')') return false;
  *out = text.substr(2, text.size() - 3);
  return true;
}

}  // namespace

void tovi_bi_nv_sys_getusb(int) {
  vm_builtin_name = "nv_sys_getusb()";
  tovi_value *r = tovi_arg(3, 1), *s = tovi_arg(3, 2);
  std::string name;
  if (get_args(&name, r, s)) return;
  // A name longer than the store can hold is not looked up; it counts as not found and gives 111.
  void *obj = storable(name) ? obj_find(name.c_str(), USB_TYPE, nullptr) : nullptr;
  finish(obj ? get_any(obj, r, s) : 111);
}

void tovi_bi_nv_sys_putusb(int) {
  vm_builtin_name = "nv_sys_putusb()";
  const tovi_value *r = tovi_arg(3, 1), *s = tovi_arg(3, 2);
  std::string name;
  if (put_args(&name, r, s)) return;
  // This comes first because the subtype test below and the put routines read the first four
  // elements of R without asking.
  if (ncols(r) <= 3 || !storable(name)) return finish(459);
  // A put never replaces: an existing object of the name gives 110 and stays untouched.
  if (obj_find(name.c_str(), USB_TYPE, nullptr)) return finish(110);
  // A stripe is made under its own kind, and 110 guards that kind too.
  if (rv(r)[2] == 15 && obj_find(name.c_str(), STRIPE_TYPE, nullptr)) return finish(110);
  finish(put_any(name.c_str(), r, s));
}

void tovi_bi_nv_sys_getusbstripe(int) {
  vm_builtin_name = "nv_sys_getusbstripe()";
  tovi_value *r = tovi_arg(3, 1), *s = tovi_arg(3, 2);
  std::string name;
  if (get_args(&name, r, s)) return;
  void *obj = storable(name) ? obj_find(name.c_str(), STRIPE_TYPE, nullptr) : nullptr;
  if (!obj) return finish(111);
  // Being of the stripe kind is not enough; the subtype must be 15 as well, or the elements would
  // be read with the wrong layout.
  finish(obj_head(obj)->attr2 == 15 ? stripe_get(obj, r, s) : 459);
}

void tovi_bi_nv_sys_putusbstripe(int) {
  vm_builtin_name = "nv_sys_putusbstripe()";
  const tovi_value *r = tovi_arg(3, 1), *s = tovi_arg(3, 2);
  std::string name;
  if (put_args(&name, r, s)) return;
  if (ncols(r) <= 3 || !storable(name)) return finish(459);
  if (obj_find(name.c_str(), STRIPE_TYPE, nullptr)) return finish(110);
  // Compared as a double, so the value must be exactly 15, while put_any would truncate 15.5 to
  // it.
  finish(rv(r)[2] == 15 ? stripe_put(name.c_str(), r, s) : 459);
}

void tovi_bi_nv_sys_getematrix(int) {
  vm_builtin_name = "nv_sys_getematrix()";
  tovi_value *r = tovi_arg(3, 1), *s = tovi_arg(3, 2);
  std::string text, name;
  if (get_args(&text, r, s)) return;
  void *obj = ematrix_name(text, &name) && storable(name)
                  ? obj_find(name.c_str(), EMAT_TYPE, nullptr)
                  : nullptr;
  if (!obj) return finish(111);
  if (obj_head(obj)->attr2 != 1) return finish(459);
  // The shared matrix routines take the kind from this global, so it is switched to e() matrices
  // before the call; nothing here restores it.
  mat_cur_type = EMAT_TYPE;
  finish(matrix_get(obj, r, s));
}

void tovi_bi_nv_sys_putematrix(int) {
  vm_builtin_name = "nv_sys_putematrix()";
  const tovi_value *r = tovi_arg(3, 1), *s = tovi_arg(3, 2);
  std::string text, name;
  if (put_args(&text, r, s)) return;
  if (ncols(r) <= 3) return finish(459);
  // A text not of the form e(NAME) gives 110 here, whereas the matching get answers 111 as for a
  // matrix that does not exist.
  if (!ematrix_name(text, &name)) return finish(110);
  if (!storable(name)) return finish(459);
  if (obj_find(name.c_str(), EMAT_TYPE, nullptr)) return finish(110);
  if (rv(r)[2] != 1) return finish(459);
  // Must precede matrix_put, which creates a sparse matrix under whatever kind this holds.
  mat_cur_type = EMAT_TYPE;
  finish(matrix_put(name.c_str(), r, s));
}
