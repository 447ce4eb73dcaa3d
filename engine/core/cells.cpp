// Cells of the dataset: storage-type words and widths, the conversions
// between the engine's doubles and the cell values of each type with their
// 27 missing values, cell access through the observation map, and rounding.
#include "engine/core/cells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/checks.h"
#include "engine/core/datamem.h"

// ---- rounding ---------------------------------------------------------------

double math_floor(double x) { return std::floor(x); }

// Rounds toward zero: -2.5 has floor -3 and gives -2. The f == x test keeps a negative whole
// number such as -3 from being moved to -2.
double math_trunc(double x) {
  double f = std::floor(x);
  return (f >= 0 || f == x) ? f : f + 1;
}

// Truncation already rounds zero and negatives up, so 1 is added only for a positive x with a
// fraction: 2.1 gives 3, -2.5 gives -2.
double math_ceil(double x) {
  double t = math_trunc(x);
  return (x == t || x <= 0) ? t : t + 1;
}

// The order of the tests matters: a zero unit returns x even when x is missing, and a missing x
// comes back unchanged, so its particular missing code survives.
double math_round(double x, double y) {
  if (y == 0) return x;
  if (is_missing(y)) return sys_missing;
  if (is_missing(x)) return x;
  // Halves go up, not away from zero: with y = 1, 2.5 gives 3 and -2.5 gives -2.
  return y * std::floor(x / y + 0.5);
}

double math_abs(double x) { return x >= 0 ? x : -x; }

// ---- storage types ----------------------------------------------------------

int type_parse(const char *word) {
  static constexpr struct {
    const char *word;
    int code;
  } kWords[] = {{"float", TYPE_FLOAT},
                {"double", TYPE_DOUBLE},
                {"int", TYPE_INT},
                {"long", TYPE_LONG},
                {"byte", TYPE_BYTE}};
  for (const auto &w : kWords)
    if (strcmp(word, w.word) == 0) return w.code;
  if (strncmp(word, "str", 3) != 0) return 0;
  int32_t n;
  if (parse_int(word + 3, &n) != 0) return 0;
  // A string type's code is its length, so str12 is 12. A length outside the range gives 0, the
  // answer for no type.
  return (n >= 1 && n <= TYPE_STR_MAX) ? n : 0;
}

// Widths of the numeric codes 246 to 255 (245 is no type).
static constexpr unsigned char kNumWidth[10] = {1, 2, 4, 4, 8, 1, 2, 4, 4, 8};

int type_width(int code) {
  if (code >= TYPE_OLD_BYTE && code <= TYPE_DOUBLE) return kNumWidth[code - TYPE_OLD_BYTE];
  // A string's code is also its width in bytes. Other codes that are not numeric come back
  // unchanged as well.
  return code;
}

const char *type_name(int code) {
  static constexpr const char *kNames[5] = {"byte", "int", "long", "float", "double"};
  // The old codes and the current ones list the five types in the same order, so the remainder
  // picks the name for both.
  if (code >= TYPE_OLD_BYTE && code <= TYPE_DOUBLE) return kNames[(code - TYPE_OLD_BYTE) % 5];
  // Shared by all calls: the name of a string type holds only until the next string type is named.
  static char buffer[16];
  snprintf(buffer, sizeof buffer, "str%d", code);
  return buffer;
}

// Each old numeric code lies 5 below its current one; string lengths and current codes pass
// through.
int type_fromold(int code) {
  return (code >= TYPE_OLD_BYTE && code <= TYPE_OLD_DOUBLE) ? code + 5 : code;
}

// Works in place, the reverse of type_fromold. String lengths and codes that are already old lie
// below TYPE_BYTE and are not touched.
void type_to_oldcodes(unsigned char *codes, int n) {
  for (int i = 0; i < n; ++i)
    if (codes[i] >= TYPE_BYTE) codes[i] = (unsigned char)(codes[i] - 5);
}

// ---- conversions --------------------------------------------------------------

constexpr uint32_t FLT_MISSING_BITS = std::bit_cast<uint32_t>(flt_missing);

