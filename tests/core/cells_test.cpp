// Typed cells: storing and reading every numeric type with its 27 missing
// values, the conversions at the range edges, strings, and type words.
#include "engine/core/cells.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "data_fixture.h"

namespace {

// Results are compared as bit patterns because == takes 0 and -0 as equal and finds NaN unequal to
// itself, and a missing value must come back with its exact code.
uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }

// The raw cell bytes of variable v, observation 1, as an unsigned number.
uint64_t raw(int v) {
  // Only type_width bytes are copied, so the rest of r must be zero beforehand. The number comes
  // out right where the low byte is stored first: a byte cell holding 101 then reads as 101.
  uint64_t r = 0;
  memcpy(&r, data_cellptr(v, 1), (size_t)type_width(var_table.types[v - 1]));
  return r;
}

// Variables 1 to 5 are the numeric types from narrow to wide and variable 6 is a str5. Variable
// and observation numbers start at 1, but var_table and dataset.map are indexed from 0, hence the
// v - 1 in the tests.
struct CellAccess : DataArea {
  void SetUp() override {
    DataArea::SetUp();
    for (int t : {TYPE_BYTE, TYPE_INT, TYPE_LONG, TYPE_FLOAT, TYPE_DOUBLE}) ASSERT_EQ(add(t), 0);
    ASSERT_EQ(add(5, "s5"), 0);  // str5, at an odd offset
    // Two observations give the map test a pair to swap.
    dataset.N = 2;
  }
};

// Serves failure messages only; its order must match the order in which SetUp adds the variables.
constexpr int kNumeric[] = {TYPE_BYTE, TYPE_INT, TYPE_LONG, TYPE_FLOAT, TYPE_DOUBLE};

TEST_F(CellAccess, EveryMissingCodeOfEveryTypeRoundTrips) {
  // The stored patterns of code k: 101 + k, 32,741 + k, 2,147,483,621 + k,
  // float bits 7F000000 + 2048 k, double bits 7FE0000000000000 + k 2^40.
  for (int k = 0; k <= MISSING_CODES; ++k) {
    // One expected pattern per variable, in the order of kNumeric. For k = 1 they are 102, 32,742,
    // 2,147,483,622, 7F000800 and 7FE0010000000000; for k = 26 the three integer types reach their
    // largest values 127, 32,767 and 2,147,483,647.
    const uint64_t want[] = {(uint64_t)(101 + k), (uint64_t)(32741 + k), (uint64_t)(2147483621 + k),
                             (uint64_t)(0x7F000000 + 2048 * k), MISSING_BITS + ((uint64_t)k << 40)};
    for (int v = 1; v <= 5; ++v) {
      data_putnum(v, 1, missing_value(k));
      // The raw cell is checked as well as the value read back, because a store and a load that
      // are wrong in the same way would still round-trip.
      EXPECT_EQ(raw(v), want[v - 1]) << "type " << kNumeric[v - 1] << " code " << k;
      EXPECT_EQ(bits(data_getnum(v, 1)), bits(missing_value(k)))
          << "type " << kNumeric[v - 1] << " code " << k;
    }
  }
}

TEST_F(CellAccess, StoredValuesAtTheRangeEdges) {
  // The pattern 7FE0C80000000000 lies above the last code, 26. The integer types have no cell
  // value for it and store ".", while a double keeps it bit for bit.
  const double big_code = std::bit_cast<double>(MISSING_BITS | (UINT64_C(200) << 40));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The fraction is cut toward zero before the range is judged: 100.9 is stored as 100 and -127.5
  // as -127, but 101 and -200 become missing. For floats, 1e39 is too large and becomes missing,
  // while 1e-40 is too small and becomes 0.
  struct Case {
    int v;  // 1 byte, 2 int, 3 long, 4 float, 5 double
    double in, out;
  } cases[] = {
      {1, 100.9, 100},
      {1, 101, sys_missing},
      {1, -127.5, -127},
      {1, -200, sys_missing},
      {1, -127, -127},
      {2, 32740.5, 32740},
      {2, 40000, sys_missing},
      {2, -32767.9, -32767},
      {3, 2147483620.9, 2147483620},
      {3, 2147483621, sys_missing},
      {3, -2147483647.5, -2147483647},
      {3, -2147483648.0, sys_missing},
      {4, 1e39, sys_missing},
      {4, 1e-40, 0},
      {4, -1e39, sys_missing},
      {1, big_code, sys_missing},
      {2, big_code, sys_missing},
      {3, big_code, sys_missing},
      {5, big_code, big_code},
  };
  for (const Case &c : cases) {
    data_putnum(c.v, 1, c.in);
    EXPECT_EQ(bits(data_getnum(c.v, 1)), bits(c.out)) << "var " << c.v << " value " << c.in;
  }
  // NaN and the infinities become "." in the four narrower types; the double variable is left out
  // of this loop.
  for (double x : {nan, inf, -inf})
    for (int v = 1; v <= 4; ++v) {
      data_putnum(v, 1, x);
      EXPECT_EQ(bits(data_getnum(v, 1)), bits(sys_missing)) << "var " << v << " value " << x;
    }
  // A float keeps single precision.
  data_putnum(4, 1, 0.1);
  EXPECT_EQ(data_getnum(4, 1), (double)0.1f);
}

