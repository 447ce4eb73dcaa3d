// Paragraphs: filling words at the width, gaps after sentence ends,
// indents, right margins, the end of a paragraph, and links inside one.
#include <gtest/gtest.h>

#include "engine/output/output.h"
#include "stream_fixture.h"

// These tests write directives and words to a stream in small pieces and compare the finished
// lines, their attributes and their links. A paragraph collects words until the next one would
// pass the width, then gives out a line. What is still held comes out at {p_end}, at a blank
// source line or at a new {p}. A blank source line also gives an empty line, which is why many
// expected lists end in "".
class ParaTest : public StreamTest {
 protected:
  // Starts a plain paragraph on a stream of the given width.
  void paragraph(int width) {
    write("{p}\n");
    // Both widths are set after the directive, so they hold for this paragraph whatever {p} put
    // there.
    s->linesize = width;
    s->par_width = width;
  }
};

TEST_F(ParaTest, ErrorParagraphOfTheFileLayer) {
  // The line end after "nosuch.do" acts as a blank between words, so three source pieces fill one
  // line.
  for (const char *w : {"{p 0 4}\n", "file ", "nosuch.do", "\n", "not found\n", "{p_end}\n"})
    write(w);
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"file nosuch.do not found"}));
  EXPECT_EQ(text_logged(), "file nosuch.do not found\r\n");
  // The end of the paragraph must put back both the mode and the full width, or the next text
  // would still be filled.
  EXPECT_EQ(s->mode, QM_QTAG);
  EXPECT_EQ(s->linesize, 79);
  write("next\n");
  EXPECT_EQ(sink.lines().back(), "next");
}

TEST_F(ParaTest, FileErrorThroughTheGate) {
  qstream *saved = out_current;
  // The gate writes to the global current stream, so the fixture's stream takes its place. Stream
  // and class are put back before the checks.
  out_current = s;
  out_class = OUT_ERROR;
  out_reset_qtag();
  out_qtag("{p 0 4}\n");
  out_text("file ");
  out_text("nosuch.do");
  // The blank arrives as a qtag piece between two text pieces and must still separate the words.
  out_qtag(" ");
  out_text("not found");
  out_newline();
  out_qtag("{p_end}\n");
  out_current = saved;
  out_class = OUT_TEXT;
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"file nosuch.do not found"}));
  EXPECT_EQ(sink.finished()[0].attr_at(0) & QS_CLASS, 4);
}

TEST_F(ParaTest, IndentsAndRightMargin) {
  write("{p 4 8 2}\n");
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  write(words + "\n");
  write("\n");
  auto lines = sink.lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 5), "    w");
  // The first line has its own indent and the last is the empty one from the blank source line, so
  // the loop leaves both out. A right margin of 2 leaves 79 - 2 = 77 columns.
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, 9), "        w") << lines[i];
    EXPECT_LE(lines[i].size(), 77u);
  }
  EXPECT_EQ(lines.back(), "");
  EXPECT_TRUE(sink.finished()[1].record[8]);   // continuation line of the paragraph
  EXPECT_FALSE(sink.finished()[0].record[8]);
}

TEST_F(ParaTest, WidthBelowFortyIsRaised) {
  write("{p 4 8 2 30}\n");
  std::string words;
  for (int i = 0; i < 30; ++i) words += "abcde ";
  write(words + "\n");
  write("{p_end}\n");
  auto lines = sink.lines();
  ASSERT_GE(lines.size(), 3u);
  // The width 30 is raised to 40, and the right margin of 2 leaves 38.
  for (auto &l : lines) EXPECT_LE(l.size(), 38u) << l;
  // With an indent of 8, five words take 8 + 29 = 37 columns; a blank and a sixth word would make
  // 43.
  EXPECT_GT(lines[1].size() + 6, 38u);  // the next word would not have fitted
  EXPECT_EQ(s->linesize, 79);
}

TEST_F(ParaTest, BadParagraphDirectivesAreText) {
  write("{p 4 x}\n");
  write("{p 1 2 3 4 5}\n");
  write("{p_end}\n");
  // A word that is no number, a fifth number, and {p_end} outside a paragraph each make the
  // directive plain text.
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"{p 4 x}", "{p 1 2 3 4 5}", "{p_end}"}));
  EXPECT_EQ(s->mode, QM_QTAG);
}

