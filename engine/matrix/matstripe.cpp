// Row and column stripes: the stripe objects kept beside each matrix, the
// parser of one element's text (equation, operators, name, with quoting),
// lookup by name, abbreviation and equation, and the text of a stripe.
#include "engine/matrix/matstripe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/text.h"
#include "engine/core/variables.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/estimation.h"
#include "engine/output/output.h"
#include "engine/core/checks.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/session/settings.h"
#include "engine/matrix/matstore.h"

namespace {

// Stored as attr2 of each stripe that stripe_create_keyed makes; stripe_copy_obj takes attr2 from
// the source object instead.
constexpr int32_t STRIPE_ATTR2 = 15;

// Cuts src to size - 1 characters and terminates it. size must be at least 1, since size - 1 would
// wrap at 0. src needs no terminator because len bounds the read.
void copy_text(char *dst, size_t size, const char *src, size_t len) {
  if (len >= size) len = size - 1;
  memcpy(dst, src, len);
  dst[len] = 0;
}

// copy_text of the whole of src, in one pass: stripe texts are short.
void copy_cstr(char *dst, size_t size, const char *src) {
  size_t n = 0;
  // The last byte is kept for the terminator, so a 36-byte field takes at most 35 characters;
  // longer text is cut without a signal.
  for (; n + 1 < size && src[n]; ++n) dst[n] = src[n];
  dst[n] = 0;
}

// Both stripes are stored under the matrix's own name; the object type returned here is what tells
// the row stripe from the column stripe.
int stripe_type(int mattype, bool columns) {
  return columns ? mattype_coltype(mattype) : mattype_rowtype(mattype);
}

// The equation as compared: "_" stands for no equation.
const char *eq_or_bar(const char *eq) { return eq[0] ? eq : "_"; }

}  // namespace

// ---- objects and defaults ----------------------------------------------------

// stripe_create for name, made with its key when the caller has one.
static StripeElement *stripe_create_keyed(const char *name, const ObjKey *key, int type,
                                          int32_t n) {
  // A negative n counts as 0. The product is formed in 64 bits so that a large n is refused below
  // instead of wrapping: at 96 bytes an element, 44739242 elements is the most that fits.
  const uint64_t bytes = (uint64_t)(n < 0 ? 0 : n) * sizeof(StripeElement);
  if (bytes > UINT32_MAX) return static_cast<StripeElement *>(obj_nomem(name, type));
  void *p = key ? obj_create_key(*key, type, n, STRIPE_ATTR2, (uint32_t)bytes)
                : obj_create_attr(name, type, n, STRIPE_ATTR2, (uint32_t)bytes);
  // Zeroed elements are valid ones: kind 0 with empty equation, operator and name. Callers such as
  // stripe_set_default1 fill in only the names and rely on this.
  if (p && bytes) memset(p, 0, bytes);
  return static_cast<StripeElement *>(p);
}

// Takes the stripe's object type itself, not the matrix type and side that stripe_of and
// stripe_reuse turn into one.
StripeElement *stripe_create(const char *name, int type, int32_t n) {
  return stripe_create_keyed(name, nullptr, type, n);
}

StripeElement *stripe_of(const char *name, int mattype, bool columns, int32_t *n) {
  int32_t count = 0;
  void *p = obj_find(name, stripe_type(mattype, columns), &count);
  if (n) *n = p ? count : 0;
  return static_cast<StripeElement *>(p);
}

// A stripe of the right length comes back with its old contents, so the caller must set every part
// it cares about. One of another length is deleted first and replaced by a zeroed one, which makes
// earlier pointers to it invalid; null then means that the old stripe is gone too.
StripeElement *stripe_reuse(const char *name, int mattype, bool columns, int32_t n) {
  ObjKey key;
  obj_key(name, &key);
  const int type = stripe_type(mattype, columns);
  int32_t count = 0;
  StripeElement *s = static_cast<StripeElement *>(obj_find_key(key, type, &count));
  if (s && count == n) return s;
  if (s) obj_delete(s);
  return stripe_create_keyed(name, &key, type, n);
}

// Replaces one stripe by generated names, sized by the matrix's current dimension: 3 columns with
// prefix "c" give c1, c2 and c3, without equations or operators. On 950 the old stripe has already
// been deleted.
int stripe_set_default1(const char *name, int mattype, bool columns, const char *prefix) {
  // The matrix, its old stripe and the new one share the name: one key.
  ObjKey key;
  obj_key(name, &key);
  // A global that stays at mattype after the return.
  mat_cur_type = mattype;
  int32_t rows, cols;  // both 0 when there is no matrix (as an empty view reads)
  (void)mat_dims(obj_lookup_key(key, mattype), &rows, &cols);
  const int32_t n = columns ? cols : rows;
  const int type = stripe_type(mattype, columns);
  if (void *old = obj_find_key(key, type, nullptr)) obj_delete(old);
  StripeElement *s = stripe_create_keyed(name, &key, type, n);
  if (!s) return 950;
  for (int32_t i = 0; i < n; ++i) txt_lcopy_int(s[i].name, prefix, i + 1, (int)sizeof s[i].name);
  return 0;
}

