// Sums and running sums.  A missing element is skipped, or with the flag
// set makes its group's result missing; a group whose sum overflows to an
// infinity (or is not a number) is missing too.  The compensated forms use
// the summary commands' own step (CompensatedSum).
#include "tovi/numeric/sums.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/cells.h"
#include "engine/expr/mathfuncs.h"
#include "tovi/numeric/frame.h"

namespace {

// A plain running sum with the interface of CompensatedSum.
struct PlainSum {
  double sum = 0;
  void add(double x) { sum += x; }
  double value() const { return sum; }
};

bool overflowed(double s) { return !std::isfinite(s); }

// The optional missing flag, the last of argc arguments when there are
// `with` of them: a value (3102), 1 x 1 (3204), real (3253); set when not 0.
bool flag_arg(int argc, int with, bool *flag) {
  *flag = false;
  if (argc != with) return true;
  const tovi_value *f = *vm_top;
  if (tovi_require_matrix(f) || tovi_require_scalar(f) || tovi_require_real(f)) return false;
  *flag = tovi_real_at(f, 0) != 0;
  return true;
}

// Elements read from a view at a time.
constexpr int64_t VIEW_RUN = 512;

// Elements q, q + 1, ... (at most left of them) of the group from
// position start, step apart, of the view x into buf; returns how many.
// A column (step = cols) and whole rows (step 1 from a row's start) are
// read a column run at a time, anything else one element.
int64_t view_chunk(const tovi_value *x, int64_t start, int64_t step, int64_t q, int64_t left,
                   double *buf) {
  const int32_t c = x->cols;
  const int64_t k = start + q * step;
  if (step == c && c > 1) {
    const int64_t m = std::min(left, VIEW_RUN);
    tovi_view_column(x, (int32_t)(k % c), (int32_t)(k / c), (int32_t)m, buf, 1);
    return m;
  }
  if (step == 1 && c <= VIEW_RUN && k % c == 0 && left % c == 0) {
    const int64_t rows = std::min(left / c, VIEW_RUN / c);
    tovi_view_rows(x, (int32_t)(k / c), (int32_t)rows, buf);
    return rows * c;
  }
  buf[0] = tovi_view_get_at(x, k);
  return 1;
}

// One group of count elements of x from position start, step apart, into
// out[0] (and out[n_out] for the imaginary part).  View: x is a real view.
template <class Sum, bool View>
void group(const tovi_value *x, int64_t start, int64_t step, int64_t count, bool flag,
           double *out, int64_t n_out) {
  const bool complex = x->eltype == TV_COMPLEX;
  const double *re = View ? nullptr : tovi_reals(x), *im = complex ? re + tovi_count(x) : nullptr;
  Sum s, t;
  bool missing = false;
  double buf[View ? VIEW_RUN : 1];
  int64_t from = 0, to = 0;  // the elements of the group in buf
  for (int64_t q = 0, k = start; q < count; ++q, k += step) {
    if (View && q == to) from = q, to = q + view_chunk(x, start, step, q, count - q, buf);
    const double e = View ? buf[q - from] : re[k];
    if (e < sys_missing) {
      s.add(e);
      if (complex) t.add(im[k]);
    } else if (flag) {
      missing = true;
      break;
    }
  }
  missing = missing || overflowed(s.sum) || (complex && overflowed(t.sum));
  out[0] = missing ? sys_missing : s.value();
  if (complex) out[n_out] = missing ? sys_missing : t.value();
}

enum Along { ROWS, COLS, ALL };

template <class Sum>
void sums(const char *name, Along along, int argc) {
  vm_builtin_name = name;
  if (argc < 1 || argc > 2) {
    vm_status = 3001;
    return;
  }
  bool flag;
  if (!flag_arg(argc, 2, &flag)) return;
  const tovi_value *x = tovi_arg(argc, 0);
  if (tovi_require_matrix(x) || tovi_require_numeric(x)) return;
  const int32_t r = x->rows, c = x->cols;
  const int32_t groups = along == ROWS ? r : along == COLS ? c : 1;
  tovi_value *res = along == ROWS ? tovi_alloc("", x->eltype, r, 1)
                    : along == COLS ? tovi_alloc("", x->eltype, 1, c)
                                    : tovi_alloc("", x->eltype, 1, 1);
  if (!res) return;
  auto *run = tovi_is_view(x) ? group<Sum, true> : group<Sum, false>;
  for (int32_t g = 0; g < groups; ++g) {
    double *out = tovi_reals(res) + g;
    if (along == ROWS) run(x, (int64_t)g * c, 1, c, flag, out, groups);
    else if (along == COLS) run(x, g, c, r, flag, out, groups);
    else run(x, 0, 1, tovi_count(x), flag, out, 1);
  }
  (void)tovi_return(argc, res);
}

// The running sums of x into out (re then im for complex), the missing
// flag and overflow rules applied.
template <class Sum>
void running(const tovi_value *x, bool flag, double *out) {
  const int64_t n = tovi_count(x);
  const bool complex = x->eltype == TV_COMPLEX;
  Sum s, t;
  int64_t k = 0;
  for (; k < n; ++k) {
    const double e = tovi_real_at(x, k);
    if (e < sys_missing) {
      s.add(e);
      if (complex) t.add(tovi_reals(x)[n + k]);
    } else if (flag) {
      break;
    }
    out[k] = s.value();
    if (complex) out[n + k] = t.value();
  }
  // From a missing element under the flag, or from the first sum that
  // overflowed, the rest is missing.
  if (k == n && (overflowed(s.sum) || (complex && overflowed(t.sum))))
    for (k = 0; k < n && !overflowed(out[k]) && !(complex && overflowed(out[n + k])); ++k) {
    }
  for (; k < n; ++k) {
    out[k] = sys_missing;
    if (complex) out[n + k] = sys_missing;
  }
}

// runningsum() and quadrunningsum(), and with into the underscore forms
// that write into their first argument.
template <class Sum>
void running_sums(const char *name, bool into, int argc) {
  vm_builtin_name = name;
  const int lo = into ? 2 : 1;
  if (argc < lo || argc > lo + 1) {
    vm_status = 3001;
    return;
  }
  bool flag;
  if (!flag_arg(argc, lo + 1, &flag)) return;
  const tovi_value *x = tovi_arg(argc, lo - 1);
  if (tovi_require_matrix(x)) return;
  if (x->rows != 1 && x->cols != 1) {
    vm_status = 3201;
    return;
  }
  if (tovi_require_numeric(x)) return;
  if (!into) {
    tovi_value *res = tovi_alloc("", x->eltype, x->rows, x->cols);
    if (!res) return;
    running<Sum>(x, flag, tovi_reals(res));
    (void)tovi_return(argc, res);
    return;
  }
  tovi_value *y = tovi_arg(argc, 0);
  if (tovi_require_matrix(y)) return;
  if (y->eltype != x->eltype) {
    vm_status = 3250;
    return;
  }
  if (tovi_same_shape(y, x)) return;
  if (!tovi_is_view(y)) {
    running<Sum>(x, flag, tovi_reals(y));
  } else {
    // Into the dataset through each variable's storage type.
    std::vector<double> out((size_t)tovi_count(x));
    running<Sum>(x, flag, out.data());
    for (size_t k = 0; k < out.size(); ++k) tovi_view_put_at(y, (int64_t)k, out[k]);
  }
  (void)tovi_return_void(argc);
}

}  // namespace

void tovi_bi_rowsum(int argc) { sums<PlainSum>("rowsum()", ROWS, argc); }
void tovi_bi_colsum(int argc) { sums<PlainSum>("colsum()", COLS, argc); }
void tovi_bi_sum(int argc) { sums<PlainSum>("sum()", ALL, argc); }
void tovi_bi_quadrowsum(int argc) { sums<CompensatedSum>("quadrowsum()", ROWS, argc); }
void tovi_bi_quadcolsum(int argc) { sums<CompensatedSum>("quadcolsum()", COLS, argc); }
void tovi_bi_quadsum(int argc) { sums<CompensatedSum>("quadsum()", ALL, argc); }
void tovi_bi_runningsum(int argc) { running_sums<PlainSum>("runningsum()", false, argc); }
void tovi_bi_quadrunningsum(int argc) { running_sums<CompensatedSum>("quadrunningsum()", false, argc); }
void tovi_bi_runningsum_into(int argc) { running_sums<PlainSum>("_runningsum()", true, argc); }
void tovi_bi_quadrunningsum_into(int argc) {
  running_sums<CompensatedSum>("_quadrunningsum()", true, argc);
}
