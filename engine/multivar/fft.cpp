// fft: the O(N^2) direct transform over one run of a time series, with the
// observations k and N - k folded together so each frequency costs about
// N/2 products; real input computes frequencies 0 .. N/2 and mirrors the
// rest as complex conjugates.  No 1/N factor in either direction.
#include "engine/multivar/fft.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "engine/core/datamem.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/variables.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/tsops.h"
#include "engine/interp/varlist.h"
#include "w/console.h"

namespace {

// The observations first..last: one run that passes if, one panel, even
// time steps and no missing value in the series variables.
int fft_sample(int xv, int yv, int32_t *first, int32_t *last) {
  int32_t i = obs_range.first;
  while (i <= obs_range.last && !cmd_touse(i)) ++i;
  const int32_t a = i;
  while (i <= obs_range.last && cmd_touse(i)) ++i;
  const int32_t b = i - 1;
  for (; i <= obs_range.last; ++i)
    if (cmd_touse(i)) return err_line("contiguous sample required", 459);
  const int32_t n = b - a + 1;
  if (n <= 0) {
    (void)err_report(2000);
    return 2000;
  }
  if (n == 1) {
    (void)err_report(2001);
    return 2001;
  }
  if (ts_panelvar)
    for (int32_t k = a + 1; k <= b; ++k)
      if (!(data_getnum(ts_panelvar, k) == data_getnum(ts_panelvar, a)))
        return err_line("sample includes multiple panels", 459);
  const double d = data_getnum(ts_timevar, a + 1) - data_getnum(ts_timevar, a);
  for (int32_t k = a + 2; k <= b; ++k)
    if (!(data_getnum(ts_timevar, k) - data_getnum(ts_timevar, k - 1) == d))
      return err_line("time series may not have gaps", 459);
  for (int32_t k = a; k <= b; ++k)
    if (is_missing(data_getnum(xv, k)) || (yv && is_missing(data_getnum(yv, k))))
      return err_line("missing values encountered", 459);
  *first = a;
  *last = b;
  return 0;
}

// One frequency m of the folded sums, real input: f holds x(0), then
// x(k) + x(N - k) at k and x(k) - x(N - k) at N - k.  The sums stay in
// locals so that they live in registers through the loop.  Returns the
// last table index used, which the even-N middle term needs.  Kept out of
// line: inlined into fft_cmd the compiler keeps one sum on the stack.
[[gnu::noinline]] int32_t fft_row_real(const double *f, const double *cs, const double *sn, int32_t N, int32_t m,
                     double *re_out, double *im_out) {
  const int32_t h = N / 2 + 1;
  double re = f[0], im = 0;
  int32_t j = 0;
  for (int32_t k = 1; k < h; ++k) {
    j += m;
    if (j >= N) j -= N;
    re += f[k] * cs[j];
    im += f[N - k] * sn[j];
  }
  *re_out = re;
  *im_out = im;
  return j;
}

// The same for a complex input with folded real part f and imaginary part g.
[[gnu::noinline]] int32_t fft_row_complex(const double *f, const double *g, const double *cs, const double *sn,
                        int32_t N, int32_t m, double *re_out, double *im_out) {
  const int32_t h = N / 2 + 1;
  double re = f[0], im = g[0];
  int32_t j = 0;
  for (int32_t k = 1; k < h; ++k) {
    j += m;
    if (j >= N) j -= N;
    re += f[k] * cs[j] - g[N - k] * sn[j];
    im += g[k] * cs[j] + f[N - k] * sn[j];
  }
  *re_out = re;
  *im_out = im;
  return j;
}

}  // namespace

