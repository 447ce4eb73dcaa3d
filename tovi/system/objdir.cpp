// Listings of the engine's named things for Tovi code (macros, scalars,
// matrices, stored results, saved estimation objects, characteristics),
// filtered by a wildcard pattern, and the name and flag of the last
// estimation kind, read and set.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "engine/expr/strfuncs.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/scalars.h"
#include "engine/matrix/estimation.h"
#include "engine/matrix/matstore.h"
#include "tovi/numeric/frame.h"
#include "tovi/numeric/strings.h"
#include "tovi/system/engineobjs.h"
#include "tovi/system/paths.h"

namespace {

// Serves two built-ins: one lists the names of engine objects in a chosen category, the other
// reads or sets the last estimation kind. For a listing, pick turns the category and subcategory
// words into numbers, and a switch on them has objects_of, results_of or a walk over
// characteristics fill one vector of bare names. That vector is then filtered by the pattern,
// adorned if asked and returned as a string column. Arguments are checked before any collecting,
// and a failure returns early with vm_status set.
enum Subcat { SUB_NONE, SUB_MACRO, SUB_NUMSCALAR, SUB_STRSCALAR, SUB_MATRIX, SUB_USB, SUB_USBSTRIPE };

// Tied to the order of Subcat: pick returns the index plus one, so "numscalar" at index 1 gives
// SUB_NUMSCALAR, which is 2. A word added here needs its enumerator at the same place.
constexpr std::string_view subcat_words[] = {"macro",  "numscalar", "strscalar",
                                             "matrix", "typeusb",   "typeusbstripe"};
// The index plus one is the case number in tovi_bi_nv_dir, so "r()" at index 2 is case 3.
constexpr std::string_view cat_words[] = {"local", "global", "r()", "e()", "s()", "char"};

// The names of objects of a store type; numeric (attribute 0) or string
// scalars only when scalars is 1 or 2.
void objects_of(int type, int scalars, std::vector<std::string> *out) {
  char name[OBJ_NAME_MAX + 1];
  int32_t attr;
  for (void *o = obj_iterate(nullptr, name, type, &attr); o; o = obj_iterate(o, name, type, &attr))
    if (scalars == 0 || (scalars == 1) == (attr == 0)) out->emplace_back(obj_head(o)->name);
}

// The blank-separated result names of one list; 1000 (printed) when they
// do not fit in a line, 3900 when no line buffer is free.
int results_of(int which, int list, std::vector<std::string> *out) {
  LineBuffer buf;
  if (!buf.p) return 3900;
  if (res_namelist(which, list, buf.p)) return err_report(1000);
  // Runs of blanks separate names, and trailing blanks end with e == p, which the test below keeps
  // from becoming an empty name: " a  b " gives "a" and "b".
  for (const char *p = buf.p; *p;) {
    while (*p == ' ') ++p;
    const char *e = p;
    while (*e && *e != ' ') ++e;
    if (e > p) out->emplace_back(p, (size_t)(e - p));
    p = e;
  }
  return 0;
}

// Whole words only, compared exactly; 0 means no match, which is why the numbering starts at 1.
int pick(std::string_view word, const std::string_view *words, int n) {
  for (int i = 0; i < n; ++i)
    if (word == words[i]) return i + 1;
  return 0;
}

}  // namespace