TEST_F(ParaTest, VeryLongWordStartsALineAndWraps) {
  write("{p}\n");
  write("abc " + std::string(300, 'w') + "\n");
  write("\n");
  auto lines = sink.lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "abc");
  // The 300 letters are split as 79 + 77 + 77 + 67, since "> " takes two columns of each
  // continuation line.
  EXPECT_EQ(lines[1], std::string(79, 'w'));
  EXPECT_EQ(lines[2], "> " + std::string(77, 'w'));
  EXPECT_EQ(lines[3], "> " + std::string(77, 'w'));
  EXPECT_EQ(lines[4], "> " + std::string(67, 'w'));
  EXPECT_EQ(lines[5], "");
}

TEST_F(ParaTest, SentenceEndsAndSourceLinesAtWidthTwenty) {
  paragraph(20);
  write("The cat sat.\n");
  write("The dog ran far away today.\n");
  write("\n");
  EXPECT_EQ(sink.lines(),
            (std::vector<std::string>{"The cat sat.  The", "dog ran far away", "today.", ""}));
  EXPECT_EQ(text_logged(), "The cat sat.  The\r\ndog ran far away\r\ntoday.\r\n\r\n");
}

TEST_F(ParaTest, BlanksInsideASourceLine) {
  write("{p}\n");
  write("One.  Two. Three  four\n");
  write("\n");
  // Two blanks survive after a period, one stays one, and two blanks elsewhere shrink to one.
  EXPECT_EQ(sink.lines().at(0), "One.  Two. Three four");
}

TEST_F(ParaTest, WordInTwoStylesStaysOneWord) {
  paragraph(20);
  write("aaaaaaaaaaaaaaa ab{bf}cdef gh\n");
  write("\n");
  auto lines = sink.lines();
  ASSERT_EQ(lines.size(), 3u);
  // "ab" alone would fit in 18 columns, but the word goes on after {bf}; all six letters would
  // need 22, so the whole word moves down.
  EXPECT_EQ(lines[0], std::string(15, 'a'));
  EXPECT_EQ(lines[1], "abcdef gh");
  EXPECT_EQ(sink.finished()[1].attr_at(1) & QS_FONT, 0);
  EXPECT_EQ(sink.finished()[1].attr_at(2) & QS_FONT, QS_BOLD);
}

TEST_F(ParaTest, LastWordWaitsUntilTheParagraphEnds) {
  write("{p}\n");
  write("pending");
  // More letters could still join the word, so nothing is shown until something ends it.
  EXPECT_TRUE(sink.lines().empty());
  write("{p_end}\n");
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"pending"}));
}

TEST_F(ParaTest, NewParagraphInsideAParagraph) {
  write("{p}\n");
  write("first\n");
  write("{p 2}\n");
  write("second\n");
  write("\n");
  EXPECT_EQ(sink.lines(), (std::vector<std::string>{"first", "", "  second", ""}));
}

TEST_F(ParaTest, TabsAndHardBlanks) {
  paragraph(20);
  write("aaaaaaaaaaaaa b\tc{space 3}d\n");
  write("\n");
  auto lines = sink.lines();
  ASSERT_EQ(lines.size(), 3u);
  // The tab is a place to break, but {space 3} is not: "c   d" counts as one word, and 15 + 1 + 5
  // = 21 passes the width.
  EXPECT_EQ(lines[0], "aaaaaaaaaaaaa b");
  EXPECT_EQ(lines[1], "c   d");
}

TEST_F(ParaTest, LinkInAParagraphEndsWithItsLastWord) {
  paragraph(20);
  write("see {help my topic}, then more words here\n");
  write("\n");
  auto lines = sink.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "see my topic, then");
  auto links = sink.finished()[0].links();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].start, 4);
  // The end is exclusive: "my topic" covers columns 4 to 11, and the comma belongs to the word but
  // not to the link.
  EXPECT_EQ(links[0].end, 12);
  EXPECT_EQ(links[0].kind, 12);
  EXPECT_EQ(s->link_state, 1);
}

TEST_F(ParaTest, LinkWrappingInAParagraphKeepsKindAndTarget) {
  paragraph(20);
  write("aaaaaaaaaaaaaa {help t:one two three}\n");
  write("\n");
  auto f = sink.finished();
  ASSERT_GE(f.size(), 2u);
  EXPECT_EQ(f[0].text(), "aaaaaaaaaaaaaa one");
  EXPECT_EQ(f[1].text(), "two three");
  ASSERT_EQ(f[0].links().size(), 1u);
  ASSERT_EQ(f[1].links().size(), 1u);
  // "one" ends at column 18 and " two" would reach 22. The link is therefore split, and the second
  // part starts at column 0 with the same target.
  EXPECT_EQ(f[0].links()[0].start, 15);
  EXPECT_EQ(f[1].links()[0].start, 0);
  EXPECT_EQ(f[1].links()[0].end, 9);
  EXPECT_EQ(f[1].links()[0].data, "t");
}
