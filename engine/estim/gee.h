// The population-averaged (GEE) steps called by the ado-file program:
// _GEEBT, one pass of the estimating equations or of the variance sums,
// and _GEEUC / _GEERC, the moment sums and the matrix of a working
// correlation.  The matrix and option helpers here serve the multilevel
// steps too.
#pragma once
#include <cstdint>

struct MatrixView;

[[nodiscard]] int geebt_cmd();
[[nodiscard]] int geeuc_cmd();
[[nodiscard]] int geerc_cmd();

// Correlation structure codes: 1 indep, 2 exchan, 3 statm, 4 arm, 5 nonst,
// 6 unstr, 7 fixed, 0 any other text.
int gee_corr_code(const char *name);

// Opens a user-type matrix and requires the given rows and columns (0 =
// any): 111 "matrix NAME not found" when absent, 503 "conformability
// error" for other dimensions.
[[nodiscard]] int mat_open_dims(const char *name, MatrixView *view, int32_t rows, int32_t cols);

// name(word) matched in full into dst (33 bytes): 1 given, 0 absent or
// empty, -198 (after "invalid name()") for a word longer than 32 characters.
int gee_name_option(const char *name, char *dst);
// name(varlist) matched from minlen characters that must yield one
// variable: 1 and the variable, 0 absent, -198 after "invalid name()"
// when it names none or several.
int gee_var_option(const char *name, int minlen, int32_t *var);

// A table of one-variable options (matched from minlen characters) and of
// name options (matched in full): 0, or the code of the first refused or
// required one that is absent (198 after "invalid name()").
struct GeeVarOpt {
  const char *name;
  int minlen;
  int32_t *var;
  bool required;
};
struct GeeNameOpt {
  const char *name;
  char *dst;  // 33 bytes
  bool required;
};
[[nodiscard]] int gee_var_options(const GeeVarOpt *opts, int n);
[[nodiscard]] int gee_name_options(const GeeNameOpt *opts, int n);
