// The callbacks a plug-in reaches the engine through: output, console
// lines, polling, formats, tokens, macros, scalars, matrices, cells of the
// dataset and of the command's variable list, and a few numeric functions.
// plugin_ops_fill writes them, with the data slots, into the table.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/text.h"
#include "engine/core/datamem.h"
#include "engine/core/memory.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/expr/random.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/frontend.h"
#include "engine/interp/macros.h"
#include "engine/interp/plugins.h"
#include "engine/interp/scalars.h"
#include "engine/interp/tokenizer.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/matrix/matstore.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"
#include "w/linereader.h"

// Plain C calls from a plug-in are turned here into calls on the engine's output, parser, macros,
// matrices and data, with failures mostly answered as numeric codes. Named matrices are opened
// through open_user, which first selects the user's namespace in the shared mat_cur_type. Calls on
// the command's variable list turn a position in parsed_varlist into a dataset variable number and
// then use the ordinary cell functions. The table has to be filled by plugin_ops_fill before a
// plug-in uses it; matsize and the missing value are copied at that moment, while the Break flag
// is shared by address.
nuvra_plugin_ops plugin_ops;

// plugin_ops_fill casts the flag's address to int *; with a narrower type a plug-in would read
// neighbouring bytes as part of the flag.
static_assert(sizeof(sig_atomic_t) == sizeof(int), "slot 30 hands out the Break flag as an int");

// ---- Output and console ----------------------------------------------------------------

static int pg_print_qtag(const char *text) { return out_qtag(text) ? 1 : (break_pending ? 1 : 0); }
// The text goes out before the Break is looked at, so an answer of 1 does not mean that nothing
// was printed.
static int pg_print_text(const char *text) { return out_text_asis(text) ? 1 : (break_pending ? 1 : 0); }
static void pg_flush() { out_flush(); }
static void pg_set_class(int cls) {
  // The range is tested before the cast, because -1 would otherwise turn into 255. The class is
  // stored first since out_apply_class takes no argument.
  out_class = (unsigned char)(cls < 0 || cls > 4 ? OUT_TEXT : cls);
  out_apply_class();
}
static int pg_print_error(const char *text) { return out_error(text) ? 1 : (break_pending ? 1 : 0); }

// One console line into buf.  The command line being run stays as it was:
// the parse of the plug-in's own command still points into it.  At the end
// of the input the buffer is empty and the answer 1; the session goes on.
static int pg_read_line(char *buf, int max) {
  // A copy of the bytes, not a pointer, because the read below reuses cmd_line.
  const std::string keep = cmd_line;
  const int n = read_command_line(max, false, false, false, false);
  // Only the n bytes are copied here and the next line adds the terminator: a line of 5 bytes
  // fills buf[0] to buf[4] and puts the 0 at buf[5].
  if (n > 0) memcpy(buf, console_line(), (size_t)n);
  buf[n > 0 ? n : 0] = 0;
  // Written back into the same buffer, so pointers the parse holds into it find their old text
  // again.
  snprintf(cmd_line, (size_t)line_bufsize, "%s", keep.c_str());
  return n > 0 ? 0 : 1;
}

static int pg_poll() { return poll_step(); }
// The flag is read after the pump, so a Break that arrives during it is reported by this same
// call.
static int pg_pump() {
  pump_pending();
  return break_pending ? 1 : 0;
}

// ---- Formats and tokens ----------------------------------------------------------------

static char *pg_format(char *dst, const char *fmt, double x) {
  return dst ? numfmt_number_to(dst, fmt, x) : nullptr;
}
// labels is opaque to the plug-in but must point to a ValueLabelSet; null falls back to the plain
// number format.
static char *pg_format_labeled(char *dst, const char *fmt, double x, const void *labels) {
  if (!dst) return nullptr;
  if (!labels) return numfmt_number_to(dst, fmt, x);
  return numfmt_number_labeled_to(dst, fmt, x, static_cast<const ValueLabelSet *>(labels));
}
static char *pg_next_token(char *dst, int delimiters) {
  if (!dst) return nullptr;
  const char *chars = delimiters == 1 ? tok_chars_std
                      : delimiters == 2 ? tok_chars_file
                      : delimiters == 3 ? tok_chars_name
                                        : nullptr;
  // Emptied first, so an unknown delimiter code leaves a valid empty string.
  dst[0] = 0;
  // tok_next moves the engine's own parse position, so successive calls walk through the command
  // line being parsed.
  if (chars) snprintf(dst, TOK_BUF_SIZE, "%s", tok_next(chars));
  return dst;
}

// ---- Macros and scalars ----------------------------------------------------------------

