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
#include <vector>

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

// The conversions worked out step by step on the two 32-bit halves of the
// word, with a branch for each case: the form the word functions must agree
// with on every input, normalised or not.
uint64_t stepwise_ibm_to_ieee(uint64_t ibm) {
  const uint32_t b0 = (uint32_t)(ibm >> 56);
  if (b0 && (ibm & UINT64_C(0x00FFFFFFFFFFFFFF)) == 0)
    return UINT64_C(0xFFFF000000000000) | (uint64_t)(uint8_t)~b0 << 40;
  if (ibm == 0) return 0;
  const uint32_t h = (uint32_t)(ibm >> 32), l = (uint32_t)ibm;
  const uint32_t nibble = (h >> 20) & 0xF;
  int s = 0;
  if (nibble >= 8) {
    s = 3;
  } else if (nibble >= 4) {
    s = 2;
  } else if (nibble >= 2) {
    s = 1;
  }
  uint32_t f = h & 0x00FFFFFF, lo = l;
  if (s > 0) {
    lo = (l >> s) | ((h & ((UINT32_C(1) << s) - 1)) << (32 - s));
    f >>= s;
  }
  f &= ~UINT32_C(0x00100000);
  const int32_t exponent = ((int32_t)(b0 & 0x7F) - 65) * 4 + s + 1023;
  return (uint64_t)(((uint32_t)exponent << 20) | (h & 0x80000000) | f) << 32 | lo;
}

uint64_t stepwise_ieee_to_ibm(uint64_t ieee) {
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
    const int s = e & 3;
    f |= 0x00100000;
    if (s > 0) {
      f = (f << s) | (((l >> 24) & 0xE0) >> (8 - s));
      lo = l << s;
    }
    const uint32_t top = (uint32_t)(((e >> 2) + 65) & 0x7F) | ((h >> 24) & 0x80);
    f = (f & 0x00FFFFFF) | (top << 24);
  }
  if (e >= -260 && e <= 248) return (uint64_t)f << 32 | lo;
  return e > 248 ? UINT64_C(0x7FFFFFFFFFFFFFFF) : ~UINT64_C(0);
}

TEST(IbmFloat, WordFormsAgreeWithStepwiseFormOnEveryKindOfWord) {
  std::mt19937_64 gen(4711);
  auto check = [](uint64_t w) {
    ASSERT_EQ(xpt_ibm_to_ieee_word(w), stepwise_ibm_to_ieee(w)) << std::hex << w;
    ASSERT_EQ(xpt_ieee_to_ibm_word(w), stepwise_ieee_to_ibm(w)) << std::hex << w;
  };
  for (int i = 0; i < 1000000; ++i) {
    const uint64_t w = gen();
    check(w);
    // Each top nibble of the fraction (0 and 1 included: unnormalised
    // words), each first byte alone (the missing patterns), and words of
    // few bits, which meet the zero and range edges.
    check((w & UINT64_C(0xFF0FFFFFFFFFFFFF)) | (uint64_t)(i & 15) << 52);
    check(w & UINT64_C(0xFF00000000000000));
    check(w & (w >> 7) & (w >> 13));
  }
  for (uint64_t w : {UINT64_C(0), UINT64_C(0x8000000000000000), ~UINT64_C(0),
                     UINT64_C(0x7FF0000000000000), UINT64_C(0xFFF0000000000000),
                     UINT64_C(0x7FF8000000000000), UINT64_C(0x0000000000000001),
                     UINT64_C(0x000FFFFFFFFFFFFF), UINT64_C(0x0010000000000000),
                     UINT64_C(0xFFFF000000000000), UINT64_C(0xFFFEFFFFFFFFFFFF)})
    check(w);
  // Every exponent of the double and every first byte of the IBM word,
  // with a few fractions each.
  for (uint64_t top = 0; top < 4096; ++top)
    for (uint64_t frac : {UINT64_C(0), UINT64_C(1), UINT64_C(0x000FFFFFFFFFFFFF),
                          UINT64_C(0x0008000000000000), gen() >> 12})
      check(top << 52 | frac);
}

