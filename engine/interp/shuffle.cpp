// The shuffle generator of the sorts, byte-order reversal, the machine
// epsilon, factorials and blank fields as wide as a display format.
#include "engine/interp/shuffle.h"

#include <algorithm>
#include <cstring>

#include "engine/core/cells.h"
#include "engine/expr/fmtwidth.h"
#include "engine/output/output.h"

static int32_t shuffle_seed = 1001;
static int32_t shuffle_low = 0;
static double shuffle_width = 0;

int32_t rand_seed_get() { return shuffle_seed; }
void rand_seed_set(int32_t seed) { shuffle_seed = seed; }

void rand_range_set(int32_t low, int32_t high) {
  shuffle_low = low;
  shuffle_width = (double)high - (double)low;
}

int32_t rand_range_draw() {
  // The products wrap in 32 bits before the mask, as the generator always
  // has; unsigned arithmetic keeps that defined.
  constexpr uint32_t M = 0x7FFFFFFF;
  uint32_t s = (uint32_t)shuffle_seed;
  uint32_t next = (((s * 3433u) & M) + ((s * 65536u) & M)) & M;
  shuffle_seed = (int32_t)next;
  double t = (double)next / 2147483646.0 * shuffle_width + 0.5;
  return shuffle_low + (int32_t)t;
}

void rand_range_draws(int32_t *out, int64_t n) {
  // The two products summed make one multiplier, s' = 68,969 s mod 2^31, so
  // the states LANES draws apart differ by a factor of 68,969^LANES: each
  // lane makes every LANES-th draw, and the lanes' products and conversions
  // run side by side.
  constexpr uint32_t M = 0x7FFFFFFF;
  constexpr int LANES = 8;
  constexpr uint32_t JUMP = [] {
    uint32_t a = 1;
    for (int k = 0; k < LANES; ++k) a *= 68969u;
    return a;
  }();
  uint32_t s = (uint32_t)shuffle_seed;
  const double width = shuffle_width;
  const int32_t low = shuffle_low;
  int64_t k = 0;
  if (n >= LANES) {
    uint32_t lane[LANES];
    for (int l = 0; l < LANES; ++l) lane[l] = s = (s * 68969u) & M;
    for (;;) {
      for (int l = 0; l < LANES; ++l) out[k + l] = low + (int32_t)((double)(int32_t)lane[l] / 2147483646.0 * width + 0.5);
      k += LANES;
      if (n - k < LANES) break;
      for (int l = 0; l < LANES; ++l) lane[l] = (lane[l] * JUMP) & M;
    }
    s = lane[LANES - 1];
  }
  for (; k < n; ++k) {
    s = (s * 68969u) & M;
    out[k] = low + (int32_t)((double)s / 2147483646.0 * width + 0.5);
  }
  shuffle_seed = (int32_t)s;
}

void byte_swap(void *value, int n) {
  if (n <= 1) return;
  unsigned char *p = static_cast<unsigned char *>(value);
  std::reverse(p, p + n);
}

static double machine_epsilon = 0;

double math_epsilon(double x) {
  if (is_missing(x)) return sys_missing;
  if (machine_epsilon == 0) {
    // volatile keeps every step in double precision as written.
    volatile double e = 0;
    while (e == 0) {
      volatile double third = 4.0 / 3.0 - 1.0;
      volatile double three = third + third + third;
      e = three - 1.0;
      if (e < 0) e = -e;
    }
    machine_epsilon = e;
  }
  return (x < 0 ? -x : x) * machine_epsilon;
}

static double factorials[60];
static bool factorials_filled = false;

double math_factorial(double x) {
  if (is_missing(x) || x < 0 || x > 167 || x != math_floor(x)) return sys_missing;
  if (!factorials_filled) {
    factorials[0] = 1;
    for (int i = 1; i < 60; ++i) factorials[i] = i * factorials[i - 1];
    factorials_filled = true;
  }
  int n = (int)x;
  if (n < 60) return factorials[n];
  double r = factorials[59];
  for (int i = 60; i <= n; ++i) r *= i;
  return r;
}

const char *numfmt_blank(const char *format) {
  int w = numfmt_width(format);
  w = std::clamp(w, 0, OUT_MSGBUF_SIZE - 1);
  memset(out_msg_buffer, ' ', (size_t)w);
  out_msg_buffer[w] = 0;
  return out_msg_buffer;
}
