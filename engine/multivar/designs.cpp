// The design record of an analysis of variance: making and freeing it, its
// stored form (the posted object "anova") with the load back, and the
// labels and texts of its terms and coefficient columns that displays read.
#include "engine/multivar/designs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/text.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/interp/varabbrev.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstripe.h"
#include "engine/multivar/anova.h"
#include "engine/session/settings.h"

namespace {

// Payload: n_v, term-list size, the head block, numbers, kinds, term list.
constexpr int PAY_HEAD = 8;
// The arrays follow the head without gaps: 2 bytes per variable number, 1 per kind, then the term
// list. With 3 variables and 40 bytes of terms, kinds start at +6, terms at +9, and the payload
// ends at +49.
constexpr int PAY_ARRAYS = PAY_HEAD + ANOVA_HEAD_BLOCK;

// Records the capacities in the head and makes the three buffers, asking for at least 1 element or
// 4 bytes when a capacity is zero. On false some buffers may exist; the caller releases them
// through anova_design_free.
bool alloc_buffers(AnovaDesign *d, int32_t var_cap, int32_t term_cap) {
  d->h.var_cap = var_cap;
  d->h.term_cap = term_cap;
  d->varnum = static_cast<int16_t *>(mem_alloc((uint32_t)(2 * (var_cap > 0 ? var_cap : 1))));
  d->kind = static_cast<uint8_t *>(mem_alloc((uint32_t)(var_cap > 0 ? var_cap : 1)));
  d->terms.data = static_cast<unsigned char *>(mem_alloc((uint32_t)(term_cap > 4 ? term_cap : 4)));
  d->terms.capacity = term_cap > 4 ? term_cap : 4;
  return d->varnum && d->kind && d->terms.data;
}

// One freed record of the capacities a new fit asks for, kept for the next
// (a fit under by makes and frees one a group); its contents are as
// undefined as new buffers'.
AnovaDesign *spare_design = nullptr;

// By the sizes the buffers were made with (a copied-in head may say other
// capacities).
bool spare_fits(const AnovaDesign *d) {
  return d->varnum && d->kind && d->terms.data && mem_block_size(d->varnum) == 2 * (uint64_t)matsize &&
         mem_block_size(d->kind) == (uint64_t)matsize &&
         mem_block_size(d->terms.data) == (uint64_t)ANOVA_TERMLIST_CAPACITY &&
         d->terms.capacity == ANOVA_TERMLIST_CAPACITY;
}

}  // namespace

// With no payload the record gets full capacities and may come from the spare. A payload supplies
// capacities alone; its contents are copied by anova_design_load, not here.
AnovaDesign *anova_design_new(const void *payload) {
  AnovaDesign *d = nullptr;
  if (!payload && spare_design && spare_fits(spare_design)) {
    // Reuse allocates nothing, so the hook is asked about the same total the buffers would take (2
    // + 1 bytes per unit of matsize, plus the term list). A refusal leaves the spare in place.
    if (mem_fail_hook && mem_fail_hook((uint32_t)(3 * matsize + ANOVA_TERMLIST_CAPACITY))) return nullptr;
    d = spare_design;
    spare_design = nullptr;
  }
  if (!d) {
    d = new (std::nothrow) AnovaDesign;
    if (!d) return nullptr;
  }
  // A record just made has no buffers yet, so a non-null varnum marks the spare.
  const bool reused = d->varnum != nullptr;
  memset(&d->h, 0, sizeof d->h);
  int32_t var_cap = matsize, term_cap = ANOVA_TERMLIST_CAPACITY;
  d->h.work_dim = matsize;
  if (payload) {
    const auto *p = static_cast<const unsigned char *>(payload);
    var_cap = get_i32(p);
    term_cap = get_i32(p + 4);
  }
  // The memset above also cleared the capacities of a reused record, so they are written again;
  // alloc_buffers does this for a new one.
  if (reused) {
    d->h.var_cap = var_cap;
    d->h.term_cap = term_cap;
  } else if (!alloc_buffers(d, var_cap, term_cap)) {
    anova_design_free(d);
    return nullptr;
  }
  reclist_init(&d->terms);
  d->h.constant = 1;
  d->h.dev = 1;
  d->h.sstype = 1;
  d->h.unitweight = 1;
  return d;
}

