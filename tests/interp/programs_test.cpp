// The program store: the stored form of lines, definitions and their
// errors, listing, dropping, the line and byte limits, programs run as
// sources with their arguments, and a running program that drops itself.
#include <gtest/gtest.h>

#include <string>

#include "tests/interp/programs_fixture.h"

namespace {

// Most tests write a short do-file that defines a program, run it through the fixture, and then
// look at the globals it set, the recorded output or the record that prog_find returns. Two tests
// need no fixture and call the line helpers directly. For these, stored prints the packed form as
// indent, bar and text, reading the indent byte as unsigned so that 255 does not turn negative,
// and shows a negative result as an rc with its sign turned.
std::string stored(const char *line) {
  char buf[600];
  const int n = prog_compress_line(line, buf, sizeof buf);
  if (n < 0) return "rc " + std::to_string(-n);
  return std::to_string((unsigned char)buf[0]) + "|" + (buf + 1);
}

TEST(ProgramLines, StoredFormCountsIndentAndCompressesBlanksOutsideStrings) {
  // Two leading blanks become the count 2, the three after display shrink to one, the three inside
  // the quotes stay, and the trailing ones go.
  EXPECT_EQ(stored("  display   \"a   b\"  "), "2|display \"a   b\"");
  EXPECT_EQ(stored("x"), "0|x");
  EXPECT_EQ(stored(""), "0|");
  // One byte holds the indentation: a wider indent is kept at 255.
  EXPECT_EQ(stored((std::string(300, ' ') + "x").c_str()), "255|x");
  char small[4];
  // The indent byte, six letters and the terminator need 8 bytes, twice what the buffer has. The
  // failure comes back as the negated rc.
  EXPECT_EQ(prog_compress_line("abcdef", small, sizeof small), -1000);
}

TEST(ProgramLines, BraceDepthSkipsStringsAndCompoundQuotes) {
  EXPECT_EQ(brace_depth("if 1 {"), 1);
  EXPECT_EQ(brace_depth("display \"{\" {"), 1);
  // The inner quotes do not end the compound string, so its brace is ignored and only the closing
  // one after it counts.
  EXPECT_EQ(brace_depth("display `\"a \"{\" b\"' }"), -1);
  EXPECT_EQ(brace_depth("} else {"), 0);
}

class Programs : public ProgramsTest {};

TEST_F(Programs, DefineRunRedefineAndDrop) {
  OutputRecorder rec;
  EXPECT_EQ(run("program define hi\n  global out \"$out hello\"\nend\nhi\nhi\n"), 0);
  // The macro in the body is expanded when the program runs, not when it is defined, so each of
  // the two calls adds one word.
  EXPECT_EQ(global("out"), " hello hello");
  // An existing program is never overwritten by this command; it has to be dropped before the name
  // can be defined again.
  EXPECT_EQ(exec("program define hi"), 110);
  EXPECT_PRED2(contains, rec.literal(), "hi already defined");
  EXPECT_EQ(exec("program drop hi"), 0);
  EXPECT_EQ(prog_find("hi", "", 1), nullptr);
  // The word define may be left out.
  EXPECT_EQ(run("program d\nglobal d 1\nend\nd\n"), 0);
  EXPECT_EQ(global("d"), "1");
}

TEST_F(Programs, ListShowsHeadingClassAndIndentedLines) {
  ASSERT_EQ(run("program define p, rclass\n  display   \"a   b\"  \nend\n"), 0);
  OutputRecorder rec;
  EXPECT_EQ(exec("program list p"), 0);
  // The two blanks of indentation come back from the stored count, after the one blank that
  // follows the line number.
  EXPECT_EQ(rec.all(), "\np, rclass:\n  1.   display \"a   b\"\n");
}

TEST_F(Programs, CommandErrors) {
  struct Case {
    const char *line;
    int rc;
    const char *message;
  };
  const Case cases[] = {
      {"program drop nosuch", 111, "nosuch not found"},
      {"program drop", 100, "name or _all required"},
      {"program drop a.b", 198, "subprograms not allowed:  a.b"},
      {"program define p, byable(bogus)", 198, "option byable() incorrectly specified"},
      {"program define p, bogus", 198, "option bogus not allowed"},
      {"program dir x", 101, "x not allowed"},
      {"program define 1x", 198, ""},
  };
  for (const Case &c : cases) {
    OutputRecorder rec;
    EXPECT_EQ(exec(c.line), c.rc) << c.line;
    EXPECT_PRED2(contains, rec.literal(), c.message) << c.line;
  }
}

TEST_F(Programs, FileEndingInsideADefinitionStoresNothing) {
  OutputRecorder rec;
  // The file ends before the closing end. The lines read so far must not be left behind as a
  // half-defined program.
  EXPECT_EQ(run("program define p\nglobal x 1\n"), 612);
  EXPECT_PRED2(contains, rec.literal(), "unexpected end of file");
  EXPECT_EQ(prog_find("p", "", 1), nullptr);
}

TEST_F(Programs, DefinitionOfOnlyEndStoresNothing) {
  EXPECT_EQ(run("program define p\nend\n"), 0);
  EXPECT_EQ(prog_find("p", "", 1), nullptr);
}

TEST_F(Programs, LineLimitIs3500) {
  std::string body;
  for (int i = 0; i < 3500; ++i) body += "global x 1\n";
  EXPECT_EQ(run("program define big\n" + body + "end\n", true), 0);
  auto *p = static_cast<prog_record *>(prog_find("big", "", 1));
  ASSERT_NE(p, nullptr);
  // The limit applies to body lines, since neither the define line nor end is counted. One more
  // line below gives 1000, and nothing is stored.
  EXPECT_EQ(prog_nlines(p), 3500);
  OutputRecorder rec;
  EXPECT_EQ(run("program define big2\n" + body + "global x 1\nend\n", true), 1000);
  EXPECT_PRED2(contains, rec.literal(), "system limit exceeded - see manual");
  EXPECT_EQ(prog_find("big2", "", 1), nullptr);
}

TEST_F(Programs, ByteLimitOfStoredTexts) {
  // 135,600 bytes of text cannot hold 2,000 lines of 80 characters.
  std::string body;
  // Each line has 79 characters and a line break, so 2000 of them come to about 160,000 bytes.
  // That is far over the byte limit but well under 3500 lines, so only the byte limit can cause
  // the refusal.
  const std::string line = "global x " + std::string(70, 'y') + "\n";
  for (int i = 0; i < 2000; ++i) body += line;
  EXPECT_EQ(run("program define wide\n" + body + "end\n", true), 1000);
  EXPECT_EQ(prog_find("wide", "", 1), nullptr);
}

TEST_F(Programs, ArgumentsAndVersionOfDefinition) {
  ASSERT_EQ(run("version 7\nprogram define old\nglobal v `0'|`1'|`2'\nglobal cv $S_none\nend\n"),
            0);
  auto *p = static_cast<prog_record *>(prog_find("old", "", 1));
  ASSERT_NE(p, nullptr);
  // The record keeps the version in force at the definition, times 100, so version 7 is stored as
  // 700.
  EXPECT_EQ(p->version, 700);
  EXPECT_EQ(version, 1000);  // the do-file's version ended with it
  EXPECT_EQ(exec("old a \"b c\""), 0);
  // The macro 0 holds the arguments as typed, with their quotes, while 1 and 2 hold the split
  // words with the quotes taken off.
  EXPECT_EQ(global("v"), "a \"b c\"|a|b c");
}

TEST_F(Programs, RunningProgramThatDropsItselfStays) {
  ASSERT_EQ(run("program define selfdrop\nprogram drop selfdrop\nglobal after 1\nend\n"), 0);
  // The drop inside the running program reports no error and does not end the run, so the line
  // after it still sets its global.
  EXPECT_EQ(exec("selfdrop"), 0);
  EXPECT_EQ(global("after"), "1");
  EXPECT_NE(prog_find("selfdrop", "", 1), nullptr);
  auto *p = static_cast<prog_record *>(prog_find("selfdrop", "", 1));
  // The mark that protects a running program must be gone afterwards, or it could never be
  // dropped.
  EXPECT_EQ(p->in_use, 0);
}

TEST_F(Programs, RecursionKeepsInUseUntilTheOutermostRunEnds) {
  // Each run adds one x and calls itself until there are three, so the program is active three
  // times at once. in_use must come back to 0 only after all of them have returned.
  ASSERT_EQ(run("program define r\nglobal n $n x\nif \"$n\" != \"x x x\" r\nend\n"), 0);
  EXPECT_EQ(exec("r"), 0);
  EXPECT_EQ(global("n"), "x x x");
  EXPECT_EQ(static_cast<prog_record *>(prog_find("r", "", 1))->in_use, 0);
}

TEST_F(Programs, DirListsNewestFirstWithSizesAndTotal) {
  ASSERT_EQ(run("program define a1\nglobal x 1\nend\nprogram define a2\nglobal x 2\nend\n"), 0);
  OutputRecorder rec;
  EXPECT_EQ(exec("program dir"), 0);
  const std::string out = rec.all();
  // a2 was defined last and is expected first.
  EXPECT_LT(out.find("a2"), out.find("a1"));
  EXPECT_PRED2(contains, out, "{hline 8}");
}

TEST_F(Programs, DropAllDropsEveryProgram) {
  ASSERT_EQ(run("program define a1\nglobal x 1\nend\nprogram define a2\nglobal x 2\nend\n"), 0);
  EXPECT_EQ(exec("program drop _all"), 0);
  EXPECT_EQ(prog_find("a1", "", 1), nullptr);
  EXPECT_EQ(prog_find("a2", "", 1), nullptr);
}

TEST_F(Programs, QualifiedNameDefinesAClassMember) {
  // The dot splits the name into the owner cls and the member m, and the lookup below takes them
  // as separate arguments.
  ASSERT_EQ(run("program define cls.m\nglobal x 1\nend\n"), 0);
  bool exists = false;
  auto *p = prog_find_visible("m", "cls", &exists);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->class_member, 1);
  EXPECT_STREQ(p->owner, "cls");
  // The owner name must be empty again once the definition has ended.
  EXPECT_EQ(prog_owner[0], 0);
}

}  // namespace
