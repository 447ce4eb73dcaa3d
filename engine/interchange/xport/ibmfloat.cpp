// IBM hexadecimal and IEEE binary 8-byte floating point: the conversion of
// the transport format, on 64-bit words (byte 0 of the stored form in the
// top byte), with integer operations only.
#include "engine/interchange/xport/ibmfloat.h"

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace {

inline uint64_t load_be(const unsigned char *p) {
  uint64_t w;
  memcpy(&w, p, 8);
  return __builtin_bswap64(w);
}
inline void store_be(unsigned char *p, uint64_t w) {
  w = __builtin_bswap64(w);
  memcpy(p, &w, 8);
}
inline uint64_t load_le(const unsigned char *p) {
  uint64_t w;
  memcpy(&w, p, 8);
  return w;
}
inline void store_le(unsigned char *p, uint64_t w) { memcpy(p, &w, 8); }

using u64x4 = uint64_t __attribute__((vector_size(32)));
using u8x32 = unsigned char __attribute__((vector_size(32)));

// The plain loop, which every processor runs.
bool rows_plain(unsigned char *const *dst, size_t offset, const unsigned char *src, size_t stride,
                size_t rows, size_t cells) {
  bool any = false;
  for (size_t r = 0; r < rows; ++r, src += stride) {
    unsigned char *out = dst[r] + offset;
    for (size_t i = 0; i < cells; ++i) {
      const uint64_t w = load_be(src + 8 * i);
      any |= (w & UINT64_C(0x00FFFFFFFFFFFFFF)) == 0;
      store_le(out + 8 * i, xpt_ibm_to_ieee_word(w));
    }
  }
  return any;
}

// Four cells at once, the same operations as the word functions: both
// results are formed in every lane and the zero-fraction lanes take the
// missing-value form, which they also add to *zero_lanes.  (Helpers of
// the AVX2 loops carry the target themselves: a lambda would not, and
// unoptimised builds would then compile it without AVX2.)
__attribute__((target("avx2"))) inline void ibm_four_to_ieee(unsigned char *out,
                                                             const unsigned char *in,
                                                             u64x4 *zero_lanes) {
  const u8x32 reverse = {7,  6,  5,  4,  3,  2,  1,  0,  15, 14, 13, 12, 11, 10, 9,  8,
                         23, 22, 21, 20, 19, 18, 17, 16, 31, 30, 29, 28, 27, 26, 25, 24};
  u8x32 bytes;
  memcpy(&bytes, in, 32);
  const u64x4 w = (u64x4)_mm256_shuffle_epi8((__m256i)bytes, (__m256i)reverse);
  const u64x4 frac = w & UINT64_C(0x00FFFFFFFFFFFFFF);
  const u64x4 s = (UINT64_C(0xFFFFAA50) >> ((frac >> 52) << 1)) & 3;
  const u64x4 exponent = ((w >> 56) & 0x7F) * 4 + s + 763;
  const u64x4 value = (w & UINT64_C(0x8000000000000000)) | exponent << 52 |
                      ((frac >> s) & UINT64_C(0x000FFFFFFFFFFFFF));
  const u64x4 b0 = w >> 56;
  const u64x4 missing = (u64x4)(b0 != 0) & (UINT64_C(0xFFFF000000000000) | (~b0 & 0xFF) << 40);
  const u64x4 zero = (u64x4)(frac == 0);
  *zero_lanes |= zero;
  const u64x4 result = (zero & missing) | (~zero & value);
  memcpy(out, &result, 32);
}

__attribute__((target("avx2"))) bool rows_avx2(unsigned char *const *dst, size_t offset,
                                               const unsigned char *src, size_t stride,
                                               size_t rows, size_t cells) {
  if (cells < 4) return rows_plain(dst, offset, src, stride, rows, cells);
  u64x4 zero_lanes = {0, 0, 0, 0};
  for (size_t r = 0; r < rows; ++r, src += stride) {
    unsigned char *out = dst[r] + offset;
    size_t i = 0;
    for (; i + 4 <= cells; i += 4) ibm_four_to_ieee(out + 8 * i, src + 8 * i, &zero_lanes);
    // A count that is no multiple of four ends with the last four cells,
    // which overlap the ones before: each result depends on its own
    // cell's bytes alone, so those cells get the same values again.
    if (i < cells) ibm_four_to_ieee(out + 8 * (cells - 4), src + 8 * (cells - 4), &zero_lanes);
  }
  return (zero_lanes[0] | zero_lanes[1] | zero_lanes[2] | zero_lanes[3]) != 0;
}

// One cell of xpt_ieee_to_ibm_rows; true for an exponent of 2^1023 up.
inline bool cell_to_ibm(unsigned char *dst, const unsigned char *src, double tiny) {
  double x;
  memcpy(&x, src, 8);
  const uint64_t bits = x > -tiny && x < tiny ? 0 : load_le(src);
  store_be(dst, xpt_ieee_to_ibm_word(bits));
  return (bits & UINT64_C(0x7FE0000000000000)) == UINT64_C(0x7FE0000000000000);
}

bool rows_to_ibm_plain(unsigned char *dst, size_t stride, const unsigned char *const *src,
                       size_t offset, size_t rows, size_t cells, double tiny) {
  bool any = false;
  for (size_t r = 0; r < rows; ++r, dst += stride)
    for (size_t i = 0; i < cells; ++i) any |= cell_to_ibm(dst + 8 * i, src[r] + offset + 8 * i, tiny);
  return any;
}

using f64x4 = double __attribute__((vector_size(32)));

// Four cells at once where none of them is out of range or a missing
// pattern (those four go through the word function; the result is true
// when one of them had an exponent of 2^1023 up): the shift and the
// base-16 exponent come from the biased exponent b = e + 1023, as
// e mod 4 = (b + 1) mod 4 and floor(e / 4) + 65 = floor((b + 1) / 4) - 191,
// which need no arithmetic shift.
__attribute__((target("avx2"))) inline bool ieee_four_to_ibm(unsigned char *out,
                                                             const unsigned char *in,
                                                             double tiny) {
  const u8x32 reverse = {7,  6,  5,  4,  3,  2,  1,  0,  15, 14, 13, 12, 11, 10, 9,  8,
                         23, 22, 21, 20, 19, 18, 17, 16, 31, 30, 29, 28, 27, 26, 25, 24};
  f64x4 x;
  memcpy(&x, in, 32);
  u64x4 bits;
  memcpy(&bits, in, 32);
  bits &= ~(u64x4)((x > -tiny) & (x < tiny));
  const u64x4 b = (bits >> 52) & 0x7FF;
  const u64x4 s = (b + 1) & 3;
  const u64x4 mant = ((bits & UINT64_C(0x000FFFFFFFFFFFFF)) | UINT64_C(0x0010000000000000)) << s;
  const u64x4 top = ((((b + 1) >> 2) - 191) & 0x7F) | ((bits >> 56) & 0x80);
  // Out of range: b - 1023 outside -260..248, that is b outside 763..1271.
  const u64x4 zero = (u64x4)(bits == 0);
  const u64x4 rare = (u64x4)((b - 763) > 508) & ~zero;
  if (!_mm256_testz_si256((__m256i)rare, (__m256i)rare)) {
    bool any = false;
    for (int k = 0; k < 4; ++k) any |= cell_to_ibm(out + 8 * k, in + 8 * k, tiny);
    return any;
  }
  const u64x4 word = (top << 56 | mant) & ~zero;
  const __m256i stored = _mm256_shuffle_epi8((__m256i)word, (__m256i)reverse);
  memcpy(out, &stored, 32);
  return false;
}

__attribute__((target("avx2"))) bool rows_to_ibm_avx2(unsigned char *dst, size_t stride,
                                                      const unsigned char *const *src,
                                                      size_t offset, size_t rows, size_t cells,
                                                      double tiny) {
  if (cells < 4) return rows_to_ibm_plain(dst, stride, src, offset, rows, cells, tiny);
  bool any = false;
  for (size_t r = 0; r < rows; ++r, dst += stride) {
    const unsigned char *in = src[r] + offset;
    size_t i = 0;
    for (; i + 4 <= cells; i += 4) any |= ieee_four_to_ibm(dst + 8 * i, in + 8 * i, tiny);
    // The last four again, overlapping: each result depends on its own
    // cell alone.
    if (i < cells) any |= ieee_four_to_ibm(dst + 8 * (cells - 4), in + 8 * (cells - 4), tiny);
  }
  return any;
}

}  // namespace

