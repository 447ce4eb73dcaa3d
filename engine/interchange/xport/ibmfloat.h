// Conversion of 8-byte numbers between IBM System/360 hexadecimal floating
// point (the number form of transport files) and IEEE 754 doubles in either
// byte order, with the one-byte missing-value patterns of transport files.
#pragma once
#include <cstddef>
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
// byte); inline for the loops over cells.  Both run without a branch on
// the data except for the rare words (missing, zero, out of range), since
// the shift of a base-16 fraction varies from cell to cell and a branch on
// it would be mispredicted about every other time.
// The IEEE word of an IBM word whose fraction is not zero.  The top
// fraction nibble holds the leading one somewhere in bits 52-55; the shift
// (the position of that one in the nibble, 0 for a nibble of 0 or 1) moves
// it to bit 52, the hidden bit of the double, and the bits shifted out at
// the bottom are the ones a double cannot keep.  The exponent,
// ((byte 0 AND 7F) - 65) * 4 + shift + 1023, is never outside 763..1274.
inline uint64_t xpt_ibm_fraction_to_ieee(uint64_t ibm) {
  const uint64_t frac = ibm & UINT64_C(0x00FFFFFFFFFFFFFF);
  const uint64_t s = (UINT64_C(0xFFFFAA50) >> (2 * (frac >> 52))) & 3;
  const uint64_t exponent = ((ibm >> 56) & 0x7F) * 4 + s + 763;
  return (ibm & UINT64_C(0x8000000000000000)) | exponent << 52 |
         ((frac >> s) & UINT64_C(0x000FFFFFFFFFFFFF));
}
// The IEEE word of an IBM word whose fraction is zero: a missing value (a
// first byte, then zeros) gives FF FF and the complement of that byte, and
// zero stays zero.
inline uint64_t xpt_ibm_missing_to_ieee(uint64_t ibm) {
  const uint64_t b0 = ibm >> 56;
  return b0 ? UINT64_C(0xFFFF000000000000) | (~b0 & 0xFF) << 40 : 0;
}

inline uint64_t xpt_ibm_to_ieee_word(uint64_t ibm) {
  if (__builtin_expect((ibm & UINT64_C(0x00FFFFFFFFFFFFFF)) == 0, 0))
    return xpt_ibm_missing_to_ieee(ibm);
  return xpt_ibm_fraction_to_ieee(ibm);
}

inline uint64_t xpt_ieee_to_ibm_word(uint64_t ieee) {
  if (__builtin_expect((ieee >> 48) == 0xFFFF, 0)) {
    uint8_t m = (uint8_t)~(ieee >> 40);
    if (m == 0xD2) m = 0x6D;
    return (uint64_t)m << 56;
  }
  // The 53-bit significand moved up by e mod 4 (0-3 for a negative e too,
  // in two's complement) fills the 56 fraction bits; e >> 2 rounds toward
  // minus infinity, as the base-16 exponent must.  Zero and the exponents
  // out of range are chosen after, so that zeros among the numbers cost no
  // mispredicted branch.
  const int32_t e = (int32_t)((ieee >> 52) & 0x7FF) - 1023;
  const int s = e & 3;
  const uint64_t mant = ((ieee & UINT64_C(0x000FFFFFFFFFFFFF)) | UINT64_C(0x0010000000000000)) << s;
  const uint64_t top = (uint64_t)(((e >> 2) + 65) & 0x7F) | ((ieee >> 56) & 0x80);
  const uint64_t outside = e > 248 ? UINT64_C(0x7FFFFFFFFFFFFFFF) : ~UINT64_C(0);
  const uint64_t word = (uint32_t)(e + 260) <= 508 ? top << 56 | mant : outside;
  return ieee == 0 ? 0 : word;
}

// Rows of cells of 8 bytes: for each row r < rows, the cells IBM numbers
// at src + r * stride (big-endian, as stored) into native IEEE doubles at
// dst[r] + offset, each as xpt_ibm_to_ieee_word gives it; true when any
// had a zero fraction (a missing value or zero), for callers that give the
// missing patterns meanings of their own.
bool xpt_ibm_to_ieee_rows(unsigned char *const *dst, size_t offset, const unsigned char *src,
                          size_t stride, size_t rows, size_t cells);
// Whether xpt_ibm_to_ieee_rows works four cells at a time in AVX2
// registers: set from the processor at start; the tests clear it to run
// the plain loop as well.
extern bool xpt_cells_avx2;
// The other way: for each row r < rows, the cells doubles (native, 8
// bytes each, one after the other) at src[r] + offset into IBM numbers at
// dst + r * stride, stored big-endian, each as xpt_ieee_to_ibm_word gives
// it after a value strictly between -tiny and tiny became zero; true when
// any had an exponent of 2^1023 or more (or was an infinity or a NaN), for
// callers that give such values meanings of their own.
bool xpt_ieee_to_ibm_rows(unsigned char *dst, size_t stride, const unsigned char *const *src,
                          size_t offset, size_t rows, size_t cells, double tiny);
