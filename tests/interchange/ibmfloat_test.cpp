// IBM hexadecimal floating point: the published bit patterns, the missing
// patterns, the representation codes, and exact round trips over the whole
// exponent range the transport format can hold.
#include "engine/interchange/xport/ibmfloat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

using Bytes = std::array<unsigned char, 8>;

Bytes native(double x) {
  Bytes b;
  memcpy(b.data(), &x, 8);
  return b;
}
double from_native(const Bytes &b) {
  double x;
  memcpy(&x, b.data(), 8);
  return x;
}
Bytes to_ibm(double x) {
  Bytes in = native(x), out{};
  EXPECT_EQ(fp_convert(in.data(), FP_IEEE_LE, out.data(), FP_IBM), 0);
  return out;
}
double from_ibm(const Bytes &ibm) {
  Bytes out{};
  EXPECT_EQ(fp_convert(ibm.data(), FP_IBM, out.data(), FP_IEEE_LE), 0);
  return from_native(out);
}

struct Known {
  double value;
  Bytes ibm;
};
constexpr Known kKnown[] = {
    {1.0, {0x41, 0x10, 0, 0, 0, 0, 0, 0}},
    {-1.0, {0xC1, 0x10, 0, 0, 0, 0, 0, 0}},
    {0.5, {0x40, 0x80, 0, 0, 0, 0, 0, 0}},
    {100.0, {0x42, 0x64, 0, 0, 0, 0, 0, 0}},
    {0.1, {0x40, 0x19, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}},
    {0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
    {16.0, {0x42, 0x10, 0, 0, 0, 0, 0, 0}},
    {-118.625, {0xC2, 0x76, 0xA0, 0, 0, 0, 0, 0}},
};

TEST(IbmFloat, KnownValuesBothWays) {
  for (const Known &k : kKnown) {
    SCOPED_TRACE(k.value);
    EXPECT_EQ(to_ibm(k.value), k.ibm);
    EXPECT_EQ(std::bit_cast<uint64_t>(from_ibm(k.ibm)), std::bit_cast<uint64_t>(k.value));
  }
}

TEST(IbmFloat, MissingPatterns) {
  const Bytes dot = {0x2E, 0, 0, 0, 0, 0, 0, 0};
  Bytes be{};
  xpt_ibm_to_ieee(dot.data(), be.data());
  EXPECT_EQ(be, (Bytes{0xFF, 0xFF, 0xD1, 0, 0, 0, 0, 0}));
  // And back: the complement again.
  Bytes ibm{};
  xpt_ieee_to_ibm(be.data(), ibm.data());
  EXPECT_EQ(ibm, dot);
  // The complement 0xD2 is written as 0x6D ("_").
  const Bytes d2 = {0xFF, 0xFF, 0x2D, 0, 0, 0, 0, 0};
  xpt_ieee_to_ibm(d2.data(), ibm.data());
  EXPECT_EQ(ibm, (Bytes{0x6D, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(IbmFloat, OutOfRangeExponents) {
  Bytes ibm{};
  Bytes big{};
  const double huge = std::ldexp(1.0, 249);
  Bytes le = native(huge);
  for (int i = 0; i < 8; ++i) big[i] = le[7 - i];
  xpt_ieee_to_ibm(big.data(), ibm.data());
  EXPECT_EQ(ibm, (Bytes{0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  le = native(std::ldexp(1.0, -261));
  for (int i = 0; i < 8; ++i) big[i] = le[7 - i];
  xpt_ieee_to_ibm(big.data(), ibm.data());
  EXPECT_EQ(ibm, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(IbmFloat, RepresentationCodes) {
  const Bytes x = native(3.25);
  Bytes a{}, b{};
  // 0 and 3 are the same representation, as source and as target.
  ASSERT_EQ(fp_convert(x.data(), FP_NATIVE, a.data(), FP_IBM), 0);
  ASSERT_EQ(fp_convert(x.data(), FP_IEEE_LE, b.data(), FP_IBM), 0);
  EXPECT_EQ(a, b);
  ASSERT_EQ(fp_convert(a.data(), FP_IBM, b.data(), FP_NATIVE), 0);
  EXPECT_EQ(b, x);
  // Little-endian to big-endian is a byte reversal, and back.
  ASSERT_EQ(fp_convert(x.data(), FP_IEEE_LE, a.data(), FP_IEEE_BE), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i], x[7 - i]);
  ASSERT_EQ(fp_convert(a.data(), FP_IEEE_BE, b.data(), FP_IEEE_LE), 0);
  EXPECT_EQ(b, x);
  // Bad codes: the source is tested first, and the target is untouched.
  Bytes untouched = {1, 2, 3, 4, 5, 6, 7, 8}, t = untouched;
  EXPECT_EQ(fp_convert(x.data(), 4, t.data(), 7), -1);
  EXPECT_EQ(t, untouched);
  EXPECT_EQ(fp_convert(x.data(), FP_IEEE_LE, t.data(), 7), -2);
  EXPECT_EQ(t, untouched);
  EXPECT_EQ(fp_convert(x.data(), FP_IBM, t.data(), -1), -2);
  EXPECT_EQ(t, untouched);
}

TEST(IbmFloat, RandomDoublesRoundTripExactly) {
  std::mt19937_64 gen(20261219);
  std::uniform_int_distribution<int> exponent(-260, 248);
  std::uniform_int_distribution<uint64_t> mantissa(0, (UINT64_C(1) << 52) - 1);
  for (int i = 0; i < 200000; ++i) {
    const uint64_t sign = (uint64_t)(i & 1) << 63;
    const uint64_t bits = sign | (uint64_t)(exponent(gen) + 1023) << 52 | mantissa(gen);
    const double x = std::bit_cast<double>(bits);
    const double back = from_ibm(to_ibm(x));
    ASSERT_EQ(std::bit_cast<uint64_t>(back), bits) << x;
  }
  // The ends of the range themselves.
  for (int e : {-260, -259, -258, -257, 245, 246, 247, 248}) {
    const double x = std::ldexp(1.0, e) * 1.7;
    EXPECT_EQ(from_ibm(to_ibm(x)), x) << e;
  }
}

TEST(IbmFloat, IbmToIeeeTruncatesLowBits) {
  // 41 FF FF FF FF FF FF FF: 56 significant fraction bits, of which a
  // double keeps 53; the three left over are dropped, never rounded up.
  const Bytes ibm = {0x41, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(from_ibm(ibm), std::nextafter(16.0, 0.0));
}

}  // namespace
