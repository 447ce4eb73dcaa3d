// The properties of the dataset's variables read and set from Tovi (names,
// storage types, display formats, labels, value-label names), the tests of
// names and formats, the variables and observations of views, and the
// cached temporaries that hold time-series operated variables.
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/cells.h"
#include "engine/core/chars.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/rename.h"
#include "engine/core/tmpfiles.h"
#include "engine/core/valuelabels.h"
#include "engine/core/variables.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tsops.h"
#include "tovi/compiler/vm/datanames.h"
#include "tovi/numeric/frame.h"
#include "tovi/system/dsselect.h"
#include "tovi/system/objname.h"
#include "tovi/system/varmeta.h"

namespace {

// Passed to tovi_objname_text as the bound for a label; names and formats go through that call
// without a bound of their own.
constexpr size_t VARLAB_MAX = 80;
// The characteristic that ties an operated temporary to its key: tsrevar_make writes it,
// tsrevar_var searches by it and nv_varname() reads it back, so all three must use the same name.
constexpr char TSREVAR[] = "tsrevar";

// Returns true so that a failing check can set the status and yield its result in one expression,
// as view_arg does; elsewhere the result is cast away.
bool status(int code) {
  vm_status = code;
  return true;
}

// A real 1 x 1 flag argument; true with the status set.
bool real_scalar_arg(const tovi_value *v) {
  return tovi_require_matrix(v) || tovi_require_real(v) || tovi_require_scalar(v);
}

}  // namespace

// The result counts from 1, which leaves 0 free to mean failure; callers index the arrays of
// var_table with k - 1 and must test for 0 first.
int tovi_var_arg(const tovi_value *v) {
  if (tovi_require_matrix(v) || tovi_require_array(v) || tovi_require_scalar(v)) return 0;
  if (v->eltype == TV_REAL) {
    // With five variables 5.4 gives 5, while 5.6 rounds to 6 and is refused with 3300.
    const int32_t k = cvt_dbl_to_int32_round(tovi_reals(v)[0]);
    if (k < 1 || k > var_table.count) return status(3300), 0;
    return k;
  }
  if (v->eltype != TV_STRING) return status(3255), 0;
  const tovi_cstr *s = tovi_strs(v)[0];
  // A null string element is looked up as the empty name.
  const int k = tovi_varindex(s ? s->text : "", false, true);
  return k > 0 ? k : 0;
}

// Turns a row of variable numbers into a row of names. With a nonzero second argument, a temporary
// made by nv_tsrevar() is given by its operated text instead of its own name.
void tovi_bi_nv_varname(int argc) {
  vm_builtin_name = "nv_varname()";
  const tovi_value *vars = tovi_arg(argc, 0);
  if (tovi_require_matrix(vars) || tovi_require_real(vars)) return;
  if (vars->rows != 1) return (void)status(3202);
  bool orig = false;
  if (argc == 2) {
    const tovi_value *o = tovi_arg(argc, 1);
    if (real_scalar_arg(o)) return;
    orig = tovi_reals(o)[0] != 0;
  }
  tovi_value *r = tovi_alloc("", TV_STRING, 1, vars->cols);
  if (!r) return;
  for (int32_t j = 0; j < vars->cols; ++j) {
    const double x = tovi_ds_real_at(vars, j);
    // The range is tested on the real itself, before the cast, so a value too large for an int
    // never reaches it; the negated form also refuses NaN. Unlike tovi_var_arg this truncates: 2.9
    // names variable 2.
    if (!(x >= 1 && x <= var_table.count)) {
      tovi_free_value(r);
      return (void)status(3300);
    }
    const int k = (int)x;
    const char *name = var_table.names[k - 1];
    std::string text;
    if (orig) {
      char buf[CHAR_TEXT_MAX + 1];
      // An empty characteristic leaves text empty, and the variable's own name is used below.
      if (*char_get(name, TSREVAR, buf)) text = buf;
    }
    if (text.empty()) text = name;
    // A nonzero result means the element could not be stored; the row is then dropped whole, so no
    // partly filled result is returned.
    if (tovi_str_set(tovi_strs(r), j, text.data(), (int32_t)text.size())) {
      tovi_free_value(r);
      return;
    }
  }
  (void)tovi_return(argc, r);
}

