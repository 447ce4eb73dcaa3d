// Reading and storing cells of the dataset from Tovi: the counts, one cell
// at a time, and rectangular selections.  Each selection makes two passes
// over its observation ranges, one to count and one to copy, and allocates
// its result once at the final size.
#include "tovi/system/dataset.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/colmoves.h"
#include "engine/core/datamem.h"
#include "engine/interp/tsops.h"
#include "tovi/compiler/values/elements.h"
#include "tovi/numeric/frame.h"
#include "tovi/system/dsselect.h"

namespace {

// The cell (i, j) of a one-cell built-in, or false when it lies outside the
// dataset; compared as reals, then truncated.
bool one_cell(double i, double j, int *var, int32_t *obs) {
  if (!(j >= 1 && j <= var_table.count && i >= 1 && i <= dataset.N)) return false;
  *var = (int)j;
  *obs = (int32_t)i;
  return true;
}

// The rows and columns of a result: int32 each, the elements in 64 bits.
bool result_fits(int64_t rows, int64_t cols) {
  if (rows <= INT32_MAX && cols <= INT32_MAX && rows * cols <= INT32_MAX / 8) return true;
  vm_status = 3900;
  return false;
}

// Where a variable's cells lie in the records, and their storage type.
struct CellPlace {
  size_t off;
  int type;
};

}  // namespace

void tovi_bi_nv_nvar(int) {
  vm_builtin_name = "nv_nvar()";
  (void)tovi_return_real(0, var_hide_esample());
}

void tovi_bi_nv_nobs(int) {
  vm_builtin_name = "nv_nobs()";
  (void)tovi_return_real(0, dataset.N);
}

void tovi_bi__nv_data(int) {
  vm_builtin_name = "_nv_data()";
  const tovi_value *i = vm_top[-1], *j = vm_top[0];
  if (tovi_require_matrix(j) || tovi_require_array(j) || tovi_require_matrix(i) || tovi_require_array(i) ||
      tovi_require_scalar(j) || tovi_require_scalar(i) || tovi_require_real(j) || tovi_require_real(i))
    return;
  int var;
  int32_t obs;
  const double x = one_cell(tovi_reals(i)[0], tovi_reals(j)[0], &var, &obs) ? data_getnum(var, obs) : sys_missing;
  (void)tovi_return_real(2, x);
}

void tovi_bi__nv_sdata(int) {
  vm_builtin_name = "_nv_sdata()";
  const tovi_value *i = vm_top[-1], *j = vm_top[0];
  if (tovi_require_matrix(j) || tovi_require_matrix(i) || tovi_require_array(j) || tovi_require_array(i) ||
      tovi_require_scalar(j) || tovi_require_scalar(i) || tovi_require_real(j) || tovi_require_real(i))
    return;
  int var;
  int32_t obs;
  char buf[TOVI_SVIEW_BUF] = "";
  if (one_cell(tovi_reals(i)[0], tovi_reals(j)[0], &var, &obs)) data_getstr(var, obs, buf);
  (void)tovi_return_string(2, buf);
}

