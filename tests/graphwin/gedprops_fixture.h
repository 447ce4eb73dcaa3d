// Class-store fixtures of the Object properties toolbar's tests: nested
// instances of class gobj made along a path, typed members, string arrays,
// and the style lists with their labels.  A fixture call that fails counts in
// fixture_errors, which the tests check at their end.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/class/clsstore.h"
#include "engine/core/memory.h"
#include "engine/core/objstore.h"
#include "w/keyqueue.h"
#include "w/uifake.h"
#include "support/store_clear.h"

inline int fixture_errors = 0;

inline void fixture_check(int rc) {
  if (rc) ++fixture_errors;
}

// The instance at a path, made (of class gobj) where it is missing; a step
// "name[i]" is element i (from 1) of the array member name.
inline cls_key object_at(const std::string &path) {
  const size_t dot = path.rfind('.');
  const std::string step = dot == std::string::npos ? path : path.substr(dot + 1);
  const size_t bracket = step.find('[');
  if (bracket != std::string::npos) {
    // An element: the array's slot, not what a path lookup leaves.
    const cls_key arr = cls_find_key((path.substr(0, dot + 1) + step.substr(0, bracket)).c_str());
    const cls_key el =
        arr == CLS_NULL ? CLS_NULL : cls_array_get(arr, std::stoi(step.substr(bracket + 1)) - 1);
    if (el != CLS_NULL) return el;
  } else {
    const cls_key k = cls_find_key(path.c_str());
    if (k != CLS_NULL) return k;
  }
  if (dot == std::string::npos) {
    fixture_check(cls_new_named(nullptr, path.c_str(), "gobj", false));
    return cls_find_key(path.c_str());
  }
  const cls_key owner = object_at(path.substr(0, dot));
  cls_key obj = CLS_NULL;
  fixture_check(cls_new_object("gobj", &obj));
  if (bracket == std::string::npos) {
    fixture_check(cls_add_dynamic(owner, obj, step.c_str(), false));
    return cls_find_key(path.c_str());
  }
  const std::string name = step.substr(0, bracket);
  const std::string arr = path.substr(0, dot) + "." + name;
  if (cls_find_key(arr.c_str()) == CLS_NULL) fixture_check(cls_setmember_array(owner, name.c_str()));
  fixture_check(
      cls_array_set(cls_find_key(arr.c_str()), std::stoi(step.substr(bracket + 1)) - 1, obj));
  return obj;
}

inline std::pair<cls_key, std::string> owner_and_name(const std::string &path) {
  const size_t dot = path.rfind('.');
  return {object_at(path.substr(0, dot)), path.substr(dot + 1)};
}

// A double member, made or changed.
inline void put(const std::string &path, double v) {
  const cls_key k = cls_find_key(path.c_str());
  if (k != CLS_NULL) {
    fixture_check(cls_set_double(k, v));
    return;
  }
  auto [owner, name] = owner_and_name(path);
  fixture_check(cls_setmember_double(owner, name.c_str(), v));
}

inline void put_text(const std::string &path, const char *text) {
  auto [owner, name] = owner_and_name(path);
  fixture_check(cls_setmember_string(owner, name.c_str(), text));
}

inline void put_texts(const std::string &path, std::initializer_list<const char *> texts) {
  auto [owner, name] = owner_and_name(path);
  fixture_check(cls_setmember_array(owner, name.c_str()));
  const cls_key arr = cls_find_key(path.c_str());
  for (const char *t : texts) fixture_check(cls_array_push_string(arr, t));
}

// Classes gobj, piegraph_g and lineplottype; the style list "color"
// (black, red, blue labelled Black, Red, Blue) and every other list the
// toolbar reads as NAME1, NAME2, NAME3 labelled One, Two, Three.
inline void gedprops_fixture_styles() {
  cls_key ct;
  for (const char *c : {"gobj", "piegraph_g", "lineplottype"})
    fixture_check(cls_new_classtype(&ct, c));
  fixture_check(cls_new_named(nullptr, "__STYLES", "gobj", false));
  fixture_check(cls_new_named(nullptr, "__STYLES_LABEL", "gobj", false));
  put_texts("__STYLES.color", {"black", "red", "blue"});
  put_texts("__STYLES_LABEL.color", {"Black", "Red", "Blue"});
  for (const char *l : {"linewidth", "symbolsize", "gsize", "dottypestyle", "margin", "symbol",
                        "linepattern", "intensity", "clockdir", "arrowdir", "anglestyle",
                        "lineplottype"}) {
    const std::string a = std::string(l) + "1", b = std::string(l) + "2", c = std::string(l) + "3";
    put_texts(std::string("__STYLES.") + l, {a.c_str(), b.c_str(), c.c_str()});
    put_texts(std::string("__STYLES_LABEL.") + l, {"One", "Two", "Three"});
  }
}

// A fresh store with the styles above, the fake back end and an empty key
// queue; false when the store or the queue cannot be had.
inline bool gedprops_fixture_begin() {
  test_store_clear();
  obj_reset();
  // Index steps of paths are expressions.
  if (cls_reset() != 0 || achar_init(nullptr)) return false;
  ui_fake_install(false);
  if (!keyq.buffer && keyq_alloc(nullptr)) return false;
  keyq_reset();
  fixture_errors = 0;
  gedprops_fixture_styles();
  return true;
}

inline void gedprops_fixture_end() {
  keyq_reset();
  cls_clear_context();
  cls_free_all();
  test_store_clear();
  achar_free();
  ui_fake_remove();
}
