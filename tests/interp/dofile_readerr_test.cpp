// A do-file whose read fails (EIO through the file layer's read seam) ends
// as a failure, never as the end of the file: whichever read fails, the
// lines read whole before it run, "I/O error on read" is said, and do, run
// and include return 692 to their caller, at every thread count.  A read
// that a Break interrupts still ends the file for the Break to be taken.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "engine/core/filexfer.h"
#include "engine/core/workpool.h"
#include "engine/interp/dofile.h"
#include "programs_fixture.h"

namespace {

// The test's own folder: the seams count and fail only the reads of its
// files, not those the session makes of its settings as its output starts.
std::string seam_dir;

int reads = 0, fail_at = 0;  // the reads made; the one that fails (0: none)
int64_t failed_offset = -1;

int64_t failing_read(int fd, void *buffer, int64_t len) {
  if (!test_fd_under(fd, seam_dir)) return (int64_t)::read(fd, buffer, (size_t)len);
  if (++reads == fail_at) {
    failed_offset = (int64_t)::lseek(fd, 0, SEEK_CUR);
    return -EIO;
  }
  return (int64_t)::read(fd, buffer, (size_t)len);
}

class DofileReadError : public ProgramsTest {
 protected:
  void SetUp() override {
    ProgramsTest::SetUp();
    seam_dir = std::filesystem::canonical(dir.path).string();
    file_read_hook = failing_read;
  }
  void TearDown() override {
    file_read_hook = nullptr;
    pool_set_threads(0);
    ProgramsTest::TearDown();
  }
};

TEST_F(DofileReadError, EveryFailedReadEndsTheFileWith692) {
  // A hundred lines that count themselves: several blocks of the reader.
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "global n = $n + 1\n";
  const std::string inner = dir / "inner.do";
  ScratchDir::write(inner, text);
  const std::string message = "file " + inner + "\nI/O error on read\n";
  for (const char *command : {"do", "run", "include"}) {
    for (int threads : {1, 2, 3}) {
      SCOPED_TRACE(std::string(command) + " at " + std::to_string(threads) + " threads");
      pool_set_threads(threads);
      auto source = [&](int n) {
        ASSERT_EQ(exec("global n 0"), 0);
        reads = 0;
        fail_at = n;
        failed_offset = -1;
      };
      source(0);
      {
        OutputRecorder rec;
        ASSERT_EQ(exec(std::string(command) + " \"" + inner + "\""), 0) << rec.all();
      }
      ASSERT_EQ(global("n"), "100");
      const int all = reads;
      ASSERT_GE(all, 4);
      for (int n = 1; n <= all; ++n) {
        SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(all));
        source(n);
        OutputRecorder rec;
        EXPECT_EQ(exec(std::string(command) + " \"" + inner + "\""), 692);
        ASSERT_GE(failed_offset, 0);
        // The lines that ended before the failed read ran; no line after.
        const auto whole = std::count(text.begin(), text.begin() + std::min<int64_t>(failed_offset, text.size()), '\n');
        EXPECT_EQ(global("n"), std::to_string(whole));
        EXPECT_TRUE(contains(rec.all(), message)) << rec.all();
        EXPECT_TRUE(contains(rec.all(), "r(692);")) << rec.all();
      }
    }
  }
}

// The same reader under dialog files and the like: a failed read is told
// from the end of the file by the line reader itself.
TEST_F(DofileReadError, TheLineReaderTellsAFailedReadFromTheEnd) {
  const std::string file = dir / "two.do";
  ScratchDir::write(file, "a\nb\n");
  struct Case {
    int fail;     // the read that fails (0: none)
    int lines;    // the lines read before the reader stops
    int end;      // how it stops
  };
  const Case cases[] = {{0, 2, DOFILE_END}, {1, 0, DOFILE_READ_FAILED}, {2, 2, DOFILE_READ_FAILED}};
  for (const Case &c : cases) {
    SCOPED_TRACE("read " + std::to_string(c.fail) + " fails");
    reads = 0;
    fail_at = c.fail;
    int rc = 0;
    txtrd *rd = txtrd_open(file.c_str(), &rc);
    ASSERT_NE(rd, nullptr);
    OutputRecorder rec;
    char buf[64];
    int eof = DOFILE_MORE, lines = 0;
    while (dofile_read_line(buf, rd, (int)sizeof buf, false, &eof), eof == DOFILE_MORE) ++lines;
    txtrd_close(rd);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(eof, c.end);
    EXPECT_EQ(contains(rec.all(), "I/O error on read"), c.end == DOFILE_READ_FAILED) << rec.all();
  }
  // A read a Break interrupts is the end, for the Break to be taken.
  reads = 0;
  fail_at = 0;
  file_read_hook = [](int, void *, int64_t) -> int64_t { return -EINTR; };
  int rc = 0;
  txtrd *rd = txtrd_open(file.c_str(), &rc);
  ASSERT_NE(rd, nullptr);
  char buf[64];
  int eof = DOFILE_MORE;
  (void)dofile_read_line(buf, rd, (int)sizeof buf, false, &eof);
  txtrd_close(rd);
  EXPECT_EQ(eof, DOFILE_END);
}

}  // namespace
