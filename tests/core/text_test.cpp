// Bounded copies and trimming, and packed record lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/recordlist.h"
#include "engine/core/text.h"

TEST(TextTrim, BlanksAndWhiteSpace) {
  char a[] = "  x  ";
  EXPECT_STREQ(txt_trim(a), "x");
  EXPECT_STREQ(a, "  x");  // trailing blanks removed in place

  char b[] = "  x \t\r\n";
  EXPECT_STREQ(txt_trim_white(b), "x");
  EXPECT_STREQ(b, "  x");

  char c[] = " \tx\t ";  // txt_trim knows only the blank
  EXPECT_STREQ(txt_trim(c), "\tx\t");
  EXPECT_STREQ(txt_skip_spaces(" \tx"), "\tx");
  EXPECT_STREQ(txt_skip_white(" \t\r\nx "), "x ");

  char d[] = "   ";
  EXPECT_STREQ(txt_trim(d), "");
  char e[] = "";
  EXPECT_STREQ(txt_trim_white(e), "");
}

TEST(TextCopy, LcopyBoundsAndReturnsTheNul) {
  struct Case {
    const char *src;
    int size;
    const char *want;
  } cases[] = {
      {"abcdef", 4, "abc"}, {"abc", 4, "abc"}, {"ab", 10, "ab"},
      {"abcdef", 1, ""},    {"abcdef", 0, ""}, {"", 5, ""},
  };
  for (const Case &c : cases) {
    char dst[16];
    memset(dst, 'x', sizeof dst);
    char *end = txt_lcopy(dst, c.src, c.size);
    EXPECT_STREQ(dst, c.want) << c.src << " into " << c.size;
    EXPECT_EQ(end, dst + strlen(c.want));
    EXPECT_EQ(dst[strlen(c.want) + 1], 'x') << "wrote past the NUL";
  }
}

// A text and a number are cut where snprintf with "%s%d" cuts them, the
// number's sign and digits included.
TEST(TextCopy, CopyIntCutsLikeTheFormat) {
  struct Case {
    const char *src;
    int k, size;
  };
  const Case cases[] = {{"c", 1, 36},       {"r", 12, 36},       {"ss_", 7, 32},  {"abc", 12345, 5},
                        {"abc", 12345, 4},  {"abc", -7, 6},      {"", 0, 2},      {"x", 2147483647, 16},
                        {"x", -2147483647 - 1, 16}, {"name", 3, 1}};
  for (const Case &c : cases) {
    char want[40], got[40];
    snprintf(want, (size_t)c.size, "%s%d", c.src, c.k);
    memset(got, 'x', sizeof got);
    EXPECT_EQ(txt_lcopy_int(got, c.src, c.k, c.size), got);
    EXPECT_STREQ(got, want) << c.src << c.k << " into " << c.size;
  }
}

// The source of a head copy may be shorter than n and need not be writable:
// nothing past its NUL is read or written.  Under ASan an access past the
// three bytes fails the test.
TEST(TextCopy, CopyheadStopsAtAShortSource) {
  auto src = std::make_unique<char[]>(3);
  memcpy(src.get(), "ab", 3);
  char dst[16];
  memset(dst, 'x', sizeof dst);
  txt_copyhead(dst, src.get(), 10);
  EXPECT_STREQ(dst, "ab");
  EXPECT_EQ(dst[3], 'x');
  EXPECT_STREQ(src.get(), "ab");

  txt_copyhead(dst, "abcdef", 3);
  EXPECT_STREQ(dst, "ab");
  txt_copyhead(dst, "abcdef", 1);
  EXPECT_STREQ(dst, "");
  dst[0] = 'q';
  txt_copyhead(dst, "abcdef", 0);  // no room even for the NUL
  EXPECT_EQ(dst[0], 'q');
}

// A list of records with the given keys; every record is 12 bytes.
static void add_record(unsigned char *buf, int32_t &at, int16_t key) {
  int32_t len = 12;
  memcpy(buf + at, &len, 4);
  memset(buf + at + 4, 0xee, 4);
  put_i16(buf + at + RECLIST_KEY, key);
  put_i16(buf + at + 10, (int16_t)(key * 10));
  at += len;
  memset(buf + at, 0, 4);
}

TEST(RecordList, WalkFindAndSize) {
  unsigned char buf[64];
  memset(buf, 0xcc, sizeof buf);
  RecordList list{{5, 6, 7}, buf, (int32_t)sizeof buf};
  reclist_init(&list);
  EXPECT_EQ(list.counts[0] + list.counts[1] + list.counts[2], 0);
  EXPECT_EQ(reclist_next(&list, -1), -1);
  EXPECT_EQ(reclist_size(&list), 4);

  int32_t at = 0;
  for (int16_t key : {5, 7, 5}) add_record(buf, at, key);
  EXPECT_EQ(reclist_next(&list, -1), 0);
  EXPECT_EQ(reclist_next(&list, 0), 12);
  EXPECT_EQ(reclist_next(&list, 12), 24);
  EXPECT_EQ(reclist_next(&list, 24), -1);
  EXPECT_EQ(reclist_size(&list), 40);
  EXPECT_EQ(reclist_find(&list, 7), 12);
  EXPECT_EQ(reclist_find(&list, 5), 0);
  EXPECT_EQ(reclist_find(&list, 9), -1);
  EXPECT_EQ(get_i16(buf + 12 + 10), 70);

  unsigned char copy[64];
  reclist_copy(copy, buf, 40);
  EXPECT_EQ(memcmp(copy, buf, 40), 0);
}

// A length word that cannot be a record (too short to hold its key, or
// running past the buffer) ends the walk instead of looping or overrunning.
TEST(RecordList, DamagedLengthEndsTheList) {
  for (int32_t bad : {3, 9, 1000, -12}) {
    unsigned char buf[40] = {};
    RecordList list{{0, 0, 0}, buf, (int32_t)sizeof buf};
    int32_t at = 0;
    add_record(buf, at, 1);
    memcpy(buf + at, &bad, 4);
    EXPECT_EQ(reclist_next(&list, 0), -1) << bad;
    EXPECT_EQ(reclist_find(&list, 2), -1) << bad;
    EXPECT_EQ(reclist_size(&list), 16) << bad;
  }
}

TEST(RecordList, UnalignedSixteenBitWords) {
  unsigned char buf[8] = {};
  put_i16(buf + 1, -2);
  EXPECT_EQ(buf[1], 0xfe);
  EXPECT_EQ(buf[2], 0xff);
  EXPECT_EQ(get_i16(buf + 1), -2);
  put_i16(buf + 5, 0x1234);
  EXPECT_EQ(buf[5], 0x34);
  EXPECT_EQ(get_i16(buf + 5), 0x1234);
}