TEST(IbmFloat, RowsOfCellsConvertAsEachWordAlone) {
  // Every count of cells from 0 to 13 (the vector loop, its overlapping
  // last four and the short rows), rows apart by an odd stride, into
  // records at an offset; with the vector loop and with the plain one.
  std::mt19937_64 gen(1234);
  const bool avx2 = xpt_cells_avx2;
  for (bool vector : {true, false}) {
    xpt_cells_avx2 = vector && avx2;
    for (size_t cells = 0; cells <= 13; ++cells) {
      const size_t rows = 5, stride = 8 * cells + 3, offset = 5;
      std::vector<unsigned char> src(rows * stride + 8);
      for (unsigned char &b : src) b = (unsigned char)gen();
      // Some cells with zero fractions: zero, a missing pattern, or none.
      const int zeros = (int)(cells % 3);
      for (int z = 0; z < zeros && cells > 0; ++z) {
        unsigned char *cell = &src[(size_t)z * stride + 8 * (cells - 1)];
        memset(cell + 1, 0, 7);
        cell[0] = z ? '.' : 0;
      }
      std::vector<std::vector<unsigned char>> records(rows, std::vector<unsigned char>(offset + 8 * cells + 4, 0xEE));
      std::vector<unsigned char *> dst;
      for (auto &r : records) dst.push_back(r.data());
      const bool any = xpt_ibm_to_ieee_rows(dst.data(), offset, src.data(), stride, rows, cells);
      bool want_any = false;
      for (size_t r = 0; r < rows; ++r) {
        for (size_t i = 0; i < cells; ++i) {
          uint64_t w, got;
          memcpy(&w, &src[r * stride + 8 * i], 8);
          w = __builtin_bswap64(w);
          want_any |= (w & UINT64_C(0x00FFFFFFFFFFFFFF)) == 0;
          memcpy(&got, &records[r][offset + 8 * i], 8);
          ASSERT_EQ(got, xpt_ibm_to_ieee_word(w)) << cells << " " << r << " " << i;
        }
        // Nothing written outside the cells.
        for (size_t b = 0; b < offset; ++b) ASSERT_EQ(records[r][b], 0xEE);
        for (size_t b = offset + 8 * cells; b < records[r].size(); ++b) ASSERT_EQ(records[r][b], 0xEE);
      }
      EXPECT_EQ(any, want_any) << cells << (vector ? " vector" : " plain");
    }
  }
  xpt_cells_avx2 = avx2;
}