int fft_cmd() {
  cmd_state.weight_mode = 3;
  cmd_state.by_mode = 3;
  cmd_state.options_mode = 0;
  cmd_state.tsop_mode = 3;
  if (int rc = cmd_parse()) return rc;
  const ParsedVarlist &pv = parsed_varlist;
  if (!pv.given || pv.count < 1) return err_report(102);
  if (pv.count > 2) return err_report(103);
  const int xv = pv.vars[0], yv = pv.count == 2 ? pv.vars[1] : 0;
  const double sign = opt_switch("idft", 4, 0) == 1 ? 1.0 : -1.0;
  int nopt = opt_int("n", 1, -1);
  char gen[256];
  if (!opt_string("generate", 3, gen, sizeof gen, 20)) return 9701;
  if (!gen[0]) return err_required("generate()");
  if (int rc = opt_finish()) return rc;
  std::istringstream words(gen);
  std::string names[3];
  for (std::string &w : names) words >> w;
  for (int j = 0; j < 2; ++j)
    if (int rc = name_check(names[j].c_str(), true)) return rc;
  if (!names[2].empty()) return err_report(198);
  if (int rc = ts_setup()) return rc;
  int32_t first = 0, last = 0;
  if (int rc = fft_sample(xv, yv, &first, &last)) return rc;
  const int32_t N = last - first + 1;
  if (nopt == -1) nopt = N;
  if (nopt < 1) return err_line("n() invalid", 198);

  if (int rc = var_add(names[0].c_str(), TYPE_DOUBLE)) return rc;
  const int rev = var_table.count;
  if (int rc = var_add(names[1].c_str(), TYPE_DOUBLE)) return rc;
  const int imv = var_table.count;
  cmd_state.nvars_visible = imv;
  data_touchnewvars(imv);
  const int32_t want = nopt < N ? nopt : N;
  // Only frequencies 0 .. want - 1 are written; every other observation,
  // beyond them in the sample too, is missing rather than whatever the new
  // columns held.
  for (int32_t i = 1; i <= dataset.N; ++i)
    if (i < first || i >= first + want) {
      data_putnum(rev, i, sys_missing);
      data_putnum(imv, i, sys_missing);
    }

  const size_t n = (size_t)N;
  const int32_t h = N / 2 + 1;
  std::vector<double> cs(n), sn(n), fx(n), fy(yv ? n : 0);
  const double omega = 2 * M_PI / N;
  cs[0] = 1;
  sn[0] = 0;
  for (int32_t k = 1; k < h; ++k) {
    if (poll_step()) return 1;
    cs[(size_t)k] = cs[n - (size_t)k] = safe_cos(k * omega);
    sn[(size_t)k] = sign * safe_sin(k * omega);
    sn[n - (size_t)k] = -sn[(size_t)k];
  }
  auto fold = [&](int v, std::vector<double> &f) {
    f[0] = data_getnum(v, first);
    for (int32_t k = 1; k < h; ++k) {
      const double a = data_getnum(v, first + k), b = data_getnum(v, first + N - k);
      f[n - (size_t)k] = a - b;
      f[(size_t)k] = a + b;  // for even N the middle is its own mirror: 2 x(N/2)
    }
  };
  fold(xv, fx);
  if (yv) fold(yv, fy);
  const bool even = N % 2 == 0;
  const double xmid = even ? data_getnum(xv, first + N / 2) : 0;
  const double ymid = even && yv ? data_getnum(yv, first + N / 2) : 0;

  const int32_t limit = !yv && h < want ? h : want;
  for (int32_t m = 0; m < limit; ++m) {
    if (poll_step()) return 1;
    double re = 0, im = 0;
    const int32_t j = yv ? fft_row_complex(fx.data(), fy.data(), cs.data(), sn.data(), N, m, &re, &im)
                         : fft_row_real(fx.data(), cs.data(), sn.data(), N, m, &re, &im);
    if (even) {
      re -= xmid * cs[(size_t)j];
      if (yv) im -= ymid * cs[(size_t)j];
    }
    data_putnum(rev, first + m, re);
    data_putnum(imv, first + m, im);
  }
  for (int32_t m = limit; m < want; ++m) {
    data_putnum(rev, first + m, data_getnum(rev, first + N - m));
    data_putnum(imv, first + m, -data_getnum(imv, first + N - m));
  }
  return break_pending ? 1 : 0;
}
