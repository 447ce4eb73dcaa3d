// _rmcoll runs the collinearity screen of the likelihood set-up with a copy
// of the first variable in front of the list as the dependent variable, so
// that every variable the caller gave is screened.
#include "engine/estim/rmcoll.h"

#include <string>

#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/memory.h"
#include "engine/core/options.h"
#include "engine/estim/esample.h"
#include "engine/estim/mlmax.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/macros.h"
#include "engine/interp/results.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/session/settings.h"

namespace {

// Puts a copy of the first element in front of the list; 103 when full.
int prepend_first() {
  ParsedVarlist &pv = parsed_varlist;
  if ((size_t)pv.count + 1 > (size_t)maxvar) return err_report(103);
  auto dup = [&](std::vector<int32_t> &v) {
    if (!v.empty()) v.insert(v.begin(), v.front());
  };
  dup(pv.vars);
  dup(pv.opidx);
  dup(pv.basevars);
  ++pv.count;
  for (int g = 1; g <= pv.ngroups && g <= VARLIST_MAX_GROUPS; ++g) ++pv.bounds[g];
  return 0;
}

}  // namespace

int rmcoll_cmd() {
  ret_clear_slots();
  macro_drop("S_1");
  cmd_state.weight_mode = 0;
  cmd_state.weight_types = WGT_AW | WGT_FW | WGT_PW | WGT_IW;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 0;
  if (int rc = cmd_parse()) return rc;
  MlControl ctl{};
  ctl.model_kind = 1;
  ctl.show_log = 1;
  ctl.cons = opt_switch("constant", 3, 1) != 0;
  ctl.collinear = opt_switch("collinear", 3, 0) != 0;
  if (int rc = opt_finish()) return rc;
  if (!parsed_varlist.given || parsed_varlist.count == 0) return 0;
  (void)weight_assume(WGT_FW);
  if (int rc = ts_make_vars()) return rc;
  if (int rc = prepend_first()) return rc;
  if (int rc = mark_sample(0, 3, 0, 0, 0)) return rc;
  const int rc = ml_initial_values(false, &ctl, false);
  if (rc > 0) return rc;
  if (rc != 0 || parsed_varlist.count <= 1) return 0;
  std::string names;
  for (int e = 1; e < parsed_varlist.count; ++e) {
    if (!names.empty()) names += ' ';
    names += tsop_elemname(e);
  }
  if (names.size() + 1 > (size_t)line_bufsize) return err_report(103);
  if (int src = macro_set("S_1", names.c_str())) return src;
  return rret_setstr("varlist", names.c_str());
}