namespace {

// nv_data() and nv_sdata(): the operated path gives reals for both.
void read_cells(int argc, bool text) {
  vm_builtin_name = text ? "nv_sdata()" : "nv_data()";
  const tovi_value *i = tovi_arg(argc, 0), *j = tovi_arg(argc, 1);
  const tovi_value *sel = argc == 3 ? tovi_arg(argc, 2) : nullptr;
  if (tovi_ds_check_selectors(i, j, sel)) return;
  tovi_ds_plan p;
  if (tovi_ds_plan_make(&p, i, j, sel, TOVI_DS_READSEL, text, true)) return;
  const bool as_text = text && !p.ts;
  tovi_value *r = nullptr;
  if (result_fits(p.count, p.nvars))
    r = tovi_alloc("", as_text ? TV_STRING : TV_REAL, (int32_t)p.count, p.nvars);
  if (!r) {
    tovi_ds_plan_free(&p);
    return;
  }
  int64_t k = 0;
  bool failed = false;
  if (p.ts) {
    double *out = tovi_reals(r);
    tovi_ds_each(&p, [&](int32_t obs) {
      for (int32_t c = 0; c < p.nvars; ++c) {
        const tovi_ds_tsvar_rec &t = p.ts[c];
        out[k++] = t.has_ops ? ts_getnum(&t.op, t.var, obs) : data_getnum(t.var, obs);
      }
    });
  } else if (!as_text) {
    // Each observation's record found once, its cells read by their
    // storage types, the next records asked for ahead.
    double *out = tovi_reals(r);
    std::vector<CellPlace> cols((size_t)p.nvars);
    for (int32_t c = 0; c < p.nvars; ++c)
      cols[(size_t)c] = {(size_t)var_table.offsets[p.vars[c] - 1], var_table.types[p.vars[c] - 1]};
    const bool all_double = std::all_of(cols.begin(), cols.end(), [](const CellPlace &c) { return c.type == TYPE_DOUBLE; });
    RecordLines lines;
    for (const CellPlace &c : cols) lines.add(c.off, (size_t)type_width(c.type));
    // Each result row is written from its own observation alone, so large
    // plans are copied in pieces on the pool (whose threads also share the
    // first touch of a fresh block's pages).
    tovi_ds_each_row(&p, [&](int32_t obs, int64_t row) {
      lines.prefetch_obs(obs + DATA_PREFETCH_AHEAD);
      const unsigned char *rec = data_recordptr(obs);
      double *to = out + row * p.nvars;
      if (all_double) {
        for (const CellPlace &c : cols) memcpy(to++, rec + c.off, 8);
      } else {
        for (const CellPlace &c : cols) *to++ = cell_value(rec + c.off, c.type);
      }
    });
  } else {
    char buf[TOVI_SVIEW_BUF];
    tovi_cstr **out = tovi_strs(r);
    tovi_ds_each(&p, [&](int32_t obs) {
      for (int32_t c = 0; c < p.nvars && !failed; ++c, ++k) {
        const int32_t len = (int32_t)strlen(data_getstr(p.vars[c], obs, buf));
        failed = len && tovi_str_set(out, k, buf, len);
      }
    });
  }
  tovi_ds_plan_free(&p);
  if (failed) {
    // A text that could not be stored: the partial result is released.
    tovi_free_value(r);
    return;
  }
  (void)tovi_return(argc, r);
}

// _nv_store() and _nv_sstore(): nothing is stored outside the dataset.
void store_one(bool text) {
  vm_builtin_name = text ? "_nv_sstore()" : "_nv_store()";
  const tovi_value *i = vm_top[-2], *j = vm_top[-1], *x = vm_top[0];
  if (tovi_require_matrix(j) || tovi_require_matrix(i) || tovi_require_matrix(x) || tovi_require_array(j) ||
      tovi_require_array(i) || tovi_require_array(x) || tovi_require_scalar(j) || tovi_require_scalar(i) ||
      tovi_require_scalar(x) || tovi_require_real(j) || tovi_require_real(i) ||
      (text ? tovi_require_string(x) : tovi_require_real(x)))
    return;
  int var;
  int32_t obs;
  if (one_cell(tovi_reals(i)[0], tovi_reals(j)[0], &var, &obs)) {
    if (!text) {
      data_putnum(var, obs, tovi_reals(x)[0]);
    } else {
      const tovi_cstr *s = tovi_strs(x)[0];
      data_putstrz(var, obs, s ? s->text : "");
    }
  }
  (void)tovi_return_void(3);
}

// nv_store() and nv_sstore(): the value needs one row per kept observation
// and one column per variable; no scalar is spread.
void store_cells(int argc, bool text) {
  vm_builtin_name = text ? "nv_sstore()" : "nv_store()";
  const tovi_value *i = tovi_arg(argc, 0), *j = tovi_arg(argc, 1);
  const tovi_value *sel = argc == 4 ? tovi_arg(argc, 2) : nullptr, *x = tovi_arg(argc, argc - 1);
  if (tovi_ds_check_selectors(i, j, sel)) return;
  if (tovi_require_matrix(x) || tovi_require_array(x) || (text ? tovi_require_string(x) : tovi_require_real(x)))
    return;
  tovi_ds_plan p;
  if (tovi_ds_plan_make(&p, i, j, sel, TOVI_DS_STORESEL, text, false)) return;
  if (x->rows != p.count || x->cols != p.nvars) {
    vm_status = 3200;
    tovi_ds_plan_free(&p);
    return;
  }
  // A store into the select variable itself can change what the second
  // pass keeps: it never reads past the value's elements.
  const int64_t total = tovi_count(x);
  int64_t k = 0;
  if (!text) {
    const double *in = tovi_reals(x);
    tovi_ds_each(&p, [&](int32_t obs) {
      for (int32_t c = 0; c < p.nvars && k < total; ++c) data_putnum(p.vars[c], obs, in[k++]);
    });
  } else {
    tovi_cstr *const *in = tovi_strs(x);
    tovi_ds_each(&p, [&](int32_t obs) {
      for (int32_t c = 0; c < p.nvars && k < total; ++c, ++k)
        data_putstrz(p.vars[c], obs, in[k] ? in[k]->text : "");
    });
  }
  tovi_ds_plan_free(&p);
  (void)tovi_return_void(argc);
}

}  // namespace

void tovi_bi_nv_data(int argc) { read_cells(argc, false); }
void tovi_bi_nv_sdata(int argc) { read_cells(argc, true); }
void tovi_bi__nv_store(int) { store_one(false); }
void tovi_bi__nv_sstore(int) { store_one(true); }
void tovi_bi_nv_store(int argc) { store_cells(argc, false); }
void tovi_bi_nv_sstore(int argc) { store_cells(argc, true); }
