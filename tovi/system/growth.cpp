// Growing and shrinking the dataset from Tovi: new variables and
// observations, dropping and keeping variables and observations, and the
// data-change counter.  Every argument is checked, and every element of a
// list refused, before the dataset changes.
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/variables.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/dropkeep.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/numeric/frame.h"
#include "tovi/system/dataset.h"
#include "tovi/system/dsselect.h"

namespace {

// An optional nofill argument: value, real, 1 x 1; true with the status.
bool check_flag(const tovi_value *f) {
  return tovi_require_matrix(f) || tovi_require_real(f) || tovi_require_scalar(f);
}

// The storage type of element k of a type argument, or 0.
int type_of(const tovi_value *t, int64_t k) {
  if (t->eltype == TV_REAL) {
    const double x = math_floor(tovi_ds_real_at(t, k) + 0.5);
    return x >= 1 && x <= 244 ? (int)x : 0;
  }
  char buf[TOVI_SVIEW_BUF];
  int32_t len;
  const char *text = tovi_str_element(t, 0, (int32_t)k, buf, &len);
  return (int32_t)strlen(text) == len ? type_parse(text) : 0;
}

// A new variable's name: name_check's rules, and no blank or control byte
// (such a name no command could give back).  198 after the message.
int check_new_name(const char *name, int32_t len) {
  for (int32_t k = 0; k < len; ++k)
    if ((unsigned char)name[k] < 33) return name_error(name);
  return name_check(name, true);
}

// The fill of new cells: "." or "".
void fill_cells(int v0, int v1, int32_t i0, int32_t i1) {
  for (int v = v0; v <= v1; ++v) {
    const bool str = type_is_str(var_table.types[v - 1]);
    for (int32_t i = i0; i <= i1; ++i) {
      if (str) data_putstrz(v, i, "");
      else data_putnum(v, i, sys_missing);
    }
  }
}

void addvar(int argc, bool quiet) {
  vm_builtin_name = quiet ? "_nv_addvar()" : "nv_addvar()";
  const tovi_value *type = tovi_arg(argc, 0), *names = tovi_arg(argc, 1);
  if (tovi_require_matrix(type)) return;
  if (type->eltype != TV_REAL && type->eltype != TV_STRING) {
    vm_status = 3255;
    return;
  }
  if (type->rows != 1) {
    vm_status = 3202;
    return;
  }
  if (tovi_require_matrix(names) || tovi_require_string(names)) return;
  if (names->rows != 1) {
    vm_status = 3202;
    return;
  }
  if (type->cols != 1 && type->cols != names->cols) {
    vm_status = 3200;
    return;
  }
  if (argc == 3 && check_flag(tovi_arg(argc, 2))) return;
  const bool nofill = argc == 3 && tovi_ds_real_at(tovi_arg(argc, 2), 0) != 0;
  tovi_value *r = tovi_alloc("", TV_REAL, 1, names->cols);
  if (!r) return;
  const int32_t old_count = var_table.count, old_changes = data_change_count;
  int rc = 0;
  for (int32_t k = 0; k < names->cols && rc == 0; ++k) {
    const int t = type_of(type, type->cols == 1 ? 0 : k);
    if (!t) {
      rc = -1;
      break;
    }
    char buf[TOVI_SVIEW_BUF];
    int32_t len;
    const char *name = tovi_str_element(names, 0, k, buf, &len);
    if ((rc = check_new_name(name, len)) == 0 && (rc = var_add(name, t)) == 0) data_touchvar(var_table.count);
    tovi_reals(r)[k] = old_count + k + 1;
  }
  if (rc) {
    // None of this call's variables stays.
    var_table.count = old_count;
    data_change_count = old_changes;
    tovi_free_value(r);
    if (rc < 0 || !quiet) {
      vm_status = rc < 0 ? 3300 : rc;
      return;
    }
    (void)tovi_return_real(argc, rc);
    return;
  }
  if (!nofill) fill_cells(old_count + 1, var_table.count, 1, dataset.N);
  (void)tovi_return(argc, r);
}

void addobs(int argc, bool quiet) {
  vm_builtin_name = quiet ? "_nv_addobs()" : "nv_addobs()";
  const tovi_value *n = tovi_arg(argc, 0);
  if (check_flag(n) || (argc == 2 && check_flag(tovi_arg(argc, 1)))) return;
  const bool nofill = argc == 2 && tovi_ds_real_at(tovi_arg(argc, 1), 0) != 0;
  const double x = math_floor(tovi_ds_real_at(n, 0) + 0.5);
  // The count and its spare observation in 64 bits, refused before the data
  // area is asked for anything.
  if (!(x >= 0 && (double)dataset.N + x + 1 <= (double)INT32_MAX)) {
    vm_status = 3300;
    return;
  }
  const int64_t k = (int64_t)x, need = (int64_t)dataset.N + k + 1;
  int rc = 0;
  if (k > 0 && need > dataset.maxobs) rc = data_growobs(need - dataset.maxobs);
  if (rc == 0 && k > 0) {
    const int32_t i0 = dataset.N + 1, i1 = (int32_t)(dataset.N + k);
    if (!nofill) fill_cells(1, var_table.count, i0, i1);
    if (const int e = var_index_last("(e)"))
      for (int32_t i = i0; i <= i1; ++i) data_putnum(e, i, 0);
    dataset.N = i1;
  }
  if (quiet) (void)tovi_return_real(argc, rc);
  else if (rc) vm_status = rc;
  else (void)tovi_return_void(argc);
}

// The argument of the dropping built-ins: value, not a view.
bool check_list(const tovi_value *l) { return tovi_require_matrix(l) || tovi_require_array(l); }

void keepdrop_vars(bool keep) {
  vm_builtin_name = keep ? "nv_keepvar()" : "nv_dropvar()";
  const tovi_value *l = *vm_top;
  if (check_list(l)) return;
  if (l->eltype != TV_REAL && l->eltype != TV_STRING) {
    vm_status = 3255;
    return;
  }
  if (l->rows != 1) {
    vm_status = 3202;
    return;
  }
  const bool all = l->eltype == TV_REAL && l->cols == 1 && is_missing(tovi_reals(l)[0]);
  if (l->cols == 0 || all) {
    // Dropping everything and keeping nothing clear the data; the value
    // labels stay.
    if (all != keep) data_clear(false);
    (void)tovi_return_void(1);
    return;
  }
  const int esample = var_index_last("(e)");
  std::vector<int32_t> vars;
  std::vector<bool> seen((size_t)var_table.count + 1);
  for (int32_t k = 0; k < l->cols; ++k) {
    int v = 0;
    if (l->eltype == TV_REAL) {
      const double x = math_floor(tovi_reals(l)[k] + 0.5);
      if (x >= 1 && x <= var_table.count && (int)x != esample) v = (int)x;
    } else if (const tovi_cstr *c = tovi_strs(l)[k]) {
      v = std::max(var_indexchk(c->text, false), 0);
    }
    if (v <= 0) {
      vm_status = 3300;
      return;
    }
    // A variable listed twice counts once.
    if (!seen[(size_t)v]) vars.push_back(v);
    seen[(size_t)v] = true;
  }
  memcpy(var_table.vl_numbers, vars.data(), vars.size() * 4);
  var_table.vl_count = (int32_t)vars.size();
  if (int rc = vars_keep_drop(keep)) {
    vm_status = rc;
    return;
  }
  (void)tovi_return_void(1);
}

// Every observation's mark in a new scratch variable, then the marked ones
// dropped; mark(i) true drops observation i.  False with the status set
// when a mark is refused (the scratch variable then goes, nothing dropped).
template <class Mark>
bool drop_marked(Mark mark) {
  const int d = var_add_delete(253, true);
  if (d < 0) {
    vm_status = -d;
    return false;
  }
  bool ok = mark(d);
  if (ok) obs_drop_marked(d);
  var_table.count = d - 1;
  return ok;
}

void keepdrop_obsin(bool keep) {
  vm_builtin_name = keep ? "nv_keepobsin()" : "nv_dropobsin()";
  const tovi_value *l = *vm_top;
  if (check_list(l) || tovi_require_real(l)) return;
  if (l->cols != 1 && l->cols != 2) {
    vm_status = 3200;
    return;
  }
  const bool all = l->rows == 1 && l->cols == 1 && is_missing(tovi_reals(l)[0]);
  if (l->rows == 0 || all) {
    if ((l->rows == 0) == keep) {
      dataset.N = 0;
      data_touch();
    }
    (void)tovi_return_void(1);
    return;
  }
  const int32_t n = dataset.N;
  // Observation x of a list, or 0.
  auto obs_of = [n](double x) {
    x = math_floor(x + 0.5);
    return x >= 1 && x <= n ? (int32_t)x : 0;
  };
  const bool dropped = drop_marked([&](int d) {
    for (int32_t i = 1; i <= n; ++i) data_putlong(d, i, keep ? 1 : 0);
    const double *x = tovi_reals(l);
    for (int32_t r = 0; r < l->rows; ++r) {
      const int32_t a = obs_of(x[(int64_t)r * l->cols]), b = l->cols == 2 ? obs_of(x[2 * (int64_t)r + 1]) : a;
      if (!a || !b || b < a) {
        vm_status = 3300;
        return false;
      }
      for (int32_t i = a; i <= b; ++i) data_putlong(d, i, keep ? 0 : 1);
    }
    return true;
  });
  if (dropped) (void)tovi_return_void(1);
}

void keepdrop_obsif(bool keep) {
  vm_builtin_name = keep ? "nv_keepobsif()" : "nv_dropobsif()";
  const tovi_value *l = *vm_top;
  if (check_list(l) || tovi_require_real(l)) return;
  if (l->cols != 1) {
    vm_status = 3203;
    return;
  }
  if (l->rows != dataset.N) {
    vm_status = 3200;
    return;
  }
  const bool dropped = drop_marked([&](int d) {
    const double *x = tovi_reals(l);
    for (int32_t i = 1; i <= dataset.N; ++i) data_putlong(d, i, (x[i - 1] != 0) != keep ? 1 : 0);
    return true;
  });
  if (dropped) (void)tovi_return_void(1);
}

}  // namespace

