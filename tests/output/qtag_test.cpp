// Qtag directives: the dispatcher's rules, the style, placement, rule,
// title, link and character directives.
#include <gtest/gtest.h>

#include "engine/output/qtag.h"
#include "stream_fixture.h"

// Most tests here write one line of directives and check the text shown, then the attributes and
// links of the same line. Input that breaks a directive's rules is shown as typed, so many tables
// pair an input with itself. The helpers share the sink: show clears it and writes, and line reads
// what the last show left there. Style stays on the stream from one line to the next, so some
// tests reset it between steps. The last tests call the argument and number parsers directly and
// check that deep nesting is bounded.
class QtagTest : public StreamTest {
 protected:
  // The lines shown for a text written with a final line end.
  std::vector<std::string> show(const std::string &t) {
    sink.calls.clear();
    write(t + "\n");
    return sink.lines();
  }
  std::string show1(const std::string &t) {
    auto v = show(t);
    // The marker tells "no line at all" from a line that is empty.
    return v.empty() ? "<none>" : v[0];
  }
  // This reads the calls of the latest show, so it must come after it; at() throws when the line
  // does not exist.
  SinkCall line(size_t i = 0) { return sink.finished().at(i); }
};

TEST_F(QtagTest, WhatIsAndIsNotADirective) {
  // Names are matched by case and spacing. A ? before a known name changes nothing; before an
  // unknown one it drops the directive or shows the text after the colon. A name may have 13
  // characters with the ?, so twelve letters pass and thirteen do not. Inside an unknown directive
  // the scan goes on, so {bf} in "{nosuch {bf}y}" still takes effect.
  struct Case {
    const char *in, *shown;
  } cases[] = {
      {"a{* note}b", "ab"},
      {"a{*:note}b", "ab"},
      {"a{?newthing}b", "ab"},
      {"{*note}", "{*note}"},
      {"{BF}", "{BF}"},
      {"{bf x}", "{bf x}"},
      {"{?bf x}", "{?bf x}"},
      {"{?abcdefghijklmn:x}", "{?abcdefghijklmn:x}"},
      {"{?abcdefghijklm:x}", "{?abcdefghijklm:x}"},  // 14 characters with the ?
      {"{?abcdefghijkl:x}", "x"},
      {"{?newthing:fallback text}", "fallback text"},
      {"{}", "{}"},
      {"{ }", "{ }"},
      {"{?}", "{?}"},
      {"{? bf}", "{? bf}"},
      {"{nosuch}x{bf}y", "{nosuch}xy"},
      {"{nosuch {bf}y}", "{nosuch y}"},
      {"{ul}", "{ul}"},
      {"{ul maybe}", "{ul maybe}"},
      {"{reset x}", "{reset x}"},
  };
  for (const Case &c : cases) EXPECT_EQ(show1(c.in), c.shown) << c.in;
}

TEST_F(QtagTest, BoldForms) {
  for (const char *t : {"{ bf}a", "{?bf:a}", "{bf:a}"}) {
    EXPECT_EQ(show1(t), "a") << t;
    EXPECT_EQ(line().attr_at(0) & QS_FONT, QS_BOLD) << t;
  }
  // The form without a colon left bold on. It is turned off here so that the next check can show
  // that {bf:a} ends its own bold.
  write("{sf}");
  show("{bf:a}b");
  EXPECT_EQ(line().attr_at(1) & QS_FONT, 0);
}

TEST_F(QtagTest, HelpLinkReadsATargetWithBlanks) {
  EXPECT_EQ(show1("{help my topic}"), "my topic");
  auto links = line().links();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].kind, 12);
  EXPECT_EQ(links[0].data, "my topic");
  EXPECT_EQ(links[0].start, 0);
  EXPECT_EQ(links[0].end, 8);
  EXPECT_EQ(line().attr_at(0) & QS_CLASS, 6);
}

