// The help line store: numbering, the record limit, the walks from the
// start, the end and the line fetched last (counted through the read seam),
// suspension, replacement, failed reads, file numbers and 64-bit offsets.
#include "viewer/hlstore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/filexfer.h"
#include "engine/core/tmpfiles.h"
#include "session/session_dir.h"

namespace {

// Reads through the seam: counted, their offsets noted, one of them cut
// short when asked.
struct ReadCounter {
  static inline int reads = 0;
  static inline int short_next = 0;
  static inline std::vector<off_t> at;
  static int64_t fn(int fd, void *buf, int64_t len) {
    ++reads;
    at.push_back(lseek(fd, 0, SEEK_CUR));
    if (short_next && --short_next == 0) len = len > 1 ? len - 1 : 0;
    return ::read(fd, buf, (size_t)len);
  }
  ReadCounter() {
    reset();
    file_read_hook = fn;
  }
  ~ReadCounter() { file_read_hook = nullptr; }
  static void reset() {
    reads = 0;
    at.clear();
  }
};

class HlStore : public SessionDir {
 protected:
  std::vector<hlstore *> made;
  hlstore *make(int32_t max_len = HLSTORE_RECORD_MAX) {
    hlstore *s = hlstore_new(max_len);
    made.push_back(s);
    return s;
  }
  void TearDown() override {
    for (hlstore *s : made) hlstore_delete(s);
    SessionDir::TearDown();
  }
  static std::string line(hlstore *s, int32_t n) {
    int32_t len = -1;
    const unsigned char *p = hlstore_get_line(s, n, &len);
    if (!p) return len == 0 ? "<null>" : "<bad length>";
    return std::string(reinterpret_cast<const char *>(p), (size_t)len);
  }
  static int32_t add(hlstore *s, const std::string &text) {
    return hlstore_append(s, text.data(), (int32_t)text.size());
  }
  static off_t file_size(hlstore *s) {
    char name[TMP_PATH_SIZE];
    hlstore_pathname(s, name);
    struct stat st {};
    return stat(name, &st) == 0 ? st.st_size : -1;
  }
  static bool file_there(hlstore *s) { return file_size(s) >= 0; }
  static std::string numbered(int i) { return "line " + std::to_string(i); }
  static hlstore *fill(hlstore *s, int n) {
    for (int i = 1; i <= n; ++i) EXPECT_EQ(add(s, numbered(i)), i);
    return s;
  }
};

TEST_F(HlStore, NewStoreIsEmptyAndLinesAreDenseFromOne) {
  hlstore *s = make();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(line(s, 1), "<null>");
  EXPECT_EQ(line(s, 0), "<null>");
  EXPECT_EQ(hlstore_count(s), 0);
  EXPECT_EQ(file_size(s), 8);  // the sentinel frame alone
  fill(s, 7);
  EXPECT_EQ(hlstore_count(s), 7);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(line(s, i), numbered(i));
  for (int i = 7; i >= 1; --i) EXPECT_EQ(line(s, i), numbered(i));
  EXPECT_EQ(line(s, 8), "<null>");
  EXPECT_EQ(line(s, -1), "<null>");
  EXPECT_EQ(add(s, ""), 8);  // an empty record is a line too
  EXPECT_EQ(line(s, 8), "");
}

TEST_F(HlStore, RecordLimit) {
  struct Case {
    int32_t max_len, len;
    bool stored;
  };
  const Case cases[] = {{10, 10, true}, {10, 11, false}, {1642, 1642, true},
                        {1642, 1643, false}, {0, 2, true}, {0, 3, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.max_len) + "/" + std::to_string(c.len));
    hlstore *s = make(c.max_len);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(add(s, "first"), c.max_len >= 5 ? 1 : 0);
    const int32_t before = hlstore_count(s);
    const off_t size = file_size(s);
    const std::string rec((size_t)c.len, 'r');
    const int32_t n = add(s, rec);
    if (c.stored) {
      EXPECT_EQ(n, before + 1);
      EXPECT_EQ(line(s, n), rec);
    } else {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(hlstore_count(s), before);
      EXPECT_EQ(file_size(s), size);
    }
  }
}

TEST_F(HlStore, WalksFromTheNearestOfStartEndAndCache) {
  ReadCounter rc;
  // Line 5 of 10: as near the start as the end, so forward from the
  // sentinel: five frame lengths, then the frame and its record.
  {
    hlstore *s = fill(make(), 10);
    ReadCounter::reset();
    EXPECT_EQ(line(s, 5), numbered(5));
    EXPECT_EQ(ReadCounter::reads, 7);
    ASSERT_FALSE(ReadCounter::at.empty());
    EXPECT_EQ(ReadCounter::at.front(), 4);  // the sentinel's length first
  }
  // Line 6 of 10: back from the end, four previous lengths.
  {
    hlstore *s = fill(make(), 10);
    ReadCounter::reset();
    EXPECT_EQ(line(s, 6), numbered(6));
    EXPECT_EQ(ReadCounter::reads, 6);
    ASSERT_FALSE(ReadCounter::at.empty());
    EXPECT_GT(ReadCounter::at.front(), 8 * 16);  // started near the end
  }
  // After line 100 of 1000, line 102 walks two frames from the cache; the
  // cached frame's length is known, so only the second needs a read.
  {
    hlstore *s = fill(make(), 1000);
    EXPECT_EQ(line(s, 100), numbered(100));
    ReadCounter::reset();
    EXPECT_EQ(line(s, 102), numbered(102));
    EXPECT_EQ(ReadCounter::reads, 3);
    // The same line again is read in place; the next one costs two reads
    // and no seek: the descriptor stands at its frame.
    ReadCounter::reset();
    EXPECT_EQ(line(s, 102), numbered(102));
    EXPECT_EQ(ReadCounter::reads, 2);
    ReadCounter::reset();
    const off_t before = lseek(s->fd, 0, SEEK_CUR);
    EXPECT_EQ(line(s, 103), numbered(103));
    EXPECT_EQ(ReadCounter::reads, 2);
    ASSERT_EQ(ReadCounter::at.size(), 2u);
    EXPECT_EQ(ReadCounter::at[0], before);
  }
}

