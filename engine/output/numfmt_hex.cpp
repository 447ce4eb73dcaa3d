// The raw layouts of a number: the hexadecimal real form (%21x) and the
// bytes of the double or of the float it rounds to (%16H, %16L, %8H, %8L).
#include <bit>
#include <cfloat>
#include <cstring>
#include <limits>

#include "engine/output/numfmt.h"

// 'L' prints the bytes in memory order, least significant first; that is the
// host's order only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

static constexpr char kHex[] = "0123456789abcdef";

char *numfmt_hexreal(char *dst, double x) {
  uint64_t bits = std::bit_cast<uint64_t>(x);
  int biased = (int)((bits >> 52) & 0x7FF);
  uint64_t frac = bits & ((uint64_t{1} << 52) - 1);
  int e = biased - 1023;
  int ae = e < 0 ? -e : e;
  char *o = dst;
  *o++ = (bits >> 63) ? '-' : '+';
  *o++ = biased ? '1' : '0';
  *o++ = '.';
  for (int shift = 48; shift >= 0; shift -= 4) *o++ = kHex[(frac >> shift) & 0xF];
  *o++ = 'X';
  *o++ = e < 0 ? '-' : '+';
  *o++ = kHex[(ae >> 8) & 0xF];
  *o++ = kHex[(ae >> 4) & 0xF];
  *o++ = kHex[ae & 0xF];
  *o = 0;
  return dst;
}

// x rounded to single precision; values beyond the float range become
// infinities, as the hardware conversion gives them.
static float to_float(double x) {
  constexpr double kLimit = (double)FLT_MAX + 0x1p103;  // FLT_MAX + half an ulp
  if (x >= kLimit) return std::numeric_limits<float>::infinity();
  if (x <= -kLimit) return -std::numeric_limits<float>::infinity();
  if (x > FLT_MAX) return FLT_MAX;
  if (x < -FLT_MAX) return -FLT_MAX;
  return (float)x;
}

char *numfmt_bytes(char *dst, double x, int digits, char order) {
  unsigned char b[8];
  int n = digits == 8 ? 4 : 8;
  if (n == 4) {
    float f = to_float(x);
    memcpy(b, &f, 4);
  } else {
    memcpy(b, &x, 8);
  }
  char *o = dst;
  for (int i = 0; i < n; ++i) {
    unsigned char c = order == 'L' ? b[i] : b[n - 1 - i];
    *o++ = kHex[c >> 4];
    *o++ = kHex[c & 0xF];
  }
  *o = 0;
  return dst;
}