// Rows come first; if they fail, the column stripe is left as it was.
int stripe_set_default(const char *name, int mattype) {
  if (int rc = stripe_set_default1(name, mattype, false, "r")) return rc;
  return stripe_set_default1(name, mattype, true, "c");
}

// Copies stripe object (src, from) to (dst, to); a missing source removes
// the destination's.  False when memory is refused.
static bool stripe_copy_obj(const char *dst, int to, const char *src, int from) {
  void *p = obj_lookup(src, from);
  // Source and destination may be the same object. Without this test the delete below would
  // destroy the data about to be copied.
  if (p && p == obj_lookup(dst, to)) return true;
  if (void *old = obj_lookup(dst, to)) obj_delete(old);
  if (!p) return true;
  NamedObject *o = obj_head(p);
  // The copy takes its attributes and size from the source's header; attr1 is the element count
  // that stripe_of hands back.
  return obj_create_copy(dst, to, o->attr1, o->attr2, p, o->size) != nullptr;
}

// Names here carry no prefix. Unlike stripe_copy_one, a failure leaves the destination matrix in
// place, but its old stripe on that side has been removed.
int stripe_copy_user(const char *dst, bool dst_columns, const char *src, bool src_columns) {
  if (!strcmp(dst, src) && dst_columns == src_columns) return 0;
  const int to = stripe_type(MAT_USER_TYPE, dst_columns);
  const int from = stripe_type(MAT_USER_TYPE, src_columns);
  return stripe_copy_obj(dst, to, src, from) ? 0 : 950;
}

// The first character of each name is the prefix that matns_type turns into a matrix type; the
// object's own name starts at the second. Equality is tested with the prefix included, so the same
// name under two prefixes is still copied.
int stripe_copy_one(const char *dst, bool dst_columns, const char *src, bool src_columns) {
  const int dt = matns_type(dst);
  if (!strcmp(dst, src) && dst_columns == src_columns) return 0;
  if (stripe_copy_obj(dst + 1, stripe_type(dt, dst_columns), src + 1,
                      stripe_type(matns_type(src), src_columns)))
    return 0;
  mat_drop_ns(dst + 1, dt);
  return 950;
}

// A row failure ends the copy, because stripe_copy_one has then dropped the destination and there
// is nothing to give columns to.
int stripe_copy_both(const char *dst, const char *src) {
  if (!strcmp(dst, src)) return 0;
  if (int rc = stripe_copy_one(dst, false, src, false)) return rc;
  return stripe_copy_one(dst, true, src, true);
}

int stripe_copy_transposed(const char *dst, const char *src) {
  const int dt = matns_type(dst), st = matns_type(src);
  if (strcmp(dst, src) != 0) {
    if (int rc = stripe_copy_one(dst, false, src, true)) return rc;
    return stripe_copy_one(dst, true, src, false);
  }
  // One matrix: the row stripe waits under the scratch name while the
  // columns become the rows.
  const int rt = stripe_type(st, false), ct = stripe_type(st, true);
  // The order matters: save the rows, overwrite them with the columns, then fill the columns from
  // the scratch. Rows a b and columns x y z become rows x y z and columns a b. If the row stripe
  // is missing, the scratch stays absent and the last copy removes the column stripe, which is the
  // correct transpose.
  bool ok = stripe_copy_obj("1<>2", rt, src + 1, rt) && stripe_copy_obj(dst + 1, rt, src + 1, ct) &&
            stripe_copy_obj(dst + 1, ct, "1<>2", rt);
  // Removed after success and failure alike, so that no scratch stripe outlives the call.
  if (void *tmp = obj_lookup("1<>2", rt)) obj_delete(tmp);
  if (ok) return 0;
  mat_drop_ns(dst + 1, dt);
  return 950;
}

// ---- element access ------------------------------------------------------------

const char *stripe_get_eq(const StripeElement *s, int32_t i) { return s ? s[i].eq : ""; }

// An element of kind 1 reports no operator, whatever its op field holds.
const char *stripe_get_op(const StripeElement *s, int32_t i) {
  return s && s[i].kind != 1 ? s[i].op : "";
}

// Without a stripe, or for kind 1, the name is built from the position counted from 1: element 2
// with prefix "c" gives "c3". The next built name overwrites the buffer, so a caller that needs
// two at once must copy the first, as stripe_name does.
const char *stripe_get_name(const StripeElement *s, int32_t i, const char *prefix) {
  if (s && s[i].kind != 1) return s[i].name;
  static char buf[48];
  return txt_lcopy_int(buf, prefix ? prefix : "", i + 1, sizeof buf);
}

