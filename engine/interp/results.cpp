// The stored-results store: r() and e() keep their first 20 numbers in fast
// slots and everything else as named objects of their own kinds; s() and
// the pending returns of each local level are named objects only.
#include "engine/interp/results.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/core/postfile.h"
#include "engine/core/text.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"
#include "engine/interp/macros.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/estholds.h"
#include "engine/matrix/estimation.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

ResStore res_store;
ResCursor res_cursor;
uint8_t prog_results_class = RCLASS_NONE;

namespace {

// Kind of the estimation records dropped with the posted _b and VCE.
constexpr int EST_RECORD_KIND = 49;
constexpr int SCALAR_KIND = 15;
constexpr int MATRIX_KIND = 9, MATRIX_ROWS_KIND = 11, MATRIX_COLS_KIND = 10;

bool fits(const char *name) { return strlen(name) <= (size_t)OBJ_NAME_MAX; }

// A number object of kind; 950 after the store's message.
int put_num(const char *name, int kind, double value) {
  void *p = obj_create(name, kind, (int32_t)sizeof value, sizeof value);
  if (!p) return 950;
  memcpy(p, &value, sizeof value);
  return 0;
}

// A text object of kind (first attribute its length with the terminator).
int put_str(const char *name, int kind, const char *text) {
  const size_t n = strlen(text) + 1;
  if (n > 0x7fffffffu) return 950;
  return obj_create_copy1(name, kind, (int32_t)n, text, (uint32_t)n) ? 0 : 950;
}

// The object of name and kind; a kind with no objects at all costs no
// look-up, which is the common case when an estimator posts into a
// freshly cleared e().
void *lookup(const char *name, int kind) {
  if (kind >= 0 && kind < OBJ_NTYPES && !obj_type_head(kind)) return nullptr;
  return obj_lookup(name, kind);
}

void drop(const char *name, int kind) {
  if (void *o = lookup(name, kind)) obj_delete(o);
}

// Every object of the kinds of a matrix (values, rows, columns) of name.
void drop_matrix(const char *name, int values, int rows, int cols) {
  if (!lookup(name, values)) return;
  drop(name, values);
  drop(name, rows);
  drop(name, cols);
}

// Removes fast slot i of the given table, the later ones moving down.
void remove_slot(char (*names)[RES_NAME_SIZE], double *values, int32_t *count, int i) {
  const size_t after = (size_t)(*count - 1 - i);
  memmove(names[i], names[i + 1], after * RES_NAME_SIZE);
  memmove(values + i, values + i + 1, after * sizeof *values);
  --*count;
}

int find_slot(const char (*names)[RES_NAME_SIZE], int32_t count, const char *name) {
  // The first two characters are compared in place: most names differ there.
  for (int i = 0; i < count; ++i)
    if (names[i][0] == name[0] &&
        (name[0] == 0 || (names[i][1] == name[1] && (name[1] == 0 || strcmp(names[i] + 2, name + 2) == 0))))
      return i;
  return -1;
}

// The bit of ResStore::emask for name.
inline uint64_t slot_bit(const char *name) {
  const unsigned a = (unsigned char)name[0], b = a ? (unsigned char)name[1] : 0;
  return 1ull << ((a * 7u + b) & 63u);
}

// The e() slot of name, or -1.
int find_eslot(const char *name) {
  if (!(res_store.emask & slot_bit(name))) return -1;
  return find_slot(res_store.enames, res_store.ecount, name);
}

// ---- what e() holds since its last clear ----
// A clear leaves no e() object and no "S_E_" global.  While a list's stamp
// (obj_type_stamp) reads as it did after the last post made here, no object
// and no name has joined that list since, so posting into a freshly cleared
// e() needs no look-up for an older result of the name.
struct SinceClear {
  // e() numbers and strings posted here since the clear (ResStore::emask
  // bits of their names), with no e() matrix; the stamps of the number and
  // string lists after the last of them.
  bool objects = false;
  uint64_t object_mask = 0;
  uint32_t num = 0, str = 0;
  // "S_E_" globals made here since the clear (bits of the name after the
  // prefix); the stamp of the globals' list after the last of them.
  bool globals = false;
  uint64_t global_mask = 0;
  uint32_t global = 0;
};
SinceClear since_clear;

// Records name, just made in the list of kind (the numbers' or the
// strings', stamp *m before), when its making was the one join since.
inline void eobject_made(int kind, const char *name, uint32_t *m) {
  SinceClear &c = since_clear;
  if (!c.objects) return;
  const uint32_t now = obj_type_stamp(kind);
  if (now != *m + 1) {
    c.objects = false;
    return;
  }
  c.object_mask |= slot_bit(name);
  *m = now;
}

// Looks up the number, string and matrix kinds in order and sets the cursor.
int find_objects(const char *name, int num, int str, int mat) {
  if (const void *p = lookup(name, num)) {
    res_cursor = {CUR_NUM, 0, p};
    return RES_NUMBER;
  }
  if (const void *p = lookup(name, str)) {
    res_cursor = {CUR_STR, 0, p};
    return RES_STRING;
  }
  if (const void *p = lookup(name, mat)) {
    res_cursor = {CUR_MAT, 0, p};
    return RES_MATRIX;
  }
  res_cursor = {};
  return RES_ABSENT;
}

// Makes a number object of kind for each fast slot; on a failure drops the
// ones made and returns 950.
int spill(const char (*names)[RES_NAME_SIZE], const double *values, int32_t *count, int kind) {
  for (int i = 0; i < *count; ++i) {
    if (put_num(names[i], kind, values[i]) == 0) continue;
    for (int j = 0; j < i; ++j) drop(names[j], kind);
    return 950;
  }
  *count = 0;
  return 0;
}

// Drops every object of kind whose name doomed(name) picks.
template <class Pick>
void drop_named(int kind, Pick doomed) {
  char name[OBJ_NAME_MAX + 1];
  int32_t attr;
  void *o = obj_iterate(nullptr, name, kind, &attr);
  while (o) {
    void *next = obj_iterate(o, name, kind, &attr);
    if (doomed(obj_head(o)->name)) obj_delete(o);
    o = next;
  }
}

// A number as result text: "%18.0g" with a decimal point whatever the
// decimal-comma setting, blanks trimmed.
char *number_text(char *dst, size_t size, double x) {
  const unsigned char saved = dp;
  dp = 0;
  char buf[OUT_MSGBUF_SIZE];
  numfmt_number_to(buf, "%18.0g", x);
  dp = saved;
  txt_lcopy(dst, txt_trim(buf), (int)size);
  return dst;
}

int32_t pend_level() { return local_level; }

// The fixed texts of the legacy e() helpers are at most 244 characters.
constexpr int LEGACY_TEXT = 245;

// e(name) as text when it is a string (or, numeric_too, a number), else
// the global; into buf (LEGACY_TEXT bytes).
char *eret_or_global(const char *name, const char *global, bool numeric_too, char *buf) {
  const int found = eret_find(name);
  if (found == RES_STRING || (numeric_too && found == RES_NUMBER)) {
    res_found_text(buf, LEGACY_TEXT);
    return buf;
  }
  return macro_get(global, buf, LEGACY_TEXT);
}

}  // namespace

