// Checks of names, numbers, levels and display formats, the numeric helpers
// and the missing values and rounding they rest on.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/checks.h"
#include "comb_reference.h"
#include "engine/output/output.h"
#include "scratch_dir.h"
#include "support/recorder.h"
#include "support/scoped_env.h"

namespace {

// Needed because many expected results are invisible to ==, such as the negative zero of
// "-1e-400".
uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }

// ---------------------------------------------------------------------------
// Missing values and rounding

TEST(Cells, MissingValuesAreOrderedAboveNumbers) {
  EXPECT_EQ(bits(sys_missing), UINT64_C(0x7FE0000000000000));
  EXPECT_EQ(bits(missing_z), UINT64_C(0x7FE01A0000000000));
  EXPECT_EQ(bits(missing_value(3)), UINT64_C(0x7FE0030000000000));
  EXPECT_EQ(std::bit_cast<uint32_t>(flt_missing), UINT32_C(0x7F000000));
  // "." is the finite number 2^1023, which is why missing values can be ordered with plain
  // comparisons.
  EXPECT_EQ(sys_missing, std::ldexp(1.0, 1023));
  // The loop stops one code short because it compares each code with the next one.
  for (int k = 0; k < MISSING_CODES; ++k) {
    EXPECT_LT(missing_value(k), missing_value(k + 1));
    EXPECT_EQ(missing_code(missing_value(k)), k);
  }
  EXPECT_TRUE(is_missing(missing_z));
  // Half the largest double is 7FDFFFFFFFFFFFFF, the pattern directly below ".", so this is the
  // largest ordinary number.
  EXPECT_FALSE(is_missing(std::numeric_limits<double>::max() / 2));
  EXPECT_EQ(missing_code(1.0), -1);
  // Only the 27 exact patterns have a code. 1B is one step past the last, and the next line sets a
  // low bit just above code 1; both give -1.
  EXPECT_EQ(missing_code(std::bit_cast<double>(UINT64_C(0x7FE01B0000000000))), -1);
  EXPECT_EQ(missing_code(std::bit_cast<double>(UINT64_C(0x7FE0010000000001))), -1);
}

TEST(Cells, RoundingKeepsMissingValues) {
  const double a = missing_value(1);
  struct Row {
    double got, want;
  };
  // The second argument of math_round is the unit. 17 in units of 5 is 3.4 units, rounded to 3,
  // giving 15; 0.26 in units of 0.1 gives 3 * 0.1, which as a double is 0.30000000000000004.
  // Halves go upward, so -2.5 becomes -2. A unit of 0 returns the number unchanged, a missing
  // number keeps its own code, and a missing unit gives ".".
  const Row rows[] = {
      {math_round(2.5, 1), 3},         {math_round(-2.5, 1), -2},
      {math_round(7.3, 0), 7.3},       {math_round(sys_missing, 1), sys_missing},
      {math_round(a, 1), a},           {math_round(1.0, a), sys_missing},
      {math_round(17, 5), 15},         {math_round(0.26, 0.1), 0.30000000000000004},
      {math_trunc(-2.5), -2},          {math_trunc(2.5), 2},
      {math_trunc(-3), -3},            {math_trunc(a), a},
      {math_ceil(2.1), 3},             {math_ceil(-2.1), -2},
      {math_ceil(2), 2},               {math_ceil(a), a},
      {math_floor(-2.1), -3},          {math_floor(a), a},
      {math_abs(-4), 4},               {math_abs(a), a},
  };
  // The row number is printed because the table holds only results, not the calls that made them.
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(bits(rows[i].got), bits(rows[i].want)) << "row " << i;
}

// ---------------------------------------------------------------------------
// Names

TEST(NameCheck, ValidNames) {
  struct Row {
    std::string name;
    int rc;
  };
  // A name has 1 to 32 bytes. A byte such as E9 is accepted after the first position but not in
  // it, and the same goes for digits. A blank or a backquote inside a name passes, whereas a
  // leading blank does not.
  const Row rows[] = {
      {std::string(32, 'a'), 0}, {std::string(33, 'a'), 198}, {"1abc", 198},
      {"a.b", 198},              {"_x", 0},                   {"", 198},
      {"x1", 0},                 {"A", 0},                    {"a b", 0},
      {"a`b", 0},                {"a\xe9", 0},                {"\xe9", 198},
      {"a$b", 198},              {"a,b", 198},                {"a'b", 198},
      {"a\"b", 198},             {"a\\b", 198},               {"a|b", 198},
      {"a-b", 198},              {"a~b", 198},                {"a{b", 198},
      {" a", 198},
  };
  for (const Row &r : rows) EXPECT_EQ(name_check(r.name.c_str(), false), r.rc) << r.name;
  // A null pointer is treated like an empty name.
  EXPECT_EQ(name_check(nullptr, false), 198);
}

TEST(NameCheck, NoisyMessages) {
  OutputRecorder rec;
  EXPECT_EQ(name_check("", true), 198);
  EXPECT_EQ(rec.all(), "nothing found where name expected\n");
  EXPECT_EQ(rec.writes.at(0).cls, OUT_ERROR);
  // The recorder accumulates, so it has to be emptied before each message that is compared whole.
  rec.clear();
  EXPECT_EQ(name_check("1abc", true), 198);
  EXPECT_EQ(rec.all(), "1abc invalid name\n");
  rec.clear();
  // Neither a quiet failure nor a noisy success may write anything; one empty comparison after
  // both calls covers the two.
  EXPECT_EQ(name_check("1abc", false), 198);
  EXPECT_EQ(name_check("ok", true), 0);
  EXPECT_EQ(rec.all(), "");
}

