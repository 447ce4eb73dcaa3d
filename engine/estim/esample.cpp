// The sample marker of commands that work on a sample (the estimators and
// fvdescribe), and the by filter of their return codes.
#include "engine/estim/esample.h"

#include <cmath>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/variables.h"
#include "engine/expr/eval.h"
#include "engine/interp/byprefix.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/varlist.h"
#include "w/console.h"

int sample_marker_var = 0;
int sample_weight_var = 0;

static bool excluded_by(int v, bool str_empty, int32_t i) {
  if (v <= 0) return false;
  if (str_empty && type_is_str(var_table.types[v - 1])) return data_cellptr(v, i)[0] == 0;
  return is_missing(data_getnum(v, i));
}

int mark_sample(int use_e, int mode, int extra_a, int extra_b, int extra_c) {
  (void)use_e;
  (void)mode;
  sample_marker_var = sample_weight_var = 0;
  const int m = var_add_delete(TYPE_BYTE, true);
  if (m < 0) return -m;
  const bool weighted = weight_spec.given != 0;
  int wv = 0;
  if (weighted) {
    wv = var_add_delete(TYPE_DOUBLE, true);
    if (wv < 0) return -wv;
  }
  sample_marker_var = m;
  sample_weight_var = wv;
  for (int32_t i = 1; i <= dataset.N; ++i) {
    data_putnum(m, i, 0);
    if (wv) data_putnum(wv, i, 0);
  }
  const ParsedVarlist &pv = parsed_varlist;
  const uint8_t wtype = weight_spec.type;
  int32_t kept = 0;
  double isum = 0;
  for (int32_t i = obs_range.first; i <= obs_range.last; ++i) {
    if (poll_step()) return 1;
    if (!cmd_touse(i)) continue;
    bool out = false;
    for (int32_t j = 0; j < pv.count && !out; ++j)
      if (pv.vars[(size_t)j] > 0) out = excluded_by(pv.vars[(size_t)j], false, i);
    if (out || excluded_by(extra_a, false, i) || excluded_by(extra_b, true, i) ||
        excluded_by(extra_c, false, i))
      continue;
    if (weighted) {
      const double w = eval_expr_double(&weight_spec.exp, i);
      if (is_missing(w) || (wtype == WGT_IW ? w == 0 : w <= 0)) continue;
      if (wtype == WGT_FW && w != std::floor(w)) return err_report(401);
      if (wtype == WGT_IW) isum += w;
      data_putnum(wv, i, w);
    }
    data_putnum(m, i, 1);
    ++kept;
  }
  const bool enough = wtype == WGT_IW && weighted ? kept > 0 && isum > 0 : kept >= 2;
  if (!enough) {
    (void)err_report(kept == 0 ? 2000 : 2001);
    return 2000;
  }
  return 0;
}

int est_rc_byok(int rc) {
  if (rc < 0) return 2000;
  if (by_running() && (rc == 2000 || rc == 2001)) return 0;
  return rc;
}