// ---- r() ----------------------------------------------------------------

int rret_setnum(const char *name, double value) {
  if (!fits(name)) return 198;
  if (!(res_store.rflags & RRET_FAST)) {
    res_store.rflags |= RRET_FAST;
    res_store.rcount = 0;
  }
  if (res_store.rcount < RES_FAST_SLOTS) {
    const int i = res_store.rcount++;
    txt_lcopy(res_store.rnames[i], name, RES_NAME_SIZE);
    res_store.rvalues[i] = value;
    return 0;
  }
  res_store.rflags |= RRET_OBJECTS;
  return put_num(name, RES_RNUM, value);
}

int rret_setstr(const char *name, const char *text) {
  if (!text || !text[0]) return 0;
  if (!fits(name)) return 198;
  res_store.rflags |= RRET_OBJECTS;
  return put_str(name, RES_RSTR, text);
}

int rret_replacenum_slot(const char *name, double value) {
  const int found = rret_find(name);
  if (res_cursor.kind == CUR_RSLOT) res_store.rvalues[res_cursor.slot] = value;
  return found;
}

void rret_drop(const char *name) {
  if (res_store.rflags & RRET_FAST) {
    const int i = find_slot(res_store.rnames, res_store.rcount, name);
    if (i >= 0) {
      remove_slot(res_store.rnames, res_store.rvalues, &res_store.rcount, i);
      return;
    }
  }
  drop(name, RES_RNUM);
  drop(name, RES_RSTR);
  drop_matrix(name, RES_RMAT, RES_RROWS, RES_RCOLS);
}