// Ends the caller's ownership, though the record may live on as the spare. The command line is
// released first in either case, so a spare carries none. A design with a buffer missing fails
// spare_fits and is really freed.
void anova_design_free(AnovaDesign *d) {
  if (!d) return;
  if (d->cmdline) mem_free(d->cmdline);
  d->cmdline = nullptr;
  if (spare_fits(d)) {
    // One kept since matsize changed gives its place.
    if (spare_design && !spare_fits(spare_design)) {
      // The slot is emptied before the nested call. As the old record no longer fits, that call
      // goes straight to releasing its buffers and cannot nest further.
      AnovaDesign *old = spare_design;
      spare_design = nullptr;
      anova_design_free(old);
    }
    if (!spare_design) {
      spare_design = d;
      return;
    }
  }
  if (d->varnum) mem_free(d->varnum);
  if (d->kind) mem_free(d->kind);
  if (d->terms.data) mem_free(d->terms.data);
  delete d;
}

void *anova_design_store(const AnovaDesign *d, int32_t k) {
  return anova_design_store_as("anova", d, k, 14);
}

// Writes counts, head, variable numbers, kinds and the used part of the term list as one object,
// in the layout anova_design_load reads. Null when the object cannot be created.
void *anova_design_store_as(const char *name, const AnovaDesign *d, int32_t k, int32_t attr2) {
  const int32_t nv = d->h.nvars, ts = reclist_size(&d->terms);
  const uint32_t size = (uint32_t)(PAY_ARRAYS + 3 * nv + ts);
  auto *p = static_cast<unsigned char *>(obj_create_attr(name, EST_POSTED_OBJTYPE, k, attr2, size));
  if (!p) return nullptr;
  // Clears the payload first, so bytes of the head block that the copy of the head does not reach
  // are defined.
  memset(p, 0, size);
  put_i32(p, nv);
  put_i32(p + 4, ts);
  memcpy(p + PAY_HEAD, &d->h, sizeof d->h);
  memcpy(p + PAY_ARRAYS, d->varnum, 2 * (size_t)nv);
  memcpy(p + PAY_ARRAYS + 2 * nv, d->kind, (size_t)nv);
  memcpy(p + PAY_ARRAYS + 3 * nv, d->terms.data, (size_t)ts);
  return p;
}

// Null stands for an absent object, impossible sizes or refused memory alike. On success the
// caller owns a separate copy and releases it with anova_design_free.
AnovaDesign *anova_design_load(const void *payload) {
  if (!payload) payload = obj_lookup("anova", EST_POSTED_OBJTYPE);
  if (!payload) return nullptr;
  const auto *p = static_cast<const unsigned char *>(payload);
  const int32_t nv = get_i32(p), ts = get_i32(p + 4);
  if (nv < 0 || ts < 4) return nullptr;
  auto *d = new (std::nothrow) AnovaDesign;
  if (!d) return nullptr;
  // The head must be copied before alloc_buffers, which overwrites the stored capacities with
  // those of the new buffers; in the other order the head would claim room that is not there.
  memcpy(&d->h, p + PAY_HEAD, sizeof d->h);
  // The buffers are sized by what the payload holds: a loaded design is
  // read, never extended.
  if (!alloc_buffers(d, nv, ts)) {
    anova_design_free(d);
    return nullptr;
  }
  memcpy(d->varnum, p + PAY_ARRAYS, 2 * (size_t)nv);
  memcpy(d->kind, p + PAY_ARRAYS + 2 * nv, (size_t)nv);
  memcpy(d->terms.data, p + PAY_ARRAYS + 3 * nv, (size_t)ts);
  // The list bytes are copied without reclist_init, so the running counts are restored from the
  // head.
  d->terms.counts[0] = d->h.nterms;
  d->terms.counts[1] = d->h.nvars;
  d->terms.counts[2] = d->h.ncols;
  d->cmdline = nullptr;
  return d;
}

