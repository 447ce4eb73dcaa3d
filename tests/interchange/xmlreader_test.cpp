// The XML reader on small documents: node kinds and attributes, entity
// decoding, text nodes, syntax faults, cut files, comments, attribute
// messages, the debug echo, nesting far deeper than any real document and
// texts and tags longer than many reads; the number texts of the writer
// against printf's; and xmlsave's write failure under a file-size limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/command_data.h"
#include "core/scratch_dir.h"
#include "engine/interchange/xml/xmldta.h"
#include "engine/interchange/xml/xmlreader.h"
#include "engine/session/settings.h"
#include "tests/support/recorder.h"

namespace {

struct Seen {
  std::vector<std::string> calls;  // "name:kind" per handler call
  std::vector<std::vector<xml_attr>> attrs;
  std::vector<std::string> texts;
};

int record(xml_doc *, xml_node *n, void *ctx) {
  auto *s = static_cast<Seen *>(ctx);
  s->calls.push_back(n->name + ":" + std::to_string(n->kind));
  s->attrs.push_back(n->attrs);
  s->texts.push_back(xml_element_text(n, 1000));
  return 0;
}

struct XmlReader : CommandData {
  ScratchDir dir;
  Seen seen;
  xml_doc doc;
  // Parses the text with the handler on each name given.
  int parse(const std::string &text, std::initializer_list<const char *> names) {
    ScratchDir::write(dir / "t.xml", text);
    (void)xml_doc_free(&doc);
    doc = xml_doc{};
    doc.ctx = &seen;
    for (const char *n : names) EXPECT_EQ(xml_on_element(&doc, n, record), 0);
    return xml_parse_file((dir / "t.xml").c_str(), &doc);
  }
  void TearDown() override {
    (void)xml_doc_free(&doc);
    CommandData::TearDown();
  }
};

TEST_F(XmlReader, EmptyElementWithAttributesInOrderIsHandledAtOnce) {
  ASSERT_EQ(parse("<r><a b='1' c=\"2\"/></r>", {"a"}), 0);
  ASSERT_EQ(seen.calls.size(), 1u);
  EXPECT_EQ(seen.calls[0], "a:5");
  ASSERT_EQ(seen.attrs[0].size(), 2u);
  EXPECT_EQ(seen.attrs[0][0].name, "b");
  EXPECT_EQ(seen.attrs[0][0].value, "1");
  EXPECT_EQ(seen.attrs[0][1].name, "c");
  EXPECT_EQ(seen.attrs[0][1].value, "2");
  // The registered name twice is a programming error.
  EXPECT_EQ(xml_on_element(&doc, "a", record), 9999);
}

TEST_F(XmlReader, EntitiesAndCharacterReferences) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"&#65;", "A"},       {"&#x41;", "A"},        {"&#321;", "A"},  // the low byte
      {"x&#0;y", "xy"},     {"&amp;lt;", "&lt;"},   {"&foo;", "&foo;"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"},             {"&#;", "&#;"},
      {"&#1234567890123456789012345678901234;", "&#1234567890123456789012345678901234;"},
      {"&#xZZ;", "&#xZZ;"},  {"&#65", "&#65"},
  };
  for (const Case &c : cases) {
    std::string s = c.in;
    xml_unescape(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
  ASSERT_EQ(parse("<r><v>&amp;lt;</v></r>", {"v"}), 0);
  EXPECT_EQ(seen.texts[0], "&lt;");
}

TEST_F(XmlReader, EscapingReadsBack) {
  EXPECT_EQ(xml_escape("a<&>\"'b"), "a&lt;&amp;&gt;&quot;&apos;b");
  EXPECT_EQ(xml_escape("\xe9"), "&#233;");
  EXPECT_EQ(xml_escape("  ", true), "&#32;&#32;");
  EXPECT_EQ(xml_escape("a b", true), "a b");
  std::string all;
  for (int c = 32; c < 256; ++c) all += (char)c;
  std::string back = xml_escape(all.c_str(), true);
  xml_unescape(back);
  EXPECT_EQ(back, all);
}

TEST_F(XmlReader, BlankTextMakesNoNode) {
  ASSERT_EQ(parse("<r>\n  <v>  \n </v>\n</r>", {"v"}), 0);
  ASSERT_EQ(seen.texts.size(), 1u);
  EXPECT_EQ(seen.texts[0], "");
  ASSERT_NE(doc.first, nullptr);
  EXPECT_EQ(doc.first->first, nullptr);  // r holds nothing: no text, v consumed
}

TEST_F(XmlReader, MismatchedEndTagIsBadSyntax) {
  OutputRecorder rec;
  EXPECT_EQ(parse("<a><b></a></b>", {}), 610);
  EXPECT_EQ(rec.all(), "bad XML syntax\n");
  EXPECT_EQ(parse("</a>", {}), 610);
}

TEST_F(XmlReader, FileCutInsideAnElementParses) {
  ASSERT_EQ(parse("<r><a>1</a><a>2", {"a"}), 0);
  EXPECT_EQ(seen.calls.size(), 1u);
  EXPECT_TRUE(doc.unclosed);
  ASSERT_EQ(parse("", {"a"}), 0);
  EXPECT_EQ(doc.first, nullptr);
}

TEST_F(XmlReader, CommentsAreRemovedAndOneHoldingGreaterThanIsCut) {
  ASSERT_EQ(parse("<r><!-- plain --></r>", {}), 0);
  ASSERT_NE(doc.first, nullptr);
  EXPECT_EQ(doc.first->first, nullptr);
  ASSERT_EQ(parse("<r><!-- a > b --></r>", {}), 0);
  xml_node *r = doc.first;
  ASSERT_NE(r->first, nullptr);
  EXPECT_EQ(r->first->kind, XML_OTHER);
  ASSERT_NE(r->first->next, nullptr);
  EXPECT_EQ(r->first->next->kind, XML_TEXT);
  EXPECT_EQ(r->first->next->text, " b -->");
}

TEST_F(XmlReader, AttributeFaultsPrintAndKeepWhatWasRead) {
  OutputRecorder rec;
  ASSERT_EQ(parse("<r><a x='1' b></a><c d=1/><e f=x'g'/></r>", {"a", "c", "e"}), 0);
  EXPECT_EQ(rec.all(),
            "element: a\nattribute b name must be followed with equal sign\n"
            "element: c\nattribute d's value was not delimited with quotes\n"
            "element: e\nattribute f's value not delimited with quotes\n");
  ASSERT_EQ(seen.attrs.size(), 3u);
  ASSERT_EQ(seen.attrs[0].size(), 1u);
  EXPECT_EQ(seen.attrs[0][0].name, "x");
  EXPECT_TRUE(seen.attrs[1].empty());
}

TEST_F(XmlReader, DebugEchoesEachTag) {
  debug = 1;
  OutputRecorder rec;
  int rc = parse("<r><a/></r>", {});
  debug = 0;
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(rec.all(), "<r>\n<a/>\n</r>\n");
}

TEST_F(XmlReader, DeepNestingIsBadSyntaxWithoutExhaustingTheStack) {
  std::string deep;
  for (int i = 0; i < 1000000; ++i) deep += "<a>";
  OutputRecorder rec;
  EXPECT_EQ(parse(deep, {"a"}), 610);
  EXPECT_EQ(rec.all(), "bad XML syntax\n");
  // Within the bound, the innermost element is handled first.
  std::string ok;
  for (int i = 0; i < XML_MAX_DEPTH; ++i) ok += "<a>";
  for (int i = 0; i < XML_MAX_DEPTH; ++i) ok += "</a>";
  EXPECT_EQ(parse(ok, {}), 0);
}

TEST_F(XmlReader, LongTextAndSearches) {
  std::string big(1 << 20, 'x');
  ASSERT_EQ(parse("<r><t>" + big + "</t><u k='v'><w>in</w>side</u></r>", {}), 0);
  xml_node *t = xml_find_element(doc.first, "t", XML_ELEMENT);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(xml_text_length(t), big.size());
  xml_node *u = xml_find_element(doc.first, "u", XML_ELEMENT);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(*xml_find_attr(u, "k"), "v");
  EXPECT_EQ(xml_element_text(u, 100), "inside");
  EXPECT_EQ(xml_element_text(u, 3), "ins");
  EXPECT_EQ(xml_find_child(t, "u", XML_ELEMENT), nullptr);
  EXPECT_NE(xml_find_child(u, "w", XML_ELEMENT), nullptr);
}

TEST_F(XmlReader, StretchesLongerThanManyReads) {
  // A text full of ">" but no "<" and a tag whose attribute runs over a
  // megabyte: each is found whole, with what follows it.
  std::string gts(3 << 20, '>');
  std::string value(1 << 20, 'v');
  value[12345] = '<';  // a "<" inside the value makes the tag uninterpreted
  ASSERT_EQ(parse("<r><t>" + gts + "</t><u k='" + std::string(1 << 20, 'w') + "'>x</u><z k='" +
                      value + "'/></r>",
                  {"t", "u"}),
            0);
  ASSERT_EQ(seen.calls.size(), 2u);
  EXPECT_EQ(seen.texts[0].size(), 1000u);  // the handler's cut
  EXPECT_EQ(seen.attrs[1].size(), 1u);
  EXPECT_EQ(seen.attrs[1][0].value.size(), 1u << 20);
  EXPECT_EQ(seen.texts[1], "x");
  xml_node *r = doc.first;
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->first, nullptr);
  EXPECT_EQ(r->first->kind, XML_OTHER);  // the tag cut at the "<"
  ASSERT_NE(r->first->next, nullptr);
  EXPECT_EQ(r->first->next->kind, XML_EMPTY);
  // "<vv...v'/>" from the "<" on: named by the v's before the quote.
  EXPECT_EQ(r->first->next->name, std::string((1 << 20) - 12346, 'v'));
  EXPECT_FALSE(doc.unclosed);
  // The whole text of the first stretch.
  ASSERT_EQ(parse("<r><t>" + gts + "</t></r>", {}), 0);
  EXPECT_EQ(xml_text_length(doc.first->first), gts.size());
  // Many elements read, then a text running into the next read: the search
  // for its end goes on where it stopped, after the consumed text is gone.
  std::string many = "<r>";
  for (int k = 0; k < 8000; ++k) many += "<a/>";
  seen = Seen{};
  ASSERT_EQ(parse(many + std::string(1000, 'y') + "<b/></r>", {"a", "b"}), 0);
  ASSERT_EQ(seen.calls.size(), 8001u);
  EXPECT_EQ(seen.calls.back(), "b:5");
  EXPECT_EQ(xml_text_length(doc.first), 1000u);
}