void rret_clear_all() {
  for (int k = RES_RNUM; k <= RES_RCOLS; ++k) obj_delete_type(k);
  res_store.rcount = 0;
  res_store.rflags = 0;
}

void rret_clear() {
  if (res_store.rflags & RRET_OBJECTS) {
    rret_clear_all();
    return;
  }
  res_store.rcount = 0;
  res_store.rflags = 0;
}

int rret_spill() {
  if (!(res_store.rflags & RRET_FAST)) return 0;
  const int rc = spill(res_store.rnames, res_store.rvalues, &res_store.rcount, RES_RNUM);
  if (rc == 0) res_store.rflags |= RRET_OBJECTS;
  return rc;
}

int rret_find(const char *name) {
  if (res_store.rflags & RRET_FAST) {
    const int i = find_slot(res_store.rnames, res_store.rcount, name);
    if (i >= 0) {
      res_cursor = {CUR_RSLOT, i, nullptr};
      return RES_NUMBER;
    }
  }
  return find_objects(name, RES_RNUM, RES_RSTR, RES_RMAT);
}

bool rret_slot(int i, const char **name, double *value) {
  if (!(res_store.rflags & RRET_FAST) || i < 0 || i >= res_store.rcount) return false;
  *name = res_store.rnames[i];
  *value = res_store.rvalues[i];
  return true;
}

// ---- e() ----------------------------------------------------------------

namespace {
// A number past the fast slots, as a named object.
[[gnu::noinline]] int setnum_named(const char *name, double value) {
  if (!fits(name)) return 198;
  if (put_num(name, RES_ENUM, value)) return 950;
  eobject_made(RES_ENUM, name, &since_clear.num);
  return 0;
}
}  // namespace

int eret_setnum(const char *name, double value) {
  static_assert(RES_NAME_SIZE == OBJ_NAME_MAX + 1, "a fast slot holds any object name");
  const int i = res_store.ecount;
  if (i >= RES_FAST_SLOTS) return setnum_named(name, value);
  // The name is measured as it is copied into the free slot (names are
  // short); a name too long leaves the slot free.
  char *dst = res_store.enames[i];
  for (size_t n = 0; (dst[n] = name[n]) != 0;)
    if (++n > (size_t)OBJ_NAME_MAX) return 198;
  res_store.ecount = i + 1;
  res_store.emask |= slot_bit(dst);
  res_store.evalues[i] = value;
  return 0;
}

int eret_setstr(const char *name, const char *text) {
  if (!text || !text[0]) return 0;
  if (!fits(name)) return 198;
  if (int rc = put_str(name, RES_ESTR, text)) return rc;
  eobject_made(RES_ESTR, name, &since_clear.str);
  return 0;
}

int eret_replacestr(const char *name, const char *text) {
  eret_drop(name);
  return eret_setstr(name, text);
}

