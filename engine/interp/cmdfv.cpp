// The factor-variable view of a command's variable list: with no term table
// the list's own variables, else the table's terms and columns.
#include "engine/interp/cmdfv.h"

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/fvinfo.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"

// Routes a command's questions about its columns to the term table when there is one and to the
// parsed variable list otherwise. cmd_fv_check must run before the column count, the values, the
// building and the omissions: it sets the flag that they test together with the table pointer.
// Without factor or interaction terms the check leaves the flag at 0.
uint8_t cmd_fv_flag = 0;

static FvToc *terms() { return static_cast<FvToc *>(const_cast<void *>(cmd_fv_terms)); }

int cmd_fv_check() {
  cmd_fv_flag = 0;
  FvToc *toc = terms();
  if (!toc) return 0;
  if (toc->state < 4) return err_report(171);
  if (toc->nfac || toc->nint) cmd_fv_flag = 1;
  return 0;
}

int cmd_fv_makevars() {
  FvToc *toc = terms();
  if (!toc) return ts_make_vars();
  if (toc->state != 2) return err_report(172);
  if (int rc = fv_make_operated(toc)) return rc;
  return fv_rebuild_varlist(toc);
}

int cmd_fv_levels() {
  FvToc *toc = terms();
  if (!toc) return 0;
  if (toc->state < 2) return err_report(172);
  return fv_levels(toc);
}

int cmd_fv_build() { return cmd_fv_flag && terms() ? fv_build_ivars(terms()) : 0; }

int cmd_varlist_ncols() {
  const FvToc *toc = terms();
  if (cmd_fv_flag && toc) return toc->ncols - toc->nomitted;
  return parsed_varlist.count;
}

int cmd_fv_omit(int k) { return cmd_fv_flag && terms() ? fv_omit(terms(), k) : 0; }

double cmd_varlist_value(int k, int32_t obs) {
  const FvToc *toc = terms();
  if (cmd_fv_flag && toc) return fv_ivar_value(toc, k, obs);
  // Here k counts from 0, and an index outside the list gives a missing value, not a read past it.
  if (k < 0 || k >= parsed_varlist.count) return sys_missing;
  return data_getnum(parsed_varlist.vars[(size_t)k], obs);
}