const char *stripe_name(const StripeElement *s, int32_t i, char *buf) {
  txt_lcopy(buf, stripe_get_name(s, i, nullptr), 48);
  return buf;
}

int stripe_get_parts(const StripeElement *s, int32_t i, int32_t *kind, const char **eq,
                     const char **op, const char **name) {
  if (!s) {
    static char buf[24];
    // The index is used as passed, so element 0 is "_0", while stripe_get_name counts from 1. The
    // buffer is static and the next call without a stripe overwrites it.
    snprintf(buf, sizeof buf, "_%d", i);
    *kind = 0;
    *eq = *op = "";
    *name = buf;
    return 0;
  }
  // Tested before any output is written, so on 550 the caller's variables keep their values.
  if (s[i].kind != 0 && s[i].kind != 1) return 550;
  *kind = s[i].kind;
  *eq = s[i].eq;
  *op = s[i].op;
  *name = s[i].name;
  return 0;
}

void stripe_names_out(const StripeElement *s, int32_t n, char *slots) {
  for (int32_t i = 0; i < n; ++i) {
    // Slots have a fixed width: element 2 starts at byte 66. Each holds up to 32 characters and a
    // terminator. Without a stripe the slots receive the bare numbers 1, 2, 3.
    char *slot = slots + (size_t)i * 33;
    if (s && s[i].kind != 0) slot[0] = 0;
    else {
      const char *name = stripe_get_name(s, i, nullptr);
      copy_text(slot, 33, name, strlen(name));
    }
  }
}

// The marker "_" that stripe_parse_name leaves for an equation given but empty is turned into an
// empty field here, so stored elements set this way carry no marker.
void stripe_elem_set_eq(StripeElement *e, const char *eq) {
  const bool none = !eq || !strcmp(eq, "_");
  copy_cstr(e->eq, sizeof e->eq, none ? "" : eq);
}
void stripe_elem_set_op(StripeElement *e, const char *op) {
  copy_cstr(e->op, sizeof e->op, op);
  // An element given text of its own stops being a default-named one; otherwise stripe_get_op
  // would go on hiding the operator.
  e->kind = 0;
}
void stripe_elem_set_name(StripeElement *e, const char *name) {
  copy_cstr(e->name, sizeof e->name, name);
  e->kind = 0;
}
void stripe_elem_set(StripeElement *e, const char *eq, const char *op, const char *name) {
  stripe_elem_set_eq(e, eq);
  stripe_elem_set_op(e, op);
  stripe_elem_set_name(e, name);
}
void stripe_set(StripeElement *s, int32_t i, const char *eq, const char *op, const char *name) {
  stripe_elem_set(&s[i], eq, op, name);
}
void stripe_set_eq(StripeElement *s, int32_t i, const char *eq) { stripe_elem_set_eq(&s[i], eq); }

// Three cases for the equation: "_" clears it, an empty one leaves dst's alone, any other replaces
// it. Operator and name move together, and only if the source has either: merging "e2:" into
// "e1:D.x" gives "e2:D.x".
int stripe_elem_merge(StripeElement *dst, const StripeElement *src) {
  if (src->kind != 0) return 550;
  if (!strcmp(src->eq, "_")) dst->eq[0] = 0;
  else if (src->eq[0]) memcpy(dst->eq, src->eq, sizeof dst->eq);
  if (!src->op[0] && !src->name[0]) return 0;
  memcpy(dst->op, src->op, sizeof dst->op);
  memcpy(dst->name, src->name, sizeof dst->name);
  dst->kind = 0;
  return 0;
}

// Index of the first constant, or -1 when there is none or no stripe. The name must match "_cons"
// exactly; its equation is ignored.
int32_t stripe_find_cons(const StripeElement *s, int32_t n) {
  for (int32_t i = 0; s && i < n; ++i)
    if (s[i].kind == 0 && !strcmp(s[i].name, "_cons")) return i;
  return -1;
}

bool stripe_has_tsops(const StripeElement *s, int32_t n) {
  for (int32_t i = 0; s && i < n; ++i)
    if (s[i].kind == 0 && s[i].op[0]) return true;
  return false;
}

// ---- parsing --------------------------------------------------------------------

