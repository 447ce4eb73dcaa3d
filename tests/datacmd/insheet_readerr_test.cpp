// insheet under reads that fail (EIO through the file layer's read seam): a
// read that fails at the start of the file is the read error it is, as one
// that fails later is: "I/O error" (691) and the line it failed in, never
// the "unexpected end of file" of an empty file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/filexfer.h"
#include "engine/core/cells.h"
#include "engine/core/workpool.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/insheet.h"
#include "w/console.h"
#include "tests/interp/programs_fixture.h"

namespace {

// The test's own folder: the seams count and fail only the reads of its
// files, not those the session makes of its settings as its output starts.
std::string seam_dir;

int reads = 0, fail_at = 0;  // the reads made; the one that fails (0: none)

int64_t failing_read(int fd, void *buffer, int64_t len) {
  if (!test_fd_under(fd, seam_dir)) return (int64_t)::read(fd, buffer, (size_t)len);
  if (++reads == fail_at) return -EIO;
  return (int64_t)::read(fd, buffer, (size_t)len);
}

int64_t failing_pread(int fd, void *buffer, size_t len, int64_t at) {
  if (!test_fd_under(fd, seam_dir)) {
    const ssize_t got = ::pread(fd, buffer, len, (off_t)at);
    return got >= 0 ? (int64_t)got : -(int64_t)errno;
  }
  if (++reads == fail_at) return -EIO;
  const ssize_t got = ::pread(fd, buffer, len, (off_t)at);
  return got >= 0 ? (int64_t)got : -(int64_t)errno;
}

class InsheetReadError : public ProgramsDataTest {
 protected:
  void SetUp() override {
    ProgramsDataTest::SetUp();
    seam_dir = std::filesystem::canonical(dir.path).string();
    // One reader reads the whole file through the seam.
    pool_set_threads(1);
    file_read_hook = failing_read;
  }
  void TearDown() override {
    file_read_hook = nullptr;
    file_pread_hook = nullptr;
    pool_set_threads(0);
    ProgramsDataTest::TearDown();
  }
  struct Run {
    int rc;
    std::string shown;
    int32_t obs;
  };
  // cmd into an empty dataset with read number n failing (0: none).
  Run run_failing(const std::string &cmd, int n) {
    data_clear(true);
    reads = 0;
    fail_at = n;
    OutputRecorder rec;
    const int rc = exec(cmd);
    return {rc, rec.all(), dataset.N};
  }
  // insheet of file with read number n failing (0: none).
  Run import(const std::string &file, int n) { return run_failing("insheet using \"" + file + "\"", n); }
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

// The same at every thread count, where the passes also read pieces of the
// file by positioned reads on the worker pool (the pass that cuts the text,
// the one that decides the delimiter, the size and the store): whichever
// read fails, the import says "I/O error" in the line of the failed read's
// first byte, as one reader of the whole file would, with r(691), and
// keeps no more than the whole rows before that line.  A failure is never
// taken for the end of the text: not when it deprives the delimiter's
// guess of its lines, nor the size pass of its last piece.
namespace {

std::atomic<int> any_reads{0};
std::atomic<int> any_fail_at{0};
std::atomic<int64_t> failed_offset{-1};

int64_t any_failing_read(int fd, void *buffer, int64_t len) {
  if (!test_fd_under(fd, seam_dir)) return (int64_t)::read(fd, buffer, (size_t)len);
  if (++any_reads == any_fail_at) {
    failed_offset = (int64_t)::lseek(fd, 0, SEEK_CUR);
    return -EIO;
  }
  return (int64_t)::read(fd, buffer, (size_t)len);
}

int64_t any_failing_pread(int fd, void *buffer, size_t len, int64_t at) {
  if (!test_fd_under(fd, seam_dir)) {
    const ssize_t got = ::pread(fd, buffer, len, (off_t)at);
    return got >= 0 ? (int64_t)got : -(int64_t)errno;
  }
  if (++any_reads == any_fail_at) {
    failed_offset = at;
    return -EIO;
  }
  const ssize_t got = ::pread(fd, buffer, len, (off_t)at);
  return got >= 0 ? (int64_t)got : -(int64_t)errno;
}

class InsheetReadErrorThreads : public ProgramsDataTest {
 protected:
  void SetUp() override {
    ProgramsDataTest::SetUp();
    seam_dir = std::filesystem::canonical(dir.path).string();
    file_read_hook = any_failing_read;
    file_pread_hook = any_failing_pread;
  }
  void TearDown() override {
    file_read_hook = nullptr;
    file_pread_hook = nullptr;
    pool_set_threads(0);
    insheet_set_chunk_bytes(0);
    ProgramsDataTest::TearDown();
  }
  struct Run {
    int rc;
    std::string shown;
    int32_t obs;
    int vars;
    std::vector<double> first;  // the first variable's values (numeric)
  };
  Run import(const std::string &file, int n) {
    data_clear(true);
    any_reads = 0;
    any_fail_at = n;
    failed_offset = -1;
    OutputRecorder rec;
    Run r{exec("insheet using \"" + file + "\""), rec.all(), dataset.N, var_table.count, {}};
    for (int32_t i = 1; i <= dataset.N && var_table.count; ++i) r.first.push_back(data_getnum(1, i));
    return r;
  }
};

TEST_F(InsheetReadErrorThreads, EveryFailedReadIsAnIOErrorInItsLineAtEveryThreadCount) {
  // A names line and numbers: the delimiter is decided on the first line.
  std::string numbers = "x,y,s\n";
  for (int i = 1; i <= 40000; ++i)
    numbers += std::to_string(i) + "," + std::to_string(2 * i) + ",s" + std::to_string(i) + "\n";
  // A comma and a tab on every line until the last, which has no comma:
  // the guess reads the whole text, on the pool in pieces, to decide.
  std::string guessed;
  for (int i = 1; i <= 40000; ++i) guessed += std::to_string(i) + ",5\t" + std::to_string(i % 7) + "\n";
  guessed += "40001\t1\n";
  struct Text {
    const char *what;
    std::string name, bytes;
    int vars;
  };
  const Text texts[] = {{"numbers with a names line", "numbers.csv", numbers, 3},
                        {"the delimiter decided at the last line", "guessed.csv", guessed, 2}};
  struct Config {
    int threads;
    int64_t chunk;  // the runs the text is cut into on the pool
  };
  const Config configs[] = {{1, 0}, {2, 65536}, {2, 300000}, {3, 65536}, {3, 300000}, {4, 65536}, {16, 65536}};
  for (const Text &t : texts) {
    const std::string file = dir / t.name;
    ScratchDir::write(file, t.bytes);
    // The line of the byte at offset x, as the reader counts lines.
    auto line_of = [&](int64_t x) {
      return 1 + std::count(t.bytes.begin(), t.bytes.begin() + std::min<int64_t>(x, (int64_t)t.bytes.size()), '\n');
    };
    for (const Config &c : configs) {
      SCOPED_TRACE(std::string(t.what) + ", " + std::to_string(c.threads) + " threads, runs of " +
                   std::to_string(c.chunk));
      pool_set_threads(c.threads);
      insheet_set_chunk_bytes(c.chunk);
      const Run whole = import(file, 0);
      ASSERT_EQ(whole.rc, 0) << whole.shown;
      ASSERT_EQ(whole.vars, t.vars);
      const int all = any_reads;
      ASSERT_GE(all, c.threads > 1 ? 8 : 4);
      for (int n = 1; n <= all; ++n) {
        SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(all));
        const Run r = import(file, n);
        const int64_t x = failed_offset;
        ASSERT_GE(x, 0);
        if (r.rc == 0) {
          // Only the look past the last row, when every row is stored,
          // finds nothing the import needs.
          EXPECT_GE(x, (int64_t)t.bytes.size());
          EXPECT_EQ(r.shown, whole.shown);
          EXPECT_EQ(r.first, whole.first);
          continue;
        }
        EXPECT_EQ(r.rc, 691);
        EXPECT_EQ(r.shown, "I/O error\nerror in line " + std::to_string(line_of(x)) +
                               " of file\n{search r(691):r(691);}\n");
        // At most the whole rows before the failed line, as they are.
        if (r.obs > 0) {
          EXPECT_EQ(r.vars, t.vars);
          EXPECT_LE(r.obs, line_of(x) - 1);
          EXPECT_EQ(r.first, std::vector<double>(whole.first.begin(), whole.first.begin() + r.obs));
        } else {
          EXPECT_EQ(r.vars, 0);
        }
      }
    }
  }
}

}  // namespace

// A fault of the program inside a piece (anything thrown but a refused
// allocation) ends the import with the pool's internal error, in every
// pass: the pass that decides the delimiter once took it for a text
// without one and read each line whole into one variable.
namespace {

std::atomic<int> throw_at{0};

int64_t throwing_pread(int fd, void *buffer, size_t len, int64_t at) {
  if (++any_reads == throw_at) throw std::logic_error("fault");
  const ssize_t got = ::pread(fd, buffer, len, (off_t)at);
  return got >= 0 ? (int64_t)got : -(int64_t)errno;
}

TEST_F(InsheetReadErrorThreads, AFaultInAnyPieceEndsTheImportWithTheInternalError) {
  std::string guessed;
  for (int i = 1; i <= 40000; ++i) guessed += std::to_string(i) + ",5\t" + std::to_string(i % 7) + "\n";
  guessed += "40001\t1\n";
  const std::string file = dir / "guessed.csv";
  ScratchDir::write(file, guessed);
  file_read_hook = nullptr;
  file_pread_hook = throwing_pread;
  for (const int threads : {2, 3, 16}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    pool_set_threads(threads);
    insheet_set_chunk_bytes(65536);
    throw_at = 0;
    const Run whole = import(file, 0);
    ASSERT_EQ(whole.rc, 0) << whole.shown;
    ASSERT_EQ(whole.vars, 2);
    const int all = any_reads;
    ASSERT_GE(all, 8);
    for (int n = 1; n <= all; ++n) {
      SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(all));
      throw_at = n;
      const Run r = import(file, 0);
      EXPECT_EQ(r.rc, 9948);
      EXPECT_NE(r.shown.find("internal error in a parallel step: fault\n"), std::string::npos) << r.shown;
      EXPECT_NE(r.vars, 1);
    }
  }
}

}  // namespace

