// insheet under reads that fail (EIO through the file layer's read seam): a
// read that fails at the start of the file is the read error it is, as one
// that fails later is: "I/O error" (691) and the line it failed in, never
// the "unexpected end of file" of an empty file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/core/filexfer.h"
#include "engine/core/workpool.h"
#include "engine/datacmd/dataclear.h"
#include "tests/interp/programs_fixture.h"

namespace {

int reads = 0, fail_at = 0;  // the reads made; the one that fails (0: none)

int64_t failing_read(int fd, void *buffer, int64_t len) {
  if (++reads == fail_at) return -EIO;
  return (int64_t)::read(fd, buffer, (size_t)len);
}

class InsheetReadError : public ProgramsDataTest {
 protected:
  void SetUp() override {
    ProgramsDataTest::SetUp();
    // One reader reads the whole file through the seam.
    pool_set_threads(1);
    file_read_hook = failing_read;
  }
  void TearDown() override {
    file_read_hook = nullptr;
    pool_set_threads(0);
    ProgramsDataTest::TearDown();
  }
  struct Run {
    int rc;
    std::string shown;
    int32_t obs;
  };
  // insheet of file with read number n failing (0: none).
  Run import(const std::string &file, int n) {
    data_clear(true);
    reads = 0;
    fail_at = n;
    OutputRecorder rec;
    const int rc = exec("insheet using \"" + file + "\"");
    return {rc, rec.all(), dataset.N};
  }
};

TEST_F(InsheetReadError, AFailedReadIsAnIOErrorAtTheStartAndLaterOn) {
  const std::string small = dir / "small.csv";
  ScratchDir::write(small, "a,b\n1,2\n3,4\n");
  // More than one block of the reader, so that a pass fails in the middle.
  std::string text = "a,b\n";
  for (int i = 1; i <= 20000; ++i) text += std::to_string(100000 + i) + "," + std::to_string(i) + "\n";
  const std::string large = dir / "large.csv";
  ScratchDir::write(large, text);
  for (const std::string &file : {small, large}) {
    SCOPED_TRACE(file);
    const Run whole = import(file, 0);
    ASSERT_EQ(whole.rc, 0) << whole.shown;
    const int all = reads;
    ASSERT_GE(all, 3);
    // The first read: nothing read at all is no empty file.
    Run r = import(file, 1);
    EXPECT_EQ(r.rc, 691);
    EXPECT_EQ(r.shown, "I/O error\nerror in line 1 of file\n{search r(691):r(691);}\n");
    EXPECT_EQ(var_table.count, 0);
    EXPECT_EQ(r.obs, 0);
    // Each later read, in every pass over the file, but the last: the look
    // past the last line end once every row is stored, which finds nothing
    // the import needs.
    for (int n = 2; n < all; ++n) {
      SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(all));
      r = import(file, n);
      EXPECT_EQ(r.rc, 691);
      EXPECT_EQ(r.shown.rfind("I/O error\nerror in line ", 0), 0u) << r.shown;
      EXPECT_NE(r.shown.find(" of file\n{search r(691):r(691);}\n"), std::string::npos) << r.shown;
    }
  }
  // An empty file is still an unexpected end.
  const std::string empty = dir / "empty.csv";
  ScratchDir::write(empty, " ,\n\n");
  const Run e = import(empty, 0);
  EXPECT_EQ(e.rc, 612);
  EXPECT_EQ(e.shown, "unexpected end of file\nerror in line 1 of file\n{search r(612):r(612);}\n");
}

}  // namespace
