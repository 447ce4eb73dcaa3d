// The copy of a stored anova design to and from the matrix language: the
// head's numbers in a real row of 20, the dependent name, the design
// variables, their kinds and the term list as raw bytes in a string row of 4.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/objstore.h"
#include "engine/core/recordlist.h"
#include "engine/matrix/estimation.h"
#include "engine/multivar/anova.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vmregs.h"
#include "engine/core/cells.h"

namespace {

// Writes a loaded design into one real row and one string row, and rebuilds a design from such a
// pair. The two functions share the slot order of the real row, so a change in one needs the same
// change in the other. On the way back the two sizes are checked first because they dimension the
// new design, then the remaining numbers, then the string lengths, and only then are raw bytes
// copied. anova_termlist_walk checks the copied term list and turns its byte order where needed,
// and the design is stored only after it succeeds.
constexpr int REAL_N = 20, STR_N = 4;
constexpr double FORMAT_VERSION = 1;
// Byte order of the strings: 2 the writer's (little-endian), 1 the other.
constexpr double ORDER_SAME = 2, ORDER_SWAPPED = 1;

void swap2(unsigned char *p) { std::swap(p[0], p[1]); }
void swap4(unsigned char *p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

// The length is taken from the string itself and not from a terminator, so zero bytes inside the
// raw tables are kept.
std::string str_of(const tovi_value *v, int k) {
  const tovi_cstr *s = tovi_strs(v)[k];
  return std::string(s ? s->text : "", (size_t)tovi_cstr_len(s));
}

}  // namespace

// Succeeds only when exactly nterms records are followed by a zero length in the last four bytes
// of ts. Swapping is done in place, so a failure can leave the buffer half turned and the caller
// must discard it.
bool anova_termlist_walk(unsigned char *b, int32_t ts, int nterms, bool swap) {
  int32_t at = 0;
  for (int i = 0;; ++i) {
    if (at < 0 || at + 4 > ts) return false;
    if (swap) swap4(b + at);
    const int32_t len = get_i32(b + at);
    // An empty list therefore has ts equal to 4: just the closing zero.
    if (i == nterms) return len == 0 && at + 4 == ts;
    // A record must hold its fixed head and leave four bytes for the next length. Subtracting from
    // ts avoids an overflow that adding a huge len to at could cause.
    if (len < AT_VARS || len > ts - 4 - at) return false;
    unsigned char *t = b + at;
    // The level count must be in native order before term_L reads it for the size check.
    if (swap) {
      swap4(t + AT_LINK);
      swap2(t + AT_KEY);
      swap2(t + AT_L);
    }
    // The length must equal the fixed head, three bytes per variable and L level entries, worked
    // out in 64 bits so that a large L cannot wrap. This also keeps the swaps below inside the
    // record.
    const int n = term_n(t), L = term_L(t);
    if (n < 0 || n > ANOVA_TERM_MAXVARS || L < 0 ||
        (int64_t)AT_VARS + 3 * n + (int64_t)L * term_level_size(n) != len)
      return false;
    if (swap) {
      for (int v = 0; v < n; ++v) swap2(t + AT_VARS + 2 * v);
      // A level entry is a two-byte number, then six bytes per variable: two bytes and four bytes.
      // For variable 1 they start at offsets 8 and 10.
      for (int l = 0; l < L; ++l) {
        unsigned char *lv = term_level(t, l);
        swap2(lv);
        for (int v = 0; v < n; ++v) {
          swap2(lv + 2 + 6 * v);
          swap4(lv + 4 + 6 * v);
        }
      }
    }
    at += len;
  }
}

int anova_design_to_tovi(const void *payload, tovi_value *real, tovi_value *str) {
  if (!payload) return 459;
  const NamedObject *o = obj_head(const_cast<void *>(payload));
  const int32_t k = o->attr1, attr2 = o->attr2;
  AnovaDesign *d = anova_design_load(payload);
  if (!d) return 459;
  const AnovaHead &h = d->h;
  const auto *p = static_cast<const unsigned char *>(payload);
  const int32_t nv = get_i32(p), ts = get_i32(p + 4);
  int rc = 0;
  // The reader makes the same test, so a design that fails it is refused here too.
  if (k < 0 || k != h.ncols + h.constant) rc = 459;
  // A failed resize is recognised by the shape it leaves, and the code then comes from vm_status.
  if (!rc) {
    tovi_resize(real, TV_REAL, TV_ARRAY, 1, REAL_N);
    if (real->rows != 1 || real->cols != REAL_N) rc = vm_status;
  }
  if (!rc) {
    tovi_resize(str, TV_STRING, TV_ARRAY, 1, STR_N);
    if (str->rows != 1 || str->cols != STR_N) rc = vm_status;
  }
  if (!rc) {
    // Slots 3 and 17 are fillers that the reader does not look at.
    const double x[REAL_N] = {FORMAT_VERSION, (double)k, (double)attr2, sys_missing, ORDER_SAME,
                              (double)nv, (double)ts, h.centre, (double)h.depvar,
                              (double)h.nvars, (double)h.var_cap, (double)h.nterms,
                              (double)h.ncols, (double)h.constant, (double)h.dev,
                              (double)h.sstype, (double)h.unitweight, 0, (double)h.term_cap,
                              (double)h.work_dim};
    std::copy(x, x + REAL_N, tovi_reals(real));
    tovi_cstr **s = tovi_strs(str);
    const char *name = h.depname;
    // strnlen stops at the field's size, so a name that fills it without a terminator is not
    // overrun.
    rc = tovi_str_set(s, 0, name, (int32_t)strnlen(name, sizeof h.depname));
    if (!rc) rc = tovi_str_set(s, 1, reinterpret_cast<const char *>(d->varnum), 2 * nv);
    if (!rc) rc = tovi_str_set(s, 2, reinterpret_cast<const char *>(d->kind), nv);
    if (!rc) rc = tovi_str_set(s, 3, reinterpret_cast<const char *>(d->terms.data), ts);
    if (rc) rc = vm_status ? vm_status : rc;
  }
  anova_design_free(d);
  return rc;
}

int anova_design_from_tovi(const char *name, const tovi_value *real, const tovi_value *str) {
  if (tovi_count(real) != REAL_N || tovi_count(str) != STR_N || real->eltype != TV_REAL ||
      str->eltype != TV_STRING)
    return 459;
  const double *x = tovi_reals(real);
  // The range is tested before the cast, which keeps the cast defined; a NaN fails the comparisons
  // and 2.5 fails the last test.
  auto whole = [](double v, double lo, double hi) { return v >= lo && v <= hi && v == (int64_t)v; };
  if (!whole(x[5], 0, 32767) || !whole(x[6], 0, 1 << 30)) return 459;
  const int32_t nv = (int32_t)x[5], ts = (int32_t)x[6];
  // Builds the same two leading integers that a stored payload starts with, for anova_design_new
  // to size the design.
  unsigned char sizes[8];
  put_i32(sizes, nv);
  put_i32(sizes + 4, ts);
  AnovaDesign *d = anova_design_new(sizes);
  if (!d) return 950;
  int rc = 0;
  // A newer format gives 610 and an older one 459. The ranges checked below let the later casts to
  // the head's narrow fields keep their values.
  AnovaHead &h = d->h;
  if (x[0] > FORMAT_VERSION) rc = 610;
  else if (x[0] < FORMAT_VERSION) rc = 459;
  else if (x[4] != ORDER_SAME && x[4] != ORDER_SWAPPED) rc = 459;
  else if (!whole(x[1], 0, 1 << 30) || !whole(x[2], -(1 << 30), 1 << 30)) rc = 459;
  else if (strnlen(name, 34) >= 34) rc = 459;
  else if (!whole(x[8], 0, 32767) || !whole(x[9], 0, 32767) || !whole(x[11], 0, 32767) ||
           !whole(x[12], 0, 32767) || !whole(x[13], 0, 1) || !whole(x[14], 0, 1) ||
           !whole(x[15], 1, 2) || !whole(x[16], 0, 1) || !whole(x[10], 0, 1 << 30) ||
           !whole(x[18], 0, 1 << 30) || !whole(x[19], 0, 1 << 30))
    rc = 459;
  const std::string dep = rc ? "" : str_of(str, 0), vars = rc ? "" : str_of(str, 1),
                    kinds = rc ? "" : str_of(str, 2), terms = rc ? "" : str_of(str, 3);
  if (!rc) {
    h.centre = x[7];
    h.depvar = (int16_t)x[8];
    h.nvars = (int16_t)x[9];
    h.nterms = (int16_t)x[11];
    h.ncols = (int16_t)x[12];
    h.constant = (uint8_t)x[13];
    h.dev = (uint8_t)x[14];
    h.sstype = (uint8_t)x[15];
    h.unitweight = (uint8_t)x[16];
    h.work_dim = (int32_t)x[19];
    // The name must be shorter than its field to leave room for the terminator; the other strings
    // must have exactly the sizes the design was made for.
    if ((int32_t)x[1] != h.ncols + h.constant || h.nvars != nv) rc = 459;
    else if (dep.size() >= sizeof h.depname || vars.size() != 2 * (size_t)nv ||
             kinds.size() != (size_t)nv || terms.size() != (size_t)ts)
      rc = 459;
  }
  if (!rc) {
    memset(h.depname, 0, sizeof h.depname);
    memcpy(h.depname, dep.data(), dep.size());
    memcpy(d->varnum, vars.data(), vars.size());
    memcpy(d->kind, kinds.data(), kinds.size());
    memcpy(d->terms.data, terms.data(), terms.size());
    const bool swap = x[4] == ORDER_SWAPPED;
    // The kinds are single bytes and need no turning; the term list is turned by the walk.
    if (swap)
      for (int i = 0; i < nv; ++i) swap2(reinterpret_cast<unsigned char *>(d->varnum + i));
    if (!anova_termlist_walk(d->terms.data, ts, h.nterms, swap)) rc = 459;
  }
  if (!rc) {
    h.var_cap = (int32_t)x[10];
    h.term_cap = (int32_t)x[18];
    if (!anova_design_store_as(name, d, (int32_t)x[1], (int32_t)x[2])) rc = 950;
  }
  // Reached on success and on failure alike once the design exists.
  anova_design_free(d);
  return rc;
}
