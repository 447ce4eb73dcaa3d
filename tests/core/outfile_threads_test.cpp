// outfile and outsheet on the worker pool: at 2, 3, 7 and 16 threads, with
// chunks of one observation and of seven (many runs of chunks, the last
// chunk short), every layout writes the bytes of the one-thread path: if
// and in cutting chunks, fewer observations than threads, none, labels,
// missing values in the last chunk, dates, hex and leap-second formats,
// lines that cross the one-thread path's write block; a failed write and a
// Break leave the old file and no temporary.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "command_data.h"
#include "engine/core/outfile.h"
#include "engine/core/workpool.h"
#include "support/pool_threads.h"
#include "scratch_dir.h"
#include "tests/support/recorder.h"
#include "w/console.h"
#include "w/pump.h"

namespace {

struct ChunkObs {
  explicit ChunkObs(int32_t n) { outfile_chunk_obs = n; }
  ~ChunkObs() { outfile_chunk_obs = 0; }
};

struct OutFilesThreads : CommandData {
  ScratchDir dir;
  uint32_t area_bytes() const override { return 96u << 20; }
  // Runs the command with "using FILE" put in place of "@"; the bytes of
  // the file written, which is then removed.
  std::string written(const std::string &cmd) {
    std::string c = cmd;
    const std::string file = dir / "f.txt";
    const size_t at = c.find('@');
    // replace first among the options, or as the only one
    if (c.compare(at, 2, "@,") == 0) c.replace(at, 2, "using " + file + ", replace");
    else c = c.replace(at, 1, "using " + file) + ", replace";
    EXPECT_EQ(run(c), 0) << c;
    std::string bytes = ScratchDir::read(file);
    unlink(file.c_str());
    return bytes;
  }
  void data(const std::vector<std::string> &gens, int n) {
    ASSERT_EQ(run("set obs " + std::to_string(n)), 0);
    for (const std::string &g : gens) ASSERT_EQ(run(g), 0) << g;
  }
  // Every command at every thread count and chunk size against the one
  // thread's bytes.
  void same_bytes(const std::vector<std::string> &cmds, std::initializer_list<int32_t> chunks = {1, 7}) {
    for (const std::string &cmd : cmds) {
      std::string one;
      {
        PoolThreads pt(1);
        one = written(cmd);
      }
      for (int32_t chunk : chunks) {
        ChunkObs co(chunk);
        for (int threads : THREAD_COUNTS) {
          PoolThreads pt(threads);
          ASSERT_TRUE(written(cmd) == one) << cmd << " at " << threads << " threads, chunks of " << chunk;
        }
      }
    }
  }
};

// 1,000 observations of every kind of field: the last one holds .a, .z and
// an empty string, the labels miss some values, strings have leading blanks
// and fill their width.
const std::vector<std::string> MIXED = {
    "gen long id = _n",
    "gen double x = (_n - 500) * 1234.5678 / 7",
    "replace x = 1e-12 * _n in 10",
    "replace x = -3.5e20 in 11",
    "replace x = . if mod(_n, 97) == 0",
    "replace x = .a in 1000",
    "gen float f = _n / 3",
    "replace f = .z in 1000",
    "gen byte b = mod(_n, 5)",
    "label define bl 0 \"zero\" 1 `\"one, or \"1\"\"' 3 \"three\"",
    "label values b bl",
    "gen str5 s = substr(\"  abcdefgh\", 1 + mod(_n, 4), 5)",
    "replace s = \"\" in 1000",
    "gen str3 t = string(mod(_n, 1000))",
    "gen int d = _n * 37 - 20000",
    "format d %td",
    "gen double c = _n * 86400123.25",
    "format c %tcDDmonCCYY_HH:MM:SS.sss",
    "gen double h = _n / 8",
    "format h %21x",
    "format x %12.4f",
    "format id %9.0gc",
};

TEST_F(OutFilesThreads, EveryLayoutWritesTheOneThreadBytes) {
  data(MIXED, 1000);
  same_bytes({
      "outsheet @, comma",
      "outsheet @",
      "outsheet @, noquote nonames delimiter(;)",
      "outsheet @, nolabel",
      "outsheet x s b @ if mod(id, 7) == 0 | id > 990",
      "outsheet @ in 3/997",
      "outsheet @ in 989/1000",
      "outsheet id b @ if id > 5000",
      "outfile @",
      "outfile @, comma",
      "outfile @, comma missing",
      "outfile @, wide",
      "outfile @, dictionary",
      "outfile @, nolabel noquote rjs",
      "outfile s t @, runtogether",
      "outfile @ if mod(id, 3) == 0 in 2/999",
  });
}

// A leap-second clock format keeps the whole command on the engine's thread.
TEST_F(OutFilesThreads, ALeapSecondClockWritesTheSameBytes) {
  data({"gen double c = _n * 86400123", "format c %tC", "gen id = _n"}, 300);
  same_bytes({"outsheet @, comma", "outfile @"});
}

TEST_F(OutFilesThreads, NoObservationsAndFewerObservationsThanThreads) {
  data({"gen id = _n", "gen str2 s = \"a\""}, 0);
  same_bytes({"outsheet @", "outfile @"});
  data({}, 5);
  same_bytes({"outsheet @", "outfile @, comma", "outsheet @ in 2/4"});
}

// Lines of 700 bytes: the one-thread path writes them in blocks of a
// megabyte, cutting lines; the chunks never do.
TEST_F(OutFilesThreads, LinesAcrossTheWriteBlock) {
  const std::string x(244, 'x'), y(230, 'y');
  data({"gen str244 a = \"" + x + "\"", "gen str244 b = string(_n) + \"" + y + "\"",
        "gen str200 c = \"c\" + string(_n)", "gen id = _n"},
       4000);
  same_bytes({"outsheet @, comma", "outfile @, wide"}, {1, 37});
}

TEST_F(OutFilesThreads, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  data(MIXED, 1000);
  ChunkObs co(7);
  for (int threads : THREAD_COUNTS) {
    PoolThreads pt(threads);
    ScratchDir::write(dir / "old.raw", "keep");
    ScratchDir::write(dir / "old.out", "keep too");
    OutputRecorder rec;
    int raw, out;
    {
      FileSizeLimit limit(20000);
      raw = run("outfile using " + (dir / "old") + ", replace");
      out = run("outsheet using " + (dir / "old") + ", replace");
    }
    EXPECT_EQ(raw, 699) << threads;
    EXPECT_EQ(out, 699) << threads;
    EXPECT_EQ(rec.all(), write_error_text(dir / "old.raw") + write_error_text(dir / "old.out"));
    EXPECT_EQ(ScratchDir::read(dir / "old.raw"), "keep");
    EXPECT_EQ(ScratchDir::read(dir / "old.out"), "keep too");
    EXPECT_EQ(folder_entries(dir.path), 2);
  }
}

// A Break at a random moment under 16 threads: the file is the old one or
// the whole new one, never a part, and no temporary is left; the command
// returns 1 with the old file, or 0 with the whole new one (a Break that
// comes once the file is in place is the next line's, not the command's).
TEST_F(OutFilesThreads, ABreakLeavesTheOldFile) {
  break_install_handlers();
  data({"gen long id = _n", "gen double x = _n / 7", "gen double y = sqrt(_n)", "gen str9 s = \"s\" + string(_n)",
        "gen int g = mod(_n, 1000)"},
       300000);
  std::string whole_sheet, whole_raw;
  {
    PoolThreads pt(1);
    whole_sheet = written("outsheet @, comma");
    whole_raw = written("outfile @");
  }
  PoolThreads pt(16);
  // How long each command takes here, so that the Breaks land inside it.
  int took[2];
  for (const bool sheet : {false, true}) {
    const auto start = std::chrono::steady_clock::now();
    (void)written(sheet ? "outsheet @, comma" : "outfile @");
    took[sheet] = (int)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                      .count();
  }
  std::mt19937 random(152);
  const pthread_t engine = pthread_self();
  int broken = 0;
  // On a loaded machine a command can be quicker than the one measured, so
  // that no Break lands inside it: rounds go on, each dozen in half the
  // time of the one before, until one has.
  int shift = 0;
  for (int round = 0; round < 12 || (broken == 0 && round < 120); ++round) {
    if (round > 0 && round % 12 == 0) ++shift;
    const bool sheet = round % 2 == 0;
    const std::string old = dir / (sheet ? "b.out" : "b.raw");
    ScratchDir::write(old, "old");
    const int delay = std::uniform_int_distribution<int>(0, std::max((took[sheet] * 3 / 4) >> shift, 1))(random);
    std::thread breaker([engine, delay] {
      usleep((useconds_t)delay);
      pthread_kill(engine, SIGINT);
    });
    const std::string cmd = std::string(sheet ? "outsheet" : "outfile") + " using " + (dir / "b") +
                            (sheet ? ", comma replace" : ", replace");
    const int rc = run(cmd);
    breaker.join();
    const std::string now = ScratchDir::read(old);
    const bool whole = now == (sheet ? whole_sheet : whole_raw);
    if (rc == 1) {
      ++broken;
      EXPECT_TRUE(now == "old") << cmd << ": " << now.size() << " bytes";
    } else {
      EXPECT_EQ(rc, 0) << cmd;
      EXPECT_TRUE(whole) << cmd << ": " << now.size() << " bytes";
    }
    EXPECT_EQ(folder_entries(dir.path), 1);
    unlink(old.c_str());
    break_pending = 0;
  }
  EXPECT_GT(broken, 0);
}

}  // namespace