TEST(NameCheck, LocalMacroNames) {
  OutputRecorder rec;
  char buf[LMACNAME_SIZE];
  // A local macro name is stored with a leading underscore, so 31 characters are the most that fit
  // a 32-character name.
  std::string n31(31, 'm'), n32(32, 'm');
  EXPECT_EQ(lmacname_check(buf, n31.c_str()), 0);
  EXPECT_EQ(std::string(buf), "_" + n31);
  // A null buffer asks for the check alone.
  EXPECT_EQ(lmacname_check(nullptr, "x"), 0);
  EXPECT_EQ(rec.all(), "");
  // The length message quotes the name as given, without the underscore. The character check
  // further down runs on the prefixed name, so its message shows "_a.b".
  EXPECT_EQ(lmacname_check(buf, n32.c_str()), 198);
  EXPECT_EQ(rec.all(), "local macro name " + n32 + " too long\n");
  rec.clear();
  EXPECT_EQ(lmacname_check(buf, ""), 198);
  EXPECT_EQ(rec.all(), "nothing found where local macro name expected\n");
  rec.clear();
  EXPECT_EQ(lmacname_check(buf, "a.b"), 198);
  EXPECT_EQ(rec.all(), "_a.b invalid name\n");
}

TEST(NameCheck, ReservedWords) {
  OutputRecorder rec;
  EXPECT_EQ(name_reserved_check("_b"), 198);
  EXPECT_EQ(rec.all(), "_b invalid name (reserved word)\n");
  EXPECT_EQ(rec.writes.at(0).cls, OUT_ERROR);
  rec.clear();
  // Reserved words are matched whole and with case: "_b" is reserved, while "_B" and "bytes" are
  // not. "using" passes here and is refused only by name_reserved_check_all.
  for (const char *ok : {"_B", "b", "bytes", "using", "_pred2"}) {
    EXPECT_EQ(name_reserved_check(ok), 0) << ok;
  }
  for (const char *bad : {"_pred", "_n", "_N", "float", "double", "int", "long", "_uniform",
                          "_coef", "_rc", "_pi", "byte"}) {
    EXPECT_EQ(name_reserved_check(bad), 198) << bad;
  }
  // name_reserved_check_all adds clause words and punctuation to the reserved words, again with
  // case, so "if" is refused and "If" is not.
  for (const char *clause : {"with", "using", "if", "in", "%", "=", ","}) {
    EXPECT_EQ(name_reserved_check_all(clause), 198) << clause;
  }
  EXPECT_EQ(name_reserved_check_all("_N"), 198);
  EXPECT_EQ(name_reserved_check_all("If"), 0);
  // A search instead of an exact comparison, since the recorder still holds the messages of every
  // name refused since the last clear.
  EXPECT_EQ(rec.all().find("using invalid name (reserved word)\n") != std::string::npos, true);
}

TEST(NameCheck, ClassMemberNames) {
  OutputRecorder rec;
  // The first argument selects member variables (true) or objects (false), and the last one turns
  // messages on. "new" is refused only as a member variable.
  EXPECT_EQ(cls_namecheck(true, "new", true), 198);
  EXPECT_EQ(rec.all(), "new invalid member variable identifier\n");
  rec.clear();
  EXPECT_EQ(cls_namecheck(false, "new", true), 0);
  EXPECT_EQ(cls_namecheck(false, "copy", true), 198);
  EXPECT_EQ(rec.all(), "copy invalid object identifier\n");
  rec.clear();
  // This quiet refusal is checked indirectly: the next comparison expects the "1x" message and
  // nothing before it.
  EXPECT_EQ(cls_namecheck(false, "superclass", false), 198);
  EXPECT_EQ(cls_namecheck(true, "1x", true), 198);
  EXPECT_EQ(rec.all(), "1x invalid name\n");
  EXPECT_EQ(cls_namecheck(true, "weight", true), 0);
}

// ---------------------------------------------------------------------------
// Numbers

TEST(Numbers, Integers) {
  struct Row {
    const char *text;
    int code;
    int32_t value;
  };
  // Code 0 is an integer, 1 an integer followed by other text, and 2 no integer at all. Leading
  // blanks are skipped but a tab is not, and a trailing blank counts as other text. Too many
  // digits are no error: the value stops at the int32_t limit on its side, so "2147483648" gives
  // INT32_MAX with code 0.
  const Row rows[] = {
      {"12", 0, 12},
      {"  -12", 0, -12},
      {"+7", 0, 7},
      {"007", 0, 7},
      {"2147483647", 0, INT32_MAX},
      {"-2147483648", 0, INT32_MIN},
      {"2147483648", 0, INT32_MAX},
      {"99999999999999999999999", 0, INT32_MAX},
      {"-99999999999999999999999", 0, INT32_MIN},
      {"12x", 1, -1},
      {"12 ", 1, -1},
      {"1.5", 1, -1},
      {"abc", 2, -1},
      {"-", 2, -1},
      {"", 2, -1},
      {"\t1", 2, -1},
  };
  for (const Row &r : rows) {
    // Both start at -1, the value expected in the failing rows, which shows that a failed parse
    // leaves its output alone.
    int32_t v = -1, w = -1;
    EXPECT_EQ(txt_isinteger(r.text), r.code) << r.text;
    EXPECT_EQ(parse_int(r.text, &v), r.code) << r.text;
    EXPECT_EQ(parse_long(r.text, &w), r.code) << r.text;
    EXPECT_EQ(v, r.value) << r.text;
    EXPECT_EQ(w, r.value) << r.text;
  }
}

// value has a meaning only where fails is false; check_reals does not look at it otherwise.
struct RealRow {
  const char *text;
  bool allow_missing;
  bool fails;
  double value;
};

const double neg_zero = -0.0;
const double inf = std::numeric_limits<double>::infinity();

