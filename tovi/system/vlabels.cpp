// Value labels from Tovi: whether a set exists, dropping it, mapping values
// to labels and labels back to values, loading a whole set and changing its
// entries.  Sets change only through the engine's value-label operations,
// so its limits and messages hold.
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/objstore.h"
#include "engine/core/valuelabels.h"
#include "tovi/numeric/frame.h"
#include "tovi/system/dsselect.h"
#include "tovi/system/objname.h"
#include "tovi/system/varmeta.h"

namespace {

// The longest text nv_vlmodify() passes on, in bytes; longer ones are cut, not refused.
constexpr size_t LABEL_MAX = 32000;

// The set name argument; true with the status set.
bool vlname_arg(const tovi_value *v, std::string *name) {
  if (tovi_objname_text(v, name)) return true;
  // An argument that yields a text which is no valid name ends in 3300.
  if (name_check(name->c_str(), false)) {
    vm_status = 3300;
    return true;
  }
  return false;
}

// The text of element k of a string array or view.
std::string text_at(const tovi_value *v, int64_t k) {
  // buf is scratch space for tovi_str_element, so the text is copied into a string before it goes
  // out of scope.
  char buf[TOVI_SVIEW_BUF];
  int32_t len;
  const int32_t c = v->cols;
  // Elements count along the rows: with 3 columns, element 5 is row 1, column 2, both from 0.
  // Callers keep k below the element count, so c is not 0 here.
  const char *t = tovi_str_element(v, (int32_t)(k / c), (int32_t)(k % c), buf, &len);
  return std::string(t, (size_t)len);
}

void drop_set(const char *name) {
  // Dropping a set that does not exist does nothing, so nv_vldrop() succeeds in that case as well.
  if (ValueLabelSet *s = vlab_find(name)) obj_delete(s);
}

}  // namespace

void tovi_bi_nv_vlexists(int argc) {
  vm_builtin_name = "nv_vlexists()";
  std::string name;
  if (vlname_arg(tovi_arg(argc, 0), &name)) return;
  (void)tovi_return_real(argc, vlab_find(name.c_str()) != nullptr);
}

void tovi_bi_nv_vldrop(int argc) {
  vm_builtin_name = "nv_vldrop()";
  std::string name;
  if (vlname_arg(tovi_arg(argc, 0), &name)) return;
  drop_set(name.c_str());
  (void)tovi_return_void(argc);
}

void tovi_bi_nv_vlmap(int argc) {
  vm_builtin_name = "nv_vlmap()";
  std::string name;
  const tovi_value *x = tovi_arg(argc, 1);
  if (vlname_arg(tovi_arg(argc, 0), &name) || tovi_require_matrix(x) || tovi_require_real(x)) return;
  tovi_value *r = tovi_alloc("", TV_STRING, x->rows, x->cols);
  if (!r) return;
  const ValueLabelSet *set = vlab_find(name.c_str());
  // Without a set the loop does not run and the elements stay as allocated. The same goes for
  // single values that cannot be labelled or have no label; none of these is an error.
  for (int64_t k = 0; set && k < tovi_count(x); ++k) {
    const double v = tovi_ds_real_at(x, k);
    if (vlab_checkvalue(v, false)) continue;
    // A negative result means that the value has no entry.
    const int32_t i = vlab_lookup(set, v, nullptr, 0);
    if (i < 0) continue;
    const char *text;
    vlab_entry(set, i, &text, nullptr);
    if (tovi_str_set(tovi_strs(r), k, text, (int32_t)strlen(text))) {
      tovi_free_value(r);
      return;
    }
  }
  (void)tovi_return(argc, r);
}

void tovi_bi_nv_vlsearch(int argc) {
  vm_builtin_name = "nv_vlsearch()";
  std::string name;
  const tovi_value *t = tovi_arg(argc, 1);
  if (vlname_arg(tovi_arg(argc, 0), &name) || tovi_require_matrix(t) || tovi_require_string(t))
    return;
  tovi_value *r = tovi_alloc("", TV_REAL, t->rows, t->cols);
  if (!r) return;
  const ValueLabelSet *set = vlab_find(name.c_str());
  for (int64_t k = 0; k < tovi_count(t); ++k) {
    // Stays missing when the set does not exist, and is put back to missing when no label matches,
    // so every element gets a defined value.
    double v = sys_missing;
    if (set) {
      const std::string text = text_at(t, k);
      // A text with a zero byte inside matches no label.
      if (strlen(text.c_str()) == text.size() && vlab_reverse(set, text.c_str(), &v)) v = sys_missing;
    }
    tovi_reals(r)[k] = v;
  }
  (void)tovi_return(argc, r);
}

