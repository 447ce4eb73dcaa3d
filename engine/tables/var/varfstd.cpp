// _varfstd: for one forecast horizon h, Omega = sum over the marked
// observations of q_t V2 q_t', with q_t = sum over s < h of
// (z_t B(h-1-s)) (x) Theta(s) and z_t the observation's regressor row.
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "engine/tables/var/varse.h"
#include "engine/tables/var/varwork.h"

namespace {

// These indexes address name, m and VF_OPTIONS alike, so the rows of VF_OPTIONS must keep this
// order. VF_OMH and VF_V2 name existing matrices, VF_BTP and VF_THETA are stems of numbered ones,
// and the rest become work matrices.
enum { VF_OMH, VF_V2, VF_BTP, VF_THETA, VF_QT, VF_ZT, VF_TEMPA, VF_TEMPB, VF_TEMPC, VF_WORK, VF_COUNT };

struct VfOption {
  const char *name;
  int minlen;
};
constexpr VfOption VF_OPTIONS[VF_COUNT] = {{"omh", 3},   {"v2", 2},    {"btp", 3},   {"theta", 5},
                                           {"qt", 2},    {"zt", 2},    {"tempa", 5}, {"tempb", 5},
                                           {"tempc", 5}, {"work", 4}};

int vf_run(VarseWork &work) {
  char name[VF_COUNT][VARSE_NAME_SIZE] = {};
  for (int i = 0; i < VF_COUNT; ++i)
    if (!varse_name_opt(VF_OPTIONS[i].name, VF_OPTIONS[i].minlen, name[i])) return err_report(198);
  int32_t touse = 0;
  int constant = 0, step = 0, eqs = 0, vcols = 0;
  if (opt_varlist("touse", 5, &touse, 1) != 1) return err_report(198);
  if (!varse_int_opt("constant", 8, 0, &constant) || !varse_int_opt("step", 4, 1, &step) ||
      !varse_int_opt("eqs", 3, 1, &eqs) || !varse_int_opt("vcols", 4, 1, &vcols))
    return err_report(198);
  if (int rc = opt_finish()) return rc;
  if (int rc = ts_make_vars()) return rc;
  const int nvars = parsed_varlist.count;
  // A constant takes column 0 and moves the variables up by one: with two variables nx is 3 and
  // they fill columns 1 and 2. A value other than 1 adds no column.
  const int lead = constant == 1 ? 1 : 0;
  const int64_t nx = (int64_t)nvars + lead;

  Gmat m[VF_COUNT];
  const int64_t shapes[][3] = {{VF_TEMPA, 1, nx},      {VF_TEMPB, eqs, vcols}, {VF_TEMPC, eqs, eqs},
                               {VF_WORK, vcols, eqs}, {VF_ZT, 1, nx},         {VF_QT, eqs, vcols}};
  for (const auto &s : shapes)
    if (int rc = work.create(name[s[0]], s[1], s[2], &m[s[0]])) return rc;
  // The views are taken afresh after the last create, so none obtained before a later create stays
  // in use.
  for (const auto &s : shapes) mat_open(name[s[0]], &m[s[0]]);
  if (int rc = varse_open(name[VF_V2], &m[VF_V2])) return rc;
  if (int rc = varse_open(name[VF_OMH], &m[VF_OMH])) return rc;
  Gmat *omega = &m[VF_OMH];
  if (omega->kind != MAT_DENSE && omega->kind != MAT_SYMMETRIC)
    return gmat_err_notgmat("(internal _varfstd error) matrix OMh");
  // The sum is built in the caller's matrix, so its old contents must go first. With no marked
  // observation it stays zero, and a later error leaves a partial sum.
  gmat_fill(omega, 0);

  for (int32_t t = obs_range.first; t <= obs_range.last; ++t) {
    if (data_getnum(touse, t) == 0) continue;
    gmat_fill(&m[VF_QT], 0);
    if (lead) mat_set_el(&m[VF_ZT], 0, 0, 1.0);
    for (int i = 0; i < nvars; ++i) {
      const double x = data_getnum(parsed_varlist.vars[(size_t)i], t);
      // A missing regressor enters as 0 and so adds nothing to z_t B.
      mat_set_el(&m[VF_ZT], 0, lead + i, is_missing(x) ? 0.0 : x);
    }
    // The two sequences are paired from opposite ends: with step 3 the indexes of B and Theta are
    // (2,0), (1,1) and (0,2).
    for (int s = 0; s < step; ++s) {
      char buf[48];
      Gmat b, theta;
      varse_stem(buf, name[VF_BTP], step - 1 - s);
      if (int rc = varse_open(buf, &b)) return rc;
      varse_stem(buf, name[VF_THETA], s);
      if (int rc = varse_open(buf, &theta)) return rc;
      if (int rc = gmat_mul(&m[VF_ZT], &b, &m[VF_TEMPA])) return rc;
      // The Kronecker product has theta.rows rows and b.cols * theta.cols columns and must fit
      // tempb: 3 and 2 columns need vcols 6. The cast keeps the product from overflowing int.
      if (theta.rows != eqs || (int64_t)b.cols * theta.cols != vcols)
        return gmat_err_shape("tempb matrix");
      if (int rc = gmat_kron(&m[VF_TEMPA], &theta, &m[VF_TEMPB])) return rc;
      if (int rc = gmat_add_to(&m[VF_QT], &m[VF_TEMPB])) return rc;
    }
    if (int rc = gmat_quadform(&m[VF_QT], &m[VF_V2], &m[VF_QT], &m[VF_TEMPC], &m[VF_WORK])) return rc;
    if (int rc = gmat_add_to(omega, &m[VF_TEMPC])) return rc;
  }
  return 0;
}

}  // namespace

int varfstd_cmd() {
  if (int rc = cmd_parse_varlist_options()) return rc;
  VarseWork work;
  return vf_run(work);
}