// Besides decimals with e or d exponents, the table covers the hexadecimal form: a leading digit,
// up to 13 hex digits and a signed power of 2 in hex. "+1.8000000000000X+001" is 1.5 * 2 = 3. In
// this form "1.0x+3ff" is 2^1023, thus ".", even when missing values are not allowed. A leading 0
// is accepted only for zero with exponent -3ff. Decimal overflow succeeds with an infinity, and
// underflow with a signed zero.
const RealRow real_rows[] = {
    {"1e5", false, false, 1e5},
    {"1d5", false, false, 1e5},
    {"1D-2", false, false, 0.01},
    {"1E+2", false, false, 100},
    {"  3.25", false, false, 3.25},
    {"-.5", false, false, -0.5},
    {"1.", false, false, 1},
    {"+2", false, false, 2},
    {"0.1", false, false, 0.1},
    {"123456789012345678901234567890", false, false, 1.2345678901234568e29},
    {"1e400", false, false, inf},
    {"-1e400", false, false, -inf},
    {"0.000001e-400", false, false, 0},
    {"-1e-400", false, false, neg_zero},
    {".b", true, false, missing_value(2)},
    {".b", false, true, 0},
    {".", false, true, 0},
    {".", true, false, sys_missing},
    {".z", true, false, missing_z},
    {" .", true, true, 0},
    {".A", true, true, 0},
    {".ab", true, true, 0},
    {"+1.8000000000000X+001", false, false, 3},
    {"-0.0000000000000X-3ff", false, false, neg_zero},
    {"0.0x-3FF", false, false, 0},
    {"1.0x+3ff", false, false, sys_missing},
    {"1.01ax+3ff", false, false, missing_z},
    {"1.fffffffffffffX+3fe", false, false, std::bit_cast<double>(UINT64_C(0x7FDFFFFFFFFFFFFF))},
    {"1.0x+0", false, false, 1},
    {"1.0x-1", false, false, 0.5},
    {"-1.8x+1", false, false, -3},
    {"1.0X+400", false, true, 0},
    {"1.0x1", false, true, 0},
    {"1.x+1", false, true, 0},
    {"1.00000000000000x+1", false, true, 0},
    {"1.0x+0001", false, true, 0},
    {"0.1x-3ff", false, true, 0},
    {"0.0x+3ff", false, true, 0},
    {"2.0x+1", false, true, 0},
    {"abc", false, true, 0},
    {"1e", false, true, 0},
    {"1e5 ", false, true, 0},
    {"", false, true, 0},
    {"0x10", false, true, 0},
    {"inf", true, true, 0},
    {"nan", true, true, 0},
    {"1,5", false, true, 0},
};

// Kept apart from the test so that the same table can be run again under a locale with a decimal
// comma.
void check_reals() {
  for (const RealRow &r : real_rows) {
    double v = 12345;
    // parse_real returns true on failure, the reverse of what its name may suggest.
    EXPECT_EQ(parse_real(r.text, &v, r.allow_missing), r.fails) << r.text;
    if (!r.fails) {
      EXPECT_EQ(bits(v), bits(r.value)) << r.text << " gave " << v;
    }
  }
}

TEST(Numbers, Reals) {
  check_reals();
  // The result tells the notation: 0 for a decimal number, 1 for the hexadecimal form, 2 for
  // anything else. "." counts as the last.
  EXPECT_EQ(txt_isreal("1e5"), 0);
  EXPECT_EQ(txt_isreal(" 1.0x+1"), 1);
  EXPECT_EQ(txt_isreal("."), 2);
}

// The correctly rounded double of a plain decimal text, by the standard
// conversion.
double rounded(const std::string &t) {
  // The sign is taken off by hand because std::from_chars does not accept a plus. Negating
  // afterwards also turns "-0" into negative zero. On overflow or underflow from_chars leaves v at
  // 0, so this reference suits only texts within the double range.
  const bool neg = t[0] == '-';
  const size_t start = t[0] == '-' || t[0] == '+' ? 1 : 0;
  double v = 0;
  (void)std::from_chars(t.data() + start, t.data() + t.size(), v);
  return neg ? -v : v;
}