// Returns true when the float written is a missing value, either because x was missing or because
// it was too large.
bool cvt_dbl_to_float(double x, float *out) {
  uint64_t b = std::bit_cast<uint64_t>(x);
  int e = dbl_exponent(b);
  // Exponent 127 is excluded because floats from 2 to the 127th up stand for missing: 1e38 is
  // kept, 2e38 becomes missing.
  if (e >= -127 && e <= 126) {
    *out = (float)x;
    return false;
  }
  if (e == 1023) {
    // The float missing value with x's leading mantissa bits: the code k
    // lands at k * 2048.  Cut rather than rounded, so that no pattern can
    // round up into infinity.
    *out = std::bit_cast<float>(FLT_MISSING_BITS | (uint32_t)((b >> 29) & 0x7FFFFF));
    return true;
  }
  // Too small for a float, which includes zero itself. What remains after this test is too large
  // and becomes the plain missing value.
  if (e < -127) {
    *out = 0.0f;
    return false;
  }
  *out = std::bit_cast<float>(FLT_MISSING_BITS);
  return true;
}

double cvt_float_to_dbl(const void *p) {
  float f;
  memcpy(&f, p, 4);
  uint64_t b = std::bit_cast<uint64_t>((double)f);
  // The mantissa is kept so that the missing code survives: k * 2048 in the float widens to k
  // shifted left 40 bits in the double. The sign bit is not carried over.
  if (dbl_exponent(b) == 127) b = MISSING_BITS | (b & UINT64_C(0x000FFFFFFFFFFFFF));
  return std::bit_cast<double>(b);
}

int32_t cvt_dbl_to_int32_round(double x) {
  double r = math_round(x, 1);
  // Missing values are huge as doubles, so they end here as INT32_MAX too. The lower limit is
  // -INT32_MAX, so INT32_MIN is not returned.
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return -INT32_MAX;
  return (int32_t)r;
}

double *dbl_from_int(double *out, int32_t n) {
  *out = n;
  return out;
}

// ---- cell access ----------------------------------------------------------------

double data_getnum_old(const unsigned char *p, int type) {
  // The old types have one missing value: the largest integer of the type, or any float or double
  // from its missing value up. Each becomes sys_missing, as does a code that is not an old numeric
  // type.
  switch (type) {
    case TYPE_OLD_BYTE:
      return (int8_t)*p == 127 ? sys_missing : (double)(int8_t)*p;
    case TYPE_OLD_INT: {
      int16_t a;
      memcpy(&a, p, 2);
      return a == INT16_MAX ? sys_missing : (double)a;
    }
    case TYPE_OLD_LONG: {
      int32_t a;
      memcpy(&a, p, 4);
      return a == INT32_MAX ? sys_missing : (double)a;
    }
    case TYPE_OLD_FLOAT: {
      float f;
      memcpy(&f, p, 4);
      return f >= flt_missing ? sys_missing : (double)f;
    }
    case TYPE_OLD_DOUBLE: {
      double x;
      memcpy(&x, p, 8);
      return x >= sys_missing ? sys_missing : x;
    }
    default:
      return sys_missing;
  }
}

// Variables count from 1, hence the v - 1 into the type table.
void data_putnum(int v, int i, double x) { cell_put(data_cellptr(v, i), var_table.types[v - 1], x); }

void cell_put(unsigned char *p, int type, double x) {
  switch (type) {
    case TYPE_DOUBLE:
    case TYPE_OLD_DOUBLE:
      memcpy(p, &x, 8);
      return;
    case TYPE_FLOAT: {
      float f;
      (void)cvt_dbl_to_float(x, &f);
      memcpy(p, &f, 4);
      return;
    }
    case TYPE_LONG: {
      int32_t a = cvt_dbl_to_long(x);
      memcpy(p, &a, 4);
      return;
    }
    case TYPE_INT: {
      int16_t a = cvt_dbl_to_int(x);
      memcpy(p, &a, 2);
      return;
    }
    case TYPE_BYTE:
      *p = (unsigned char)cvt_dbl_to_byte(x);
      return;
    case TYPE_OLD_FLOAT: {
      int e = dbl_exponent(std::bit_cast<uint64_t>(x));
      // Exponents below -120 are stored as zero and those above 124 as missing, a narrower range
      // than current floats have.
      float f = e < -120 ? 0.0f : e > 124 ? flt_missing : (float)x;
      memcpy(p, &f, 4);
      return;
    }
    case TYPE_OLD_LONG: {
      // An exponent of 31 or more means a magnitude of at least 2 to the 31st, missing values
      // included. Testing it first keeps the cast within range; the cast drops the fraction, so
      // 3.9 is stored as 3.
      int32_t a = dbl_exponent(std::bit_cast<uint64_t>(x)) >= 31 ? INT32_MAX : (int32_t)x;
      memcpy(p, &a, 4);
      return;
    }
    case TYPE_OLD_INT: {
      int16_t a = dbl_exponent(std::bit_cast<uint64_t>(x)) >= 15 ? INT16_MAX : (int16_t)x;
      memcpy(p, &a, 2);
      return;
    }
    // Magnitudes from 128 up become 127, the missing value of an old byte: 200 and -128 are both
    // stored as 127.
    case TYPE_OLD_BYTE:
      *p = (unsigned char)(dbl_exponent(std::bit_cast<uint64_t>(x)) >= 7 ? 127 : (int8_t)x);
      return;
    // String codes land here, and the cell is left as it was.
    default:
      return;
  }
}

