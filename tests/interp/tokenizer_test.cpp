// Tokenizer: token boundaries under the parse-character sets, strings and
// compound quotes, the length bound, push-back and unget, and the checking
// and scanning operations.
#include "engine/interp/tokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/output/output.h"
#include "support/recorder.h"

namespace {

// Every token of text up to and excluding the final empty one.
std::vector<std::string> tokens(const char *text, const char *chars) {
  tok_set(text);
  std::vector<std::string> out;
  for (int guard = 0; guard < 100; ++guard) {
    const char *t = tok_next(chars);
    if (!*t) break;
    out.emplace_back(t);
  }
  return out;
}

struct SplitCase {
  const char *text;
  const char *chars;
  std::vector<std::string> want;
};

TEST(Tokenizer, SplitsByParseCharacters) {
  const SplitCase cases[] = {
      {"x>=3", tok_chars_std, {"x", ">=", "3"}},
      {"a==b", tok_chars_std, {"a", "==", "b"}},
      {"a!=b c~=d e<=f", tok_chars_std, {"a", "!=", "b", "c", "~=", "d", "e", "<=", "f"}},
      {"x1-x9", tok_chars_name, {"x1-x9"}},
      {"x1-x9", tok_chars_std, {"x1", "-", "x9"}},
      {"\"a b\" c", tok_chars_std, {"\"a b", "c"}},
      {"  summarize   x,  detail", tok_chars_std, {"summarize", "x", ",", "detail"}},
      {"a=-1", tok_chars_min, {"a", "=", "-1"}},
      {"c:\\dir\\f.dta, replace", tok_chars_file, {"c:\\dir\\f.dta", ",", "replace"}},
      // A two-character operator needs its first character in the set.
      {"a>=b", tok_chars_min, {"a>", "=", "b"}},
      // A tab is in no set: it starts the word.
      {"\tword next", tok_chars_std, {"\tword", "next"}},
      // Quotes inside a word end it only because they are parse characters.
      {"ab\"cd\"", tok_chars_std, {"ab", "\"cd"}},
      {"`x' y", tok_chars_std, {"`", "x", "'", "y"}},
  };
  for (const auto &c : cases) EXPECT_EQ(tokens(c.text, c.chars), c.want) << c.text;
}

TEST(Tokenizer, CompoundQuotesNest) {
  // The inner pairs and the plain quote stay in the one string token.
  EXPECT_EQ(tokens("`\"a `\"b\"' \"c\" d\"' rest", tok_chars_std),
            (std::vector<std::string>{"\"a `\"b\"' \"c\" d", "rest"}));
  // Unclosed compound quote: what was read, then the end.
  EXPECT_EQ(tokens("`\"a `\"b\"' c", tok_chars_std), (std::vector<std::string>{"\"a `\"b\"' c"}));
}

TEST(Tokenizer, UnclosedStringEndsTheText) {
  tok_set("\"abc");
  EXPECT_STREQ(tok_next(tok_chars_std), "\"abc");
  EXPECT_STREQ(tok_next(tok_chars_std), "");
  EXPECT_STREQ(tok_next(tok_chars_std), "");  // stays at the end
}

TEST(Tokenizer, LongTokensAreCutAndContinue) {
  const std::string word(600, 'w');
  tok_set(word.c_str());
  EXPECT_EQ(std::string(tok_next(tok_chars_std)), std::string(503, 'w'));
  EXPECT_EQ(std::string(tok_next(tok_chars_std)), std::string(97, 'w'));
  EXPECT_STREQ(tok_next(tok_chars_std), "");

  // A string counts its opening quote.
  const std::string str = "\"" + std::string(600, 's') + "\"";
  tok_set(str.c_str());
  EXPECT_EQ(std::string(tok_next(tok_chars_std)), "\"" + std::string(502, 's'));
  EXPECT_EQ(std::string(tok_next(tok_chars_std)), std::string(98, 's'));
}

TEST(Tokenizer, PushbackAndUnget) {
  tok_set("alpha beta");
  EXPECT_STREQ(tok_next(tok_chars_std), "alpha");
  tok_pushback("pushed");
  EXPECT_STREQ(tok_next(tok_chars_std), "pushed");
  EXPECT_STREQ(tok_rest(), " beta");  // the cursor did not move
  EXPECT_TRUE(tok_unget());
  EXPECT_STREQ(tok_next(tok_chars_std), "pushed");
  EXPECT_STREQ(tok_next(tok_chars_std), "beta");

  tok_set("one   two three");
  tok_next(tok_chars_std);
  EXPECT_STREQ(tok_next(tok_chars_std), "two");
  EXPECT_FALSE(tok_unget());
  EXPECT_STREQ(tok_rest(), "two three");  // back to after the blanks
  EXPECT_FALSE(tok_unget());              // a second unget does nothing
  EXPECT_STREQ(tok_rest(), "two three");
  EXPECT_STREQ(tok_next(tok_chars_std), "two");

  tok_set("x");
  EXPECT_FALSE(tok_unget());  // nothing read yet
  EXPECT_STREQ(tok_rest(), "x");
}

TEST(Tokenizer, PushbackIsBoundedAndMayComeFromTheBuffer) {
  const std::string longtext(700, 'p');
  tok_set("");
  tok_pushback(longtext.c_str());
  EXPECT_EQ(std::string(tok_next(tok_chars_std)), std::string(503, 'p'));

  // Pushing back a string's content, which lies inside tok_buf.
  tok_set("\"in side\" z");
  const char *t = tok_next(tok_chars_std);
  tok_pushback(t + 1);
  EXPECT_STREQ(tok_next(tok_chars_std), "in side");
  EXPECT_STREQ(tok_next(tok_chars_std), "z");
}

TEST(Tokenizer, SaveAndRestore) {
  tok_set("a b c");
  tok_next(tok_chars_std);
  tok_state st;
  tok_save(&st);
  tok_pushback("q");
  tok_set("other text");
  tok_next(tok_chars_std);
  tok_restore(&st);  // position back, push-back dropped
  EXPECT_STREQ(tok_next(tok_chars_std), "b");

  tok_set("x y");
  tok_next(tok_chars_std);
  tok_pushback("held");
  tok_fullstate full;
  tok_save_all(&full);
  tok_set("nested");
  EXPECT_STREQ(tok_next(tok_chars_std), "nested");
  tok_restore_all(&full);
  EXPECT_STREQ(tok_next(tok_chars_std), "held");
  EXPECT_STREQ(tok_next(tok_chars_std), "y");
}

TEST(Tokenizer, NextIntoKeepsQuotedPartsAndBoundGroups) {
  std::vector<char> line((size_t)line_capacity);
  char *buf = line.data();
  tok_set("a\"b c\"d e");
  EXPECT_STREQ(tok_next_into(buf, tok_chars_std, false), "a\"b c\"d");
  EXPECT_STREQ(tok_next_into(buf, tok_chars_std, false), "e");

  tok_set("x`\"p, q\"'y z");
  EXPECT_STREQ(tok_next_into(buf, tok_chars_std, false), "x`\"p, q\"'y");

  // Parentheses are not in the name set here, so a group can bind.
  const char no_parens[] = " ,";
  tok_set("f(a, b)[1] next");
  EXPECT_STREQ(tok_next_into(buf, no_parens, true), "f(a, b)[1]");
  tok_set("f(a, b) next");
  EXPECT_STREQ(tok_next_into(buf, no_parens, false), "f(a");
  tok_set("(a b) c");
  EXPECT_STREQ(tok_next_into(buf, no_parens, true), "(a b)");
  EXPECT_STREQ(tok_next_into(buf, no_parens, true), "c");

  // Longer than the token buffer, in one piece.
  const std::string big(2000, 'b');
  tok_set(big.c_str());
  EXPECT_EQ(std::string(tok_next_into(buf, tok_chars_std, false)), big);

  tok_set("");
  tok_pushback("pb");
  EXPECT_STREQ(tok_next_into(buf, tok_chars_std, false), "pb");
}

TEST(Tokenizer, NextIntoStopsAtTheCommandLength) {
  std::vector<char> line((size_t)line_capacity);
  char *buf = line.data();
  const std::string big((line_capacity - 1) + 10, 'm');
  tok_set(big.c_str());
  EXPECT_EQ(strlen(tok_next_into(buf, tok_chars_std, false)), (size_t)(line_capacity - 1));
  EXPECT_EQ(strlen(tok_next_into(buf, tok_chars_std, false)), 10u);

  // A quoted part cut at the bound.
  const std::string part = "a\"" + std::string((size_t)line_capacity + 4, 'q') + "\"";
  tok_set(part.c_str());
  EXPECT_EQ(strlen(tok_next_into(buf, tok_chars_std, false)), (size_t)(line_capacity - 1));
}

TEST(Tokenizer, Filename) {
  char buf[TOK_FILENAME_MAX + 1];
  tok_set("\"my file.dta\", replace");
  ASSERT_EQ(tok_filename(buf), 0);
  EXPECT_STREQ(buf, "my file.dta");
  EXPECT_STREQ(tok_rest(), ", replace");

  tok_set("data/auto.dta");
  ASSERT_EQ(tok_filename(buf), 0);
  EXPECT_STREQ(buf, "data/auto.dta");

  struct Bad {
    std::string text;
  } bad[] = {{", replace"}, {")"}, {""}, {"\"\""},
             {std::string(499, 'n')}, {"\"" + std::string(499, 'n') + "\""},
             {std::string(600, 'n')}};
  for (const auto &b : bad) {
    tok_set(b.text.c_str());
    EXPECT_EQ(tok_filename(buf), 7197) << b.text.size();
  }

  // 498 characters are the most, quoted or not, and tok_buf may be the target.
  const std::string n498(498, 'k');
  tok_set(n498.c_str());
  ASSERT_EQ(tok_filename(tok_buf), 0);
  EXPECT_EQ(std::string(tok_buf), n498);
  const std::string q498 = "\"" + n498 + "\"";
  tok_set(q498.c_str());
  ASSERT_EQ(tok_filename(tok_buf), 0);
  EXPECT_EQ(std::string(tok_buf), n498);
}

TEST(Tokenizer, Expect) {
  OutputRecorder rec;
  tok_set(", x");
  EXPECT_EQ(tok_expect(','), 0);
  EXPECT_EQ(rec.literal(), "");

  tok_set("x");
  EXPECT_EQ(tok_expect(','), 198);
  EXPECT_EQ(rec.all(), "invalid syntax\n");
  tok_set("==");
  EXPECT_EQ(tok_expect('='), 198);
  ASSERT_FALSE(rec.writes.empty());
  EXPECT_EQ(rec.writes.front().cls, OUT_ERROR);

  tok_set("   ");
  EXPECT_EQ(tok_expect(0), 0);
}

TEST(Tokenizer, Quoted) {
  const char *s, *e, *r;
  const char text[] = "  `\"a `\"b\"' c\"' tail";
  ASSERT_FALSE(tok_quoted(text, &s, &e, &r));
  EXPECT_EQ(std::string(s, e), "a `\"b\"' c");
  EXPECT_STREQ(r, " tail");

  ASSERT_FALSE(tok_quoted("\"plain\"x", &s, &e, &r));
  EXPECT_EQ(std::string(s, e), "plain");
  EXPECT_STREQ(r, "x");

  EXPECT_TRUE(tok_quoted("word", &s, &e, &r));
  EXPECT_EQ(s, nullptr);
  EXPECT_TRUE(tok_quoted("\"open", &s, &e, &r));
  EXPECT_TRUE(tok_quoted("`\"open", &s, &e, &r));

  // From the parse string: the last token is re-read and the parse goes on
  // after the string.
  tok_set("cmd \"a b\" rest");
  EXPECT_TRUE(tok_quoted(nullptr, &s, &e, &r));  // no token read yet
  tok_next(tok_chars_std);
  tok_next(tok_chars_std);
  ASSERT_FALSE(tok_quoted(nullptr, &s, &e, &r));
  EXPECT_EQ(std::string(s, e), "a b");
  EXPECT_STREQ(tok_next(tok_chars_std), "rest");
}

TEST(Tokenizer, Scanners) {
  int open = -1;
  const char g[] = "(a[b)c] tail";
  EXPECT_EQ(tok_group_end(g, &open), g + 7);
  EXPECT_EQ(open, 0);
  const char gq[] = "(\")\" `\"]\"' x) y";
  EXPECT_STREQ(tok_group_end(gq, &open), " y");
  const char gopen[] = "(a \"b)";
  EXPECT_STREQ(tok_group_end(gopen, &open), "");
  EXPECT_NE(open, 0);
  const char gunclosed[] = "((a)";
  EXPECT_STREQ(tok_group_end(gunclosed, &open), "");
  EXPECT_NE(open, 0);

  const char cq[] = "`\"x `\"y\"' z\"'after";
  EXPECT_STREQ(tok_cquote_end(cq, &open), "after");
  EXPECT_EQ(open, 0);
  const char q[] = "\"abc\"def";
  EXPECT_STREQ(tok_quote_end(q, &open), "def");
  EXPECT_STREQ(tok_quote_end("\"abc", &open), "");
  EXPECT_NE(open, 0);
}

TEST(Tokenizer, StringSpans) {
  // Content and rest of either kind of string, closed or running to the end.
  const struct {
    const char *text, *content, *after;
    int open;
  } cases[] = {
      {"`\"x `\"y\"' z\"'after", "x `\"y\"' z", "after", 0},
      {"`\"\"'", "", "", 0},
      {"`\"abc", "abc", "", 1},
      {"`\"", "", "", 1},
      {"\"abc\"def", "abc", "def", 0},
      {"\"\"", "", "", 0},
      {"\"abc", "abc", "", 1},
  };
  for (const auto &c : cases) {
    const char *s = nullptr, *e = nullptr;
    int open = -1;
    const char *after = tok_string_span(c.text, &s, &e, &open);
    EXPECT_STREQ(after, c.after) << c.text;
    EXPECT_EQ(std::string(s, e), c.content) << c.text;
    EXPECT_EQ(open, c.open) << c.text;
    EXPECT_EQ(tok_string_span(c.text, nullptr, nullptr, nullptr), after) << c.text;
  }
}

TEST(Tokenizer, SkipsAndPeeks) {
  tok_set("  \t x");
  EXPECT_STREQ(tok_skip_spaces(), "\t x");
  EXPECT_STREQ(tok_rest(), "  \t x");
  EXPECT_EQ(tok_peek(), ' ');
  EXPECT_STREQ(tok_skip_blanks(), "x");
  tok_set("***a");
  EXPECT_STREQ(tok_skip_char('*'), "a");

  char dst[4];
  const char src[] = "abcdef";
  EXPECT_EQ(txt_copy_bounded(dst, dst + 4, src, src + 6), 4u);
  EXPECT_EQ(txt_copy_bounded(dst, dst + 4, src, src + 2), 2u);
  EXPECT_EQ(txt_findany("name.x", ".-"), 4);
  EXPECT_EQ(txt_findany("name", ".-"), -1);
}

}  // namespace