void tovi_bi_nv_vartype(int argc) {
  vm_builtin_name = "nv_vartype()";
  // A 0 from tovi_var_arg skips the return altogether, with the status already set; the two type
  // tests below work the same way.
  if (const int k = tovi_var_arg(tovi_arg(argc, 0)))
    (void)tovi_return_string(argc, type_name(var_table.types[k - 1]));
}

void tovi_bi_nv_isnumvar(int argc) {
  vm_builtin_name = "nv_isnumvar()";
  if (const int k = tovi_var_arg(tovi_arg(argc, 0)))
    (void)tovi_return_real(argc, var_table.types[k - 1] >= 246);
}

void tovi_bi_nv_isstrvar(int argc) {
  vm_builtin_name = "nv_isstrvar()";
  if (const int k = tovi_var_arg(tovi_arg(argc, 0)))
    (void)tovi_return_real(argc, var_table.types[k - 1] <= TYPE_STR_MAX);
}

// All checks come before var_rename, so a refused name leaves the variable table as it was.
void tovi_bi_nv_varrename(int argc) {
  vm_builtin_name = "nv_varrename()";
  const int k = tovi_var_arg(tovi_arg(argc, 0));
  std::string name;
  if (!k || tovi_objname_text(tovi_arg(argc, 1), &name)) return;
  // A blank or a control byte would make a name no command can give back.
  for (unsigned char c : name)
    if (c < 33) return (void)status(3500);
  if (name_check(name.c_str(), false)) return (void)status(3500);
  // The comparison is exact and includes variable k itself, so renaming a variable to the name it
  // already has ends in 3300 too.
  for (int v = 0; v < var_table.count; ++v)
    if (name == var_table.names[v]) return (void)status(3300);
  if (const int rc = var_rename(k, name.c_str())) return (void)status(rc);
  (void)tovi_return_void(argc);
}

void tovi_bi_nv_isname(int argc) {
  vm_builtin_name = "nv_isname()";
  std::string text;
  if (tovi_objname_text(tovi_arg(argc, 0), &text)) return;
  (void)tovi_return_real(argc, name_check(text.c_str(), false) == 0);
}

// One argument reads the format, a second one replaces it.
void tovi_bi_nv_varformat(int argc) {
  vm_builtin_name = "nv_varformat()";
  const int k = tovi_var_arg(tovi_arg(argc, 0));
  if (!k) return;
  if (argc == 1) return (void)tovi_return_string(argc, var_table.formats[k - 1]);
  std::string fmt;
  if (tovi_objname_text(tovi_arg(argc, 1), &fmt)) return;
  // These are the modes of nv_isstrfmt() (2) and nv_isnumfmt() (1), so a string variable takes
  // only what the former accepts and a numeric one only what the latter accepts.
  const int mode = type_is_str(var_table.types[k - 1]) ? 2 : 1;
  // A text of exactly VAR_FORMAT_SIZE bytes is refused as well, because the field must keep room
  // for its closing zero byte.
  if (fmt.size() >= VAR_FORMAT_SIZE || dfmt_parse(fmt.c_str(), mode, nullptr))
    return (void)status(3300);
  // Clearing the whole field supplies the closing zero and removes the tail of a longer old
  // format; without it, writing %9.0g over %10.2f would leave the old last character behind.
  memset(var_table.formats[k - 1], 0, VAR_FORMAT_SIZE);
  memcpy(var_table.formats[k - 1], fmt.data(), fmt.size());
  dataset.vars_changed = true;
  (void)tovi_return_void(argc);
}

namespace {
// A format that does not parse is an answer of 0, not an error; only an unusable argument sets the
// status.
void isfmt(int argc, const char *name, int mode) {
  vm_builtin_name = name;
  std::string text;
  if (tovi_objname_text(tovi_arg(argc, 0), &text)) return;
  (void)tovi_return_real(argc, !dfmt_parse(text.c_str(), mode, nullptr));
}
}  // namespace

