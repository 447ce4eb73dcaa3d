// IBM hexadecimal and IEEE binary 8-byte floating point: the conversion of
// the transport format, on the bytes in place, with integer operations only.
#include "engine/interchange/xport/ibmfloat.h"

#include <cstdint>
#include <cstring>

namespace {

inline uint32_t get_be32(const unsigned char *p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}
inline void put_be32(unsigned char *p, uint32_t w) {
  p[0] = (unsigned char)(w >> 24);
  p[1] = (unsigned char)(w >> 16);
  p[2] = (unsigned char)(w >> 8);
  p[3] = (unsigned char)w;
}
inline void reverse8(const unsigned char *src, unsigned char *dst) {
  for (int i = 0; i < 8; ++i) dst[i] = src[7 - i];
}

}  // namespace

void xpt_ibm_to_ieee(const unsigned char *ibm, unsigned char *ieee) {
  // A missing value: one byte, then zeros.
  if (ibm[0] && !ibm[1] && !ibm[2] && !ibm[3] && !ibm[4] && !ibm[5] && !ibm[6] && !ibm[7]) {
    ieee[0] = 0xFF;
    ieee[1] = 0xFF;
    ieee[2] = (unsigned char)~ibm[0];
    memset(ieee + 3, 0, 5);
    return;
  }
  const uint32_t h = get_be32(ibm), l = get_be32(ibm + 4);
  if (h == 0 && l == 0) {
    memset(ieee, 0, 8);
    return;
  }
  // The top fraction nibble holds the leading one somewhere in bits 20-23;
  // the shift moves it to bit 20, the hidden bit of the double.
  const int s = (h & 0x00800000) ? 3 : (h & 0x00400000) ? 2 : (h & 0x00200000) ? 1 : 0;
  uint32_t f = h & 0x00FFFFFF, lo = l;
  if (s > 0) {
    // 32-bit words, so the bits of h carried into the low word stop at 31.
    lo = (l >> s) | ((h & ((UINT32_C(1) << s) - 1)) << (32 - s));
    f >>= s;
  }
  f &= ~UINT32_C(0x00100000);
  const int32_t exponent = ((int32_t)(ibm[0] & 0x7F) - 65) * 4 + s + 1023;
  const uint32_t hi = ((uint32_t)exponent << 20) | (h & 0x80000000) | f;
  put_be32(ieee, hi);
  put_be32(ieee + 4, lo);
}

void xpt_ieee_to_ibm(const unsigned char *ieee, unsigned char *ibm) {
  if (ieee[0] == 0xFF && ieee[1] == 0xFF) {
    unsigned char m = (unsigned char)~ieee[2];
    if (m == 0xD2) m = 0x6D;
    ibm[0] = m;
    memset(ibm + 1, 0, 7);
    return;
  }
  const uint32_t h = get_be32(ieee), l = get_be32(ieee + 4);
  uint32_t f = h & 0x000FFFFF, lo = l;
  int32_t e = 0;
  if (h != 0 || l != 0) {
    e = (int32_t)((h >> 20) & 0x7FF) - 1023;
    const int s = e & 3;  // two's complement: 0-3 for a negative e too
    f |= 0x00100000;
    if (s > 0) {
      f = (f << s) | (((l >> 24) & 0xE0) >> (8 - s));
      lo = l << s;
    }
    // e >> 2 rounds toward minus infinity, as the base-16 exponent must.
    const uint32_t top = (uint32_t)(((e >> 2) + 65) & 0x7F) | ((h >> 24) & 0x80);
    f = (f & 0x00FFFFFF) | (top << 24);
  }
  if (e >= -260 && e <= 248) {
    put_be32(ibm, f);
    put_be32(ibm + 4, lo);
    return;
  }
  memset(ibm, 0xFF, 8);
  if (e > 248) ibm[0] = 0x7F;
}

int fp_convert(const unsigned char *src, int srccode, unsigned char *dst, int dstcode) {
  if (srccode == FP_NATIVE) srccode = FP_IEEE_LE;
  if (dstcode == FP_NATIVE) dstcode = FP_IEEE_LE;
  unsigned char scratch[8];
  if (srccode == FP_IEEE_LE) {
    if (dstcode == FP_IEEE_LE) {
      memcpy(dst, src, 8);
      return 0;
    }
    reverse8(src, scratch);
    src = scratch;
    srccode = FP_IEEE_BE;
  } else if (srccode != FP_IBM && srccode != FP_IEEE_BE) {
    return -1;
  }
  if (dstcode < FP_IBM || dstcode > FP_IEEE_LE) return -2;
  if (srccode == dstcode) {
    memcpy(dst, src, 8);
    return 0;
  }
  unsigned char result[8];
  if (srccode == FP_IBM) {
    xpt_ibm_to_ieee(src, result);
  } else if (dstcode == FP_IBM) {
    xpt_ieee_to_ibm(src, result);
  } else {
    memcpy(result, src, 8);
  }
  if (dstcode == FP_IEEE_LE) {
    reverse8(result, dst);
  } else {
    memcpy(dst, result, 8);
  }
  return 0;
}
