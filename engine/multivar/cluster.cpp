// _cluster and _clustermat: each parses its options, picks one action and
// hands the work to its engine.  They print nothing but error messages;
// the results are new variables that the engines create.
#include "engine/multivar/cluster.h"

#include <cstdio>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/estim/slink.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/multivar/measure.h"
#include "w/console.h"

namespace {

// The linkage options in the order _cluster tests them after single, with
// the codes the hierarchical engine takes.
struct Linkage {
  const char *name;
  int minlen;
  int code;
};
constexpr Linkage linkages[] = {
    {"complete", 8, 2}, {"average", 7, 1},  {"median", 6, 4},
    {"waverage", 8, 5}, {"centroid", 8, 6}, {"wards", 5, 7},
};
constexpr Linkage single_linkage = {"single", 6, 3};

// The computemeasures action: compare(#), generate(name), the switches,
// then the result variable, kept only when the engine succeeds.
int compute_measures(int code, double param) {
  const int compare = opt_int("compare", 7, 0);
  if (compare == 0) return err_report(198);
  char name[40];
  if (!opt_string("generate", 3, name, 33, 1)) return 9701;
  if (!name[0]) return err_report(198);
  const bool propvars = opt_switch("propvars", 5, 0) == 1;
  const bool propcompares = opt_switch("propcompares", 5, 0) == 1;
  if (int rc = opt_finish()) return rc;
  if (int rc = var_add(name, TYPE_DOUBLE)) return rc;
  const int result = var_table.count;
  if (int rc = clus_measures(result, compare, code, param, propcompares, propvars)) return rc;
  // The scratch variables added after the result go when the command ends.
  cmd_state.nvars_visible = result;
  data_touch();
  return break_pending ? 1 : 0;
}

}  // namespace

int cluster_cmd() {
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  if (poll_step()) return 1;
  int code = 0;
  double param = 0;
  bool is_dissim = true;
  if (int rc = measure_parse(&code, &param, true, true, &is_dissim)) return rc;
  int rc;
  if (const int k = opt_int("kmeans", 6, 0); k != 0) {
    rc = clus_kmeans(k, code, param);
  } else if (opt_switch(single_linkage.name, single_linkage.minlen, 0) == 1) {
    rc = opt_switch("forcelinkclus", 13, 0) == 1
             ? hclust_run(code, param, single_linkage.code, nullptr)
             : slink_run(code, param);
  } else {
    const Linkage *found = nullptr;
    for (const Linkage &l : linkages)
      if (opt_switch(l.name, l.minlen, 0) == 1) {
        found = &l;
        break;
      }
    if (found) rc = hclust_run(code, param, found->code, nullptr);
    else if (opt_switch("computemeasures", 11, 0) == 1) rc = compute_measures(code, param);
    else return err_line("missing a valid cluster method option", 198);
  }
  if (rc) return rc;
  return break_pending ? 1 : 0;
}

int clus_name_options(const ClusNameOption *opts, int n, char (*names)[40]) {
  for (int i = 0; i < n; ++i) {
    if (!opt_string(opts[i].name, opts[i].minlen, names[i], 33, 1)) return 9701;
    if (!names[i][0]) {
      char text[48];
      snprintf(text, sizeof text, "%s() option required", opts[i].name);
      return err_line(text, 198);
    }
  }
  return 0;
}

int clustermat_cmd() {
  cmd_state.varlist_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  if (poll_step()) return 1;
  char dmatrix[40];
  if (!opt_string("dmatrix", 4, dmatrix, 33, 1)) return 9701;
  if (!dmatrix[0]) return err_report(198);
  int linkage = 0;
  if (opt_switch(single_linkage.name, single_linkage.minlen, 0) == 1) linkage = single_linkage.code;
  for (const Linkage &l : linkages)
    if (!linkage && opt_switch(l.name, l.minlen, 0) == 1) linkage = l.code;
  if (!linkage) return err_line("missing a valid clustermat method option", 198);
  if (int rc = hclust_run(0, 0.0, linkage, dmatrix)) return rc;
  return break_pending ? 1 : 0;
}