void tovi_bi_nv_isfmt(int argc) { isfmt(argc, "nv_isfmt()", 3); }
void tovi_bi_nv_isnumfmt(int argc) { isfmt(argc, "nv_isnumfmt()", 1); }
void tovi_bi_nv_isstrfmt(int argc) { isfmt(argc, "nv_isstrfmt()", 2); }

void tovi_bi_nv_varlabel(int argc) {
  vm_builtin_name = "nv_varlabel()";
  const int k = tovi_var_arg(tovi_arg(argc, 0));
  if (!k) return;
  if (argc == 1) {
    // Labels are looked up by variable name but set by variable number below. A variable without a
    // label reads as the empty string.
    const char *l = varlab_find(var_table.names[k - 1]);
    return (void)tovi_return_string(argc, l ? l : "");
  }
  std::string label;
  if (tovi_objname_text(tovi_arg(argc, 1), &label, VARLAB_MAX)) return;
  if (const int rc = varlab_set(k, label.c_str())) return (void)status(rc);
  (void)tovi_return_void(argc);
}

void tovi_bi_nv_varvaluelabel(int argc) {
  vm_builtin_name = "nv_varvaluelabel()";
  const int k = tovi_var_arg(tovi_arg(argc, 0));
  if (!k) return;
  if (argc == 1) return (void)tovi_return_string(argc, var_table.label_names[k - 1]);
  std::string name;
  if (tovi_objname_text(tovi_arg(argc, 1), &name)) return;
  // Only setting is refused for a string variable; reading has already returned above.
  if (type_is_str(var_table.types[k - 1])) return (void)status(181);
  // Only the form of the name is checked, not whether such a set exists. An empty name skips the
  // check, and the clearing below then detaches the label set.
  if (!name.empty() && name_check(name.c_str(), false)) return (void)status(3300);
  memset(var_table.label_names[k - 1], 0, VAR_NAME_SIZE);
  memcpy(var_table.label_names[k - 1], name.data(), name.size());
  (void)tovi_return_void(argc);
}

namespace {
// A view argument; true with the status set.
bool view_arg(const tovi_value *v) {
  if (tovi_require_matrix(v)) return true;
  // For anything but a view the status call supplies the true that tells the caller to stop.
  return !tovi_is_view(v) && status(3104);
}
}  // namespace

void tovi_bi_nv_viewvars(int argc) {
  vm_builtin_name = "nv_viewvars()";
  const tovi_value *v = tovi_arg(argc, 0);
  if (view_arg(v)) return;
  tovi_value *r = tovi_alloc("", TV_REAL, 1, v->cols);
  if (!r) return;
  // A view's data begins with one variable number per column, so the first cols entries are the
  // whole answer.
  const int32_t *ix = static_cast<const int32_t *>(v->data);
  for (int32_t j = 0; j < v->cols; ++j) tovi_reals(r)[j] = ix[j];
  (void)tovi_return(argc, r);
}

// Consecutive observations come back as a 1 x 2 row of first and last, others as a column with one
// number per row.
void tovi_bi_nv_viewobs(int argc) {
  vm_builtin_name = "nv_viewobs()";
  const tovi_value *v = tovi_arg(argc, 0);
  if (view_arg(v)) return;
  // The observation numbers follow the variable numbers, hence the step over cols entries.
  const int32_t *ix = static_cast<const int32_t *>(v->data) + v->cols;
  tovi_value *r;
  // TV_VIEW1 stores just its first observation: a first of 5 with 3 rows gives 5 and 7. The sum
  // below is formed in double, so it cannot overflow an int32_t.
  if (v->org == TV_VIEW1 && v->rows > 0) {
    if (!(r = tovi_alloc("", TV_REAL, 1, 2))) return;
    tovi_reals(r)[0] = ix[0];
    tovi_reals(r)[1] = (double)ix[0] + v->rows - 1;
  } else {
    // A TV_VIEW1 without rows has no first and last to report and gives a 0 x 1 result.
    if (!(r = tovi_alloc("", TV_REAL, v->org == TV_VIEW1 ? 0 : v->rows, 1))) return;
    if (v->org == TV_VIEW2)
      for (int32_t i = 0; i < v->rows; ++i) tovi_reals(r)[i] = ix[i];
  }
  (void)tovi_return(argc, r);
}

