// The manova design record: making, loading, saving and freeing it, its
// packed term list, the term sets of its tests, the labels of its
// coefficients, and its copy to and from the matrix language's values.
#include "engine/multivar/designs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/variables.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/anova.h"
#include "engine/multivar/anovatermset.h"
#include "engine/session/settings.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/compiler/values/tovivalue.h"
#include "tovi/compiler/vm/vmregs.h"

namespace {

// Offsets of the payload and of the head image inside it.
constexpr int PAY_P = 0, PAY_Q = 4, PAY_L = 8, PAY_HEAD = 12;
// After the three counts and the head image come five packed arrays: varnum (2p bytes), kind (p),
// the term list (L), depvars (2q) and means (8q). With p = 3, L = 100 and q = 2 the means start 9
// + 100 + 4 = 113 bytes past this offset. payload_write, manova_design_load and the size in
// save_as must change together.
constexpr int PAY_ARRAYS = PAY_HEAD + MANOVA_HEAD_IMAGE;
enum : int {
  H_Q = 8, H_DEPCAP = 12, H_P = 24, H_VARCAP = 28, H_TERMS = 32, H_LEVELS = 34, H_RANK = 36,
  H_N = 40, H_CONST = 48, H_DEV = 49, H_VERSION = 50, H_UNIT = 51, H_SPARE = 52, H_TERMCAP = 60,
  H_WORKDIM = 64
};
// The last field takes four bytes at 64 and the image ends at 72, so the final four bytes stay
// zero.
static_assert(H_WORKDIM + 8 == MANOVA_HEAD_IMAGE);

// N lies at 12 + 40 = 52 in the payload, which is no multiple of 8, so doubles go through memcpy
// and not through a cast pointer.
void put_f64(unsigned char *p, double v) { memcpy(p, &v, 8); }
double get_f64(const unsigned char *p) {
  double v;
  memcpy(&v, p, 8);
  return v;
}

void head_write(const ManovaDesign *d, unsigned char *h) {
  memset(h, 0, MANOVA_HEAD_IMAGE);  // the pointer slots stay zero
  put_i16(h + H_Q, d->q);
  put_i32(h + H_DEPCAP, d->dep_cap);
  put_i16(h + H_P, d->p);
  put_i32(h + H_VARCAP, d->var_cap);
  put_i16(h + H_TERMS, d->nterms);
  put_i16(h + H_LEVELS, d->nlevels);
  put_i16(h + H_RANK, d->rank);
  put_f64(h + H_N, d->N);
  h[H_CONST] = d->constant;
  h[H_DEV] = d->dev;
  h[H_VERSION] = d->version;
  h[H_UNIT] = d->unitweight;
  h[H_SPARE] = d->spare;
  put_i32(h + H_TERMCAP, d->terms.capacity);
  put_i32(h + H_WORKDIM, d->work_dim);
}

// The counts and flags of the head; the record keeps its own buffers.
void head_read(ManovaDesign *d, const unsigned char *h) {
  // The three stored capacities are passed over: make() sized the buffers, and a larger stored
  // figure in terms.capacity would let termlist_add_level write beyond its buffer.
  d->q = get_i16(h + H_Q);
  d->p = get_i16(h + H_P);
  d->nterms = get_i16(h + H_TERMS);
  d->nlevels = get_i16(h + H_LEVELS);
  d->rank = get_i16(h + H_RANK);
  d->N = get_f64(h + H_N);
  d->constant = h[H_CONST];
  d->dev = h[H_DEV];
  d->version = h[H_VERSION];
  d->unitweight = h[H_UNIT];
  d->spare = h[H_SPARE];
  d->work_dim = get_i32(h + H_WORKDIM);
}

// A count of zero still asks for one element, so a null result means that memory ran out and
// make() can test all its buffers alike.
template <class T> T *alloc_n(int32_t n) {
  return static_cast<T *>(mem_alloc((uint32_t)(sizeof(T) * (size_t)(n > 0 ? n : 1))));
}

void swap2(unsigned char *p) { std::swap(p[0], p[1]); }

// Returns null when an allocation fails, with nothing left behind. All five pointers are assigned
// before the test, so manova_design_free sees each as a buffer or null. q stays for the caller to
// fill; the list gets at least the four bytes of its end word.
ManovaDesign *make(int32_t p_cap, int32_t q_cap, int32_t l_cap) {
  auto *d = new (std::nothrow) ManovaDesign;
  if (!d) return nullptr;
  d->dep_cap = q_cap;
  d->var_cap = p_cap;
  d->means = alloc_n<double>(q_cap);
  d->depvars = alloc_n<int16_t>(q_cap);
  d->varnum = alloc_n<int16_t>(p_cap);
  d->kind = alloc_n<uint8_t>(p_cap);
  d->terms.capacity = std::max(l_cap, 4);
  d->terms.data = alloc_n<unsigned char>(d->terms.capacity);
  d->work_dim = matsize;
  if (!d->means || !d->depvars || !d->varnum || !d->kind || !d->terms.data) {
    manova_design_free(d);
    return nullptr;
  }
  termlist_reset(d);
  return d;
}

// Fills the object's payload (size known) from the record.
void payload_write(const ManovaDesign *d, unsigned char *p) {
  // L is the length in use, not the capacity, so a record made with a large working buffer is
  // stored compactly.
  const int32_t np = d->p, nq = d->q, L = termlist_size(d);
  put_i32(p + PAY_P, np);
  put_i32(p + PAY_Q, nq);
  put_i32(p + PAY_L, L);
  head_write(d, p + PAY_HEAD);
  unsigned char *a = p + PAY_ARRAYS;
  memcpy(a, d->varnum, 2 * (size_t)np);
  memcpy(a + 2 * np, d->kind, (size_t)np);
  memcpy(a + 3 * np, d->terms.data, (size_t)L);
  memcpy(a + 3 * np + L, d->depvars, 2 * (size_t)nq);
  memcpy(a + 3 * np + L + 2 * nq, d->means, 8 * (size_t)nq);
}

// The size is summed in 64 bits and refused above INT32_MAX, since the object store takes 32. Each
// design variable costs 2 + 1 bytes and each dependent variable 2 + 8: with p = 3, q = 2 and L =
// 100 that is 84 + 9 + 100 + 20 = 213. k becomes the object's attr1, which manova_design_export
// reads back. Null means nothing was stored.
void *save_as(const char *name, const ManovaDesign *d, int32_t k, int32_t attr2) {
  const int64_t size =
      PAY_ARRAYS + 3 * (int64_t)d->p + termlist_size(d) + 10 * (int64_t)d->q;
  if (size > INT32_MAX) return nullptr;
  auto *p = static_cast<unsigned char *>(
      obj_create_attr(name, EST_POSTED_OBJTYPE, k, attr2, (uint32_t)size));
  if (p) payload_write(d, p);
  return p;
}

// The stripe's element count is its attr1; an index beyond it falls back to the dataset. varnum
// counts from 1, and a number outside the variable table gives "?". buf must hold 48 bytes.
const char *var_name(const ManovaDesign *d, int i, const StripeElement *names, char *buf) {
  int32_t n = 0;
  if (names) n = obj_head(const_cast<StripeElement *>(names))->attr1;
  if (names && i < n) return stripe_name(names, i, buf);
  const int v = d->varnum[i];
  snprintf(buf, 48, "%s", v >= 1 && v <= var_table.count ? var_table.names[v - 1] : "?");
  return buf;
}

}  // namespace