TEST(IbmFloat, RowsToIbmAsEachWordAloneWithTinyValuesZero) {
  // Doubles of every kind among ordinary ones: zeros of both signs, values
  // just inside and outside the tiny bound and the range, subnormals,
  // infinities, NaNs, the missing values at 2^1023 and up, and words whose
  // top 16 bits are all ones; every count of cells from 0 to 13, with the
  // vector loop and with the plain one.
  const double tiny = std::ldexp(1.0, -260);
  const uint64_t special[] = {
      0, UINT64_C(0x8000000000000000), std::bit_cast<uint64_t>(tiny),
      std::bit_cast<uint64_t>(-tiny), std::bit_cast<uint64_t>(std::nextafter(tiny, 0.0)),
      std::bit_cast<uint64_t>(std::ldexp(1.0, 248) * 1.5), std::bit_cast<uint64_t>(std::ldexp(1.0, 249)),
      std::bit_cast<uint64_t>(-std::ldexp(1.0, 260)), 1, UINT64_C(0x7FF0000000000000),
      UINT64_C(0xFFF0000000000000), UINT64_C(0x7FF8000000000000), UINT64_C(0x7FE0000000000000),
      UINT64_C(0x7FE0001A00000000), UINT64_C(0xFFFF2D0000000000), UINT64_C(0xFFFFD10000000000)};
  std::mt19937_64 gen(777);
  std::uniform_int_distribution<int> exponent(-270, 255);
  auto ordinary = [&] {
    return (gen() & UINT64_C(0x800FFFFFFFFFFFFF)) | (uint64_t)(exponent(gen) + 1023) << 52;
  };
  const bool avx2 = xpt_cells_avx2;
  for (bool vector : {true, false}) {
    xpt_cells_avx2 = vector && avx2;
    for (int round = 0; round < 1000; ++round) {
      // Three rows, from records at an odd offset into rows 3 bytes wider
      // than their cells.
      const size_t cells = (size_t)round % 14, rows = 3, offset = 1, stride = 8 * cells + 3;
      std::vector<std::vector<uint64_t>> in(rows, std::vector<uint64_t>(cells));
      std::vector<std::vector<unsigned char>> records(rows, std::vector<unsigned char>(8 * cells + 1));
      std::vector<const unsigned char *> src;
      for (size_t r = 0; r < rows; ++r) {
        for (uint64_t &w : in[r]) w = gen() % 4 == 0 ? special[gen() % std::size(special)] : ordinary();
        if (cells) memcpy(records[r].data() + offset, in[r].data(), 8 * cells);
        src.push_back(records[r].data());
      }
      std::vector<unsigned char> dst(rows * stride, 0xEE);
      const bool any = xpt_ieee_to_ibm_rows(dst.data(), stride, src.data(), offset, rows, cells, tiny);
      bool want_any = false;
      for (size_t r = 0; r < rows; ++r) {
        for (size_t i = 0; i < cells; ++i) {
          const double x = std::bit_cast<double>(in[r][i]);
          const uint64_t bits = x > -tiny && x < tiny ? 0 : in[r][i];
          want_any |= ((bits >> 52) & 0x7FE) == 0x7FE;
          uint64_t got;
          memcpy(&got, dst.data() + r * stride + 8 * i, 8);
          ASSERT_EQ(__builtin_bswap64(got), stepwise_ieee_to_ibm(bits)) << std::hex << in[r][i];
        }
        for (size_t k = 8 * cells; k < stride; ++k) ASSERT_EQ(dst[r * stride + k], 0xEE);
      }
      EXPECT_EQ(any, want_any) << cells << (vector ? " vector" : " plain");
    }
  }
  xpt_cells_avx2 = avx2;
}

TEST(IbmFloat, NormalisedIbmWordsAreTheirValueCutTo53Bits) {
  // Computed independently: the 56-bit fraction, less the low bits beyond
  // the 53 a double keeps, times 16^(exponent - 64 - 14).
  std::mt19937_64 gen(99);
  for (int i = 0; i < 200000; ++i) {
    uint64_t w = gen();
    if (((w >> 52) & 15) == 0) w |= UINT64_C(1) << 52;
    if ((w & UINT64_C(0x00FFFFFFFFFFFFFF)) == 0) continue;
    const uint64_t frac = w & UINT64_C(0x00FFFFFFFFFFFFFF);
    const int bits = 64 - __builtin_clzll(frac);
    const uint64_t kept = bits > 53 ? frac >> (bits - 53) << (bits - 53) : frac;
    double x = std::ldexp((double)kept, 4 * ((int)((w >> 56) & 0x7F) - 64) - 56);
    if (w >> 63) x = -x;
    ASSERT_EQ(std::bit_cast<uint64_t>(std::bit_cast<double>(xpt_ibm_to_ieee_word(w))),
              std::bit_cast<uint64_t>(x))
        << std::hex << w;
  }
}

TEST(IbmFloat, IbmToIeeeTruncatesLowBits) {
  // 41 FF FF FF FF FF FF FF: 56 significant fraction bits, of which a
  // double keeps 53; the three left over are dropped, never rounded up.
  const Bytes ibm = {0x41, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(from_ibm(ibm), std::nextafter(16.0, 0.0));
}

}  // namespace