namespace {

// The equation and body (operators and name) of one element's text.
struct SplitText {
  // Tells ":x", an equation given but empty, from "x", no equation at all; eq is empty in both.
  bool has_eq = false;
  std::string eq, body;
};

// Plain text: a ":" ends the equation (a second is invalid); blanks are
// allowed only where quotes allowed them.
int split_plain(const char *p, const char *end, bool blanks, SplitText *out) {
  const char *start = p;
  for (const char *q = p; q < end; ++q) {
    if (*q == ':') {
      if (out->has_eq) return 550;
      out->has_eq = true;
      // For "eq1:L.x" the equation becomes "eq1" and the body restarts after the colon as "L.x".
      // Without a colon p never moves and the whole text is the body.
      out->eq.assign(start, q);
      p = q + 1;
    } else if ((*q == ' ' || *q == '\t') && !blanks) {
      return 550;
    }
  }
  out->body.assign(p, end);
  return 0;
}

// Trims outer blanks, then chooses by the opening quote: plain text, a quoted equation inside
// outer quotes, a quoted equation before a colon, or the whole element in quotes. Text of blanks
// alone is 550.
int split_text(const char *text, SplitText *out) {
  const char *p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const char *end = p + strlen(p);
  while (end > p && (end[-1] == ' ' || end[-1] == '\t')) --end;
  if (p == end) return 550;
  if (p[0] == '`' || p[0] == '"') {
    // A compound quote opens with a backquote and a double quote and closes with a double quote
    // and an apostrophe; a simple one uses a double quote at both ends.
    const bool compound = p[0] == '`';
    if (compound && p[1] != '"') return 550;
    const char *q = p + (compound ? 2 : 1);
    if (*q == '"') {
      // A quoted equation: "eq": then the rest, closed by the outer quote.
      const char *close = static_cast<const char *>(memchr(q + 1, '"', end - q - 1));
      if (!close || close[1] != ':') return 550;
      out->has_eq = true;
      out->eq.assign(q + 1, close);
      const char *b = close + 2, *bend = end;
      if (compound) {
        if (bend - b < 2 || bend[-1] != '\'' || bend[-2] != '"') return 550;
        bend -= 2;
      } else if (bend > b && bend[-1] == '"') {
        --bend;
      }
      // Only the equation was protected by the inner quotes, so the operators and name after it
      // may hold no quote, blank or further colon.
      for (const char *c = b; c < bend; ++c)
        if (*c == '"' || *c == ' ' || *c == '\t' || *c == ':') return 550;
      out->body.assign(b, bend);
      return 0;
    }
    // The whole element in quotes, or a quoted equation followed by ":".
    const char *close = q;
    // A simple quote ends at the next double quote. A compound one ends only where an apostrophe
    // follows the double quote, so single double quotes inside it are passed over.
    while (close < end && !(*close == '"' && (!compound || (close + 1 < end && close[1] == '\''))))
      ++close;
    if (close >= end) return 550;
    const char *after = close + (compound ? 2 : 1);
    if (after < end && *after == ':') {
      // Set before split_plain runs, which makes it reject another colon in the remainder. In "my
      // eq":x the equation is my eq and the body x; an empty body is invalid in this form.
      out->has_eq = true;
      out->eq.assign(q, close);
      return split_plain(after + 1, end, false, out) == 0 && !out->body.empty() &&
                     out->body.find(':') == std::string::npos
                 ? 0
                 : 550;
    }
    if (after != end) return 550;
    // Quotes round the whole element protect blanks but not the colon: "eq 1:x" still splits into
    // equation eq 1 and body x.
    return split_plain(q, close, true, out);
  }
  return split_plain(p, end, true, out);
}

// Central exit for parse errors: silent callers get the bare code, others a message as well, with
// 198 worded as an invalid name.
int parse_fail(int rc, bool silent) {
  if (silent) return rc;
  if (rc == 198) return err_invalid("name");
  return err_report(rc);
}

}  // namespace