void tovi_bi_nv_vlload(int argc) {
  vm_builtin_name = "nv_vlload()";
  std::string name;
  // The second and third arguments are outputs: both are resized to n x 1, and row i of one
  // belongs to row i of the other.
  tovi_value *values = tovi_arg(argc, 1), *texts = tovi_arg(argc, 2);
  if (vlname_arg(tovi_arg(argc, 0), &name) || tovi_require_matrix(values) ||
      tovi_require_matrix(texts))
    return;
  const ValueLabelSet *set = vlab_find(name.c_str());
  const int32_t n = vlab_n(set);
  tovi_resize(values, TV_REAL, TV_ARRAY, n, 1);
  // The resize reports failure through vm_status alone, so it is tested after each call, before
  // the storage is written.
  if (vm_status) return;
  tovi_resize(texts, TV_STRING, TV_ARRAY, n, 1);
  if (vm_status) return;
  for (int32_t i = 0; i < n; ++i) {
    const char *text;
    int32_t code;
    vlab_entry(set, i, &text, &code);
    tovi_reals(values)[i] = cvt_long_to_dbl(code);
    if (tovi_str_set(tovi_strs(texts), i, text, (int32_t)strlen(text))) return;
  }
  (void)tovi_return_void(argc);
}

// Applies the rows in order: a text replaces the entry for its value, and an empty text just
// removes it. A value given twice, first with "a" and then with "b", ends up labelled "b".
void tovi_bi_nv_vlmodify(int argc) {
  vm_builtin_name = "nv_vlmodify()";
  std::string name;
  const tovi_value *values = tovi_arg(argc, 1), *texts = tovi_arg(argc, 2);
  if (vlname_arg(tovi_arg(argc, 0), &name)) return;
  if (tovi_require_matrix(values) || tovi_require_real(values)) return;
  if (values->cols != 1) {
    vm_status = 3203;
    return;
  }
  if (tovi_require_matrix(texts) || tovi_require_string(texts)) return;
  if (texts->cols != 1) {
    vm_status = 3203;
    return;
  }
  if (values->rows != texts->rows) {
    vm_status = 3200;
    return;
  }
  const char *nm = name.c_str();
  // Remembered so that a failure removes the set only if this call created it.
  const bool existed = vlab_find(nm) != nullptr;
  // With no rows nothing is created or dropped.
  if (values->rows > 0) {
    ValueLabelSet *set = existed ? vlab_find(nm) : vlab_create(nm, 0, 0);
    if (!set) {
      vm_status = 3900;
      return;
    }
    int rc = 0;
    for (int32_t i = 0; i < values->rows && !rc; ++i) {
      const double x = tovi_ds_real_at(values, i);
      std::string t = text_at(texts, i);
      // The engine takes texts that end at a zero byte, so the text is cut at the first one; a
      // text starting with a zero byte thus counts as empty and deletes.
      t.resize(strnlen(t.c_str(), t.size()));
      if (t.size() > LABEL_MAX) t.resize(LABEL_MAX);
      // Old entries for x go first, repeated until the lookup finds none. Deleting and inserting
      // both return the set to go on with, so the pointer must be replaced each time; null means
      // failure, with the reason in vlab_status().
      for (int32_t k; !rc && (k = vlab_lookup(set, x, nullptr, 0)) >= 0;) {
        ValueLabelSet *s = vlab_delete_entry(set, k);
        if (s) set = s;
        else rc = vlab_status();
      }
      if (!rc && !t.empty()) {
        // For an absent value the lookup returns -1 minus the place where it belongs, so -3 means
        // insert at position 2. The loop above guarantees that the value is absent here.
        const int32_t pos = -1 - vlab_lookup(set, x, nullptr, 0);
        ValueLabelSet *s = vlab_insert(set, x, pos, t.c_str());
        if (s) set = s;
        else rc = vlab_status();
      }
    }
    // A set left without entries is dropped, so deleting the last label also removes the set, as
    // does a call on a new name with nothing but empty texts.
    if (!rc && vlab_n(vlab_find(nm)) == 0) drop_set(nm);
    if (rc) {
      if (!existed) drop_set(nm);
      vm_status = rc;
      return;
    }
  }
  (void)tovi_return_void(argc);
}
