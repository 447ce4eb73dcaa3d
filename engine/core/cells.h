// Values of the dataset's cells: the storage types, the 27 missing values
// every numeric value can take, the conversions between cells and doubles,
// cell access in the data area, and the rounding that goes with them.
// Inside the engine every value is a double; "missing" is x >= sys_missing.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/core/datamem.h"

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
double math_trunc(double x);  // toward zero
double math_ceil(double x);
// y * floor(x / y + 0.5); x itself when y is 0 or x is missing; "." when y
// is missing.
double math_round(double x, double y);
double math_abs(double x);

// ---- Storage types --------------------------------------------------------
// Codes 1 to 244 are strN (N bytes); 251 to 255 the numeric types; 246 to
// 250 the old numeric types with one missing value each, seen only while an
// older dataset file is read.
constexpr int TYPE_STR_MAX = 244;
constexpr int TYPE_OLD_BYTE = 246;
constexpr int TYPE_OLD_INT = 247;
constexpr int TYPE_OLD_LONG = 248;
constexpr int TYPE_OLD_FLOAT = 249;
constexpr int TYPE_OLD_DOUBLE = 250;
constexpr int TYPE_BYTE = 251;
constexpr int TYPE_INT = 252;
constexpr int TYPE_LONG = 253;
constexpr int TYPE_FLOAT = 254;
constexpr int TYPE_DOUBLE = 255;

// Largest non-missing value and the missing value "." of each integer type.
constexpr int8_t CELL_BYTE_MAX = 100;
constexpr int8_t CELL_BYTE_MISSING = 101;
constexpr int16_t CELL_INT_MAX = 32740;
constexpr int16_t CELL_INT_MISSING = 32741;
constexpr int32_t CELL_LONG_MAX = 2147483620;
constexpr int32_t CELL_LONG_MISSING = 2147483621;

constexpr bool type_is_str(int code) { return code >= 1 && code <= TYPE_STR_MAX; }
constexpr bool type_is_num(int code) { return code > TYPE_STR_MAX; }

// The code of a type word ("byte", "int", "long", "float", "double",
// "str1" to "str244"), 0 when it is none.
int type_parse(const char *word);
// Bytes of a cell of the type.
int type_width(int code);
// "byte" ... "double", or "strN" in a static buffer the next call reuses.
const char *type_name(int code);
int type_fromold(int code);
void type_to_oldcodes(unsigned char *codes, int n);

// ---- Conversions between a double and a cell value -------------------------
// x's unbiased base-2 exponent from its exponent field, sign ignored: 1023
// for magnitudes from 2^1023 (every missing value), 1024 for infinity and NaN.
inline int dbl_exponent(uint64_t bits) { return (int)((bits >> 52) & 0x7FF) - 1023; }
// The fifth byte: the extended-missing code of a missing value.
inline unsigned dbl_code(uint64_t bits) { return (unsigned)(bits >> 40) & 0xFF; }
// The cell of an integer type: a missing value keeps its code (another big
// pattern gives "."); a number of base-2 exponent max_exp or more, or above
// max, is "."; others are truncated toward zero.  Inline: the stores of
// whole columns call it per cell.
template <typename T>
inline T cvt_dbl_to_intcell(double x, int max_exp, T max, T missing) {
  const uint64_t b = std::bit_cast<uint64_t>(x);
  const int e = dbl_exponent(b);
  if (e == 1023) {
    const unsigned k = dbl_code(b);
    return k <= MISSING_CODES ? (T)(missing + (T)k) : missing;
  }
  if (e >= max_exp) return missing;
  const int64_t t = (int64_t)x;
  return t > max ? missing : (T)t;
}
inline int8_t cvt_dbl_to_byte(double x) {
  return cvt_dbl_to_intcell<int8_t>(x, 7, CELL_BYTE_MAX, CELL_BYTE_MISSING);
}
inline int16_t cvt_dbl_to_int(double x) {
  return cvt_dbl_to_intcell<int16_t>(x, 15, CELL_INT_MAX, CELL_INT_MISSING);
}
inline int32_t cvt_dbl_to_long(double x) {
  return cvt_dbl_to_intcell<int32_t>(x, 31, CELL_LONG_MAX, CELL_LONG_MISSING);
}
// True when the stored float is a missing code.
bool cvt_dbl_to_float(double x, float *out);
constexpr double cvt_byte_to_dbl(int8_t a) {
  return a >= CELL_BYTE_MISSING ? missing_value(a - CELL_BYTE_MISSING) : (double)a;
}
constexpr double cvt_int_to_dbl(int16_t a) {
  return a >= CELL_INT_MISSING ? missing_value(a - CELL_INT_MISSING) : (double)a;
}
constexpr double cvt_long_to_dbl(int32_t a) {
  return a >= CELL_LONG_MISSING ? missing_value(a - CELL_LONG_MISSING) : (double)a;
}
// A float cell as data_getnum reads it: from 2^127 up the float's mantissa
// under the exponent of the double ".".
constexpr double cvt_float_cell(float f) {
  if (f >= flt_missing) {
    const uint32_t fb = std::bit_cast<uint32_t>(f);
    return std::bit_cast<double>(MISSING_BITS | ((uint64_t)(fb & 0x7FFFFF) << 29));
  }
  return f;
}
// From the float's bytes at p (any alignment); float missing codes become
// the double missing codes.
double cvt_float_to_dbl(const void *p);
// math_round(x, 1) held to -2,147,483,647 .. 2,147,483,647 (missing gives
// the top).
int32_t cvt_dbl_to_int32_round(double x);
double *dbl_from_int(double *out, int32_t n);

