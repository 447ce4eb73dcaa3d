// The writers that replace a file, against a write that fails: a full disk
// or quota (ENOSPC, EDQUOT) says "insufficient disk space", any other
// failure (EIO) the I/O error with the failed call and the system's reason;
// each answers r(699), and the old file stays as it was, with nothing left
// beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "command_data.h"
#include "engine/core/filexfer.h"
#include "engine/core/postfile.h"
#include "scratch_dir.h"
#include "tests/support/recorder.h"

namespace {

int fail_errno = 0;

int64_t failing_write(int, const void *, int64_t) { return -fail_errno; }

struct WriteErrors : CommandData {
  ScratchDir dir;
  void TearDown() override {
    file_write_hook = nullptr;
    postfile_close_all();
    CommandData::TearDown();
  }
};

TEST_F(WriteErrors, AFullDiskIsSaidAsSuchAndAnyOtherFailureByItsCall) {
  ASSERT_EQ(run("set graphics off"), 0);
  ASSERT_EQ(run("set obs 2000"), 0);
  ASSERT_EQ(run("gen x = _n"), 0);
  ASSERT_EQ(run("gen y = mod(_n * 7, 101)"), 0);
  ScratchDir::write(dir / "source.txt", std::string(100000, 'a'));
  const struct {
    const char *what;
    std::string command;
    const char *file;  // the file the command replaces
  } writers[] = {
      {"save", "save " + (dir / "old.dta") + ", replace", "old.dta"},
      {"outsheet", "outsheet x y using " + (dir / "old.out") + ", replace", "old.out"},
      {"graph7 saving()", "graph7 y x, saving(" + (dir / "old.gph") + ", replace)", "old.gph"},
      {"copy", "copy " + (dir / "source.txt") + " " + (dir / "old.txt") + ", replace", "old.txt"},
      {"postfile", "postfile h double(a b) using " + (dir / "post") + ", replace", "post.dta"},
  };
  const struct {
    int err;
    std::string (*shown)(const std::string &path);
  } failures[] = {
      {ENOSPC, [](const std::string &) { return std::string("insufficient disk space\n"); }},
      {EDQUOT, [](const std::string &) { return std::string("insufficient disk space\n"); }},
      {EIO, [](const std::string &path) { return write_error_text(path, "write: Input/output error"); }},
  };
  for (const auto &w : writers) {
    for (const auto &f : failures) {
      SCOPED_TRACE(testing::Message() << w.what << ", errno " << f.err);
      const std::string path = dir / w.file;
      ScratchDir::write(path, "the old bytes");
      fail_errno = f.err;
      OutputRecorder rec;
      file_write_hook = failing_write;
      const int rc = run(w.command);
      file_write_hook = nullptr;
      EXPECT_EQ(rc, 699);
      EXPECT_EQ(rec.all(), f.shown(path));
      EXPECT_EQ(ScratchDir::read(path), "the old bytes");
      EXPECT_EQ(folder_entries(dir.path), 2);  // the old file and the copy's source
      std::filesystem::remove(path);
    }
  }
}

}  // namespace
