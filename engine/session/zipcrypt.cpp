// The traditional zip encryption: three 32-bit keys updated by every plain
// byte through the CRC-32 table and a linear congruence.
#include "engine/session/zipcrypt.h"

#include <zlib.h>

#include <random>

// Runs a byte-wise stream cipher whose keys depend on all plain bytes so far. The password is fed
// through the keys first, then the 12 header bytes, then the data, in one unbroken sequence on the
// same ZipCipher.
static inline uint32_t crc_byte(uint32_t crc, unsigned char b) {
  static const z_crc_t *table = get_crc_table();
  return (uint32_t)table[(crc ^ b) & 0xff] ^ (crc >> 8);
}

static inline void update_keys(ZipCipher *c, unsigned char plain) {
  c->k0 = crc_byte(c->k0, plain);
  c->k1 = (c->k1 + (c->k0 & 0xff)) * 134775813u + 1;
  c->k2 = crc_byte(c->k2, (unsigned char)(c->k1 >> 24));
}

static inline unsigned char stream_byte(const ZipCipher *c) {
  // With k2 at 0x34567890, t is 0x7892, and 30866 * 30867 shifted right by 8 ends in the byte
  // 0xab. The 16-bit mask keeps the product within 32 bits.
  const uint32_t t = (c->k2 | 2) & 0xffff;
  return (unsigned char)((t * (t ^ 1)) >> 8);
}

void zipcrypt_init(ZipCipher *c, const char *password) {
  *c = ZipCipher{};
  for (const char *p = password; *p; ++p) update_keys(c, (unsigned char)*p);
}

void zipcrypt_encode(ZipCipher *c, unsigned char *p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned char t = stream_byte(c);
    // The keys need the plain byte, so they advance before it is overwritten; decoding must
    // recover it first.
    update_keys(c, p[i]);
    p[i] ^= t;
  }
}

void zipcrypt_decode(ZipCipher *c, unsigned char *p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    p[i] ^= stream_byte(c);
    update_keys(c, p[i]);
  }
}

void zipcrypt_header(ZipCipher *c, unsigned char check, unsigned char out[ZIPCRYPT_HEADER]) {
  std::random_device rd;
  for (int i = 0; i < ZIPCRYPT_HEADER - 1; ++i) out[i] = (unsigned char)rd();
  out[ZIPCRYPT_HEADER - 1] = check;
  zipcrypt_encode(c, out, ZIPCRYPT_HEADER);
}

bool zipcrypt_check(ZipCipher *c, unsigned char header[ZIPCRYPT_HEADER], unsigned char check) {
  // This leaves the keys advanced past the header, ready for the entry's data.
  zipcrypt_decode(c, header, ZIPCRYPT_HEADER);
  return header[ZIPCRYPT_HEADER - 1] == check;
}