// Walks the list from its start, as records are reached through reclist_next: pos 0 is the first
// term, and a position past the end gives null.
unsigned char *anova_term_at(AnovaDesign *d, int pos) {
  int32_t at = reclist_next(&d->terms, -1);
  for (int i = 0; i < pos && at >= 0; ++i) at = reclist_next(&d->terms, at);
  return at >= 0 ? d->terms.data + at : nullptr;
}
const unsigned char *anova_term_at(const AnovaDesign *d, int pos) {
  return anova_term_at(const_cast<AnovaDesign *>(d), pos);
}

// Smallest and largest design column among the term's levels. A term without levels gives 1 and 0,
// an empty range that a loop from first to last skips.
void anova_term_cols(const unsigned char *t, int *first, int *last) {
  const int L = term_L(t);
  *first = 1;
  *last = 0;
  if (L == 0) return;
  int lo = level_col(term_level(t, 0)), hi = lo;
  for (int l = 1; l < L; ++l) {
    const int c = level_col(term_level(t, l));
    if (c < lo) lo = c;
    if (c > hi) hi = c;
  }
  *first = lo;
  *last = hi;
}

// Finds the term and level that own a design column; the outputs are written only when it returns
// true.
bool anova_terms_col(const RecordList *terms, int col, int32_t *term_offset, int *level) {
  for (int32_t at = reclist_next(terms, -1); at >= 0; at = reclist_next(terms, at)) {
    const unsigned char *t = terms->data + at;
    const int L = term_L(t);
    // Skips a term by its last level alone, which relies on that level holding the term's highest
    // column. A level stored out of order with a higher column would not be found.
    if (L == 0 || level_col(term_level(t, L - 1)) < col) continue;
    for (int l = 0; l < L; ++l)
      if (level_col(term_level(t, l)) == col) {
        *term_offset = at;
        *level = l;
        return true;
      }
  }
  return false;
}

bool anova_col_term(const AnovaDesign *d, int col, int32_t *term_offset, int *level) {
  return anova_terms_col(&d->terms, col, term_offset, level);
}

namespace {

// The posted names of the design variables, or null.
const StripeElement *posted_var_names() {
  return static_cast<const StripeElement *>(obj_lookup("vn", EST_STRIPE_OBJTYPE));
}

// Design variable i's name: from vn (the posted names) when it has one.
const char *var_name_in(const AnovaDesign *d, const StripeElement *vn, int i, char *buf) {
  // Posted names come first, so labels can keep the names of the fit. Otherwise the dataset's name
  // is used, or "?" when the number is outside the table. The caller's buf needs 48 bytes.
  if (vn && i < obj_head(const_cast<StripeElement *>(vn))->attr1) return stripe_name(vn, i, buf);
  const int v = d->varnum[i];
  txt_lcopy(buf, v >= 1 && v <= var_table.count ? var_table.names[v - 1] : "?", 48);
  return buf;
}

}  // namespace

const char *anova_var_name(const AnovaDesign *d, int i, char *buf) {
  return var_name_in(d, posted_var_names(), i, buf);
}

namespace {

// Appends name and sep at *len as snprintf(out + *len, size - *len, "%s%s")
// writes them: what fits, then the terminator.  False when not all fitted.
bool append_pair(char *out, size_t size, size_t *len, const char *name, const char *sep) {
  // Needs *len < size, so that room is at least 1. With size 10, *len 6, "age" and "*", room is 4
  // and 4 characters are wanted: "age" and the terminator fit, the separator is lost and the
  // result is false.
  const size_t room = size - *len, na = strlen(name), w = na + strlen(sep);
  const size_t k = std::min(w, room - 1), ka = std::min(na, k);
  memcpy(out + *len, name, ka);
  memcpy(out + *len + ka, sep, k - ka);
  out[*len + k] = 0;
  // *len does not move when the text was cut, so the caller has to stop appending.
  if (w >= room) return false;
  *len += w;
  return true;
}

}  // namespace

// Joins the variable names with the operator stored at the left-hand variable, as in "a*b|c", and
// stops at the first name that does not fit. The posted names are looked up once for the whole
// term.
void anova_term_text(const AnovaDesign *d, const unsigned char *t, bool abbreviate, char *out,
                     size_t size) {
  size_t len = 0;
  out[0] = 0;
  const int n = term_n(t);
  const StripeElement *vn = n ? posted_var_names() : nullptr;
  for (int i = 0; i < n; ++i) {
    char buf[48];
    const char *name = var_name_in(d, vn, term_var(t, i), buf);
    if (abbreviate) name = abbrev_name(name, 11);
    const int op = term_op(t, i);
    if (!append_pair(out, size, &len, name, i + 1 < n ? (op == AOP_BAR ? "|" : "*") : "")) break;
  }
}