// Plain decimals, the most common numbers read from text files, take a
// shorter road; it must give exactly the correctly rounded double at the
// edges of that road (19 digits, 2^53, 22 decimals) and beyond them.
TEST(Numbers, PlainDecimalsAreCorrectlyRounded) {
  // Above 2^53 = 9007199254740992 doubles are 2 apart, so odd integers are ties that go to the
  // even neighbour: ...993 becomes ...992 and ...995 becomes ...996. Texts with many leading or
  // trailing zeros check how digits are counted.
  const char *texts[] = {
      "0.1", "0.2", "0.3", "1.476655", "-3.185740", "14.525102", "-0", "-0.0", "+.5", "5.", "0.000001",
      "9007199254740992", "9007199254740993", "9007199254740995", "-9007199254740993",
      "900719925474099.3", "0.9007199254740993", "1234567890123456789", "12345678901234567890",
      "0.1234567890123456789", "0.30000000000000004", "2.2250738585072014", "0.0000000000000000000001",
      "1.0000000000000000000001", "4503599627370497.5", "0.000000000000000000001", "123.4560000",
      "000000000000000000001.5", "1.7976931348623157",
  };
  for (const char *t : texts) {
    double v = 12345;
    ASSERT_FALSE(parse_real(t, &v, false)) << t;
    EXPECT_EQ(bits(v), bits(rounded(t))) << t;
    double w = 12345;
    // The entry point that takes a length must agree with the one for NUL-ended text.
    ASSERT_FALSE(parse_real_n(t, strlen(t), &w, false)) << t;
    EXPECT_EQ(bits(w), bits(v)) << t;
  }
  // Six decimals as spreadsheets write them, and integers.
  uint64_t x = 88172645463325252ull;
  char buf[40];
  for (int k = 0; k < 200000; ++k) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    // Odd k gives numbers from -2,000,000 to 2,000,000 with six decimals. Even k gives integers,
    // whose varying shift spreads them over many lengths and whose offset of 2^40 makes a good
    // part of them negative.
    const int n = k % 2 ? snprintf(buf, sizeof buf, "%.6f", (double)(int64_t)(x % 4000000000000) / 1e6 - 2e6)
                        : snprintf(buf, sizeof buf, "%lld", (long long)(x >> (k % 60)) - (1ll << 40));
    double v = 12345;
    ASSERT_FALSE(parse_real_n(buf, (size_t)n, &v, false)) << buf;
    // ASSERT stops at the first mismatch; with EXPECT one mistake could print many thousands of
    // lines.
    ASSERT_EQ(bits(v), bits(rounded(buf))) << buf;
  }
  // Full doubles written with more digits than the short road takes, and
  // plain decimals beyond the double range, as the general path reads them.
  for (int k = 0; k < 20000; ++k) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    double y;
    memcpy(&y, &x, sizeof y);
    // Random bits often give an infinity, a NaN or an extreme size. Those are replaced by a 53-bit
    // integer divided by 7000, which keeps the text within full and leaves it meaningful digits at
    // 20 decimals.
    if (!std::isfinite(y) || std::fabs(y) > 1e30 || std::fabs(y) < 1e-30) y = (double)(x >> 11) / 7e3;
    char full[80];
    snprintf(full, sizeof full, k % 2 ? "%.20f" : "%.17g", y);
    // %.17g may choose an exponent, and such a text is no longer a plain decimal.
    if (strchr(full, 'e')) continue;
    double v = 12345;
    ASSERT_FALSE(parse_real(full, &v, false)) << full;
    ASSERT_EQ(bits(v), bits(rounded(full))) << full;
  }
  // 10^400 and 10^-401 written out in full. They are compared with fixed values because rounded()
  // cannot represent a result out of range. Both parses succeed, with an infinity and with 0.
  const std::string huge = "1" + std::string(400, '0'), small = "0." + std::string(400, '0') + "1";
  double v = 12345;
  ASSERT_FALSE(parse_real(huge.c_str(), &v, false));
  EXPECT_EQ(v, HUGE_VAL);
  ASSERT_FALSE(parse_real(("-" + huge).c_str(), &v, false));
  EXPECT_EQ(v, -HUGE_VAL);
  ASSERT_FALSE(parse_real(small.c_str(), &v, false));
  EXPECT_EQ(v, 0.0);
}

// The inline road of plain decimals gives the same double as parse_real_n
// wherever it takes a text, and leaves every other text to it.
TEST(Numbers, InlinePlainDecimalsAgreeWithTheGeneralConversion) {
  // Returns whether the inline road took the text, so callers can also require that it did or did
  // not.
  auto check = [](const std::string &t) {
    // Two different starting values, so that a road which claims a text but writes nothing cannot
    // pass as equal.
    double general = 12345, quick = 54321;
    // Missing values are allowed here so that ".a" and ".z" succeed in the general conversion; the
    // inline road would have to give the same value if it took them.
    const bool fails = parse_real_n(t.data(), t.size(), &general, true);
    const bool taken = parse_plain_decimal(t.data(), t.data() + t.size(), &quick);
    if (!taken) {
      // A refused text must leave the output untouched, so a caller can go on to parse_real_n with
      // the same variable.
      EXPECT_EQ(quick, 54321) << t;
      return taken;
    }
    EXPECT_FALSE(fails) << t;
    EXPECT_EQ(bits(quick), bits(general)) << t;
    return taken;
  };
  const char *texts[] = {
      "0", "-0", "+0", "-0.0", "1.", ".5", "-.5", "+.5", ".", "-", "+", "", "-.", "1..2", "1.2.3", ".a", ".z",
      "a", "1a", " 1", "1 ", " 1 ", "1 2", "+-1", "--1", "1e5", "1E5", "1d5", "1.5e-3", "-1e+300", "1e400",
      "1e-400", "4.9e-324", "2.2250738585072014e-308", "nan", "NaN", "inf", "-inf", "Inf", "infinity",
      "0x1p3", "1.0X+000", "9007199254740992", "9007199254740993", "-9007199254740992", "900719925474099.2",
      "1234567890123456789", "12345678901234567890", "0.1234567890123456789", "00000000000000000001",
      "0000000000000000000.1", "1.7976931348623157", "0.000000000000000001", "0.0000000000000000001",
      "123.4560000", "99999999999999999999", "0.30000000000000004", "3.", "-3.", "+3.25", "1,5", "1_000",
  };
  // The result is ignored on purpose: these texts need only agree where they are taken. The two
  // loops below fix which ones must be taken.
  for (const char *t : texts) check(t);
  // The road's edges: 19 digits, 2^53, and the plain forms only.
  for (const char *t :
       {"0", "-0", "+.5", "1.", "9007199254740992", "0000000000000000001", "0.000000000000000001"})
    EXPECT_TRUE(check(t)) << t;
  // Leading zeros count as digits: the value 1 is taken when written with 19 digits and refused
  // with 20. 9007199254740993 is refused because it is 2^53 + 1, and exponents and blanks belong
  // to the general conversion.
  for (const char *t : {"00000000000000000001", "0.0000000000000000001", "9007199254740993", "1e5", " 1",
                        "1 ", ".", "-", ""})
    EXPECT_FALSE(check(t)) << t;
  // Random texts over digits, signs, points, exponents and blanks, and
  // random plain decimals up to 21 digits.
  uint64_t x = 0x9E3779B97F4A7C15ull;
  auto next = [&x] { return x ^= x << 13, x ^= x >> 7, x ^= x << 17; };
  // Digits fill 40 of the 46 places and the point two, so many random texts come close to being
  // numbers. The closing NUL is left out by the sizeof - 1 below.
  const char alphabet[] = "0123456789012345678901234567890123456789..+-e ";
  for (int k = 0; k < 300000; ++k) {
    std::string t;
    // Odd rounds build arbitrary texts of 0 to 11 characters, which are often malformed. Even
    // rounds build a sign, up to 11 whole digits and up to 10 decimals.
    if (k % 2) {
      const int n = (int)(next() % 12);
      for (int i = 0; i < n; ++i) t.push_back(alphabet[next() % (sizeof alphabet - 1)]);
    } else {
      if (next() % 3 == 0) t.push_back(next() % 2 ? '-' : '+');
      const int whole = (int)(next() % 12), after = (int)(next() % 11);
      for (int i = 0; i < whole; ++i) t.push_back((char)('0' + next() % 10));
      // A point must precede any decimals; without decimals it is added one time in four, to cover
      // forms such as "12.".
      if (after || next() % 4 == 0) t.push_back('.');
      for (int i = 0; i < after; ++i) t.push_back((char)('0' + next() % 10));
    }
    check(t);
  }
}