namespace {
// The e() objects of name (no fast slot has it).
void drop_eobjects(const char *name) {
  // With no e() object of any kind (the common case when an estimator
  // posts its scalars into a freshly cleared e()) there is nothing to look
  // up; a name no object of any kind has costs one look-up.
  const NamedObject *num = obj_type_head(RES_ENUM), *str = obj_type_head(RES_ESTR);
  const NamedObject *mat = obj_type_head(RES_EMAT);
  if (!num && !str && !mat) return;
  // Nor when e() was cleared, has no matrix, and no object of the name was
  // posted since, none added by any other way.
  const SinceClear &c = since_clear;
  if (c.objects && !mat && !(c.object_mask & slot_bit(name)) && obj_type_stamp(RES_ESTR) == c.str &&
      obj_type_stamp(RES_ENUM) == c.num)
    return;
  if (!obj_find_anytype(name)) return;
  drop(name, RES_ENUM);
  drop(name, RES_ESTR);
  drop_matrix(name, RES_EMAT, RES_EROWS, RES_ECOLS);
}
}  // namespace

void eret_drop(const char *name) {
  const int i = find_eslot(name);
  if (i >= 0) remove_slot(res_store.enames, res_store.evalues, &res_store.ecount, i);
  else drop_eobjects(name);
}

int eret_replacenum(const char *name, double value) {
  // A fast slot of the name goes and the number is posted after the last
  // one, into the slot just freed.  The name is copied out first: the
  // caller's may be the slot's own.
  const int i = find_eslot(name);
  if (i < 0) {
    drop_eobjects(name);
    return eret_setnum(name, value);
  }
  char saved[RES_NAME_SIZE];
  memcpy(saved, res_store.enames[i], RES_NAME_SIZE);
  remove_slot(res_store.enames, res_store.evalues, &res_store.ecount, i);
  return eret_setnum(saved, value);
}

int eret_spill() { return spill(res_store.enames, res_store.evalues, &res_store.ecount, RES_ENUM); }

void eret_clear_estimates() {
  est_kind = 0;
  est_tsop = 0;
  obj_delete_type(EST_POSTED_OBJTYPE);
  obj_delete_type(EST_RECORD_KIND);
}

void eret_clear_values() {
  since_clear.objects = false;
  res_store.ecount = 0;
  res_store.emask = 0;
  obj_delete_type(RES_ENUM);
  obj_delete_type(RES_ESTR);
}

namespace {
bool keep_between = false;
}

bool eret_keep_between(bool on) {
  const bool was = keep_between;
  keep_between = on;
  if (!on) obj_retired_drop();
  return was;
}

void eret_clear() {
  // Under a test's failure seam every object is deleted and made again, so
  // that each allocation is seen.
  const bool retire = keep_between && !mem_fail_hook;
  if (retire) {
    obj_retired_drop();
    est_kind = 0;
    est_tsop = 0;
    obj_retire_type(EST_POSTED_OBJTYPE);
    obj_retire_type(EST_RECORD_KIND);
  } else {
    eret_clear_estimates();
  }
  res_store.ecount = 0;
  res_store.emask = 0;
  for (int k = RES_ENUM; k <= RES_ECOLS; ++k) retire ? obj_retire_type(k) : obj_delete_type(k);
  est_clear_se(retire);
  since_clear = {};
  since_clear.objects = since_clear.globals = true;
  since_clear.num = obj_type_stamp(RES_ENUM);
  since_clear.str = obj_type_stamp(RES_ESTR);
  since_clear.global = obj_type_stamp(MACRO_GLOBAL_TYPE);
}

int eret_set_se_global(const char *name, const char *text, bool put) {
  // Only the "S_E_" globals are known to be gone after a clear.
  assert(strncmp(name, "S_E_", 4) == 0);
  SinceClear &c = since_clear;
  const uint64_t bit = slot_bit(name + 4);
  const bool fresh = c.globals && obj_type_stamp(MACRO_GLOBAL_TYPE) == c.global;
  const int rc = put || (fresh && !(c.global_mask & bit)) ? macro_put(name, text) : macro_set(name, text);
  if (fresh) {
    c.global_mask |= bit;
    c.global = obj_type_stamp(MACRO_GLOBAL_TYPE);
  } else {
    c.globals = false;
  }
  return rc;
}