void xpt_ibm_to_ieee(const unsigned char *ibm, unsigned char *ieee) {
  store_be(ieee, xpt_ibm_to_ieee_word(load_be(ibm)));
}

void xpt_ieee_to_ibm(const unsigned char *ieee, unsigned char *ibm) {
  store_be(ibm, xpt_ieee_to_ibm_word(load_be(ieee)));
}

// Set before main, where the processor's features must be read first.
bool xpt_cells_avx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

bool xpt_ibm_to_ieee_rows(unsigned char *const *dst, size_t offset, const unsigned char *src,
                          size_t stride, size_t rows, size_t cells) {
  return xpt_cells_avx2 ? rows_avx2(dst, offset, src, stride, rows, cells)
                        : rows_plain(dst, offset, src, stride, rows, cells);
}

bool xpt_ieee_to_ibm_rows(unsigned char *dst, size_t stride, const unsigned char *const *src,
                          size_t offset, size_t rows, size_t cells, double tiny) {
  return xpt_cells_avx2 ? rows_to_ibm_avx2(dst, stride, src, offset, rows, cells, tiny)
                        : rows_to_ibm_plain(dst, stride, src, offset, rows, cells, tiny);
}

int fp_convert(const unsigned char *src, int srccode, unsigned char *dst, int dstcode) {
  if (srccode == FP_NATIVE) srccode = FP_IEEE_LE;
  if (dstcode == FP_NATIVE) dstcode = FP_IEEE_LE;
  if (srccode < FP_IBM || srccode > FP_IEEE_LE) return -1;
  if (dstcode < FP_IBM || dstcode > FP_IEEE_LE) return -2;
  if (srccode == dstcode) {
    memcpy(dst, src, 8);
    return 0;
  }
  // Through the IEEE value as a word, whatever its byte order.
  uint64_t w;
  if (srccode == FP_IBM) {
    w = xpt_ibm_to_ieee_word(load_be(src));
  } else {
    w = srccode == FP_IEEE_LE ? load_le(src) : load_be(src);
    if (dstcode == FP_IBM) {
      store_be(dst, xpt_ieee_to_ibm_word(w));
      return 0;
    }
  }
  if (dstcode == FP_IEEE_LE) {
    store_le(dst, w);
  } else {
    store_be(dst, w);
  }
  return 0;
}