// Splits the text, checks lengths, separates operators from name, then fills the element.
// "eq1:L2.x" yields equation "eq1", operators "L2." and name "x". The element is cleared first and
// filled at the end, so after an error it is still empty with kind 0.
int stripe_parse_name(const char *text, StripeElement *e, bool silent, bool eq_only) {
  memset(e, 0, sizeof *e);
  SplitText sp;
  if (int rc = split_text(text, &sp)) return parse_fail(rc, silent);
  if (sp.eq.size() > (size_t)STRIPE_TEXT_MAX) return parse_fail(198, silent);
  // "_" is reduced to empty here and comes back as "_" near the end because has_eq is set, so
  // "_:x" and ":x" parse alike.
  std::string eq = sp.eq == "_" ? "" : sp.eq;
  bool has_eq = sp.has_eq;
  // The last dot is the boundary, so "L.D.x" gives operators "L.D." and name "x". The dot stays
  // with the operators because tsop_parse is given its text in that form.
  const size_t dot = sp.body.rfind('.');
  std::string ops = dot == std::string::npos ? "" : sp.body.substr(0, dot + 1);
  std::string name = dot == std::string::npos ? sp.body : sp.body.substr(dot + 1);
  // Shorthand for the constant of an equation: "/sigma" becomes equation "sigma" with name
  // "_cons". It supplies the equation itself, so one written before a colon as well is invalid.
  if (!name.empty() && name[0] == '/') {
    if (has_eq) return parse_fail(198, silent);
    if (name.size() - 1 > (size_t)STRIPE_TEXT_MAX) return parse_fail(198, silent);
    eq = name.substr(1);
    name = "_cons";
    ops.clear();
    has_eq = true;
  }
  if (name.size() > (size_t)STRIPE_TEXT_MAX) return parse_fail(198, silent);
  // With eq_only a text without a colon names an equation: "price" gives equation "price" and an
  // empty name.
  if (eq_only && !has_eq) {
    eq = name;
    name.clear();
    ops.clear();
    has_eq = true;
  }
  if (!ops.empty()) {
    tsop op;
    // tsop_quiet is global, so it is saved and then put back before the result is tested; a failed
    // parse must not change the setting for later callers.
    const bool quiet = tsop_quiet;
    tsop_quiet = silent;
    const int rc = tsop_parse(&op, ops.c_str());
    tsop_quiet = quiet;
    if (rc) return rc;
    // Stored in canonical form because stripe_elem_compare matches operators with strcmp;
    // different spellings of one operator would otherwise count as different.
    const char *canon = tsop_text(&op, false);
    copy_text(e->op, sizeof e->op, canon, strlen(canon));
  }
  if (has_eq && eq.empty()) eq = "_";
  copy_text(e->eq, sizeof e->eq, eq.data(), eq.size());
  copy_text(e->name, sizeof e->name, name.data(), name.size());
  return 0;
}

// ---- comparing and finding --------------------------------------------------------

bool stripe_text_compare(const char *value, const char *text, int mode) {
  // Mode 0 is exact, mode 1 accepts any value that begins with text, and mode 2 is exact except
  // that an empty text matches everything.
  if (mode == 1) return strncmp(value, text, strlen(text)) == 0;
  if (mode == 2 && !text[0]) return true;
  return strcmp(value, text) == 0;
}

// An element without an equation compares as "_" when an equation is sought. When none is sought,
// mode 0 accepts only elements without a real equation, and the other modes accept any.
bool stripe_eq_compare(const StripeElement *e, const char *eqtext, int mode) {
  if (!e->eq[0] && !eqtext[0]) return true;
  if (eqtext[0]) return stripe_text_compare(eq_or_bar(e->eq), eqtext, mode);
  return mode != 0 || !strcmp(e->eq, "_");
}

// The order of arguments matters in modes 1 and 2: a is the stored element, b the one sought,
// whose texts may be short or empty. Operators must be equal in every mode.
int stripe_elem_compare(const StripeElement *a, const StripeElement *b, int mode, bool eq_only) {
  if (a == b) return 0;
  if (!stripe_eq_compare(a, b->eq, mode)) return 1;
  if (eq_only) return 0;
  // A default-named element differs from a named one here, so stripe_find, whose parsed element
  // has kind 0, passes over elements of kind 1.
  if (a->kind != b->kind) return 1;
  if (a->kind != 0) return 550;
  if (strcmp(a->op, b->op)) return 1;
  return stripe_text_compare(a->name, b->name, mode) ? 0 : 1;
}

// In mode 1 an exact match anywhere beats an abbreviation: among price2 and price, the text
// "price" first records price2 as a candidate, then returns 1 for price. A candidate is used only
// after the whole scan, and only if it was the sole one.
int stripe_find(const StripeElement *s, int32_t n, const char *text, int mode, bool silent,
                int32_t *index) {
  *index = -1;
  // Empty text means the first element; it is answered here because the parser would reject it
  // with 550.
  if (!text[0]) return *index = 0, 0;
  StripeElement want;
  if (int rc = stripe_parse_name(text, &want, silent, false)) return rc;
  int32_t abbrev = -1;
  bool ambiguous = false;
  for (int32_t i = 0; i < n; ++i) {
    // Mode 2 stands in for mode 1 as the exact pass: names must match in full, but an equation
    // left out of the text matches any.
    const int rc = stripe_elem_compare(&s[i], &want, mode == 1 ? 2 : mode, false);
    if (rc == 550) return silent ? 550 : err_report(550);
    if (rc == 0) return *index = i, 0;
    if (mode == 1 && stripe_elem_compare(&s[i], &want, 1, false) == 0) {
      if (abbrev >= 0) ambiguous = true;
      abbrev = i;
    }
  }
  if (mode == 1 && abbrev >= 0 && !ambiguous) return *index = abbrev, 0;
  // Silent callers get 111 for an ambiguous abbreviation as well as for no match.
  if (silent) return 111;
  return ambiguous ? err_name(4, text) : err_notfound(text);
}

