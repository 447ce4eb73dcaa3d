// The dynamic-panel internals: the state of one call, the options and
// instrument lists every command reads, the search for a panel's first
// observation and the per-panel instrument matrix Zi, and the commands
// _xtzv, _xta2, _xtzw, _xtwhw and the retired _xtarm, _xtmka, _xtmkz.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/matrix/matstore.h"

constexpr int32_t XTAB_NO_PANEL = 2147483647;  // the panel number of no panel
constexpr int XTAB_NAME_SIZE = 33;
constexpr int XTAB_MACNAME_SIZE = 34;  // "_" and a name of at most 32 characters

// A matrix a command creates: a work matrix is dropped on every exit, a
// result only when the command fails (unless kept).
struct XtabMat {
  char name[XTAB_NAME_SIZE] = {};
  MatrixView view;
  bool created = false;
  bool work = false;
  bool keep = false;  // stays even when the command fails
};

// One command call; lives in the handler's frame, and so do its lists.
struct xtab_state {
  int32_t touse = 0, ivar = 0, tvar = 0;  // sample marker, panel number, time
  int32_t imax = 0, tmin = 0, tmax = 0, lags = 0;
  int32_t zwords = 0, indwords = 0, instwords = 0, wwords = 0;
  int64_t start = 0;     // first observation of the current panel, 0 before the first
  int32_t L = 0, K = 0;  // instruments (columns of Zi), wv variables
  int64_t T = 0;         // rows of Zi
  int32_t panel = 0;     // the current panel number
  char zimat[XTAB_NAME_SIZE] = {};
  char zivars[XTAB_MACNAME_SIZE] = {}, timac[XTAB_MACNAME_SIZE] = {},
       lvmac[XTAB_MACNAME_SIZE] = {}, indmac[XTAB_MACNAME_SIZE] = {},
       instmac[XTAB_MACNAME_SIZE] = {}, wvmac[XTAB_MACNAME_SIZE] = {};
  std::vector<int32_t> gmm_time, gmm_lag, gmm_var, ind, inst, wv;
  int zi = -1;  // index of the instrument matrix in mats, once created
  std::vector<XtabMat> mats;
  double *zel = nullptr;  // Zi's elements (dense, T x L)
};

// "internal xtabond error", ": " and the detail (none for null), a line
// end, in the error class; 298.
[[nodiscard]] int xtab_internal_error(const char *detail);
// The two lines of the retired commands; 499.
[[nodiscard]] int xtab_outdated();

// The common options, read after the standard parse.
[[nodiscard]] int xtab_parse_common(xtab_state *st);
// wvmac() and wwords(): 198 when missing, empty, too long or 0.
[[nodiscard]] int xtab_parse_wv(xtab_state *st);
// A matrix-name option into buf: 198 when missing or not one name.
[[nodiscard]] int xtab_name_opt(const char *name, int minlen, char *buf, bool check);
// The instrument lists from the macros (L set), then the wv list when
// with_wv (K set).  298 internal errors, 908 too many instruments, 909.
[[nodiscard]] int xtab_read_lists(xtab_state *st);
[[nodiscard]] int xtab_read_wv(xtab_state *st);

// The panel number at an observation: XTAB_NO_PANEL outside the data, for
// a missing value, 2147483647 or more, or a value below 0; else truncated.
int32_t xtab_id_at(int32_t var, int64_t obs);
// A variable's value at an observation, missing outside the data.
double xtab_value(int32_t var, int64_t obs);
// True when the sample marker is 1 at the observation.
bool xtab_in_sample(const xtab_state *st, int64_t obs);
// Moves st->start to the first observation of panel k; 298 or Break's 1.
[[nodiscard]] int xtab_panel_start(xtab_state *st, int32_t k);
// Fills Zi for the current panel; 298.
[[nodiscard]] int xtab_build_zi(xtab_state *st);

// Creates a dense matrix of the shape, recorded in st->mats; the store's
// code.  Views are opened again by xtab_reopen once all exist.
[[nodiscard]] int xtab_create(xtab_state *st, const char *name, int64_t rows, int64_t cols,
                              bool work, bool keep = false);
void xtab_reopen(xtab_state *st);
// Drops the work matrices, and on failure (rc nonzero) the results not kept.
[[nodiscard]] int xtab_finish(xtab_state *st, int rc);

[[nodiscard]] int xtzv_cmd();
[[nodiscard]] int xta2_cmd();
[[nodiscard]] int xtzw_cmd();
[[nodiscard]] int xtwhw_cmd();
[[nodiscard]] int xtab_retired_cmd();