// parse_real_n reads its n bytes only, up to a zero byte among them.
TEST(Numbers, RealsOfCountedBytes) {
  struct Row {
    const char *bytes;
    size_t n;
    bool allow_missing, fails;
    // Several rows have further characters after the n bytes, so reading too far would show:
    // "12345" with n = 2 must give 12, and ".ab" with n = 2 is the missing value .a although the
    // whole text is invalid. A trailing blank still fails when it lies within the n bytes.
    double value;
  } rows[] = {
      {"12345", 2, false, false, 12}, {"1.5e3", 3, false, false, 1.5}, {"1.5e3", 5, false, false, 1500},
      {"12\0abc", 6, false, false, 12}, {" 7", 2, false, false, 7}, {"7 ", 2, false, true, 0},
      {".a", 2, true, false, missing_value(1)}, {".ab", 2, true, false, missing_value(1)},
      {"1d2", 3, false, false, 100}, {"", 0, false, true, 0}, {"-", 1, false, true, 0},
  };
  for (const Row &r : rows) {
    double v = 12345;
    EXPECT_EQ(parse_real_n(r.bytes, r.n, &v, r.allow_missing), r.fails) << r.bytes;
    if (!r.fails) {
      EXPECT_EQ(bits(v), bits(r.value)) << r.bytes;
    }
  }
}

// Switches the process to a locale whose decimal point is a comma; when
// none is installed, builds one in a temporary folder.
class CommaLocale {
 public:
  CommaLocale() {
    // A failed setlocale returns null and leaves the locale as it was, so the names can simply be
    // tried in turn.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
      if (setlocale(LC_ALL, name)) return;
    // The steps depend on each other: the folder must exist before localedef writes into it, and
    // LOCPATH must point there before setlocale looks the name up. Any early return leaves the
    // locale unchanged, which active() then reports.
    dir_.emplace();
    if (dir_->path.empty()) return;
    std::string cmd =
        "localedef -i de_DE -f UTF-8 '" + dir_->path + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (system(cmd.c_str()) != 0) return;
    locpath_.emplace("LOCPATH", dir_->path);
    setlocale(LC_ALL, "de_DE.UTF-8");
  }
  // The body of the destructor runs before the members are destroyed, so the process has left the
  // built locale when LOCPATH is put back and the folder removed. It goes to "C", the locale a
  // program starts in, not to one saved earlier.
  ~CommaLocale() { setlocale(LC_ALL, "C"); }
  // Asks the C library for the decimal point in force, which covers an installed locale, a built
  // one and every failure alike.
  bool active() const { return strcmp(localeconv()->decimal_point, ",") == 0; }

 private:
  // Members are destroyed in reverse order of declaration, so this one must stay above locpath_.
  std::optional<ScratchDir> dir_;  // the built locale, removed after LOCPATH is put back
  std::optional<ScopedEnv> locpath_;
};

// A process locale with a decimal comma changes nothing.
TEST(Numbers, RealsIgnoreTheProcessLocale) {
  // Must live until the end of the test, since its destructor switches the locale back.
  CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no decimal-comma locale available";
  check_reals();
  char buf[40];
  EXPECT_STREQ(level_format(buf, 99.5), "99.5");
  double v = 0;
  EXPECT_FALSE(parse_real("2.5", &v, false));
  EXPECT_EQ(v, 2.5);
}

TEST(Numbers, IntegerRangeAndClamping) {
  struct Row {
    const char *text;
    int code;
    int32_t value;
  };
  // Code 1 means no number and 2 a number out of range; both leave v at -1. Fractions are cut
  // toward zero, but the range is judged before the cut, so "2147483647.5" is refused although its
  // whole part would fit.
  const Row rows[] = {
      {"3.7", 0, 3},           {"-3.7", 0, -3},          {"3e10", 2, -1},
      {"-3e10", 2, -1},        {"2147483647", 0, INT32_MAX}, {"-2147483648", 0, INT32_MIN},
      {"2147483647.5", 2, -1}, {"abc", 1, -1},           {".", 1, -1},
      {"1.0x+4", 0, 16},
  };
  for (const Row &r : rows) {
    int32_t v = -1;
    EXPECT_EQ(parse_intrange(r.text, &v), r.code) << r.text;
    EXPECT_EQ(v, r.value) << r.text;
  }
  struct Clamp {
    double x;
    int32_t value;
    bool clamped;
  };
  // dbl_toint judges the range after the cut, unlike parse_intrange: 2147483647.9 becomes
  // INT32_MAX without counting as clamped. Beyond the range it gives the nearer limit and returns
  // true. Missing values and NaN give INT32_MAX, also as clamped.
  const Clamp clamps[] = {
      {3.9, 3, false},           {-3.9, -3, false},
      {2147483647.9, INT32_MAX, false}, {-2147483648.9, INT32_MIN, false},
      {3e9, INT32_MAX, true},    {-3e9, INT32_MIN, true},
      {sys_missing, INT32_MAX, true}, {std::nan(""), INT32_MAX, true},
  };
  for (const Clamp &c : clamps) {
    int32_t v = 0;
    EXPECT_EQ(dbl_toint(c.x, &v), c.clamped) << c.x;
    EXPECT_EQ(v, c.value) << c.x;
  }
}

