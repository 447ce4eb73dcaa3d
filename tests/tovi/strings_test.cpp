// The string, pattern, token and byte-buffer built-ins where no command
// reaches: string views read from the dataset, temporaries changed in
// place, arguments that are functions, the binary-format parser, buffer
// sizes whose product passes 64 bits, every conversion in both byte orders
// and the single tokenizer step.
#include <cstring>
#include <string>
#include <vector>

#include "builtin_fixture.h"
#include "engine/output/output.h"
#include "support/recorder.h"
#include "w/console.h"
#include "tovi/numeric/bufio.h"
#include "tovi/numeric/strings.h"
#include "tovi/numeric/tokens.h"

namespace {

using StrBi = Bi;

enum : int {
  OP_STRREVERSE = 54, OP_STRLEN = 89, OP_SUBSTR = 90, OP_ASCII = 91, OP_CHAR = 92, OP_STRPOS = 93,
  OP_STRUPPER = 96, OP_STRTRIM = 99, OP_STRMATCH = 100, OP_BUFSUB = 102, OP_TOKENS = 145,
  OP_DISPLAY = 154, OP_SUBINSTR = 303, OP_STRTOREAL = 309, OP_BUFPUT = 310, OP_BUFGET = 311,
  OP_STRITRIM = 314, OP_REGEXM = 315, OP_REGEXR = 316, OP_TOKENGET = 398, OP_PRINTF = 23,
  OP_ERRPRINTF = 22, OP_DISPLAYAS = 88,
};

// The string variable s (str5) holds "   ", "  ab", "" over observations 1 to 3.
struct StrViews : Bi {
  // The base SetUp has to come first: it makes the dataset whose third variable is overwritten
  // here.
  void SetUp() override {
    Bi::SetUp();
    data_putstrz(3, 1, "   ");
    data_putstrz(3, 2, "  ab");
    data_putstrz(3, 3, "");
  }
};

TEST_F(StrViews, ViewsReadTheirCellsAsText) {
  EXPECT_EQ(eval(OP_STRTRIM, {view(TV_STRING, {3})}), "s3x1: '' 'ab' ''");
  // Lengths count the blanks stored in a cell but not the unused width of the variable: "  ab" is
  // 4, not 5.
  EXPECT_EQ(eval(OP_STRLEN, {view(TV_STRING, {3})}), "r3x1: 3 4 0");
  EXPECT_EQ(eval(OP_STRUPPER, {view(TV_STRING, {3})}), "s3x1: '   ' '  AB' ''");
  // Blanks at the start are not an inner run, so both texts come back unchanged.
  EXPECT_EQ(eval(OP_STRITRIM, {view(TV_STRING, {3})}), "s3x1: '   ' '  ab' ''");
  EXPECT_EQ(eval(OP_STRREVERSE, {view(TV_STRING, {3})}), "s3x1: '   ' 'ba  ' ''");
  // A negative start counts from the end: -2 takes the last two characters, "ab" of "  ab", and an
  // empty text stays empty.
  EXPECT_EQ(eval(OP_SUBSTR, {view(TV_STRING, {3}), r1(-2)}), "s3x1: '  ' 'ab' ''");
  EXPECT_EQ(eval(OP_STRPOS, {view(TV_STRING, {3}), s1("a")}), "r3x1: 0 3 0");
  EXPECT_EQ(eval(OP_STRMATCH, {view(TV_STRING, {3}), s1("*b")}), "r3x1: 0 1 0");
  EXPECT_EQ(eval(OP_REGEXM, {view(TV_STRING, {3}), s1("^ +a")}), "r3x1: 0 1 0");
  EXPECT_EQ(eval(OP_SUBINSTR, {view(TV_STRING, {3}), s1(" "), s1("_")}), "s3x1: '___' '__ab' ''");
  // The explicit length 3 keeps the NUL byte, which must come out as the code 0 and not end the
  // text.
  EXPECT_EQ(eval(OP_ASCII, {strings(1, 1, {std::string("a\0b", 3)})}), "r1x3: 97 0 98");
  // Views are refused where the arguments must be arrays.
  EXPECT_EQ(eval(OP_SUBSTR, {s1("abc"), view(TV_REAL, {1})}), "!3103");
  EXPECT_EQ(eval(OP_CHAR, {view(TV_REAL, {1})}), "!3103");
  EXPECT_EQ(eval(OP_BUFSUB, {view(TV_STRING, {3}), r1(1), s1("x")}), "!3103");
  EXPECT_EQ(failed_name, "bufsub()");
}

TEST_F(StrBi, TemporariesAreChangedInPlace) {
  tovi_value *t = strings(1, 3, {"  a ", "b", " "});
  EXPECT_EQ(call(OP_STRTRIM, {t}), "s1x3: 'a' 'b' ''");
  // The same address on the stack shows that the argument's own storage was used. It has to be
  // compared before vm_drop releases the value.
  EXPECT_EQ(*vm_top, t);
  vm_drop();
  tovi_value *u = strings(1, 2, {"ab", "Cd"});
  EXPECT_EQ(call(OP_STRUPPER, {u}), "s1x2: 'AB' 'CD'");
  EXPECT_EQ(*vm_top, u);
  vm_drop();
  // A value something else holds is left as it is.
  tovi_value *held = strings(1, 1, {" x "});
  // With a reference held here the value is no temporary, so the built-in must work on a copy.
  ++held->refs;
  EXPECT_EQ(call(OP_STRTRIM, {held}), "s1x1: 'x'");
  EXPECT_NE(*vm_top, held);
  vm_drop();
  EXPECT_EQ(show(held), "s1x1: ' x '");
  tovi_unref(held);
}

TEST_F(StrBi, FunctionsAreNotValues) {
  const struct {
    int op;
    int n;
  } rows[] = {{OP_STRLEN, 1}, {OP_STRTRIM, 1}, {OP_SUBSTR, 2}, {OP_STRPOS, 2}, {OP_STRMATCH, 2},
              {OP_REGEXR, 3}, {OP_TOKENS, 1},  {OP_DISPLAY, 1}, {OP_STRTOREAL, 2}};
  for (const auto &r : rows) {
    std::vector<tovi_value *> args;
    // The function is always the last argument and the ones before it are plain strings, so a
    // built-in that tested only its first argument would miss it. With n = 3 the list is "a", "a",
    // function.
    for (int m = 0; m < r.n; ++m) args.push_back(m == r.n - 1 ? fn() : s1("a"));
    EXPECT_EQ(eval_list(r.op, args), "!3102") << r.op;
  }
}

TEST_F(StrBi, ReplacingAnEmptyMatchHasRoom) {
  // The match is empty at the start and at the end: the text grows by the
  // replacement, not a byte past the buffer.
  EXPECT_EQ(eval(OP_REGEXR, {s1("abc"), s1("^"), s1("X")}), "s1x1: 'Xabc'");
  EXPECT_EQ(eval(OP_REGEXR, {s1(""), s1("^"), s1("X")}), "s1x1: 'X'");
  // b* matches nothing at the start of a text of a's, so no byte is removed and the result has 300
  // + 400 = 700 bytes.
  EXPECT_EQ(eval(OP_REGEXR, {s1(std::string(400, 'a')), s1("b*"), s1(std::string(300, 'c'))}),
            "s1x1: '" + std::string(300, 'c') + std::string(400, 'a') + "'");
}

TEST_F(StrBi, OutputStopsAtAPendingBreak) {
  OutputRecorder rec;
  // The flag is global and stays set over both calls; it is cleared below so that later tests can
  // print.
  break_pending = 1;
  // display() stops after the line it printed; printf() after its pieces.
  EXPECT_EQ(eval(OP_DISPLAY, {strings(2, 1, {"one", "two"})}), "!1");
  EXPECT_EQ(failed_name, "display()");
  EXPECT_EQ(eval(OP_PRINTF, {s1("a%sc"), s1("b")}), "!1");
  break_pending = 0;
  // display() wrote its first line and never "two", while printf() wrote "a", "b" and "c" before
  // it gave up.
  EXPECT_EQ(rec.all(), "one\nabc");
}

TEST_F(StrBi, PiecesGoOutInTheirClass) {
  OutputRecorder rec;
  EXPECT_EQ(eval(OP_PRINTF, {s1("{res}x%s"), s1("{txt}")}), "r0x0:");
  EXPECT_EQ(eval(OP_ERRPRINTF, {s1("e\n")}), "r0x0:");
  // The class set by a call stays in force after it, which is why display() below prints in the
  // input class that displayas() chose.
  EXPECT_EQ(out_class, OUT_ERROR);
  EXPECT_EQ(eval(OP_DISPLAYAS, {s1("inp")}), "r0x0:");
  EXPECT_EQ(out_class, OUT_INPUT);
  EXPECT_EQ(eval(OP_DISPLAY, {strings(1, 1, {"{bf}"}), r1(1)}), "r0x0:");
  // The checks below index up to element 4, so a shorter record must stop the test here.
  ASSERT_EQ(rec.writes.size(), 6u);
  // printf() pieces are markup in the class in force; display() with asis
  // a literal text.
  EXPECT_EQ(rec.writes[0].text, "{res}x");
  EXPECT_EQ(rec.writes[0].mode, 1);
  EXPECT_EQ(rec.writes[1].text, "{txt}");
  EXPECT_EQ(rec.writes[2].cls, OUT_ERROR);
  EXPECT_EQ(rec.writes[4].text, "{bf}");
  EXPECT_EQ(rec.writes[4].mode, 0);
  EXPECT_EQ(rec.writes[4].cls, OUT_INPUT);
  // out_class is global, so it is set back to text for the tests that follow.
  out_class = OUT_TEXT;
}

TEST(BufFormats, Parse) {
  // Code 0 marks a text that must be refused. The binary numbers take only the widths listed,
  // while s and S take a free width, even 0. The width is read as a number, so "%1e1s" is 10 wide,
  // and one too large for an int is refused.
  const struct {
    const char *text;
    int code, width;
  } rows[] = {
      {"%8z", 1, 8},  {"%4z", 2, 4},   {"%4b", 3, 4},   {"%4bs", 4, 4},  {"%4bu", 5, 4},
      {"%2b", 6, 2},  {"%2bs", 7, 2},  {"%2bu", 8, 2},  {"%1b", 9, 1},   {"%1bs", 10, 1},
      {"%1bu", 11, 1}, {"%12s", 12, 12}, {"%0s", 12, 0}, {"%7S", 13, 7}, {"%1e1s", 12, 10},
      {"%3z", 0, 0},  {"%8b", 0, 0},   {"%4bx", 0, 0},  {"%2zs", 0, 0},  {"%4zz", 0, 0},
      {"%s", 0, 0},   {"%-1s", 0, 0},  {"%x", 0, 0},    {"4b", 0, 0},    {"%", 0, 0},
      {"%4bsu", 0, 0}, {"%99999999999s", 0, 0}, {"%123456789012345678s", 0, 0},
  };
  for (const auto &r : rows) {
    tovi_bfmt f;
    // The parser returns true on failure, so f is looked at only when bad is false.
    const bool bad = tovi_bfmt_parse(r.text, &f);
    EXPECT_EQ(bad, r.code == 0) << r.text;
    if (!bad) {
      EXPECT_EQ(f.code, r.code) << r.text;
      EXPECT_EQ(f.width, r.width) << r.text;
    }
  }
  tovi_bfmt f;
  // The view's length includes the NUL, so the text has four characters and is refused, although
  // "%4b" alone is a valid format.
  EXPECT_TRUE(tovi_bfmt_parse(std::string_view("%4b\0", 4), &f));
}

TEST(BufFormats, SizesThatPass64BitsDoNotFit) {
  // The arguments are buffer size, offset, count and element width: 2 + 2 * 4 = 10 just fits in 10
  // bytes, and 3 + 2 * 4 = 11 does not.
  EXPECT_TRUE(tovi_buf_fits(10, 2, 2, 4));
  EXPECT_FALSE(tovi_buf_fits(10, 3, 2, 4));
  EXPECT_TRUE(tovi_buf_fits(0, 0, 0, 8));
  // 2,147,483,646 squared times 8 is about 2^65: wrapped to 64 bits it
  // could look small.
  const int64_t big = 2147483646;
  // big * big is about 2^62 and still fits in 64 bits; only the multiplication by 8 inside the
  // function passes them.
  EXPECT_FALSE(tovi_buf_fits(INT64_MAX, 0, big * big, 8));
  // 2^61 * 8 is 2^64, which would wrap to exactly 0 and seem to fit in 1000 bytes.
  EXPECT_FALSE(tovi_buf_fits(1000, 0, INT64_C(1) << 61, 8));
}

TEST(BufFormats, EveryConversionInBothOrders) {
  // Each row gives the value written, the value read back and the bytes with the high one first:
  // 258 is 1 * 256 + 2, so {1, 2}. Fractions are cut (-3.7 gives -3). Out of range, the u and s
  // formats take the nearest limit (300 gives 255, -128 gives -127), while plain b and z give
  // missing. In one byte, missing is 101 and missing_value(26) is 101 + 26 = 127.
  const struct {
    const char *fmt;
    double x, back;
    unsigned char hilo[8];
  } rows[] = {
      {"%2bu", 258, 258, {1, 2}},
      {"%1b", -128, sys_missing, {101}},
      {"%1b", missing_value(26), missing_value(26), {127}},
      {"%1bs", -128, -127, {0x81}},
      {"%1bu", -1, 0, {0}},
      {"%1bu", 300, 255, {255}},
      {"%2b", missing_value(1), missing_value(1), {0x7F, 0xE6}},
      {"%2bs", -1, -1, {0xFF, 0xFF}},
      {"%4b", missing_value(1), missing_value(1), {0x7F, 0xFF, 0xFF, 0xE6}},
      {"%4b", -3.7, -3, {0xFF, 0xFF, 0xFF, 0xFD}},
      {"%4bs", sys_missing, 2147483647, {0x7F, 0xFF, 0xFF, 0xFF}},
      {"%4bu", 1e10, 4294967295.0, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"%4z", 1e-40, 0, {0, 0, 0, 0}},
      {"%4z", 1e40, sys_missing, {0x7F, 0, 0, 0}},
      {"%4z", -1e40, sys_missing, {0x7F, 0, 0, 0}},
      {"%4z", missing_value(2), missing_value(2), {0x7F, 0, 0x10, 0}},
      {"%4z", 1.5, 1.5, {0x3F, 0xC0, 0, 0}},
      {"%8z", 1, 1, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"%8z", missing_value(3), missing_value(3), {0x7F, 0xE0, 0x03, 0, 0, 0, 0, 0}},
  };
  for (const auto &r : rows) {
    tovi_bfmt f;
    ASSERT_FALSE(tovi_bfmt_parse(r.fmt, &f)) << r.fmt;
    unsigned char hi[8] = {}, lo[8] = {};
    tovi_buf_encode(f, r.x, hi, true);
    tovi_buf_encode(f, r.x, lo, false);
    EXPECT_EQ(memcmp(hi, r.hilo, (size_t)f.width), 0) << r.fmt << " " << r.x;
    // The low-first bytes must be the exact mirror of the high-first ones: with width 2, lo[0] is
    // hilo[1].
    for (int k = 0; k < f.width; ++k) EXPECT_EQ(lo[k], r.hilo[f.width - 1 - k]) << r.fmt << " " << k;
    const double b1 = tovi_buf_decode(f, hi, true), b2 = tovi_buf_decode(f, lo, false);
    // Comparing the bits tells one missing value from another, not just missing from number.
    EXPECT_EQ(memcmp(&b1, &r.back, 8), 0) << r.fmt << " " << r.x << " read " << b1;
    EXPECT_EQ(memcmp(&b2, &r.back, 8), 0) << r.fmt << " " << r.x << " read " << b2;
  }
}

TEST_F(StrBi, BufferChecksComeBeforeAnyChange) {
  // ctl and b serve many calls, so each gets a reference that keeps it alive until the end.
  tovi_value *ctl = col({1, 100});
  ++ctl->refs;
  tovi_value *b = s1("abcd");
  ++b->refs;
  // Two 2-byte numbers from offset 2 end at 2 + 4 = 6, past the 4 bytes of b, and nothing may be
  // written, not even the first number that would fit.
  EXPECT_EQ(eval(OP_BUFPUT, {ctl, b, r1(2), s1("%2b"), row({1, 2})}), "!3300");
  EXPECT_EQ(show(b), "s1x1: 'abcd'");
  EXPECT_EQ(eval(OP_BUFPUT, {ctl, b, r1(0), s1("%2b"), row({1, 2})}), "r0x0:");
  EXPECT_EQ(eval(OP_BUFGET, {ctl, b, r1(0), s1("%2b"), r1(2)}), "r1x2: 1 2");
  // The two counts multiply to about 2^62 elements of 8 bytes, the size that must not wrap and
  // pass as small.
  EXPECT_EQ(eval(OP_BUFGET, {ctl, b, r1(0), s1("%8z"), r1(2147483646), r1(2147483646)}), "!3300");
  // Three control vectors refused in turn: one with a third element, one with 1001 as its second
  // value, and one whose first value is not whole.
  EXPECT_EQ(eval(OP_BUFGET, {col({1, 100, 1}), b, r1(0), s1("%1b")}), "!3300");
  EXPECT_EQ(eval(OP_BUFGET, {col({1, 1001}), b, r1(0), s1("%1b")}), "!3300");
  EXPECT_EQ(eval(OP_BUFGET, {col({1.5, 100}), b, r1(0), s1("%1b")}), "!3300");
  EXPECT_EQ(eval(OP_BUFGET, {ctl, b, r1(0), s1("%1b"), fn()}), "!3102");
  EXPECT_EQ(failed_name, "bufget()");
  // Every argument's kind is tested before any value: a bad control vector
  // or format counts only after them.
  EXPECT_EQ(eval(OP_BUFGET, {col({3, 100}), b, r1(0), s1("%1x"), s1("2")}), "!3253");
  EXPECT_EQ(eval(OP_BUFPUT, {col({3, 100}), b, r1(0), s1("%1x"), pointers(1, 1, {nullptr})}), "!3255");
  // Once the kinds are right, the errors come in order: the control vector (3300), then the format
  // (3302), then a real value given to a string format (3254).
  EXPECT_EQ(eval(OP_BUFPUT, {col({3, 100}), b, r1(0), s1("%1x"), r1(1)}), "!3300");
  EXPECT_EQ(eval(OP_BUFPUT, {ctl, b, r1(0), s1("%1x"), r1(1)}), "!3302");
  EXPECT_EQ(eval(OP_BUFPUT, {ctl, b, r1(0), s1("%1s"), r1(1)}), "!3254");
  tovi_unref(b);
  tovi_unref(ctl);
}

// One _tokenget() step over s from pos: "[token] pos".
std::string step(std::string_view s, int64_t pos, std::string_view white,
                 std::vector<std::string_view> parse, std::vector<std::string_view> quotes,
                 std::string_view stop, int num) {
  // The rules hold views of the vectors and texts passed in, not copies; these last until the step
  // returns.
  const tovi_token_rules rules{white, parse.data(), (int32_t)parse.size(), quotes.data(),
                               (int32_t)quotes.size(), stop, num};
  size_t start, len;
  bool moved;
  tovi_tokenget_next(s, rules, &pos, &start, &len, &moved);
  // moved is reported apart from pos, since the two can differ: ">" against the parse string ">=="
  // gives "[] 0" without "kept".
  return "[" + std::string(s.substr(start, len)) + "] " + std::to_string(pos) + (moved ? "" : " kept");
}

TEST(TokenStep, Rules) {
  // Quotes nest: the first ")" closes only the inner pair, so the token runs to the second one and
  // ends at 7.
  EXPECT_EQ(step("(a (b)) c", 0, " ", {}, {"()"}, " ()", 0), "[(a (b))] 7");
  // Parse strings are tried before quotes, so "((" is taken although "(" could also open a quote.
  EXPECT_EQ(step("((a) c", 0, " ", {"(("}, {"()"}, " ()", 0), "[((] 2");
  EXPECT_EQ(step("[[a]] b", 0, " ", {}, {"[[]]"}, " [", 0), "[[[a]]] 5");
  // A quote pair is split in halves, "[[" and "]]". The pairs are tried in order, so the next case
  // falls through to "[]" when the text has a single bracket.
  EXPECT_EQ(step("[[a]] b", 0, " ", {}, {"[[]]", "[]"}, " [", 0), "[[[a]]] 5");
  EXPECT_EQ(step("[a] b", 0, " ", {}, {"[[]]", "[]"}, " [", 0), "[[a]] 3");
  EXPECT_EQ(step("\"a b\" c", 0, " ", {}, {"\"\""}, " \"", 0), "[\"a b\"] 5");
  EXPECT_EQ(step("x", 0, " ", {"x"}, {}, " ", 0), "[x] 1");  // not a stop character: a plain run
  EXPECT_EQ(step(">=1", 0, " ", {">", ">="}, {}, " >", 0), "[>] 1");
  // The first parse string that matches wins, not the longest: with the list the other way round
  // the token is ">".
  EXPECT_EQ(step(">=1", 0, " ", {">=", ">"}, {}, " >", 0), "[>=] 2");
  EXPECT_EQ(step(">", 0, " ", {">=="}, {}, " >", 0), "[] 0");
  // Four matching characters are enough here, and the token then takes the parse string's full
  // length of 7.
  EXPECT_EQ(step("abcdefg", 0, "", {"abcdXYZ"}, {}, "a", 0), "[abcdefg] 7");  // four compared
  EXPECT_EQ(step("", 0, "", {}, {}, " ", 0), "[] 0 kept");
  EXPECT_EQ(step("ab", 7, "", {}, {}, " ", 0), "[] 7 kept");
  // With white characters given, a position past the end is drawn back to the length, 2; without
  // them, above, it is kept at 7.
  EXPECT_EQ(step("ab", 7, " ", {}, {}, " ", 0), "[] 2");
  EXPECT_EQ(step("  ab", 0, " ", {}, {}, " ", 0), "[ab] 4");
  EXPECT_EQ(step(" \t ab", 0, " \t", {}, {}, " ", 0), "[ab] 5");
  // A plus inside a number does not stop it, though it is a stop character; the one after the
  // exponent does. In the next case the number fails, so the run ends at the first plus.
  EXPECT_EQ(step("1e+05+", 0, " ", {}, {}, " +", 0), "[1e+05] 5");
  EXPECT_EQ(step("1e+0512+", 0, " ", {}, {}, " +", 0), "[1e] 2");  // four exponent digits
  EXPECT_EQ(step("+.5", 0, "", {}, {}, " +", 0), "[] 0");  // the sign is a stop character
  EXPECT_EQ(step("+.5", 0, "", {}, {}, " ", 0), "[+.5] 3");
  EXPECT_EQ(step("-x", 0, "", {}, {}, " x", 0), "[-] 1");
  EXPECT_EQ(step("1.Fx+3FF ", 0, " ", {}, {}, " .+", 3), "[1.Fx+3FF] 8");
  // This hexadecimal form needs a leading 1 here: with 2 it is no number, and the run ends at the
  // stop character ".".
  EXPECT_EQ(step("2.Fx+3FF ", 0, " ", {}, {}, " .+", 3), "[2] 1");
}

}  // namespace