// Names are checked silently: a bad one gives 198 and nothing else.
static bool bad_name(const char *name) { return !name || name_check(name, false) != 0; }

// A null text stores an empty macro.
static int pg_macro_set(const char *name, const char *text) {
  if (bad_name(name)) return 198;
  return macro_set(name, text ? text : "");
}
static int pg_macro_get(const char *name, char *buf, int size) {
  if (bad_name(name)) return 198;
  // The result of macro_get is dropped: once the name has passed, the answer is 0 whatever the
  // lookup gave.
  if (size > 0) (void)macro_get(name, buf, size);
  return 0;
}
static int pg_scalar_get(const char *name, double *out) {
  if (bad_name(name)) return 198;
  return scalar_getnum(name, out, false);
}
static int pg_scalar_put(const char *name, double x) {
  if (bad_name(name)) return 198;
  return scalar_setnum(name, x);
}
// The value is read before the name is checked, so the pointer must be valid even for a bad name.
static int pg_scalar_set(const char *name, const double *value) { return pg_scalar_put(name, *value); }

// ---- Matrices (the user's namespace) --------------------------------------------------

static bool open_user(const char *name, MatrixView *v) {
  // mat_open takes no namespace argument, so the type is set before each open; it is not put back
  // afterwards.
  mat_cur_type = MAT_USER_TYPE;
  mat_open(name, v);
  return v->el != nullptr;
}

// The block rows row0..row1 and columns col0..col1 of data becomes the
// matrix.  An empty or reversed block is refused before anything is made.
static int pg_matrix_store(const char *name, int kind, const double *data, int stride, int row0,
                           int row1, int col0, int col1) {
  if (bad_name(name)) return 198;
  if (kind != 0 && kind != 1) return 9997;
  // Widened before subtracting, since row0 = 0 with the largest int as row1 would overflow an int.
  // A reversed block such as rows 3 to 1 gives -1 and is refused below.
  const int64_t rows = (int64_t)row1 - row0 + 1, cols = (int64_t)col1 - col0 + 1;
  if (rows <= 0 || cols <= 0 || rows > INT16_MAX || cols > INT16_MAX || row0 < 0 || col0 < 0)
    return 9999;
  if (kind == 1 && rows != cols) return 9999;
  // The data must stay within what 32 bits can count, less 8 bytes. A dense 23170 by 23170 block
  // takes 4294791200 bytes and passes; 23171 by 23171 takes 4295161928 and gives 950. A symmetric
  // matrix counts one triangle only, so 100 columns are 5050 elements.
  if ((int64_t)8 * (kind == 1 ? cols * (cols + 1) / 2 : rows * cols) > (int64_t)UINT32_MAX - 8)
    return 950;
  MatrixView v;
  if (int rc = mat_create_user(&v, name, kind == 1 ? MAT_SYMMETRIC : MAT_DENSE, (int)rows, (int)cols))
    return rc;
  // A symmetric matrix takes columns 0 to i of row i, so values above the diagonal in data are
  // ignored. With row0 = 1, col0 = 2 and stride 10, the first element comes from data[12].
  for (int64_t i = 0; i < rows; ++i)
    for (int64_t j = 0; j < (kind == 1 ? i + 1 : cols); ++j)
      mat_set_el(&v, (int)i, (int)j, data[(row0 + i) * (int64_t)stride + col0 + j]);
  return 0;
}

static int pg_matrix_copy_out(const char *name, double *dest, int stride) {
  if (bad_name(name)) return 198;
  mat_cur_type = MAT_USER_TYPE;
  // Whatever nonzero code the load gives, the plug-in sees 9999.
  return mat_load_strided(name, dest, stride) ? 9999 : 0;
}

static void pg_matrix_info(const char *name, int info[4]) {
  MatrixView v;
  if (bad_name(name) || !open_user(name, &v)) {
    info[0] = info[1] = info[2] = info[3] = 0;
    return;
  }
  // The view's kinds are mapped to fixed numbers, so a plug-in does not depend on the engine's own
  // constants.
  info[0] = v.kind == MAT_SYMMETRIC ? 1 : v.kind == MAT_SPARSE ? -1 : 0;
  // Counts stored elements, not cells: a symmetric 3 by 3 matrix gives 6, a dense 3 by 4 gives 12,
  // and a sparse one its own count.
  info[1] = v.kind == MAT_SPARSE     ? v.nstored
            : v.kind == MAT_SYMMETRIC ? v.cols * (v.cols + 1) / 2
                                      : v.rows * v.cols;
  info[2] = v.rows;
  info[3] = v.cols;
}