// With matsize 400 the product is 35200 and is raised to 40000; with 800 it is 70400 and stands;
// from 47663 on the upper limit applies.
int32_t termlist_capacity() {
  const int64_t c = 88 * (int64_t)matsize;
  return (int32_t)std::clamp<int64_t>(c, 40000, 4194304);
}

// Without a payload the buffers are sized for the largest fit matsize allows. With one they get
// exactly its counts, but nothing is copied: the record comes back with an empty term list. L
// below 4 is refused because even an empty list has a four-byte end word.
ManovaDesign *manova_design_new(const void *payload) {
  if (!payload) return make(matsize, matsize, termlist_capacity());
  const auto *p = static_cast<const unsigned char *>(payload);
  const int32_t np = get_i32(p + PAY_P), nq = get_i32(p + PAY_Q), L = get_i32(p + PAY_L);
  if (np < 0 || nq < 0 || L < 4) return nullptr;
  return make(np, nq, L);
}

// A null payload means the posted "manova" object. The copy's term list has no spare room, so it
// is for reading: termlist_add_level on it fails with 146.
ManovaDesign *manova_design_load(const void *payload) {
  if (!payload) payload = obj_lookup("manova", EST_POSTED_OBJTYPE);
  if (!payload) return nullptr;
  ManovaDesign *d = manova_design_new(payload);
  if (!d) return nullptr;
  const auto *p = static_cast<const unsigned char *>(payload);
  const int32_t np = get_i32(p + PAY_P), nq = get_i32(p + PAY_Q), L = get_i32(p + PAY_L);
  // This has to follow manova_design_new, whose termlist_reset zeroes p, nterms, nlevels, rank and
  // N.
  head_read(d, p + PAY_HEAD);
  const unsigned char *a = p + PAY_ARRAYS;
  memcpy(d->varnum, a, 2 * (size_t)np);
  memcpy(d->kind, a + 2 * np, (size_t)np);
  memcpy(d->terms.data, a + 3 * np, (size_t)L);
  memcpy(d->depvars, a + 3 * np + L, 2 * (size_t)nq);
  memcpy(d->means, a + 3 * np + L + 2 * nq, 8 * (size_t)nq);
  d->cmdline = nullptr;
  return d;
}

