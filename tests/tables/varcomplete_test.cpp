// varname_complete: the insertion for the word before the caret over a
// table of datasets and lines (prefixes, one match, none, delimiters, case,
// the empty word and an overlong word).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_fixture.h"
#include "engine/tables/varcomplete.h"

namespace {

struct VarComplete : DataArea {
  void with(const std::vector<const char *> &names) {
    for (const char *n : names) ASSERT_EQ(add(TYPE_DOUBLE, n), 0);
  }
  static std::string complete(const std::string &text, int caret = -1) {
    char out[VARNAME_COMPLETE_OUT] = "junk";
    varname_complete(text.c_str(), out, caret < 0 ? (int)text.size() : caret);
    return out;
  }
};

TEST_F(VarComplete, TableOfWords) {
  with({"price", "prices", "weight", "mpg", "a_b.c"});
  const struct {
    const char *text;
    const char *want;
  } cases[] = {
      {"pri", "ce"},           // common prefix of price and prices
      {"price", ""},           // the prefix is the word itself
      {"we", "ight "},         // one match: the rest and a blank
      {"su we", "ight "},
      {"zz", ""},              // no match
      {"Pri", ""},             // case-sensitive
      {"reg x(we", "ight "},   // delimiters end the word
      {"gen y=we", "ight "},
      {"list a,we", "ight "},
      {"list x.we", ""},       // "." and "_" belong to the word
      {"list a_", "b.c "},
      {"su a_b.", "c "},
      {"su ", ""},             // empty word, several variables
  };
  for (const auto &c : cases) EXPECT_EQ(complete(c.text), c.want) << c.text;
  // The caret, not the end of the text, ends the word.
  EXPECT_EQ(complete("su we mpg", 5), "ight ");
}

TEST_F(VarComplete, EmptyWordWithOneVariableAndOverlongWords) {
  with({"weight"});
  EXPECT_EQ(complete("su "), "weight");
  EXPECT_EQ(complete(""), "weight");
  // 31 characters is still a word; 32 rings the bell and inserts nothing.
  EXPECT_EQ(complete("su " + std::string(31, 'w')), "");
  EXPECT_EQ(complete("su " + std::string(32, 'w')), "");
  EXPECT_EQ(complete(std::string(40, 'x') + " we"), "ight ");
}

TEST_F(VarComplete, PrefixMatch) {
  with({"price", "prices", "pr"});
  char out[VARNAME_COMPLETE_OUT];
  varname_prefix_match("p", out);
  EXPECT_STREQ(out, "pr");
  varname_prefix_match("pric", out);
  EXPECT_STREQ(out, "price");
  varname_prefix_match("prices", out);
  EXPECT_STREQ(out, "prices ");
  varname_prefix_match("q", out);
  EXPECT_STREQ(out, "");
}

}  // namespace
