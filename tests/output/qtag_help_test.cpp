// Qtag syntax help on rich and plain streams, graph-text character codes
// and their widths, and old-style help text: rules, highlights and links.
#include <gtest/gtest.h>

#include "engine/output/qtag.h"
#include "engine/session/settings.h"
#include "stream_fixture.h"

// Help directives go through a stream and are checked by text, attributes, class and links, while
// the graph-text tests call the decoding and width functions directly. Those functions depend on
// the global charset, which each test sets first and leaves at 0. A second fixture switches the
// stream to the old help syntax, where ^ marks highlights, @ marks links and braces are plain
// text.
class QtagHelpTest : public StreamTest {
 protected:
  std::vector<SinkCall> show(const std::string &t) {
    // Earlier calls are dropped, so the result holds only the lines of this text.
    sink.calls.clear();
    write(t);
    qstream_flush(s);
    return sink.finished();
  }
};

TEST_F(QtagHelpTest, CmdabUnderlinesTheAbbreviationOnARichStreamOnly) {
  for (int rich : {1, 0}) {
    s->rich = (unsigned char)rich;
    write("{txt}");
    auto lines = show("{cmdab:su:mmarize}\n");
    ASSERT_EQ(lines.size(), 1u);
    const SinkCall &l = lines[0];
    EXPECT_EQ(l.text(), "summarize");
    EXPECT_EQ(l.attr_at(0) & QS_CLASS, 7);
    // A rich stream shows the whole command in class 7 and underlines "su". A plain one has no
    // underline and sets the abbreviation apart by class: 7 for "su", 2 for the rest.
    EXPECT_EQ((l.attr_at(1) & QS_UNDERLINE) != 0, rich == 1) << rich;
    EXPECT_EQ(l.attr_at(2) & QS_UNDERLINE, 0);
    EXPECT_EQ(l.attr_at(2) & QS_CLASS, rich ? 7 : 2) << rich;
  }
  s->rich = 0;
  auto lines = show("{cmdab:list}|{cmdab:a:b:c}\n");
  EXPECT_EQ(lines[0].text(), "list|abc");
  EXPECT_EQ(lines[0].attr_at(0), 7);
  // In "list|abc" the letters a, b and c stand at columns 5, 6 and 7.
  EXPECT_EQ(lines[0].attr_at(7) & QS_CLASS, 7);  // the third part is always highlighted
}

TEST_F(QtagHelpTest, OptionsExpandIntoCommandAndItalicPieces) {
  auto lines = show("{opt by(varlist, sort)}\n");
  const SinkCall &l = lines.at(0);
  EXPECT_EQ(l.text(), "by(varlist, sort)");
  EXPECT_EQ(l.attr_at(0) & QS_CLASS, 7);              // "by(" in command style
  EXPECT_EQ(l.attr_at(3) & QS_FONT, QS_ITALIC);       // varlist
  EXPECT_EQ(l.attr_at(10) & QS_FONT, 0);              // ","
  EXPECT_EQ(l.attr_at(12) & QS_FONT, QS_ITALIC);      // sort
  auto help = show("{opth by(varlist)}\n").at(0);
  ASSERT_EQ(help.links().size(), 1u);
  EXPECT_EQ(help.links()[0].kind, 12);
  // The argument in parentheses serves both as the text shown and as the link's target.
  EXPECT_EQ(help.links()[0].data, "varlist");
  auto man = show("{manhelpi summarize R:the command}\n").at(0);
  EXPECT_EQ(man.text(), "[R] the command");
  EXPECT_EQ(man.attr_at(0) & QS_FONT, QS_BOLD);
  EXPECT_EQ(man.attr_at(5) & QS_FONT, QS_ITALIC);
}