// Null is accepted, which lets manovatest_cmd call this even when no record was loaded.
void manova_design_free(ManovaDesign *d) {
  if (!d) return;
  for (void *b : {(void *)d->means, (void *)d->depvars, (void *)d->varnum, (void *)d->kind,
                  (void *)d->terms.data})
    if (b) mem_free(b);
  if (d->cmdline) achar_release(d->cmdline);
  delete d;
}

void *manova_design_save(const ManovaDesign *d, int32_t k) { return save_as("manova", d, k, 16); }

// ---- the term list ------------------------------------------------------------------

void termlist_reset(ManovaDesign *d) {
  d->nterms = d->p = d->nlevels = d->rank = 0;
  d->N = 0;
  reclist_init(&d->terms);
}

// An offset of -1 asks for the first record, and a negative result ends the walk.
int32_t termlist_next(const ManovaDesign *d, int32_t offset) { return reclist_next(&d->terms, offset); }
int32_t termlist_size(const ManovaDesign *d) { return reclist_size(&d->terms); }
int32_t termlist_find_key(const ManovaDesign *d, int key) { return reclist_find(&d->terms, key); }
int termlist_key(const unsigned char *address) { return get_i16(address); }
void termlist_set_key(unsigned char *address, int key) { put_i16(address, (int16_t)key); }

// pos counts from 0; the result is negative when the list has too few records.
int32_t termlist_nth(const ManovaDesign *d, int pos) {
  int32_t at = termlist_next(d, -1);
  for (int i = 0; i < pos && at >= 0; ++i) at = termlist_next(d, at);
  return at;
}

// Counts the records that start before offset, which makes it the inverse of termlist_nth.
int termlist_index(const ManovaDesign *d, int32_t offset) {
  int i = 0;
  for (int32_t at = termlist_next(d, -1); at >= 0 && at < offset; at = termlist_next(d, at)) ++i;
  return i;
}

// Inserts one level entry at the end of the term at offset t and returns its column, or a negated
// error code with the list unchanged. values needs one float for each variable of the term.
// Records behind t move up by the entry's size, so offsets to them held by the caller go stale.
int termlist_add_level(ManovaDesign *d, int32_t t, const float *values) {
  unsigned char *rec = d->terms.data + t;
  const int n = term_n(rec), L = term_L(rec), grow = term_level_size(n);
  const int32_t e = termlist_size(d) - 4;
  // The moved end word must fit as well as the entry.
  if ((int64_t)e + grow + 4 > d->terms.capacity) return -err_report(146);
  // Levels are numbered in the order they are added, across all terms, from q + 1: with q = 2 and
  // three levels present the new one gets column 6.
  const int col = d->nlevels + d->q + 1;
  if (col >= matsize) return -err_report(146);
  // The new entry goes behind the record's header, its three bytes per variable and the L entries
  // it already has.
  const int32_t at = t + AT_VARS + 3 * n + L * grow;
  // The regions overlap, hence memmove; the count takes in the end word, so the list stays
  // terminated.
  memmove(d->terms.data + at + grow, d->terms.data + at, (size_t)(e + 4 - at));
  unsigned char *lv = d->terms.data + at;
  memset(lv, 0, (size_t)grow);
  put_i16(lv, (int16_t)col);
  for (int i = 0; i < n; ++i) put_f32(lv + 4 + 6 * i, values[i]);
  put_i32(rec, get_i32(rec) + grow);
  put_i16(rec + AT_L, (int16_t)(L + 1));
  ++d->nlevels;
  return col;
}

