// Display formats: every layout against hand-checked texts, value labels in
// the number field, the integer and byte-count helpers, and the guarantee
// that formatting allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "engine/core/cells.h"
#include "engine/core/valuelabels.h"
#include "engine/expr/datefmt.h"
#include "engine/expr/fmtwidth.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"
#include "support/recorder.h"

// Counting allocator: operator new counts while counting is on.
static std::atomic<bool> g_count_allocs{false};
// Atomic because a replaced operator new serves the whole program, whichever thread calls it.
static std::atomic<long> g_allocs{0};
// Out of line, so that the compiler does not pair an inlined new with free.
[[gnu::noinline]] static void *counted_alloc(std::size_t n) {
  // Counts only while the flag is up, so the test framework's own allocations stay out. malloc(0)
  // may return null, which operator new would take for a failure, so at least one byte is asked
  // for.
  if (g_count_allocs.load(std::memory_order_relaxed)) ++g_allocs;
  return std::malloc(n ? n : 1);
}
// Pairs with the malloc in counted_alloc.
[[gnu::noinline]] static void counted_free(void *p) { std::free(p); }
// The throwing form must not return null; the nothrow forms below pass the null on to their
// caller.
void *operator new(std::size_t n) {
  if (void *p = counted_alloc(n)) return p;
  throw std::bad_alloc();
}
// Goes through the single-object form, so an array is counted once and a failure throws there.
void *operator new[](std::size_t n) { return ::operator new(n); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept { return counted_alloc(n); }
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept { return counted_alloc(n); }
// All the usual delete forms are replaced along with new: a block from malloc has to end in free,
// whichever form the compiler picks.
void operator delete(void *p) noexcept { counted_free(p); }
void operator delete[](void *p) noexcept { counted_free(p); }
void operator delete(void *p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void *p, std::size_t) noexcept { counted_free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { counted_free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { counted_free(p); }

namespace {

// A missing-value pattern with any code byte and low bits, canonical or not.
double missing(unsigned code, uint64_t low = 0) {
  // Code 1 gives .a and 26 gives .z. Setting low bits makes a pattern that is not canonical:
  // missing(2, 1) prints as ".b_".
  return std::bit_cast<double>(MISSING_BITS | (uint64_t{code} << MISSING_CODE_SHIFT) | low);
}
const double kDot = sys_missing;

// Resets the decimal-point setting after a test that changes it.
struct DpGuard {
  // Sets the decimal point for the rest of the scope. It resets to 0, not to the earlier value, so
  // guards do not nest.
  explicit DpGuard(unsigned char v) { dp = v; }
  ~DpGuard() { dp = 0; }
};

// A value-label set payload built from (code, text) pairs given in any
// order; texts are stored in the order given, codes sorted.
struct LabelSet {
  std::vector<int32_t> words;  // keeps the payload 4-byte aligned
  // The payload is the count, the size of the text area, the offsets, the codes, then the texts.
  // {3, "three"}, {1, "one"} give a text area of 10 bytes, codes 1 and 3, offsets 6 and 0, and 2 +
  // 4 + 3 = 9 words.
  explicit LabelSet(std::vector<std::pair<int32_t, std::string>> entries) {
    std::string area;
    std::vector<std::pair<int32_t, int32_t>> code_off;
    for (auto &[code, text] : entries) {
      code_off.push_back({code, (int32_t)area.size()});
      area += text;
      area += '\0';
    }
    // Pairs sort by code, and each offset moves with its code while the texts stay where they are.
    // The lookup counts on ascending codes.
    std::sort(code_off.begin(), code_off.end());
    size_t n = code_off.size();
    // The text area is rounded up to whole words, and the spare bytes are zero.
    words.assign(2 + 2 * n + (area.size() + 3) / 4, 0);
    words[0] = (int32_t)n;
    words[1] = (int32_t)area.size();
    for (size_t i = 0; i < n; ++i) {
      words[2 + i] = code_off[i].second;
      words[2 + n + i] = code_off[i].first;
    }
    memcpy(&words[2 + 2 * n], area.data(), area.size());
  }
  // The result points into words, so it is good only while this LabelSet lives.
  const ValueLabelSet *set() const { return reinterpret_cast<const ValueLabelSet *>(words.data()); }
};
constexpr int32_t kLongDot = CELL_LONG_MISSING;  // "." as a label code; .a is one more

struct Case {
  const char *format;
  double x;
  const char *expected;
};

void expect_cases(const std::vector<Case> &cases) {
  for (const Case &c : cases)
    EXPECT_STREQ(numfmt_number(c.format, c.x), c.expected) << c.format << " of " << c.x;
}

// With zero decimals the layout shows as many digits as fit. Width 9 has room for seven whole
// digits, so 1234567 is written out and 12345678 turns scientific. Negative zero loses its sign,
// and 0.99999999 rounds to 1.
TEST(NumfmtGeneral, ZeroDecimalsFillTheWidth) {
  expect_cases({
      {"%9.0g", 0.5, "       .5"},
      {"%9.0g", 0.00001234, " .0000123"},
      {"%9.0g", 0.000001234, " 1.23e-06"},
      {"%9.0g", 12345678, " 1.23e+07"},
      {"%9.0g", 9999999.7, " 1.00e+07"},
      {"%9.0g", -0.0, "        0"},
      {"%9.0g", 0, "        0"},
      {"%9.0g", 1, "        1"},
      {"%9.0g", 1234567, "  1234567"},
      {"%9.0g", -1234567, " -1234567"},
      {"%9.0g", -0.5, "      -.5"},
      {"%9.0g", 123.456, "  123.456"},
      {"%9.0g", 3.14159265, " 3.141593"},
      {"%9.0g", 0.99999999, "        1"},
      {"%9.0g", 1e-10, " 1.00e-10"},
      {"%9.0g", 1e100, " 1.0e+100"},
      {"%9.0g", -1e-100, "-1.0e-100"},
      {"%10.0g", 123456789, " 1.235e+08"},
      {"%12.0g", 2147483647, "  2147483647"},
      {"%8.0g", 100, "     100"},
      {"%-9.0g", 0.5, ".5       "},
      {"%-9.0g", -0.5, "-.5      "},
      {"%-9.0g", 12345678, "1.23e+07 "},
  });
}

// A wide field shows more whole digits than the 19 held: the digits past
// them are zeros and there is no fraction.
TEST(NumfmtGeneral, MoreWholeDigitsThanHeld) {
  // The third value has 24 whole digits: the 19 held, 1234567890123456858, are followed by five
  // zeros.
  expect_cases({
      {"%26.0g", 1e22, "   10000000000000000000000"},
      {"%-26.0g", 1.5e21, "1500000000000000000000    "},
      {"%26.0g", -123456789012345678901234.0, " -123456789012345685800000"},
      {"%25.0g", 99999999999999991611392.0, "  99999999999999991610000"},
  });
}

// 1,234,567 is nine characters long and would leave no column free in width 9, so the commas are
// dropped there; width 11 has room for them.
TEST(NumfmtGeneral, SeparatorsOnlyWhenTheyFit) {
  expect_cases({
      {"%11.0gc", 1234567, "  1,234,567"},
      {"%9.0gc", 1234567, "  1234567"},
      {"%9.0gc", 12345, "   12,345"},
      {"%9.0gc", -12345, "  -12,345"},
      {"%9.0gc", 123, "      123"},
  });
}

// Here the decimals count significant digits, but whole digits are not rounded away: 123.456 with
// two still gives 123. A number too long or too small for the field turns scientific.
TEST(NumfmtGeneral, SignificantDigits) {
  expect_cases({
      {"%9.2g", 123.456, "      123"},
      {"%9.3g", 0.0012345, "   .00123"},
      {"%9.3g", 1.5e-8, " 1.50e-08"},
      {"%9.4g", 123456789, " 1.23e+08"},
      {"%11.4g", 12.3456, "      12.35"},
      {"%-11.4g", 12.3456, "12.35      "},
  });
}

// 123.46 does not fit in four columns, so the field grows to six. 123456.78 in six columns turns
// scientific instead, and comes out eight wide.
TEST(NumfmtFixed, WidensOrTurnsScientific) {
  expect_cases({
      {"%4.2f", 123.456, "123.46"},
      {"%6.2f", 123456.78, " 1.2e+05"},
      {"%9.2f", 3.14159, "     3.14"},
      {"%-9.2f", 3.14159, "3.14     "},
      {"%09.2f", 3.14159, "000003.14"},
      {"%9.2f", -3.14159, "    -3.14"},
      {"%9.2f", -0.0, "     0.00"},
      {"%9.2fc", 1234567.891, " 1.23e+06"},
      {"%12.2fc", 1234567.891, "1,234,567.89"},
      {"%-12.2fc", 1234.5, "1,234.50    "},
  });
}

// 22 blanks and "1.50" make the 26 of the fixed field; 27 blanks and "1.5" make the 30 of the
// general one.
TEST(NumfmtFixed, FieldsStopAt26ButGeneralKeepsTheRequestedWidth) {
  EXPECT_EQ(strlen(numfmt_number("%30.2f", 1.5)), 26u);
  EXPECT_STREQ(numfmt_number("%30.2f", 1.5), "                      1.50");
  EXPECT_EQ(strlen(numfmt_number("%30.0g", 1.5)), 30u);
  EXPECT_EQ(std::string(numfmt_number("%30.0g", 1.5)), std::string(27, ' ') + "1.5");
  EXPECT_EQ(std::string(numfmt_number("%-30.0g", 1.5)), "1.5" + std::string(27, ' '));
  // Significant-digit and scientific layouts keep the whole width too.
  EXPECT_EQ(std::string(numfmt_number("%30.3g", 1.5)), std::string(27, ' ') + "1.5");
  EXPECT_EQ(std::string(numfmt_number("%30.3g", 1e-20)), std::string(22, ' ') + "1.00e-20");
  EXPECT_EQ(std::string(numfmt_number("%-30.3g", 1.5)), "1.5" + std::string(27, ' '));
  // A fixed field that turns scientific stays at 26 as well.
  EXPECT_EQ(strlen(numfmt_number("%30.2f", 1e40)), 26u);
  // More integer digits than the 19 significant ones are zeros.
  EXPECT_EQ(std::string(numfmt_number("%26.0g", 1e21)), "    1" + std::string(21, '0'));
}

// The number after the point is the count of decimals, so 1.2345678e+04 rounds to 1.23 or 1.235.
// The blank in front is the sign's column, which the negative number uses.
TEST(NumfmtSci, DecimalsAndJustification) {
  expect_cases({
      {"%9.2e", 12345.678, " 1.23e+04"},
      {"%10.3e", 12345.678, " 1.235e+04"},
      {"%-10.3e", -12345.678, "-1.235e+04"},
      {"%-12.3e", 12345.678, "1.235e+04   "},
  });
}

// A comma in the format itself swaps the marks for that format alone, whatever the setting.
TEST(NumfmtDecimalComma, SwapsPointAndSeparator) {
  expect_cases({
      {"%10,2fc", 1234.5, "  1.234,50"},
      {"%10,2f", 1234.5, "   1234,50"},
      {"%-10,2f", 1234.5, "1234,50   "},
  });
  // Created after the first group, so that group ran under the period setting. The point of a
  // missing value such as .a is not a decimal mark and stays a period.
  DpGuard comma(1);
  expect_cases({
      {"%9.2fc", 1234.5, " 1.234,50"},
      {"%9.0g", 0.5, "       ,5"},
      {"%11.0gc", 1234567, "  1.234.567"},
      {"%9.0g", missing(1), "       .a"},
  });
  char buf[16];
  EXPECT_STREQ(numfmt_uint_commas(buf, 1234567, 9), "1.234.567");
  // The period form ignores the setting, and leaves it as it was.
  char num[OUT_MSGBUF_SIZE];
  // The period form still follows a comma written in the format, as the last check here shows.
  EXPECT_STREQ(numfmt_number_period(num, "%9.2fc", 1234.5), " 1,234.50");
  EXPECT_EQ(dp, 1);
  EXPECT_STREQ(numfmt_number_period(num, "%10,2f", 1234.5), "   1234,50");
}

// The text is justified as the format says. Low bits in the pattern, or a code above 26, add an
// underscore, and codes above 26 all show as .z_. A width of 300 is not valid, so the default
// field of 9 is used.
TEST(NumfmtMissing, TextsInAStringFieldOfTheFormatWidth) {
  expect_cases({
      {"%9.0g", missing(1), "       .a"},
      {"%-9.0g", missing(1), ".a       "},
      {"%9.0g", kDot, "        ."},
      {"%9.2f", kDot, "        ."},
      {"%12.0g", missing(26), "          .z"},
      {"%9.0g", missing(2, 1), "      .b_"},
      {"%9.0g", missing(27), "      .z_"},
      {"%9.0g", missing(255), "      .z_"},
      // An invalid format gives the default field.
      {"%300.0g", missing(1), "       .a"},
  });
}

// NaN and both infinities are shown as the plain missing value, without a sign or a code.
TEST(NumfmtMissing, NonFiniteValuesShowAsDot) {
  expect_cases({
      {"%9.0g", std::numeric_limits<double>::quiet_NaN(), "        ."},
      {"%9.0g", -std::numeric_limits<double>::infinity(), "        ."},
      {"%9.0g", std::numeric_limits<double>::infinity(), "        ."},
      {"%9.2f", -std::numeric_limits<double>::infinity(), "        ."},
  });
}

// The x layout gives the mantissa and the power of two in hex: -2.5 is -1.25 times 2, so -1.4 and
// X+001. H lists the bytes from the highest, L from the lowest. The width-8 forms go through a
// float, so -1e300, beyond its range, shows as ff800000, minus infinity.
TEST(NumfmtRaw, HexRealAndBytes) {
  expect_cases({
      {"%21x", 1.0, "+1.0000000000000X+000"},
      {"%21x", -2.5, "-1.4000000000000X+001"},
      {"%21x", 0.0, "+0.0000000000000X-3ff"},
      {"%21x", -0.0, "+0.0000000000000X-3ff"},
      {"%21x", kDot, "+1.0000000000000X+3ff"},
      {"%16H", 1.0, "3ff0000000000000"},
      {"%16L", 1.0, "000000000000f03f"},
      {"%16H", kDot, "7fe0000000000000"},
      {"%8H", 1.0, "3f800000"},
      {"%8L", 1.0, "0000803f"},
      {"%8H", kDot, "7f800000"},
      {"%8H", -1e300, "ff800000"},
  });
}

// Date formats render through the date renderer; a format that does not
// parse shows the number in the general layout, and a missing value shows
// as the missing text in the format's width.
TEST(NumfmtDates, RenderThroughTheDateFormat) {
  // Day 0 is 01jan1960. The clock format counts milliseconds, so 1234.5 is barely a second past
  // midnight and shows as 00:00.
  expect_cases({
      {"%td", 0, "01jan1960"},
      {"%-tcHH:MM", 1234.5, "00:00"},
      {"%td", kDot, "        ."},
  });
  char buf[512];
  // A mark in the shared message buffer: the calls that write to the caller's buffer must leave it
  // alone. "%tgDD" does not parse, so its value comes out as a plain number.
  strcpy(out_msg_buffer, "keep");
  EXPECT_STREQ(tfmt_format_value(buf, "%td", 17532), "01jan2008");
  EXPECT_STREQ(tfmt_format_value(buf, "%tgDD", 17532), "    17532");
  EXPECT_STREQ(out_msg_buffer, "keep");
}

// The forms with a destination write there and keep the shared buffer as it was. With a size, the
// text is cut to one byte less, so four bytes get three of the blanks in front of ".5".
TEST(NumfmtBuffer, ToDestinationKeepsTheMessageBuffer) {
  char buf[512];
  strcpy(out_msg_buffer, "keep");
  EXPECT_STREQ(numfmt_number_to(buf, "%9.0g", 0.5), "       .5");
  EXPECT_STREQ(out_msg_buffer, "keep");
  char small[4];
  EXPECT_STREQ(numfmt_number_to_n(small, sizeof small, "%9.0g", 0.5), "   ");
  EXPECT_STREQ(out_msg_buffer, "keep");
  // The destination may be the message buffer itself; "     1.00" cut for five bytes leaves four
  // blanks.
  EXPECT_STREQ(numfmt_number_to_n(out_msg_buffer, 5, "%9.2f", 1), "    ");
}

TEST(NumfmtBuffer, CallersTextIsNeverChanged) {
  // The format lives in read-only storage; a write into it would crash.
  static const char fmt[] = "%-12.2fc";
  numfmt_number(fmt, 1234.5);
  EXPECT_STREQ(fmt, "%-12.2fc");
}

// These widths go far beyond what a checked format can hold, and are given to the formatter
// directly. The text must stop at NUMFMT_MAX_WIDTH however large the width is.
TEST(NumfmtBuffer, UncheckedWideFormatsStayInTheBuffer) {
  for (const char *f : {"%99999.0g", "%600.3g", "%-600.0g", "%600.2e", "%600.2fc", "%600,2f"}) {
    for (double x : {1.0, -1e300, 1e-300, 123456789.0}) {
      size_t len = strlen(numfmt_number(f, x));
      EXPECT_LE(len, (size_t)NUMFMT_MAX_WIDTH) << f << " of " << x;
    }
  }
}

TEST(NumfmtLabels, LabelTextReplacesTheNumber) {
  std::string longest(300, 'L');
  // The codes are given out of order on purpose, and "." has a label although it is never used:
  // the plain missing value goes on showing as a dot.
  LabelSet labels({{3, "Agreement level"}, {1, "Yes"}, {kLongDot + 2, "refused"},
                   {kLongDot, "never shown"}, {7, longest}});
  const ValueLabelSet *set = labels.set();
  EXPECT_STREQ(numfmt_number_labeled("%9.0g", 1, set), "      Yes");
  EXPECT_STREQ(numfmt_number_labeled("%-9.0g", 1, set), "Yes      ");
  // A right-justified label is cut to the field, so 9 columns leave "Agreement". A left-justified
  // one runs past the field, up to 244 characters.
  EXPECT_STREQ(numfmt_number_labeled("%9.0g", 3, set), "Agreement");
  EXPECT_STREQ(numfmt_number_labeled("%12.0g", 3, set), "Agreement le");
  EXPECT_STREQ(numfmt_number_labeled("%-9.0g", 3, set), "Agreement level");
  EXPECT_EQ(std::string(numfmt_number_labeled("%-9.0g", 7, set)), std::string(244, 'L'));
  EXPECT_STREQ(numfmt_number_labeled("%9.0g", missing(2), set), "  refused");
  EXPECT_STREQ(numfmt_number_labeled("%9.0g", kDot, set), "        .");
  EXPECT_STREQ(numfmt_number_labeled("%9.0g", missing(1), set), "       .a");
  EXPECT_STREQ(numfmt_number_labeled("%9.0g", 2, set), "        2");
  // Labels belong to whole codes, so 1.5 shows as a number and is not rounded to a labelled code.
  EXPECT_STREQ(numfmt_number_labeled("%9.0g", 1.5, set), "      1.5");
  EXPECT_STREQ(numfmt_number_labeled("%9.0g", 1, nullptr), "        1");

  char buf[512];
  strcpy(out_msg_buffer, "keep");
  EXPECT_STREQ(numfmt_number_labeled_to(buf, "%9.0g", 1, set), "      Yes");
  EXPECT_STREQ(out_msg_buffer, "keep");
  // The longest label is measured at its full 300 characters, not at the 244 that are shown.
  EXPECT_EQ(vlab_maxlen(set), 300);
  EXPECT_EQ(vlab_maxlen(nullptr), 0);
}

// A found code gives its index among the sorted codes. A missing one gives -(position) - 1, with
// position being where it would go: 2 falls between 1 and 3, at position 1, so -2. A null set acts
// as an empty one.
TEST(ValueLabels, LookupGivesIndexOrInsertionComplement) {
  LabelSet labels({{3, "three"}, {1, "one"}});
  const ValueLabelSet *set = labels.set();
  char text[8];
  EXPECT_EQ(vlab_lookup(set, 3, text, sizeof text), 1);
  EXPECT_STREQ(text, "three");
  // A size of 3 leaves room for "on" and the closing zero; the index returned is not affected.
  EXPECT_EQ(vlab_lookup(set, 1, text, 3), 0);
  EXPECT_STREQ(text, "on");
  EXPECT_EQ(vlab_lookup(set, 2, text, sizeof text), -2);
  EXPECT_EQ(vlab_lookup(set, 5, text, sizeof text), -3);
  EXPECT_EQ(vlab_lookup(set, 0, nullptr, 0), -1);
  EXPECT_EQ(vlab_lookup(nullptr, 1, text, sizeof text), -1);
  // No set has been stored under this name, and the answer is a null pointer.
  EXPECT_EQ(vlab_find("anything"), nullptr);
}

// A label's code must be a whole number up to 2147483620, or one of .a to .z. Fractions, the plain
// dot, -2147483648 and a missing code of 27 are refused with 198.
TEST(ValueLabels, CheckValue) {
  for (double ok : {-5.0, 0.0, 2147483620.0, -2147483647.0, missing(1), missing(26)})
    EXPECT_EQ(vlab_checkvalue(ok, false), 0) << ok;
  for (double bad : {2.5, 2147483621.0, -2147483648.0, kDot, missing(27)})
    EXPECT_EQ(vlab_checkvalue(bad, false), 198) << bad;
  OutputRecorder rec;
  // The second argument asks for the message as well; the quiet calls above return the same code.
  EXPECT_EQ(vlab_checkvalue(2.5, true), 198);
  EXPECT_EQ(rec.all(), "may not label 2.5\n");
  // The class is shared with later tests, so it goes back to text after the error message.
  out_class = OUT_TEXT;
}

// Mode 0 keeps the format's own justification, 1 forces right and -1 forces left. A format that is
// not accepted, or a date format, gives the default "%9s": "%9.9f" and "%245s" both end there.
TEST(NumfmtStrfmt, StringFieldAsWideAsTheFormat) {
  struct {
    const char *format;
    int mode;
    const char *expected;
  } cases[] = {
      {"%-10.2f", 0, "%-10s"}, {"%-10.2f", 1, "%10s"},  {"%10.2f", -1, "%-10s"},
      {"%10.2f", 0, "%10s"},   {"%12.0gc", 0, "%12s"},  {"%21x", 0, "%21s"},
      {"%-16H", 0, "%-16s"},   {"%8L", 0, "%8s"},       {"%~15s", 0, "%15s"},
      {"%-20s", 0, "%-20s"},   {"%244s", 0, "%244s"},   {"%0.0g", 0, "%9s"},
      {"%245s", 0, "%9s"},     {"%9.9f", 0, "%9s"},     {"%9.f", 0, "%9s"},
      {"%~9.2f", 0, "%9s"},    {"%20x", 0, "%9s"},      {"%9.2ec", 0, "%9s"},
      {"%9.2gcx", 0, "%9s"},   {"9.2f", 0, "%9s"},      {"%td", 0, "%9s"},
  };
  // Room for the longest result, a minus and three digits, as in "%-244s", with its closing zero.
  char out[8];
  for (auto &c : cases)
    EXPECT_STREQ(numfmt_strfmt(c.format, out, c.mode), c.expected) << c.format << " " << c.mode;
}

// A field is only ever made wider, so 10 leaves "%12.0g" alone, and 300 stops at 244. A format
// that is rewritten loses its minus or leading zero; string, date and hex formats are not touched.
TEST(NumfmtWiden, RewritesNumericFormatsOnly) {
  struct {
    const char *before;
    int n;
    const char *after;
  } cases[] = {
      {"%9.0g", 12, "%12.0g"},  {"%-9.2fc", 15, "%15.2fc"}, {"%9,2f", 12, "%12,2f"},
      {"%09.2f", 10, "%10.2f"}, {"%12.0g", 10, "%12.0g"},   {"%30.0g", 29, "%30.0g"},
      {"%9.3e", 11, "%11.3e"},  {"%9s", 20, "%9s"},         {"%td", 20, "%td"},
      {"%21x", 30, "%21x"},     {"%9.0g", 300, "%244.0g"},
  };
  for (auto &c : cases) {
    // The format is rewritten in place, so each case works on a copy in a full-size slot, with
    // room for a longer width.
    char slot[VAR_FORMAT_SIZE] = {};
    strcpy(slot, c.before);
    numfmt_widen(slot, c.n);
    EXPECT_STREQ(slot, c.after) << c.before << " to " << c.n;
  }
}

// Both variables name the label set yesno, but none is stored, so there is no label length to
// widen to.
TEST(NumfmtWiden, LabelledVariablesWithoutAStoredSetStay) {
  unsigned char types[2] = {255, 20};
  char formats[2][VAR_FORMAT_SIZE] = {"%9.0g", "%20s"};
  char names[2][VAR_NAME_SIZE] = {"yesno", "yesno"};
  // The table is swapped for one that points at local arrays, so the old one has to be put back
  // before they go out of scope.
  VariableTable saved = var_table;
  var_table = {2, types, formats, names};
  numfmt_widen_for_labels(0, 5);
  EXPECT_STREQ(formats[0], "%9.0g");
  EXPECT_STREQ(formats[1], "%20s");
  var_table = saved;
}

// Commas are used only if the result fits: 1,234,567 needs nine columns, so at width 8 the bare
// digits come back without padding. Blanks around the input are dropped before it is justified
// again.
TEST(NumfmtIntegers, CommasMemorySizeAndJustification) {
  char buf[32];
  EXPECT_STREQ(numfmt_uint_commas(buf, 1234567, 9), "1,234,567");
  EXPECT_STREQ(numfmt_uint_commas(buf, 4294967295u, 13), "4,294,967,295");
  EXPECT_STREQ(numfmt_uint_commas(buf, 123, 5), "  123");
  EXPECT_STREQ(numfmt_uint_commas(buf, 0, 3), "  0");
  EXPECT_STREQ(numfmt_uint_commas(buf, 1234567, 8), "1234567");
  strcpy(buf, "-1234");
  EXPECT_STREQ(numfmt_commas(buf, 8), "  -1,234");
  strcpy(buf, " 12345 ");
  EXPECT_STREQ(numfmt_commas(buf, 10), "    12,345");
  strcpy(buf, "");
  EXPECT_STREQ(numfmt_commas(buf, 5), "");
  // The sign is passed apart from the digits and counts towards the width. Text that is already
  // too long comes back whole.
  EXPECT_STREQ(numfmt_right_justify(buf, "42", true, 5), "  -42");
  EXPECT_STREQ(numfmt_right_justify(buf, "12345", false, 3), "12345");

  // Whole megabytes are shown in M and other sizes in k, rounded down: 1536 gives 1k, and
  // 4293918720 is exactly 4095 times 1048576. Zero counts as whole megabytes.
  EXPECT_STREQ(numfmt_mem_size(buf, 2097152), "2M");
  EXPECT_STREQ(numfmt_mem_size(buf, 1536), "1k");
  EXPECT_STREQ(numfmt_mem_size(buf, 0), "0M");
  EXPECT_STREQ(numfmt_mem_size(buf, 4294967295u), "4194303k");
  EXPECT_STREQ(numfmt_mem_size(buf, 4293918720u), "4095M");
}

TEST(NumfmtPerformance, FormattingAllocatesNothing) {
  LabelSet labels({{1, "Yes"}});
  const char *formats[] = {"%9.0g", "%11.0gc", "%9.2f", "%12.2fc", "%10.3e", "%9.3g",
                           "%21x",  "%16H",    "%8L",   "%td",     "%30.0g", "%10,2f"};
  double values[] = {0.5, 1234567, -1e-7, 1e300, kDot, missing(3), 1};
  char buf[512];
  // Counting starts after the label set is built and stops before the check, since both may
  // allocate.
  g_allocs = 0;
  g_count_allocs = true;
  for (const char *f : formats)
    for (double x : values) {
      numfmt_number(f, x);
      numfmt_number_to(buf, f, x);
      numfmt_number_labeled(f, x, labels.set());
    }
  g_count_allocs = false;
  EXPECT_EQ(g_allocs.load(), 0);
}

// Pseudo-random bit patterns for the tables of values below.
struct XorShift {
  // The state must not start at 0, because the shifts and exclusive-ors would then give 0 for
  // ever. The seeds are fixed, so a failing value turns up again in the next run.
  uint64_t s;
  uint64_t operator()() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
};

}  // namespace

// The 19 significant digits every layout starts from equal the correctly
// rounded conversion of the standard library (ties to even), over random
// bit patterns, whole numbers, values near powers of ten and the bounds of
// the exact integer route; "%26.18e" shows all 19.
TEST(NumfmtDigits, NineteenDigitsEqualTheLibraryConversion) {
  std::vector<double> xs = {1e-8, std::nextafter(1e-8, 0.0), 9007199254740991.5 - 0.5,
                            std::nextafter(9007199254740992.0, 0.0), 1.0000019073486328125,
                            1.0000057220458984375, 0.1, 0.3, 2.5, 99999.95, 123456.0078125,
                            1e19, std::nextafter(1e19, 0.0), 5e-324, 1e-300, 8.9e307, 0.5};
  // Each power of ten goes in with its nearest neighbours below and above, where a wrong estimate
  // of the exponent would show first.
  for (int k = -12; k <= 20; ++k) {
    const double t = std::pow(10.0, k);
    xs.push_back(t);
    xs.push_back(std::nextafter(t, 0.0));
    xs.push_back(std::nextafter(t, 1e300));
  }
  XorShift next{0x9E3779B97F4A7C15u};
  for (int r = 0; r < 300000; ++r) {
    // One draw supplies all three values of the round. The mask 0x7FE keeps the exponent off
    // 0x7FF, so no infinity or NaN is made.
    const uint64_t b = next();
    // Exponents from 2^-40 to 2^70, and some of every size.
    const uint64_t e = r % 8 == 0 ? (b >> 52) & 0x7FE : 983 + (b >> 56) % 111;
    // The low 52 bits become the fraction and e the biased exponent; the sign is left clear
    // because the loop below tries both signs.
    xs.push_back(std::bit_cast<double>((b & ((uint64_t{1} << 52) - 1)) | (e << 52)));
    // Shifting by 0 to 49 places spreads the whole numbers over many lengths.
    xs.push_back((double)(int64_t)(b >> (b % 50)));  // whole numbers
    xs.push_back((double)(b % 2000000) / std::pow(2.0, (double)(b % 30)));  // short binary fractions
  }
  char want[64];
  for (double x : xs) {
    for (double v : {x, -x}) {
      // Zero is left out, and so is whatever is not below sys_missing in size, as it would print
      // as a missing value. Written with !(<), the test drops a NaN too.
      if (!(std::fabs(v) < sys_missing) || v == 0) continue;
      // Precision 18 means one digit before the point and 18 after it, the 19 to compare. to_chars
      // does not end its text with a zero, so that is added by hand.
      auto res = std::to_chars(want, want + sizeof want, v, std::chars_format::scientific, 18);
      *res.ptr = 0;
      std::string got = numfmt_number("%26.18e", v);
      // The 26-column field is padded in front, while the library's text is not.
      got.erase(0, got.find_first_not_of(' '));
      ASSERT_EQ(got, want) << std::hexfloat << v;
    }
  }
}

// The general layout of numbers that are not whole, taken on the exact
// integer route, is the text the digit-by-digit route gives: every width,
// either justification, widths beyond 26 and the decimal comma, over
// random bit patterns, short fractions, and values whose digits round up
// into another power of ten; the text files' short way from the digits
// gives the same text without its blanks.
TEST(NumfmtGeneral, TheExactRouteGivesTheDigitByDigitText) {
  // Several of these sit just below a power of ten, or just either side of a rounding step, such
  // as 99999.95 and 99999.94999, so that a width that rounds up changes the number of whole
  // digits.
  std::vector<double> xs = {0.5, 0.05, 1e-8, 1.5e-8, 0.999999995, 0.9999999949, 9.9999999999999999,
                            99999.95, 99999.94999, 0.000123456789, 123.456, 1234567.891, 1.0 / 3,
                            2.0 / 3, 9007199254740991.5 - 0.75, 0.0999999999, 0.00999999996};
  XorShift next{0x2545F4914F6CDD1Du};
  for (int r = 0; r < 100000; ++r) {
    const uint64_t b = next();
    const uint64_t e = 990 + (b >> 56) % 70;  // 2^-33 to 2^36
    xs.push_back(std::bit_cast<double>((b & ((uint64_t{1} << 52) - 1)) | (e << 52)));
    xs.push_back((double)(b % 20000000) / std::pow(10.0, (double)(b % 12)));
    // One minus half a unit in some decimal place: with 2 places this is .995, which rounds up to
    // 1 when few digits fit.
    xs.push_back(1 - std::pow(10.0, -(double)(b % 17)) / 2);
  }
  std::vector<std::string> formats;
  // Width 2 is too narrow for most of the values, so the layouts for numbers that do not fit are
  // compared as well.
  for (int w = 2; w <= 26; ++w) formats.push_back("%" + std::to_string(w) + ".0g");
  for (const char *f : {"%-9.0g", "%-12.0g", "%30.0g", "%-40.0g", "%10,0g", "%-9,0g", "%~10.0g"})
    formats.push_back(f);
  for (const std::string &f : formats) {
    // Prepared once for each format and used for all the values, which is how a prepared format is
    // meant to save work.
    NumFormatPeriod p;
    numfmt_prepare_period(&p, f.c_str());
    for (double x : xs)
      for (double v : {x, -x}) {
        // The switch picks the route for the same format and value. It is set to true again before
        // the comparison, so a failed assertion cannot leave later tests on the slow route. Each
        // result is copied into a string before the next call.
        numfmt_exact_general = true;
        const std::string fast = numfmt_number(f.c_str(), v);
        numfmt_exact_general = false;
        const std::string slow = numfmt_number(f.c_str(), v);
        numfmt_exact_general = true;
        ASSERT_EQ(fast, slow) << f << " " << std::hexfloat << v;
        // The text files' short way to the same digits, blanks left out.
        char text[OUT_MSGBUF_SIZE], laid[OUT_MSGBUF_SIZE];
        // Compared by the length returned, not by a closing zero. Only leading blanks are taken
        // off the laid-out text, so the blanks after a left-justified number count in the
        // comparison.
        const size_t n = numfmt_prepared_period_text(text, p, v);
        numfmt_prepared_period(laid, p, v);
        ASSERT_EQ(std::string(text, n), std::string(laid + strspn(laid, " "))) << f << " " << std::hexfloat << v;
      }
  }
}

// A prepared format writes what numfmt_number_period writes, under either
// decimal setting, for numbers, missing values, dates and the raw layouts.
TEST(NumfmtPrepared, SameTextAsTheFormatGivenEachTime) {
  const char *formats[] = {"%9.0g",  "%10.0g", "%12.0g", "%21.0g",  "%-9.0g", "%10.0gc",
                           "%9.2f",  "%09.2f", "%16.2fc", "%12.3e", "%15.4g", "%10,2f",
                           "%21x",   "%16H",   "%8L",     "%td",    "%tc",    "%20.0f"};
  const double xs[] = {0,      -0.0,       1.0 / 3,         -2.0 / 3,    1e15, 1e-5, 2.5,
                       1e19,   99999.95,   -12345.6789,     9007199254740991.0, 17000,
                       1e-300, 8.9e307,    missing_value(0), missing_value(3), missing_value(26)};
  for (unsigned char setting : {0, 1}) {
    // The format is prepared under this setting, yet both forms compared below must give the
    // period form's text. The value is set back to 0 after the loops.
    dp = setting;
    for (const char *f : formats) {
      NumFormatPeriod p;
      numfmt_prepare_period(&p, f);
      for (double x : xs) {
        char a[OUT_MSGBUF_SIZE], b[OUT_MSGBUF_SIZE];
        EXPECT_STREQ(numfmt_prepared_period(a, p, x), numfmt_number_period(b, f, x)) << f << " " << x;
        char c[OUT_MSGBUF_SIZE];
        // The short form must agree here too for missing values, dates and the raw layouts, apart
        // from the leading blanks.
        const size_t n = numfmt_prepared_period_text(c, p, x);
        EXPECT_EQ(std::string(c, n), std::string(a + strspn(a, " "))) << f << " " << x;
      }
    }
  }
  dp = 0;
}

// Whole numbers in a general format with room for their digits are the
// digits right- (or left-) justified with the sign in front, as printf
// lays them out; wider numbers keep the general layout's rounding.
TEST(NumfmtGeneral, WholeNumbersAreTheirDigits) {
  XorShift next{88172645463325252u};
  for (int r = 0; r < 20000; ++r) {
    const uint64_t s = next();
    // Gives numbers within 1e15 of zero, divided by a power of ten from 0 to 15 so that short ones
    // occur too. Those left with a fraction are skipped on the next line.
    const double x = (double)((int64_t)(s % 2000000000000000u) - 1000000000000000) /
                     std::pow(10.0, (double)(s >> 60));
    if (x != std::trunc(x)) continue;
    for (int w : {4, 8, 9, 10, 12, 18, 26, 30}) {
      for (bool left : {false, true}) {
        char f[16], want[64];
        // The doubled percent signs leave one in the result, so width 9 builds "%9.0g" or
        // "%-9.0g".
        snprintf(f, sizeof f, left ? "%%-%d.0g" : "%%%d.0g", w);
        // The return value is the number of digits without the sign; the text in want is
        // overwritten below.
        const int digits = snprintf(want, sizeof want, "%lld", (long long)std::fabs(x));
        // Two columns of the field are not available to digits, and widths above 26 count as 26:
        // width 9 takes up to seven digits, width 30 up to 24. Longer numbers are rounded or turn
        // scientific and are not compared here.
        if (digits > std::min(w, 26) - 2) continue;
        // printf gets the full width w, so at width 30 the padding must reach 30 although the
        // digit limit was worked out from 26.
        snprintf(want, sizeof want, left ? "%-*lld" : "%*lld", w, (long long)x);
        ASSERT_STREQ(numfmt_number(f, x), want) << f << " " << x;
      }
    }
  }
  expect_cases({{"%9.0g", 1234567, "  1234567"}, {"%-8.0g", -42, "-42     "}});
}
