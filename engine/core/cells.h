// Values of the dataset's cells: the 27 missing values every numeric value
// can take, and the rounding functions that go with converting to cells.
// Inside the engine every value is a double; "missing" is x >= sys_missing.
#pragma once
#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little);

// The system missing value "." is 2^1023; ".a" to ".z" follow it with their
// code k (1 to 26) in bits 40 to 47, so . < .a < ... < .z.
constexpr uint64_t MISSING_BITS = UINT64_C(0x7FE0000000000000);
constexpr int MISSING_CODE_SHIFT = 40;
constexpr int MISSING_CODES = 26;

constexpr double missing_value(int k) {
  return std::bit_cast<double>(MISSING_BITS | ((uint64_t)(uint8_t)k << MISSING_CODE_SHIFT));
}
constexpr double sys_missing = missing_value(0);
constexpr double missing_z = missing_value(MISSING_CODES);
// Float "." is 2^127 (bits 7F000000); its extended codes step by 2048.
constexpr float flt_missing = std::bit_cast<float>(UINT32_C(0x7F000000));

constexpr bool is_missing(double x) { return x >= sys_missing; }

// Extended-missing code of x: 0 for ".", 1 to 26 for ".a" to ".z", -1 for a
// value that is not one of the 27 (a number, or another big pattern).
constexpr int missing_code(double x) {
  uint64_t b = std::bit_cast<uint64_t>(x);
  if ((b & ~(UINT64_C(0xFF) << MISSING_CODE_SHIFT)) != MISSING_BITS) return -1;
  int k = (int)((b >> MISSING_CODE_SHIFT) & 0xFF);
  return k <= MISSING_CODES ? k : -1;
}

// Rounding.  A missing argument comes back unchanged unless said otherwise.
double math_floor(double x);
double math_trunc(double x);           // toward zero
double math_ceil(double x);
// y * floor(x / y + 0.5); x itself when y is 0 or x is missing; "." when y
// is missing.
double math_round(double x, double y);
double math_abs(double x);
