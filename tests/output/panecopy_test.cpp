// Copy builders of a pane's selection: text with CR LF, box codes made
// plain, tables as cells, and the HTML clipboard document.
#include <gtest/gtest.h>

#include "engine/output/pane.h"
#include "engine/output/panecopy.h"
#include "stream_fixture.h"
#include "w/fontprefs.h"

class PaneCopyTest : public ::testing::Test {
 protected:
  OutputPane pane;
  qstream *s = nullptr;
  void SetUp() override {
    pane_init(&pane);
    pane.kind = 0;
    ASSERT_TRUE(pane_ring_make(&pane, 10000));
    s = qstream_new();
    qstream_set_sink(s, pane_stream_sink, &pane);
    gui_set_table_bar_option(1);
  }
  void TearDown() override {
    qstream_close(s);
    pane_release(&pane);
  }
  void write(const std::string &t) { qstream_write(s, t.data(), t.size()); }
  void select(int l1, int c1, int l2, int c2) {
    pane.sel.active = 1;
    pane.sel.anchor_line = l1;
    pane.sel.anchor_col = c1;
    pane.sel.end_line = l2;
    pane.sel.end_col = c2;
  }
  std::string copy(int kind) {
    std::string out;
    EXPECT_TRUE(pane_copy_build(&pane, kind, &out));
    return out;
  }
};

TEST_F(PaneCopyTest, TextFromColumnToColumnAcrossLines) {
  write("abcdefghij\n0123456789\nlast\n");
  select(0, 5, 1, 2);
  EXPECT_EQ(copy(COPY_TEXT), "fghij\r\n012\r\n");
  select(1, 2, 0, 5);  // dragged upwards: the same text
  EXPECT_EQ(copy(COPY_TEXT), "fghij\r\n012\r\n");
  select(0, 2, 0, 4);  // one line: no line end
  EXPECT_EQ(copy(COPY_TEXT), "cde");
  select(0, 20, 1, 300);  // past the text: nothing, and the whole line
  EXPECT_EQ(copy(COPY_TEXT), "\r\n0123456789\r\n");
  pane_select_all(&pane);
  EXPECT_EQ(copy(COPY_TEXT), "abcdefghij\r\n0123456789\r\nlast\r\n");
  pane_clear_selection(&pane);
  std::string out = "x";
  EXPECT_FALSE(pane_copy_build(&pane, COPY_TEXT, &out));
  EXPECT_EQ(out, "");
}

TEST_F(PaneCopyTest, LineDrawingBecomesPlainAndTablesBecomeCells) {
  write("{c TLC}{hline 3}{c TRC}\n");
  write("   a {c |} bb\n");
  write("  cc {c |}  d\n");
  select(0, 0, 0, 300);
  EXPECT_EQ(copy(COPY_TEXT), "+---+");
  select(1, 0, 2, 300);
  EXPECT_EQ(copy(COPY_TABLE), "a\tbb\r\ncc\td\r\n");
  gui_set_table_bar_option(2);
  EXPECT_EQ(copy(COPY_TABLE), "a\t|\tbb\r\ncc\t|\td\r\n");
  gui_set_table_bar_option(1);
}

TEST(HtmlClip, TwoRowsOfTwoCellsAndTheOffsets) {
  std::string doc;
  html_clip_build("a\tb\r\nc\td\r\n", &doc);
  const std::string header =
      "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:" + std::string(10, '?');
  EXPECT_EQ(doc.substr(0, 34), header.substr(0, 34));
  EXPECT_EQ(doc.find("<HTML>"), 105u);
  const std::string body =
      "<HTML><BODY><!--StartFragment--><TABLE BORDER><tr><td>a</td><td>b</td></tr><tr><td>c"
      "</td><td>d</td></tr></TABLE><!--EndFragment--></BODY></HTML>";
  EXPECT_EQ(doc.substr(105), body);
  auto field = [&](const char *name) {
    size_t at = doc.find(name);
    return std::stoul(doc.substr(at + strlen(name), 10));
  };
  EXPECT_EQ(field("EndHTML:"), doc.size());
  EXPECT_EQ(field("StartFragment:"), doc.find("<TABLE"));
  EXPECT_EQ(field("EndFragment:"), doc.find("<!--EndFragment-->"));
}

TEST(HtmlClip, TheFragmentIsWhatTheOffsetsMark) {
  std::string doc;
  html_clip_build("a\tb\r\nc<d\r\n", &doc);
  EXPECT_EQ(html_clip_fragment(doc),
            "<TABLE BORDER><tr><td>a</td><td>b</td></tr><tr><td>c&lt;d</td></tr></TABLE>");
  // Offsets that do not mark a piece of the document give nothing.
  for (const char *bad : {"", "StartFragment:0000000009\r\nEndFragment:0000000003\r\n",
                          "StartFragment:0000000001\r\nEndFragment:0000009999\r\n",
                          "StartFragment:0000000001\r\n"})
    EXPECT_EQ(html_clip_fragment(bad), "") << bad;
}

TEST(HtmlClip, CellsAreEscapedAndTabsHandledOnce) {
  std::string doc;
  html_clip_build("a<b&c\tP>|t|", &doc);
  EXPECT_NE(doc.find("<td>a&lt;b&amp;c</td><td>P&gt;|t|</td>"), std::string::npos);
  // A tab and the blank after it are one separator; of two tabs the second
  // is a character of the next cell.
  html_clip_build("x\t y\t\tz", &doc);
  EXPECT_NE(doc.find("<td>x</td><td>y</td><td>\tz</td>"), std::string::npos);
  html_clip_build("", &doc);
  EXPECT_NE(doc.find("<tr><td></td></tr>"), std::string::npos);
}