int eret_find(const char *name) {
  const int i = find_eslot(name);
  if (i >= 0) {
    res_cursor = {CUR_ESLOT, i, nullptr};
    return RES_NUMBER;
  }
  return find_objects(name, RES_ENUM, RES_ESTR, RES_EMAT);
}

bool eret_slot(int i, const char **name, double *value) {
  if (i < 0 || i >= res_store.ecount) return false;
  *name = res_store.enames[i];
  *value = res_store.evalues[i];
  return true;
}

double eret_getnum(const char *name) {
  return eret_find(name) == RES_NUMBER ? res_found_num() : sys_missing;
}

char *eret_getstr(const char *name, char *buf, size_t size) {
  if (size == 0) return buf;
  buf[0] = 0;
  if (eret_find(name) == RES_STRING) res_found_text(buf, size);
  return buf;
}

int eret_set_vcetype(const char *text) {
  const int rc = eret_set_se_global("S_E_vce", text);
  return rc ? rc : eret_replacestr("vcetype", text);
}

int eret_add_vcetype(const char *text) {
  const int rc = eret_set_se_global("S_E_vce", text, true);
  return rc ? rc : eret_setstr("vcetype", text);
}

char *eret_get_vcetype(char *buf) { return eret_or_global("vcetype", "S_E_vce", false, buf); }

int eret_set_clustvar(const char *text) {
  const int rc = eret_set_se_global("S_E_cvn", text, true);
  return rc ? rc : eret_setstr("clustvar", text);
}

void eret_drop_clustvar() {
  macro_drop("S_E_cvn");
  eret_drop("clustvar");
}

char *eret_get_clustvar(char *buf) { return eret_or_global("clustvar", "S_E_cvn", false, buf); }

int eret_set_nclust(int32_t n) {
  int rc = eret_setnum("N_clust", n);
  if (rc) return rc;
  char text[16];
  snprintf(text, sizeof text, "%d", n);
  return eret_set_se_global("S_E_cn", text);
}

void eret_drop_nclust() {
  eret_drop("N_clust");
  macro_drop("S_E_cn");
}

char *eret_get_nclust(char *buf) { return eret_or_global("N_clust", "S_E_cn", true, buf); }

char *eret_get_prefix(char *buf) {
  buf[0] = 0;
  if (eret_find("prefix") == RES_STRING) res_found_text(buf, LEGACY_TEXT);
  return buf;
}

// ---- s() ----------------------------------------------------------------

int sret_setstr(const char *name, const char *text) {
  if (!fits(name)) return 198;
  drop(name, RES_SSTR);
  if (!text || !text[0]) return 0;
  return put_str(name, RES_SSTR, text);
}

void sret_clear() { obj_delete_type(RES_SSTR); }

int sret_find(const char *name) {
  if (const void *p = obj_lookup(name, RES_SSTR)) {
    res_cursor = {CUR_STR, 0, p};
    return RES_STRING;
  }
  res_cursor = {};
  return RES_ABSENT;
}

// ---- pending returns --------------------------------------------------------

int retpend_setnum(const char *name, double value) {
  if (!fits(name)) return 198;
  retpend_drop(name);
  return put_num(name, pend_level() + RETPEND_NUM, value);
}

int retpend_setstr(const char *name, const char *text) {
  if (!fits(name)) return 198;
  retpend_drop(name);
  if (!text || !text[0]) return 0;
  return put_str(name, pend_level() + RETPEND_STR, text);
}

void retpend_drop(const char *name) {
  const int32_t l = pend_level();
  for (int k : {RETPEND_NUM, RETPEND_STR, RETPEND_MAT, RETPEND_COLS, RETPEND_ROWS}) drop(name, l + k);
}

void retpend_clear() {
  const int32_t l = pend_level();
  for (int k : {RETPEND_NUM, RETPEND_STR, RETPEND_MAT, RETPEND_COLS, RETPEND_ROWS})
    obj_delete_type(l + k);
}

int retpend_find(const char *name) {
  const int32_t l = pend_level();
  return find_objects(name, l + RETPEND_NUM, l + RETPEND_STR, l + RETPEND_MAT);
}