// ---- labels -------------------------------------------------------------------------

void manova_col_label(const ManovaDesign *d, int a, const StripeElement *names, char *out,
                      size_t size) {
  out[0] = 0;
  if (a == 0 && d->constant) {
    snprintf(out, size, "_cons");
    return;
  }
  // Turns a coefficient index into a level column. With q = 2, index 3 is column 5 when index 0 is
  // the constant, and column 6 without a constant. A column found in no term leaves the label
  // empty.
  const int col = a + d->q + (d->constant ? 0 : 1);
  int32_t at = 0;
  int lvl = 0;
  if (!anova_terms_col(&d->terms, col, &at, &lvl)) return;
  const unsigned char *t = d->terms.data + at;
  anova_level_name(t, term_level(t, lvl),
                   [d, names](int i, char *buf) { return var_name(d, i, names, buf); }, out, size);
}

// ---- term sets ----------------------------------------------------------------------

AnovaTermSet *manova_termset_new(const ManovaDesign *d) {
  auto *s = new (std::nothrow) AnovaTermSet;
  if (!s) return nullptr;
  // This only reserves room; the set starts without elements.
  s->term_end.reserve((size_t)d->work_dim);
  s->elem.reserve((size_t)d->work_dim);
  return s;
}

void manova_termset_free(AnovaTermSet *s) { delete s; }

// Builds a set of one term. term_end holds the running end of each term within elem, so a single
// term of n variables ends at n, and joiner runs parallel to elem.
void manova_termset_of_term(const ManovaDesign *d, int32_t t, AnovaTermSet *s) {
  const unsigned char *rec = d->terms.data + t;
  const int n = term_n(rec);
  s->n_terms = 1;
  s->term_end.assign(1, n);
  s->elem.clear();
  s->joiner.clear();
  for (int i = 0; i < n; ++i) {
    s->elem.push_back((int16_t)term_var(rec, i));
    s->joiner.push_back((uint8_t)term_op(rec, i));
  }
  manova_termset_prepare(s);
}

void manova_termset_prepare(AnovaTermSet *s) { anova_termset_prepare(s); }

int manova_termset_resolve(const ManovaDesign *d, AnovaTermSet *s) {
  return anova_termset_resolve_in(&d->terms, s);
}

// Sorts the design's terms into those the set names and those that contain it, and writes their
// coefficient indices. The caller's two lists need room for every level the design may put in
// them, as no length is checked here. The set must be prepared first, since sorted and distinct
// are read.
int manova_termset_columns(const ManovaDesign *d, const AnovaTermSet *s, int32_t *tested,
                           int32_t *ntested, int32_t *containing, int32_t *ncontaining) {
  *ntested = *ncontaining = 0;
  std::vector<std::vector<int16_t>> set_terms;
  for (int t = 0; t < s->n_terms; ++t) {
    const int32_t a = t ? s->term_end[(size_t)t - 1] : 0, b = s->term_end[(size_t)t];
    set_terms.emplace_back(s->sorted.begin() + a, s->sorted.begin() + b);
  }
  const std::vector<int16_t> &uni = s->distinct;
  // Going by key fixes the order of the listed columns; a key without a record is skipped.
  for (int key = 0; key < d->nterms; ++key) {
    const int32_t at = termlist_find_key(d, key);
    if (at < 0) continue;
    const unsigned char *t = d->terms.data + at;
    std::vector<int16_t> tv;
    for (int i = 0; i < term_n(t); ++i) tv.push_back((int16_t)term_var(t, i));
    // Terms match on their sorted variables, so order and operators do not count: a*b in the set
    // matches b*a. Repeats are kept, so x*x does not match x.
    std::sort(tv.begin(), tv.end());
    int cls = std::find(set_terms.begin(), set_terms.end(), tv) != set_terms.end() ? 1 : 0;
    if (!cls) {
      // A containing term has all the set's variables and at least one more, and every extra one
      // is categorical. For the set a, the term a*b counts when b is categorical but not when b is
      // continuous; x*x does not contain x, as it adds no new variable.
      std::vector<int16_t> dist = tv;
      dist.erase(std::unique(dist.begin(), dist.end()), dist.end());
      const bool covers = std::includes(dist.begin(), dist.end(), uni.begin(), uni.end());
      const bool outside_categorical = std::all_of(dist.begin(), dist.end(), [&](int16_t x) {
        return std::binary_search(uni.begin(), uni.end(), x) || d->kind[x] == AV_CATEGORICAL;
      });
      if (dist.size() > uni.size() && covers && outside_categorical) cls = 2;
    }
    if (!cls || term_L(t) == 0) continue;
    // The inverse of the mapping in manova_col_label: with q = 2 and a constant, column 3 is
    // coefficient 1. Only the first level is looked up, so a term's levels must hold consecutive
    // columns.
    const int first = level_col(term_level(t, 0)) - d->q - (d->constant ? 0 : 1);
    int32_t *list = cls == 1 ? tested : containing;
    int32_t *count = cls == 1 ? ntested : ncontaining;
    for (int l = 0; l < term_L(t); ++l) list[(*count)++] = first + l;
  }
  return 0;
}

