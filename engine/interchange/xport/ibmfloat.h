// Conversion of 8-byte numbers between IBM System/360 hexadecimal floating
// point (the number form of transport files) and IEEE 754 doubles in either
// byte order, with the one-byte missing-value patterns of transport files.
#pragma once
#include <cstdint>

// Representation codes.
constexpr int FP_NATIVE = 0;  // treated as FP_IEEE_LE
constexpr int FP_IBM = 1;     // IBM hexadecimal floating point, big-endian
constexpr int FP_IEEE_BE = 2; // IEEE 754 double, big-endian
constexpr int FP_IEEE_LE = 3; // IEEE 754 double, little-endian (native here)

// Converts the 8 bytes at src (in representation srccode) into the 8 bytes
// at dst (dstcode); the two areas are distinct.  0 on success, -1 when
// srccode is not 0-3, -2 when dstcode is not 0-3 (the source is tested
// first; dst is untouched on either failure).
int fp_convert(const unsigned char *src, int srccode, unsigned char *dst, int dstcode);
// IBM bytes to IEEE big-endian bytes: low fraction bits beyond the 52 of a
// double are dropped.  A first byte followed by seven zero bytes gives
// FF FF, its complement, and five zero bytes.
void xpt_ibm_to_ieee(const unsigned char *ibm, unsigned char *ieee);
// IEEE big-endian bytes to IBM bytes: exact for every normal double of
// binary exponent -260 to 248; a larger one gives 7F FF .., a smaller
// (or a subnormal) FF FF ...  FF FF x .. gives the missing pattern ~x.
void xpt_ieee_to_ibm(const unsigned char *ieee, unsigned char *ibm);
// The same on 64-bit words holding the bytes big-endian (byte 0 in the top
// byte); inline for the loops over cells.
inline uint64_t xpt_ibm_to_ieee_word(uint64_t ibm) {
  const uint32_t b0 = (uint32_t)(ibm >> 56);
  // A missing value: one byte, then zeros.
  if (b0 && (ibm & UINT64_C(0x00FFFFFFFFFFFFFF)) == 0)
    return UINT64_C(0xFFFF000000000000) | (uint64_t)(uint8_t)~b0 << 40;
  if (ibm == 0) return 0;
  const uint32_t h = (uint32_t)(ibm >> 32), l = (uint32_t)ibm;
  // The top fraction nibble holds the leading one somewhere in bits 20-23;
  // the shift (the position of that one in the nibble) moves it to bit 20,
  // the hidden bit of the double.
  const uint32_t nibble = (h >> 20) & 0xF;
  const int s = nibble ? 31 - __builtin_clz(nibble) : 0;
  uint32_t f = h & 0x00FFFFFF, lo = l;
  if (s > 0) {
    // 32-bit words, so the bits of h carried into the low word stop at 31.
    lo = (l >> s) | ((h & ((UINT32_C(1) << s) - 1)) << (32 - s));
    f >>= s;
  }
  f &= ~UINT32_C(0x00100000);
  const int32_t exponent = ((int32_t)(b0 & 0x7F) - 65) * 4 + s + 1023;
  const uint32_t hi = ((uint32_t)exponent << 20) | (h & 0x80000000) | f;
  return (uint64_t)hi << 32 | lo;
}

inline uint64_t xpt_ieee_to_ibm_word(uint64_t ieee) {
  if ((ieee >> 48) == 0xFFFF) {
    uint8_t m = (uint8_t)~(ieee >> 40);
    if (m == 0xD2) m = 0x6D;
    return (uint64_t)m << 56;
  }
  const uint32_t h = (uint32_t)(ieee >> 32), l = (uint32_t)ieee;
  uint32_t f = h & 0x000FFFFF, lo = l;
  int32_t e = 0;
  if (ieee != 0) {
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
  if (e >= -260 && e <= 248) return (uint64_t)f << 32 | lo;
  return e > 248 ? UINT64_C(0x7FFFFFFFFFFFFFFF) : ~UINT64_C(0);
}