int stripe_eq_range(const StripeElement *s, int32_t n, const StripeElement *e, bool silent,
                    int32_t *first, int32_t *last) {
  *first = *last = -1;
  // An element without an equation asks for the equation of the stripe's first element.
  const char *want = e->eq[0] ? e->eq : (n > 0 ? s[0].eq : "");
  for (int32_t i = 0; i < n; ++i) {
    if (strcmp(eq_or_bar(s[i].eq), eq_or_bar(want))) {
      // Stops at the end of the first run. With equations a a b a, seeking "a" gives 0 to 1; the
      // later a is left out. Both ends are inclusive.
      if (*first >= 0) break;
      continue;
    }
    if (*first < 0) *first = i;
    *last = i;
  }
  if (*first >= 0) return 0;
  return silent ? 111 : err_eqnnotfound(want);
}

int stripe_eq_range_text(const StripeElement *s, int32_t n, const char *text, bool silent,
                         int32_t *first, int32_t *last) {
  StripeElement e;
  if (int rc = stripe_parse_name(text, &e, silent, false)) return rc;
  // A bare word parses as a name, so it is moved to the equation: "price" means the equation
  // price. A word with operators is left as a name.
  if (!e.eq[0] && e.kind == 0 && !e.op[0]) {
    copy_text(e.eq, sizeof e.eq, e.name, strlen(e.name));
    e.name[0] = 0;
  }
  return stripe_eq_range(s, n, &e, silent, first, last);
}

int stripe_eq_range_num(const StripeElement *s, int32_t n, int32_t k, bool silent,
                        int32_t *first, int32_t *last) {
  *first = *last = -1;
  int32_t eqno = 0;
  for (int32_t i = 0; i < n; ++i) {
    // Equations are numbered from 1 by runs of equal neighbours, so a a b a counts as three and k
    // = 3 gives 3 to 3. A k below 1 matches nothing.
    if (i == 0 || strcmp(eq_or_bar(s[i].eq), eq_or_bar(s[i - 1].eq))) ++eqno;
    if (eqno == k) {
      if (*first < 0) *first = i;
      *last = i;
    }
  }
  if (*first >= 0) return 0;
  if (silent) return 111;
  return err_eqnnotfound(std::to_string(k).c_str());
}

int stripe_find_range(const StripeElement *s, int32_t n, const char *text, bool silent,
                      int32_t *first, int32_t *last) {
  const size_t len = strlen(text);
  // A trailing colon asks for a whole equation, and "eq1:" returns its first and last elements.
  // The text before the colon is used as it stands, without the parser.
  if (len > 1 && text[len - 1] == ':') {
    StripeElement e{};
    const std::string eq(text, len - 1);
    copy_text(e.eq, sizeof e.eq, eq.data(), eq.size());
    return stripe_eq_range(s, n, &e, silent, first, last);
  }
  *last = -1;
  // For a single element only *first is set and *last stays -1, which lets the caller tell it from
  // an equation's range.
  const int rc = stripe_find(s, n, text, 0, true, first);
  if (rc == 111 && !silent) return err_notfound(text);
  return rc;
}

// ---- text output --------------------------------------------------------------------

