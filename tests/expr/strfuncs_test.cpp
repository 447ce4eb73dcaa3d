// String functions: the in-place string results, positions and counts,
// wildcard matching (including a pattern that would take exponential time
// by recursion), number formatting and the decimal comma.
#include "engine/expr/strfuncs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/cells.h"
#include "engine/session/settings.h"

namespace {

// Works as an ordinary double here: the tests compare it with ==, which a NaN would never pass. As
// a length or a count it stands for "no limit".
const double dot = sys_missing;

// A string slot holding s (cut to the slot as the evaluator would).
struct Slot {
  char buf[STR_SLOT_SIZE];
  // snprintf stops one byte short of the slot and ends it with a null, so an overlong s loses its
  // tail instead of overrunning buf.
  explicit Slot(const std::string &s) { snprintf(buf, sizeof buf, "%s", s.c_str()); }
  std::string str() const { return buf; }
};

// The functions under test edit their text in place, so each helper copies the literal into a
// writable slot first.
std::string substr(const char *s, double start, double len) {
  Slot slot(s);
  fn_substr(slot.buf, start, len);
  return slot.str();
}

std::string word(const char *s, double n) {
  Slot slot(s);
  fn_word(slot.buf, n);
  return slot.str();
}

std::string subinstr(const std::string &s, const char *from, const char *to, double n,
                     bool words = false) {
  Slot slot(s);
  fn_subinstr(slot.buf, from, to, n, words);
  return slot.str();
}

// With spec left null the plural is formed by adding "s".
std::string plural(double n, const char *w, const char *spec = nullptr) {
  Slot slot(w);
  plural_by_value(slot.buf, n, spec);
  return slot.str();
}

// The function is a template argument, so any in-place edit of the form void(char *) can be tried
// without a helper of its own.
template <void (*F)(char *)>
std::string apply(const char *s) {
  Slot slot(s);
  F(slot.buf);
  return slot.str();
}

// The result becomes a std::string before buf goes out of scope, so nothing points into the dead
// buffer.
std::string string_of(double x, const char *fmt = nullptr) {
  char buf[STR_SLOT_SIZE];
  return fn_string(buf, x, fmt);
}

TEST(StrFuncs, Substr) {
  struct {
    const char *s;
    double start, len;
    const char *expected;
  } cases[] = {
      {"abcdef", 2, 3, "bcd"}, {"abcdef", -2, dot, "ef"}, {"abc", 4, 1, ""},
      {"abc", 0, 1, ""},       {"abc", 1, 0, ""},         {"abc", 1, -1, ""},
      {"abc", -3, 2, "ab"},    {"abc", -4, 2, ""},        {"abc", 2.9, 1.9, "b"},
      {"abc", dot, 1, ""},     {"abc", 1, 1e300, "abc"},  {"abc", -1e300, 1, ""},
      {"", 1, 1, ""},          {"abc", 3, dot, "c"},
  };
  // Negative starts count from the end: in "abc", -3 is the "a" and -4 lies before the text,
  // giving nothing. Fractions are cut, so 2.9 and 1.9 act as 2 and 1 and give "b". The 1e300 cases
  // are far outside the range of int.
  for (auto &c : cases) EXPECT_EQ(substr(c.s, c.start, c.len), c.expected) << c.s << " " << c.start;
  EXPECT_EQ(strlen(substr("abc", 4, 1).c_str()), 0u);
}

TEST(StrFuncs, PositionsAndCounts) {
  // Positions count from 1 and 0 means not found; an empty needle is found at 1, but not in an
  // empty text.
  EXPECT_EQ(fn_strpos("abc", ""), 1);
  EXPECT_EQ(fn_strpos("", ""), 0);
  EXPECT_EQ(fn_strpos("abcabc", "ca"), 3);
  EXPECT_EQ(fn_strpos("abc", "d"), 0);
  EXPECT_EQ(fn_indexnot("abc", "ab"), 3);
  EXPECT_EQ(fn_indexnot("abc", "abc"), 0);
  EXPECT_EQ(fn_indexnot("", "a"), 0);
  // The literal is split because a hex escape takes every hex digit after it, and "a" is one.
  EXPECT_EQ(fn_indexnot("\xff" "a", "a"), 1);
  EXPECT_EQ(fn_wordcount("  two   words "), 2);
  EXPECT_EQ(fn_wordcount(""), 0);
  EXPECT_EQ(fn_wordcount("   "), 0);
  EXPECT_EQ(fn_fmtwidth("%9.2f"), 9);
  EXPECT_EQ(fn_fmtwidth("%-20s"), 20);
  // An unreadable format gives missing, not a width of 0.
  EXPECT_EQ(fn_fmtwidth("%x"), dot);
}

TEST(StrFuncs, Words) {
  EXPECT_EQ(word("a b c", -1), "c");
  EXPECT_EQ(word("a b c", 1), "a");
  EXPECT_EQ(word("  alpha  beta gamma ", 2), "beta");
  EXPECT_EQ(word("  alpha  beta gamma ", -3), "alpha");
  EXPECT_EQ(word("a b c", -4), "");
  EXPECT_EQ(word("a b c", 4), "");
  EXPECT_EQ(word("a b c", 0), "");
  // Unlike the start in substr, a fractional word number is not cut to a whole one but selects
  // nothing.
  EXPECT_EQ(word("a b c", 1.5), "");
  EXPECT_EQ(word("a b c", dot), "");
  // The lowest 32-bit integer has no positive counterpart in that type, so counting from the end
  // must not rely on negating it.
  EXPECT_EQ(word("a b c", -2147483648.0), "");
}

TEST(StrFuncs, CaseTrimAndReverse) {
  // A letter is raised after anything that is not a letter, digits included, hence "3Rd".
  EXPECT_EQ(apply<txt_proper>("the 3rd"), "The 3Rd");
  EXPECT_EQ(apply<txt_proper>("o'neil-SMITH x"), "O'Neil-Smith X");
  // Bytes above 127 keep their value in both case changes.
  EXPECT_EQ(apply<txt_tolower>("AbC\xc9"), "abc\xc9");
  EXPECT_EQ(apply<txt_toupper>("aBc\xe9"), "ABC\xe9");
  // Only the inner run of blanks shrinks to one; the brackets make the outer blanks visible in a
  // failure message.
  EXPECT_EQ("[" + apply<txt_itrim>("  a   b  ") + "]", "[  a b  ]");
  EXPECT_EQ(apply<txt_itrim>("    "), "    ");
  EXPECT_EQ(apply<txt_itrim>("a"), "a");
  EXPECT_EQ(apply<txt_itrim>("a  b   c"), "a b c");
  EXPECT_EQ(apply<txt_ltrim>("  a b  "), "a b  ");
  EXPECT_EQ(apply<txt_rtrim>("  a b  "), "  a b");
  EXPECT_EQ(apply<txt_rtrim>("   "), "");
  EXPECT_EQ(apply<txt_reverse>("abc"), "cba");
  EXPECT_EQ(apply<txt_reverse>(""), "");
}

TEST(StrFuncs, Subinstr) {
  EXPECT_EQ(subinstr("a.b.c", ".", "", 1), "ab.c");
  EXPECT_EQ(subinstr("a.b.c", ".", "", dot), "abc");
  // Zero and negative counts replace nothing, while a missing count replaces every occurrence.
  EXPECT_EQ(subinstr("a.b.c", ".", "", 0), "a.b.c");
  EXPECT_EQ(subinstr("a.b.c", ".", "", -1), "a.b.c");
  EXPECT_EQ(subinstr("a.b.c", "", "x", dot), "");
  EXPECT_EQ(subinstr("aaa", "a", "aa", dot), "aaaaaa");  // scan goes on after the insert
  EXPECT_EQ(subinstr("the then the", "the", "a", dot, true), "a then a");
  EXPECT_EQ(subinstr("the then the", "the", "a", 1, true), "a then the");
  EXPECT_EQ(subinstr("bathe the", "the", "a", dot, true), "bathe a");
  // A replacement that passes 244 characters is completed, then cut.
  std::string s(240, 'x');
  // The text is 242 long. Replacing "a" by 244 R's leaves room for four of them after the 240 x's,
  // and the "b" is pushed out.
  s += "ab";
  std::string r = subinstr(s, "a", std::string(244, 'R').c_str(), dot);
  EXPECT_EQ(r, std::string(240, 'x') + "RRRR");
  std::string full(244, 'a');
  EXPECT_EQ(subinstr(full, "a", std::string(244, 'b').c_str(), dot), std::string(244, 'b'));
  EXPECT_EQ(subinstr(full, "a", "", dot), "");
}

TEST(StrFuncs, Plural) {
  EXPECT_EQ(plural(2, "box", "+es"), "boxes");
  EXPECT_EQ(plural(1, "box", "+es"), "box");
  EXPECT_EQ(plural(-1, "box", "+es"), "box");
  // "+" appends, "-" removes an ending if the word has it, and any other spec replaces the whole
  // word.
  EXPECT_EQ(plural(2, "children", "-ren"), "child");
  EXPECT_EQ(plural(2, "child", "-ren"), "child");
  EXPECT_EQ(plural(2, "child", "-"), "child");
  EXPECT_EQ(plural(2, "mouse", "mice"), "mice");
  EXPECT_EQ(plural(2, "dog"), "dogs");
  EXPECT_EQ(plural(dot, "dog"), "dogs");
  // Zero takes the plural, but the slot is full, so the added "s" is cut off.
  EXPECT_EQ(plural(0, std::string(244, 'd').c_str()), std::string(244, 'd'));
}

TEST(StrFuncs, RealAndChar) {
  EXPECT_EQ(fn_real(".a"), missing_value(1));
  EXPECT_EQ(fn_real(" 1.5 "), 1.5);
  EXPECT_EQ(fn_real("."), dot);
  EXPECT_EQ(fn_real("1e3"), 1000);
  EXPECT_EQ(fn_real("abc"), dot);
  EXPECT_EQ(fn_real(""), dot);
  // Room for one character and its terminator.
  char c[2];
  fn_char(c, 65.9);
  EXPECT_STREQ(c, "A");
  fn_char(c, 255);
  EXPECT_STREQ(c, "\xff");
  // 0.5 is cut to 0, so it fails like the other values outside 1 to 255.
  for (double bad : {0.0, 0.5, 256.0, -1.0, dot}) {
    fn_char(c, bad);
    EXPECT_STREQ(c, "") << bad;
  }
}

TEST(StrFuncs, StringOfNumbers) {
  EXPECT_EQ(string_of(1.0 / 3), ".3333333");
  EXPECT_EQ(string_of(1.0 / 3, "%5.2f"), "0.33");
  EXPECT_EQ(string_of(dot), ".");
  EXPECT_EQ(string_of(missing_value(2)), ".b");
  EXPECT_EQ(string_of(-1234567), "-1234567");
  EXPECT_EQ(string_of(1, "%10s"), "");
  EXPECT_EQ(string_of(1, "junk"), "");
  // dp is shared by the whole program. Formatting must still write a period and leave dp at 1;
  // only fn_strsubdp turns the period into a comma.
  dp = 1;
  std::string s = string_of(1.5);
  EXPECT_EQ(s, "1.5");
  EXPECT_EQ(dp, 1);
  Slot slot(s);
  fn_strsubdp(slot.buf);
  EXPECT_EQ(slot.str(), "1,5");
  // Also puts the period back for the tests that run after this one.
  dp = 0;
  fn_strsubdp(slot.buf);
  EXPECT_EQ(slot.str(), "1,5");
}

TEST(StrFuncs, RangesAndLists) {
  EXPECT_EQ(fn_inrange_str("b", "a", "c"), 1);
  EXPECT_EQ(fn_inrange_str("d", "a", "c"), 0);
  // An empty bound leaves its side open, yet an empty text is in no range, even with both sides
  // open.
  EXPECT_EQ(fn_inrange_str("", "", ""), 0);
  EXPECT_EQ(fn_inrange_str("x", "", ""), 1);
  EXPECT_EQ(fn_inrange_str("x", "y", ""), 0);
  EXPECT_EQ(fn_inrange_str("x", "", "w"), 0);
  EXPECT_EQ(fn_inrange_str("\xe9", "a", "z"), 0);  // bytes compare unsigned
  EXPECT_EQ(fn_inrange_str("B", "a", "z"), 0);     // upper case sorts first
  const char *list[] = {"a", "bc", ""};
  EXPECT_EQ(fn_inlist_str("bc", list, 3), 1);
  EXPECT_EQ(fn_inlist_str("", list, 3), 1);
  EXPECT_EQ(fn_inlist_str("b", list, 3), 0);
}

TEST(StrFuncs, Strmatch) {
  struct {
    const char *s, *pattern;
    double expected;
  } cases[] = {
      {"abc", "a*", 1},      {"abc", "?b?", 1},      {"abc", "a?", 0},
      {"a*c", "a\\*c", 1},   {"abc", "a\\*c", 0},    {"a?c", "a\\?c", 1},
      {"abc", "a\\?c", 0},   {"a\\c", "a\\\\c", 1},  {"a\\c", "a\\c", 1},
      {"", "", 1},           {"", "*", 1},           {"", "?", 0},
      {"abc", "*", 1},       {"abc", "***c", 1},     {"abc", "*b", 0},
      {"abcbc", "a*bc", 1},  {"abcbd", "a*bc", 0},   {"mississippi", "m*iss*ppi", 1},
      {"ab", "a*b*", 1},     {"a\\*c", "a\\*c", 1},  // identical texts match
      {"x\\", "x\\", 1},     {"abc", "abc*?", 0},    {"abcd", "abc*?", 1},
      // A "*" of the pattern that meets a "*" of the text is that character.
      {"*xb", "*b", 0},      {"a*b", "*b", 1},       {"**", "*", 0},
      {"a*xb", "a*b", 0},    {"a*xb", "a**b", 1},    {"x*b", "?*b", 1},
  };
  // In "a*xb" against "a*b" the pattern's star is used up by the text's star, so "x" meets "b" and
  // fails; "a**b" has a second star to take the "x".
  for (auto &c : cases) EXPECT_EQ(fn_strmatch(c.s, c.pattern), c.expected) << c.s << " " << c.pattern;
  // Twenty stars that can split 244 characters in astronomically many
  // ways: the answer comes at once.
  std::string text(244, 'a'), pattern;
  for (int i = 0; i < 20; ++i) pattern += "*a";
  EXPECT_EQ(fn_strmatch(text.c_str(), (pattern + "b").c_str()), 0);
  EXPECT_EQ(fn_strmatch(text.c_str(), pattern.c_str()), 1);
  // Tovi texts are far longer: a long literal pattern is walked once, not
  // once per character of the text.
  const std::string big(200000, 'a');
  // As long as big and different only in its last character, so the mismatch shows up at the very
  // end.
  const std::string other = big.substr(1) + "b";
  EXPECT_FALSE(txt_match_wild(big.data(), (int)big.size(), other.data(), (int)other.size()));
  // The temporary pattern lives until the end of the full expression, so its data() stays valid
  // during the call. The star replaces one "a", which keeps the length equal to big's.
  EXPECT_TRUE(txt_match_wild(big.data(), (int)big.size(), ("*" + big.substr(1)).data(), (int)big.size()));
  // The pattern needs 200001 characters and the text has 200000.
  EXPECT_FALSE(txt_match_wild(big.data(), (int)big.size(), ("?" + other).data(), (int)other.size() + 1));
  const std::string starred = big + "*";
  EXPECT_FALSE(txt_match_wild(starred.data(), (int)starred.size(), other.data(), (int)other.size()));
  // The "?" takes the star that ends the text like any other character.
  EXPECT_TRUE(txt_match_wild(starred.data(), (int)starred.size(), (big + "?").data(), (int)starred.size()));
}

}  // namespace