static int pg_matrix_el0(const char *name, int row, int col, double *out) {
  if (bad_name(name)) return 198;
  MatrixView v;
  // Absent and sparse matrices share one code here, where checked_el tells them apart.
  if (!open_user(name, &v) || v.kind == MAT_SPARSE) return 9999;
  *out = mat_el(&v, row, col);
  return 0;
}

// The checks of the counted-from-1 element slots: 111 absent, 498 sparse,
// 503 outside the matrix.
static int checked_el(const char *name, int row, int col, MatrixView *v) {
  // The order matters: the name is checked before it is used to open, and the bounds can be
  // compared only once the view is filled. In a matrix of 3 rows, row 3 passes and row 4 gives
  // 503. The callers then subtract 1, as the view counts from 0.
  if (bad_name(name)) return 198;
  if (!open_user(name, v)) return 111;
  if (v->kind == MAT_SPARSE) return 498;
  if (row < 1 || row > v->rows || col < 1 || col > v->cols) return 503;
  return 0;
}
static int pg_matrix_get(const char *name, int row, int col, double *out) {
  MatrixView v;
  if (int rc = checked_el(name, row, col, &v)) return rc;
  *out = mat_el(&v, row - 1, col - 1);
  return 0;
}
static int pg_matrix_put(const char *name, int row, int col, double x) {
  MatrixView v;
  if (int rc = checked_el(name, row, col, &v)) return rc;
  mat_set_el(&v, row - 1, col - 1, x);
  return 0;
}
// Indices count from 1 as in pg_matrix_get, but the tests of checked_el are left to the caller,
// and the answer is 0 in every case.
static int pg_matrix_get_raw(const char *name, int row, int col, double *out) {
  MatrixView v;
  (void)open_user(name, &v);
  *out = mat_el(&v, row - 1, col - 1);
  return 0;
}
static int pg_matrix_put_raw(const char *name, int row, int col, double x) {
  MatrixView v;
  (void)open_user(name, &v);
  mat_set_el(&v, row - 1, col - 1, x);
  return 0;
}
static int matrix_dim(const char *name, bool cols) {
  MatrixView v;
  // 0 stands for a bad name, an absent matrix and a sparse one alike; pg_matrix_info gives the
  // dimensions of a sparse matrix too.
  if (bad_name(name) || !open_user(name, &v) || v.kind == MAT_SPARSE) return 0;
  return cols ? v.cols : v.rows;
}
static int pg_matrix_cols(const char *name) { return matrix_dim(name, true); }
static int pg_matrix_rows(const char *name) { return matrix_dim(name, false); }

// ---- The dataset ----------------------------------------------------------------------

static double pg_data_get_raw(int var, int obs) { return data_getnum(var, obs); }
static double pg_data_get(int var, int obs) {
  // Both numbers count from 1 and their upper bounds are inclusive, so with an empty dataset every
  // obs gives missing.
  if (var < 1 || var > var_table.count || obs < 1 || obs > dataset.N) return sys_missing;
  return data_getnum(var, obs);
}
static int pg_nobs() { return dataset.N; }
static int pg_nvar() { return var_table.count; }
static int pg_is_missing(double x) { return is_missing(x) ? 1 : 0; }

// The variable's number, or the lookup's negative code.
// Nothing is printed for a name that is no variable.
static int pg_var_lookup(const char *name, int mode) {
  // The threshold is shared by all output, so it is saved here and put back right after the
  // lookup; otherwise later messages would be held back too.
  const unsigned char threshold = out_threshold;
  out_threshold = 5;
  const int v = var_lookup(name, mode, !varabbrev);
  out_threshold = threshold;
  return v;
}
// Variables count from 1 and the types array from 0. The caller must pass a number between 1 and
// the variable count.
static int pg_is_string_var(int var) { return type_is_str(var_table.types[var - 1]) ? 1 : 0; }

static void pg_abbrev_name(char *text, double width) {
  std::string trimmed = txt_trim(text);
  // Missing is tested before the cast to int, so a missing width is never converted. A fractional
  // width is cut, 8.9 to 8.
  if (!is_missing(width)) trimmed = tsname_abbrev(trimmed.c_str(), (int)width);
  // The extra byte is the terminator. The result overwrites the caller's own buffer.
  memcpy(text, trimmed.c_str(), trimmed.size() + 1);
}

// var and obs go on as given and the answer is 0 in every case; pg_vdata_put is the form that
// tests its arguments.
static int pg_data_put_raw(int var, int obs, double x) {
  data_putnum(var, obs, x);
  return 0;
}