// ---- the copy to and from the matrix language ----------------------------------------

int manova_design_export(const void *payload, tovi_value *real, tovi_value *str) {
  // Writes the record as a row of 23 numbers followed by the q means, and a row of four strings.
  // The positions are shared with manova_design_import, so the two must change together. An error
  // may leave the outputs partly filled.
  if (!payload) return 459;
  const NamedObject *o = obj_head(const_cast<void *>(payload));
  const int32_t k = o->attr1, attr2 = o->attr2;
  if (k < 0) return 459;
  ManovaDesign *d = manova_design_load(payload);
  if (!d) return 459;
  const auto *pp = static_cast<const unsigned char *>(payload);
  const int32_t L = get_i32(pp + PAY_L);
  const unsigned char *h = pp + PAY_HEAD;
  int rc = 0;
  tovi_resize(real, TV_REAL, TV_ARRAY, 1, d->q + 23);
  // A failed resize shows only in the resulting shape, so that is tested and the code taken from
  // vm_status.
  if (real->cols != d->q + 23) rc = vm_status;
  if (!rc) {
    tovi_resize(str, TV_STRING, TV_ARRAY, 1, 4);
    if (str->cols != 4) rc = vm_status;
  }
  if (!rc) {
    // Entry 4 is the byte order mark: 2 here, while the import swaps bytes on 1. Entries 3 and 20
    // are not read back. The capacities come from the stored head, because the loaded record has
    // its own, cut to size.
    const double x[23] = {1, (double)k, (double)attr2, sys_missing, 2, (double)d->p, (double)d->q,
                          (double)L, (double)d->q, (double)get_i32(h + H_DEPCAP), (double)d->p,
                          (double)get_i32(h + H_VARCAP), (double)d->nterms, (double)d->nlevels,
                          (double)d->rank, d->N, (double)d->constant, (double)d->dev,
                          (double)d->version, (double)d->unitweight, 0,
                          (double)get_i32(h + H_TERMCAP), (double)d->work_dim};
    double *r = tovi_reals(real);
    std::copy(x, x + 23, r);
    std::copy(d->means, d->means + d->q, r + 23);
    // There is one coefficient for each level plus the constant; an object whose attribute
    // disagrees is refused.
    if (k != d->nlevels + d->constant) rc = 459;
  }
  if (!rc) {
    tovi_cstr **s = tovi_strs(str);
    // The strings are raw bytes that may contain zeros, so the lengths are passed explicitly.
    rc = tovi_str_set(s, 0, reinterpret_cast<const char *>(d->varnum), 2 * d->p);
    if (!rc) rc = tovi_str_set(s, 1, reinterpret_cast<const char *>(d->kind), d->p);
    if (!rc) rc = tovi_str_set(s, 2, reinterpret_cast<const char *>(d->terms.data), L);
    if (!rc) rc = tovi_str_set(s, 3, reinterpret_cast<const char *>(d->depvars), 2 * d->q);
    if (rc) rc = vm_status ? vm_status : rc;
  }
  manova_design_free(d);
  return rc;
}

