// Value-label sets in the named-object store: lookups by bisection on the
// sorted codes, changes that rebuild a set into a new object, the listing and
// the "label define" lines that save a set; and the variable labels.
#include "engine/core/valuelabels.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/objstore.h"
#include "engine/core/text.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "w/console.h"

static constexpr int32_t kLongMissing = CELL_LONG_MISSING;  // "." as a code
static constexpr int32_t kLongMax = CELL_LONG_MAX;          // largest non-missing code

// Status of the last operation that built a set.
static int vlab_store_status = 0;

// ---- The payload layout ------------------------------------------------------
// Words after the header: offsets 0..n-1, codes n..2n-1; then the text area.
// Read and written through memcpy: a set read from a file need not be aligned.
static int32_t word(const ValueLabelSet *set, size_t i) {
  int32_t v;
  memcpy(&v, reinterpret_cast<const unsigned char *>(set) + 8 + 4 * i, 4);
  return v;
}
static void put_word(ValueLabelSet *set, size_t i, int32_t v) {
  memcpy(reinterpret_cast<unsigned char *>(set) + 8 + 4 * i, &v, 4);
}
static int32_t offset_at(const ValueLabelSet *set, int32_t i) { return word(set, (size_t)i); }
static int32_t code_at(const ValueLabelSet *set, int32_t i) {
  return word(set, (size_t)set->n + (size_t)i);
}
static const char *text_area(const ValueLabelSet *set) {
  return reinterpret_cast<const char *>(set) + 8 + 8 * (size_t)set->n;
}
static size_t payload_size(int32_t n, int32_t text_length) {
  return 8 + 8 * (size_t)n + (size_t)text_length;
}

// Entry i's text and its length; an offset outside the text area reads as "".
static const char *text_at(const ValueLabelSet *set, int32_t i, size_t *len) {
  int32_t off = offset_at(set, i);
  if (off < 0 || off >= set->text_length) {
    *len = 0;
    return "";
  }
  const char *t = text_area(set) + off;
  *len = strnlen(t, (size_t)(set->text_length - off));
  return t;
}

static void copy_text(char *out, size_t size, const char *text, size_t len) {
  if (!out || size == 0) return;
  len = std::min(len, size - 1);
  memcpy(out, text, len);
  out[len] = 0;
}

// x by "%12.0g", blanks trimmed, into buf (512 bytes).
static const char *value_text(char *buf, double x) {
  return txt_trim(numfmt_number_to(buf, "%12.0g", x));
}