TEST(QtagGraphText, DecodingCharacterCodes) {
  charset = 0;
  char buf[QTAG_DECODED_MAX + 1];
  // Codes that can't be decoded stay as typed: a zero value, an unknown name, a missing brace. In
  // a nested code only the inner one is decoded, and the outer one keeps its braces.
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"{c e'}", "\xe9"},
      {"{c  e'  }", "\xe9"},
      {"a{c 0x41}{c 66}{c BT}{c TLC}b", "aAB-+b"},
      {"{char e'}", "{char e'}"},
      {"{c 0}{c 0x00}", "{c 0}{c 0x00}"},
      {"{c nosuch}{c e'", "{c nosuch}{c e'"},
      {"{c {c e'}}", "{c \xe9}"},
      {"{c abcdefghijkl}", "{c abcdefghijkl}"},
      {"{c -(}x{c )-}{c $|}", "{x}$"},
  };
  for (const Case &c : cases) EXPECT_STREQ(qtag_decode_text(buf, c.in), c.out) << c.in;
  const std::string long_text(600, 'z');
  // Longer input is cut at 503 characters, so 600 letters come back shortened.
  EXPECT_EQ(strlen(qtag_decode_text(buf, long_text.c_str())), 503u);
  EXPECT_EQ(qtag_char_lookup("e'"), 233);
  EXPECT_EQ(qtag_char_lookup("|"), '|');
  EXPECT_EQ(qtag_char_lookup("RT"), '|');
  // Zero is the answer for "no such code": a hex code needs two digits and a decimal one must be
  // below 256.
  EXPECT_EQ(qtag_char_lookup("0x4"), 0);
  EXPECT_EQ(qtag_char_lookup("256"), 0);
  unsigned char ch = 0;
  const char *t = "{c A:}rest";
  // The returned pointer is at the closing brace, the sixth character, not after it; a caller has
  // to step on by one.
  EXPECT_EQ(qtag_decode_one(t, &ch), t + 5);
  EXPECT_EQ(ch, 196);
  charset = 1;
  EXPECT_EQ(qtag_char_lookup("e'"), 142);
  EXPECT_EQ(qtag_char_lookup("C="), 'E');
  charset = 0;
}

TEST(QtagGraphText, WidthsInTheGraphFontsUnits) {
  charset = 0;
  EXPECT_EQ(qtag_text_font_width("Ab1"), 172);
  EXPECT_EQ(qtag_text_font_width(""), 0);
  EXPECT_EQ(qtag_text_font_width(" !~"), 29 + 33 + 57);
  EXPECT_EQ(qtag_text_font_width("\x01\x7f"), 132);
  // An accented letter is as wide as its base letter; the sequence counts
  // as the one byte it decodes to.
  EXPECT_EQ(qtag_text_font_width("{c A'g}{c a'g}"), 65 + 53);
  charset = 1;
  // The accented letters have other byte values in this set, yet the widths remain those of the
  // base letters.
  EXPECT_EQ(qtag_text_font_width("{c A'g}{c e'}"), 65 + 53);
  charset = 0;
}

class OldHelpTest : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    write("{n6hlp}\n");
    // The mode switch is not part of what a test examines, so its calls are dropped.
    sink.calls.clear();
  }
  SinkCall one(const std::string &line) {
    sink.calls.clear();
    write(line + "\n");
    auto v = sink.finished();
    EXPECT_EQ(v.size(), 1u) << line;
    // Without a line an empty call is returned, so the test reports the failure and does not index
    // an empty vector.
    return v.empty() ? SinkCall{} : v[0];
  }
};

TEST_F(OldHelpTest, PeriodLinesGiveEmptyLinesAndRules) {
  EXPECT_EQ(one(".").text(), "");
  EXPECT_EQ(one(". \t ").text(), "");
  // A rule is a period and a dash with optional blanks or tabs between and after; other characters
  // make the line text.
  for (const char *t : {".-", ". -", ".\t- "}) {
    SinkCall r = one(t);
    EXPECT_EQ(r.text(), std::string(79, '-')) << t;
    EXPECT_NE(r.attr_at(0) & QS_LINES, 0);
  }
  EXPECT_EQ(one(".x").text(), ".x");
  EXPECT_EQ(one(".- x").text(), ".- x");
}