// Stores x[k] at byte offset off of record rec[k], with the same result as cell_put on each row.
void cell_put_rows(unsigned char *const *rec, size_t off, int type, const double *x, int n) {
  // The type chosen once, so that each loop is the one store inlined.
  switch (type) {
    case TYPE_DOUBLE:
      for (int k = 0; k < n; ++k) memcpy(rec[k] + off, x + k, 8);
      return;
    case TYPE_LONG:
      for (int k = 0; k < n; ++k) {
        const int32_t a = cvt_dbl_to_long(x[k]);
        memcpy(rec[k] + off, &a, 4);
      }
      return;
    case TYPE_INT:
      for (int k = 0; k < n; ++k) {
        const int16_t a = cvt_dbl_to_int(x[k]);
        memcpy(rec[k] + off, &a, 2);
      }
      return;
    case TYPE_BYTE:
      for (int k = 0; k < n; ++k) rec[k][off] = (unsigned char)cvt_dbl_to_byte(x[k]);
      return;
    default:
      // Floats and the old types take the general store; a string type writes nothing.
      for (int k = 0; k < n; ++k) cell_put(rec[k] + off, type, x[k]);
      return;
  }
}

char *data_getstr(int v, int i, char *buffer) {
  int t = var_table.types[v - 1];
  if (!type_is_str(t)) {
    buffer[0] = 0;
    return buffer;
  }
  // A full-width string has no terminator in its cell, so one is added here; the buffer needs the
  // width plus one byte.
  memcpy(buffer, data_cellptr(v, i), (size_t)t);
  buffer[t] = 0;
  return buffer;
}

void data_putstr(int v, int i, const char *source) {
  int t = var_table.types[v - 1];
  // Copies the full width whatever the text's length, so source must have that many bytes to read.
  if (type_is_str(t)) memcpy(data_cellptr(v, i), source, (size_t)t);
}

void data_putstrz(int v, int i, const char *text) {
  int t = var_table.types[v - 1];
  if (!type_is_str(t)) return;
  // The terminator is copied only if it fits: in a str5, "ab" writes 3 bytes and leaves the last 2
  // as they were, while "abcdefg" writes 5 with no terminator.
  size_t n = std::min(strlen(text) + 1, (size_t)t);
  memcpy(data_cellptr(v, i), text, n);
}

void data_getcell(void *out, CellRef ref, int i) {
  // out must hold the string's width plus one byte, or 8 bytes for a number.
  if (ref.is_string) {
    data_getstr(ref.v, i, static_cast<char *>(out));
  } else {
    double x = data_getnum(ref.v, i);
    memcpy(out, &x, 8);
  }
}

int32_t data_getlong(int v, int i) {
  // No type check and no translation of missing values: the variable must have 4-byte cells, and
  // the stored integer is returned as it is.
  int32_t a;
  memcpy(&a, data_cellptr(v, i), 4);
  return a;
}

void data_swapobs(int i, int j) {
  // Only the map entries change places; the records stay where they are. The flag is set by every
  // swap, even one that restores the earlier order.
  std::swap(dataset.map[i - 1], dataset.map[j - 1]);
  dataset.scattered = true;
}

void data_getrecord(void *destination, int i, int n) {
  // Copies raw bytes from the start of the record, so n may exceed neither the record nor the
  // destination.
  memcpy(destination, data_recordptr(i), (size_t)n);
}

void data_putrecord(const void *source, int i, int n) { memcpy(data_recordptr(i), source, (size_t)n); }
