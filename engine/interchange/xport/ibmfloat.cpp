// IBM hexadecimal and IEEE binary 8-byte floating point: the conversion of
// the transport format, on 64-bit words (byte 0 of the stored form in the
// top byte), with integer operations only.
#include "engine/interchange/xport/ibmfloat.h"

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

}  // namespace

void xpt_ibm_to_ieee(const unsigned char *ibm, unsigned char *ieee) {
  store_be(ieee, xpt_ibm_to_ieee_word(load_be(ibm)));
}

void xpt_ieee_to_ibm(const unsigned char *ieee, unsigned char *ibm) {
  store_be(ibm, xpt_ieee_to_ibm_word(load_be(ieee)));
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