TEST_F(QtagTest, QuotedTargetAndLinkInsideALink) {
  EXPECT_EQ(show1("{browse \"http://x.org/a\":site}"), "site");
  // The quotes keep the colon of the address from ending the target, and are not part of the
  // stored target.
  EXPECT_EQ(line().links().at(0).data, "http://x.org/a");
  EXPECT_EQ(line().links()[0].kind, 9);
  // Links do not nest: the inner directive becomes the outer link's text, 8 characters long.
  EXPECT_EQ(show1("{help x:{help y}}"), "{help y}");
  auto links = line().links();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].end, 8);
  EXPECT_EQ(links[0].data, "x");
}

TEST_F(QtagTest, LinkKindsAndTargetRules) {
  // The target is what stands before the colon; without a colon the argument is both target and
  // text. Some kinds take no target and store an empty one.
  struct Case {
    const char *in, *shown;
    int kind;
    const char *target;
  } cases[] = {
      {"{search r(199):r(199);}", "r(199);", 14, "r(199)"},
      {"{back:return}", "return", 11, ""},
      {"{update:check}", "check", 17, ""},
      {"{update all}", "all", 17, "all"},
      {"{helpb x}", "x", 12, "x"},
      {"{nuvra describe}", "describe", 21, "describe"},
      {"{tovicmd m:run}", "run", 23, "m"},
      {"{view f.txt}", "f.txt", 19, "f.txt"},
      {"{net_d:Search}", "Search", 3, ""},
      {"{netpref_d:Prefs}", "Prefs", 26, ""},
      {"{ado_d:a}", "a", 1, ""},
      {"{dialog d}", "d", 25, "d"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(show1(c.in), c.shown) << c.in;
    auto links = line().links();
    ASSERT_EQ(links.size(), 1u) << c.in;
    EXPECT_EQ(links[0].kind, c.kind) << c.in;
    EXPECT_EQ(links[0].data, c.target) << c.in;
    EXPECT_EQ(links[0].start, 0);
    EXPECT_EQ(links[0].end, (int)strlen(c.shown)) << c.in;
  }
  show("{helpb x}");
  EXPECT_EQ(line().attr_at(0), 6 | QS_BOLD);
  // These are refused for lack of text, lack of a target, a target where none is allowed, or blank
  // text.
  for (const char *t : {"{back}", "{help:x}", "{help}", "{back x:y}", "{help x:  }"}) {
    EXPECT_EQ(show1(t), t);
    EXPECT_TRUE(line().links().empty()) << t;
  }
}

TEST_F(QtagTest, LinkTargetTooLongIsShownWithoutALink) {
  // 254 characters are the longest target accepted; one more turns the whole directive into text.
  std::string target(254, 't');
  EXPECT_EQ(show1("{help " + target + ":x}"), "x");
  EXPECT_EQ(line().links().size(), 1u);
  target += "t";
  auto lines = show("{help " + target + ":x}");
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The refused text is wider than a line, so the two characters of the "> " mark are cut from
    // each continuation before joining.
    joined += i ? lines[i].substr(2) : lines[i];
    EXPECT_TRUE(line(i).links().empty());
  }
  EXPECT_EQ(joined, "{help " + target + ":x}");
}

TEST_F(QtagTest, LinkContinuesAcrossAWrap) {
  auto lines = show("0123456789{help t:" + std::string(100, 'a') + "}");
  ASSERT_EQ(lines.size(), 2u);
  auto first = line(0).links();
  auto second = line(1).links();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].start, 10);
  // Ten digits leave 69 columns for the first part of the link. The other 31 letters follow the ">
  // " mark, at columns 2 to 32, and carry the same target.
  EXPECT_EQ(first[0].end, 79);
  EXPECT_EQ(second[0].start, 2);
  EXPECT_EQ(second[0].end, 2 + 31);
  EXPECT_EQ(second[0].data, "t");
  EXPECT_EQ(s->link_state, 1);
}

