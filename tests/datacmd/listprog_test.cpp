// The display program of list: chunks, the merge of rules with cell
// separators into tees and crosses, the compiler's refusals, the program
// area (a negative or too small size refused with 1000, never overrun), and
// the cutting of a text into a cell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/datacmd/list.h"
#include "engine/datacmd/listprog.h"
#include "support/recorder.h"

namespace {

// The program drawn as text: a template character for each piece, "#" and
// "%" as the left margin of leftw + 1 columns, V and D cells as their
// letter repeated over the width.
std::vector<std::string> render(const ListProgram &p, const std::vector<int32_t> &widths, int leftw) {
  std::vector<std::string> lines(1);
  // Names and values are counted apart because a chunk draws its names before its values. Both
  // counts run on across chunks: with three columns split two and one, the second chunk's name
  // takes widths[2].
  size_t v = 0, d = 0;
  for (int32_t pc = 0; pc < p.used;) {
    const unsigned char op = p.code[pc++];
    std::string &l = lines.back();
    switch (op) {
      case '#': l += '#' + std::string((size_t)leftw, ' '); break;
      case '%': l += std::string((size_t)leftw + 1, ' '); break;
      // The byte after this opcode is the run length, so pc must step over it here; left behind,
      // it would be read as an opcode.
      case DIPGM_HLINE: l += std::string(p.code[pc++], '-'); break;
      case DIPGM_BLANK: l += ' '; break;
      case DIPGM_BLANKS: l += std::string(p.code[pc++], ' '); break;
      case DIPGM_NAME: l += std::string((size_t)widths[v++ % widths.size()], 'V'); break;
      case DIPGM_VALUE: l += std::string((size_t)widths[d++ % widths.size()], 'D'); break;
      case DIPGM_EOL: lines.emplace_back(); break;
      // The end of the last line has already opened an empty one, which is dropped so that only
      // drawn lines are compared.
      case DIPGM_END: lines.pop_back(); return lines;
      default: l += (char)op;
    }
  }
  lines.emplace_back("(no end)");
  return lines;
}

struct LayoutCase {
  const char *what;
  std::vector<int32_t> widths;
  int linesize;
  bool names;
  std::vector<std::string> want;
};

// A column takes its width plus two blanks and a separator, after leftw + 2 for the margin and the
// first bar. With leftw 4, two columns of width 3 take 6 + 2 * 6 = 18, which just fills a linesize
// of 18, so a third starts a new chunk.
TEST(ListProgram, RulesMeetTheCellSeparators) {
  const LayoutCase cases[] = {
      {"two chunks whose separators meet: a cross", {3, 3, 3, 3}, 18, true,
       {"     (-----T-----)", "#    | VVV | VVV |", "     | DDD | DDD |", "     <-----+----->",
        "     | VVV | VVV |", "     | DDD | DDD |", "     [-----=-----]"}},
      {"a narrower chunk shares out the spare width: a bottom tee only", {3, 3, 3}, 18, true,
       {"     (-----T-----)", "#    | VVV | VVV |", "     | DDD | DDD |", "     <-----=----->",
        "     |    VVV    |", "     |    DDD    |", "     [-----------]"}},
      {"without names lines the values carry the number", {3}, 79, false,
       {"     (-----)", "#    | DDD |", "     [-----]"}},
      {"a column wider than the line still takes a chunk", {40, 2}, 30, true,
       {"     (------------------------------------------)",
        "#    | VVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVV |",
        "     | DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD |",
        "     <------------------------------------------>",
        "     |                    VV                    |",
        "     |                    DD                    |",
        "     [------------------------------------------]"}},
  };
  for (const LayoutCase &c : cases) {
    SCOPED_TRACE(c.what);
    ListProgram p;
    p.capacity = 100000;
    int box = 0;
    ASSERT_EQ(dipgm_build(&p, c.widths.data(), (int)c.widths.size(), 4, c.linesize, c.names, &box), 0);
    EXPECT_EQ(render(p, c.widths, 4), c.want);
    // box comes back as the full width of a line with its margin, 18 in the first case.
    EXPECT_EQ(box, (int)c.want[0].size());
    dipgm_free(&p);
  }
}

TEST(ListProgram, AreaTooSmallIsRefusedWithoutOverrun) {
  const std::vector<int32_t> widths = {3, 3, 3};
  for (int64_t capacity : {-5LL, 0LL, 10LL}) {
    SCOPED_TRACE(capacity);
    OutputRecorder rec;
    ListProgram p;
    p.capacity = capacity;
    int box = 0;
    EXPECT_EQ(dipgm_build(&p, widths.data(), 3, 4, 79, true, &box), 1000);
    // A refused build must still leave used within the area, which for a negative capacity means
    // zero at most.
    EXPECT_LE(p.used, capacity < 0 ? 0 : capacity);
    const std::string used = std::to_string(p.used);
    EXPECT_NE(rec.all().find("needs to be larger than " + used + "."), std::string::npos);
    EXPECT_NE(rec.all().find("option ALLOC2(#) with a value larger than " + used), std::string::npos);
    dipgm_free(&p);
  }
  // A huge area asked for is not allocated in full: the program fits anyway.
  ListProgram p;
  p.capacity = 2000000000;
  int box = 0;
  EXPECT_EQ(dipgm_build(&p, widths.data(), 3, 4, 79, true, &box), 0);
  dipgm_free(&p);
}

TEST(ListProgram, CompilerRefusesImpossibleTemplates) {
  // The kind of line decides what is allowed: B is refused with 91002 inside a rule but compiles
  // in a cell line, where x is refused with 91001.
  struct Case {
    const char *text;
    bool border;
    int rc;
  } cases[] = {
      {"%(---)", true, 0},
      {"%(-B-)", true, 91002},
      {"%|_B_|", false, 0},
      {"%|_x_|", false, 91001},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    char line[DIPGM_LINE];
    // The template is laid into a full line of blanks without its terminating zero, so what
    // follows the text is padding and not the end of a string.
    memset(line, ' ', sizeof line);
    memcpy(line, c.text, strlen(c.text));
    ListProgram p;
    p.capacity = 1000;
    // dipgm_compile is called here without dipgm_build, so the test provides the area, as large as
    // capacity says, and deletes it itself.
    p.code = new unsigned char[1000];
    EXPECT_EQ(dipgm_compile(&p, line, c.border, false), c.rc);
    delete[] p.code;
  }
}

TEST(ListCell, TextsLongerThanTheCellEndInDotsInsideIt) {
  struct Case {
    const char *text;
    int width;
    const char *want;
  } cases[] = {
      {"abcdefghijklmnopqrst", 12, "abcdefghij.."},
      {"abc", 3, "abc"},
      {"abc", 2, ".."},
      {"10", 1, "."},  // a one-wide column: one dot, none before the cell
      {"", 1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    char buf[64] = {};
    // The text starts at byte 8 so that the zeroes before it show a write ahead of the cell. With
    // width 1, two dots ending at the cell's edge would begin at buf[7].
    strcpy(buf + 8, c.text);
    const int n = list_fit_cell(buf + 8, (int)strlen(c.text), c.width);
    EXPECT_EQ(std::string(buf + 8), c.want);
    EXPECT_EQ(n, (int)strlen(c.want));
    for (int k = 0; k < 8; ++k) EXPECT_EQ(buf[k], 0) << "written before the cell";
  }
}

}  // namespace