TEST_F(HlStore, SuspendResumeAndDelete) {
  hlstore *s = fill(make(), 3);
  hlstore_suspend(s);
  EXPECT_EQ(s->fd, -1);
  EXPECT_TRUE(file_there(s));
  EXPECT_EQ(line(s, 2), numbered(2));  // reopened on demand
  EXPECT_GE(s->fd, 0);
  hlstore_suspend(s);
  char name[TMP_PATH_SIZE];
  hlstore_pathname(s, name);
  ASSERT_EQ(unlink(name), 0);
  EXPECT_EQ(line(s, 1), "<null>");
  EXPECT_TRUE(hlstore_resume(s));
  EXPECT_TRUE(hlstore_resume(nullptr));
  EXPECT_EQ(add(s, "x"), 0);

  hlstore *t = fill(hlstore_new(100), 2);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(file_there(t));
  hlstore_pathname(t, name);
  hlstore_delete(t);
  EXPECT_NE(access(name, F_OK), 0);
  hlstore_delete(nullptr);
}

TEST_F(HlStore, ReplaceLastRewritesInPlace) {
  hlstore *s = fill(make(), 3);
  EXPECT_EQ(line(s, 3), numbered(3));  // cached, then replaced
  const off_t size = file_size(s);
  const std::string longer = "the third line, longer now";
  EXPECT_EQ(hlstore_replace_last(s, longer.data(), (int32_t)longer.size()), 3);
  EXPECT_EQ(hlstore_count(s), 3);
  EXPECT_EQ(file_size(s), size + (off_t)(longer.size() - numbered(3).size()));
  EXPECT_EQ(line(s, 3), longer);
  EXPECT_EQ(line(s, 2), numbered(2));
  EXPECT_EQ(line(s, 1), numbered(1));
  EXPECT_EQ(add(s, "four"), 4);
  EXPECT_EQ(line(s, 3), longer);
  EXPECT_EQ(line(s, 4), "four");
  // A refused replacement changes nothing.
  const std::string huge(HLSTORE_RECORD_MAX + 1, 'h');
  EXPECT_EQ(hlstore_replace_last(s, huge.data(), (int32_t)huge.size()), 0);
  EXPECT_EQ(hlstore_count(s), 4);
  EXPECT_EQ(line(s, 4), "four");
  // On an empty store it appends.
  hlstore *e = make();
  EXPECT_EQ(hlstore_replace_last(e, "only", 4), 1);
  EXPECT_EQ(line(e, 1), "only");
}

TEST_F(HlStore, ShortReadFailsOnceAndTheNextFetchSucceeds) {
  hlstore *s = fill(make(), 5);
  ReadCounter rc;
  ReadCounter::short_next = 2;  // the record of line 5, after its frame
  EXPECT_EQ(line(s, 5), "<null>");
  EXPECT_EQ(s->file_pos, 0);
  EXPECT_EQ(line(s, 5), numbered(5));
  EXPECT_EQ(line(s, 4), numbered(4));
}

TEST_F(HlStore, ResetEmptiesUnderTheSameName) {
  hlstore *s = fill(make(), 4);
  const int32_t no = s->file_no;
  EXPECT_FALSE(hlstore_reset(s));
  EXPECT_EQ(s->file_no, no);
  EXPECT_EQ(hlstore_count(s), 0);
  EXPECT_EQ(file_size(s), 8);
  EXPECT_EQ(line(s, 1), "<null>");
  EXPECT_EQ(add(s, "again"), 1);
  EXPECT_EQ(line(s, 1), "again");
  EXPECT_TRUE(hlstore_reset(nullptr));
}

TEST_F(HlStore, FileNumbersCountUpAndFilesArePrivate) {
  hlstore *a = make();
  hlstore *b = make();
  hlstore *c = make();
  EXPECT_EQ(b->file_no, a->file_no + 1);
  EXPECT_EQ(c->file_no, b->file_no + 1);
  char name[TMP_PATH_SIZE];
  hlstore_pathname(b, name);
  EXPECT_NE(strstr(name, "NVi"), nullptr);
  struct stat st {};
  ASSERT_EQ(stat(name, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  hlstore_erase_all();  // the session's clean-up
  EXPECT_NE(access(name, F_OK), 0);
}

// Offsets are 64-bit: a store whose frames lie past 4 GiB (a sparse file)
// reads them back, and an append that would pass the largest offset is
// refused.
TEST_F(HlStore, OffsetsPastFourGibibytes) {
  hlstore *s = make();
  s->end = (off_t)5 << 30;
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(add(s, numbered(i)), i) << "sparse files refused here";
  EXPECT_EQ(file_size(s), ((off_t)5 << 30) + 3 * (8 + 6));
  EXPECT_EQ(line(s, 3), numbered(3));
  EXPECT_EQ(line(s, 2), numbered(2));
  s->end = std::numeric_limits<off_t>::max() - 10;
  EXPECT_EQ(add(s, "abc"), 0);
  EXPECT_EQ(hlstore_count(s), 3);
  s->end = ((off_t)5 << 30) + 3 * (8 + 6);
  EXPECT_EQ(line(s, 3), numbered(3));
}

}  // namespace
