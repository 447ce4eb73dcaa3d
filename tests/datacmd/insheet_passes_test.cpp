// insheet's passes over its file: every rewind between them is checked (a
// failed one is a read error in the first line of data, never data read
// from wherever the file stood), and a line longer than the reader's block
// is read field by field at its own cost, with the fields it gives and the
// column limit said after the count, at every thread count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "engine/core/cells.h"
#include "engine/core/datamem.h"
#include "engine/core/filexfer.h"
#include "engine/core/workpool.h"
#include "engine/datacmd/dataclear.h"
#include "engine/datacmd/insheet.h"
#include "tests/interp/programs_fixture.h"

namespace {

// The test's own folder: the seam fails only the rewinds of its files.
std::string seam_dir;
int seeks = 0, fail_seek_at = 0;  // the rewinds made; the one that fails (0: none)

int64_t failing_seek(int fd, int64_t at) {
  if (test_fd_under(fd, seam_dir) && ++seeks == fail_seek_at) return -EIO;
  const off_t r = ::lseek(fd, (off_t)at, SEEK_SET);
  return r >= 0 ? (int64_t)r : -(int64_t)errno;
}

class InsheetPasses : public ProgramsDataTest {
 protected:
  void SetUp() override {
    ProgramsDataTest::SetUp();
    seam_dir = std::filesystem::canonical(dir.path).string();
    file_seek_hook = failing_seek;
  }
  void TearDown() override {
    file_seek_hook = nullptr;
    pool_set_threads(0);
    insheet_set_chunk_bytes(0);
    ProgramsDataTest::TearDown();
  }
  struct Run {
    int rc;
    std::string shown;
  };
  // cmd into an empty dataset, with rewind number n failing (0: none).
  Run run(const std::string &cmd, int n = 0) {
    data_clear(true);
    seeks = 0;
    fail_seek_at = n;
    OutputRecorder rec;
    const int rc = exec(cmd);
    return {rc, rec.all()};
  }
};

struct Config {
  int threads;
  int64_t chunk;  // the runs the text is cut into on the pool
};
const Config CONFIGS[] = {{1, 0}, {2, 4096}, {16, 4096}};

TEST_F(InsheetPasses, EveryRewindThatFailsIsAnIOErrorAndLeavesNoData) {
  // Two blank lines before the data, so that the line said is the first
  // line of data; a delimiter to guess and a names line to decide.
  std::string text = "\n ,\nid,x,s\n";
  for (int i = 1; i <= 3000; ++i) text += std::to_string(i) + "," + std::to_string(i * 2) + ".5,s" + std::to_string(i % 9) + "\n";
  const std::string file = dir / "r.csv";
  ScratchDir::write(file, text);
  const std::string commands[] = {"insheet using \"" + file + "\"", "insheet using \"" + file + "\", comma names",
                                  "insheet a b c using \"" + file + "\", delimiter(\",\")"};
  for (const Config &c : CONFIGS) {
    pool_set_threads(c.threads);
    insheet_set_chunk_bytes(c.chunk);
    for (const std::string &cmd : commands) {
      SCOPED_TRACE(cmd + ", " + std::to_string(c.threads) + " threads");
      const Run whole = run(cmd);
      ASSERT_EQ(whole.rc, 0) << whole.shown;
      const int all = seeks;
      // The rewind after the blank lines, and one before each pass of the
      // engine's reader that follows: the store at least (the pieces on the
      // pool read by positioned reads).
      ASSERT_GE(all, 2);
      for (int n = 1; n <= all; ++n) {
        SCOPED_TRACE("rewind " + std::to_string(n) + " of " + std::to_string(all));
        const Run r = run(cmd, n);
        EXPECT_EQ(r.rc, 691);
        // After the note on the names line when the store's rewind fails.
        const std::string said = "I/O error\nerror in line 3 of file\n{search r(691):r(691);}\n";
        EXPECT_TRUE(r.shown == said || r.shown == "(note: variable names in file ignored)\n" + said) << r.shown;
        EXPECT_EQ(var_table.count, 0);
        EXPECT_EQ(dataset.N, 0);
      }
    }
  }
}

// Lines of several of the reader's blocks: the fields are those of the
// file, plain, blank-padded or quoted, in the lines before, among and after
// the long ones, at every thread count.
TEST_F(InsheetPasses, LinesLongerThanTheBlockGiveTheirFields) {
  constexpr int COLS = 1500, ROWS = 40;
  auto cell = [](int row, int col) { return row * 10000.0 + col; };
  std::string text;
  for (int col = 1; col <= COLS; ++col) text += (col > 1 ? "," : "") + std::string("c") + std::to_string(col);
  text += "\n";
  for (int row = 1; row <= ROWS; ++row) {
    for (int col = 1; col <= COLS; ++col) {
      const std::string v = std::to_string((int)cell(row, col));
      // Some rows padded out past a block, some with a quoted field late
      // in the line; every field of the long ones is about 60 bytes.
      std::string f = row % 3 == 0 ? std::string(52, ' ') + v : row % 3 == 1 && col == COLS - 7 ? "\"" + v + "\"" : v;
      text += (col > 1 ? "," : "") + f;
    }
    text += row % 2 ? "\n" : "\r\n";
  }
  const std::string file = dir / "wide.csv";
  ScratchDir::write(file, text);
  ASSERT_EQ(exec("set memory 16m"), 0);
  for (const Config &c : CONFIGS) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads");
    pool_set_threads(c.threads);
    insheet_set_chunk_bytes(c.chunk);
    const Run r = run("insheet using \"" + file + "\"");
    ASSERT_EQ(r.rc, 0) << r.shown;
    EXPECT_EQ(r.shown, "(1500 vars, 40 obs)\n");
    ASSERT_EQ(var_table.count, COLS);
    ASSERT_EQ(dataset.N, ROWS);
    int wrong = 0;
    for (int row = 1; row <= ROWS; ++row)
      for (int col = 1; col <= COLS; ++col)
        if (data_getnum(col, row) != cell(row, col) && ++wrong < 5)
          ADD_FAILURE() << "c" << col << "[" << row << "] = " << data_getnum(col, row);
    EXPECT_EQ(wrong, 0);
  }
}