// First index whose code is not below code (the insertion point).
static int32_t lower_bound(const ValueLabelSet *set, int32_t code) {
  int32_t lo = 0, hi = set->n;
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (code_at(set, mid) < code) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// ---- Sets by name ------------------------------------------------------------

ValueLabelSet *vlab_find(const char *name) {
  if (!name || !*name) return nullptr;
  return static_cast<ValueLabelSet *>(obj_find(name, VLAB_OBJTYPE, nullptr));
}

ValueLabelSet *vlab_create(const char *name, int32_t n, int32_t text_length) {
  if (n < 0 || n > VLAB_MAX_ENTRIES || text_length < 0 ||
      payload_size(n, text_length) > INT32_MAX) {
    vlab_store_status = 134;
    return nullptr;
  }
  uint32_t size = (uint32_t)payload_size(n, text_length);
  auto *set = static_cast<ValueLabelSet *>(obj_create(name, VLAB_OBJTYPE, (int32_t)size, size));
  if (!set) {
    vlab_store_status = 950;
    return nullptr;
  }
  set->n = n;
  set->text_length = text_length;
  vlab_store_status = 0;
  return set;
}

int vlab_status() {
  if (vlab_store_status == 134) return err_report(134);
  return vlab_store_status;
}

int32_t vlab_count(const char *name) {
  const ValueLabelSet *set = vlab_find(name);
  if (!set || set->n > VLAB_MAX_ENTRIES) return -1;
  return set->n;
}

int32_t vlab_n(const ValueLabelSet *set) { return set ? set->n : 0; }

bool vlab_valid(const void *payload, size_t size) {
  if (!payload || size < 8) return false;
  ValueLabelSet head;
  memcpy(&head, payload, 8);
  if (head.n < 0 || head.n > VLAB_MAX_ENTRIES || head.text_length < 0 ||
      payload_size(head.n, head.text_length) != size)
    return false;
  auto *set = static_cast<const ValueLabelSet *>(payload);
  for (int32_t i = 0; i < head.n; ++i) {
    int32_t off = offset_at(set, i);
    if (off < 0 || off >= head.text_length) return false;
    if (i > 0 && code_at(set, i - 1) >= code_at(set, i)) return false;
  }
  // Every text ends inside the area.
  return head.n == 0 || text_area(set)[head.text_length - 1] == 0;
}

static int32_t swap32(int32_t v) { return (int32_t)__builtin_bswap32((uint32_t)v); }

bool vlab_byteswap(void *payload, size_t size) {
  if (!payload || size < 8) return true;
  auto *set = static_cast<ValueLabelSet *>(payload);
  int32_t n = swap32(set->n), tl = swap32(set->text_length);
  if (n < 0 || n > VLAB_MAX_ENTRIES || tl < 0 || payload_size(n, tl) != size) return true;
  set->n = n;
  set->text_length = tl;
  for (size_t i = 0; i < 2 * (size_t)n; ++i) put_word(set, i, swap32(word(set, i)));
  return false;
}

// ---- Lookups -------------------------------------------------------------------

int vlab_checkvalue(double x, bool noisy) {
  bool ok;
  if (x >= sys_missing) {
    int k = missing_code(x);
    ok = k >= 1;
  } else {
    ok = x >= -2147483647.0 && x <= (double)kLongMax && x == (double)(int32_t)x;
  }
  if (ok) return 0;
  if (noisy) {
    char buf[OUT_MSGBUF_SIZE];
    out_error("may not label ");
    out_text(value_text(buf, x));
    out_newline();
  }
  return 198;
}

int32_t vlab_lookup(const ValueLabelSet *set, double x, char *out, size_t size) {
  if (!set || set->n <= 0) return -1;
  int32_t code = cvt_dbl_to_long(x);
  int32_t i = lower_bound(set, code);
  if (i == set->n || code_at(set, i) != code) return -1 - i;
  if (out) {
    size_t len;
    const char *t = text_at(set, i, &len);
    copy_text(out, size > 32000 ? len + 1 : size, t, len);
  }
  return i;
}

bool vlab_lookup_ok(const ValueLabelSet *set, double x, char *out, size_t size) {
  return set && vlab_checkvalue(x, false) == 0 && vlab_lookup(set, x, out, size) >= 0;
}

bool vlab_lookup_name(const char *name, double x, char *out, size_t size) {
  return vlab_lookup_ok(vlab_find(name), x, out, size);
}

bool vlab_reverse(const ValueLabelSet *set, const char *text, double *value) {
  if (!set) return true;
  size_t want = strlen(text);
  for (int32_t i = 0; i < set->n; ++i) {
    size_t len;
    const char *t = text_at(set, i, &len);
    if (len == want && memcmp(t, text, len) == 0) {
      *value = cvt_long_to_dbl(code_at(set, i));
      return false;
    }
  }
  return true;
}

double vlab_reverse_value(const ValueLabelSet *set, const char *text) {
  double v;
  return vlab_reverse(set, text, &v) ? sys_missing : v;
}

// ---- Entries -------------------------------------------------------------------

void vlab_entry(const ValueLabelSet *set, int32_t i, const char **text, int32_t *code) {
  size_t len;
  if (text) *text = text_at(set, i, &len);
  if (code) *code = code_at(set, i);
}

void vlab_entry_dbl(const ValueLabelSet *set, int32_t i, char *text, size_t size, double *value) {
  size_t len;
  const char *t = text_at(set, i, &len);
  copy_text(text, size, t, len);
  if (value) *value = (double)code_at(set, i);
}

void vlab_entry_chk(const ValueLabelSet *set, int32_t i, double *value, char *text, size_t size) {
  if (!set || i < 0 || i >= set->n) {
    if (value) *value = sys_missing;
    copy_text(text, size, "", 0);
    return;
  }
  size_t len;
  const char *t = text_at(set, i, &len);
  copy_text(text, size, t, len);
  if (value) *value = cvt_long_to_dbl(code_at(set, i));
}

void vlab_range(const ValueLabelSet *set, double *min, double *max, int *has_missing, int32_t *n) {
  *min = *max = sys_missing;
  *has_missing = 0;
  *n = set ? std::max(set->n, 0) : 0;
  if (*n == 0) return;
  int32_t first = code_at(set, 0);
  if (first >= kLongMissing) {
    *has_missing = 1;
    return;
  }
  *min = first;
  int32_t m = lower_bound(set, kLongMissing);  // non-missing entries
  *max = code_at(set, m - 1);
  *has_missing = m < set->n;
}

int vlab_maxlen(const ValueLabelSet *set) {
  if (!set) return 0;
  size_t longest = 0;
  for (int32_t i = 0; i < set->n; ++i) {
    size_t len;
    text_at(set, i, &len);
    longest = std::max(longest, len);
  }
  return (int)longest;
}

int vlab_arrays(const char *name, const int32_t **values, const char **texts,
                const int32_t **offsets, int32_t need) {
  const ValueLabelSet *set = vlab_find(name);
  if (!set) return 1;
  if (set->n < need) return -1;
  auto *words = reinterpret_cast<const int32_t *>(reinterpret_cast<const char *>(set) + 8);
  if (offsets) *offsets = words;
  if (values) *values = words + set->n;
  if (texts) *texts = text_area(set);
  return 0;
}

// ---- Changes ---------------------------------------------------------------------

// A new object under the old set's name, n entries and text_length bytes of
// text; the old set stays until the caller deletes it.
static ValueLabelSet *rebuild(const ValueLabelSet *old, int32_t n, int64_t text_length) {
  if (n > VLAB_MAX_ENTRIES || text_length > INT32_MAX) {
    vlab_store_status = 134;
    return nullptr;
  }
  char name[OBJ_NAME_MAX + 1];
  memcpy(name, obj_head(const_cast<ValueLabelSet *>(old))->name, sizeof name);
  return vlab_create(name, n, (int32_t)text_length);
}

ValueLabelSet *vlab_insert(ValueLabelSet *set, double x, int32_t position, const char *text) {
  if (!set) {
    vlab_store_status = 9270;
    return nullptr;
  }
  int32_t n = set->n, code = cvt_dbl_to_long(x);
  if (position < 0 || position > n || (position > 0 && code_at(set, position - 1) >= code) ||
      (position < n && code_at(set, position) <= code)) {
    vlab_store_status = 9270;
    return nullptr;
  }
  size_t len = strlen(text);
  int64_t text_length = (int64_t)set->text_length + (int64_t)len + 1;
  ValueLabelSet *out = rebuild(set, n + 1, text_length);
  if (!out) return nullptr;
  for (int32_t i = 0, j = 0; i <= n; ++i) {
    bool mine = i == position;
    put_word(out, (size_t)i, mine ? set->text_length : offset_at(set, j));
    put_word(out, (size_t)(n + 1 + i), mine ? code : code_at(set, j));
    if (!mine) ++j;
  }
  char *area = const_cast<char *>(text_area(out));
  memcpy(area, text_area(set), (size_t)set->text_length);
  memcpy(area + set->text_length, text, len + 1);
  obj_delete(set);
  return out;
}

ValueLabelSet *vlab_delete_entry(ValueLabelSet *set, int32_t i) {
  if (!set || i < 0 || i >= set->n) {
    vlab_store_status = 9270;
    return nullptr;
  }
  int32_t n = set->n, off = offset_at(set, i);
  size_t len;
  text_at(set, i, &len);
  // The text and its NUL, when the offset points into the area at all.
  int32_t cut = (off >= 0 && off < set->text_length)
                    ? (int32_t)std::min<size_t>(len + 1, (size_t)(set->text_length - off))
                    : 0;
  ValueLabelSet *out = rebuild(set, n - 1, set->text_length - cut);
  if (!out) return nullptr;
  for (int32_t s = 0, d = 0; s < n; ++s) {
    if (s == i) continue;
    int32_t o = offset_at(set, s);
    put_word(out, (size_t)d, cut && o > off ? o - cut : o);
    put_word(out, (size_t)(n - 1 + d), code_at(set, s));
    ++d;
  }
  char *area = const_cast<char *>(text_area(out));
  const char *from = text_area(set);
  if (cut) {
    memcpy(area, from, (size_t)off);
    memcpy(area + off, from + off + cut, (size_t)(set->text_length - off - cut));
  } else {
    memcpy(area, from, (size_t)set->text_length);
  }
  obj_delete(set);
  return out;
}

int32_t vlab_add_next(const char *name, const char *text) {
  vlab_store_status = 0;
  if (!name || !*name) return 0;
  ValueLabelSet *set = vlab_find(name);
  bool created = !set;
  if (created && !(set = vlab_create(name, 0, 0))) return 0;
  // After the largest non-missing code, before the missing ones.
  int32_t position = lower_bound(set, kLongMissing);
  int32_t code = 1;
  if (position > 0) {
    int32_t largest = code_at(set, position - 1);
    if (largest >= kLongMax) {
      vlab_store_status = 134;
      return 0;
    }
    code = largest + 1;
  }
  if (!vlab_insert(set, code, position, text)) {
    if (created) obj_delete(set);
    return 0;
  }
  return code;
}

bool vlab_from_arrays(const char *name, int32_t count, const int16_t *values,
                      const char *const *texts) {
  ValueLabelSet *set = vlab_create(name, 0, 0);
  if (!set) return true;
  for (int32_t i = 0; i < count; ++i) {
    int32_t at = vlab_lookup(set, values[i], nullptr, 0);
    if (at >= 0) continue;
    ValueLabelSet *next = vlab_insert(set, values[i], -1 - at, texts[i]);
    if (!next) {
      obj_delete(set);
      return true;
    }
    set = next;
  }
  return false;
}

// ---- Output ------------------------------------------------------------------------

int vlab_list(const ValueLabelSet *set) {
  if (!set) return 0;
  char buf[OUT_MSGBUF_SIZE];
  for (int32_t i = 0; i < set->n; ++i) {
    size_t len;
    const char *t = text_at(set, i, &len);
    out_text(numfmt_number_to(buf, "%12.0g", cvt_long_to_dbl(code_at(set, i))));
    out_text(" ");
    out_text(std::string(t, len).c_str());
    int rc = out_newline();
    if (rc || break_pending) return rc ? rc : 1;
  }
  return 0;
}

int vlab_save_write(int fd, const ValueLabelSet *set) {
  if (!set) return 0;
  const char *name = obj_head(const_cast<ValueLabelSet *>(set))->name;
  bool compound = version >= 600;
  char buf[OUT_MSGBUF_SIZE];
  std::string line;
  for (int32_t i = 0; i < set->n; ++i) {
    if (break_pending) return 1;
    size_t len;
    const char *t = text_at(set, i, &len);
    line = "label define ";
    line += name;
    line += ' ';
    line += value_text(buf, cvt_long_to_dbl(code_at(set, i)));
    if (compound) {
      // Inside compound quotes a backquote or a "$" would start a macro
      // reference when the file runs; the backslash keeps them as written.
      line += " `\"";
      for (size_t c = 0; c < len; ++c) {
        if (t[c] == '`' || t[c] == '$') line += '\\';
        line += t[c];
      }
      line += "\"', modify\r\n";
    } else {
      line += " \"";
      for (size_t c = 0; c < std::min<size_t>(len, 8); ++c) line += t[c] == '"' ? '|' : t[c];
      line += "\", modify\r\n";
    }
    (void)file_write_checked(fd, line.data(), line.size());
  }
  return 0;
}

// ---- Variable labels --------------------------------------------------------------

static const char *var_name_of(int i) { return var_table.names[i - 1]; }

const char *varlab_find(const char *name) {
  return static_cast<const char *>(obj_lookup(name, VARLAB_OBJTYPE));
}

char *varlab_get(int i, char *out) {
  const char *label = varlab_find(var_name_of(i));
  if (!label) {
    *out = 0;
    return out;
  }
  NamedObject *o = obj_head(const_cast<char *>(label));
  size_t n = std::min<size_t>((size_t)std::max(o->attr1, 1), o->size);
  memcpy(out, label, n);
  out[n - 1] = 0;
  return out;
}

char *varlab_get_n(int i, char *out, size_t size) {
  if (size == 0) return out;
  const char *label = varlab_find(var_name_of(i));
  if (!label) {
    *out = 0;
    return out;
  }
  NamedObject *o = obj_head(const_cast<char *>(label));
  copy_text(out, size, label, strnlen(label, o->size));
  return out;
}

int varlab_set(int i, const char *text) {
  const char *name = var_name_of(i);
  dataset.vars_changed = true;
  if (void *old = obj_lookup(name, VARLAB_OBJTYPE)) obj_delete(old);
  if (!text || !*text) return 0;
  size_t len = strlen(text);
  if (len + 1 > INT32_MAX) return 950;
  return obj_create_copy1(name, VARLAB_OBJTYPE, (int32_t)(len + 1), text, (uint32_t)(len + 1))
             ? 0
             : 950;
}