TEST_F(QtagTest, StyleDirectiveWithTextPutsBackOnlyTheClass) {
  EXPECT_EQ(show1("{res:{bf}x}y"), "xy");
  EXPECT_EQ(line().attr_at(0), 1 | QS_BOLD);
  // The class goes back to 2 after the brace, but the bold switched on inside the braces stays.
  EXPECT_EQ(line().attr_at(1), 2 | QS_BOLD);
  write("{reset}");
  EXPECT_EQ(s->style, 2);
  show("{ul on}a{ul off}b{ul:c}d{it}e{sf}f");
  EXPECT_EQ(line().attr_at(0), 2 | QS_UNDERLINE);
  EXPECT_EQ(line().attr_at(1), 2);
  EXPECT_EQ(line().attr_at(2), 2 | QS_UNDERLINE);
  EXPECT_EQ(line().attr_at(3), 2);
  EXPECT_EQ(line().attr_at(4), 2 | QS_ITALIC);
  EXPECT_EQ(line().attr_at(5), 2);
}

TEST_F(QtagTest, StyleClassAliases) {
  // Many names share few classes: 1 for results, 2 for text, 4 for errors, 5 for input and 7 for
  // highlights.
  struct Case {
    const char *name;
    int cls;
  } cases[] = {{"res", 1}, {"result", 1}, {"ye", 1},   {"yellow", 1}, {"txt", 2},    {"text", 2},
               {"gr", 2},  {"green", 2},  {"err", 4},  {"error", 4},  {"re", 4},     {"red", 4},
               {"com", 5}, {"command", 5}, {"inp", 5}, {"input", 5},  {"wh", 5},     {"white", 5},
               {"cmd", 7}, {"hi", 7},     {"hilite", 7}};
  for (const Case &c : cases) {
    show(std::string("{") + c.name + ":x}");
    EXPECT_EQ(line().attr_at(0) & QS_CLASS, c.cls) << c.name;
  }
}

TEST_F(QtagTest, CharacterCodes) {
  struct Case {
    const char *in, *shown;
  } cases[] = {
      {"{c -(}x{c )-}", "{x}"},
      {"{c -(}bf{c )-}", "{bf}"},
      {"{c 0x41}{c 65}{char 0x61}", "AAa"},
      {"{c 0x4}", "{c 0x4}"},
      {"{c 0x4G}", "{c 0x4G}"},
      {"{c 0x414}", "{c 0x414}"},
      {"{c 256}", "{c 256}"},
      {"{c}", "{c}"},
      {"{c A'g x}", "{c A'g x}"},
      {"{c $|}{c S|}{c 'g}", "$$`"},
      {"{c nosuch}", "{c nosuch}"},
  };
  for (const Case &c : cases) EXPECT_EQ(show1(c.in), c.shown) << c.in;
}

TEST_F(QtagTest, BoxCharactersAndRules) {
  // The sink gets bytes 8 and 7 for the two corners, marked with QS_LINES, while the text log gets
  // plain characters for the same line.
  EXPECT_EQ(show1("{c TLC}{hline 3}{c TRC}"), std::string("\x08---\x07"));
  SinkCall l = line();
  for (int c = 0; c < 5; ++c) EXPECT_TRUE(l.attr_at(c) & QS_LINES) << c;
  EXPECT_EQ(text_logged(), "+---+\r\n");
  const char *boxes[] = {"TT", "BT", "LT", "RT", "BRC", "BLC", "TRC", "TLC"};
  std::string t;
  for (const char *b : boxes) t += std::string("{c ") + b + "}";
  // The log still holds the first line and is emptied so that the next comparison sees only the
  // second.
  ftruncate(text_log.fd(), 0);
  show(t + "{c -}{c |}{c +}x");
  EXPECT_EQ(text_logged(), "--||++++-|+x\r\n");
  // Eight boxes and three single codes fill columns 0 to 10, so column 11 is the ordinary x.
  EXPECT_FALSE(line().attr_at(11) & QS_LINES);
}