TEST(XmlNumberText, FixedDigitsAreThoseOfPrintf) {
  // Halfway cases at the last decimal, the smallest magnitudes whose text
  // needs no reading back and those just below, subnormals, the largest
  // doubles, negative zero and plain values: the text is printf's "%.*f"
  // when that reads back, else the shortest that does.
  std::vector<double> xs = {0.0, -0.0, 0.1, 1.0 / 3, -2.5, 1e-30, 5e-324, 2.2250738585072014e-308,
                            1.7976931348623157e308, -8.98e307, 123456789.125, 0.5, 1.5};
  for (int e = -40; e <= 40; ++e)
    for (double m : {1.0, 3.0, 5.0, 0.75, 1.0 / 3, 0.999999999999})
      xs.push_back(std::ldexp(m, e)), xs.push_back(-std::ldexp(m, e));
  for (int d : {26, 16, 7})  // halfway at decimals 25, 15 and 6
    for (int k = 1; k < 200; k += 2) xs.push_back(k * std::pow(10.0, -d) * 5);
  for (int k = 1; k < 400; k += 2) xs.push_back(std::ldexp((double)k, -27));
  // Texts of six decimals that read back, at magnitudes up to where the
  // sixth decimal is lost, and their neighbours.
  for (double k : {1.0, 7.0, 123.0, 999999.0, 123456654321.0, 4503599627.0, 1e15 + 1, 9e15 + 3})
    for (double q : {k / 1e6, -k / 1e6, std::nextafter(k / 1e6, 0.0), std::nextafter(k / 1e6, 1e300)})
      xs.push_back(q);
  for (double x : xs)
    for (int d : {25, 15, 6})
      for (bool single : {false, true}) {
        const double v = single ? (double)(float)x : x;
        if (!std::isfinite(v)) continue;
        char want[400];
        snprintf(want, sizeof want, "%.*f", d, v);
        const double back = strtod(want, nullptr);
        std::string got = xml_fixed_or_shortest(v, d, single);
        if (single ? (float)back == (float)v : back == v) {
          EXPECT_EQ(got, want) << v << " " << d;
        } else {
          EXPECT_LT(got.size(), 30u);
          EXPECT_EQ(single ? (double)strtof(got.c_str(), nullptr) : strtod(got.c_str(), nullptr), v)
              << got;
        }
      }
}

TEST_F(XmlReader, WriteFailureLeavesTheOldFileAndNoNote) {
  ASSERT_EQ(run("set obs 3000"), 0);
  ASSERT_EQ(run("gen double x = _n"), 0);
  const std::string f = dir / "w.xml";
  ScratchDir::write(f, "old");
  OutputRecorder rec;
  int rc;
  {
    FileSizeLimit limit(4096);
    rc = run("xmlsave " + f + ", replace");
  }
  EXPECT_EQ(rc, 693);
  EXPECT_EQ(rec.all(), "I/O error on write\n");
  EXPECT_EQ(ScratchDir::read(f), "old");
  int files = 0;
  for (auto &e : std::filesystem::directory_iterator(dir.path)) (void)e, ++files;
  EXPECT_EQ(files, 1);
  std::filesystem::remove(f);
  rec.clear();
  {
    FileSizeLimit limit(4096);
    rc = run("xmlsave " + f);
  }
  EXPECT_EQ(rc, 693);
  EXPECT_FALSE(ScratchDir::exists(f));
}

}  // namespace