// The command's variable list: none when the line held none (the parse
// then stands in all variables).
static int pg_nvars_list() { return parsed_varlist.given ? parsed_varlist.count : 0; }
// Variable i (from 1) of the command's list.
static int listed(int i) { return parsed_varlist.vars[(size_t)i - 1]; }
// With no list given the count is 0, so every i is refused. With 3 variables listed and N = 100, i
// = 3 and obs = 100 pass, while i = 4 or obs = 0 fail.
static bool listed_ok(int i, int obs) {
  return i >= 1 && i <= pg_nvars_list() && obs >= 1 && obs <= dataset.N;
}
static int pg_vdata_put(int i, int obs, double x) {
  if (!listed_ok(i, obs)) return 498;
  // i is a place in the list, not a dataset number: if the second listed variable is number 7, i =
  // 2 writes to variable 7.
  data_putnum(listed(i), obs, x);
  return 0;
}
static int pg_vstr_put(int i, int obs, const char *text) {
  char cut[TYPE_STR_MAX + 1];
  // Cuts a longer text to TYPE_STR_MAX bytes and leaves it terminated.
  snprintf(cut, sizeof cut, "%s", text);
  data_putstrz(listed(i), obs, cut);
  return 0;
}
static int pg_vdata_get(int i, int obs, double *out) {
  // On 498 *out is left as it was.
  if (!listed_ok(i, obs)) return 498;
  *out = data_getnum(listed(i), obs);
  return 0;
}
static int pg_vdata_get_raw(int i, int obs, double *out) {
  *out = data_getnum(listed(i), obs);
  return 0;
}
static int pg_vstr_get(int i, int obs, char *dst) {
  const int v = listed(i);
  // A numeric variable gives an empty string, not an error. No size is passed, so dst must have
  // room for the value.
  if (type_is_str(var_table.types[v - 1])) (void)data_getstr(v, obs, dst);
  else dst[0] = 0;
  return 0;
}
static int pg_selected(int obs) { return cmd_touse(obs) ? 1 : 0; }
// With pg_last_obs this keeps a loop inside the dataset: a range ending at 200 in 100 observations
// stops at 100. Observations between the two still need pg_selected, which asks cmd_touse for each
// one.
static int pg_first_obs() { return obs_range.first < 1 ? 1 : obs_range.first; }
static int pg_last_obs() { return obs_range.last > dataset.N ? dataset.N : obs_range.last; }

// ---- Numbers --------------------------------------------------------------------------

static double pg_round(double x, double y) { return math_round(x, y); }
// These go to the engine's own math functions, not straight to the C library.
static double pg_sqrt(double x) { return math_sqrt(x); }
static double pg_pow(double x, double y) { return math_pow(x, y); }
static double pg_ln(double x) { return math_ln(x); }
static double pg_exp(double x) { return math_exp(x); }
static double pg_uniform() { return rng_uniform(); }

// The initializer is positional, so its order is the slot order, and two callbacks of the same
// type could trade places without a compile error. The 0 after matsize fills the upper half of
// slot 18; the other two zeros are the reserved slots 23 and 25. Calling it again refreshes the
// copied matsize and missing value.
void plugin_ops_fill(nuvra_plugin_ops *t) {
  *t = nuvra_plugin_ops{
      pg_print_qtag,   pg_print_text,     pg_flush,          pg_set_class,    pg_read_line,
      pg_poll,         pg_pump,           pg_format,         pg_format_labeled, pg_next_token,
      pg_macro_set,    pg_macro_get,      pg_scalar_get,     pg_scalar_set,   pg_matrix_store,
      pg_matrix_copy_out, pg_matrix_info, pg_matrix_el0,     matsize,         0,
      pg_data_get_raw, pg_data_get,       pg_nobs,           pg_nvar,         0,
      sys_missing,     0,                 pg_is_missing,     pg_var_lookup,   pg_is_string_var,
      pg_abbrev_name,  const_cast<int *>(reinterpret_cast<volatile int *>(&break_pending)),
      pg_round,        pg_sqrt,           pg_pow,            pg_ln,           pg_exp,
      pg_uniform,      pg_data_put_raw,   pg_vdata_put,      pg_vstr_put,     pg_selected,
      pg_first_obs,    pg_last_obs,       pg_nvars_list,     pg_print_error,  pg_matrix_get,
      pg_matrix_put,   pg_matrix_get_raw, pg_matrix_put_raw, pg_vdata_get,    pg_vdata_get_raw,
      pg_matrix_cols,  pg_matrix_rows,    pg_scalar_put,     pg_vstr_get};
  // Leaves the user's namespace selected, so matrix calls that do not set it themselves begin
  // there.
  mat_cur_type = MAT_USER_TYPE;
}