TEST_F(QtagTest, HorizontalRules) {
  // A negative count is taken from the line width: 79 - 3 = 76. -100 would leave less than nothing
  // and is refused below.
  EXPECT_EQ(show1("{hline -3}"), std::string(76, '-'));
  EXPECT_EQ(show1("0123456789{hline}"), "0123456789" + std::string(69, '-'));
  EXPECT_EQ(show1("{hline 0}x"), "x");
  for (const char *t : {"{hline 256}", "{hline 5:x}", "{hline x}", "{hline -100}"})
    EXPECT_EQ(show1(t), t);
  auto lines = show("ab{.-}");
  // {.-} starts a line of its own, unlike {hline}, which continues the current one.
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", std::string(79, '-')}));
}

TEST_F(QtagTest, TabsColumnsAndBlanks) {
  EXPECT_EQ(show1("abc\tx"), "abc     x");
  EXPECT_EQ(show1("abcdefgh{tab}x"), "abcdefgh        x");
  // Columns count from 1, so 16 fill characters after "abc" put x in column 20.
  EXPECT_EQ(show1("abc{col 20:.}x"), "abc" + std::string(16, '.') + "x");
  EXPECT_EQ(show1("abc{col 20}x"), "abc" + std::string(16, ' ') + "x");
  // A column already passed moves nothing; the text simply goes on.
  EXPECT_EQ(show1("abc{col 1}x"), "abcx");
  EXPECT_EQ(show1("{col -5}x"), "x");
  // The fill is repeated whole until the column is reached: "ab" and "xyz" end just before column
  // 6, but column 7 needs a second copy.
  EXPECT_EQ(show1("ab{col 6:xyz}!"), "abxyz!");
  EXPECT_EQ(show1("ab{col 7:xyz}!"), "abxyzxyz!");  // the last pass may go beyond
  EXPECT_EQ(show1("a{space 3}b{space 0}c"), "a   bc");
  for (const char *t : {"{col 300}", "{col 256}", "{col 5:}", "{col 5 x}", "{space 256}",
                        "{space 3 4}", "{space x}"})
    EXPECT_EQ(show1(t), t);
}