void tovi_bi_nv_dir(int argc) {
  vm_builtin_name = "nv_dir()";
  std::string_view catv, subv, patv;
  if (tovi_path_arg(tovi_arg(argc, 0), &catv) || tovi_path_arg(tovi_arg(argc, 1), &subv) ||
      tovi_path_arg(tovi_arg(argc, 2), &patv))
    return;
  double adorn = 0;
  if (argc == 4) {
    const tovi_value *a = *vm_top;
    if (tovi_require_matrix(a) || tovi_require_real(a) || tovi_require_scalar(a)) return;
    adorn = tovi_is_view(a) ? tovi_view_get(a, 0, 0) : tovi_reals(a)[0];
  }
  const int cat = pick(catv, cat_words, 6);
  // Copied up to the first zero byte because name_check and char_next take C strings.
  const std::string sub(subv.substr(0, subv.find('\0')));
  const int subcat = cat == 6 ? SUB_NONE : pick(sub, subcat_words, 6);
  // With "char" the second argument is no subcategory but the owner, either "_dta" or a valid
  // name; whether such a variable exists is not tested here.
  const bool owner_ok = cat == 6 && !sub.empty() && sub.size() <= (size_t)NAME_MAX_LEN &&
                        (sub == "_dta" || name_check(sub.c_str(), false) == 0);
  if (!cat || (cat == 6 ? !owner_ok : !subcat)) {
    vm_status = 3300;
    return;
  }
  std::vector<std::string> names;
  char letter = 0;
  int rc = 0;
  switch (cat) {
    case 1:
      if (subcat == SUB_MACRO) {
        // The current local_level is itself the store type, so just the macros of that level are
        // listed.
        objects_of(local_level, 0, &names);
        // Local macros are stored with a leading underscore. It comes off before the filter, so
        // that the pattern meets "x" and not "_x".
        for (std::string &s : names)
          if (!s.empty() && s[0] == '_') s.erase(0, 1);
      }
      break;
    case 2:
      switch (subcat) {
        case SUB_MACRO: objects_of(MACRO_GLOBAL_TYPE, 0, &names); break;
        case SUB_NUMSCALAR: objects_of(SCALAR_OBJTYPE, 1, &names); break;
        case SUB_STRSCALAR: objects_of(SCALAR_OBJTYPE, 2, &names); break;
        case SUB_MATRIX: objects_of(MAT_USER_TYPE, 0, &names); break;
        case SUB_USB: objects_of(EST_POSTED_OBJTYPE, 0, &names); break;
        // Reached for SUB_USBSTRIPE alone, since subcategory 0 was refused above.
        default: objects_of(EST_STRIPE_OBJTYPE, 0, &names); break;
      }
      break;
    case 3:
    case 4: {
      letter = cat == 3 ? 'r' : 'e';
      const int which = cat == 3 ? RES_R : RES_E;
      // A subcategory that results do not have, such as "strscalar", leaves list at 0 and gives an
      // empty listing, not an error.
      const int list = subcat == SUB_NUMSCALAR ? 1 : subcat == SUB_MACRO ? 2 : subcat == SUB_MATRIX ? 3 : 0;
      if (list) rc = results_of(which, list, &names);
      break;
    }
    case 5:
      letter = 's';
      if (subcat == SUB_MACRO) rc = results_of(RES_S, 2, &names);
      break;
    default: {
      char name[CHAR_NAME_SIZE];
      for (void *p = char_next(nullptr, sub.c_str(), nullptr, name, nullptr); p;
           p = char_next(p, sub.c_str(), nullptr, name, nullptr))
        names.emplace_back(name);
      break;
    }
  }
  if (rc) {
    vm_status = rc;
    return;
  }
  // The pattern is tested against the bare name and the adornment added afterwards, so "m*" still
  // finds "mean" when it is returned as "r(mean)".
  std::vector<std::string> kept;
  for (const std::string &s : names)
    if (txt_match_wild(s.c_str(), (int)s.size(), patv.data(), (int)patv.size())) {
      // With adorn on, results gain their letter and characteristics their owner, as in
      // "price[note1]"; macros, scalars and matrices look the same either way.
      if (adorn == 0) kept.push_back(s);
      else if (letter) kept.push_back(std::string(1, letter) + "(" + s + ")");
      else if (cat == 6) kept.push_back(sub + "[" + s + "]");
      else kept.push_back(s);
    }
  tovi_value *r = tovi_alloc("", TV_STRING, (int32_t)kept.size(), 1);
  if (!r) return;
  for (size_t i = 0; i < kept.size(); ++i)
    if (!tovi_str_put(r, (int64_t)i, kept[i].data(), kept[i].size())) return tovi_free_value(r);
  (void)tovi_return(argc, r);
}

void tovi_bi_nv_sys_lastest(int argc) {
  vm_builtin_name = "nv_sys_lastest()";
  if (argc == 1) {
    vm_status = 3001;
    return;
  }
  if (argc == 0) {
    tovi_value *r = tovi_alloc("", TV_STRING, 1, 2);
    if (!r) return;
    // With no estimation kind set, both elements stay as tovi_alloc made them.
    if (est_kind != 0) {
      const char *name = est_kind_name(est_kind);
      if (!tovi_str_put(r, 0, name, strlen(name)) || !tovi_str_put(r, 1, est_tsop ? "t" : "f", 1))
        return tovi_free_value(r);
    }
    (void)tovi_return(0, r);
    return;
  }
  const tovi_value *names = tovi_arg(2, 0), *set = tovi_arg(2, 1);
  if (tovi_require_matrix(names) || tovi_require_string(names)) return;
  if (names->rows != 1) {
    vm_status = 3202;
    return;
  }
  if (tovi_require_array(names) || tovi_require_matrix(set) || tovi_require_scalar(set) ||
      tovi_require_real(set) || tovi_require_array(set))
    return;
  bool valid = false;
  int32_t code = 0;
  uint8_t flag = 0;
  // A row of another width is not an error: valid stays false and 0 is returned.
  if (names->cols == 2) {
    const tovi_cstr *k = tovi_strs(names)[0], *f = tovi_strs(names)[1];
    // Only the first character of the flag counts, and an empty flag gives 0, which matches
    // neither letter.
    const char first = tovi_cstr_len(f) ? f->text[0] : 0;
    code = est_kind_code(std::string_view(k ? k->text : "", (size_t)tovi_cstr_len(k)));
    flag = first == 't';
    valid = code != 0 && (first == 't' || first == 'f');
  }
  // Validity is returned whatever the second argument holds, so passing 0 there tests a pair
  // without changing the engine's state.
  if (valid && tovi_reals(set)[0] != 0) {
    est_kind = code;
    est_tsop = flag;
  }
  (void)tovi_return_real(2, valid ? 1 : 0);
}