TEST(Numbers, BinomialCoefficient) {
  struct Row {
    double n, k, want;
  };
  // Arguments close enough to an integer are rounded, so 5.000001 counts as 5, while 2.5 gives
  // ".". A k below 0 or above n, a missing argument and a result beyond the double range, such as
  // 2000 over 1000, give "." as well; the .a in one row does not survive.
  const Row rows[] = {
      {5, 2, 10},
      {5, 2.5, sys_missing},
      {2, 3, sys_missing},
      {2000, 1000, sys_missing},
      {0, 0, 1},
      {5, 0, 1},
      {5, 5, 1},
      {52, 5, 2598960},
      {1001, 2, 500500},
      {5.000001, 2, 10},
      {-1, 0, sys_missing},
      {5, -1, sys_missing},
      {sys_missing, 1, sys_missing},
      {5, missing_value(1), sys_missing},
      {1e300, 1, 1e300},
  };
  for (const Row &r : rows)
    EXPECT_EQ(bits(math_comb(r.n, r.k)), bits(r.want)) << r.n << " " << r.k;
  double big = math_comb(1000, 500);
  EXPECT_FALSE(is_missing(big));
  // Compared by ratio, since a fixed difference means nothing near 10^299. The tolerance leaves
  // room for rounding over many multiplications.
  EXPECT_NEAR(big / 2.702882409454366e299, 1.0, 1e-12);
}

// Around the overflow limit, for n from 1001 to the largest double: the
// rows below it are the products as ever, to the bit, and those above it
// missing, n far beyond r included (there the test once cancelled to
// nothing and let r factors be multiplied, up to 10^11 of them).
TEST(Numbers, BinomialCoefficientAtTheLimit) {
  for (const CombReference &r : comb_reference) {
    const double got = math_comb(r.n, r.k);
    // Both branches compare bits, so a result one unit off in the last place fails here, in
    // contrast to the tolerance in the test above.
    if (r.missing)
      EXPECT_EQ(bits(got), bits(sys_missing)) << r.n << " " << r.k;
    else
      EXPECT_EQ(bits(got), bits(r.value)) << r.n << " " << r.k << " " << got;
  }
}

TEST(Numbers, TransferOfSign) {
  EXPECT_EQ(math_sign(3, -1), -3);
  EXPECT_EQ(math_sign(-3, 1), 3);
  // Negative zero counts as not negative, so the result is 3. Taking the sign bit of the second
  // argument, as copysign does, would give -3.
  EXPECT_EQ(math_sign(-3, -0.0), 3);
  EXPECT_EQ(math_sign(-3, 0), 3);
}

// ---------------------------------------------------------------------------
// Confidence levels

TEST(Levels, ParseAndMessages) {
  struct Row {
    const char *text;
    int rc;
    double value;
    const char *message;
  };
  const char *between = "level() must be between 10 and 99.99 inclusive\n";
  const char *digits = "level() can have at most two digits after the decimal point\n";
  // The messages separate four failures: not a number, outside 10 to 99.99, more than two
  // decimals, and text too long to examine. Blanks on both sides, a plus, leading zeros and a bare
  // final point are accepted. The 33 digits of the last row get the length message, not the range
  // message.
  const Row rows[] = {
      {"95", 0, 95, ""},
      {"+095", 0, 95, ""},
      {"99.99", 0, 99.99, ""},
      {"10", 0, 10, ""},
      {"  95.5  ", 0, 95.5, ""},
      {"90.", 0, 90, ""},
      {"9.5", 198, 0, between},
      {"100", 198, 0, between},
      {"-5", 198, 0, between},
      {"0", 198, 0, between},
      {"95.123", 198, 0, digits},
      {"abc", 198, 0, "abc found where number expected\n"},
      {"95.1.2", 198, 0, "95.1.2 found where number expected\n"},
      {"+-95", 198, 0, "+-95 found where number expected\n"},
      {"123456789012345678901234567890123", 198, 0, "level too long\n"},
  };
  OutputRecorder rec;
  for (const Row &r : rows) {
    rec.clear();
    double v = -1;
    EXPECT_EQ(level_parse(&v, r.text, true), r.rc) << r.text;
    EXPECT_EQ(rec.all(), r.message) << r.text;
    for (const RecordedWrite &w : rec.writes) EXPECT_EQ(w.cls, OUT_ERROR);
    if (r.rc == 0) {
      EXPECT_EQ(v, r.value) << r.text;
    }
    // The quiet run must return the same code and write nothing.
    rec.clear();
    EXPECT_EQ(level_parse(&v, r.text, false), r.rc) << r.text;
    EXPECT_EQ(rec.all(), "") << r.text;
  }
}