TEST_F(CellAccess, ObservationsAreReadThroughTheMap) {
  data_putnum(3, 1, 11);
  data_putnum(3, 2, 22);
  // Only the map changes places. It holds rows counted from 0, so observation 1 now names row 1,
  // and every later access in this test goes through the swapped map.
  data_swapobs(1, 2);
  EXPECT_EQ(data_getnum(3, 1), 22);
  EXPECT_EQ(data_getnum(3, 2), 11);
  EXPECT_EQ(dataset.map[0], 1);
  EXPECT_EQ(dataset.map[1], 0);
  data_putlong(3, 1, 7);
  EXPECT_EQ(data_getlong(3, 1), 7);
  // 0xAB comes back unsigned, not as -85, and without any missing-value conversion.
  data_putbyte(1, 2, 0xAB);
  EXPECT_EQ(data_getbyte(1, 2), 0xAB);
  // A record is 1 + 2 + 4 + 4 + 8 + 5 = 24 bytes, the widths of the six variables.
  unsigned char rec[24];
  data_getrecord(rec, 1, 24);
  int32_t a;
  // memcpy is used because a long inside a packed record need not be aligned for an int32_t.
  memcpy(&a, rec + var_table.offsets[2], 4);
  EXPECT_EQ(a, 7);
  // Byte 0 of the record is variable 1. Writing the changed record to observation 2 also carries
  // the long 7 over the 11 stored there.
  rec[0] = 5;
  data_putrecord(rec, 2, 24);
  EXPECT_EQ(data_getnum(1, 2), 5);
  EXPECT_EQ(data_getlong(3, 2), 7);
}

TEST_F(CellAccess, StringsAndNumbersDoNotMix) {
  char buf[8] = "junk";
  data_putnum(6, 1, 3);  // nothing for a string variable
  EXPECT_EQ(bits(data_getnum(6, 1)), bits(sys_missing));
  EXPECT_STREQ(data_getstr(1, 1, buf), "");
  // Filling the cell with x first shows how far the next write goes: "abc" and its NUL take 4
  // bytes, and the fifth must still be x.
  data_putstr(6, 1, "xxxxx");
  data_putstrz(6, 1, "abc");  // the text and its NUL: 4 bytes
  EXPECT_EQ(memcmp(data_cellptr(6, 1), "abc\0x", 5), 0);
  EXPECT_STREQ(data_getstr(6, 1, buf), "abc");
  data_putstrz(6, 1, "abcdefgh");  // the first 5 only
  EXPECT_STREQ(data_getstr(6, 1, buf), "abcde");
  // Five characters fill the str5 completely, leaving no room for a NUL in the cell, so the reader
  // has to end the text in buf itself.
  data_putstr(6, 1, "vwxyz");
  double x = 0;
  // The flag beside the variable number selects the kind of destination: characters when true, a
  // double when false.
  data_getcell(buf, {6, true}, 1);
  EXPECT_STREQ(buf, "vwxyz");
  data_putnum(5, 1, 2.5);
  data_getcell(&x, {5, false}, 1);
  EXPECT_EQ(x, 2.5);
}

TEST_F(CellAccess, OldTypesHaveOneMissingValueEach) {
  // Read under the old codes, the old missing values are "." and the
  // highest current codes are ordinary numbers.
  data_putnum(1, 1, 50);
  // Changing the type code leaves the stored bytes alone, so the same cell is now read by the old
  // rules.
  var_table.types[0] = TYPE_OLD_BYTE;
  EXPECT_EQ(data_getnum(1, 1), 50);
  data_putnum(1, 1, 1000);  // too large: the old missing value 127
  EXPECT_EQ(raw(1), 127u);
  EXPECT_EQ(bits(data_getnum(1, 1)), bits(sys_missing));
  var_table.types[2] = TYPE_OLD_LONG;
  // 2,147,483,621 is "." for the current long but an ordinary number for the old one.
  data_putlong(3, 1, 2147483621);
  EXPECT_EQ(data_getnum(3, 1), 2147483621.0);
  // The letter of the missing value is lost, since the old long has a single missing value,
  // INT32_MAX.
  data_putnum(3, 1, missing_value(4));
  EXPECT_EQ(data_getlong(3, 1), INT32_MAX);
  var_table.types[3] = TYPE_OLD_FLOAT;
  // The old float has a narrower range than the current one: 1e-37 becomes 0 and 1e38 becomes
  // missing, although both fit in single precision.
  data_putnum(4, 1, 1e-37);
  EXPECT_EQ(data_getnum(4, 1), 0);
  data_putnum(4, 1, 1e38);
  EXPECT_EQ(bits(data_getnum(4, 1)), bits(sys_missing));
}

}  // namespace