// infile with a dictionary reads the dictionary and its data through one
// line reader: a read that fails there is "I/O error", r(691), and never
// the end of the file, which would keep the lines before it as the whole
// data.
namespace {

TEST_F(InsheetReadError, InfileTakesAFailedReadForAnIOErrorNotTheEnd) {
  file_pread_hook = failing_pread;
  std::string raw;
  for (int i = 1; i <= 120000; ++i) raw += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
  const std::string data = dir / "f.raw", dct = dir / "f.dct";
  ScratchDir::write(data, raw);
  ScratchDir::write(dct, "infile dictionary using \"" + data + "\" {\n  a\n  b\n}\n");
  // Room for the observations; the data file spans several of the reader's
  // blocks.
  data_clear(true);
  ASSERT_EQ(exec("set memory 8m"), 0);
  const std::string cmd = "infile using \"" + dct + "\"";
  ASSERT_EQ(run_failing(cmd, 0).rc, 0);
  ASSERT_EQ(dataset.N, 120000);
  const int all = reads;
  ASSERT_GE(all, 2);
  for (int n = 1; n <= all; ++n) {
    SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(all));
    const Run r = run_failing(cmd, n);
    if (r.rc == 0) {
      // Only a read past the last line finds nothing the data need.
      EXPECT_EQ(r.obs, 120000) << r.shown;
      continue;
    }
    EXPECT_EQ(r.rc, 691);
    EXPECT_NE(r.shown.find("I/O error"), std::string::npos) << r.shown;
  }
}

