// The traditional encryption of zip entries (a stream cipher keyed by the
// password, with a 12-byte header whose last byte checks the password),
// done here because the minizip library of the platform cannot: its
// decryption is left out and its encryption misreads zlib's CRC table on
// 64-bit hosts.
#pragma once
#include <cstddef>
#include <cstdint>

struct ZipCipher {
  uint32_t k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
};

constexpr int ZIPCRYPT_HEADER = 12;

// Keys of a password.
void zipcrypt_init(ZipCipher *c, const char *password);
// Encrypts or decrypts n bytes in place.
void zipcrypt_encode(ZipCipher *c, unsigned char *p, size_t n);
void zipcrypt_decode(ZipCipher *c, unsigned char *p, size_t n);
// The encrypted header of an entry: 11 random bytes and the check byte.
void zipcrypt_header(ZipCipher *c, unsigned char check, unsigned char out[ZIPCRYPT_HEADER]);
// Decrypts a header; true when its check byte is check (the password fits).
bool zipcrypt_check(ZipCipher *c, unsigned char header[ZIPCRYPT_HEADER], unsigned char check);