// Two lines of 160,000 one-letter fields, and 100,000 in the last line or
// the second line of a long file: too many variables, said with the line
// before the end of the count, once the count is known.
TEST_F(InsheetPasses, TooManyColumnsOnLongLinesIsSaidAfterTheCount) {
  std::string wide;
  for (int i = 0; i < 160000; ++i) wide += i ? ",x" : "x";
  std::string longest;
  for (int i = 0; i < 100000; ++i) longest += i ? ",x" : "x";
  std::string rows;
  for (int i = 0; i < 200000; ++i) rows += "1,2\n";
  struct Case {
    const char *what, *name;
    std::string text;
    int line;
  };
  const Case cases[] = {{"two lines of 160,000 fields", "two.csv", wide + "\n" + wide + "\n", 2},
                        {"100,000 fields in the last line", "last.csv", "a,b\n" + rows + longest + "\n", 200002},
                        {"100,000 fields in the second line", "second.csv", "a,b\n" + longest + "\n" + rows, 200002}};
  for (const Case &k : cases) {
    const std::string file = dir / k.name;
    ScratchDir::write(file, k.text);
    for (const Config &c : {Config{1, 0}, Config{16, 0}, Config{16, 65536}}) {
      SCOPED_TRACE(std::string(k.what) + ", " + std::to_string(c.threads) + " threads, runs of " +
                   std::to_string(c.chunk));
      pool_set_threads(c.threads);
      insheet_set_chunk_bytes(c.chunk);
      const Run r = run("insheet using \"" + file + "\", clear");
      EXPECT_EQ(r.rc, 103);
      EXPECT_EQ(r.shown, "too many variables specified\nerror in line " + std::to_string(k.line) +
                             " of file\n{search r(103):r(103);}\n");
      EXPECT_EQ(var_table.count, 0);
      EXPECT_EQ(dataset.N, 0);
    }
  }
}

}  // namespace