// Free-format infile reads through the file layer's byte reader: a read that
// fails is "I/O error", r(691), whether the fields are read observation
// after observation or variable after variable, and what stays is whole
// observations of the file's values, never a field the failure cut short.
TEST_F(InsheetReadError, FreeFormatInfileTakesAFailedReadForAnIOError) {
  constexpr int LINES = 1500;
  std::string raw;
  for (int i = 1; i <= LINES; ++i) raw += std::to_string(1000 + i) + " " + std::to_string(2 * i) + "\n";
  const std::string data = dir / "free.raw";
  ScratchDir::write(data, raw);
  const std::string commands[] = {"infile a b using \"" + data + "\"",
                                  "infile a b using \"" + data + "\", byvariable(" + std::to_string(LINES) + ")"};
  for (const std::string &cmd : commands) {
    SCOPED_TRACE(cmd);
    ASSERT_EQ(run_failing(cmd, 0).rc, 0);
    ASSERT_EQ(dataset.N, LINES);
    const int all = reads;
    ASSERT_GE(all, 10);  // the text spans many of the reader's blocks
    for (int n = 1; n <= all; ++n) {
      SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(all));
      const Run r = run_failing(cmd, n);
      if (r.rc == 0) {
        // Only the read that finds the end reads nothing the data need.
        EXPECT_EQ(n, all) << r.shown;
        EXPECT_EQ(r.obs, LINES) << r.shown;
        continue;
      }
      EXPECT_EQ(r.rc, 691);
      EXPECT_EQ(r.shown.rfind("I/O error\n", 0), 0u) << r.shown;
      // Variable after variable, the values of b a failure kept from being
      // read are missing.
      const bool byvar = cmd.find("byvariable") != std::string::npos;
      if (!byvar) {
        EXPECT_LT(dataset.N, LINES);
      }
      for (int32_t i = 1; i <= dataset.N; ++i) {
        // The file's fields in order are 1001 2 1002 4 ...: variable after
        // variable, a takes the first LINES of them and b the rest.
        auto field = [](int j) { return j % 2 ? 1000.0 + (j + 1) / 2 : (double)j; };
        const double a = data_getnum(1, i), b = data_getnum(2, i);
        ASSERT_EQ(a, byvar ? field(i) : 1000 + i) << "observation " << i;
        ASSERT_TRUE(b == (byvar ? field(LINES + i) : 2 * i) || (byvar && b == sys_missing))
            << "observation " << i << ": " << b;
      }
    }
  }
}

}  // namespace