// ---- Cell access -----------------------------------------------------------
// Variable v and observation i are 1-based and must be valid.  Cells may lie
// at any byte offset; they are read and written through memcpy.
// The two readers are inline: passes over the data call them per cell.
// The record of observation i.
inline unsigned char *data_recordptr(int i) {
  return dataset.base + (size_t)dataset.map[i - 1] * (size_t)dataset.width;
}
inline unsigned char *data_cellptr(int v, int i) {
  return data_recordptr(i) + (size_t)var_table.offsets[v - 1];
}
// Passes that follow the map over scattered records ask for the record of
// an observation this many ahead while they work on the current one.
constexpr int32_t DATA_PREFETCH_AHEAD = 32;
// Starts fetching the cell at offset off of observation i's record into the
// cache (nothing for an i past the data): it only hints, it reads nothing.
// Always inlined: as a call it has no effect the compiler can see (it is
// taken for a function without side effects), so the call would be dropped.
[[gnu::always_inline]] inline void data_prefetch(int32_t i, size_t off) {
  if (i > dataset.N) return;
  const void *p = dataset.base + (size_t)dataset.map[i - 1] * (size_t)dataset.width + off;
  __builtin_prefetch(p);
}
// The cache lines of a record that a pass reads of each one, asked for
// ahead: every line from the first cell read to the last when the cells lie
// near together (else the lines after the first come only when they are
// read), the first line of each cell when they lie far apart (of the first
// CELLS of them: the rest come when read).
struct RecordLines {
  static constexpr int CELLS = 16;
  static constexpr size_t NEAR = 512;  // bytes from the first cell to the last
  size_t lo = 0, hi = 0;
  size_t cells[CELLS];
  int count = 0;  // cells added
  void add(size_t off, size_t width) {
    lo = count ? std::min(lo, off) : off;
    hi = count ? std::max(hi, off + width - 1) : off + width - 1;
    if (count < CELLS) cells[count] = off;
    ++count;
  }
  // Always inlined: as a call it has no effect the compiler can see.
  [[gnu::always_inline]] void prefetch(const unsigned char *rec) const {
    if (count == 0) return;
    if (hi - lo < NEAR) {
      const uintptr_t end = (uintptr_t)(rec + hi);
      for (uintptr_t a = (uintptr_t)(rec + lo) & ~(uintptr_t)63; a <= end; a += 64)
        __builtin_prefetch(reinterpret_cast<const void *>(a));
    } else {
      for (int k = 0; k < std::min(count, CELLS); ++k) __builtin_prefetch(rec + cells[k]);
    }
  }
  // The lines of observation i's record (nothing for an i past the data).
  [[gnu::always_inline]] void prefetch_obs(int32_t i) const {
    if (i <= dataset.N) prefetch(dataset.base + (size_t)dataset.map[i - 1] * (size_t)dataset.width);
  }
};
// The old numeric types, seen only while an older dataset file is read,
// and strings ("."), for cell_value.
double data_getnum_old(const unsigned char *p, int type);
// The value of a cell of storage type at p; "." for a string.  With a
// constant type the choice folds away, which passes over one variable use.
inline double cell_value(const unsigned char *p, int type) {
  switch (type) {
    case TYPE_DOUBLE: {
      double x;
      memcpy(&x, p, 8);
      return x;
    }
    case TYPE_FLOAT: {
      float f;
      memcpy(&f, p, 4);
      return cvt_float_cell(f);
    }
    case TYPE_LONG: {
      int32_t a;
      memcpy(&a, p, 4);
      return cvt_long_to_dbl(a);
    }
    case TYPE_INT: {
      int16_t a;
      memcpy(&a, p, 2);
      return cvt_int_to_dbl(a);
    }
    case TYPE_BYTE:
      return cvt_byte_to_dbl((int8_t)*p);
    default:
      return data_getnum_old(p, type);
  }
}
// Calls f(read) with read(p) = cell_value(p, type), the type fixed at
// compile time for each numeric type, so that a loop of f over many cells
// of one variable makes no choice per cell.
template <class F>
inline void with_cell_reader(int type, F f) {
  switch (type) {
    case TYPE_DOUBLE: f([](const unsigned char *p) { return cell_value(p, TYPE_DOUBLE); }); break;
    case TYPE_FLOAT: f([](const unsigned char *p) { return cell_value(p, TYPE_FLOAT); }); break;
    case TYPE_LONG: f([](const unsigned char *p) { return cell_value(p, TYPE_LONG); }); break;
    case TYPE_INT: f([](const unsigned char *p) { return cell_value(p, TYPE_INT); }); break;
    case TYPE_BYTE: f([](const unsigned char *p) { return cell_value(p, TYPE_BYTE); }); break;
    default: f([type](const unsigned char *p) { return cell_value(p, type); }); break;
  }
}
inline double data_getnum(int v, int i) {  // "." for a string variable
  return cell_value(data_cellptr(v, i), var_table.types[v - 1]);
}
void data_putnum(int v, int i, double x);  // nothing for a string variable
// x stored into the cell of storage type at p, as data_putnum stores it
// (nothing for a string type).
void cell_put(unsigned char *p, int type, double x);
// x[k] stored as cell_put stores it into the cell at offset off of record
// rec[k], for k below n.
void cell_put_rows(unsigned char *const *rec, size_t off, int type, const double *x, int n);
// The N bytes of a strN cell and a NUL (buffer of N + 1 bytes); "" for a
// numeric variable.
char *data_getstr(int v, int i, char *buffer);
void data_putstr(int v, int i, const char *source);  // exactly N bytes
// The text with its NUL when it fits, else its first N bytes; later bytes
// of the cell stay.
void data_putstrz(int v, int i, const char *text);
struct CellRef {
  int v;
  bool is_string;
};
void data_getcell(void *out, CellRef ref, int i);
// Raw access without conversion: 32-bit value and byte at the cell.
int32_t data_getlong(int v, int i);
inline void data_putlong(int v, int i, int32_t a) { memcpy(data_cellptr(v, i), &a, 4); }
inline unsigned char data_getbyte(int v, int i) { return *data_cellptr(v, i); }
inline void data_putbyte(int v, int i, unsigned char a) { *data_cellptr(v, i) = a; }
// Observations i and j trade places in the map; no bytes move (until the
// next data_gather).
void data_swapobs(int i, int j);
// The first n bytes of observation i's record, out or in.
void data_getrecord(void *destination, int i, int n);
void data_putrecord(const void *source, int i, int n);
