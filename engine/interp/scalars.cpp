// Scalars in the named-object store (type 15; attribute 1 is 0 for a number,
// the text length plus one for a string) and the `scalar` command.
#include "engine/interp/scalars.h"

#include <cstdio>
#include <cstring>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/objnames.h"
#include "engine/core/objstore.h"
#include "engine/expr/compile.h"
#include "engine/expr/eval.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/tokenizer.h"
#include "engine/core/text.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

// Matrices share their names with scalars: the user matrices and their row
// and column stripes.
static constexpr int matrix_types[] = {9, 10, 11};

// The quiet form only returns 111, for callers that probe for a name. The noisy form prints, so it
// saves the output class and puts it back.
static int not_found(const char *name, bool noisy) {
  if (!noisy) return 111;
  char cut[OBJ_NAME_MAX + 1];
  snprintf(cut, sizeof cut, "%s", name);
  const unsigned char cls = out_class;
  err_what("scalar");
  const int rc = err_notfound(cut);
  out_class = cls;
  return rc;
}

static int mismatch(bool noisy) {
  return noisy ? err_report_error_class(109) : 109;
}

const void *scalar_find(const char *name, int32_t *attr) {
  *attr = 0;
  // A null return is the sole sign of an absent scalar: an attribute of 0 also belongs to every
  // number.
  return obj_find(name, SCALAR_OBJTYPE, attr);
}

// On any failure x is left as it was, so callers must look at the code before using it.
int scalar_getnum(const char *name, double *x, bool noisy) {
  int32_t attr;
  const void *p = scalar_find(name, &attr);
  if (!p) return not_found(name, noisy);
  if (attr != 0) return mismatch(noisy);
  memcpy(x, p, sizeof *x);
  return 0;
}

int scalar_getstr(const char *name, char *out, size_t size, bool noisy) {
  // Emptied before the lookup, so an absent or numeric scalar leaves an empty text. With size 0
  // nothing is written, but the code returned is the same.
  if (size) out[0] = '\0';
  int32_t attr;
  const void *p = scalar_find(name, &attr);
  if (!p) return not_found(name, noisy);
  if (attr == 0) return mismatch(noisy);
  if (size) {
    // The attribute counts the closing null, so it bounds the scan. The result is then cut to fit:
    // "abcdefg" into 5 bytes gives "abcd".
    size_t n = strnlen(static_cast<const char *>(p), (size_t)attr);
    if (n > size - 1) n = size - 1;
    memcpy(out, p, n);
    out[n] = '\0';
  }
  return 0;
}

// On success len holds the attribute, not the plain length: 0 for a number, 4 for the string
// "abc", 1 for an empty string.
int scalar_lookup(const char *name, int32_t *len) {
  const void *p = scalar_find(name, len);
  if (p) return 0;
  *len = 0;
  return 111;
}

// Looks each kind up again after every deletion until none of that name is left.
static void drop_matrices(const char *name) {
  for (int t : matrix_types)
    while (void *m = obj_lookup(name, t)) obj_delete(m);
}

// Makes a new scalar object from bytes, then deletes old (when given):
// the old value stays when the allocation is refused.
static int replace_object(const char *name, void *old, int32_t attr, const void *bytes,
                          uint32_t size) {
  // For a moment old and new exist under the same name, so old is deleted through its pointer, not
  // by name. Matrices are dropped only for a name that was no scalar yet, and a refused allocation
  // leaves them in place.
  void *p = obj_create_copy1(name, SCALAR_OBJTYPE, attr, bytes, size);
  if (!p) return 950;
  if (old) obj_delete(old);
  else drop_matrices(name);
  return 0;
}

int scalar_setnum(const char *name, double x) {
  int32_t attr;
  void *old = obj_find(name, SCALAR_OBJTYPE, &attr);
  // A number over a number is written in place, needing no memory. A string of that name has
  // another attribute and is replaced by a new object.
  if (old && attr == 0) {
    memcpy(old, &x, sizeof x);
    return 0;
  }
  return replace_object(name, old, 0, &x, sizeof x);
}

int scalar_setstr(const char *name, const char *text) {
  const size_t len = strlen(text);
  // The stored attribute is the length plus one and must fit in 32 bits signed; the longest text
  // accepted has INT32_MAX - 1 characters.
  if (len >= (size_t)INT32_MAX) return 950;
  const int32_t want = (int32_t)len + 1;
  int32_t attr;
  void *old = obj_find(name, SCALAR_OBJTYPE, &attr);
  // Equal attributes mean equal sizes, so "abc" over "xyz" reuses the 4 bytes. A number, with 0,
  // can never match, since even an empty text wants 1.
  if (old && attr == want) {
    memcpy(old, text, (size_t)want);
    return 0;
  }
  return replace_object(name, old, want, text, (uint32_t)want);
}

// ---- the command ------------------------------------------------------------