TEST(Levels, Format) {
  struct Row {
    double level;
    const char *text;
  };
  // At most two decimals are written, without padding zeros: 95 gives "95" and 99.5 gives "99.5".
  // The last row pins the text for a number of 301 digits, far longer than buf.
  const Row rows[] = {{95, "95"},      {99.5, "99.5"}, {90.25, "90.25"}, {99.99, "99.99"},
                      {10, "10"},      {80.05, "80.05"}, {1e300, "00"}};
  char buf[40];
  for (const Row &r : rows) EXPECT_STREQ(level_format(buf, r.level), r.text) << r.level;
}

// ---------------------------------------------------------------------------
// Display formats

TEST(DisplayFormats, ParseValid) {
  struct Row {
    const char *text;
    int mode;
    FormatSpec want;
  };
  // The mode is a sum: 1 admits numeric formats, 2 string formats and 8 the centred "%~" form, so
  // 3 takes both kinds and 10 centred strings. justify is -1 for left, 1 for right and 0 for
  // centred. kind keeps the letter of the format, while base reduces e, x, H and L to g. A comma
  // in place of the point sets decimal_comma, and a final c sets comma.
  const Row rows[] = {
      {"%9.0g", 3, {1, 9, 0, 'g', 'g', 0, ' ', 0}},
      {"%-12.2fc", 3, {-1, 12, 2, 'f', 'f', 0, 'c', 0}},
      {"%9.2fc", 1, {1, 9, 2, 'f', 'f', 0, 'c', 0}},
      {"%10,3f", 3, {1, 10, 3, 'f', 'f', 0, ' ', 1}},
      {"%10.3e", 3, {1, 10, 3, 'g', 'e', 0, ' ', 0}},
      {"%9.2gc", 3, {1, 9, 2, 'g', 'g', 0, 'c', 0}},
      {"%21x", 3, {1, 21, 0, 'g', 'x', 0, ' ', 0}},
      {"%-21x", 3, {-1, 21, 0, 'g', 'x', 0, ' ', 0}},
      {"%16H", 3, {1, 16, 0, 'g', 'H', 0, ' ', 0}},
      {"%8L", 1, {1, 8, 0, 'g', 'L', 0, ' ', 0}},
      {"%~15s", 10, {0, 15, 0, 's', 's', 0, ' ', 0}},
      {"%244s", 2, {1, 244, 0, 's', 's', 0, ' ', 0}},
      {"%-9s", 3, {-1, 9, 0, 's', 's', 0, ' ', 0}},
      {"%09.2f", 3, {1, 9, 2, 'f', 'f', 0, ' ', 0}},
      {"%1.0f", 3, {1, 1, 0, 'f', 'f', 0, ' ', 0}},
  };
  for (const Row &r : rows) {
    FormatSpec f;
    // ASSERT, because the fields of f may hold nothing meaningful after a failed parse.
    ASSERT_FALSE(dfmt_parse(r.text, r.mode, &f)) << r.text;
    EXPECT_EQ(f.justify, r.want.justify) << r.text;
    EXPECT_EQ(f.width, r.want.width) << r.text;
    EXPECT_EQ(f.decimals, r.want.decimals) << r.text;
    EXPECT_EQ(f.base, r.want.base) << r.text;
    EXPECT_EQ(f.kind, r.want.kind) << r.text;
    EXPECT_EQ(f.date_kind, r.want.date_kind) << r.text;
    EXPECT_EQ(f.comma, r.want.comma) << r.text;
    EXPECT_EQ(f.decimal_comma, r.want.decimal_comma) << r.text;
  }
  // A null result pointer asks for the check alone.
  EXPECT_FALSE(dfmt_parse("%9.0g", 3, nullptr));
}

TEST(DisplayFormats, ParseInvalid) {
  struct Row {
    const char *text;
    int mode;
  };
  // Must be declared before rows and outlive it, as the table keeps only a pointer to its
  // characters.
  std::string long_fmt = "%" + std::string(47, '9') + "s";
  // The decimals must be fewer than the width, so "%9.9f" fails, and a string may be at most 244
  // wide. The x, H and L forms take only particular widths. One leading zero is tolerated in the
  // valid table, but "%0009.2f" is not. Several rows are sound formats refused by their mode:
  // "%9s" under 1, "%9.2f" under 2 and "%~15s" under 3.
  const Row rows[] = {
      {"%0.0g", 3},  {"%245s", 3},  {"%9.9f", 3},  {"%9.f", 3},    {"%~9.2f", 3},
      {"%~9.2f", 10}, {"%20x", 3},  {"%16x", 3},   {"%12H", 3},    {"%-7L", 3},
      {"%9.2ec", 3}, {"%9.2fcc", 3}, {"9.2f", 3},  {"%", 3},       {"%s", 3},
      {"%-s", 3},    {"%9.2", 3},   {"%9.2fx", 3}, {"%~15s", 3},   {"%9s", 1},
      {"%9.2f", 2},  {"%21x", 2},   {"%0009.2f", 3}, {"%9.1000f", 3}, {"", 3},
      {long_fmt.c_str(), 3},
  };
  for (const Row &r : rows) EXPECT_TRUE(dfmt_parse(r.text, r.mode, nullptr)) << r.text << " mode " << r.mode;
  EXPECT_TRUE(dfmt_parse(nullptr, 3, nullptr));
}

TEST(DisplayFormats, Width) {
  EXPECT_EQ(dfmt_width("%9.2f"), 9);
  // Centred strings are accepted here, unlike under mode 3. -1 stands for a format that does not
  // parse.
  EXPECT_EQ(dfmt_width("%~15s"), 15);
  EXPECT_EQ(dfmt_width("%21x"), 21);
  EXPECT_EQ(dfmt_width("%s"), -1);
  EXPECT_EQ(dfmt_width("%9.9f"), -1);
}

