// Macros, scalars, stored results and characteristics read and written by
// Tovi code under the names of the engine-object syntax.  Every check is
// made before anything changes; a store the engine refuses is the
// built-in's status (3900 when memory was refused).
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/objstore.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/session/cvalue.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"
#include "tovi/system/engineobjs.h"
#include "tovi/system/objname.h"

namespace {

// Longest texts kept: a macro or result text, a characteristic, and a
// string scalar written from Tovi.
constexpr size_t MACRO_TEXT_MAX = 165200;
// A cut, not a refusal: longer characteristic text is shortened by tovi_objname_text without an
// error.
constexpr size_t CHAR_TEXT_CUT = 67784;
constexpr size_t STRSCALAR_MAX = 244;

// The name argument, parsed.
bool name_arg(const tovi_value *v, tovi_objname *out) {
  // The text is fetched first, so a wrong argument type is reported before the syntax of the name
  // is looked at.
  std::string t;
  return tovi_objname_text(v, &t) || tovi_objname_parse(t, out);
}

// A store's return code as the status: 950 (memory refused, the store's
// message printed) is 3900, any other code is passed on.
bool store_failed(int rc) {
  if (rc == 0) return false;
  vm_status = rc == 950 ? 3900 : rc;
  return true;
}

// A null text becomes "", so callers can pass on a failed lookup as it is.
void return_text(int argc, const char *text) {
  tovi_value *r = tovi_new_string(text ? text : "", text ? strlen(text) : 0);
  if (r) (void)tovi_return(argc, r);
}

// A 0 x 0 result is how the scalar built-ins report "not found", which keeps it apart from a
// stored value of zero or "".
void return_empty(int argc, int16_t eltype) {
  tovi_value *r = tovi_alloc("", eltype, 0, 0);
  if (r) (void)tovi_return(argc, r);
}

// A value argument of a scalar write: 1 x 1 or 0 x 0 of the element type.
bool value_arg(const tovi_value *v, int16_t eltype) {
  if (tovi_require_matrix(v) || tovi_require_array(v)) return true;
  return eltype == TV_REAL ? tovi_require_scalar_or_empty(v) || tovi_require_real(v)
                           : tovi_require_scalar_or_empty(v) || tovi_require_string(v);
}

// Numeric and string scalars share one object type, so this removes either kind. A name that does
// not exist is no error.
void drop_scalar(const char *name) {
  if (void *o = obj_lookup(name, SCALAR_OBJTYPE)) obj_delete(o);
}

// Anything other than r() and e() maps to s(), so callers must pass just these three kinds.
int result_store(int kind) { return kind == TOVI_OBJ_R ? RES_R : kind == TOVI_OBJ_E ? RES_E : RES_S; }

}  // namespace

// With one argument it reads, with two it writes. A read never refuses a name: one that is
// unknown, empty or too long gives "". A write with a bad name is status 3300.
void tovi_bi_nv_local(int argc) {
  vm_builtin_name = "nv_local()";
  std::string name, text;
  if (tovi_objname_text(tovi_arg(argc, 0), &name)) return;
  if (argc == 1) {
    const char *t = nullptr;
    // The stored name has an underscore in front, so the given one must be at least a character
    // shorter than NAME_MAX_LEN.
    if (!name.empty() && name.size() < (size_t)NAME_MAX_LEN) t = macro_find(("_" + name).c_str());
    return return_text(argc, t);
  }
  if (tovi_objname_text(*vm_top, &text, MACRO_TEXT_MAX)) return;
  char stored[LMACNAME_SIZE];
  // Fills stored with the name that macro_set is then given, so it has to come before the store.
  if (lmacname_check(stored, name.c_str())) {
    vm_status = 3300;
    return;
  }
  if (store_failed(macro_set(stored, text.c_str()))) return;
  (void)tovi_return_void(argc);
}