// Builds up to three display lines for coefficient a; the buffers need 80 bytes each. The first
// level of a term puts the term's text in b1 and its numbers below; later levels show numbers
// alone, starting in b1. A column that no term owns leaves all three empty.
void anova_col_label(const AnovaDesign *d, int a, char *b1, char *b2, char *b3) {
  b1[0] = b2[0] = b3[0] = 0;
  if (a == 0 && d->h.constant) {
    strcpy(b1, "_cons");
    return;
  }
  // Design column 1 is the constant's. Coefficient 3 is therefore column 4 with a constant, where
  // coefficient 0 is the constant itself, and column 5 without one.
  const int col = d->h.constant ? a + 1 : a + 2;
  int32_t off = 0;
  int lvl = 0;
  if (!anova_col_term(d, col, &off, &lvl)) return;
  const unsigned char *t = d->terms.data + off;
  const int n = term_n(t);
  const unsigned char *lv = term_level(t, lvl);
  // The level numbers, four variables to a line.
  char nums[2][80] = {};
  bool all_zero = true;
  for (int line = 0, i = 0; line < 2 && i < n; ++line) {
    size_t len = (size_t)snprintf(nums[line], 80, "%*s", n == 1 ? 10 : 7, "");
    for (int j = 0; j < 4 && i < n; ++j, ++i) {
      const int num = level_num(lv, i);
      if (num) all_zero = false;
      len += (size_t)snprintf(nums[line] + len, 80 - len, j ? " " : "");
      // A zero level number prints as two blanks, which keeps the numbers of the other variables
      // aligned.
      if (num) len += (size_t)snprintf(nums[line] + len, 80 - len, "%2d", num);
      else len += (size_t)snprintf(nums[line] + len, 80 - len, "  ");
    }
  }
  if (lvl == 0) {
    anova_term_text(d, t, false, b1, 79);
    strcpy(b2, nums[0]);
    strcpy(b3, nums[1]);
  } else {
    strcpy(b1, nums[0]);
    strcpy(b2, nums[1]);
  }
  // With no level number to show, the number lines would hold blanks alone, so they are emptied.
  if (all_zero) b2[0] = b3[0] = 0;
}

// One-line counterpart of anova_col_label with the same column shift, giving names such as
// "a[1]*b[2]"; out stays empty when no term owns the column.
void anova_col_name(const AnovaDesign *d, int a, char *out, size_t size) {
  out[0] = 0;
  if (a == 0 && d->h.constant) {
    snprintf(out, size, "_cons");
    return;
  }
  int32_t off = 0;
  int lvl = 0;
  if (!anova_col_term(d, d->h.constant ? a + 1 : a + 2, &off, &lvl)) return;
  const unsigned char *t = d->terms.data + off;
  anova_level_name(t, term_level(t, lvl), [d](int i, char *buf) { return anova_var_name(d, i, buf); },
                   out, size);
}

// The name callback lets a caller choose where variable names come from; it is handed a 48-byte
// buffer. A variable with level number zero appears without brackets.
void anova_level_name(const unsigned char *t, const unsigned char *lv,
                      const std::function<const char *(int, char *)> &name, char *out, size_t size) {
  out[0] = 0;
  size_t len = 0;
  for (int i = 0; i < term_n(t) && len < size; ++i) {
    char buf[48];
    const char *nm = name(term_var(t, i), buf);
    const int num = level_num(lv, i);
    const int w = num ? snprintf(out + len, size - len, "%s%s[%d]", i ? "*" : "", nm, num)
                      : snprintf(out + len, size - len, "%s%s", i ? "*" : "", nm);
    if (w < 0) break;
    // Adds the length wanted, not the length written, so a cut makes len reach size and ends the
    // loop before size - len could wrap. With size 8, "a[1]" and "*b[2]" bring len to 9 and leave
    // "a[1]*b[".
    len += (size_t)w;
  }
}