// scalar [define] name = exp
static int scalar_define() {
  char name[TOK_BUF_SIZE];
  // Copied because more tokens are read before the name is used.
  txt_lcopy(name, tok_next(tok_chars_std), (int)sizeof name);
  if (name[0] == '\0') return err_report(198);
  if (int rc = name_check(name, true)) return rc;
  if (int rc = name_reserved_check(name)) return rc;

  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.weight_mode = 3;
  // Programs running under a version below 820 can define numeric scalars only; the compile is
  // told so and a string expression does not get through as one.
  const int kind = version < 820 ? EXPR_REQ_NUM : EXPR_REQ_ANY;
  if (!tok_is(tok_next(tok_chars_std), "=")) return err_required("=exp");
  expr_reset_pools();
  // Static, so each call overwrites the same record; its value has to be taken before the next
  // definition is compiled.
  static CompiledExpr rec;
  if (int rc = expr_compile(&rec, kind, false, false)) return rc;
  // The rest of the line (an `in` range at most) goes through the standard
  // parse; its pool reset must not drop the literals compiled above.
  const int32_t nlit = numeric_literal_count, slit = string_literal_used;
  cmd_state.exp_mode = 3;
  const int rc = cmd_parse();
  // Put back before the code is tested and before the evaluation below, which needs the compiled
  // literals.
  numeric_literal_count = nlit;
  string_literal_used = slit;
  if (rc) return rc;

  const int32_t obs = obs_range.first;
  if (rec.result_kind == EXPR_NUMERIC) return scalar_setnum(name, eval_expr_double(&rec, obs));
  if (rec.result_kind == EXPR_STRING) {
    char text[EVAL_STR_SIZE];
    text[0] = '\0';
    // The returned pointer is what gets stored, not text, which is only the work buffer handed to
    // the evaluation.
    return scalar_setstr(name, eval_expr_string(&rec, obs, text));
  }
  return mismatch(true);
}

static int list_one(const char *name, const void *payload, int32_t attr) {
  char head[OBJ_NAME_MAX + 8];
  // Short names are right-aligned in 10 columns, so "x" gets nine blanks; longer ones push the
  // rest of the line to the right.
  snprintf(head, sizeof head, "%10s = ", name);
  out_class = OUT_TEXT;
  out_text(head);
  out_class = OUT_RESULT;
  if (attr != 0) {
    // The text goes out piece by piece through a bounded buffer.
    const char *text = static_cast<const char *>(payload);
    char buf[EVAL_STR_SIZE];
    const size_t n = strnlen(text, (size_t)attr);
    size_t at = 0;
    do {
      const size_t k = n - at < sizeof buf - 1 ? n - at : sizeof buf - 1;
      memcpy(buf, text + at, k);
      buf[k] = '\0';
      out_text(buf);
      at += k;
    } while (at < n);
  } else {
    double x;
    memcpy(&x, payload, sizeof x);
    out_text(numfmt_number("%10.0g", x));
  }
  return out_newline();
}

// scalar dir | list [names | _all]
static int scalar_list() {
  const int r = obj_parse_names(SCALAR_OBJTYPE, true, false, "scalar");
  if (r > 0) return r;
  char name[OBJ_NAME_MAX + 1];
  int32_t attr;
  // A bare list or dir shows the same as _all; positive codes, the errors, have already returned
  // above.
  if (r == OBJNAMES_ALL || r == OBJNAMES_EMPTY) {
    for (void *p = obj_iterate(nullptr, name, SCALAR_OBJTYPE, &attr); p;
         p = obj_iterate(p, name, SCALAR_OBJTYPE, &attr))
      if (int rc = list_one(name, p, attr)) return rc;
    return 0;
  }
  for (const char *tok = tok_next(tok_chars_name); tok[0]; tok = tok_next(tok_chars_name)) {
    snprintf(name, sizeof name, "%s", tok);
    const void *p = scalar_find(name, &attr);
    // A name without a scalar is passed over here without a message.
    if (p)
      if (int rc = list_one(name, p, attr)) return rc;
  }
  return 0;
}

// scalar drop names | _all
static int scalar_drop() {
  // The names are looked up one at a time below, so a name given twice is deleted once and simply
  // not found the second time.
  const int r = obj_parse_names(SCALAR_OBJTYPE, false, false, "scalar");
  if (r > 0) return r;
  if (r == OBJNAMES_ALL) {
    obj_delete_type(SCALAR_OBJTYPE);
    return 0;
  }
  for (const char *tok = tok_next(tok_chars_name); tok[0]; tok = tok_next(tok_chars_name))
    if (void *p = obj_lookup(tok, SCALAR_OBJTYPE)) obj_delete(p);
  return 0;
}

int scalar_cmd() {
  tok_state start;
  tok_save(&start);
  char first[TOK_BUF_SIZE];
  txt_lcopy(first, tok_next(tok_chars_std), (int)sizeof first);
  // Looking one word ahead lets a scalar bear the name of a subcommand: "scalar list = 3" defines
  // list, while "scalar list x" lists x.
  const bool equals_next = tok_is(tok_next(tok_chars_std), "=");
  tok_restore(&start);
  if (equals_next) return scalar_define();
  tok_next(tok_chars_std);
  if (match_abbrev(first, "define", 2)) return scalar_define();
  if (match_abbrev(first, "dir", 2)) return scalar_list();
  if (match_abbrev(first, "drop", 4)) return scalar_drop();
  if (match_abbrev(first, "list", 1)) return scalar_list();
  // The first word is no subcommand, so the line is read again from its start as a definition, and
  // any error message comes from there.
  tok_restore(&start);
  return scalar_define();
}
