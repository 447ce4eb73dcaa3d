// What no command of these shows alone: the note-name test and the staging
// of characteristics, the size text of dir, the ".sum" reader, filefilter's
// streaming against an in-memory replace, and the inspect fixture.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>

#include "core/dta_fixture.h"
#include "core/scratch_dir.h"
#include "engine/core/objstore.h"
#include "engine/datacmd/charstage.h"
#include "engine/datacmd/checksum.h"
#include "engine/datacmd/dirls.h"
#include "engine/datacmd/filefilter.h"
#include "support/fixture_files.h"

TEST(Notes, NameCheckAndStaging) {
  EXPECT_TRUE(note_name_check("note0"));
  EXPECT_TRUE(note_name_check("note9999"));
  EXPECT_FALSE(note_name_check("note10000"));
  EXPECT_FALSE(note_name_check("notex"));
  EXPECT_FALSE(note_name_check("note"));
  obj_delete_all();
  const std::string big(70000, 'a');
  // A value that is too long is cut, not refused: 70000 characters are staged as 67783 and the
  // code is still 0. The text starts 33 bytes into the staged object.
  ASSERT_EQ(staged_char_set("_dta", "big", big.c_str()), 0);
  const char *p = static_cast<const char *>(staged_find("_dta", "big", CHAR_STAGED_OTHER));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(strlen(p + 33), 67783u);
  ASSERT_EQ(staged_note_set("x", "note1", "a"), 0);
  ASSERT_EQ(staged_note_set("x", "note2", "b"), 0);
  ASSERT_EQ(staged_note_set("y", "note1", "c"), 0);
  // Dropping goes by the owner's name: both notes of x go, while y's note1 and the characteristic
  // of _dta stay.
  staged_notes_drop("x");
  EXPECT_EQ(staged_note_find("x", "note1"), nullptr);
  EXPECT_EQ(staged_note_find("x", "note2"), nullptr);
  EXPECT_NE(staged_note_find("y", "note1"), nullptr);
  EXPECT_NE(staged_find("_dta", "big", CHAR_STAGED_OTHER), nullptr);
  obj_delete_all();
}

TEST(DirSizeText, Units) {
  // Eight bytes hold the seven-column text and its terminating zero exactly; a wider text would
  // overrun buf.
  char buf[8];
  EXPECT_STREQ(dir_size_text(buf, 0, 1536), "   1.5k");
  EXPECT_STREQ(dir_size_text(buf, 0, 0), "   0.0k");
  EXPECT_STREQ(dir_size_text(buf, 0, 20000000), "  19.1M");
  // The second argument counts units of 4294967296 bytes and the third the rest: 2 units and
  // 1895825408 make 10485760000 bytes, which divided by 1073741824 is 9.77, shown as 9.8G.
  EXPECT_STREQ(dir_size_text(buf, 2, 10485760000u - 2 * 4294967296u), "   9.8G");
}

TEST(SumFiles, ReaderAndComparison) {
  ScratchDir d;
  // Three numbers must be there or the reader answers 3; blanks before them and text after them do
  // no harm.
  struct Case {
    const char *text;
    int rc;
  } cases[] = {{"x y z", 3}, {"1 3 1219131554 junk", 0}, {"  1 3 1219131554\n", 0}, {"1 3", 3}};
  for (const Case &c : cases) {
    ScratchDir::write(d / "f.sum", c.text);
    SumRecord r{};
    EXPECT_EQ(sum_read((d / "f.sum").c_str(), &r), c.rc) << c.text;
    if (c.rc == 0) {
      EXPECT_EQ(r.version, 1u);
      EXPECT_EQ(r.filelen, 3u);
      EXPECT_EQ(r.checksum, 1219131554u);
    }
  }
  // A hundred digits without a break get a code of their own, 2, and a file that does not exist
  // gives 1.
  ScratchDir::write(d / "long.sum", std::string(100, '1'));
  SumRecord r{};
  EXPECT_EQ(sum_read((d / "long.sum").c_str(), &r), 2);
  EXPECT_EQ(sum_read((d / "none.sum").c_str(), &r), 1);
  // The version decides first: a and b share it and differ in checksum, but other has version 2
  // and so counts as no difference, though its length and checksum are not those of a.
  const SumRecord a{1, 5, 3}, b{1, 5, 4}, other{2, 9, 9};
  EXPECT_TRUE(sum_differs(a, b));
  EXPECT_FALSE(sum_differs(a, a));
  EXPECT_FALSE(sum_differs(a, other));
  EXPECT_STREQ(path_last_dot("a.b.sum"), ".sum");
  EXPECT_STREQ(path_last_dot(".hidden"), ".hidden");
}

// The filter's output and count equal an in-memory left-to-right replace,
// for inputs up to 20,000 bytes with occurrences across the 3,072-byte
// chunk boundary.
TEST(FileFilter, StreamMatchesAnInMemoryReplace) {
  ScratchDir d;
  std::mt19937 gen(12345);
  for (int round = 0; round < 60; round++) {
    const int n = (int)(gen() % 20000);
    std::string in;
    for (int i = 0; i < n; i++) in += "ab\r\nx"[gen() % 5];
    // The start is 0 to 2 and the length 1 to 3, so the piece stays within the five characters and
    // is never empty; start 1 with length 3 gives b, CR, LF.
    const std::string from = std::string("ab\r\nx").substr(gen() % 3, 1 + gen() % 3);
    std::string to;
    for (int i = 0, m = (int)(gen() % 5); i < m; i++) to += "XYZ"[gen() % 3];
    if (round % 7 == 0) to = std::string(1000, 'L');
    std::string want;
    uint32_t want_count = 0;
    for (size_t i = 0; i < in.size();) {
      if (!from.empty() && in.compare(i, from.size(), from) == 0) {
        want += to;
        // The search goes on behind the match in the input, so text put in by a replacement is not
        // searched again.
        i += from.size();
        want_count++;
      } else {
        want += in[i++];
      }
    }
    ScratchDir::write(d / "in", in);
    const int ifd = open((d / "in").c_str(), O_RDONLY);
    // The same file serves every round; without O_TRUNC a shorter result would keep the tail of
    // the one before.
    const int ofd = open((d / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    uint32_t count = 0;
    ASSERT_EQ(ff_stream(ifd, ofd, from, to, &count), 0);
    close(ifd);
    close(ofd);
    EXPECT_EQ(count, want_count) << round;
    EXPECT_EQ(ScratchDir::read(d / "out"), want) << round;
  }
}

namespace {
// x = 1, 2, 3, 4, 1 under the label xl, which names only 1 and 2.
dtafix::Content labeled() {
  dtafix::Content c;
  c.vars = {{"x", 251, "%8.0g", "xl", ""}};
  c.labels = {{"xl", {{1, "one"}, {2, "two"}}}};
  for (double v : {1, 2, 3, 4, 1}) c.rows.push_back({dtafix::num(v)});
  return c;
}
const FixtureFile fixtures[] = {
    {"inspect.lab.dta", [] { return dtafix::file_of(labeled()); }},
};
}  // namespace

TEST(Step25Fixtures, FilesBesideTheDoFilesAreTheGeneratorsOwn) {
  // After a change to labeled() the file in the source tree has to be written anew with
  // NUVRA_WRITE_FIXTURES set, or this comparison fails.
  check_fixture_files("tests/datacmd", fixtures);
}