TEST_F(QtagTest, LineJoinAndBreak) {
  write("a{...}\n");
  write("b\n");
  // {...} cancels the line end after it, so two writes make one line.
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"ab"}));
  EXPECT_EQ(show("x{break}y"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(show1("{res:{break}}"), "{break}");  // not at top level
}

TEST_F(QtagTest, TitleOnPlainAndRichStreams) {
  auto lines = show("ab{title:Options}");
  // The plain stream draws the underline as a second line: blanks up to the title's column, then
  // one dash per letter.
  ASSERT_EQ(lines, (std::vector<std::string>{"abOptions", "  -------"}));
  EXPECT_EQ(line(0).attr_at(2), 2 | QS_BOLD);
  EXPECT_EQ(line(1).attr_at(2), 2 | QS_LINES);
  EXPECT_EQ(line(1).attr_at(0), 2);
  s->rich = 1;
  lines = show("{title:Options}");
  // A rich stream has real underlining and needs no second line.
  ASSERT_EQ(lines, (std::vector<std::string>{"Options"}));
  EXPECT_EQ(line(0).attr_at(0), 2 | QS_BOLD | QS_UNDERLINE);
  s->rich = 0;
  EXPECT_EQ(show1("{title}"), "{title}");
  EXPECT_EQ(show1("{title:}x"), "x");
  // The dashes follow the laid-out width, so {bf} adds nothing and "ab" gets two.
  EXPECT_EQ(show("{title:{bf}ab}"), (std::vector<std::string>{"ab", "--"}));
}

TEST_F(QtagTest, ArgumentTokens) {
  // A token ends at a blank or at the stop character, and a stop character in first place is a
  // token itself. A quoted token keeps its opening double quote as a mark and loses the closing
  // one. Compound quotes may nest. An unclosed quote gives an empty token with the cursor at the
  // end.
  struct Case {
    const char *text;
    char stop;
    const char *token;
    int pos;  // cursor after the read; -1 for the end
  } cases[] = {
      {"  abc def", ':', "abc", 5},
      {"abc:def", ':', "abc", 3},
      {":def", ':', ":", 1},
      {"a:b c", ' ', "a:b", 3},
      {"\"quoted text\" x", ':', "\"quoted text", 13},
      {"\"unclosed text", ':', "", -1},
      {"`\"a `\"b\"' c\"' d", ':', "\"a `\"b\"' c", 13},
      {"`\"unmatched\"", ':', "", -1},
      {"", ':', "", -1},
      {"   ", ':', "", -1},
  };
  for (const Case &c : cases) {
    QtagArgs cur{s, c.text, c.text + strlen(c.text)};
    EXPECT_STREQ(qtag_arg_next(&cur, c.stop), c.token) << c.text;
    EXPECT_EQ(cur.pos, c.pos < 0 ? cur.end : c.text + c.pos) << c.text;
  }
  std::string longtok(255, 'x');
  QtagArgs cur{s, longtok.data(), longtok.data() + longtok.size()};
  // 255 characters are one too many, so the token is empty and the rest of the text is given up.
  EXPECT_STREQ(qtag_arg_next(&cur, ':'), "");
  EXPECT_EQ(cur.pos, cur.end);
}

TEST_F(QtagTest, NumbersOfDirectives) {
  // Empty text counts as zero, while -1 means something other than digits was found.
  EXPECT_EQ(qtag_parse_uint(""), 0);
  EXPECT_EQ(qtag_parse_uint("042"), 42);
  EXPECT_EQ(qtag_parse_uint("4x"), -1);
  EXPECT_EQ(qtag_parse_uint("-4"), -1);
  // A number too large for an int must stay large and not wrap round into the range 0 to 255 that
  // directives accept.
  EXPECT_GT(qtag_parse_uint("99999999999999999999"), 255);
  bool bad = false;
  EXPECT_EQ(qtag_parse_int("-12", &bad), -12);
  EXPECT_EQ(qtag_parse_int("+7", &bad), 7);
  EXPECT_FALSE(bad);
  qtag_parse_int("-", &bad);
  EXPECT_TRUE(bad);
}

TEST_F(QtagTest, TextWidthCountsLaidOutCharacters) {
  const char *t = "{bf:ab}{c 0x41}{hline 3}";
  // Counted are "ab", the letter of code 0x41 and three dashes: 2 + 1 + 3 = 6. The directives
  // themselves have no width.
  EXPECT_EQ(qtag_text_width(s, t, t + strlen(t)), 6);
  const char *plain = "plain";
  EXPECT_EQ(qtag_text_width(s, plain, plain + 5), 5);
}

TEST_F(QtagTest, DeepNestingStopsAndShowsAsText) {
  auto nest = [](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += "{res:";
    t += "x";
    for (int i = 0; i < n; ++i) t += "}";
    return t;
  };
  // One level below the limit still works; beyond it the inner directives appear as text.
  EXPECT_EQ(show1(nest(QTAG_MAX_DEPTH - 1)), "x");
  std::string deep = show1(nest(200));
  EXPECT_NE(deep.find("{res:"), std::string::npos);
  // The depth counter must return to zero after a refusal, or later lines would start with part of
  // the limit used up.
  EXPECT_EQ(s->layout_depth, 0);
  // Measured texts nest too: a deep title neither recurses without bound
  // nor takes long.
  std::string titles;
  // A title's text is measured as well as laid out, so work that doubled at each of 100 levels
  // would never finish.
  for (int i = 0; i < 100; ++i) titles += "{title:";
  titles += "t";
  for (int i = 0; i < 100; ++i) titles += "}";
  show(titles);
  EXPECT_EQ(s->layout_depth, 0);
}