// A read that a Break broke off (a fifo waiting for its writer, say) is the
// Break, never a read error or an empty text: insheet and free-format
// infile answer r(1), without "I/O error", wherever in the file it comes.
namespace {

int64_t breaking_read(int fd, void *buffer, int64_t len) {
  if (!test_fd_under(fd, seam_dir)) return (int64_t)::read(fd, buffer, (size_t)len);
  if (++reads == fail_at) {
    break_pending = 1;
    return -EINTR;
  }
  return (int64_t)::read(fd, buffer, (size_t)len);
}

TEST_F(InsheetReadError, AReadABreakBrokeOffIsABreak) {
  std::string csv = "a,b\n", raw;
  for (int i = 1; i <= 3000; ++i) {
    csv += std::to_string(i) + "," + std::to_string(2 * i) + "\n";
    raw += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
  }
  const std::string csv_file = dir / "brk.csv", raw_file = dir / "brk.raw";
  ScratchDir::write(csv_file, csv);
  ScratchDir::write(raw_file, raw);
  file_read_hook = breaking_read;
  const std::string commands[] = {"insheet using \"" + csv_file + "\"", "infile a b using \"" + raw_file + "\""};
  for (const std::string &cmd : commands) {
    SCOPED_TRACE(cmd);
    ASSERT_EQ(run_failing(cmd, 0).rc, 0);
    const int all = reads;
    ASSERT_GE(all, 2);
    for (int n = 1; n <= all; ++n) {
      SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(all));
      const Run r = run_failing(cmd, n);
      break_pending = 0;
      EXPECT_EQ(r.shown.find("I/O error"), std::string::npos) << r.shown;
      if (n == all && r.rc == 0) {
        // The look past the last line, once every row is in: the command
        // did its whole work, and the Break waits for the next line.
        EXPECT_EQ(r.obs, 3000);
        continue;
      }
      EXPECT_EQ(r.rc, 1) << r.shown;
    }
  }
}

}  // namespace
