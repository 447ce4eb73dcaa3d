// Survey variance primitives shared by _robust and _svy.
#include "engine/estim/svyvar.h"

#include <cmath>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/variables.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

// One remembered value; is_text tells which of num and text is current, since the other may still
// hold an older value.
struct GroupSlot {
  double num = 0;
  char text[246] = {};
  bool is_text = false;
};
// Static state shared by all callers: two walks using the same slot overwrite each other's memory.
// The index is masked with 3, so slot 4 would land on slot 0.
GroupSlot group_slots[4];

int fpc_error(const char *msg) {
  out_class = OUT_ERROR;
  out_text(msg);
  out_newline();
  return 462;
}

}  // namespace

int svy_fpc_check(double *prev, int fpc_var, int32_t obs) {
  const double a = data_getnum(fpc_var, obs);
  if (a < 0) return fpc_error("fpc must be >= 0");
  if (*prev >= 0) {
    // The tolerance is relative above 1 and absolute up to 1: 200 against 200.00001 gives 5e-8 and
    // passes, 0.5 against 0.500001 gives 1e-6 and fails.
    const double div = a <= 1 ? 1 : a;
    if (std::fabs(a - *prev) / div > 1e-7)
      return fpc_error("fpc for all observations within a stratum must be the same");
  }
  *prev = a;
  return break_pending ? 1 : 0;
}

int svy_fpc_factor(double *factor, double *state, double fpc, double n_sampled) {
  // A value of exactly 1 counts as a rate and makes the factor 0. With 5 sampled PSUs, a total of
  // 50 multiplies by 0.9, while a total of 4 is refused before factor or state changes.
  const bool bad = (fpc > 1 && fpc < n_sampled) ||
                   (*state >= 0 && ((*state <= 1 && fpc > 1) || (*state > 1 && fpc <= 1)));
  if (bad) return fpc_error("fpc must be <= 1 if a rate, or >= no. sampled PSUs per stratum if PSU totals");
  *factor *= fpc <= 1 ? 1 - fpc : 1 - n_sampled / fpc;
  *state = fpc;
  return 0;
}

int svy_group_changed(int slot, int var, int32_t obs) {
  GroupSlot &s = group_slots[slot & 3];
  const bool str = type_is_str(var_table.types[var - 1]);
  // The sign is only the priming flag; the observation read is its absolute value.
  const int32_t o = obs < 0 ? -obs : obs;
  char text[246];
  double num = 0;
  if (str) data_getstr(var, o, text);
  else num = data_getnum(var, o);
  if (obs > 0) {
    // A slot holding the other kind of value never matches, so switching between a string and a
    // numeric variable counts as a change.
    const bool same = str ? s.is_text && strcmp(s.text, text) == 0 : !s.is_text && s.num == num;
    if (same) return 1;
  }
  s.is_text = str;
  if (str) memcpy(s.text, text, sizeof s.text);
  else s.num = num;
  return obs < 0 ? 1 : 0;
}

int svy_value_present(int var, int32_t obs, bool str) {
  if (var <= 0) return 1;
  // With str set, a numeric variable still falls through to the missing-value test below.
  if (str && type_is_str(var_table.types[var - 1])) return data_cellptr(var, obs)[0] != 0;
  return data_getnum(var, obs) < sys_missing ? 1 : 0;
}

void rob_accum_outer(int n, const double *u, double *diag, double *A, double x) {
  const size_t ms = (size_t)matsize;
  for (int i = 0; i < n; ++i) {
    diag[i] += x * u[i] * u[i];
    // Row j, column i with j < i is above the diagonal, which is why the diagonal goes to diag:
    // the lower matrix in the same array stays untouched.
    for (int j = 0; j < i; ++j) A[(size_t)j * ms + (size_t)i] += x * u[i] * u[j];
  }
}

void rob_accum_centered(int n, double *u, const double *ubar, double *A, double a, double b) {
  for (int i = 0; i < n; ++i) u[i] = a * u[i] - ubar[i];
  rob_accum_plain(n, u, A, b);
}

void rob_accum_scaled(int n, double *u, double *A, double a, double b) {
  for (int i = 0; i < n; ++i) u[i] = a * u[i];
  rob_accum_plain(n, u, A, b);
}

void rob_accum_plain(int n, const double *u, double *A, double x) {
  svy_outer_lower(n, u, A, (size_t)matsize, x);
}

void svy_outer_lower(int n, const double *u, double *A, size_t stride, double x) {
  for (int i = 0; i < n; ++i) {
    const double xi = x * u[i];
    double *row = A + (size_t)i * stride;
    for (int j = 0; j <= i; ++j) row[j] += xi * u[j];
  }
}

void svy_scale_lower(int n, double *A, double x) {
  const size_t ms = (size_t)matsize;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) A[(size_t)i * ms + (size_t)j] *= x;
}