// ---- lookup -------------------------------------------------------------

int res_find(int which, const char *name) {
  switch (which) {
    case RES_R: return rret_find(name);
    case RES_RETURN: return retpend_find(name);
    case RES_E: return eret_find(name);
    case RES_S: return sret_find(name);
    default: res_cursor = {}; return RES_ABSENT;
  }
}

double res_found_num() {
  double x;
  switch (res_cursor.kind) {
    case CUR_RSLOT: return res_store.rvalues[res_cursor.slot];
    case CUR_ESLOT: return res_store.evalues[res_cursor.slot];
    case CUR_NUM: memcpy(&x, res_cursor.payload, sizeof x); return x;
    default: return sys_missing;
  }
}

const char *res_found_str() {
  return res_cursor.kind == CUR_STR ? static_cast<const char *>(res_cursor.payload) : nullptr;
}

char *res_found_text(char *buf, size_t size) {
  if (size == 0) return buf;
  buf[0] = 0;
  switch (res_cursor.kind) {
    case CUR_RSLOT:
    case CUR_ESLOT:
    case CUR_NUM: return number_text(buf, size, res_found_num());
    case CUR_STR: txt_lcopy(buf, res_found_str(), (int)(size > 0x7fffffff ? 0x7fffffff : size)); break;
    case CUR_MAT: txt_lcopy(buf, "matrix", (int)size); break;
    default: break;
  }
  return buf;
}

bool res_found_parse(double *out) {
  switch (res_cursor.kind) {
    case CUR_RSLOT:
    case CUR_ESLOT:
    case CUR_NUM: *out = res_found_num(); return false;
    case CUR_STR: {
      const char *s = res_found_str();
      if (strlen(s) > 243) return true;
      char buf[244];
      txt_lcopy(buf, s, sizeof buf);
      return parse_real(txt_trim(buf), out, true);
    }
    default: return true;
  }
}

void res_cursor_reset() { res_cursor = {}; }

// ---- name lists ---------------------------------------------------------

namespace {

// Appends a blank (unless first) and name; false when the line is full.
bool namelist_append(char *buf, size_t *len, const char *name) {
  const size_t n = strlen(name);
  const size_t need = *len + (*len ? 1 : 0) + n;
  if (need >= (size_t)line_capacity) return false;
  if (*len) buf[(*len)++] = ' ';
  memcpy(buf + *len, name, n + 1);
  *len += n;
  return true;
}

bool append_kind(char *buf, size_t *len, int kind) {
  char name[OBJ_NAME_MAX + 1];
  int32_t attr;
  for (void *o = obj_iterate(nullptr, name, kind, &attr); o; o = obj_iterate(o, name, kind, &attr))
    if (!namelist_append(buf, len, obj_head(o)->name)) return false;
  return true;
}

}  // namespace

bool res_kind_any(int kind) {
  char name[OBJ_NAME_MAX + 1];
  int32_t attr;
  return kind && obj_iterate(nullptr, name, kind, &attr) != nullptr;
}

bool eret_has_sample() { return est_kind != 0 && var_table.names && var_index("(e)") != 0; }

int res_namelist(int which, int list, char *buf) {
  buf[0] = 0;
  size_t len = 0;
  bool ok = true;
  const bool r = which == RES_R, e = which == RES_E;
  if (!r && !e && which != RES_S) return 0;
  switch (list) {
    case 1: {
      if (!r && !e) break;
      const char *name;
      double value;
      for (int i = 0; ok && (r ? rret_slot(i, &name, &value) : eret_slot(i, &name, &value)); ++i)
        ok = namelist_append(buf, &len, name);
      if (ok) ok = append_kind(buf, &len, r ? RES_RNUM : RES_ENUM);
      break;
    }
    case 2: ok = append_kind(buf, &len, r ? RES_RSTR : e ? RES_ESTR : RES_SSTR); break;
    case 3:
      if (!r && !e) break;
      if (e && est_posted_b()) ok = namelist_append(buf, &len, "b");
      if (ok && e && est_posted_V()) ok = namelist_append(buf, &len, "V");
      if (ok) ok = append_kind(buf, &len, r ? RES_RMAT : RES_EMAT);
      break;
    case 4:
      if (e && eret_has_sample())
        ok = namelist_append(buf, &len, "sample");
      break;
    default: break;
  }
  return ok ? 0 : 1000;
}