TEST_F(OldHelpTest, MarkersHighlightsAndPlainText) {
  // A doubled marker stands for the character itself.
  EXPECT_EQ(one("a^^b@@c").text(), "a^b@c");
  SinkCall h = one("x ^hi^ y");
  EXPECT_EQ(h.text(), "x hi y");
  EXPECT_EQ(h.attr_at(2) & QS_CLASS, 7);
  EXPECT_EQ(h.attr_at(5) & QS_CLASS, 2);
  EXPECT_EQ(one("braces {bf} stay").text(), "braces {bf} stay");
  EXPECT_EQ(one("ends in @").text(), "ends in @");
  // Tabs go to the next multiple of 8, so x is at column 8 after four letters and after five.
  EXPECT_EQ(one("abcd\tx").text(), "abcd    x");
  EXPECT_EQ(one("abcde\tx").text(), "abcde   x");
}

TEST_F(OldHelpTest, Links) {
  SinkCall a = one("see @regress@ now");
  EXPECT_EQ(a.text(), "see regress now");
  ASSERT_EQ(a.links().size(), 1u);
  EXPECT_EQ(a.links()[0].kind, 12);
  EXPECT_EQ(a.links()[0].data, "regress");
  EXPECT_EQ(a.links()[0].start, 4);
  EXPECT_EQ(a.links()[0].end, 11);
  EXPECT_EQ(a.attr_at(4) & QS_CLASS, 6);
  SinkCall b = one("@regress!the cmd@");
  EXPECT_EQ(b.text(), "the cmd");
  EXPECT_EQ(b.links().at(0).data, "regress");
  SinkCall c = one("@net:from here!a site@");
  EXPECT_EQ(c.links().at(0).kind, 15);
  // The part before ! is the target and the rest the text. The prefix "net:" selects the kind and
  // is not kept in the target.
  EXPECT_EQ(c.links().at(0).data, "from here");
  SinkCall d = one("@http://x.org@ @back:!go back@ @web:y.org!y@");
  ASSERT_EQ(d.links().size(), 3u);
  EXPECT_EQ(d.links()[0].kind, 9);
  // An http address keeps its prefix, unlike "web:", because the prefix is part of the address.
  EXPECT_EQ(d.links()[0].data, "http://x.org");
  EXPECT_EQ(d.links()[1].kind, 11);
  EXPECT_EQ(d.links()[1].data, "");
  EXPECT_EQ(d.links()[2].data, "y.org");
  // A target where none is allowed, a missing or unknown one, and blank text each leave the whole
  // piece as typed, markers included.
  for (const char *t : {"@back:x!y@", "@adorm:!y@", "@nosuch:x!y@", "@   @", "@x!  @"}) {
    SinkCall e = one(t);
    EXPECT_EQ(e.text(), t);
    EXPECT_TRUE(e.links().empty()) << t;
  }
  // A link inside a highlight: the highlighted text is scanned again.
  SinkCall f = one("^see @help@^");
  EXPECT_EQ(f.text(), "see help");
  EXPECT_EQ(f.attr_at(0) & QS_CLASS, 7);
  ASSERT_EQ(f.links().size(), 1u);
  EXPECT_EQ(f.links()[0].start, 4);
}

TEST_F(OldHelpTest, AnIncompleteLineWaitsForItsEnd) {
  sink.calls.clear();
  write("half ^of");
  // The highlight is still open and its closing marker comes with the next write, so the line is
  // held back whole.
  EXPECT_TRUE(sink.finished().empty());
  write(" it^\n");
  ASSERT_EQ(sink.finished().size(), 1u);
  EXPECT_EQ(sink.finished()[0].text(), "half of it");
}

TEST_F(QtagHelpTest, NestedRowsAndRepetitionsAreBounded) {
  std::string rows;
  for (int i = 0; i < 5000; ++i) rows += i % 2 ? "{syntab:" : "{p2col:";
  rows += "x";
  rows += std::string(5000, '}');
  show(rows + "\n");  // returns, without exhausting the stack
  EXPECT_EQ(s->layout_depth, 0);
  write("{p_end}\n");
  // Three nested counts would make 999 * 999 * 999, nearly a billion copies, so the directive is
  // shown as text.
  auto lines = show("{dup 999:{dup 999:{dup 999:x}}}\n");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].text().substr(0, 5), "{dup ");
  size_t copies = 0;
  for (auto &l : show("{dup 10:{dup 10:ab}}\n"))
    for (char c : l.text()) copies += c == 'a';
  // Ten times ten copies of "ab" hold 100 letters a, so modest nesting still works.
  EXPECT_EQ(copies, 100u);
}