// Rebuilds a record from exported values and saves it under name. Each stage runs only while rc is
// 0, so nothing is stored unless all checks pass, and the working record is freed in either case.
int manova_design_import(const char *name, const tovi_value *real, const tovi_value *str) {
  if (real->eltype != TV_REAL || str->eltype != TV_STRING) return 459;
  const int64_t nr = tovi_count(real);
  const double *x = tovi_reals(real);
  // The bounds are tested before the cast, so a huge or missing value never reaches the conversion
  // to an integer.
  auto whole = [](double v, double lo, double hi) { return v >= lo && v <= hi && v == (int64_t)v; };
  // The length test comes first because x[6] can be read only when enough numbers are there.
  if (nr <= 22 || tovi_count(str) != 4 || !whole(x[6], 0, 32767) || nr != x[6] + 23) return 459;
  if (!whole(x[5], 0, 32767) || !whole(x[7], 4, 1 << 30)) return 459;
  const int32_t np = (int32_t)x[5], nq = (int32_t)x[6], L = (int32_t)x[7];
  ManovaDesign *d = make(np, nq, L);
  if (!d) return 950;
  int rc = 0;
  // A format number above 1 has its own code, 610; other bad values give 459.
  if (x[0] > 1) rc = 610;
  else if (x[0] < 1 || !whole(x[1], 0, 1 << 30)) rc = 459;
  else if (x[4] != 2 && x[4] != 1) rc = 459;
  else if (!whole(x[8], nq, nq) || !whole(x[10], np, np) || !whole(x[9], 0, 1 << 30) ||
           !whole(x[11], 0, 1 << 30) || !whole(x[12], 0, 32767) || !whole(x[13], 0, 32767) ||
           !whole(x[14], 0, 32767) || is_missing(x[15]) || !whole(x[16], 0, 1) ||
           !whole(x[17], 0, 1) || !whole(x[18], 0, 255) || !whole(x[19], 0, 1) ||
           !whole(x[21], 0, 1 << 30) || !whole(x[22], 0, 1 << 30) || !whole(x[2], -(1 << 30), 1 << 30))
    rc = 459;
  if (!rc) {
    d->q = (int16_t)nq;
    d->p = (int16_t)np;
    d->nterms = (int16_t)x[12];
    d->nlevels = (int16_t)x[13];
    d->rank = (int16_t)x[14];
    d->N = x[15];
    d->constant = (uint8_t)x[16];
    d->dev = (uint8_t)x[17];
    d->version = (uint8_t)x[18];
    d->unitweight = (uint8_t)x[19];
    d->spare = 0;
    d->work_dim = (int32_t)x[22];
    if ((int32_t)x[1] != d->nlevels + d->constant) rc = 459;
  }
  const int32_t want[4] = {2 * np, np, L, 2 * nq};
  void *dst[4] = {d->varnum, d->kind, d->terms.data, d->depvars};
  for (int i = 0; i < 4 && !rc; ++i) {
    const tovi_cstr *s = tovi_strs(str)[i];
    // Each string must have exactly the length its count implies, which keeps the copy inside the
    // buffers make() sized from the same counts.
    if (tovi_cstr_len(s) != want[i]) rc = 459;
    else if (want[i]) memcpy(dst[i], s->text, (size_t)want[i]);
  }
  if (!rc) {
    // Only varnum, depvars and the term list hold multi-byte values as raw bytes. kind is single
    // bytes, and the means arrive as numbers, so neither is swapped.
    const bool swap = x[4] == 1;
    if (swap) {
      for (int i = 0; i < np; ++i) swap2(reinterpret_cast<unsigned char *>(d->varnum + i));
      for (int i = 0; i < nq; ++i) swap2(reinterpret_cast<unsigned char *>(d->depvars + i));
    }
    // The list has to pass this walk before save_as measures it with termlist_size.
    if (!anova_termlist_walk(d->terms.data, L, d->nterms, swap)) rc = 459;
  }
  if (!rc) {
    std::copy(x + 23, x + 23 + nq, d->means);
    // The head keeps the capacities of the record that was copied out; this
    // record, sized exactly, is only saved and freed.
    d->dep_cap = (int32_t)x[9];
    d->var_cap = (int32_t)x[11];
    d->terms.capacity = (int32_t)x[21];
    if (!save_as(name, d, (int32_t)x[1], (int32_t)x[2])) rc = 950;
    d->terms.capacity = L;
  }
  manova_design_free(d);
  return rc;
}