// ---- the parse state kept between by-groups -----------------------------

namespace {

constexpr int SYMBOL_KIND = 3;
constexpr char SYMBOL_NAME[] = "symbol";
constexpr size_t SYMBOL_HEAD = sizeof(int32_t) * (1 + VARLIST_MAX_GROUPS + 1);

}  // namespace

int cmd_symbol_save() {
  cmd_symbol_drop();
  const ParsedVarlist &pv = parsed_varlist;
  const size_t n = pv.count > 0 ? (size_t)pv.count : 0;
  const uint64_t size = SYMBOL_HEAD + (uint64_t)n * sizeof(int32_t);
  if (size > UINT32_MAX || n > pv.vars.size()) return 950;
  char *p = static_cast<char *>(obj_create(SYMBOL_NAME, SYMBOL_KIND, (int32_t)n, (uint32_t)size));
  if (!p) return 950;
  memcpy(p, &pv.ngroups, sizeof(int32_t));
  memcpy(p + sizeof(int32_t), pv.bounds, sizeof pv.bounds);
  if (n) memcpy(p + SYMBOL_HEAD, pv.vars.data(), n * sizeof(int32_t));
  return 0;
}

void cmd_symbol_restore() {
  ParsedVarlist &pv = parsed_varlist;
  int32_t n = 0;
  const char *p = static_cast<const char *>(obj_find(SYMBOL_NAME, SYMBOL_KIND, &n));
  if (!p || n < 0 || obj_head(const_cast<char *>(p))->size < SYMBOL_HEAD + (uint64_t)n * sizeof(int32_t)) {
    pv.count = pv.ngroups = 0;
    return;
  }
  memcpy(&pv.ngroups, p, sizeof(int32_t));
  memcpy(pv.bounds, p + sizeof(int32_t), sizeof pv.bounds);
  pv.vars.resize((size_t)n);
  if (n) memcpy(pv.vars.data(), p + SYMBOL_HEAD, (size_t)n * sizeof(int32_t));
  pv.count = n;
}

void cmd_symbol_drop() {
  if (void *o = obj_lookup(SYMBOL_NAME, SYMBOL_KIND)) obj_delete(o);
}

// ---- end of a source ----------------------------------------------------

void source_end_cleanup(int32_t mark, int results_class) {
  const int32_t l = pend_level();
  obj_delete_type(l);
  if (results_class == RCLASS_R) {
    rret_clear_all();
    bool moved = false;
    const struct {
      int from, to;
    } moves[] = {
        {RETPEND_NUM, RES_RNUM}, {RETPEND_STR, RES_RSTR}, {RETPEND_MAT, RES_RMAT},
        {RETPEND_ROWS, RES_RROWS}, {RETPEND_COLS, RES_RCOLS},
    };
    const bool matrices = res_kind_any(l + RETPEND_MAT);
    for (const auto &m : moves) {
      if (!matrices && (m.from == RETPEND_ROWS || m.from == RETPEND_COLS)) {
        obj_delete_type(l + m.from);
        continue;
      }
      if (res_kind_any(l + m.from)) moved = true;
      obj_movetype(l + m.from, m.to);
    }
    res_store.rflags = moved ? RRET_OBJECTS : 0;
  }
  if (tmp_name_counter != mark) {
    // A postfile is written out before its handle goes.
    postfile_close_temps(mark);
    for (int kind : {MATRIX_KIND, MATRIX_ROWS_KIND, MATRIX_COLS_KIND, SCALAR_KIND, 1})
      drop_named(kind, [mark](const char *name) { return tmp_isvarname(name, mark); });
  }
}
