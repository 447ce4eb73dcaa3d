// The lexer: token kinds and values of lines, the keyword and operator
// tables, the wrong-token and quote errors, look-ahead that changes
// nothing, comments and continuation lines.
#include <cmath>

#include "compiler_fixture.h"

namespace {

// Feeds source text to the lexer and checks the kinds, values, lookup tables and errors that come
// back. start() sets the line and tovi_lex_next() steps through it, leaving the current token in
// the shared tovi_tok, so a field has to be read before the next step overwrites it. Tests of
// whole lines gather tokens through the fixture up to TK_EOL, while failing steps run inside
// aborts() and are judged by errors(). Where a statement runs over several lines, script_lines
// holds the lines still to be read, and shared switches say whether reading on is allowed.
struct Tok {
  int kind;
  double value;
};

struct LexerTest : CompilerTest {
  // Every token of the line (no peeking, or peeking one and two ahead
  // before each step).
  std::vector<Tok> tokens(const std::string &text, bool peek = false) {
    start(text);
    std::vector<Tok> out;
    // The bound ends the loop even if the lexer never reports the end of the line; the longest
    // line here has far fewer than 100 tokens.
    for (int guard = 0; guard < 100; ++guard) {
      if (peek) {
        (void)tovi_lex_peek();
        (void)tovi_lex_peek2();
      }
      const int k = tovi_lex_next();
      if (k == TK_EOL) break;
      // TK_EOL itself is not stored, so an empty line gives an empty list.
      out.push_back({k, tovi_tok.value});
    }
    return out;
  }
  std::vector<int> kinds(const std::string &text, bool peek = false) {
    std::vector<int> out;
    for (const Tok &t : tokens(text, peek)) out.push_back(t.kind);
    return out;
  }
};

struct LexCase {
  const char *line;
  std::vector<int> kinds;
};

// A single character's kind is its own code, such as 61 for =. Different spellings can share a
// kind: && gives the 38 of a single &, and ~= gives the 134 of !=. Operators take the longest
// match, so :>= is one token. Comments nest, keywords depend on case (Real is a plain name), and
// digits running into letters, as in 12abc, are neither number nor name.
const std::vector<LexCase> lex_cases = {
    {"x.y", {131, 160, 131}},
    {"1.5", {130}},
    {".5", {130}},
    {"= .", {61, 130}},
    {"x..y", {131, 156, 131}},
    {"a:>=b", {131, 143, 131}},
    {"x'y", {131, 39, 131}},
    {"2i", {155}},
    {".i", {130}},
    {"1e-5", {130}},
    {"1E+300", {130}},
    {"2.5D+3", {130}},
    {"1e-5i", {155}},
    {"1.0000000000000X-011", {130}},
    {"12abc", {129}},
    {"_void double class Real", {207, 208, 238, 131}},
    {"&& ~= [| ->", {38, 134, 158, 161}},
    {"/* a /* b */ c */ 1", {130}},
    {"\"a b\"", {132}},
    {"s.x.y", {131, 160, 131, 160, 131}},
    {"f(x).y", {131, 40, 131, 41, 160, 131}},
    {"a[1].b", {131, 91, 130, 93, 160, 131}},
    {"a[1] .b", {131, 91, 130, 93, 130}},  // .b after a blank is a missing value
    {"a==b!=c", {131, 133, 131, 134, 131}},
    {"x++ :* y", {131, 137, 149, 131}},
    {"( ) ` @", {40, 41, 96, 64}},
};

TEST_F(LexerTest, KindsOfLines) {
  for (const LexCase &c : lex_cases) {
    EXPECT_EQ(kinds(c.line), c.kinds) << c.line;
    // Looking ahead one and two tokens before every step changes nothing.
    EXPECT_EQ(kinds(c.line, true), c.kinds) << "peeking: " << c.line;
  }
}

TEST_F(LexerTest, ValuesOfNumbers) {
  struct V {
    const char *line;
    int kind;
    double value;
  };
  // The X form has a hexadecimal exponent of two: X-011 is 0x11 = 17, so the value is 2 to the
  // power -17. D works as E does, and an imaginary literal carries the number in front of its i.
  for (const V &v : std::vector<V>{{"2i", 155, 2},
                                   {"1e-5", 130, 1e-5},
                                   {"1E+300", 130, 1e300},
                                   {"2.5D+3", 130, 2500},
                                   {"1e-5i", 155, 1e-5},
                                   {"1.0000000000000X-011", 130, std::ldexp(1.0, -17)},
                                   {".5", 130, 0.5},
                                   {"x 2.5", 130, 2.5}}) {
    const std::vector<Tok> t = tokens(v.line);
    ASSERT_FALSE(t.empty()) << v.line;
    // The last token is compared because a line may have others before the number, as "x 2.5"
    // does.
    EXPECT_EQ(t.back().kind, v.kind) << v.line;
    EXPECT_EQ(t.back().value, v.value) << v.line;
  }
  start("1e-5i");
  (void)tovi_lex_next();
  // The text keeps the i that the value leaves out.
  EXPECT_STREQ(tovi_tok.text, "1e-5i");
}

TEST_F(LexerTest, OverlongRunsAreNotNamesOrNumbers) {
  EXPECT_EQ(kinds(std::string(40, 'a')), std::vector<int>{129});
  // Thirty-two characters still make a name.
  EXPECT_EQ(kinds(std::string(32, 'a')), std::vector<int>{131});
  // An exponent glued to 130 characters is no number; its pieces scan on.
  EXPECT_EQ(kinds(std::string(126, '1') + "e-55"), (std::vector<int>{129, 45, 130}));
  // 125 ones and the four characters of e-55 come to 129, one fewer than the run refused above.
  EXPECT_EQ(kinds(std::string(125, '1') + "e-55"), std::vector<int>{130});
  // A run of 131 characters: a token of 130 and one of 1.
  EXPECT_EQ(kinds(std::string(131, '1')), (std::vector<int>{130, 130}));
}

TEST_F(LexerTest, PendingString) {
  start("\"a b\" `\"c \"d\"\"'");
  ASSERT_EQ(tovi_lex_next(), TK_STRING);
  // The contents come without their quotes, while the token's text holds only the opening quote.
  EXPECT_EQ(std::string(tovi_tok.pending, (size_t)tovi_tok.pending_len), "a b");
  EXPECT_STREQ(tovi_tok.text, "\"");
  ASSERT_EQ(tovi_lex_next(), TK_STRING);
  // Compound quotes let plain quotes stand inside the string, so those around d are kept.
  EXPECT_EQ(std::string(tovi_tok.pending), "c \"d\"");
  EXPECT_EQ(tovi_lex_next(), TK_EOL);
}

TEST_F(LexerTest, Tables) {
  EXPECT_EQ(TOVI_KEYWORD_ROWS, 114);
  // Looking up each word must lead back to its own row's code, so this also fails if a word is
  // listed twice with different codes.
  for (const tovi_keyword_row &row : tovi_keywords) EXPECT_EQ(tovi_keyword_code(row.word), row.code);
  EXPECT_EQ(tovi_keyword_code("for"), 200);
  EXPECT_EQ(tovi_keyword_code("pragma"), 248);
  EXPECT_EQ(tovi_keyword_code("eltypedef"), 232);
  EXPECT_EQ(tovi_keyword_code(":~="), 147);
  EXPECT_EQ(tovi_keyword_code("orgtypedef"), 282);
  // The lookup matches whole words, case included, and returns 0 for whatever is not in the table,
  // the empty string among them.
  for (const char *no : {"For", "x", "(", "", "**", ":", "int8"}) EXPECT_EQ(tovi_keyword_code(no), 0) << no;
  for (const tovi_keyword_row &row : tovi_keywords) EXPECT_NE(row.code, 272);
  EXPECT_EQ(std::string(tovi_separators), " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}");
  EXPECT_EQ(std::string(tovi_operator_prefixes[0]), "=");
  EXPECT_EQ(std::string(tovi_operator_prefixes[47]), ":^");
  EXPECT_STREQ(tovi_lex_kind_name(10), "nothing");
  EXPECT_STREQ(tovi_lex_kind_name(129), "almost anything else");
  EXPECT_STREQ(tovi_lex_kind_name(139), "almost anything else");
  EXPECT_STREQ(tovi_lex_kind_name(130), "number");
  EXPECT_STREQ(tovi_lex_kind_name(131), "name");
  EXPECT_STREQ(tovi_lex_kind_name(132), "quoted string");
  EXPECT_STREQ(tovi_lex_kind_name(216), "'/*'");
  EXPECT_STREQ(tovi_lex_kind_name(40), "'('");
  // Kind 134 is reported as != even when the source had ~=, since both give the same kind.
  EXPECT_STREQ(tovi_lex_kind_name(134), "'!='");
}

TEST_F(LexerTest, ExpectAndQuoteErrors) {
  start("double");
  (void)tovi_lex_next();
  // The check is made on the token already read, which is why a step comes before it.
  EXPECT_TRUE(aborts([] { tovi_lex_expect(TK_NAME); }));
  EXPECT_EQ(errors(), "'double' found where name expected\n");
  rec->clear();
  start("");
  (void)tovi_lex_next();
  EXPECT_TRUE(aborts([] { tovi_lex_expect(')'); }));
  EXPECT_EQ(errors(), "nothing found where ')' expected\n");
  start("; x");
  (void)tovi_lex_next();
  // A semicolon is a kind of its own, yet it is accepted where the end of the line is expected,
  // and the x behind it does not count as more.
  EXPECT_FALSE(aborts([] { tovi_lex_expect(TK_EOL); }));
  EXPECT_FALSE(tovi_lex_more(TK_EOL));
  rec->clear();
  start("x = \"abc");
  (void)tovi_lex_next();
  (void)tovi_lex_next();
  // The open quote does no harm until the step that reaches it, so x and = are read normally
  // first.
  EXPECT_TRUE(aborts([] { (void)tovi_lex_next(); }));
  EXPECT_EQ(errors(), "mismatched quotes\n");
}

TEST_F(LexerTest, RewindHandsBackTheRest) {
  start("x = 1; y = 2");
  while (tovi_lex_next() != ';') {
  }
  (void)tovi_lex_next();
  // One token past the semicolon has been read by now. Rewinding undoes that step, so the text
  // begins at y again and the semicolon is once more the current token.
  EXPECT_STREQ(tovi_lex_rewind(), "y = 2");
  EXPECT_EQ(tovi_tok.kind, ';');
}

TEST_F(LexerTest, CommentsAndContinuationReadFurtherLines) {
  // The starting line opens two comment levels, and the first queued line closes both before its
  // 2, so the second number comes from a different line than the first.
  script_lines = {"b */ c */ 2 +", "3"};
  tovi_source_line = 1;
  start("1 /* a /* ");
  EXPECT_EQ(tovi_lex_next(), TK_NUMBER);
  EXPECT_EQ(tovi_lex_next(), TK_NUMBER);
  EXPECT_EQ(tovi_tok.value, 2);
  EXPECT_EQ(tovi_tok.prev_kind, TK_NUMBER);  // the comment is not a token
  EXPECT_EQ(tovi_lex_next(), '+');
  EXPECT_EQ(tovi_lex_next(), TK_EOL);
  // The current token is the end of the line, not the closing parenthesis, so the lexer reads the
  // next line and stops on its 3.
  EXPECT_TRUE(tovi_lex_more(')'));
  EXPECT_EQ(tovi_tok.kind, TK_NUMBER);
  EXPECT_EQ(tovi_tok.value, 3);
  // It started at 1, and two further lines were read.
  EXPECT_EQ(tovi_source_line, 3);
}

TEST_F(LexerTest, EndOfInputAndForbiddenContinuation) {
  struct C {
    bool continuation, end_ends;
    std::vector<std::string> more;
    int code;
    const char *message;
  };
  // With no lines left the code is 612. The other two fail with 3000 although a line is waiting:
  // in one, continuation is forbidden, and in the other that line is end while end is set to
  // finish the input.
  for (const C &c : std::vector<C>{
           {true, false, {}, 612, "unexpected end of file\n"},
           {false, false, {"2"}, 3000, "unexpected end of line\n"},
           {true, true, {"end"}, 3000, "unexpected end of line\n"},
       }) {
    rec->clear();
    script_lines = c.more;
    // The position goes back with the new list, or a later case would start reading partway
    // through its lines.
    script_next = 0;
    tovi_continuation_ok = c.continuation;
    tovi_end_ends = c.end_ends;
    start("1 +");
    (void)tovi_lex_next();
    (void)tovi_lex_next();
    (void)tovi_lex_next();
    // Stays 0 if nothing is thrown, which then fails the comparison below.
    int code = 0;
    try {
      tovi_lex_continue();
    } catch (const tovi_eol_jump &j) {
      code = j.code;
    }
    EXPECT_EQ(code, c.code);
    EXPECT_NE(errors().find(c.message), std::string::npos) << errors();
  }
  // Without end-ends, a continuation line end is a name... of kind 230.
  tovi_end_ends = 0;
  tovi_continuation_ok = 1;
  script_lines = {"end"};
  script_next = 0;
  start("");
  (void)tovi_lex_next();
  tovi_lex_continue();
  // With the switch off, end is read as an ordinary keyword token and the continuation succeeds.
  EXPECT_EQ(tovi_tok.kind, TK_END);
}

TEST_F(LexerTest, BreakAtAPeek) {
  // A plain compile that succeeds shows the fixture works before a Break is brought in.
  EXPECT_EQ(compile("1"), 0);
  rec->clear();
  // Raised from inside the body, so the Break arrives when compilation is already under way and
  // has to come out of a look-ahead, not a normal step.
  body_part = [] {
    break_pending = 1;
    poll_counter = 4;
    (void)tovi_lex_peek();
  };
  EXPECT_EQ(compile("x"), 1);
  EXPECT_EQ(errors(), "--Break--\n");
  // Leaving through the Break must not strand temporaries made by the compile.
  EXPECT_EQ(temporaries(), 0);
}

}  // namespace