// ---- operated temporaries ------------------------------------------------------

namespace {

constexpr size_t TSREVAR_KEY_MAX = 54;

// The variable whose characteristic "tsrevar" is exactly text; 0 for none.
int tsrevar_var(const std::string &text) {
  // A longer key is not searched for, so each request for it makes a new temporary.
  if (text.size() > TSREVAR_KEY_MAX) return 0;
  char owner[33], name[33];
  // The walk covers the characteristics of every owner. One whose owner does not resolve to a
  // variable is passed over and the search goes on.
  for (const char *t = char_next_text(nullptr, nullptr, owner, name); t;
       t = char_next_text(t, nullptr, owner, name))
    if (!strcmp(name, TSREVAR) && text == t) {
      const int v = tovi_varindex(owner, false, false);
      if (v > 0) return v;
    }
  return 0;
}

// A new temporary holding the operated values of var; its number, or 0
// after the engine's message.
int tsrevar_make(const tsop &op, int var, const std::string &key) {
  char name[33];
  (void)tmp_varname(name);
  // From here on a failure leaves the new variable in the table; the caller answers a 0 with
  // tsrevar_cleanup, which removes it.
  if (var_add(name, tsop_storage_type(var_table.types[var - 1], &op))) return 0;
  // The variable just added is the last one, so the count is its number.
  const int k = var_table.count;
  memcpy(var_table.formats[k - 1], var_table.formats[var - 1], VAR_FORMAT_SIZE);
  if (ts_setup()) return 0;
  for (int32_t i = 1; i <= dataset.N; ++i) data_putnum(k, i, ts_getnum(&op, var, i));
  // The key is attached last, so tsrevar_var cannot find a temporary whose values are not filled
  // in yet.
  if (char_set(name, TSREVAR, key.c_str())) return 0;
  return k;
}

// Every variable made since the command's count was last set goes.
void tsrevar_cleanup() {
  // Characteristics go first, while the count still covers the names that identify their owners.
  // This also removes temporaries made for earlier elements of the same call.
  for (int v = var_table.count; v > cmd_state.nvars_visible; --v) char_drop_owner(var_table.names[v - 1]);
  if (var_table.count > cmd_state.nvars_visible) var_table.count = cmd_state.nvars_visible;
  // Replaces whatever status the failing step left, so callers see 3598 for all of these failures.
  vm_status = 3598;
}

}  // namespace

// Gives one variable number per name: a plain variable its own, an operated one that of a
// temporary, reused if one with the same key exists. One failing element undoes the whole call.
void tovi_bi_nv_tsrevar(int argc) {
  vm_builtin_name = "nv_tsrevar()";
  const tovi_value *names = tovi_arg(argc, 0);
  if (tovi_require_matrix(names) || tovi_require_string(names)) return;
  if (names->rows != 1) return (void)status(3202);
  // Allocated before any variable is made, so running out of memory here leaves the dataset
  // unchanged.
  tovi_value *r = tovi_alloc("", TV_REAL, 1, names->cols);
  if (!r) return;
  for (int32_t j = 0; j < names->cols; ++j) {
    char buf[TOVI_SVIEW_BUF];
    int32_t len;
    const std::string text(tovi_str_element(names, 0, j, buf, &len));
    tsop op;
    int var = 0;
    if (tsvar_parse(&op, &var, text.c_str())) {
      tovi_free_value(r);
      return tsrevar_cleanup();
    }
    if (!tsop_empty(&op)) {
      // The key is built from the parsed operator and the variable's name in the table, not from
      // the text as given, so spellings that parse alike share one temporary, also within a single
      // call.
      const std::string key = std::string(tsop_text(&op, true)) + var_table.names[var - 1];
      int k = tsrevar_var(key);
      if (!k && !(k = tsrevar_make(op, var, key))) {
        tovi_free_value(r);
        return tsrevar_cleanup();
      }
      var = k;
    }
    tovi_reals(r)[j] = var;
  }
  // The temporaries outlive the command that runs the code.
  cmd_state.nvars_visible = var_table.count;
  (void)tovi_return(argc, r);
}