TEST(DisplayFormats, Canonical) {
  struct Row {
    const char *src, *want;
  };
  // The final c is dropped, a decimal comma becomes a point, and left justification goes as well,
  // except in the "%-9,2f" row, which keeps its minus. Text that does not parse, and the centred
  // form, become "%9.0g".
  const Row rows[] = {
      {"%-9.2fc", "%9.2f"}, {"%9,2f", "%9.2f"},   {"%-20s", "%20s"},  {"%9.2fc", "%9.2f"},
      {"%9.0g", "%9.0g"},   {"%-21x", "%21x"},    {"%-16H", "%16H"},  {"%-8L", "%8L"},
      {"%-8H", "%8H"},      {"%21x", "%21x"},     {"bad", "%9.0g"},   {"%-9,2f", "%-9.2f"},
      {"%~15s", "%9.0g"},   {"%-10.3e", "%10.3e"}, {"%12s", "%12s"},
  };
  char dst[DFMT_SIZE];
  for (const Row &r : rows) {
    dfmt_canonical(dst, r.src);
    EXPECT_STREQ(dst, r.want) << r.src;
    // Whatever the source was, the result must itself be a valid format.
    EXPECT_FALSE(dfmt_parse(dst, 3, nullptr)) << r.src;
  }
  char inplace[DFMT_SIZE] = "%-12.2fc";
  // Source and destination may be the same buffer.
  dfmt_canonical(inplace, inplace);
  EXPECT_STREQ(inplace, "%12.2f");
}

TEST(DisplayFormats, OldForms) {
  struct Row {
    const char *src, *want;
  };
  // "%tc" and "%tC" become a plain number format and "%td" becomes "%d", losing any detail after
  // it. h, m, q, w and y stay, while "%tg" and a bare "%t" become "%10.0g". With a justification
  // sign the format is left as it is, even for "%-tc".
  const Row rows[] = {
      {"%tc", "%15.0g"}, {"%tC", "%15.0g"},     {"%td", "%d"},     {"%tdD_m_Y", "%d"},
      {"%d", "%d"},      {"%th", "%th"},        {"%tm", "%tm"},    {"%tq", "%tq"},
      {"%tw", "%tw"},    {"%ty", "%ty"},        {"%tg", "%10.0g"}, {"%t", "%10.0g"},
      {"%9.2f", "%9.2f"}, {"%-tc", "%-tc"},     {"%~td", "%~td"},
  };
  char dst[DFMT_SIZE];
  for (const Row &r : rows) {
    dfmt_to_old(dst, r.src);
    EXPECT_STREQ(dst, r.want) << r.src;
  }
}

TEST(DisplayFormats, Merge) {
  struct Row {
    const char *fmt, *data, *want;
  };
  // The width comes from the first format, the letter, decimals and final c from the second:
  // "%12.0g" with "%9.2fc" gives "%12.2fc". The first is returned unchanged if the decimals do not
  // fit, as 10 decimals in a width of 8, if the second is an e or string format, or if either one
  // is invalid.
  const Row rows[] = {
      {"%12.0g", "%9.2f", "%12.2f"},
      {"%12.0g", "%9.2fc", "%12.2fc"},
      {"%-12.0g", "%9.3g", "%12.3g"},
      {"%8.0g", "%12.10f", "%8.0g"},
      {"%12s", "%9.2f", "%12.2f"},
      {"%12.0g", "%10.3e", "%12.0g"},
      {"%12.0g", "%9s", "%12.0g"},
      {"bad", "%9.2f", "bad"},
      {"%12.0g", "bad", "%12.0g"},
  };
  char out[DFMT_SIZE];
  for (const Row &r : rows) EXPECT_STREQ(dfmt_merge(r.fmt, r.data, out), r.want) << r.fmt << " " << r.data;
}

// Dates wider than the base become the kind's format at the base width (at
// least 9); everything else merges as dfmt_merge does.
TEST(DisplayFormats, MergeDate) {
  struct Row {
    const char *fmt, *data, *want;
  };
  // With a base of "%8.0g" the width 8 is raised to 9, so "%td" becomes "%td09". The same "%td"
  // fits a base of 9 and stays, whereas "%tc" is wider than 9 and is cut to "%tc09". "%tm" fits in
  // 12.
  const Row rows[] = {
      {"%9.0g", "%9.2f", "%9.2f"}, {"%9.0g", "%td", "%td"},     {"%8.0g", "%td", "%td09"},
      {"%9.0g", "%tc", "%tc09"},   {"%12.0g", "%tm", "%tm"},    {"%9.0g", "bad", "%9.0g"},
  };
  char out[DFMT_SIZE];
  for (const Row &r : rows)
    EXPECT_STREQ(dfmt_merge_date(r.fmt, r.data, out), r.want) << r.fmt << " " << r.data;
}

TEST(DisplayFormats, RightJustify) {
  char buf[80] = "ab";
  // Blanks go in front until the text has the given width: "ab" at 5 gets three. Longer text is
  // never cut, and a width of 0 changes nothing.
  txt_rjust(buf, 5);
  EXPECT_STREQ(buf, "   ab");
  strcpy(buf, "abcdef");
  txt_rjust(buf, 3);
  EXPECT_STREQ(buf, "abcdef");
  txt_rjust(buf, 0);
  EXPECT_STREQ(buf, "abcdef");
  // A width past the 80-byte buffer is held to 79 columns.
  strcpy(buf, "x");
  // 79 columns and the closing NUL fill the 80 bytes exactly, so the x ends up at index 78.
  txt_rjust(buf, 200);
  EXPECT_EQ(strlen(buf), 79u);
  EXPECT_EQ(buf[78], 'x');
}

}  // namespace
