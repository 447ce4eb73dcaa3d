// Conversion of 8-byte numbers between IBM System/360 hexadecimal floating
// point (the number form of transport files) and IEEE 754 doubles in either
// byte order, with the one-byte missing-value patterns of transport files.
#pragma once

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