// Reads or writes the text behind a plain macro name, r(), e(), s(), c() or owner[name], as the
// parsed kind decides. A read that finds nothing, or finds something that is not a string, returns
// "".
void tovi_bi_nv_global(int argc) {
  vm_builtin_name = "nv_global()";
  tovi_objname n;
  if (name_arg(tovi_arg(argc, 0), &n)) return;
  if (argc == 1) {
    const char *t = nullptr;
    switch (n.kind) {
      case TOVI_OBJ_PLAIN: t = macro_find(n.name); break;
      case TOVI_OBJ_R:
      case TOVI_OBJ_E:
      case TOVI_OBJ_S:
        // res_found_str hands over what the res_find just before it located, so no other lookup
        // may come between them.
        if (res_find(result_store(n.kind), n.name) == RES_STRING) t = res_found_str();
        break;
      case TOVI_OBJ_C: {
        double x;
        // t is passed to cvalue and is reset unless a string was reported, so nothing else can
        // reach return_text.
        if (cvalue(n.name, &x, &t) != CVAL_STRING) t = nullptr;
        break;
      }
      default: t = char_text(n.name, n.charname); break;
    }
    return return_text(argc, t);
  }
  std::string text;
  if (tovi_objname_text(*vm_top, &text, n.kind == TOVI_OBJ_CHAR ? CHAR_TEXT_CUT : MACRO_TEXT_MAX)) return;
  // s() may be written here, while c() and the names e(b), e(V) and e(sample) are refused. This
  // comes before the switch because the r() and e() cases drop the old result first.
  if (tovi_objname_writable(n, true)) return;
  int rc = 0;
  switch (n.kind) {
    case TOVI_OBJ_PLAIN: rc = macro_set(n.name, text.c_str()); break;
    case TOVI_OBJ_R:
      rret_drop(n.name);
      rc = rret_setstr(n.name, text.c_str());
      break;
    case TOVI_OBJ_E:
      eret_drop(n.name);
      rc = eret_setstr(n.name, text.c_str());
      break;
    case TOVI_OBJ_S: rc = sret_setstr(n.name, text.c_str()); break;
    // c() was refused above, so only a characteristic gets here.
    default: rc = char_set(n.name, n.charname, text.c_str()); break;
  }
  if (store_failed(rc)) return;
  (void)tovi_return_void(argc);
}

// Without a value it reads a number; with a 1 x 1 value it stores one, and with a 0 x 0 value it
// deletes the object. So r(x) with a 0 x 0 value removes r(x).
void tovi_bi_nv_numscalar(int argc) {
  vm_builtin_name = "nv_numscalar()";
  const tovi_value *x = argc == 2 ? *vm_top : nullptr;
  std::string text;
  tovi_objname n;
  // The value is checked between fetching the name and parsing it, so a bad value stops the call
  // before the parser can print its invalid-name message.
  if (tovi_objname_text(tovi_arg(argc, 0), &text) || (x && value_arg(x, TV_REAL)) ||
      tovi_objname_parse(text, &n))
    return;
  // Characteristics hold text, so this form is refused for reading as well as for writing.
  if (n.kind == TOVI_OBJ_CHAR) {
    vm_status = 3300;
    return;
  }
  if (!x) {
    bool found = false;
    double v = 0;
    switch (n.kind) {
      case TOVI_OBJ_PLAIN: {
        int32_t attr;
        const void *p = scalar_find(n.name, &attr);
        // Attribute 0 marks a numeric scalar. A string scalar of that name counts as not found,
        // and its bytes are never read as a double.
        if ((found = p && attr == 0)) memcpy(&v, p, sizeof v);
        break;
      }
      case TOVI_OBJ_R:
      case TOVI_OBJ_E:
        if ((found = res_find(result_store(n.kind), n.name) == RES_NUMBER)) v = res_found_num();
        break;
      case TOVI_OBJ_C: {
        const char *t;
        found = cvalue(n.name, &v, &t) == CVAL_NUMBER;
        break;
      }
      // s() ends up here and reads as not found.
      default: break;
    }
    if (found) (void)tovi_return_real(argc, v);
    else return_empty(argc, TV_REAL);
    return;
  }
  // With s_ok false, s() is refused along with c(), so past this point just plain, r() and e()
  // names remain, and the default case below means e().
  if (tovi_objname_writable(n, false)) return;
  // value_arg let through just 1 x 1 or 0 x 0, so any other count means delete.
  const bool set = tovi_count(x) == 1;
  const double v = set ? tovi_reals(x)[0] : 0;
  int rc = 0;
  switch (n.kind) {
    case TOVI_OBJ_PLAIN:
      if (set) rc = scalar_setnum(n.name, v);
      else drop_scalar(n.name);
      break;
    case TOVI_OBJ_R:
      // The drop serves both outcomes: it is the whole deletion for an empty value and the first
      // step of replacing for a number.
      rret_drop(n.name);
      if (set) rc = rret_setnum(n.name, v);
      break;
    default:
      eret_drop(n.name);
      if (set) rc = eret_setnum(n.name, v);
      break;
  }
  if (store_failed(rc)) return;
  (void)tovi_return_void(argc);
}

