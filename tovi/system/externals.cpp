// The externals built-ins: names are checked as the engine's names (3300
// otherwise); a missing global or function is never an error.
#include "tovi/system/externals.h"

#include <string>
#include <vector>

#include "engine/core/checks.h"
#include "engine/expr/strfuncs.h"
#include "tovi/compiler/library/autoload.h"
#include "tovi/compiler/values/dictionary.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"

namespace {

// A name argument: a value (3102); with value_order 1 x 1 (3204) before the
// string test (3254), else after it; a view read through the dataset.
bool name_text(const tovi_value *v, bool value_order, std::string *out) {
  if (tovi_require_matrix(v)) return true;
  // The order only decides which status a doubly wrong argument gets: a 2 x 1 real gives 3204 with
  // value_order and 3254 without it.
  if (value_order ? tovi_require_scalar(v) || tovi_require_string(v)
                  : tovi_require_string(v) || tovi_require_scalar(v))
    return true;
  char buf[TOVI_SVIEW_BUF];
  int32_t len;
  const char *t = tovi_str_element(v, 0, 0, buf, &len);
  // Copied by length because buf ends with this call; a zero byte inside the text is kept for
  // valid_name() to reject.
  out->assign(t, (size_t)len);
  return false;
}

bool valid_name(const std::string &name) {
  // The zero byte is looked for first, since name_check() takes a C string and would judge only
  // the part before it.
  if (name.find('\0') == std::string::npos && name_check(name.c_str(), false) == 0) return true;
  vm_status = 3300;
  return false;
}

// A pointer scalar to target (null allowed) in place of the argument.
void return_pointer(int argc, tovi_value *target) {
  tovi_value *r = tovi_alloc("", TV_POINTER, 1, 1);
  if (!r) return;
  tovi_slots(r)[0] = nullptr;
  if (target) tovi_ptr_set(tovi_slots(r), 0, target);
  (void)tovi_return(argc, r);
}

}  // namespace

void tovi_bi_findexternal(int argc) {
  vm_builtin_name = "findexternal()";
  std::string name;
  if (name_text(*vm_top, false, &name)) return;
  // The bounds leave 1 to 32 bytes before the parentheses: "abc()" has size 5 and is looked up as
  // function abc. A bare "()" has size 2, so it goes on to valid_name() unstripped, as a global's
  // name.
  const bool function = name.size() >= 3 && name.size() <= 34 && name.ends_with("()");
  if (function) name.resize(name.size() - 2);
  if (!valid_name(name)) return;
  tovi_value *target;
  if (function) {
    target = tovi_find_function(name.c_str(), nullptr);
    // Autoloading is tried only when no loaded function has the name; if it finds nothing either,
    // the caller gets a null pointer.
    if (!target) target = tovi_autoload_function(name.c_str());
  } else {
    target = tovi_find_global(name.c_str());
  }
  return_pointer(argc, target);
}

void tovi_bi_crexternal(int argc) {
  vm_builtin_name = "crexternal()";
  std::string name;
  if (name_text(*vm_top, false, &name) || !valid_name(name)) return;
  // An existing external is left as it is, and the null pointer tells the caller that nothing was
  // created.
  if (tovi_find_global(name.c_str())) return return_pointer(argc, nullptr);
  tovi_value *g = tovi_alloc_global(name.c_str(), TV_REAL, 0, 0);
  if (g) return_pointer(argc, g);
}

void tovi_bi_rmexternal(int argc) {
  vm_builtin_name = "rmexternal()";
  std::string name;
  if (name_text(*vm_top, false, &name) || !valid_name(name)) return;
  tovi_drop_global(name.c_str());
  (void)tovi_return_void(argc);
}

void tovi_bi_valofexternal(int argc) {
  vm_builtin_name = "valofexternal()";
  std::string name;
  if (name_text(*vm_top, true, &name) || !valid_name(name)) return;
  const tovi_value *g = tovi_find_global(name.c_str());
  // The caller gets a duplicate, not the external itself; a missing one gives a 0 x 0 real.
  tovi_value *r = g ? tovi_dup(g) : tovi_alloc("", TV_REAL, 0, 0);
  if (r) (void)tovi_return(argc, r);
}

void tovi_bi_direxternal(int argc) {
  vm_builtin_name = "direxternal()";
  const tovi_value *p = *vm_top;
  if (tovi_require_matrix(p) || tovi_require_array(p) || tovi_require_string(p) ||
      tovi_require_scalar(p))
    return;
  const tovi_cstr *c = tovi_strs(p)[0];
  const int plen = tovi_cstr_len(c);
  std::vector<const char *> names;
  // Only pointers to the names are gathered, so no external may be dropped before the result is
  // filled. Counting them first gives the row count; no match gives 0 x 1.
  for (tovi_value *v = tovi_next_value(nullptr); v; v = tovi_next_value(v))
    if (tovi_is_named_global(v) &&
        txt_match_wild(v->name, (int)strlen(v->name), c ? c->text : "", plen))
      names.push_back(v->name);
  tovi_value *r = tovi_alloc("", TV_STRING, (int32_t)names.size(), 1);
  if (!r) return;
  for (size_t i = 0; i < names.size(); ++i)
    if (!tovi_str_put(r, (int64_t)i, names[i], strlen(names[i]))) return tovi_free_value(r);
  (void)tovi_return(argc, r);
}

void tovi_bi_nameexternal(int argc) {
  vm_builtin_name = "nameexternal()";
  const tovi_value *p = *vm_top;
  if (tovi_require_matrix(p)) return;
  // Tested before the size, so a 2 x 1 real gives 3257, not 3204.
  if (p->eltype != TV_POINTER) {
    vm_status = 3257;
    return;
  }
  if (tovi_require_scalar(p)) return;
  const tovi_value *t = tovi_slots(p)[0];
  // Stays empty for a null pointer and for a target that is neither a function nor a named global;
  // the result is then an empty string, not an error.
  std::string name;
  if (t && tovi_is_function(t)) name = std::string(obj_head(const_cast<tovi_value *>(t))->name) + "()";
  else if (t && tovi_is_named_global(t)) name = t->name;
  tovi_value *r = tovi_new_string(name.data(), name.size());
  if (r) (void)tovi_return(argc, r);
}