TEST(CellTypes, WordsWidthsAndNames) {
  // A string type's code is its length, 1 to 244, and 0 means that the word is no type. The whole
  // word must match, in lower case.
  struct Case {
    const char *word;
    int code;
  } cases[] = {{"str244", 244}, {"str1", 1},     {"str245", 0}, {"str0", 0},  {"str", 0},
               {"str5x", 0},    {"Byte", 0},     {"byte", 251}, {"int", 252}, {"long", 253},
               {"float", 254},  {"double", 255}, {"str-3", 0},  {"strx", 0},  {"", 0}};
  for (const Case &c : cases) EXPECT_EQ(type_parse(c.word), c.code) << c.word;
  EXPECT_EQ(type_width(TYPE_BYTE), 1);
  EXPECT_EQ(type_width(TYPE_OLD_INT), 2);
  EXPECT_EQ(type_width(TYPE_FLOAT), 4);
  EXPECT_EQ(type_width(TYPE_OLD_DOUBLE), 8);
  EXPECT_EQ(type_width(17), 17);
  EXPECT_STREQ(type_name(TYPE_OLD_LONG), "long");
  EXPECT_STREQ(type_name(TYPE_DOUBLE), "double");
  EXPECT_STREQ(type_name(80), "str80");
  EXPECT_EQ(type_fromold(TYPE_OLD_FLOAT), TYPE_FLOAT);
  EXPECT_EQ(type_fromold(12), 12);
  // Numeric codes move down by 5, so 251 becomes 246 and 255 becomes 250. String lengths and codes
  // that are already old stay as they are.
  unsigned char codes[] = {251, 255, 12, 246};
  type_to_oldcodes(codes, 4);
  EXPECT_EQ(codes[0], 246);
  EXPECT_EQ(codes[1], 250);
  EXPECT_EQ(codes[2], 12);
  EXPECT_EQ(codes[3], 246);
}

TEST(CellConversions, RoundingToInt32AndFloatMissingCodes) {
  // The result is held to ±2,147,483,647, so the lower limit is not INT32_MIN. Halves go upward:
  // 2.5 gives 3 and -2.5 gives -2.
  EXPECT_EQ(cvt_dbl_to_int32_round(3e9), 2147483647);
  EXPECT_EQ(cvt_dbl_to_int32_round(-3e9), -2147483647);
  EXPECT_EQ(cvt_dbl_to_int32_round(2.5), 3);
  EXPECT_EQ(cvt_dbl_to_int32_round(-2.5), -2);
  EXPECT_EQ(cvt_dbl_to_int32_round(sys_missing), 2147483647);
  for (int k = 0; k <= MISSING_CODES; ++k) {
    float f;
    // The return value tells whether the input was missing, not whether the conversion worked; 1.5
    // below returns false and is still converted.
    EXPECT_TRUE(cvt_dbl_to_float(missing_value(k), &f));
    EXPECT_EQ(bits(cvt_float_to_dbl(&f)), bits(missing_value(k))) << k;
  }
  float f;
  EXPECT_FALSE(cvt_dbl_to_float(1.5, &f));
  EXPECT_EQ(cvt_float_to_dbl(&f), 1.5);
  // A pattern above every code keeps to float "." territory, never infinity.
  EXPECT_TRUE(cvt_dbl_to_float(std::bit_cast<double>(UINT64_C(0x7FEFFFFFFFFFFFFF)), &f));
  EXPECT_TRUE(std::isfinite(f));
  // The narrow codes map back by their distance from the type's first code: byte 104 is code 3,
  // and long 2,147,483,647 is code 26.
  EXPECT_EQ(cvt_byte_to_dbl(101 + 3), missing_value(3));
  EXPECT_EQ(cvt_int_to_dbl(-32767), -32767);
  EXPECT_EQ(cvt_long_to_dbl(2147483647), missing_z);
  double d;
  EXPECT_EQ(*dbl_from_int(&d, -4), -4);
}