void tovi_bi_nv_addvar(int argc) { addvar(argc, false); }
void tovi_bi__nv_addvar(int argc) { addvar(argc, true); }
void tovi_bi_nv_addobs(int argc) { addobs(argc, false); }
void tovi_bi__nv_addobs(int argc) { addobs(argc, true); }
void tovi_bi_nv_dropvar(int) { keepdrop_vars(false); }
void tovi_bi_nv_keepvar(int) { keepdrop_vars(true); }
void tovi_bi_nv_dropobsin(int) { keepdrop_obsin(false); }
void tovi_bi_nv_keepobsin(int) { keepdrop_obsin(true); }
void tovi_bi_nv_dropobsif(int) { keepdrop_obsif(false); }
void tovi_bi_nv_keepobsif(int) { keepdrop_obsif(true); }

void tovi_bi_nv_updata(int argc) {
  vm_builtin_name = "nv_updata()";
  if (argc == 0) {
    (void)tovi_return_real(0, data_change_count);
    return;
  }
  const tovi_value *x = *vm_top;
  if (tovi_require_matrix(x) || tovi_require_array(x) || tovi_require_real(x) || tovi_require_scalar(x)) return;
  if (tovi_reals(x)[0] != 0) {
    data_touch();
  } else {
    data_change_count = 0;
    data_refresh_requested = true;
  }
  (void)tovi_return_void(1);
}