// The string counterpart of nv_numscalar(), but narrower: just plain scalars can be written and
// just plain and c() names can be read. Reading another valid form gives 0 x 0, not an error.
void tovi_bi_nv_strscalar(int argc) {
  vm_builtin_name = "nv_strscalar()";
  const tovi_value *x = argc == 2 ? *vm_top : nullptr;
  std::string text;
  tovi_objname n;
  if (tovi_objname_text(tovi_arg(argc, 0), &text) || (x && value_arg(x, TV_STRING)) ||
      tovi_objname_parse(text, &n))
    return;
  if (!x) {
    const char *t = nullptr;
    if (n.kind == TOVI_OBJ_PLAIN) {
      int32_t attr;
      const void *p = scalar_find(n.name, &attr);
      // A nonzero attribute marks a string scalar, whose data is the text itself.
      if (p && attr != 0) t = static_cast<const char *>(p);
    } else if (n.kind == TOVI_OBJ_C) {
      double v;
      if (cvalue(n.name, &v, &t) != CVAL_STRING) t = nullptr;
    }
    if (t) return_text(argc, t);
    else return_empty(argc, TV_STRING);
    return;
  }
  if (tovi_objname_writable(n, false)) return;
  if (n.kind != TOVI_OBJ_PLAIN) {
    vm_status = 3300;
    return;
  }
  int rc = 0;
  if (tovi_count(x) == 1) {
    const tovi_cstr *s = tovi_strs(x)[0];
    std::string_view t(s ? s->text : "", (size_t)tovi_cstr_len(s));
    // Ends at the first zero byte or after STRSCALAR_MAX bytes, whichever comes first: a text of
    // 300 bytes without a zero byte is stored as its first 244.
    t = t.substr(0, std::min(t.find('\0'), STRSCALAR_MAX));
    rc = scalar_setstr(n.name, std::string(t).c_str());
  } else {
    // The 0 x 0 value deletes the scalar, whereas a 1 x 1 "" stores an empty text.
    drop_scalar(n.name);
  }
  if (store_failed(rc)) return;
  (void)tovi_return_void(argc);
}

void tovi_bi_nv_rclear(int argc) {
  vm_builtin_name = "nv_rclear()";
  rret_clear();
  (void)tovi_return_void(argc);
}

void tovi_bi_nv_eclear(int argc) {
  vm_builtin_name = "nv_eclear()";
  // Clearing cannot fail; the code it returns is the one commands end with.
  (void)est_clear(true);
  (void)tovi_return_void(argc);
}

void tovi_bi_nv_sclear(int argc) {
  vm_builtin_name = "nv_sclear()";
  sret_clear();
  (void)tovi_return_void(argc);
}