int stripe_names_text(const StripeElement *s, int32_t n, int part, bool brackets, bool quoted,
                      size_t size, char *buf) {
  // Builds the full text before touching buf. For equation e1, operator L and name x, part 2 gives
  // e1:L.x, or [e1]L.x with brackets. The quoted form wraps the element in compound quotes with
  // the equation quoted inside, a form split_text reads back.
  if (brackets) quoted = false;
  std::string out;
  for (int32_t i = 0; i < n; ++i) {
    const StripeElement *e = s ? &s[i] : nullptr;
    const char *eq = e ? e->eq : "";
    if (i) out += ' ';
    if (part == 2 && quoted) out += "`\"";
    if (part != 1) {
      if (brackets) {
        // Full names leave out a missing equation, while the equation list prints "_" so that it
        // keeps one word per element.
        if (eq[0] || part != 2) out += std::string("[") + eq_or_bar(eq) + "]";
      } else if (eq[0] || part != 2) {
        if (quoted) out += '"';
        out += eq_or_bar(eq);
        if (quoted) out += '"';
        if (part == 2) out += ':';
      }
    }
    if (part != 0) {
      if (e && e->kind != 0 && e->kind != 1) return err_report(550);
      const char *op = stripe_get_op(s, i);
      if (op[0]) out += std::string(op) + ".";
      // Without a stripe the names are c1, c2 and so on; a kind 1 element in a stripe shows its
      // bare number.
      out += stripe_get_name(s, i, s ? "" : "c");
      if (part == 2 && quoted) out += "\"'";
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // The terminator needs a byte too, so a text exactly as long as the buffer is refused, and buf
  // is then left as it was.
  if (out.size() >= size) return err_report(1000);
  memcpy(buf, out.c_str(), out.size() + 1);
  return 0;
}

// ---- stripes and variable lists --------------------------------------------------------

// The variable of that exact name, else the one it abbreviates; 0 when none
// or ambiguous.  Prints nothing.
static int32_t var_abbrev_quiet(const char *name) {
  // An exact name wins outright, so a variable whose name begins other names can still be found.
  // Variable numbers start at 1, and their names at index 0.
  if (int32_t v = var_index(name)) return v;
  int32_t found = 0;
  for (int32_t v = 1; v <= var_table.count; ++v)
    if (txt_isprefix(name, var_table.names[v - 1])) {
      if (found) return 0;
      found = v;
    }
  return found;
}

// out needs end - first elements, plus one with constant. When the range is empty, the constant
// goes into element 0.
void stripe_from_varlist(StripeElement *out, const char *eq, int32_t first, int32_t end,
                         bool constant) {
  int32_t k = 0;
  for (int32_t e = first; e < end; ++e, ++k) {
    const tsop *op = ts_opvar(e);
    stripe_elem_set(&out[k], eq, op ? tsop_text(op, false) : "", var_table.names[varlist_var(e) - 1]);
  }
  if (constant) stripe_elem_set(&out[k], eq, "", "_cons");
}

int stripe_resolve_vars(const StripeElement *s, int32_t n, bool list_mode, bool allow_missing,
                        tsop *ops_out, int32_t *vars_out, bool *any_op) {
  if (any_op) *any_op = false;
  for (int32_t i = 0; i < n; ++i) {
    const StripeElement &e = s[i];
    if (e.kind != 0) return err_report(550);
    int32_t v = 0;
    const bool cons = !e.name[0] || !strcmp(e.name, "_cons");
    if (!cons) {
      if (list_mode) {
        // From version 800 on a list element must give the variable's exact name; older versions
        // accept an unambiguous abbreviation.
        v = version >= 800 ? var_index(e.name) : var_abbrev_quiet(e.name);
        if (v <= 0) {
          if (!allow_missing) return err_varnotfound(e.name);
          v = -1;
        }
      } else {
        if (allow_missing) {
          v = varabbrev ? var_abbrev_quiet(e.name) : var_index(e.name);
          if (v <= 0) v = -1;
        } else {
          v = var_lookup(e.name, VAR_EXISTING, !varabbrev);
          // var_lookup reports failure as a negative code, which is turned back into a positive
          // return code.
          if (v < 0) return -v;
        }
      }
    }
    tsop op;
    if (!cons && e.op[0]) {
      // Elements store operators without the final dot, which is put back for tsop_parse.
      std::string text = std::string(e.op) + ".";
      if (int rc = tsop_parse(&op, text.c_str())) return rc;
      if (any_op) *any_op = true;
    }
    if (list_mode) {
      // Missing variables are appended as 0, not skipped, so that list positions keep matching
      // stripe elements. If a later element fails, those already appended stay in the list.
      if (int rc = varlist_append_var(v < 0 ? 0 : v)) return rc;
      // The operator goes to the position just appended, count - 1, and only when a variable was
      // found for it.
      if (!cons && e.op[0] && v > 0)
        if (int rc = varlist_set_tsop(&op, parsed_varlist.count - 1)) return rc;
    } else {
      if (vars_out) vars_out[i] = v;
      if (ops_out) ops_out[i] = !cons && e.op[0] ? op : tsop{};
    }
  }
  return 0;
}

int stripe_to_varlist(const StripeElement *s, int32_t n, bool allow_missing, bool *any_op) {
  return stripe_resolve_vars(s, n, true, allow_missing, nullptr, nullptr, any_op);
}

// ---- the extended macro functions ------------------------------------------------------

namespace {

// What a name lookup found: the stripe (null: none, an empty text), or the
// fixed row of the posted e(b); where the text ended; quoted given.
struct StripeLookup {
  const StripeElement *s = nullptr;
  int32_t n = 0;
  bool posted_b_rows = false;
  bool quoted = false;
  const char *rest = nullptr;
};

// The lookup of the macro functions on text: [(]name[)], r(name),
// e(name) (e(b) and e(V) the posted results), then ", quoted" without
// the opening parenthesis.  Prints its message and returns 132, 198 or 111.
int stripe_lookup(const char *text, bool columns, StripeLookup *out) {
  const char *p = text;
  auto blanks = [&] {
    while (*p == ' ' || *p == '\t') ++p;
  };
  auto word = [&] {
    blanks();
    const char *q = p;
    while ((*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || (*q >= '0' && *q <= '9') ||
           *q == '_')
      ++q;
    std::string w(p, q);
    p = q;
    return w;
  };
  blanks();
  const bool opened = *p == '(';
  if (opened) ++p;
  std::string name = word();
  char letter = 'm';
  blanks();
  // r and e mean stored results only when a parenthesis follows; otherwise they are ordinary
  // matrix names.
  if ((name == "r" || name == "e") && *p == '(') {
    letter = name[0];
    ++p;
    name = word();
    blanks();
    if (*p != ')') {
      out_class = OUT_ERROR;
      out_text("too few ')'");
      out_newline();
      return 132;
    }
    ++p;
  }
  if (name.empty()) return err_report(198);
  if (name_check(name.c_str(), true)) return 198;
  bool quoted = false;
  blanks();
  if (opened) {
    if (*p != ')') return err_report(198);
    ++p;
    blanks();
    if (*p) return err_report(198);
  } else if (*p == ',') {
    ++p;
    blanks();
    const std::string opt = word();
    blanks();
    // Any leading part of "quoted" is accepted, from "q" on, and nothing may follow it.
    if (opt.empty() || strncmp(opt.c_str(), "quoted", opt.size()) != 0 || opt.size() > 6 || *p)
      return err_report(198);
    quoted = true;
  } else if (*p) {
    return err_report(198);
  }
  out->rest = p;
  out->quoted = quoted;
  const int type = letter == 'r' ? RES_RMAT : letter == 'e' ? RES_EMAT : MAT_USER_TYPE;
  const StripeElement *s = nullptr;
  int32_t n = 0;
  // A matrix stored under the name comes first; the posted b and V are tried only for e() when
  // none is found.
  if (obj_lookup(name.c_str(), type)) {
    s = stripe_of(name.c_str(), type, columns, &n);
  } else if (letter == 'e' && (name == "b" || name == "V")) {
    MatrixView v;
    mat_cur_type = EST_POSTED_OBJTYPE;
    mat_open(name == "b" ? "_b" : "VCE", &v);
    if (!v.hdr) return err_matnotfound(("e(" + name + ")").c_str());
    if (name == "b" && !columns) {
      out->posted_b_rows = true;
      return 0;
    }
    // One posted column stripe serves the columns of b and both sides of V. If it is absent the
    // lookup still succeeds with a null stripe, which callers turn into an empty result.
    void *c = obj_lookup("colnames", EST_STRIPE_OBJTYPE);
    if (!c) return 0;
    // Bounded by both the object's size and the matrix's columns, so that reading n elements stays
    // inside the stripe.
    n = (int32_t)std::min<size_t>(obj_head(c)->size / sizeof(StripeElement), (size_t)v.cols);
    s = static_cast<const StripeElement *>(c);
  } else {
    const std::string shown = letter == 'm' ? name : std::string(1, letter) + "(" + name + ")";
    return err_matnotfound(shown.c_str());
  }
  out->s = s;
  out->n = n;
  return 0;
}

}  // namespace

int matrix_stripe_text(char *out, int which) {
  // Emptied first, so that out holds a valid empty text when the lookup fails or finds no stripe.
  out[0] = 0;
  const bool columns = which == MAT_COLNAMES || which == MAT_COLEQ || which == MAT_COLFULLNAMES;
  const int part = which == MAT_ROWEQ || which == MAT_COLEQ                 ? 0
                   : which == MAT_ROWFULLNAMES || which == MAT_COLFULLNAMES ? 2
                                                                            : 1;
  StripeLookup found;
  if (int rc = stripe_lookup(tok_rest(), columns, &found)) return rc;
  // The tokenizer moves past the text only after a successful lookup.
  tok_set(found.rest);
  if (found.posted_b_rows) {
    // The posted b has a single fixed row: "_" as its equation, "y1" as its name and full name.
    snprintf(out, (size_t)line_capacity, "%s", part == 0 ? "_" : "y1");
    return 0;
  }
  if (!found.s) return 0;
  return stripe_names_text(found.s, found.n, part, false, found.quoted, (size_t)line_capacity,
                           out);
}

// Stops at max elements without an error. The pointers in names lead into buf, so they last only
// as long as it does. On 1000, *count and names still describe the elements that did fit.
int mat_names_list(const char *text, const char **names, int32_t max, char *buf, size_t size,
                   bool columns, int part, int32_t *count) {
  *count = 0;
  StripeLookup found;
  if (int rc = stripe_lookup(text, columns, &found)) return rc;
  const int32_t n = found.posted_b_rows ? 1 : found.s ? found.n : 0;
  size_t used = 0;
  for (int32_t i = 0; i < n && i < max; ++i) {
    // Large enough for any element: 35 characters of equation, a colon, 19 of operator, a dot and
    // 35 of name make 91.
    char one[160];
    if (found.posted_b_rows) snprintf(one, sizeof one, "%s", part == 0 ? "_" : "y1");
    else if (int rc = stripe_names_text(found.s + i, 1, part, false, false, sizeof one, one))
      return rc;
    const size_t len = strlen(one) + 1;
    if (used + len > size) return err_report(1000);
    memcpy(buf + used, one, len);
    names[i] = buf + used;
    used += len;
    ++*count;
  }
  return 0;
}
