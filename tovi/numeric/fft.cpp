// _fft() and _invfft(): Cooley-Tukey on the two planes of a Tovi complex
// vector, no working memory; the twiddle factors come from a recurrence
// with two sines per stage.
#include "tovi/numeric/fft.h"

#include <bit>
#include <cmath>
#include <utility>

#include "engine/core/cells.h"
#include "engine/expr/mathfuncs.h"
#include "engine/interp/shuffle.h"
#include "tovi/numeric/frame.h"

bool tovi_fft_planes(double *re, double *im, int64_t n, int sign) {
  // The bit-reversal permutation, with the classic counter over the
  // 1-based interleaved index.
  const int64_t n2 = 2 * n;
  for (int64_t i = 1, r = 1; i < n2; i += 2) {
    if (tovi_break_poll()) return false;
    if (r > i) {
      std::swap(re[(i - 1) / 2], re[(r - 1) / 2]);
      std::swap(im[(i - 1) / 2], im[(r - 1) / 2]);
    }
    int64_t m = n;
    while (m >= 2 && r > m) {
      r -= m;
      m /= 2;
    }
    r += m;
  }
  const double two_pi = 6.28318530717958647692;
  for (int64_t c = 2; c <= n; c *= 2) {
    if (tovi_break_poll()) return false;
    const double theta = two_pi / (sign * (double)c);
    const double h = safe_sin(theta / 2);
    const double wpr = -2 * h * h, wpi = safe_sin(theta);
    const int64_t half = c / 2;
    double wr = 1, wi = 0;
    for (int64_t q = 0; q < half; ++q) {
      for (int64_t a = q; a < n; a += c) {
        const int64_t b = a + half;
        const double tr = wr * re[b] - wi * im[b], ti = wr * im[b] + wi * re[b];
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
      const double t = wr;
      wr += wr * wpr - wi * wpi;
      wi += wi * wpr + t * wpi;
    }
  }
  return true;
}

namespace {

void fft_common(int sign) {
  tovi_value *h = *vm_top;
  if (tovi_require_matrix(h) || tovi_require_array(h)) return;
  if (h->eltype != TV_COMPLEX) {
    vm_status = 3252;
    return;
  }
  const int32_t n = tovi_vector_length(h);
  if (n < 0) return;
  if (h->rows > 0 && h->cols > 0) {
    // Exactly one of bits 0 to 30 set.
    if (std::popcount((uint32_t)n & 0x7FFFFFFFu) != 1) {
      vm_status = 3200;
      return;
    }
    double *re = tovi_reals(h), *im = re + n;
    if (tovi_hasmissing(h, false)) {
      (void)tovi_fill_missing(h);
    } else {
      if (!tovi_fft_planes(re, im, n, sign)) return;
      if (sign < 0) {
        // Parts no larger than the noise of the sum of the moduli are 0.
        double s = 0;
        for (int32_t k = 0; k < n; ++k) s += math_hypot(re[k], im[k]);
        const double d = math_epsilon(100 * s);
        for (int64_t k = 0; k < 2 * (int64_t)n; ++k)
          re[k] = std::fabs(re[k]) <= d ? 0 : re[k] / n;
      }
    }
  }
  (void)tovi_return_void(1);
}

}  // namespace

void tovi_bi_fft(int) {
  vm_builtin_name = "_fft()";
  fft_common(1);
}

void tovi_bi_invfft(int) {
  vm_builtin_name = "_invfft()";
  fft_common(-1);
}
